// The desktop's debugger output: what OutputDebugStringA was given, kept for the process's tests
// and copied to standard error when SETUPLAUNCHER_DEBUG=1. No debugger to attach.
#pragma once

#include <string>
#include <string_view>

namespace pocket::desktop {

// Text as it may go to a person's terminal: every control character (C0, DEL, and the C1 range
// of the Latin-1 code page) as \xNN, \r, \n or \t, so that text from the registry or the
// command line cannot move the cursor, clear the screen or start a line of its own. A line feed
// that ends the text is the line's end and stays.
std::string escapeForTerminal(std::string_view text);

// Everything written since the start or the last clear, byte for byte.
std::string debugOutput();
void clearDebugOutput();

} // namespace pocket::desktop
