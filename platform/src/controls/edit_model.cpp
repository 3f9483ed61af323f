// edit_model.cpp - the edit control's editing rules: selection, undo, clipboard commands, keys,
// wrapping and hit-testing over an EditState. No windows or drawing here.
#include "controls/edit_model.h"

#include <windows.h>

#include "gfx/text_metrics.h"
#include "text/utf.h"

#include <algorithm>
#include <cassert>

namespace pocket::edit {
namespace {

using pocket::text::isHighSurrogate;
using pocket::text::isLowSurrogate;

// True when pos lies between the two halves of a CRLF or of a surrogate pair.
bool splitsPair(std::u16string_view t, std::size_t pos) {
    if (pos == 0 || pos >= t.size()) {
        return false;
    }
    return (t[pos - 1] == u'\r' && t[pos] == u'\n') ||
           (isHighSurrogate(t[pos - 1]) && isLowSurrogate(t[pos]));
}

std::size_t nextBoundary(std::u16string_view t, std::size_t pos) {
    if (pos >= t.size()) {
        return t.size();
    }
    return splitsPair(t, pos + 1) ? pos + 2 : pos + 1;
}

std::size_t prevBoundary(std::u16string_view t, std::size_t pos) {
    if (pos == 0) {
        return 0;
    }
    return splitsPair(t, pos - 1) ? pos - 2 : pos - 1;
}

// A position clamped to the text and moved off the middle of a pair (to the pair's start when
// `forward` is false, past it otherwise).
std::size_t settle(std::u16string_view t, std::size_t pos, bool forward) {
    pos = std::min(pos, t.size());
    if (splitsPair(t, pos)) {
        return forward ? pos + 1 : pos - 1;
    }
    return pos;
}

const TextMetrics& metricsOf(const EditState& s) {
    static const FixedWidthMetrics fallback(6, 13);
    return s.metrics ? *s.metrics : fallback;
}

// The widths of the ASCII units in the metrics in use, measured at the first need.
const std::array<std::int16_t, 128>& asciiWidths(const EditState& s) {
    if (!s.asciiWidthsMeasured) {
        const TextMetrics& metrics = metricsOf(s);
        for (std::size_t i = 0; i < s.asciiWidths.size(); ++i) {
            const auto u = static_cast<char16_t>(i);
            s.asciiWidths[i] =
                static_cast<std::int16_t>(metrics.runWidth(std::u16string_view(&u, 1)));
        }
        s.asciiWidthsMeasured = true;
    }
    return s.asciiWidths;
}

// An ASCII unit that is a character of its own, drawn at its width: not a tab (it goes to a tab
// stop) and not a CR (it may begin a CRLF).
bool plainAscii(char16_t c) {
    return c < 128 && c != u'\t' && c != u'\r';
}

// Whether a line may break after text[q]: after a space or tab, or where the program's word-break
// procedure says a delimiter is.
bool breaksAfter(const EditState& s, std::size_t q) {
    if (s.wordBreak == nullptr) {
        return gfx::isWrapSpace(s.text[q]);
    }
    auto* text = const_cast<char16_t*>(s.text.data());
    return s.wordBreak(text, int(q), int(s.text.size()), WB_ISDELIMITER) != 0;
}

// How far the character (or pair) text[q, n) takes a pen that is x pixels into its line: a tab
// to the next tab stop, anything else its width in the font.
int advanceAt(const EditState& s, std::size_t q, std::size_t n, int x) {
    // A password box shows its character for each code unit.
    if (s.passwordChar != 0) {
        const char16_t shown = s.passwordChar;
        const int width = shown < 128 ? asciiWidths(s)[shown]
                                      : metricsOf(s).runWidth(std::u16string_view(&shown, 1));
        return width * int(n - q);
    }
    const char16_t c = s.text[q];
    if (c == u'\t') {
        return s.tabStops.next(x) - x;
    }
    if (c < 128 && n == q + 1) {
        return asciiWidths(s)[c];
    }
    return metricsOf(s).runWidth(std::u16string_view(s.text).substr(q, n - q));
}

// How far into its line, which begins at lineStart, the position pos is.
int xInLine(const EditState& s, std::size_t lineStart, std::size_t pos) {
    assert(lineStart <= pos && pos <= s.text.size());
    int x = 0;
    for (std::size_t q = lineStart; q < pos;) {
        std::size_t n = nextBoundary(s.text, q);
        x += advanceAt(s, q, n, x);
        q = n;
    }
    return x;
}

void invalidateLayout(EditState& s) {
    s.linesValid = false;
}

std::size_t hardLineEnd(std::u16string_view t, std::size_t from) {
    std::size_t crlf = t.find(u"\r\n", from);
    return crlf == std::u16string_view::npos ? t.size() : crlf;
}

bool crlfAt(std::u16string_view t, std::size_t pos) {
    return pos + 1 < t.size() && t[pos] == u'\r' && t[pos + 1] == u'\n';
}

// The line that begins at `start`: to its CRLF or the text's end, or to where it wraps: after the
// last space or tab that lets the rest fit (spaces and tabs may hang past the edge), else after
// the last character that fits, but never before one whole character. Its end is found in the
// same pass as its width, so a line costs one measurement per character up to a little past its
// end, whatever follows it (run widths add up: no kerning).
VisualLine lineFrom(const EditState& s, std::size_t start) {
    const std::u16string_view t = s.text;
    const bool wraps = s.multiLine && s.clientWidth > 0;
    auto hardEnd = [&](std::size_t end) {
        return s.multiLine && crlfAt(t, end) ? VisualLine{start, end, end + 2}
                                             : VisualLine{start, end, end};
    };
    std::size_t fits = start;
    std::size_t afterSpace = std::u16string::npos;
    int width = 0;
    const std::array<std::int16_t, 128>& ascii = asciiWidths(s);
    for (std::size_t q = start;;) {
        if (q == t.size() || (s.multiLine && crlfAt(t, q))) {
            return hardEnd(q);
        }
        // Most text is plain ASCII: one unit, its width from the table.
        const bool plain = plainAscii(t[q]);
        std::size_t n = plain ? q + 1 : nextBoundary(t, q);
        if (wraps) {
            width += plain ? ascii[t[q]] : advanceAt(s, q, n, width);
            if (breaksAfter(s, q)) {
                afterSpace = n;
            } else if (width > s.clientWidth) {
                break;
            }
        }
        fits = n;
        q = n;
    }
    std::size_t brk = afterSpace != std::u16string::npos ? afterSpace
                      : fits == start                    ? nextBoundary(t, start)
                                                         : fits;
    if (brk == t.size() || (s.multiLine && crlfAt(t, brk))) {
        return hardEnd(brk);
    }
    return {start, brk, brk, true};
}

// Lays out the lines from `start` (where a line begins) on, appending them to `out`, until the
// text ends or `known(start)` says the lines from a line's start on are already known.
template <typename Known>
void layoutFrom(const EditState& s, std::size_t start, std::vector<VisualLine>& out, Known known) {
    for (;;) {
        const VisualLine& line = out.emplace_back(lineFrom(s, start));
        if (line.next == s.text.size() && !line.wrapped && line.end == line.next) {
            return;
        }
        start = line.next;
        if (known(start)) {
            return;
        }
    }
}

// After text[start, start + removed) became `inserted` code units, the lines are laid out again
// from the line before the change (whose last word may now fit or no longer fit) only until a
// line begins, past the change, where one began before: from there on nothing moved but by the
// change's length. A line's breaks depend only on the text from its start to a little past its
// end, so this gives exactly what a whole layout gives.
void relayoutAfterEdit(EditState& s, std::size_t start, std::size_t removed, std::size_t inserted) {
    if (!s.linesValid) {
        return;
    }
    std::vector<VisualLine>& old = s.lines;
    auto containing =
        std::upper_bound(old.begin(), old.end(), start,
                         [](std::size_t p, const VisualLine& l) { return p < l.start; });
    std::size_t from = std::size_t(containing - old.begin()) - 1;
    if (from > 0 && old[from - 1].wrapped) {
        --from;
    }
    const std::size_t changeEnd = start + inserted;
    const auto shift = [&](std::size_t p) { return p - removed + inserted; };
    // The old lines that begin past the change, any of which the new lines may meet.
    std::size_t k = std::size_t(
        std::lower_bound(old.begin() + std::ptrdiff_t(from), old.end(), start + removed,
                         [](const VisualLine& l, std::size_t p) { return l.start < p; }) -
        old.begin());
    std::vector<VisualLine> fresh;
    std::size_t resume = old.size();
    layoutFrom(s, old[from].start, fresh, [&](std::size_t lineStart) {
        if (lineStart < changeEnd) {
            return false;
        }
        while (k < old.size() && shift(old[k].start) < lineStart) {
            ++k;
        }
        if (k < old.size() && shift(old[k].start) == lineStart) {
            resume = k;
            return true;
        }
        return false;
    });
    for (std::size_t i = resume; i < old.size(); ++i) {
        old[i] = {shift(old[i].start), shift(old[i].end), shift(old[i].next), old[i].wrapped};
    }
    old.erase(old.begin() + std::ptrdiff_t(from), old.begin() + std::ptrdiff_t(resume));
    old.insert(old.begin() + std::ptrdiff_t(from), fresh.begin(), fresh.end());
}

// Replaces text[pos, pos + count) with `insert`, keeping the layout up to date.
void replaceText(EditState& s, std::size_t pos, std::size_t count, std::u16string_view insert) {
    if (std::u16string_view(s.text).substr(pos, count) != insert) {
        ++s.revision;
    }
    s.text.replace(pos, count, insert);
    relayoutAfterEdit(s, pos, count, insert.size());
}

int lineOffset(const EditState& s, const VisualLine& line) {
    if (s.align == Align::Left || s.clientWidth <= 0) {
        return 0;
    }
    int spare = std::max(0, s.clientWidth - xInLine(s, line.start, line.end));
    return s.align == Align::Right ? spare : spare / 2;
}

// The visual line of a position; at a wrap, `atLineEnd` picks the upper line.
std::size_t lineOf(const EditState& s, std::size_t pos, bool atLineEnd) {
    const auto& lines = layout(s);
    auto it = std::upper_bound(lines.begin(), lines.end(), pos,
                               [](std::size_t p, const VisualLine& l) { return p < l.start; });
    std::size_t i = it == lines.begin() ? 0 : std::size_t(it - lines.begin()) - 1;
    if (atLineEnd && i > 0 && lines[i - 1].wrapped && lines[i - 1].end == pos) {
        return i - 1;
    }
    return i;
}

struct Hit {
    std::size_t pos;
    bool atLineEnd;
};

// The boundary of `line` nearest to x (client coordinates).
Hit hitInLine(const EditState& s, const VisualLine& line, int x) {
    int offset = lineOffset(s, line);
    std::size_t q = line.start;
    int qx = offset;
    while (q < line.end) {
        std::size_t n = nextBoundary(s.text, q);
        int nx = qx + advanceAt(s, q, n, qx - offset);
        if (2 * x < qx + nx) {
            return {q, false};
        }
        q = n;
        qx = nx;
    }
    return {line.end, line.wrapped};
}

// The boundary nearest to a client point; rows above or below the text land on its first or
// last line.
Hit hitAt(const EditState& s, Point p) {
    const auto& lines = layout(s);
    long lh = std::max(1, metricsOf(s).lineHeight());
    long row = long(s.firstVisibleLine) + (p.y < 0 ? -1 - (-1L - p.y) / lh : p.y / lh);
    row = std::clamp(row, 0L, long(lines.size()) - 1);
    return hitInLine(s, lines[std::size_t(row)], p.x);
}

std::size_t visibleLineCount(const EditState& s) {
    return std::size_t(std::max(1, s.visibleLines));
}

std::size_t maxFirstLine(const EditState& s) {
    std::size_t n = lineCount(s), v = visibleLineCount(s);
    return n > v ? n - v : 0;
}

// --- changing the text ----------------------------------------------------------------------

enum class UndoKind { Insert, DeleteBackward, DeleteForward, None };

// Folds a change into the single undo record, or starts a new one.
void recordUndo(EditState& s, std::size_t start, const std::u16string& removed,
                std::size_t inserted, UndoKind kind) {
    UndoRecord& u = s.undo;
    if (kind == UndoKind::None) {
        s.canUndo = false;
        u = {};
        return;
    }
    bool adjoins = s.canUndo;
    if (adjoins && kind == UndoKind::Insert && removed.empty() && start == u.pos + u.inserted) {
        u.inserted += inserted;
        return;
    }
    if (adjoins && kind == UndoKind::DeleteBackward && inserted == 0 && u.inserted == 0 &&
        start + removed.size() == u.pos) {
        u.removed.insert(0, removed);
        u.pos = start;
        return;
    }
    if (adjoins && kind == UndoKind::DeleteForward && inserted == 0 && u.inserted == 0 &&
        start == u.pos) {
        u.removed += removed;
        return;
    }
    u = {start, inserted, removed};
    s.canUndo = true;
}

// What of `insert` fits the limit in place of `removed` units: cut short (and the box told so),
// never between the halves of a CRLF or a surrogate pair.
std::u16string_view fitted(EditState& s, std::size_t removed, std::u16string_view insert) {
    const std::size_t kept = s.text.size() - removed;
    const std::size_t room = kept >= s.limit ? 0 : s.limit - kept;
    if (insert.size() <= room) {
        return insert;
    }
    s.limitHit = true;
    std::size_t n = room;
    if (splitsPair(insert, n)) {
        --n;
    }
    return insert.substr(0, n);
}

// Replaces text[start, end) with what of `insert` the limit lets in, leaves the caret after it
// and keeps it in view.
void applyEdit(EditState& s, std::size_t start, std::size_t end, std::u16string_view insert,
               UndoKind kind) {
    assert(start <= end && end <= s.text.size());
    insert = fitted(s, end - start, insert);
    std::u16string removed = s.text.substr(start, end - start);
    if (removed.empty() && insert.empty()) {
        return;
    }
    const std::uint64_t revision = s.revision;
    replaceText(s, start, end - start, insert);
    // A box that cannot scroll takes no insertion that would leave it more lines than it shows.
    if (s.fitsInView && !insert.empty() && lineCount(s) > visibleLineCount(s)) {
        replaceText(s, start, insert.size(), removed);
        s.revision = revision;
        s.limitHit = true;
        return;
    }
    recordUndo(s, start, removed, insert.size(), kind);
    s.anchor = s.caret = settle(s.text, start + insert.size(), true);
    s.caretAtLineEnd = false;
    s.goalX = -1;
    s.modified = true;
    scrollCaret(s);
}

void replaceSelection(EditState& s, std::u16string_view insert, UndoKind kind) {
    Selection sel = getSel(s);
    applyEdit(s, sel.start, sel.end, insert, kind);
}

bool hasSelection(const EditState& s) {
    return s.anchor != s.caret;
}

// A single-line control keeps only the first line of what it is given.
std::u16string_view firstLine(std::u16string_view t) {
    std::size_t lf = t.find(u'\n');
    if (lf == std::u16string_view::npos) {
        return t;
    }
    return t.substr(0, lf > 0 && t[lf - 1] == u'\r' ? lf - 1 : lf);
}

// --- moving the caret -------------------------------------------------------------------------

void moveCaret(EditState& s, std::size_t pos, bool extend, bool atLineEnd = false) {
    s.caret = pos;
    if (!extend) {
        s.anchor = pos;
    }
    s.caretAtLineEnd = atLineEnd;
    s.goalX = -1;
    scrollCaret(s);
}

bool isBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// Ctrl+arrow stops: the start and end of the text, each word's first character and each
// line's end.
bool isWordStop(std::u16string_view t, std::size_t pos) {
    if (pos == 0 || pos >= t.size()) {
        return true;
    }
    if (t[pos] == u'\r' && pos + 1 < t.size() && t[pos + 1] == u'\n') {
        return true;
    }
    return !isBlank(t[pos]) && isBlank(t[pos - 1]);
}

// The program's word-break procedure finds the word's start itself (WB_LEFT, WB_RIGHT).
void moveWord(EditState& s, bool forward, bool extend) {
    std::size_t p = s.caret;
    if (s.wordBreak != nullptr) {
        auto* text = s.text.data();
        int found = s.wordBreak(text, int(p), int(s.text.size()), forward ? WB_RIGHT : WB_LEFT);
        std::size_t to = std::size_t(std::clamp(found, 0, int(s.text.size())));
        return moveCaret(s, settle(s.text, to, forward), extend);
    }
    do {
        p = forward ? nextBoundary(s.text, p) : prevBoundary(s.text, p);
    } while (!isWordStop(s.text, p));
    moveCaret(s, p, extend);
}

void moveHorizontal(EditState& s, bool forward, Modifiers mods) {
    if (mods.ctrl) {
        return moveWord(s, forward, mods.shift);
    }
    moveCaret(s, forward ? nextBoundary(s.text, s.caret) : prevBoundary(s.text, s.caret),
              mods.shift);
}

// Up/Down/PageUp/PageDown: `delta` visual lines away, at the x the moves started from.
void moveVertical(EditState& s, long delta, bool extend) {
    const auto& lines = layout(s);
    std::size_t from = caretLine(s);
    int x = s.goalX >= 0 ? s.goalX : caretPoint(s).x;
    long target = std::clamp(long(from) + delta, 0L, long(lines.size()) - 1);
    Hit hit = hitInLine(s, lines[std::size_t(target)], x);
    moveCaret(s, hit.pos, extend, hit.atLineEnd);
    s.goalX = x;
}

void moveHomeEnd(EditState& s, bool end, Modifiers mods) {
    if (mods.ctrl) {
        return moveCaret(s, end ? s.text.size() : 0, mods.shift);
    }
    const VisualLine& line = layout(s)[caretLine(s)];
    if (end) {
        moveCaret(s, line.end, mods.shift, line.wrapped);
    } else {
        moveCaret(s, line.start, mods.shift);
    }
}

void deleteForward(EditState& s, Modifiers mods, ClipboardAccess& clip) {
    if (mods.shift) {
        return cut(s, clip);
    }
    if (s.readOnly) {
        return;
    }
    if (hasSelection(s)) {
        return replaceSelection(s, u"", UndoKind::DeleteForward);
    }
    // Ctrl+Delete takes the rest of the line.
    std::size_t to = mods.ctrl ? hardLineEnd(s.text, s.caret) : nextBoundary(s.text, s.caret);
    applyEdit(s, s.caret, to, u"", UndoKind::DeleteForward);
}

void deleteBackward(EditState& s) {
    if (s.readOnly) {
        return;
    }
    if (hasSelection(s)) {
        return replaceSelection(s, u"", UndoKind::DeleteBackward);
    }
    applyEdit(s, prevBoundary(s.text, s.caret), s.caret, u"", UndoKind::DeleteBackward);
}

void typeText(EditState& s, std::u16string_view text) {
    if (!s.readOnly) {
        replaceSelection(s, text, UndoKind::Insert);
    }
}

} // namespace

int FixedWidthMetrics::runWidth(std::u16string_view run) const {
    int codePoints = 0;
    for (std::size_t i = 0; i < run.size(); ++i) {
        if (!(isLowSurrogate(run[i]) && i > 0 && isHighSurrogate(run[i - 1]))) {
            ++codePoints;
        }
    }
    return codePoints * charWidth_;
}

// --- text and selection -----------------------------------------------------------------------

void setText(EditState& s, std::u16string_view text) {
    if (s.text != text) {
        ++s.revision;
    }
    s.text.assign(text);
    s.anchor = s.caret = 0;
    s.caretAtLineEnd = false;
    s.goalX = -1;
    s.canUndo = false;
    s.undo = {};
    s.modified = false;
    s.firstVisibleLine = 0;
    invalidateLayout(s);
}

int getText(const EditState& s, char16_t* buffer, int limit) {
    if (limit <= 0) {
        return 0;
    }
    assert(buffer);
    std::size_t n = std::min(s.text.size(), std::size_t(limit) - 1);
    std::copy_n(s.text.data(), n, buffer);
    buffer[n] = 0;
    return int(n);
}

std::size_t textLength(const EditState& s) {
    return s.text.size();
}

Selection getSel(const EditState& s) {
    return {std::min(s.anchor, s.caret), std::max(s.anchor, s.caret)};
}

// Start -1 drops the selection and leaves the caret where it was; any other negative value, and
// anything past the end, means the end. The start is the anchor, the end is where the caret goes.
void setSel(EditState& s, std::int64_t start, std::int64_t end) {
    if (start == -1) {
        s.anchor = s.caret;
        return;
    }
    auto clampPos = [&](std::int64_t v) {
        std::size_t p =
            v < 0 ? s.text.size() : std::size_t(std::min<std::uint64_t>(v, s.text.size()));
        return settle(s.text, p, false);
    };
    s.anchor = clampPos(start);
    s.caret = clampPos(end);
    s.caretAtLineEnd = false;
    s.goalX = -1;
}

// A single-line box takes the whole text it is given here, line breaks and all, as WM_SETTEXT
// gives it; only a paste is cut at its first line break (edit.c test_edit_control_3, test_paste).
void replaceSel(EditState& s, std::u16string_view text, bool canUndo) {
    replaceSelection(s, text, canUndo ? UndoKind::Insert : UndoKind::None);
}

void setLimit(EditState& s, std::size_t limit) {
    const std::size_t largest = s.multiLine ? kLargestMultiLineLimit : kLargestSingleLineLimit;
    s.limit = limit == 0 ? largest : std::min(limit, largest);
}

std::size_t getLine(const EditState& s, std::size_t index, char16_t* buffer, std::size_t room) {
    const auto& lines = layout(s);
    if (s.multiLine && index >= lines.size()) {
        return 0;
    }
    const VisualLine& line = lines[s.multiLine ? index : 0];
    const std::size_t n = std::min(room, line.end - line.start);
    std::copy_n(s.text.data() + line.start, n, buffer);
    if (n < room) {
        buffer[n] = 0;
    }
    return n;
}

// --- undo -------------------------------------------------------------------------------------

bool canUndo(const EditState& s) {
    return s.canUndo;
}

bool undo(EditState& s) {
    if (s.readOnly) {
        return false;
    }
    if (!s.canUndo) {
        return true;
    }
    UndoRecord& u = s.undo;
    assert(u.pos + u.inserted <= s.text.size());
    std::u16string taken = s.text.substr(u.pos, u.inserted);
    replaceText(s, u.pos, u.inserted, u.removed);
    std::size_t restoredEnd = u.pos + u.removed.size();
    u = {u.pos, u.removed.size(), std::move(taken)};
    s.caret = settle(s.text, restoredEnd, true);
    s.anchor = restoredEnd == u.pos ? s.caret : settle(s.text, u.pos, false);
    s.caretAtLineEnd = false;
    s.goalX = -1;
    s.modified = true;
    scrollCaret(s);
    return true;
}

void emptyUndoBuffer(EditState& s) {
    s.canUndo = false;
    s.undo = {};
}

// --- clipboard --------------------------------------------------------------------------------

// A password box gives nothing away.
void copy(const EditState& s, ClipboardAccess& clip) {
    Selection sel = getSel(s);
    if (sel.start != sel.end && s.passwordChar == 0) {
        clip.setText(s.text.substr(sel.start, sel.end - sel.start));
    }
}

// A read-only control still copies; it only keeps its text. A password box keeps its text too.
void cut(EditState& s, ClipboardAccess& clip) {
    if (s.passwordChar != 0) {
        return;
    }
    copy(s, clip);
    clear(s);
}

// The clipboard's text goes in as it is (no CR added). No text changes nothing, but in a password
// box, whose selection it then clears; a text of length 0 goes in as nothing over the selection,
// which it takes away (an undoable change).
void paste(EditState& s, ClipboardAccess& clip) {
    if (s.readOnly) {
        return;
    }
    std::optional<std::u16string> text = clip.text();
    if (!text && s.passwordChar != 0 && hasSelection(s)) {
        return replaceSelection(s, u"", UndoKind::DeleteForward);
    }
    if (!text || (text->empty() && !hasSelection(s))) {
        return;
    }
    replaceSelection(s, s.multiLine ? std::u16string_view(*text) : firstLine(*text),
                     UndoKind::Insert);
}

void clear(EditState& s) {
    if (!s.readOnly && hasSelection(s)) {
        replaceSelection(s, u"", UndoKind::DeleteForward);
    }
}

// --- input ------------------------------------------------------------------------------------

// Characters as TranslateMessage makes them: Ctrl+C, Ctrl+V, Ctrl+X and Ctrl+Z arrive as the
// control codes 3, 0x16, 0x18 and 0x1A. Other control codes (Ctrl+A included) do nothing.
void onChar(EditState& s, char16_t ch, ClipboardAccess& clip) {
    switch (ch) {
    case 0x03:
        return copy(s, clip);
    case 0x16:
        return paste(s, clip);
    case 0x18:
        return cut(s, clip);
    case 0x1A:
        undo(s);
        return;
    case VK_BACK:
        return deleteBackward(s);
    // Enter and Tab the dialog takes are not typed; a single-line box never takes a tab.
    case u'\r':
    case u'\n':
        if (s.multiLine && (s.wantReturn || !s.dialogMode)) {
            typeText(s, u"\r\n");
        }
        return;
    case u'\t':
        if (s.multiLine && !s.dialogMode) {
            typeText(s, u"\t");
        }
        return;
    default:
        if (ch >= 0x20 && ch != 0x7F) {
            typeText(s, std::u16string_view(&ch, 1));
        }
        return;
    }
}

void onKeyDown(EditState& s, unsigned vk, Modifiers mods, ClipboardAccess& clip) {
    switch (vk) {
    case VK_LEFT:
        return moveHorizontal(s, false, mods);
    case VK_RIGHT:
        return moveHorizontal(s, true, mods);
    case VK_UP:
        return moveVertical(s, -1, mods.shift);
    case VK_DOWN:
        return moveVertical(s, 1, mods.shift);
    case VK_PRIOR:
        return moveVertical(s, -long(visibleLineCount(s)), mods.shift);
    case VK_NEXT:
        return moveVertical(s, long(visibleLineCount(s)), mods.shift);
    case VK_HOME:
        return moveHomeEnd(s, false, mods);
    case VK_END:
        return moveHomeEnd(s, true, mods);
    case VK_DELETE:
        return deleteForward(s, mods, clip);
    case VK_INSERT:
        if (mods.ctrl) {
            copy(s, clip);
        } else if (mods.shift) {
            paste(s, clip);
        }
        return;
    default:
        return;
    }
}

void onTap(EditState& s, Point p, bool extend) {
    Hit hit = hitAt(s, p);
    moveCaret(s, hit.pos, extend, hit.atLineEnd);
}

void onPenMove(EditState& s, Point p) {
    Hit hit = hitAt(s, p);
    if (hit.pos != s.caret || hit.atLineEnd != s.caretAtLineEnd) {
        moveCaret(s, hit.pos, true, hit.atLineEnd);
    }
}

// The word is found from the character under the pen (past a line's end, its last one): a run of
// characters other than spaces, tabs and line breaks, with the spaces and tabs after it. Spaces
// belong to the word before them. An empty line selects nothing.
void selectWordAt(EditState& s, Point p) {
    Hit hit = hitAt(s, p);
    const VisualLine& line = layout(s)[lineOf(s, hit.pos, hit.atLineEnd)];
    if (line.start == line.end) {
        return moveCaret(s, line.start, false);
    }
    std::size_t under = line.start;
    int offset = lineOffset(s, line), x = 0;
    for (std::size_t q = line.start; q < line.end; q = nextBoundary(s.text, q)) {
        under = q;
        x += advanceAt(s, q, nextBoundary(s.text, q), x);
        if (p.x < offset + x) {
            break;
        }
    }
    auto isSpace = [](char16_t c) { return c == u' ' || c == u'\t'; };
    auto isBreak = [](char16_t c) { return c == u'\r' || c == u'\n'; };
    const std::u16string& t = s.text;
    std::size_t start = under, end = under + 1;
    if (!isBreak(t[under])) {
        // From spaces back onto the word before them, if their line has one.
        std::size_t word = under;
        while (isSpace(t[word]) && word > 0 && !isBreak(t[word - 1])) {
            --word;
        }
        start = word;
        while (!isSpace(t[word]) && start > 0 && !isBlank(t[start - 1])) {
            --start;
        }
        end = word;
        while (end < t.size() && !isBlank(t[end])) {
            ++end;
        }
        while (end < t.size() && isSpace(t[end])) {
            ++end;
        }
    }
    s.anchor = start;
    s.caret = end;
    s.caretAtLineEnd = false;
    s.goalX = -1;
    scrollCaret(s);
}

// --- layout and scrolling ---------------------------------------------------------------------

void setGeometry(EditState& s, const TextMetrics* metrics, int clientWidth, int visibleLines) {
    s.metrics = metrics;
    s.asciiWidthsMeasured = false;
    s.clientWidth = clientWidth;
    s.visibleLines = visibleLines;
    s.goalX = -1;
    invalidateLayout(s);
    s.firstVisibleLine = std::min(s.firstVisibleLine, maxFirstLine(s));
}

void setWordBreak(EditState& s, EDITWORDBREAKPROCW proc) {
    s.wordBreak = proc;
    s.goalX = -1;
    invalidateLayout(s);
    s.firstVisibleLine = std::min(s.firstVisibleLine, maxFirstLine(s));
}

void setTabStops(EditState& s, gfx::TabStops tabs) {
    s.tabStops = std::move(tabs);
    s.goalX = -1;
    invalidateLayout(s);
    s.firstVisibleLine = std::min(s.firstVisibleLine, maxFirstLine(s));
}

const std::vector<VisualLine>& layout(const EditState& s) {
    if (s.linesValid) {
        return s.lines;
    }
    s.lines.clear();
    layoutFrom(s, 0, s.lines, [](std::size_t) { return false; });
    s.linesValid = true;
    return s.lines;
}

std::size_t lineCount(const EditState& s) {
    return layout(s).size();
}

std::size_t lineFromChar(const EditState& s, std::size_t pos) {
    return lineOf(s, std::min(pos, s.text.size()), false);
}

std::size_t caretLine(const EditState& s) {
    return lineOf(s, s.caret, s.caretAtLineEnd);
}

std::size_t charFromPoint(const EditState& s, Point p) {
    return hitAt(s, p).pos;
}

std::size_t lineOfPoint(const EditState& s, Point p) {
    Hit hit = hitAt(s, p);
    return lineOf(s, hit.pos, hit.atLineEnd);
}

std::size_t lineIndex(const EditState& s, std::size_t line) {
    const auto& lines = layout(s);
    return line < lines.size() ? lines[line].start : std::size_t(-1);
}

std::size_t lineLength(const EditState& s, std::size_t line) {
    const auto& lines = layout(s);
    return line < lines.size() ? lines[line].end - lines[line].start : 0;
}

Point positionPoint(const EditState& s, std::size_t pos) {
    bool atLineEnd = pos == s.caret && s.caretAtLineEnd;
    std::size_t i = lineOf(s, pos, atLineEnd);
    const VisualLine& line = layout(s)[i];
    int lh = metricsOf(s).lineHeight();
    int x = lineOffset(s, line) + xInLine(s, line.start, std::clamp(pos, line.start, line.end));
    return {x, (int(i) - int(s.firstVisibleLine)) * lh};
}

Point caretPoint(const EditState& s) {
    return positionPoint(s, s.caret);
}

void scrollCaret(EditState& s) {
    std::size_t line = caretLine(s), visible = visibleLineCount(s);
    if (line < s.firstVisibleLine) {
        s.firstVisibleLine = line;
    } else if (line >= s.firstVisibleLine + visible) {
        s.firstVisibleLine = line + 1 - visible;
    }
    s.firstVisibleLine = std::min(s.firstVisibleLine, maxFirstLine(s));
}

void scrollLines(EditState& s, int delta) {
    long first = long(s.firstVisibleLine) + delta;
    s.firstVisibleLine = std::size_t(std::clamp(first, 0L, long(maxFirstLine(s))));
}

int scrollBy(EditState& s, int code, int thumb) {
    long page = long(visibleLineCount(s));
    long first = long(s.firstVisibleLine), target = first;
    switch (code) {
    case SB_LINEUP:
        target = first - 1;
        break;
    case SB_LINEDOWN:
        target = first + 1;
        break;
    case SB_PAGEUP:
        target = first - page;
        break;
    case SB_PAGEDOWN:
        target = first + page;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        target = thumb;
        break;
    case SB_TOP:
        target = 0;
        break;
    case SB_BOTTOM:
        target = long(maxFirstLine(s));
        break;
    default:
        return 0;
    }
    scrollLines(s, int(std::clamp(target - first, -first, long(maxFirstLine(s)))));
    return int(long(s.firstVisibleLine) - first);
}

std::size_t maxFirstVisibleLine(const EditState& s) {
    return maxFirstLine(s);
}

} // namespace pocket::edit
