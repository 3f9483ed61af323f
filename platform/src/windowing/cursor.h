// The device's one cursor: the shape a program set, the display count (below 0 the cursor is not
// shown; the handheld has no mouse, so it starts at -1), the pen's last point and the rectangle it
// is held in. Leaves out cursors made by programs (CreateCursor) and drawing the cursor.
#pragma once

#include <windows.h>

namespace pocket::kernel {

struct Cursor {
    HCURSOR shape = nullptr;
    int displayCount = -1;
    POINT position{};
    RECT clip{};          // where the cursor may go: the screen unless a program held it in
    bool clipped = false; // ClipCursor holds it in `clip`

    // The point held inside the clip rectangle (or the screen).
    POINT held(POINT p) const;
};

} // namespace pocket::kernel
