// The desktop's debugger output: what OutputDebugStringA was given, kept for the process's tests
// and copied to standard error when SETUPLAUNCHER_DEBUG=1. No debugger to attach.
#pragma once

#include <string>

namespace pocket::desktop {

// Everything written since the start or the last clear, byte for byte.
std::string debugOutput();
void clearDebugOutput();

} // namespace pocket::desktop
