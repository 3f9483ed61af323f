// A window's standard vertical scroll bar: what it shows and the pen on it (scroll_bar.cpp).
#pragma once

#include <windows.h>

#include "gfx/look.h"
#include "windowing/window.h"

namespace pocket::kernel {

// The bar as it is drawn and hit-tested: the dragged thumb's place while the pen holds it.
gfx::ScrollBar scrollBarLook(const Window& window);
// DefWindowProc's WM_NCLBUTTONDOWN on the bar: returns when the pen lifts.
void trackVerticalScrollBar(Window& window, POINT at);

} // namespace pocket::kernel
