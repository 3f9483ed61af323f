// The help viewer's page: a control of the device ("PegHelpPage") that shows a help page as a
// page (headings, bold and italic, lists, paragraphs, links) and scrolls by its scroll bar, the
// pen dragged over the page, the keys and the host's wheel. The page is given as HTML with
// WM_SETTEXT; a tapped link is told to the parent as WM_COMMAND with HPN_LINK, and HPM_GETLINK
// says where it goes. It paints itself (paintPageView) in its WM_PAINT.
#pragma once

#include <windows.h>

#include "gfx/framebuffer.h"
#include "help_document.h"
#include "windowing/window.h"
#include "page_layout.h"

namespace pocket::help {

inline constexpr char16_t kPageViewClass[] = u"PegHelpPage";

// WM_COMMAND notification (HIWORD of wParam): a link was tapped.
inline constexpr WORD HPN_LINK = 1;
// The target of the link last tapped: wParam the buffer's size in characters, lParam the
// buffer; returns the target's length (copied cut to fit, always terminated).
inline constexpr UINT HPM_GETLINK = WM_USER + 1;
// Scrolls to an anchor of the page: lParam its name (LPCWSTR); TRUE when the page has it.
inline constexpr UINT HPM_SCROLLTOANCHOR = WM_USER + 2;
// The page's <title> as HPM_GETLINK returns text; 0 when it has none.
inline constexpr UINT HPM_GETTITLE = WM_USER + 3;

struct PageViewState : kernel::WindowExtension {
    Document document;     // what WM_SETTEXT gave, read
    PageLayout layout;     // at the client width
    int scroll = 0;        // pixels of the page above the client area
    int pressedLink = -1;  // the link under the pen while it is down on one
    bool dragging = false; // the pen moved the page
    POINT down{};          // where the pen went down, client coordinates
    int scrollAtDown = 0;
    std::u16string activated; // the link last tapped
};

// The page control's state, or null for any other window.
const PageViewState* pageViewOf(const kernel::Window& window);

// Draws the page into `client` (screen pixels) of fb, clipped to it.
void paintPageView(HDC dc, const gfx::Rect& client, const PageViewState& state);

LRESULT CALLBACK pageViewWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The faces pages are drawn in, loaded on first use (DejaVu Sans, its oblique faces from
// fonts-dejavu-extra; a missing oblique face falls back to the upright one).
const PageMetrics& pageMetrics();

} // namespace pocket::help
