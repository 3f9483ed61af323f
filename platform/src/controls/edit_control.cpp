// The edit control's window: it routes messages to the edit model, keeps the formatting rectangle
// its lines are laid out in, measures with the screen's font so a tap lands where the person sees
// it, tells the parent of changes (EN_UPDATE, EN_CHANGE, EN_MAXTEXT) and of the focus coming and
// going (EN_SETFOCUS, EN_KILLFOCUS), and hands a dialog the keys that are the dialog's.
// Leaves out horizontal scrolling, EM_GETHANDLE/EM_SETHANDLE and word-break procedures.
#include "controls/edit_control.h"

#include <windows.h>

#include <algorithm>

#include "dialog/dialog.h"
#include "gfx/canvas.h"
#include "gfx/font.h"
#include "gfx/look.h"
#include "runtime/kernel.h"
#include "windowing/painting.h"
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

// The device clipboard through its calls, as the box's own window: CF_UNICODETEXT, the one text
// format the box reads and writes (the handheld converts none). A clipboard another window
// has open gives nothing and takes nothing.
class DeviceClipboard final : public edit::ClipboardAccess {
  public:
    explicit DeviceClipboard(HWND box) : box_(box) {}

    std::optional<std::u16string> text() override {
        if (!OpenClipboard(box_)) {
            return std::nullopt;
        }
        std::optional<std::u16string> text;
        HANDLE data = GetClipboardData(CF_UNICODETEXT);
        if (const auto* units = static_cast<const char16_t*>(LocalLock(data))) {
            size_t count = LocalSize(data) / sizeof(char16_t);
            text.emplace(units, std::find(units, units + count, u'\0'));
            LocalUnlock(data);
        }
        CloseClipboard();
        return text;
    }

    void setText(std::u16string text) override {
        if (!OpenClipboard(box_)) {
            return;
        }
        EmptyClipboard();
        HLOCAL data = LocalAlloc(LMEM_FIXED, static_cast<UINT>((text.size() + 1) * sizeof(WCHAR)));
        if (auto* units = static_cast<char16_t*>(LocalLock(data))) {
            std::copy(text.begin(), text.end(), units);
            units[text.size()] = 0;
            LocalUnlock(data);
            if (SetClipboardData(CF_UNICODETEXT, data) == nullptr) {
                LocalFree(data);
            }
        }
        CloseClipboard();
    }

  private:
    HWND box_;
};

} // namespace

EditControlState* editOf(const kernel::Window& window) {
    return kernel::extensionAs<EditControlState>(window.extension);
}

static int lineHeight() {
    return std::max(1, g_fontMetrics.lineHeight());
}

// The client area's size, whose top left is (0, 0).
static RECT clientOf(const kernel::Window& w) {
    RECT client = kernel::kernel().windows.clientRectOnScreen(w);
    return RECT{0, 0, client.right - client.left, client.bottom - client.top};
}

gfx::EditLayout editLayout(const kernel::Window& window) {
    RECT r = kernel::kernel().windows.screenRect(window);
    gfx::EditLayout layout = gfx::layoutEditBox(
        gfx::Rect{r.left, r.top, r.right, r.bottom}, (window.style & WS_BORDER) != 0,
        (window.exStyle & WS_EX_CLIENTEDGE) != 0, (window.style & WS_VSCROLL) != 0,
        gfx::standardFonts().text);
    if (const EditControlState* s = editOf(window)) {
        RECT client = kernel::kernel().windows.clientRectOnScreen(window);
        layout.text = gfx::Rect{client.left + s->format.left, client.top + s->format.top,
                                client.left + s->format.right, client.top + s->format.bottom};
        layout.visibleLines = std::max(1, layout.text.height() / lineHeight());
    }
    return layout;
}

std::u16string shownText(const EditControlState& state) {
    const edit::EditState& m = state.model;
    return m.passwordChar != 0 ? std::u16string(m.text.size(), m.passwordChar) : m.text;
}

// The model wraps at the rectangle's width and scrolls by the lines it holds.
static void updateGeometry(EditControlState& s) {
    const int width = s.format.right - s.format.left;
    const int lines = std::max(1, (s.format.bottom - s.format.top) / lineHeight());
    edit::setGeometry(s.model, &g_fontMetrics, s.model.multiLine ? width : 0, lines);
}

// The rectangle a box has until a program sets one: the client area less the margins, the text a
// pixel down from the top, as it sits in a real edit box (edit-messages-probe.out r1, r2, r12).
static void resetFormat(const kernel::Window& w, EditControlState& s) {
    RECT client = clientOf(w);
    s.format =
        RECT{client.left + s.leftMargin, std::min(client.top + 1, client.bottom),
             std::max(client.left + s.leftMargin, client.right - s.rightMargin), client.bottom};
    updateGeometry(s);
}

// EM_SETRECT and EM_SETRECTNP: a multi-line box lays its lines out in the given rectangle less
// its margins, no lower than its client area; a single-line box, and no rectangle, change
// nothing (edit-messages-probe.out r6 to r10, r13).
static LRESULT onSetRect(HWND hwnd, const kernel::Window& w, EditControlState& s, LPARAM lParam,
                         bool redraw) {
    const auto* given = reinterpret_cast<const RECT*>(lParam);
    if (!s.model.multiLine || given == nullptr) {
        return 0;
    }
    RECT client = clientOf(w);
    int left = given->left + s.leftMargin;
    int top = given->top;
    s.format = RECT{left, top, std::max(left, given->right - s.rightMargin),
                    std::max(top, std::min<int>(given->bottom, client.bottom))};
    updateGeometry(s);
    edit::scrollCaret(s.model);
    if (redraw) {
        InvalidateRect(hwnd, nullptr, FALSE);
    }
    return 0;
}

// EM_SETMARGINS moves the sides it names by as much as their margins change, whatever the
// rectangle is; EC_USEFONTINFO is the font's margin (edit-messages-probe.out r3 to r5, r8, r14;
// edit.c test_margins).
// The average width of a letter of the box's font, as dialog base units measure it (the 52
// letters' extent, rounded: Q125681).
static int averageLetterWidth(HFONT font) {
    char16_t letters[52];
    for (int i = 0; i < 26; ++i) {
        letters[i] = static_cast<char16_t>(u'a' + i);
        letters[26 + i] = static_cast<char16_t>(u'A' + i);
    }
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font != nullptr ? font : GetStockObject(SYSTEM_FONT));
    SIZE size{};
    GetTextExtentPoint32W(dc, letters, 52, &size);
    SelectObject(dc, old);
    DeleteDC(dc);
    return (size.cx / 26 + 1) / 2;
}

// Whether the box is wide enough for the font's margins: their sum and two letters; a box with
// no client area yet counts as 80 pixels wide (edit.c test_margins_usefontinfo).
static bool roomForFontMargins(HWND hwnd, const EditControlState& s) {
    RECT client{};
    GetClientRect(hwnd, &client);
    const int width = IsRectEmpty(&client) ? 80 : client.right - client.left;
    return width >= 2 * kFontMargin + 2 * averageLetterWidth(s.font);
}

static LRESULT onSetMargins(HWND hwnd, EditControlState& s, WPARAM which, LPARAM lParam) {
    // EC_USEFONTINFO leaves the margins as they are in a box too narrow for the font's.
    const bool fontFits = roomForFontMargins(hwnd, s);
    auto margin = [fontFits](WORD v, int now) {
        if (v != EC_USEFONTINFO) {
            return static_cast<int>(v);
        }
        return fontFits ? kFontMargin : now;
    };
    if ((which & EC_LEFTMARGIN) != 0) {
        int left = margin(LOWORD(lParam), s.leftMargin);
        s.format.left += left - s.leftMargin;
        s.leftMargin = left;
    }
    if ((which & EC_RIGHTMARGIN) != 0) {
        int right = margin(HIWORD(lParam), s.rightMargin);
        s.format.right -= right - s.rightMargin;
        s.rightMargin = right;
    }
    s.format.right = std::max(s.format.right, s.format.left);
    updateGeometry(s);
    InvalidateRect(hwnd, nullptr, FALSE);
    return 0;
}

static EditControlState* stateOf(HWND hwnd, kernel::Window** window = nullptr) {
    kernel::Window* w = kernel::kernel().windows.find(hwnd);
    if (window != nullptr) {
        *window = w;
    }
    return w != nullptr ? editOf(*w) : nullptr;
}

// Tells the parent; false when the box did not outlive it.
static bool notifyParent(HWND hwnd, WORD code) {
    kernel::Window* w = kernel::kernel().windows.find(hwnd);
    if (w != nullptr && w->parent != nullptr) {
        SendMessageW(w->parent, WM_COMMAND, MAKEWPARAM(w->id, code),
                     reinterpret_cast<LPARAM>(hwnd));
    }
    return kernel::kernel().windows.find(hwnd) != nullptr;
}

// A change the parent hears of: EN_UPDATE, then EN_CHANGE (edit-messages-probe.out u lines).
static bool notifyChange(HWND hwnd) {
    return notifyParent(hwnd, EN_UPDATE) && notifyParent(hwnd, EN_CHANGE);
}

// When a change tells the parent (edit-notify-probe.out n lines): an edit that changed the text
// does, and so does one the limit cut short, changed or not, after EN_MAXTEXT
// (edit-messages-probe.out l3, l8); WM_SETTEXT never does to a multi-line box and always does to
// a single-line one, its text changed or not.
enum class Notice { WhenChanged, Never, Always };

// What each row of a multi-line box shows: its text, the selected part and the caret, so that a
// change repaints only the rows it changed (typing repaints the line typed in). A single-line box
// scrolls sideways and repaints whole.
struct ShownRows {
    struct Row {
        std::size_t from = 0, to = 0;                 // its text, in `text`
        std::size_t selectedFrom = 0, selectedTo = 0; // in the row
        std::size_t caret = SIZE_MAX;                 // the caret's place in the row, or none
    };
    std::u16string text;   // the rows' texts, one after the other
    std::vector<Row> rows; // from the first row shown
    bool whole = false;    // nothing to compare: repaint it all

    // The first place in row r where the two differ: in the text, the selection or the caret.
    std::size_t firstChange(const ShownRows& other, std::size_t r) const {
        const Row& a = rows[r];
        const Row& b = other.rows[r];
        const std::u16string_view x = std::u16string_view(text).substr(a.from, a.to - a.from);
        const std::u16string_view y = std::u16string_view(other.text).substr(b.from, b.to - b.from);
        std::size_t at =
            std::mismatch(x.begin(), x.begin() + std::min(x.size(), y.size()), y.begin()).first -
            x.begin();
        if (x.size() == y.size() && at == x.size()) {
            at = SIZE_MAX;
        }
        for (const auto& [p, q] :
             {std::pair{a.selectedFrom, b.selectedFrom}, std::pair{a.selectedTo, b.selectedTo},
              std::pair{a.caret, b.caret}}) {
            if (p != q) {
                at = std::min({at, p, q});
            }
        }
        return at;
    }

    bool sameRow(const ShownRows& other, std::size_t r) const {
        const Row& a = rows[r];
        const Row& b = other.rows[r];
        return a.selectedFrom == b.selectedFrom && a.selectedTo == b.selectedTo &&
               a.caret == b.caret &&
               std::u16string_view(text).substr(a.from, a.to - a.from) ==
                   std::u16string_view(other.text).substr(b.from, b.to - b.from);
    }
};

static ShownRows shownRows(const EditControlState& s) {
    ShownRows shown;
    const edit::EditState& m = s.model;
    const int rows = (s.format.bottom - s.format.top + lineHeight() - 1) / lineHeight();
    if (!m.multiLine || rows <= 0) {
        shown.whole = true;
        return shown;
    }
    const std::u16string_view text = m.text; // a password box's rows change as its text does
    const std::vector<edit::VisualLine>& lines = edit::layout(m);
    const edit::Selection sel = edit::getSel(m);
    const std::size_t caretLine = edit::caretLine(m);
    shown.rows.reserve(static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        ShownRows::Row row;
        const std::size_t i = m.firstVisibleLine + static_cast<std::size_t>(r);
        if (i < lines.size()) {
            const edit::VisualLine& v = lines[i];
            row.from = shown.text.size();
            shown.text.append(text.substr(v.start, v.end - v.start));
            row.to = shown.text.size();
            row.selectedFrom = std::clamp(sel.start, v.start, v.end) - v.start;
            row.selectedTo = std::clamp(sel.end, v.start, v.end) - v.start;
            if (i == caretLine) {
                row.caret = m.caret - v.start;
            }
        } else if (lines.empty() && r == 0) {
            row.caret = 0;
        }
        shown.rows.push_back(row);
    }
    return shown;
}

// Invalidates the rows that show something else now, across the whole client area.
static void invalidateChangedRows(HWND hwnd, const EditControlState& s, const ShownRows& before) {
    const ShownRows after = shownRows(s);
    if (before.whole || after.whole || before.rows.size() != after.rows.size()) {
        InvalidateRect(hwnd, nullptr, FALSE);
        return;
    }
    RECT client{};
    GetClientRect(hwnd, &client);
    // A left-aligned row of the text as it is shows the same up to where it changed; what lies
    // left of that is repainted from as far back as a glyph's ink can reach (a combining mark's
    // over the letter before it).
    const bool fromChange = s.model.align == edit::Align::Left && s.model.passwordChar == 0;
    const gfx::Font& font = gfx::standardFonts().text;
    const int reach = font.facts().pixelSize + 1;
    for (std::size_t r = 0; r < after.rows.size(); ++r) {
        if (before.sameRow(after, r)) {
            continue;
        }
        const int top = s.format.top + static_cast<int>(r) * lineHeight();
        // The caret and the selection reach a pixel past the row's text.
        RECT row{client.left, top - 1, client.right, top + lineHeight() + 1};
        const std::size_t at = before.firstChange(after, r);
        if (fromChange && at != SIZE_MAX) {
            const ShownRows::Row& shown = after.rows[r];
            const std::u16string_view same =
                std::u16string_view(after.text)
                    .substr(shown.from, std::min(at, shown.to - shown.from));
            const int x = s.format.left + gfx::widthWithTabs(same, s.model.tabStops, font);
            row.left = std::max(client.left, x - reach);
        }
        InvalidateRect(hwnd, &row, FALSE);
    }
}

// Runs a change on the model; repaints, and tells the parent as the notice says.
template <typename Change>
static LRESULT change(HWND hwnd, EditControlState& s, Change&& doChange,
                      Notice notice = Notice::WhenChanged) {
    std::uint64_t before = s.model.revision;
    const ShownRows shown = shownRows(s);
    s.model.limitHit = false;
    LRESULT result = doChange();
    edit::scrollCaret(s.model);
    invalidateChangedRows(hwnd, s, shown);
    bool cutShort = s.model.limitHit;
    if (cutShort && !notifyParent(hwnd, EN_MAXTEXT)) {
        return result;
    }
    if (notice == Notice::Always ||
        (notice == Notice::WhenChanged && (s.model.revision != before || cutShort))) {
        notifyChange(hwnd);
    }
    return result;
}

// An undo that changed the text tells the parent of a change and of one more (EN_UPDATE, then
// EN_CHANGE twice); with nothing to undo it still sends one EN_CHANGE (edit-notify-probe.out c
// lines, edit-messages-probe.out u6, u9); a read-only box undoes nothing and tells nothing.
static LRESULT onUndo(HWND hwnd, EditControlState& s) {
    std::uint64_t before = s.model.revision;
    LRESULT result = change(
        hwnd, s, [&] { return edit::undo(s.model) ? TRUE : FALSE; }, Notice::Never);
    if (s.model.readOnly) {
        return result;
    }
    if (s.model.revision != before && !notifyChange(hwnd)) {
        return result;
    }
    notifyParent(hwnd, EN_CHANGE);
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

// The box's state is made with the window (WM_NCCREATE), so what is sent before WM_CREATE finds
// it, with no rectangle yet (edit.c test_initialization). A password box is single-line:
// ES_PASSWORD there starts it with '*' (Windows CE documentation, EM_SETPASSWORDCHAR;
// edit-messages-probe.out w1).
static LRESULT onNcCreate(HWND hwnd, kernel::Window& w, const CREATESTRUCTW& cs) {
    auto state = std::make_unique<EditControlState>();
    edit::EditState& m = state->model;
    m.multiLine = (cs.style & ES_MULTILINE) != 0;
    m.readOnly = (cs.style & ES_READONLY) != 0;
    m.wantReturn = (cs.style & ES_WANTRETURN) != 0;
    // The documented EN_MAXTEXT rule for a box that cannot scroll (Windows CE documentation,
    // EN_MAXTEXT; edit.c test_edit_control_3); a scroll bar scrolls it.
    m.fitsInView = m.multiLine && (cs.style & (ES_AUTOVSCROLL | WS_VSCROLL)) == 0;
    m.passwordChar = !m.multiLine && (cs.style & ES_PASSWORD) != 0 ? u'*' : 0;
    m.tabStops = defaultTabStops();
    m.align = (cs.style & ES_RIGHT) != 0    ? edit::Align::Right
              : (cs.style & ES_CENTER) != 0 ? edit::Align::Center
                                            : edit::Align::Left;
    if (m.multiLine) {
        w.style &= ~static_cast<DWORD>(ES_PASSWORD);
    }
    w.extension = std::move(state);
    return DefWindowProcW(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs));
}

// WM_CREATE lays the box out in its client area and gives it its text.
static LRESULT onCreate(HWND hwnd, kernel::Window& w, EditControlState& s,
                        const CREATESTRUCTW& cs) {
    resetFormat(w, s);
    edit::setText(s.model, cs.lpszName != nullptr ? std::u16string_view(cs.lpszName) : u"");
    InvalidateRect(hwnd, nullptr, FALSE);
    return 0;
}

// The box lets its state go with its window: asked for its text after that, it has none
// (edit-messages-probe.out d lines; edit.c test_edit_control_6).
static LRESULT onNcDestroy(kernel::Window& w) {
    w.extension.reset();
    w.text.clear();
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

// EM_SCROLL takes the line and page codes of a multi-line box; it answers the lines scrolled
// with TRUE, and 0 when it scrolled none (edit-messages-probe.out k7 to k9; edit.c
// test_edit_control_scroll).
static LRESULT onEmScroll(HWND hwnd, EditControlState& s, WPARAM code) {
    if (code > SB_PAGEDOWN || !s.model.multiLine) {
        return 0;
    }
    int lines = edit::scrollBy(s.model, static_cast<int>(code), 0);
    if (lines == 0) {
        return 0;
    }
    InvalidateRect(hwnd, nullptr, FALSE);
    return MAKELONG(static_cast<WORD>(lines), TRUE);
}

// Client coordinates of a character's top-left; -1 past the last character.
static LRESULT onPosFromChar(const EditControlState& s, WPARAM index) {
    if (index >= edit::textLength(s.model)) {
        return -1;
    }
    edit::Point p = edit::positionPoint(s.model, index);
    return MAKELONG(static_cast<WORD>(p.x + s.format.left), static_cast<WORD>(p.y + s.format.top));
}

// The character nearest a client point and its line; -1 for a point outside the client area
// (edit-messages-probe.out c lines; edit.c test_char_from_pos).
static LRESULT onCharFromPos(const kernel::Window& w, const EditControlState& s, LPARAM lParam) {
    POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    RECT client = clientOf(w);
    if (p.x < client.left || p.x >= client.right || p.y < client.top || p.y >= client.bottom) {
        return -1;
    }
    edit::Point at{p.x - s.format.left, p.y - s.format.top};
    std::size_t pos = edit::charFromPoint(s.model, at);
    std::size_t line = s.model.multiLine ? edit::lineOfPoint(s.model, at) : 0;
    return MAKELONG(static_cast<WORD>(pos), static_cast<WORD>(line));
}

// EM_GETLINE: the first WORD of the buffer holds its size in characters
// (edit-messages-probe.out g lines; edit.c test_EM_GETLINE).
static LRESULT onGetLine(const EditControlState& s, WPARAM index, LPARAM lParam) {
    auto* buffer = reinterpret_cast<char16_t*>(lParam);
    if (buffer == nullptr) {
        return 0;
    }
    std::size_t room = static_cast<WORD>(buffer[0]);
    return static_cast<LRESULT>(edit::getLine(s.model, index, buffer, room));
}

// EM_LINEINDEX: the start of a line (-1: the caret's), -1 past the last one.
static LRESULT onLineIndex(const EditControlState& s, WPARAM line) {
    std::size_t n = static_cast<intptr_t>(line) < 0 ? edit::caretLine(s.model) : line;
    std::size_t start = edit::lineIndex(s.model, n);
    return start == std::size_t(-1) ? -1 : static_cast<LRESULT>(start);
}

// EM_LINELENGTH: the length of the line holding a character; -1 asks for what is not selected
// on the lines the selection touches.
static LRESULT onLineLength(const EditControlState& s, WPARAM index) {
    const edit::EditState& m = s.model;
    if (static_cast<intptr_t>(index) >= 0) {
        return static_cast<LRESULT>(edit::lineLength(m, edit::lineFromChar(m, index)));
    }
    edit::Selection sel = edit::getSel(m);
    std::size_t first = edit::lineFromChar(m, sel.start);
    std::size_t last = edit::lineFromChar(m, sel.end);
    std::size_t before = sel.start - edit::lineIndex(m, first);
    std::size_t after = edit::lineIndex(m, last) + edit::lineLength(m, last) - sel.end;
    return static_cast<LRESULT>(before + after);
}

// EM_SETPASSWORDCHAR: a single-line box shows the character for each of its own, and has
// ES_PASSWORD while it has one; a multi-line box has none (Windows CE documentation,
// EM_SETPASSWORDCHAR; edit-messages-probe.out w7, w8, w10, w11).
static LRESULT onSetPasswordChar(HWND hwnd, kernel::Window& w, EditControlState& s, WPARAM ch) {
    if (s.model.multiLine) {
        return 0;
    }
    s.model.passwordChar = static_cast<char16_t>(ch);
    if (ch != 0) {
        w.style |= ES_PASSWORD;
    } else {
        w.style &= ~static_cast<DWORD>(ES_PASSWORD);
    }
    updateGeometry(s);
    InvalidateRect(hwnd, nullptr, FALSE);
    return 0;
}

// EM_SETREADONLY keeps the style in step (Windows CE documentation, "Modifying the Text Buffer";
// edit-messages-probe.out o2, o7).
static LRESULT onSetReadOnly(HWND hwnd, kernel::Window& w, EditControlState& s, WPARAM on) {
    s.model.readOnly = on != 0;
    if (on != 0) {
        w.style |= ES_READONLY;
    } else {
        w.style &= ~static_cast<DWORD>(ES_READONLY);
    }
    InvalidateRect(hwnd, nullptr, FALSE);
    return TRUE;
}

// Every box wants characters and arrows and has a selection to set; a multi-line one wants every
// key, ES_WANTRETURN or not (edit.c test_edit_control_1, test_dialogmode). Asked with a message,
// the box knows it is in a dialog, which then has the keys it leaves.
static LRESULT onGetDlgCode(EditControlState& s, LPARAM lParam) {
    if (lParam != 0) {
        s.model.dialogMode = true;
    }
    LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    if (s.model.multiLine) {
        code |= DLGC_WANTALLKEYS;
    }
    return code;
}

// A multi-line box in a dialog hands the dialog the keys that are the dialog's, as the dialog
// manager would: Escape closes the dialog (posted, so what is queued before it comes first),
// Tab moves to the next or previous control, and Enter, unless the box wants it, goes to the
// default button once the dialog has moved the focus there (edit.c test_dialogmode,
// test_edit_dialog, test_wantreturn_edit_dialog).
static void dialogKey(const kernel::Window& w, UINT vk) {
    HWND parent = w.parent;
    const edit::EditState* m = nullptr;
    if (const EditControlState* s = editOf(w)) {
        m = &s->model;
    }
    if (parent == nullptr || m == nullptr || !m->multiLine || !m->dialogMode) {
        return;
    }
    switch (vk) {
    case VK_ESCAPE:
        PostMessageW(parent, WM_CLOSE, 0, 0);
        return;
    case VK_TAB:
        SendMessageW(parent, WM_NEXTDLGCTL, kernel::isKeyDown(VK_SHIFT) ? 1 : 0, 0);
        return;
    case VK_RETURN: {
        if (m->wantReturn) {
            return;
        }
        LRESULT id = SendMessageW(parent, DM_GETDEFID, 0, 0);
        HWND button = HIWORD(id) == DC_HASDEFID ? GetDlgItem(parent, LOWORD(id)) : nullptr;
        if (button != nullptr) {
            SendMessageW(parent, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(button), TRUE);
            PostMessageW(button, WM_KEYDOWN, VK_RETURN, 0);
        }
        return;
    }
    default:
        return;
    }
}

static LRESULT onKeyDown(HWND hwnd, EditControlState& s, WPARAM vk,
                         edit::ClipboardAccess& clipboard) {
    change(hwnd, s, [&] {
        edit::onKeyDown(s.model, static_cast<unsigned>(vk),
                        edit::Modifiers{kernel::isKeyDown(VK_SHIFT), kernel::isKeyDown(VK_CONTROL)},
                        clipboard);
        return 0;
    });
    if (kernel::Window* again = kernel::kernel().windows.find(hwnd)) {
        dialogKey(*again, static_cast<UINT>(vk));
    }
    return TRUE; // edit-messages-probe.out k5
}

// The box paints its text: WM_CTLCOLOREDIT to its parent, or WM_CTLCOLORSTATIC when it is
// read-only or disabled (tests/gdi/oracle/paint-probe.out c3 to c5, c10), gives the background
// brush and the text colour; the lines go in the formatting rectangle, the caret with the focus.
// The border and the scroll bar are its frame.
static LRESULT onPaint(HWND hwnd, const kernel::Window& w, const EditControlState& state) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    const edit::EditState& m = state.model;
    const bool grey = m.readOnly || !w.enabled();
    auto* brush = reinterpret_cast<HBRUSH>(
        SendMessageW(w.parent, grey ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT,
                     reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
    kernel::Window* again = kernel::kernel().windows.find(hwnd);
    EditControlState* s = again != nullptr ? editOf(*again) : nullptr;
    if (s == nullptr) {
        EndPaint(hwnd, &ps);
        return 0;
    }
    // The lines from the first one shown, as many as the box shows (and one more, in part).
    const std::vector<edit::VisualLine>& all = edit::layout(s->model);
    const std::size_t first = std::min(s->model.firstVisibleLine, all.size());
    const int rowsShown = (s->format.bottom - s->format.top) / lineHeight() + 2;
    const auto rows = static_cast<std::size_t>(std::max(0, rowsShown));
    std::vector<gfx::Line> lines;
    for (std::size_t i = first; i < all.size() && i < first + rows; ++i) {
        const edit::VisualLine& v = all[i];
        const std::size_t hardBreak = v.wrapped ? 0 : v.next - v.end;
        lines.push_back({v.start, v.end - v.start, hardBreak});
    }
    if (all.empty()) {
        lines.push_back({0, 0, 0});
    }
    const edit::Selection sel = edit::getSel(s->model);
    const bool masked = s->model.passwordChar != 0;
    const std::u16string maskedText = masked ? shownText(*s) : std::u16string();
    const std::u16string_view shown = masked ? std::u16string_view(maskedText) : s->model.text;
    const COLORREF text = GetTextColor(dc);
    const RECT screen = kernel::kernel().windows.screenRect(*again);
    gfx::EditBox e;
    e.rect = gfx::Rect{screen.left, screen.top, screen.right, screen.bottom};
    e.textArea = editLayout(*again).text;
    e.text = shown;
    e.lines = lines;
    e.firstLine = 0;
    e.selStart = sel.start;
    e.selEnd = sel.end;
    e.caret = s->model.caret;
    const std::size_t caretLine = edit::caretLine(s->model);
    e.caretLine = all.empty() ? 0 : caretLine >= first ? caretLine - first : lines.size();
    e.tabs = s->model.tabStops;
    e.focused = s->focused;
    e.readOnly = s->model.readOnly;
    e.align = s->model.align == edit::Align::Right    ? gfx::Align::Right
              : s->model.align == edit::Align::Center ? gfx::Align::Center
                                                      : gfx::Align::Left;
    e.border = (again->style & WS_BORDER) != 0;
    e.clientEdge = (again->exStyle & WS_EX_CLIENTEDGE) != 0;
    e.enabled = again->enabled();
    e.vscroll = (again->style & WS_VSCROLL) != 0;
    e.background = brush;
    e.textColor = gfx::rgb(GetRValue(text), GetGValue(text), GetBValue(text));
    kernel::useScreenCoordinates(dc, hwnd);
    gfx::drawEditText(dc, gfx::standardFonts(), e);
    EndPaint(hwnd, &ps);
    return 0;
}

static LRESULT editProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    kernel::Window* w = nullptr;
    EditControlState* s = stateOf(hwnd, &w);
    if (msg == WM_NCCREATE && w != nullptr) {
        return onNcCreate(hwnd, *w, *reinterpret_cast<const CREATESTRUCTW*>(lParam));
    }
    if (s == nullptr) {
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    if (msg == WM_CREATE) {
        return onCreate(hwnd, *w, *s, *reinterpret_cast<const CREATESTRUCTW*>(lParam));
    }
    DeviceClipboard clipboard(hwnd);
    edit::EditState& m = s->model;
    switch (msg) {
    case WM_PAINT:
        return onPaint(hwnd, *w, *s);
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
    case WM_NCDESTROY:
        return onNcDestroy(*w);
    case EM_GETSEL:
        return onGetSel(*s, wParam, lParam);
    case EM_SETSEL:
        edit::setSel(m, static_cast<int32_t>(wParam), static_cast<int32_t>(lParam));
        edit::scrollCaret(m);
        InvalidateRect(hwnd, nullptr, FALSE);
        return TRUE; // edit-messages-probe.out u7; edit.c test_initialization
    case EM_REPLACESEL:
        return change(hwnd, *s, [&] {
            edit::replaceSel(m, lParam != 0 ? reinterpret_cast<LPCWSTR>(lParam) : u"", wParam != 0);
            return TRUE; // edit-messages-probe.out u3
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
        return onSetReadOnly(hwnd, *w, *s, wParam);
    case EM_GETLINECOUNT:
        return static_cast<LRESULT>(edit::lineCount(m));
    case EM_LINEFROMCHAR:
        return static_cast<LRESULT>(edit::lineFromChar(
            m, static_cast<int32_t>(wParam) < 0 ? edit::getSel(m).start : wParam));
    case EM_LINEINDEX:
        return onLineIndex(*s, wParam);
    case EM_LINELENGTH:
        return onLineLength(*s, wParam);
    case EM_GETLINE:
        return onGetLine(*s, wParam, lParam);
    case EM_GETFIRSTVISIBLELINE:
        return static_cast<LRESULT>(m.firstVisibleLine);
    case EM_POSFROMCHAR:
        return onPosFromChar(*s, wParam);
    case EM_CHARFROMPOS:
        return onCharFromPos(*w, *s, lParam);
    case EM_SCROLLCARET:
        edit::scrollCaret(m);
        InvalidateRect(hwnd, nullptr, FALSE);
        return TRUE;
    case EM_LIMITTEXT:
        edit::setLimit(m, wParam); // edit-messages-probe.out l2, l10; edit.c
        return 0;                  // test_edit_control_limittext
    case EM_GETLIMITTEXT:
        return static_cast<LRESULT>(m.limit);
    case EM_SETPASSWORDCHAR:
        return onSetPasswordChar(hwnd, *w, *s, wParam);
    case EM_GETPASSWORDCHAR:
        return m.passwordChar;
    case EM_GETRECT:
        if (auto* out = reinterpret_cast<RECT*>(lParam)) {
            *out = s->format;
        }
        return 0;
    case EM_SETRECT:
    case EM_SETRECTNP:
        return onSetRect(hwnd, *w, *s, lParam, msg == EM_SETRECT);
    case EM_SETMARGINS:
        return onSetMargins(hwnd, *s, wParam, lParam);
    case EM_GETMARGINS:
        return MAKELONG(s->leftMargin, s->rightMargin);
    case WM_SETFONT:
        // A font gives the box its margins (edit.c test_margins_usefontinfo: none before one).
        s->font = reinterpret_cast<HFONT>(wParam);
        return onSetMargins(hwnd, *s, EC_LEFTMARGIN | EC_RIGHTMARGIN,
                            MAKELONG(EC_USEFONTINFO, EC_USEFONTINFO));
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s->font);
    case EM_SETTABSTOPS:
        return onSetTabStops(*s, wParam, lParam);
    // The program's word-break procedure, or none again; TRUE (edit.c test_wordbreak_proc).
    case EM_SETWORDBREAKPROC:
        edit::setWordBreak(m, reinterpret_cast<EDITWORDBREAKPROCW>(lParam));
        InvalidateRect(hwnd, nullptr, FALSE);
        return TRUE;
    case EM_GETWORDBREAKPROC:
        return reinterpret_cast<LRESULT>(m.wordBreak);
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
            return TRUE; // edit-messages-probe.out k1 to k4; edit.c test_edit_control_2
        });
    case WM_KEYDOWN:
        return onKeyDown(hwnd, *s, wParam, clipboard);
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
    // A new size lays the lines out in the client area again, whatever the message says it is
    // (edit-messages-probe.out r12; edit.c test_margins).
    case WM_SIZE:
        resetFormat(*w, *s);
        InvalidateRect(hwnd, nullptr, FALSE);
        return TRUE; // edit.c test_class_proc
    case WM_GETDLGCODE:
        return onGetDlgCode(*s, lParam);
    case WM_ENABLE:
        // The background and the scroll bar show it.
        RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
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
    const kernel::ScrollBarState before = bar;
    bar.min = 0;
    bar.max = static_cast<int>(edit::lineCount(s->model)) - 1;
    bar.page = static_cast<UINT>(std::max(1, s->model.visibleLines));
    bar.page = std::min<UINT>(bar.page, static_cast<UINT>(bar.max + 1));
    bool scrolled = s->model.firstVisibleLine != s->barFirstLine;
    if (update == BarPosition::Set || (update == BarPosition::IfScrolled && scrolled)) {
        bar.pos = static_cast<int>(s->model.firstVisibleLine);
    }
    s->barFirstLine = s->model.firstVisibleLine;
    // The bar is the box's frame: it paints again when it shows something else.
    if (bar.min != before.min || bar.max != before.max || bar.page != before.page ||
        bar.pos != before.pos) {
        kernel::frameChanged(*w);
    }
}

// The box keeps the platform's caret while it has the focus, one line high, where its own caret
// is: the drawing reads the caret from the platform, not from the box.
static void syncCaret(HWND hwnd, UINT msg) {
    kernel::Window* w = kernel::kernel().windows.find(hwnd);
    EditControlState* s = w != nullptr ? editOf(*w) : nullptr;
    if (s == nullptr) {
        return;
    }
    kernel::Caret& caret = kernel::kernel().caret;
    if (msg == WM_KILLFOCUS || msg == WM_NCDESTROY) {
        if (caret.window == hwnd) {
            DestroyCaret();
        }
        return;
    }
    if (msg == WM_SETFOCUS && GetFocus() == hwnd) {
        CreateCaret(hwnd, nullptr, 1, gfx::standardFonts().text.lineHeight());
        ShowCaret(hwnd);
    }
    if (caret.window == hwnd) {
        edit::Point p = edit::caretPoint(s->model);
        SetCaretPos(p.x + s->format.left, p.y + s->format.top);
    }
}

LRESULT CALLBACK editWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT result = editProc(hwnd, msg, wParam, lParam);
    syncCaret(hwnd, msg);
    syncScrollBar(hwnd, msg != WM_VSCROLL                 ? BarPosition::IfScrolled
                        : LOWORD(wParam) == SB_THUMBTRACK ? BarPosition::Keep
                                                          : BarPosition::Set);
    return result;
}

} // namespace pocket::controls
