// A window's frame as DefWindowProc paints it (WM_NCPAINT): the caption and its close box, the
// border and the client edge, the vertical scroll bar, through a DC of the whole window that
// leaves the client area alone.
#pragma once

#include "windowing/window.h"

namespace pocket::kernel {

void paintFrame(Window& window);

} // namespace pocket::kernel
