// edit_model.h - the edit control's behaviour as plain state and one function per message: text,
// selection, single-level undo, clipboard commands, keys, line wrapping, hit-testing and scrolling.
// It leaves out windows, painting, focus, notifications and the real clipboard (see
// ClipboardAccess).
#pragma once

#include <windows.h>

#include "gfx/text_metrics.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pocket::edit {

// The device clipboard as the edit control sees it: its CF_UNICODETEXT, if it holds any.
struct ClipboardAccess {
    virtual ~ClipboardAccess() = default;
    virtual std::optional<std::u16string> text() = 0;
    virtual void setText(std::u16string text) = 0;
};

// Widths of text runs in the font the control draws with. The renderer's font implements this,
// so a tap lands on the boundary the person sees. A lone CR or LF is measured as the box it is
// drawn as; tabs are never measured here (they reach the next tab stop).
struct TextMetrics {
    virtual ~TextMetrics() = default;
    virtual int runWidth(std::u16string_view run) const = 0;
    virtual int lineHeight() const = 0;
};

// Every code point the same width (a surrogate pair counts once): for tests and as the fallback
// before a font is set.
class FixedWidthMetrics final : public TextMetrics {
  public:
    FixedWidthMetrics(int charWidth, int lineHeight) : charWidth_(charWidth), height_(lineHeight) {}
    int runWidth(std::u16string_view run) const override;
    int lineHeight() const override { return height_; }

  private:
    int charWidth_;
    int height_;
};

enum class Align { Left, Center, Right };

// The modifier keys held with a WM_KEYDOWN.
struct Modifiers {
    bool shift = false;
    bool ctrl = false;
};

// What EM_GETSEL reports: start <= end.
struct Selection {
    std::size_t start = 0;
    std::size_t end = 0;
    bool operator==(const Selection&) const = default;
};

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

// One line as drawn: text[start, end) is shown; the next line begins at `next` (end + 2 after a
// CRLF, end after a wrap, the text's length for the last line).
struct VisualLine {
    std::size_t start = 0;
    std::size_t end = 0;
    std::size_t next = 0;
    bool wrapped = false; // ends where the text was wrapped, not at a CRLF or the text's end
    bool operator==(const VisualLine&) const = default;
};

// The single level of undo: undoing puts `removed` back in place of the `inserted` code units at
// `pos`, and records the reverse, so a second undo redoes. An insertion right after the recorded
// one (typing, paste, EM_REPLACESEL, with nothing selected) extends it; so does a deletion that
// adjoins a record that inserted nothing. That is what makes a run of typing one step.
struct UndoRecord {
    std::size_t pos = 0;      // where the change happened
    std::size_t inserted = 0; // code units the change put in at pos
    std::u16string removed;   // the text the change took out at pos
};

// The limit a new box has, and what EM_LIMITTEXT 0 gives each kind of box.
inline constexpr std::size_t kDefaultLimit = 30000;
inline constexpr std::size_t kLargestSingleLineLimit = 0x7FFFFFFE;
inline constexpr std::size_t kLargestMultiLineLimit = 0xFFFFFFFF;

// Everything an edit control knows. Positions are UTF-16 offsets that never fall inside a CRLF
// pair or a surrogate pair.
struct EditState {
    std::u16string text;         // the text as code units; CRLF breaks lines, lone CR/LF do not
    std::size_t anchor = 0;      // the fixed end of the selection (where Shift+arrows extend from)
    std::size_t caret = 0;       // the active end of the selection, where the caret is drawn
    bool caretAtLineEnd = false; // at a wrap, the caret shows at the end of the upper line
    int goalX = -1;              // x kept across Up/Down moves; -1 when the next move sets it
    bool canUndo = false;        // EM_CANUNDO
    UndoRecord undo;             // valid while canUndo
    bool modified = false;       // EM_GETMODIFY: changed by the person since the text was set
    std::uint64_t revision = 0;  // counts the changes that left a different text
    bool multiLine = true;       // ES_MULTILINE: Enter inserts CRLF, text wraps, paste keeps breaks
    bool readOnly = false;       // ES_READONLY: only EM_REPLACESEL and setText change the text
    Align align = Align::Left;   // ES_CENTER / ES_RIGHT
    std::size_t limit = kDefaultLimit; // EM_LIMITTEXT: what typing, pasting and EM_REPLACESEL
                                       // may fill the text to (WM_SETTEXT and undo may pass it)
    bool limitHit = false;             // the last insertion was cut short by the limit (EN_MAXTEXT)
    bool fitsInView = false;   // multi-line without ES_AUTOVSCROLL or a scroll bar: it takes no
                               // more lines than it shows
    char16_t passwordChar = 0; // single-line: shown for each character; nothing is copied or cut
    bool wantReturn = false;   // ES_WANTRETURN: Enter is typed even when the dialog asks for keys
    EDITWORDBREAKPROCW wordBreak = nullptr; // EM_SETWORDBREAKPROC: where lines may break and
                                            // Ctrl+Left and Ctrl+Right stop; none: at spaces
    bool dialogMode = false; // the dialog manager asked for its keys: a multi-line box leaves
                             // Tab, and Enter without ES_WANTRETURN, to the dialog
    const TextMetrics* metrics = nullptr;  // the control's font (not owned); null: 6 x 13 fixed
    int clientWidth = 0;                   // wrap width in pixels; 0 or less: no wrapping
    gfx::TabStops tabStops{48};            // where tabs take the text (every 32 dialog units)
    int visibleLines = 1;                  // lines the client area shows, for scrolling
    std::size_t firstVisibleLine = 0;      // EM_GETFIRSTVISIBLELINE
    mutable std::vector<VisualLine> lines; // layout cache
    mutable bool linesValid = false;       // false after any change to text or geometry
    // The widths of the ASCII units in `metrics`, measured at the first layout after setGeometry:
    // a layout measures every character, most of them ASCII.
    mutable bool asciiWidthsMeasured = false;
    mutable std::array<std::int16_t, 128> asciiWidths{};
};

// --- text and selection -------------------------------------------------------------------
void setText(EditState& s, std::u16string_view text);                  // WM_SETTEXT
int getText(const EditState& s, char16_t* buffer, int limit);          // WM_GETTEXT
std::size_t textLength(const EditState& s);                            // WM_GETTEXTLENGTH
Selection getSel(const EditState& s);                                  // EM_GETSEL
void setSel(EditState& s, std::int64_t start, std::int64_t end);       // EM_SETSEL
void replaceSel(EditState& s, std::u16string_view text, bool canUndo); // EM_REPLACESEL
void setLimit(EditState& s, std::size_t limit);                        // EM_LIMITTEXT (0: largest)
// EM_GETLINE: up to `room` code units of line `index` (a single-line box has one), and a zero
// after them when there is room for it; the units copied, 0 past the last line.
std::size_t getLine(const EditState& s, std::size_t index, char16_t* buffer, std::size_t room);

// --- undo ----------------------------------------------------------------------------------
bool canUndo(const EditState& s);   // EM_CANUNDO
bool undo(EditState& s);            // WM_UNDO, EM_UNDO: FALSE only when read-only
void emptyUndoBuffer(EditState& s); // EM_EMPTYUNDOBUFFER

// --- clipboard -----------------------------------------------------------------------------
void copy(const EditState& s, ClipboardAccess& clip); // WM_COPY
void cut(EditState& s, ClipboardAccess& clip);        // WM_CUT
void paste(EditState& s, ClipboardAccess& clip);      // WM_PASTE
void clear(EditState& s);                             // WM_CLEAR

// --- input ---------------------------------------------------------------------------------
void onChar(EditState& s, char16_t ch, ClipboardAccess& clip);                    // WM_CHAR
void onKeyDown(EditState& s, unsigned vk, Modifiers mods, ClipboardAccess& clip); // WM_KEYDOWN
void onTap(EditState& s, Point p, bool extend); // WM_LBUTTONDOWN (extend: Shift held)
void onPenMove(EditState& s, Point p);          // WM_MOUSEMOVE while the control holds the pen
void selectWordAt(EditState& s, Point p);       // WM_LBUTTONDBLCLK: the word and its spaces

// --- layout and scrolling ------------------------------------------------------------------
void setGeometry(EditState& s, const TextMetrics* metrics, int clientWidth, int visibleLines);
void setTabStops(EditState& s, gfx::TabStops tabs);       // EM_SETTABSTOPS, in pixels
void setWordBreak(EditState& s, EDITWORDBREAKPROCW proc); // EM_SETWORDBREAKPROC
const std::vector<VisualLine>& layout(const EditState& s);
std::size_t lineCount(const EditState& s);                     // EM_GETLINECOUNT
std::size_t lineFromChar(const EditState& s, std::size_t pos); // EM_LINEFROMCHAR
std::size_t caretLine(const EditState& s);
std::size_t charFromPoint(const EditState& s, Point p);       // nearest boundary to a client point
std::size_t lineOfPoint(const EditState& s, Point p);         // the line charFromPoint lands on
std::size_t lineIndex(const EditState& s, std::size_t line);  // EM_LINEINDEX: a line's start
std::size_t lineLength(const EditState& s, std::size_t line); // EM_LINELENGTH: a line's units
Point caretPoint(const EditState& s);                     // top-left of the caret, client coords
Point positionPoint(const EditState& s, std::size_t pos); // same for any position
void scrollCaret(EditState& s);                           // EM_SCROLLCARET
void scrollLines(EditState& s, int delta);                // EM_LINESCROLL
// WM_VSCROLL and EM_SCROLL: SB_LINEUP ... SB_BOTTOM (`thumb` for SB_THUMBTRACK and
// SB_THUMBPOSITION); the lines scrolled, down positive. The caret stays where it is.
int scrollBy(EditState& s, int code, int thumb);
std::size_t maxFirstVisibleLine(const EditState& s); // the last full page's first line

} // namespace pocket::edit
