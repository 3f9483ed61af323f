// The static control: left-aligned text, or with SS_BITMAP the bitmap resource its template
// names, the control sized to the bitmap. Leaves out icons, frames and notifications.
#include <windows.h>

#include "controls/controls.h"
#include "runtime/kernel.h"
#include "windowing/class_names.h"
#include "resources/resources.h"

namespace pocket::controls {

StaticState* staticOf(const kernel::Window& window) {
    return kernel::extensionAs<StaticState>(window.extension);
}

static LRESULT onCreate(kernel::Window& w, const CREATESTRUCTW& cs) {
    auto state = std::make_unique<StaticState>();
    if ((cs.style & SS_TYPEMASK) == SS_BITMAP && cs.lpszName != nullptr &&
        cs.lpszName[0] == 0xFFFF) {
        state->bitmap = LoadBitmapW(cs.hInstance, MAKEINTRESOURCEW(cs.lpszName[1]));
        w.text.clear();
        if (const resources::Bitmap* b = resources::bitmapPixels(state->bitmap)) {
            w.rect.right = w.rect.left + b->width;
            w.rect.bottom = w.rect.top + b->height;
        }
    }
    w.extension = std::move(state);
    return 0;
}

static LRESULT CALLBACK staticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    kernel::Window* w = kernel::kernel().windows.find(hwnd);
    if (w == nullptr) {
        return 0;
    }
    switch (msg) {
    case WM_CREATE:
        return onCreate(*w, *reinterpret_cast<const CREATESTRUCTW*>(lParam));
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case STM_GETIMAGE: {
        StaticState* s = staticOf(*w);
        return s != nullptr ? reinterpret_cast<LRESULT>(s->bitmap) : 0;
    }
    case STM_SETIMAGE: {
        StaticState* s = staticOf(*w);
        if (s == nullptr) {
            return 0;
        }
        HBITMAP old = s->bitmap;
        s->bitmap = reinterpret_cast<HBITMAP>(lParam);
        InvalidateRect(hwnd, nullptr, FALSE);
        return reinterpret_cast<LRESULT>(old);
    }
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

static const kernel::BootHook registerStatic([](kernel::Kernel& k) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = staticProc;
    wc.lpszClassName = kernel::kStaticClass;
    k.windows.registerClass(wc, nullptr);
});

} // namespace pocket::controls
