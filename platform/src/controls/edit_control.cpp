// The edit control's window: it routes messages to the edit model, measures with the screen's
// font so a tap lands where the person sees it, and tells the parent of changes (EN_CHANGE) and
// of the focus coming and going (EN_SETFOCUS, EN_KILLFOCUS).
// Leaves out horizontal scrolling, password boxes and text limits.
#include "controls/edit_control.h"

#include <windows.h>

#include "dialog/dialog.h"
#include "gfx/font.h"
#include "gfx/look.h"
#include "runtime/kernel.h"
#include "windowing/class_names.h"
#include "windowing/keystate.h"

namespace pocket::controls {

namespace {

// The screen's font as the model measures text.
class FontMetrics final : public edit::TextMetrics {
  public:
    int runWidth(std::u16string_view run) const override { return font().width(run); }
    int lineHeight() const override { return font().lineHeight(); }

  private:
    static const gfx::Font& font() { return gfx::standardFonts().text; }
};

const FontMetrics g_fontMetrics;

// The device clipboard, CF_UNICODETEXT only.
class DeviceClipboard final : public edit::ClipboardAccess {
  public:
    std::optional<std::u16string> text() override { return kernel::kernel().clipboard; }
    void setText(std::u16string text) override { kernel::kernel().clipboard = std::move(text); }
};

} // namespace

EditControlState* editOf(const kernel::Window& window) {
    return kernel::extensionAs<EditControlState>(window.extension);
}

gfx::EditLayout editLayout(const kernel::Window& window) {
    RECT r = kernel::kernel().windows.screenRect(window);
    return gfx::layoutEditBox(gfx::Rect{r.left, r.top, r.right, r.bottom},
                              (window.style & WS_BORDER) != 0,
                              (window.exStyle & WS_EX_CLIENTEDGE) != 0,
                              (window.style & WS_VSCROLL) != 0, gfx::standardFonts().text);
}

static void updateGeometry(const kernel::Window& w, EditControlState& s) {
    gfx::EditLayout layout = editLayout(w);
    edit::setGeometry(s.model, &g_fontMetrics, s.model.multiLine ? layout.text.width() : 0,
                      std::max(1, layout.visibleLines));
}

static EditControlState* stateOf(HWND hwnd, kernel::Window** window = nullptr) {
    kernel::Window* w = kernel::kernel().windows.find(hwnd);
    if (window != nullptr) {
        *window = w;
    }
    return w != nullptr ? editOf(*w) : nullptr;
}

static void notifyParent(HWND hwnd, WORD code) {
    kernel::Window* w = kernel::kernel().windows.find(hwnd);
    if (w != nullptr && w->parent != nullptr) {
        SendMessageW(w->parent, WM_COMMAND, MAKEWPARAM(w->id, code),
                     reinterpret_cast<LPARAM>(hwnd));
    }
}

// When a change tells the parent with EN_CHANGE (edit-notify-probe.out n lines): an edit that
// changed the text does; WM_SETTEXT never does to a multi-line box and always does to a
// single-line one, its text changed or not.
enum class Notice { WhenChanged, Never, Always };

// Runs a change on the model; repaints, and tells the parent as the notice says.
template <typename Change>
static LRESULT change(HWND hwnd, EditControlState& s, Change&& doChange,
                      Notice notice = Notice::WhenChanged) {
    std::uint64_t before = s.model.revision;
    LRESULT result = doChange();
    edit::scrollCaret(s.model);
    InvalidateRect(hwnd, nullptr, FALSE);
    if (notice == Notice::Always || (notice == Notice::WhenChanged && s.model.revision != before)) {
        notifyParent(hwnd, EN_CHANGE);
    }
    return result;
}

// An undo tells the parent twice when it changed the text, and once when there was nothing to
// undo (edit-notify-probe.out c lines); a read-only box undoes nothing and tells nothing.
static LRESULT onUndo(HWND hwnd, EditControlState& s) {
    std::uint64_t before = s.model.revision;
    LRESULT result = change(
        hwnd, s, [&] { return edit::undo(s.model) ? TRUE : FALSE; },
        s.model.readOnly ? Notice::Never : Notice::Always);
    if (s.model.revision != before && kernel::kernel().windows.find(hwnd) != nullptr) {
        notifyParent(hwnd, EN_CHANGE);
    }
    return result;
}

// The parent hears of the focus after the box has taken or lost it, read-only or not
// (edit-notify-probe.out f lines, dialog-probe.out c14, v15).
static LRESULT onFocus(HWND hwnd, EditControlState& s, bool focused) {
    s.focused = focused;
    InvalidateRect(hwnd, nullptr, FALSE);
    notifyParent(hwnd, focused ? EN_SETFOCUS : EN_KILLFOCUS);
    return 0;
}

// A tab stop in pixels: dialog units of the box's font, the fraction dropped
// (edit-tabstops-probe.out s3, s4: 10 and 11 units of a 7-pixel font stop every 17 and 19 pixels).
static int tabStopPixels(int dlu) {
    return dlu * dialog::kBaseUnitX / 4;
}
static gfx::TabStops defaultTabStops() {
    return gfx::TabStops(tabStopPixels(32));
}

// EM_SETTABSTOPS: none given, the default stops every 32 dialog units; one, a stop every so many
// units (0 or less: a tab takes no room); more, those stops in the order given and past the last
// the default ones (edit-tabstops-probe.out s1 to s12). Only a multi-line box keeps them (s13,
// s14). The box is laid out again at once but not redrawn: the program repaints when it likes.
static LRESULT onSetTabStops(EditControlState& s, WPARAM count, LPARAM lParam) {
    if (!s.model.multiLine) {
        return FALSE;
    }
    const auto* given = reinterpret_cast<const INT*>(lParam);
    if (count == 0 || given == nullptr) {
        edit::setTabStops(s.model, defaultTabStops());
    } else if (count == 1) {
        edit::setTabStops(s.model, gfx::TabStops(tabStopPixels(given[0])));
    } else {
        std::vector<int> stops;
        stops.reserve(count);
        for (WPARAM i = 0; i < count; ++i) {
            stops.push_back(tabStopPixels(given[i]));
        }
        edit::setTabStops(s.model, gfx::TabStops(std::move(stops), tabStopPixels(32)));
    }
    return TRUE;
}

static LRESULT onCreate(HWND hwnd, kernel::Window& w, const CREATESTRUCTW& cs) {
    auto state = std::make_unique<EditControlState>();
    state->model.multiLine = (cs.style & ES_MULTILINE) != 0;
    state->model.readOnly = (cs.style & ES_READONLY) != 0;
    state->model.tabStops = defaultTabStops();
    state->model.align = (cs.style & ES_RIGHT) != 0    ? edit::Align::Right
                         : (cs.style & ES_CENTER) != 0 ? edit::Align::Center
                                                       : edit::Align::Left;
    EditControlState* s = state.get();
    w.extension = std::move(state);
    updateGeometry(w, *s);
    edit::setText(s->model, cs.lpszName != nullptr ? std::u16string_view(cs.lpszName) : u"");
    InvalidateRect(hwnd, nullptr, FALSE);
    return 0;
}

static LRESULT onGetSel(const EditControlState& s, WPARAM wParam, LPARAM lParam) {
    edit::Selection sel = edit::getSel(s.model);
    if (auto* start = reinterpret_cast<DWORD*>(wParam)) {
        *start = static_cast<DWORD>(sel.start);
    }
    if (auto* end = reinterpret_cast<DWORD*>(lParam)) {
        *end = static_cast<DWORD>(sel.end);
    }
    if (sel.start > 0xFFFF || sel.end > 0xFFFF) {
        return -1;
    }
    return MAKELONG(sel.start, sel.end);
}

// A pen message's point in the model's coordinates (from the top-left of the text area).
static edit::Point textPoint(const kernel::Window& w, LPARAM lParam) {
    POINT at = kernel::kernel().windows.screenPointOf(w, lParam);
    gfx::EditLayout layout = editLayout(w);
    return edit::Point{at.x - layout.text.left, at.y - layout.text.top};
}

// The pen down takes the focus and the capture, so a drag selects until the pen lifts; Shift (in
// the message's keys, as the control reads it) extends the selection instead.
static LRESULT onPenDown(HWND hwnd, kernel::Window& w, EditControlState& s, WPARAM keys,
                         LPARAM lParam) {
    SetFocus(hwnd);
    SetCapture(hwnd);
    if (kernel::kernel().windows.find(hwnd) == nullptr) {
        return 0;
    }
    edit::onTap(s.model, textPoint(w, lParam), (keys & MK_SHIFT) != 0);
    InvalidateRect(hwnd, nullptr, FALSE);
    return 0;
}

static LRESULT onDoubleTap(HWND hwnd, kernel::Window& w, EditControlState& s, LPARAM lParam) {
    SetFocus(hwnd);
    SetCapture(hwnd);
    if (kernel::kernel().windows.find(hwnd) == nullptr) {
        return 0;
    }
    edit::selectWordAt(s.model, textPoint(w, lParam));
    InvalidateRect(hwnd, nullptr, FALSE);
    return 0;
}

// Only a held capture drags: the message's button flag is not what counts.
static LRESULT onPenMove(HWND hwnd, kernel::Window& w, EditControlState& s, LPARAM lParam) {
    if (GetCapture() == hwnd) {
        edit::onPenMove(s.model, textPoint(w, lParam));
        InvalidateRect(hwnd, nullptr, FALSE);
    }
    return 0;
}

static LRESULT onPenUp(HWND hwnd) {
    if (GetCapture() == hwnd) {
        ReleaseCapture();
    }
    return 0;
}

static LRESULT onScroll(HWND hwnd, EditControlState& s, WPARAM wParam) {
    int code = LOWORD(wParam);
    edit::scrollBy(s.model, code, static_cast<short>(HIWORD(wParam)));
    InvalidateRect(hwnd, nullptr, FALSE);
    return 0;
}

// EM_SCROLL takes the line and page codes only; it answers the lines scrolled and TRUE.
static LRESULT onEmScroll(HWND hwnd, EditControlState& s, WPARAM code) {
    if (code > SB_PAGEDOWN) {
        return FALSE;
    }
    int lines = edit::scrollBy(s.model, static_cast<int>(code), 0);
    InvalidateRect(hwnd, nullptr, FALSE);
    return MAKELONG(static_cast<WORD>(lines), TRUE);
}

// Client coordinates of a character's top-left; -1 past the last character.
static LRESULT onPosFromChar(const kernel::Window& w, const EditControlState& s, WPARAM index) {
    if (index >= edit::textLength(s.model)) {
        return -1;
    }
    edit::Point p = edit::positionPoint(s.model, index);
    RECT client = kernel::kernel().windows.clientRectOnScreen(w);
    gfx::EditLayout layout = editLayout(w);
    return MAKELONG(static_cast<WORD>(p.x + layout.text.left - client.left),
                    static_cast<WORD>(p.y + layout.text.top - client.top));
}

static LRESULT dialogCode(const EditControlState& s, HWND hwnd) {
    LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    if (s.model.multiLine && (GetWindowLongW(hwnd, GWL_STYLE) & ES_WANTRETURN) != 0) {
        code |= DLGC_WANTALLKEYS;
    }
    return code;
}

static LRESULT editProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    kernel::Window* w = nullptr;
    EditControlState* s = stateOf(hwnd, &w);
    if (msg == WM_CREATE && w != nullptr) {
        return onCreate(hwnd, *w, *reinterpret_cast<const CREATESTRUCTW*>(lParam));
    }
    if (s == nullptr) {
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    DeviceClipboard clipboard;
    edit::EditState& m = s->model;
    switch (msg) {
    case WM_SETTEXT:
        return change(
            hwnd, *s,
            [&] {
                edit::setText(m, lParam != 0 ? reinterpret_cast<LPCWSTR>(lParam) : u"");
                return TRUE;
            },
            m.multiLine ? Notice::Never : Notice::Always);
    case WM_GETTEXT:
        return edit::getText(m, reinterpret_cast<char16_t*>(lParam), static_cast<int>(wParam));
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(edit::textLength(m));
    case EM_GETSEL:
        return onGetSel(*s, wParam, lParam);
    case EM_SETSEL:
        edit::setSel(m, static_cast<int32_t>(wParam), static_cast<int32_t>(lParam));
        edit::scrollCaret(m);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case EM_REPLACESEL:
        return change(hwnd, *s, [&] {
            edit::replaceSel(m, lParam != 0 ? reinterpret_cast<LPCWSTR>(lParam) : u"", wParam != 0);
            return 0;
        });
    case EM_CANUNDO:
        return edit::canUndo(m) ? TRUE : FALSE;
    case EM_UNDO:
    case WM_UNDO:
        return onUndo(hwnd, *s);
    case EM_EMPTYUNDOBUFFER:
        edit::emptyUndoBuffer(m);
        return 0;
    case EM_GETMODIFY:
        return m.modified ? TRUE : FALSE;
    case EM_SETMODIFY:
        m.modified = wParam != 0;
        return 0;
    case EM_SETREADONLY:
        m.readOnly = wParam != 0;
        InvalidateRect(hwnd, nullptr, FALSE);
        return TRUE;
    case EM_GETLINECOUNT:
        return static_cast<LRESULT>(edit::lineCount(m));
    case EM_LINEFROMCHAR:
        return static_cast<LRESULT>(edit::lineFromChar(
            m, static_cast<int32_t>(wParam) < 0 ? edit::getSel(m).start : wParam));
    case EM_GETFIRSTVISIBLELINE:
        return static_cast<LRESULT>(m.firstVisibleLine);
    case EM_POSFROMCHAR:
        return onPosFromChar(*w, *s, wParam);
    case EM_SCROLLCARET:
        edit::scrollCaret(m);
        InvalidateRect(hwnd, nullptr, FALSE);
        return TRUE;
    case EM_LIMITTEXT:
        return 0;
    case EM_SETTABSTOPS:
        return onSetTabStops(*s, wParam, lParam);
    case WM_COPY:
        edit::copy(m, clipboard);
        return 0;
    case WM_CUT:
        return change(hwnd, *s, [&] {
            edit::cut(m, clipboard);
            return 0;
        });
    case WM_PASTE:
        return change(hwnd, *s, [&] {
            edit::paste(m, clipboard);
            return 0;
        });
    case WM_CLEAR:
        return change(hwnd, *s, [&] {
            edit::clear(m);
            return 0;
        });
    case WM_CHAR:
        return change(hwnd, *s, [&] {
            edit::onChar(m, static_cast<char16_t>(wParam), clipboard);
            return 0;
        });
    case WM_KEYDOWN:
        return change(hwnd, *s, [&] {
            edit::onKeyDown(
                m, static_cast<unsigned>(wParam),
                edit::Modifiers{kernel::isKeyDown(VK_SHIFT), kernel::isKeyDown(VK_CONTROL)},
                clipboard);
            return 0;
        });
    case WM_LBUTTONDOWN:
        return onPenDown(hwnd, *w, *s, wParam, lParam);
    case WM_LBUTTONDBLCLK:
        return onDoubleTap(hwnd, *w, *s, lParam);
    case WM_MOUSEMOVE:
        return onPenMove(hwnd, *w, *s, lParam);
    case WM_LBUTTONUP:
        return onPenUp(hwnd);
    case WM_VSCROLL:
        return onScroll(hwnd, *s, wParam);
    case EM_SCROLL:
        return onEmScroll(hwnd, *s, wParam);
    case EM_LINESCROLL:
        edit::scrollLines(m, static_cast<int>(lParam));
        InvalidateRect(hwnd, nullptr, FALSE);
        return m.multiLine ? TRUE : FALSE;
    case WM_SETFOCUS:
        return onFocus(hwnd, *s, true);
    case WM_KILLFOCUS:
        return onFocus(hwnd, *s, false);
    case WM_SIZE:
        updateGeometry(*w, *s);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_GETDLGCODE:
        return dialogCode(*s, hwnd);
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

// The box keeps its scroll bar's range and page as its lines leave them, and its position where
// the box scrolled to; a scroll bar code puts the bar where the box is, except SB_THUMBTRACK: the
// bar itself is showing where its thumb is.
enum class BarPosition { IfScrolled, Set, Keep };
static void syncScrollBar(HWND hwnd, BarPosition update) {
    kernel::Window* w = kernel::kernel().windows.find(hwnd);
    EditControlState* s = w != nullptr ? editOf(*w) : nullptr;
    if (s == nullptr || (w->style & WS_VSCROLL) == 0) {
        return;
    }
    kernel::ScrollBarState& bar = w->vscroll;
    bar.min = 0;
    bar.max = static_cast<int>(edit::lineCount(s->model)) - 1;
    bar.page = static_cast<UINT>(std::max(1, s->model.visibleLines));
    bar.page = std::min<UINT>(bar.page, static_cast<UINT>(bar.max + 1));
    bool scrolled = s->model.firstVisibleLine != s->barFirstLine;
    if (update == BarPosition::Set || (update == BarPosition::IfScrolled && scrolled)) {
        bar.pos = static_cast<int>(s->model.firstVisibleLine);
    }
    s->barFirstLine = s->model.firstVisibleLine;
}

static LRESULT CALLBACK editWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT result = editProc(hwnd, msg, wParam, lParam);
    syncScrollBar(hwnd, msg != WM_VSCROLL                 ? BarPosition::IfScrolled
                        : LOWORD(wParam) == SB_THUMBTRACK ? BarPosition::Keep
                                                          : BarPosition::Set);
    return result;
}

static const kernel::BootHook registerEdit([](kernel::Kernel& k) {
    WNDCLASSW wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = editWindowProc;
    wc.lpszClassName = kernel::kEditClass;
    k.windows.registerClass(wc, nullptr);
});

} // namespace pocket::controls
