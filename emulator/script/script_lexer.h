// script_lexer.h - splits one line of a scenario into words and quoted strings, decoding UTF-8 and
// escapes into UTF-16. It knows nothing of the commands; errors carry no file or line.
#pragma once

#include "pocket/expected.h"

#include <string>
#include <string_view>
#include <vector>

namespace pocket::script {

struct Token {
    bool quoted = false;
    std::string raw;     // a word as written (UTF-8); empty for a quoted string
    std::u16string text; // the word or the string's contents, as UTF-16
    bool operator==(const Token&) const = default;
};

// A line's tokens, or why it is not well formed.
using LexResult = Expected<std::vector<Token>>;

// Words are runs of anything but blanks and quotes. A `#` that begins a token starts a comment,
// unless a digit, '-', a letter or '_' follows it (`#1001` is a control id, `#IDC_SLOTTEXT` a
// control's name); a line that begins with such a word is a comment too. Strings take the escapes
// \n \r \t \\ \" and \uXXXX (one UTF-16 code unit), and repeats: \{N}X is the character or
// escape X N times ("\{1998}a"), \{N:TEXT} the text N times ("\{2048:6100}"); N is 0 to 100000.
LexResult lexLine(std::string_view line);

// A control's name as its program's resource.h spells it: a letter or '_', then letters, digits
// and '_'.
constexpr bool isControlNameStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool isControlName(std::string_view word);

// A text as a quoted string that lexLine reads back as the same text: escapes for the quote, the
// backslash, line breaks, tabs, other control characters and lone surrogates; a run of eight or
// more of one character as a repeat.
std::string quoteString(std::u16string_view text);

} // namespace pocket::script
