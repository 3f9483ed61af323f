// The Windows command-line rules: splitting a command line into arguments as the C run-time does,
// quoting arguments back into one, and skipping the program's name. Pure functions on text.
// No code pages: the bytes pass through as they are.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pocket::desktop {

// Splits parameters (the part after the program's name) into arguments: blanks and tabs outside
// double quotes separate them; a quote opens or closes a quoted part; inside one, "" is a literal
// quote; 2n backslashes before a quote give n and the quote keeps its meaning, 2n+1 give n and a
// literal quote; other backslashes are literal.
std::vector<std::string> splitCommandLine(std::string_view parameters);

// The argument written so that splitCommandLine gives it back unchanged.
std::string quoteArgument(std::string_view argument);

// The rest of a full command line after the program's name: a quoted name is skipped up to its
// closing quote, an unquoted one up to the first blank or tab; then the blanks and tabs after it.
std::string_view skipProgramName(std::string_view commandLine);

// The full command line of a program started with argv: the name (quoted when it holds a blank or
// tab, with any quote dropped, since a name cannot hold one) and each argument quoted as needed.
std::string joinCommandLine(const std::vector<std::string>& argv);

} // namespace pocket::desktop
