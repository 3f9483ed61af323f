// The cursor calls: SetCursor and GetCursor on the platform's own cursors (LoadCursorW's),
// ShowCursor's display count, the cursor's position (where the pen last was, or SetCursorPos put
// it) and ClipCursor. A program's own cursor shapes are not offered: the device shows no pointer.
#include <algorithm>

#include "pocket/screen.h"
#include "runtime/kernel.h"

namespace pocket::kernel {

POINT Cursor::held(POINT p) const {
    RECT area = clipped ? clip : RECT{0, 0, pocket::kScreenWidth, pocket::kScreenHeight};
    return POINT{std::clamp<LONG>(p.x, area.left, std::max(area.left, area.right - 1)),
                 std::clamp<LONG>(p.y, area.top, std::max(area.top, area.bottom - 1))};
}

} // namespace pocket::kernel

using namespace pocket::kernel;

extern "C" {

// The answer is the shape before; a null one leaves no shape set.
HCURSOR WINAPI SetCursor(HCURSOR hCursor) {
    Cursor& cursor = kernel().cursor;
    HCURSOR before = cursor.shape;
    cursor.shape = hCursor;
    return before;
}

HCURSOR WINAPI GetCursor(void) {
    return kernel().cursor.shape;
}

int WINAPI ShowCursor(BOOL bShow) {
    Cursor& cursor = kernel().cursor;
    cursor.displayCount += bShow ? 1 : -1;
    return cursor.displayCount;
}

BOOL WINAPI GetCursorPos(LPPOINT lpPoint) {
    if (!answerPlaceGiven(lpPoint)) {
        return FALSE;
    }
    *lpPoint = kernel().cursor.position;
    return TRUE;
}

BOOL WINAPI SetCursorPos(int X, int Y) {
    Cursor& cursor = kernel().cursor;
    cursor.position = cursor.held(POINT{X, Y});
    return TRUE;
}

// Holds the cursor in the rectangle (within the screen), or frees it with none.
BOOL WINAPI ClipCursor(const RECT* lpRect) {
    Cursor& cursor = kernel().cursor;
    if (lpRect == nullptr) {
        cursor.clipped = false;
        return TRUE;
    }
    RECT screen{0, 0, pocket::kScreenWidth, pocket::kScreenHeight};
    RECT area{std::max(lpRect->left, screen.left), std::max(lpRect->top, screen.top),
              std::min(lpRect->right, screen.right), std::min(lpRect->bottom, screen.bottom)};
    if (area.right <= area.left || area.bottom <= area.top) {
        setLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    cursor.clip = area;
    cursor.clipped = true;
    cursor.position = cursor.held(cursor.position);
    return TRUE;
}

BOOL WINAPI GetClipCursor(LPRECT lpRect) {
    if (!answerPlaceGiven(lpRect)) {
        return FALSE;
    }
    const Cursor& cursor = kernel().cursor;
    *lpRect =
        cursor.clipped ? cursor.clip : RECT{0, 0, pocket::kScreenWidth, pocket::kScreenHeight};
    return TRUE;
}

// The platform's cursors are shared: destroying one leaves it as it is.
BOOL WINAPI DestroyCursor(HCURSOR hCursor) {
    return hCursor != nullptr;
}

} // extern "C"
