// The caret calls: CreateCaret (a window's, of the calling thread's; a new one replaces the old,
// hidden), DestroyCaret, SetCaretPos, GetCaretPos, ShowCaret and HideCaret (which nest). A window
// that goes takes its caret with it.
#include "windowing/caret.h"

#include "runtime/kernel.h"

using namespace pocket::kernel;

namespace {

// The caller's caret: the device's, when it belongs to a window of the calling thread.
Caret* callersCaret() {
    Kernel& k = kernel();
    Window* w = k.windows.find(k.caret.window);
    if (w == nullptr || w->thread != currentThread()) {
        setLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    return &k.caret;
}

} // namespace

extern "C" {

// hBitmap (a bitmap, or (HBITMAP)1 for a gray caret) is taken as a solid one of the size given.
BOOL WINAPI CreateCaret(HWND hWnd, HBITMAP hBitmap, int nWidth, int nHeight) {
    (void)hBitmap;
    Kernel& k = kernel();
    Window* w = k.windows.find(hWnd);
    if (w == nullptr) {
        setLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (w->thread != currentThread()) {
        setLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    k.caret = Caret{hWnd, nWidth > 0 ? nWidth : 1, nHeight > 0 ? nHeight : 1, POINT{0, 0}, 1};
    return TRUE;
}

BOOL WINAPI DestroyCaret(void) {
    if (callersCaret() == nullptr) {
        return FALSE;
    }
    kernel().caret = Caret{};
    return TRUE;
}

BOOL WINAPI SetCaretPos(int X, int Y) {
    Caret* caret = callersCaret();
    if (caret == nullptr) {
        return FALSE;
    }
    caret->at = POINT{X, Y};
    return TRUE;
}

BOOL WINAPI GetCaretPos(LPPOINT lpPoint) {
    Kernel& k = kernel();
    if (!answerPlaceGiven(lpPoint)) {
        return FALSE;
    }
    if (k.windows.find(k.caret.window) == nullptr) {
        setLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    *lpPoint = k.caret.at;
    return TRUE;
}

// Of the given window's caret, or (none given) of the caller's.
static Caret* caretOf(HWND hWnd) {
    Caret* caret = callersCaret();
    if (caret != nullptr && hWnd != nullptr && caret->window != hWnd) {
        setLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    return caret;
}

BOOL WINAPI ShowCaret(HWND hWnd) {
    Caret* caret = caretOf(hWnd);
    if (caret == nullptr || caret->hidden <= 0) {
        return FALSE;
    }
    --caret->hidden;
    return TRUE;
}

BOOL WINAPI HideCaret(HWND hWnd) {
    Caret* caret = caretOf(hWnd);
    if (caret == nullptr) {
        return FALSE;
    }
    ++caret->hidden;
    return TRUE;
}

} // extern "C"
