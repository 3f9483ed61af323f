// Fuzzes the hive reader: any bytes either fail with a line or parse into a tree that writes out
// and reads back to the very same tree. Run: hive_reader_fuzz fuzz/corpus/hive
#include "registry/reg_format.h"

#include <cstdint>
#include <cstdlib>

using namespace pocket::registry;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    for (bool strict : {true, false}) {
        ParseResult parsed =
            parseRegFile({data, size}, ParseOptions{.requireFinalLineEnd = strict});
        if (parsed.error) {
            if (parsed.error->line < 0 || parsed.error->message.empty() || !parsed.changes.empty())
                std::abort();
            continue;
        }
        KeyTree tree;
        applyChanges(parsed.changes, tree);
        Bytes written = encodeHiveFile(formatRegText(tree));
        ParseResult again = parseRegFile(written);
        if (again.error)
            std::abort(); // our own output must always read back
        KeyTree back;
        applyChanges(again.changes, back);
        if (!(back == tree))
            std::abort();
    }
    return 0;
}
