// The edit control's window: it routes messages to the edit model, measures with the screen's
// font so a tap lands where the person sees it, and tells the parent of changes (EN_CHANGE).
// Leaves out horizontal scrolling, password boxes and text limits.
#include "controls/edit_control.h"

#include <windows.h>

#include "gfx/font.h"
#include "gfx/look.h"
#include "kernel/kernel.h"
#include "kernel/keystate.h"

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
    return dynamic_cast<EditControlState*>(window.extension.get());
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
    std::u16string before = s.model.text;
    LRESULT result = doChange();
    edit::scrollCaret(s.model);
    InvalidateRect(hwnd, nullptr, FALSE);
    if (notice == Notice::Always || (notice == Notice::WhenChanged && s.model.text != before)) {
        notifyParent(hwnd, EN_CHANGE);
    }
    return result;
}

static LRESULT onCreate(HWND hwnd, kernel::Window& w, const CREATESTRUCTW& cs) {
    auto state = std::make_unique<EditControlState>();
    state->model.multiLine = (cs.style & ES_MULTILINE) != 0;
    state->model.readOnly = (cs.style & ES_READONLY) != 0;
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

static LRESULT onPenDown(HWND hwnd, kernel::Window& w, EditControlState& s, LPARAM lParam) {
    SetFocus(hwnd);
    POINT at = kernel::kernel().windows.screenPointOf(w, lParam);
    gfx::EditLayout layout = editLayout(w);
    edit::Point p{at.x - layout.text.left, at.y - layout.text.top};
    edit::onTap(s.model, p, kernel::isKeyDown(VK_SHIFT));
    InvalidateRect(hwnd, nullptr, FALSE);
    return 0;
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
        return change(hwnd, *s, [&] { return edit::undo(m) ? TRUE : FALSE; });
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
    case EM_SCROLLCARET:
        edit::scrollCaret(m);
        InvalidateRect(hwnd, nullptr, FALSE);
        return TRUE;
    case EM_LIMITTEXT:
        return 0;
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
        return onPenDown(hwnd, *w, *s, lParam);
    case WM_SETFOCUS:
        s->focused = true;
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_KILLFOCUS:
        s->focused = false;
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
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

static LRESULT CALLBACK editWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return editProc(hwnd, msg, wParam, lParam);
}

static const kernel::BootHook registerEdit([](kernel::Kernel& k) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = editWindowProc;
    wc.lpszClassName = u"Edit";
    k.windows.registerClass(wc, nullptr);
});

} // namespace pocket::controls
