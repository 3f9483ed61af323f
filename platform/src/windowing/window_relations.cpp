// How windows stand to one another: GetWindow's next and previous in z-order, first and last,
// owner and first child; SetParent for a child window; the window under a point
// (WindowFromPoint, ChildWindowFromPoint). The desktop window is the top-level windows' parent.
// Leaves out turning a child into a top-level window or back, which changes its style.
#include <algorithm>

#include "runtime/kernel.h"

namespace pocket::kernel {
namespace {

Window* knownWindow(HWND hwnd) {
    Window* w = kernel().windows.find(hwnd);
    if (w == nullptr) {
        setLastError(ERROR_INVALID_WINDOW_HANDLE);
    }
    return w;
}

bool contains(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

} // namespace
} // namespace pocket::kernel

using namespace pocket::kernel;

extern "C" {

HWND WINAPI GetWindow(HWND hWnd, UINT uCmd) {
    WindowManager& wm = kernel().windows;
    Window* w = knownWindow(hWnd);
    if (w == nullptr) {
        return nullptr;
    }
    if (uCmd == GW_CHILD) {
        if (hWnd != nullptr && hWnd == wm.desktop()) {
            std::vector<HWND> tops = wm.topLevel();
            return tops.empty() ? nullptr : tops.front();
        }
        return w->children.empty() ? nullptr : w->children.front();
    }
    if (uCmd == GW_OWNER) {
        return w->isChild() ? nullptr : w->owner;
    }
    if (hWnd != nullptr && hWnd == wm.desktop()) {
        return nullptr; // the desktop has no siblings
    }
    std::vector<HWND> siblings = wm.siblingsOf(*w);
    auto at = std::find(siblings.begin(), siblings.end(), hWnd);
    switch (uCmd) {
    case GW_HWNDFIRST:
        return siblings.empty() ? nullptr : siblings.front();
    case GW_HWNDLAST:
        return siblings.empty() ? nullptr : siblings.back();
    case GW_HWNDNEXT:
        return at == siblings.end() || at + 1 == siblings.end() ? nullptr : *(at + 1);
    case GW_HWNDPREV:
        return at == siblings.end() || at == siblings.begin() ? nullptr : *(at - 1);
    default:
        setLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

// A child window moves to another parent of the same program, keeping its position in its
// parent's client area; the answer is the parent before (SetParent, Windows CE).
HWND WINAPI SetParent(HWND hWndChild, HWND hWndNewParent) {
    Kernel& k = kernel();
    Window* child = knownWindow(hWndChild);
    if (child == nullptr) {
        return nullptr;
    }
    Window* parent = knownWindow(hWndNewParent == nullptr ? k.windows.desktop() : hWndNewParent);
    if (parent == nullptr) {
        return nullptr;
    }
    if (!child->isChild() || parent->handle == k.windows.desktop() || parent == child ||
        k.windows.isAncestor(*child, *parent)) {
        setLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (parent->process != child->process) {
        setLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    HWND before = child->parent;
    k.windows.reparent(*child, *parent);
    return before;
}

// The deepest visible window under the point; a disabled child gives way to its parent.
HWND WINAPI WindowFromPoint(POINT Point) {
    WindowManager& wm = kernel().windows;
    Window* w = wm.hitTest(Point);
    while (w != nullptr && w->isChild() && !w->enabled()) {
        w = wm.find(w->parent);
    }
    return w != nullptr ? w->handle : nullptr;
}

// The child of the parent under a point of its client area (hidden and disabled ones too), the
// parent itself when no child is there, none when the point is outside it.
HWND WINAPI ChildWindowFromPoint(HWND hWndParent, POINT Point) {
    WindowManager& wm = kernel().windows;
    Window* parent = knownWindow(hWndParent);
    if (parent == nullptr) {
        return nullptr;
    }
    RECT client = wm.clientRectOnScreen(*parent);
    POINT onScreen{client.left + Point.x, client.top + Point.y};
    if (!contains(wm.screenRect(*parent), onScreen)) {
        return nullptr;
    }
    for (HWND childHandle : parent->children) {
        if (Window* child = wm.find(childHandle);
            child != nullptr && contains(wm.screenRect(*child), onScreen)) {
            return childHandle;
        }
    }
    return hWndParent;
}

} // extern "C"
