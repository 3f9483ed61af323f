// Pen input after the device has hit-tested and activated: down, move and up in screen pixels,
// queued to the window that holds the capture or that the pen went down on.
#pragma once

#include <windows.h>

#include "windowing/window.h"

namespace pocket::kernel {

void penDownOn(Window& target, POINT at);
void penMoveTo(POINT at); // while the pen is down; nothing when it is up
void penUpAt(POINT at);

} // namespace pocket::kernel
