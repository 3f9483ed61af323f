// The page control: one function per message it handles, its state in PageViewState, and the
// drawing the renderer calls. Registered with the device's own controls at boot.
#include "page_view.h"

#include "gfx/canvas.h"
#include "gfx/colors.h"
#include "gfx/font.h"
#include "runtime/kernel.h"
#include "windowing/painting.h"
#include "runtime/text.h"
#include "text/utf.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace pocket::help {

namespace {

constexpr gfx::Color kLinkColour = gfx::rgb(0, 0, 204);
constexpr gfx::Color kPressedLink = gfx::rgb(204, 0, 0);
constexpr int kLineStep = 16; // pixels a scroll bar arrow moves the page
constexpr int kDragStart = 4; // pixels the pen moves before the page follows it

// Pixel sizes of the body and of headings 1 to 3.
constexpr int kSizes[4] = {gfx::kDialogFontPixels, 16, 14, 12};

std::filesystem::path obliqueOf(const std::filesystem::path& upright) {
    if (upright.empty()) {
        return {};
    }
    std::string stem = upright.stem().string();
    stem += stem.find("-Bold") != std::string::npos ? "Oblique" : "-Oblique";
    std::filesystem::path oblique = upright.parent_path() / (stem + upright.extension().string());
    std::error_code ec;
    return std::filesystem::is_regular_file(oblique, ec) ? oblique : upright;
}

struct PageFonts {
    std::array<std::unique_ptr<gfx::Font>, kFaceCount> fonts;
    PageMetrics metrics{};
    std::array<const gfx::Font*, kFaceCount> faces{};
};

const PageFonts& pageFonts() {
    static const PageFonts loaded = [] {
        PageFonts f;
        const std::filesystem::path regular = gfx::findFontFile(gfx::FontStyle::Regular);
        const std::filesystem::path bold = gfx::findFontFile(gfx::FontStyle::Bold);
        for (int level = 0; level < 4; ++level) {
            for (int b = 0; b < 2; ++b) {
                for (int i = 0; i < 2; ++i) {
                    const Face face{level, b == 1, i == 1};
                    const bool heavy = b == 1 || level > 0; // headings are bold
                    std::filesystem::path file = heavy ? bold : regular;
                    if (i == 1) {
                        file = obliqueOf(file);
                    }
                    std::string error;
                    std::unique_ptr<gfx::Font> font = gfx::Font::load(file, kSizes[level], error);
                    if (!font) {
                        throw std::runtime_error("help pages: " + error);
                    }
                    const int index = faceIndex(face);
                    f.metrics[static_cast<std::size_t>(index)] = font.get();
                    f.faces[static_cast<std::size_t>(index)] = font.get();
                    f.fonts[static_cast<std::size_t>(index)] = std::move(font);
                }
            }
        }
        return f;
    }();
    return loaded;
}

PageViewState* stateOf(HWND hwnd) {
    kernel::Window* w = kernel::kernel().windows.find(hwnd);
    return w != nullptr ? dynamic_cast<PageViewState*>(w->extension.get()) : nullptr;
}

int clientHeight(HWND hwnd) {
    RECT r{};
    GetClientRect(hwnd, &r);
    return r.bottom - r.top;
}

int maxScroll(HWND hwnd, const PageViewState& s) {
    return std::max(0, s.layout.height - clientHeight(hwnd));
}

void syncScrollBar(HWND hwnd, const PageViewState& s) {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = std::max(0, s.layout.height - 1);
    si.nPage = static_cast<UINT>(std::max(1, clientHeight(hwnd)));
    si.nPos = s.scroll;
    SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
}

void scrollTo(HWND hwnd, PageViewState& s, int y) {
    const int clamped = std::clamp(y, 0, maxScroll(hwnd, s));
    if (clamped == s.scroll) {
        return;
    }
    s.scroll = clamped;
    syncScrollBar(hwnd, s);
    InvalidateRect(hwnd, nullptr, FALSE);
}

void layOut(HWND hwnd, PageViewState& s) {
    RECT r{};
    GetClientRect(hwnd, &r);
    s.layout = layoutPage(s.document, r.right - r.left, pageMetrics());
    s.scroll = std::clamp(s.scroll, 0, maxScroll(hwnd, s));
    syncScrollBar(hwnd, s);
    InvalidateRect(hwnd, nullptr, FALSE);
}

LRESULT onSetText(HWND hwnd, PageViewState& s, WPARAM wParam, LPARAM lParam) {
    const auto* text = reinterpret_cast<LPCWSTR>(lParam);
    s.document = readHelpPage(text::utf16ToUtf8(text != nullptr ? std::u16string_view(text) : u""));
    s.scroll = 0;
    s.pressedLink = -1;
    layOut(hwnd, s);
    return DefWindowProcW(hwnd, WM_SETTEXT, wParam, lParam);
}

LRESULT onScroll(HWND hwnd, PageViewState& s, WPARAM wParam) {
    const int page = std::max(kLineStep, clientHeight(hwnd) - kLineStep);
    switch (LOWORD(wParam)) {
    case SB_LINEUP:
        scrollTo(hwnd, s, s.scroll - kLineStep);
        break;
    case SB_LINEDOWN:
        scrollTo(hwnd, s, s.scroll + kLineStep);
        break;
    case SB_PAGEUP:
        scrollTo(hwnd, s, s.scroll - page);
        break;
    case SB_PAGEDOWN:
        scrollTo(hwnd, s, s.scroll + page);
        break;
    case SB_TOP:
        scrollTo(hwnd, s, 0);
        break;
    case SB_BOTTOM:
        scrollTo(hwnd, s, maxScroll(hwnd, s));
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_TRACKPOS;
        GetScrollInfo(hwnd, SB_VERT, &si);
        scrollTo(hwnd, s, si.nTrackPos);
        break;
    }
    default:
        break;
    }
    return 0;
}

LRESULT onKey(HWND hwnd, WPARAM vk) {
    static const struct {
        WPARAM vk;
        WORD code;
    } keys[] = {{VK_UP, SB_LINEUP},     {VK_DOWN, SB_LINEDOWN}, {VK_PRIOR, SB_PAGEUP},
                {VK_NEXT, SB_PAGEDOWN}, {VK_HOME, SB_TOP},      {VK_END, SB_BOTTOM}};
    for (const auto& k : keys) {
        if (k.vk == vk) {
            SendMessageW(hwnd, WM_VSCROLL, k.code, 0);
            return 0;
        }
    }
    return DefWindowProcW(hwnd, WM_KEYDOWN, vk, 0);
}

POINT pointOf(LPARAM lParam) {
    return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

LRESULT onPenDown(HWND hwnd, PageViewState& s, LPARAM lParam) {
    SetFocus(hwnd);
    SetCapture(hwnd);
    s.down = pointOf(lParam);
    s.scrollAtDown = s.scroll;
    s.dragging = false;
    s.pressedLink = linkAt(s.layout, gfx::Point{s.down.x, s.down.y + s.scroll});
    InvalidateRect(hwnd, nullptr, FALSE);
    return 0;
}

// The pen dragged over the page moves it with the pen, as a finger moves paper.
LRESULT onPenMove(HWND hwnd, PageViewState& s, LPARAM lParam) {
    if (GetCapture() != hwnd) {
        return 0;
    }
    const POINT p = pointOf(lParam);
    if (!s.dragging && std::abs(p.y - s.down.y) + std::abs(p.x - s.down.x) < kDragStart) {
        return 0;
    }
    s.dragging = true;
    s.pressedLink = -1;
    scrollTo(hwnd, s, s.scrollAtDown - (p.y - s.down.y));
    InvalidateRect(hwnd, nullptr, FALSE);
    return 0;
}

LRESULT onPenUp(HWND hwnd, PageViewState& s, LPARAM lParam) {
    if (GetCapture() == hwnd) {
        ReleaseCapture();
    }
    const POINT p = pointOf(lParam);
    const int link = s.pressedLink;
    s.pressedLink = -1;
    InvalidateRect(hwnd, nullptr, FALSE);
    if (s.dragging || link < 0 || linkAt(s.layout, gfx::Point{p.x, p.y + s.scroll}) != link) {
        return 0;
    }
    s.activated = s.layout.links[static_cast<std::size_t>(link)].target;
    const int id = GetDlgCtrlID(hwnd);
    SendMessageW(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(id, HPN_LINK),
                 reinterpret_cast<LPARAM>(hwnd));
    return 0;
}

LRESULT copyOut(const std::u16string& text, WPARAM size, LPARAM buffer) {
    auto* out = reinterpret_cast<LPWSTR>(buffer);
    if (out != nullptr && size > 0) {
        const std::size_t n = std::min<std::size_t>(text.size(), size - 1);
        std::copy_n(text.data(), n, out);
        out[n] = 0;
    }
    return static_cast<LRESULT>(text.size());
}

// The page paints itself in its client area; the scroll bar is its frame.
LRESULT onPaint(HWND hwnd, const PageViewState& s) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    kernel::Window* w = kernel::kernel().windows.find(hwnd);
    if (w != nullptr) {
        paintPageView(dc, kernel::useScreenCoordinates(dc, hwnd), s);
    }
    EndPaint(hwnd, &ps);
    return 0;
}

} // namespace

LRESULT CALLBACK pageViewWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    kernel::Window* w = kernel::kernel().windows.find(hwnd);
    if (w != nullptr && w->extension == nullptr) {
        w->extension = std::make_unique<PageViewState>();
    }
    PageViewState* s = stateOf(hwnd);
    if (s == nullptr) {
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    switch (msg) {
    case WM_PAINT:
        return onPaint(hwnd, *s);
    case WM_SETTEXT:
        return onSetText(hwnd, *s, wParam, lParam);
    case WM_SIZE:
        layOut(hwnd, *s);
        return 0;
    case WM_VSCROLL:
        return onScroll(hwnd, *s, wParam);
    case WM_KEYDOWN:
        return onKey(hwnd, wParam);
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
        return onPenDown(hwnd, *s, lParam);
    case WM_MOUSEMOVE:
        return onPenMove(hwnd, *s, lParam);
    case WM_LBUTTONUP:
        return onPenUp(hwnd, *s, lParam);
    case HPM_GETLINK:
        return copyOut(s->activated, wParam, lParam);
    case HPM_GETTITLE:
        return copyOut(s->document.title, wParam, lParam);
    case HPM_SCROLLTOANCHOR: {
        const auto* name = reinterpret_cast<LPCWSTR>(lParam);
        const int top = name != nullptr ? anchorTop(s->layout, name) : -1;
        if (top < 0) {
            return FALSE;
        }
        scrollTo(hwnd, *s, top - kPageMargin);
        return TRUE;
    }
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

const PageViewState* pageViewOf(const kernel::Window& window) {
    return dynamic_cast<const PageViewState*>(window.extension.get());
}

const PageMetrics& pageMetrics() {
    return pageFonts().metrics;
}

void paintPageView(HDC dc, const gfx::Rect& client, const PageViewState& state) {
    gfx::Canvas fb(dc);
    fb.pushClip(client);
    fb.fillRect(client, gfx::colors::kWindow);
    const PageFonts& fonts = pageFonts();
    const std::vector<Piece>& pieces = state.layout.pieces;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Piece& p = pieces[i];
        const gfx::Font& font = *fonts.faces[static_cast<std::size_t>(faceIndex(p.face))];
        const int top = client.top + p.top - state.scroll;
        if (top >= client.bottom || top + font.lineHeight() <= client.top) {
            continue;
        }
        const bool link = p.link >= 0;
        const gfx::Color colour = !link                         ? gfx::colors::kWindowText
                                  : p.link == state.pressedLink ? kPressedLink
                                                                : kLinkColour;
        const int x = client.left + p.x;
        fb.text(font, x, top, p.text, colour);
        if (!link) {
            continue;
        }
        // A link is underlined from its first word to its last on each line, blanks between.
        std::u16string_view shown = p.text;
        const bool more =
            i + 1 < pieces.size() && pieces[i + 1].link == p.link && pieces[i + 1].top == p.top;
        while (!more && !shown.empty() && shown.back() == u' ') {
            shown.remove_suffix(1);
        }
        fb.hline(x, x + font.width(shown), top + font.ascent() + 1, colour);
    }
    fb.popClip();
}

} // namespace pocket::help
