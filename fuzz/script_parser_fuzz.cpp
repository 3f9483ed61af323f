// script_parser_fuzz.cpp - feeds arbitrary bytes to the scenario parser: it must never crash, and
// what it reports must point inside the input.
#include "script_lexer.h"
#include "script_parser.h"
#include "text/utf.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    int lines = 1;
    for (char c : text)
        lines += c == '\n';
    pocket::script::ParseResult r = pocket::script::parseScript(text, "fuzz.scn");
    if (r.errors.size() > pocket::script::kMaxParseErrors || (!r.ok() && !r.commands.empty()) ||
        (r.stoppedEarly && r.errors.size() != pocket::script::kMaxParseErrors))
        std::abort();
    int previousError = 0;
    for (const auto& e : r.errors) {
        if (e.line <= previousError || e.line > lines || e.message.empty())
            std::abort();
        previousError = e.line;
    }
    int previous = 0;
    for (const auto& c : r.commands) {
        if (c.line <= previous || c.line > lines)
            std::abort();
        previous = c.line;
    }
    // Whatever decodes must encode back to the same bytes.
    if (std::optional<std::u16string> wide = pocket::text::utf8ToUtf16(text)) {
        std::optional<std::string> back = pocket::text::utf16ToUtf8Strict(*wide);
        if (!back || *back != text)
            std::abort();
    }
    // Any UTF-16 text, quoted as a recording quotes it, reads back as itself.
    std::u16string units;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        units.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    pocket::script::LexResult lexed =
        pocket::script::lexLine("type " + pocket::script::quoteString(units));
    if (!lexed || lexed->size() != 2 || (*lexed)[1].text != units)
        std::abort();
    return 0;
}
