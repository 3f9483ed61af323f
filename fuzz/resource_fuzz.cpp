// libFuzzer target over the resource parsers: the .res directory and, on every resource it finds
// and on the raw input itself, the dialog, menu, menu-bar, accelerator, string and bitmap parsers.
// None may read past its input, whatever the bytes.
#include <cstddef>
#include <cstdint>
#include <span>

#include "resources/accelerator_table.h"
#include "resources/dialog_template.h"
#include "resources/dib.h"
#include "resources/menu_template.h"
#include "resources/menubar_template.h"
#include "resources/res_file.h"
#include "resources/string_table.h"

namespace {

using namespace pocket::resources;

void parseAll(std::span<const std::byte> bytes) {
    if (auto d = parseDialogTemplate(bytes)) {
        for (const auto& item : d->items) {
            (void)dialogClassName(item.windowClass);
        }
    }
    (void)parseMenu(bytes);
    (void)parseMenuBar(bytes);
    (void)parseAcceleratorTable(bytes);
    if (auto block = parseStringBlock(bytes)) {
        for (unsigned i = 0; i < 16; ++i) {
            (void)block->text(i);
        }
    }
    (void)parseDib(bytes);
    (void)parseIconImage(bytes);
    if (auto group = parseIconGroup(bytes)) {
        (void)pickIcon(*group, 16);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto bytes = std::as_bytes(std::span(data, size));
    if (auto dir = parseResFile(bytes)) {
        for (const auto& e : dir->entries) {
            parseAll(e.data);
        }
    }
    parseAll(bytes);
    return 0;
}
