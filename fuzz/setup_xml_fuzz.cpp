// Fuzzes the setup description reader (_setup.xml): any bytes are read or refused without fault,
// and every path it accepts is a device path from the root with no "." or ".." in it.
#include "install/setup_xml.h"
#include "store/store.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void mustBeDevicePath(const std::u16string& path) {
    if (!std::holds_alternative<std::vector<std::u16string>>(pocket::store::splitDevicePath(path)))
        std::abort();
}

void mustBeName(const std::u16string& name) {
    if (pocket::store::checkName(name))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto parsed = pocket::install::parseSetupXml(text);
    if (auto* d = std::get_if<pocket::install::SetupDescription>(&parsed)) {
        mustBeDevicePath(d->installDir);
        mustBeName(d->appName);
        for (const auto& f : d->folders)
            mustBeDevicePath(f);
        for (const auto& f : d->files) {
            mustBeDevicePath(f.folder);
            mustBeName(f.name);
        }
        for (const auto& s : d->shortcuts) {
            mustBeDevicePath(s.folder);
            mustBeName(s.name);
            mustBeDevicePath(s.target);
        }
    }
    return 0;
}
