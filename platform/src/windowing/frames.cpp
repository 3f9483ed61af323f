// Frames: a captioned window's caption bar (active or not, its title, the close box of
// WS_SYSMENU) inside its frame rings; a child's sunken client edge with its border inside it; a
// top-level window's border as dark rings; the scroll bar of WS_VSCROLL. Drawn with the standard
// look in screen coordinates, where its patterns line up.
#include "windowing/frames.h"

#include "gfx/canvas.h"
#include "gfx/colors.h"
#include "gfx/look.h"
#include "runtime/kernel.h"
#include "windowing/scroll_bar.h"

#include <algorithm>

namespace pocket::kernel {

namespace {

gfx::Rect rectOf(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}

} // namespace

void paintFrame(Window& w) {
    WindowManager& wm = kernel().windows;
    const RECT insets = WindowManager::nonClientInsets(w);
    if (insets.left == 0 && insets.top == 0 && insets.right == 0 && insets.bottom == 0) {
        return;
    }
    const gfx::Rect rect = rectOf(wm.screenRect(w));
    const gfx::Rect client = rectOf(wm.clientRectOnScreen(w));
    HDC dc = GetWindowDC(w.handle);
    SetViewportOrgEx(dc, -rect.left, -rect.top, nullptr);
    ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
    const gfx::Fonts& fonts = gfx::standardFonts();
    if ((w.style & WS_CAPTION) == WS_CAPTION) {
        // Frame rings beyond the look's own one, then the look's caption and frame.
        const int extra = std::max(0, static_cast<int>(insets.left) - gfx::kFrameWidth);
        {
            gfx::Canvas c(dc);
            if (extra > 0) {
                c.frameRect(rect, gfx::colors::kBlack, extra);
            }
        }
        gfx::CaptionFrame frame;
        frame.rect = rect.inflated(-extra, -extra);
        frame.title = w.text;
        frame.active = wm.active() == w.handle;
        frame.hasCloseBox = (w.style & WS_SYSMENU) != 0;
        gfx::drawCaptionFrame(dc, fonts, frame);
    } else if (w.isChild()) {
        // A control's sunken edge outside, its dark border inside it.
        const bool edge = (w.exStyle & WS_EX_CLIENTEDGE) != 0;
        const int border = std::max(0, static_cast<int>(insets.left) - (edge ? 2 : 0));
        gfx::Canvas c(dc);
        if (edge) {
            c.bevel(rect, gfx::Bevel::Sunken);
        }
        if (border > 0) {
            c.frameRect(rect.inflated(edge ? -2 : 0, edge ? -2 : 0), gfx::colors::kBlack, border);
        }
    } else if (insets.left > 0) {
        gfx::Canvas c(dc);
        c.frameRect(rect, gfx::colors::kBlack, insets.left);
    }
    if ((w.style & WS_VSCROLL) != 0) {
        gfx::ScrollBar look = scrollBarLook(w);
        look.enabled = look.enabled && w.enabled();
        gfx::drawVerticalScrollBar(dc, rectOf(wm.verticalScrollBarOnScreen(w)), look);
    }
    ReleaseDC(w.handle, dc);
}

} // namespace pocket::kernel
