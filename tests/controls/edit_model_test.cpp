// edit_model_test.cpp - the edit control's model held to what a real edit control does: the rows
// of edit-control-facts.md and of the probes in oracle/ (each row names the probe line it cites).
#include "controls/edit_model.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

namespace pocket::edit {
namespace {

std::string show(std::u16string_view t) {
    std::string o = "\"";
    for (char16_t c : t) {
        if (c == u'\r') {
            o += "\\r";
        } else if (c == u'\n') {
            o += "\\n";
        } else if (c == u'\t') {
            o += "\\t";
        } else if (c == u'"' || c == u'\\') {
            o += std::string("\\") + char(c);
        } else if (c >= 0x20 && c < 0x7F) {
            o += char(c);
        } else {
            char b[8];
            snprintf(b, sizeof b, "\\u%04X", unsigned(c));
            o += b;
        }
    }
    return o + "\"";
}

std::string showClip(const std::optional<std::u16string>& t) {
    return t ? show(std::u16string_view(*t)) : "<empty>";
}
std::string show(Selection s) {
    return std::to_string(s.start) + "," + std::to_string(s.end);
}

struct FakeClipboard : ClipboardAccess {
    std::optional<std::u16string> content;
    std::optional<std::u16string> text() override { return content; }
    void setText(std::u16string t) override { content = std::move(t); }
};

// One message or input to the control.
struct Step {
    enum Kind {
        SetSel,
        Char,
        Key,
        Paste,
        Copy,
        Cut,
        Clear,
        Undo,
        ReplaceSel,
        SetText,
        ReadOnly,
        Clip
    };
    Kind kind;
    std::int64_t a = 0, b = 0;
    std::u16string_view text{};
    Modifiers mods{};
};
Step setSel(std::int64_t a, std::int64_t b) {
    return {Step::SetSel, a, b};
}
Step ch(char16_t c) {
    return {Step::Char, c};
}
Step key(unsigned vk, Modifiers m = {}) {
    return {Step::Key, vk, 0, {}, m};
}
Step type(std::u16string_view t) {
    return {Step::Char, -1, 0, t};
} // one WM_CHAR per unit
const Step pasteStep{Step::Paste}, copyStep{Step::Copy}, cutStep{Step::Cut}, clearStep{Step::Clear},
    undoStep{Step::Undo};
Step replaceSel(std::u16string_view t, bool canUndo) {
    return {Step::ReplaceSel, canUndo, 0, t};
}
Step setTextStep(std::u16string_view t) {
    return {Step::SetText, 0, 0, t};
}
Step readOnly(bool on) {
    return {Step::ReadOnly, on};
}
Step clipText(std::u16string_view t) {
    return {Step::Clip, 1, 0, t};
}
const Step clipEmpty{Step::Clip, 0};
constexpr Modifiers S{true, false}, C{false, true}, SC{true, true};

void run(EditState& s, FakeClipboard& clip, const Step& st) {
    switch (st.kind) {
    case Step::SetSel:
        return setSel(s, st.a, st.b);
    case Step::Char:
        if (st.a >= 0) {
            return onChar(s, char16_t(st.a), clip);
        }
        for (char16_t c : st.text) {
            onChar(s, c, clip);
        }
        return;
    case Step::Key:
        return onKeyDown(s, unsigned(st.a), st.mods, clip);
    case Step::Paste:
        return paste(s, clip);
    case Step::Copy:
        return copy(s, clip);
    case Step::Cut:
        return cut(s, clip);
    case Step::Clear:
        return clear(s);
    case Step::Undo:
        undo(s);
        return;
    case Step::ReplaceSel:
        return replaceSel(s, st.text, st.a != 0);
    case Step::SetText:
        return setText(s, st.text);
    case Step::ReadOnly:
        s.readOnly = st.a != 0;
        return;
    case Step::Clip:
        clip.content = st.a ? std::optional<std::u16string>(st.text) : std::nullopt;
        return;
    }
}

// A row: from `start` (set as by SetWindowTextW, sel 0,0), run the steps, then compare.
struct Case {
    const char* name;
    std::u16string_view start;
    std::vector<Step> steps;
    std::u16string_view text;
    Selection sel;
    int canUndo = -1;                        // -1: not checked
    std::optional<std::u16string> clip = {}; // checked when `checkClip`
    bool checkClip = false;
};

void check(const Case& c) {
    SCOPED_TRACE(c.name);
    EditState s;
    FakeClipboard clip;
    clip.content = u"CLIP";
    setText(s, c.start);
    for (const Step& st : c.steps) {
        run(s, clip, st);
    }
    EXPECT_EQ(s.text, c.text) << c.name << ": text expected " << show(c.text) << ", actual "
                              << show(s.text);
    EXPECT_EQ(getSel(s), c.sel) << c.name << ": sel expected " << show(c.sel) << ", actual "
                                << show(getSel(s));
    if (c.canUndo >= 0) {
        EXPECT_EQ(canUndo(s), c.canUndo != 0)
            << c.name << ": can undo expected " << c.canUndo << ", actual " << canUndo(s);
    }
    if (c.checkClip) {
        EXPECT_EQ(clip.content, c.clip) << c.name << ": clipboard expected " << showClip(c.clip)
                                        << ", actual " << showClip(clip.content);
    }
}

void checkAll(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        check(c);
    }
}

constexpr std::u16string_view hw = u"hello world";

// The rows of edit-control-facts.md; the clipboard holds "CLIP" unless a row sets it.
TEST(EditModelFacts, PasteCopyCutUndoAndTyping) {
    checkAll({
        {"select all, paste", hw, {setSel(0, -1), pasteStep}, u"CLIP", {4, 4}, 1},
        {"then undo", hw, {setSel(0, -1), pasteStep, undoStep}, hw, {0, 11}, 1},
        {"then undo again (undo undoes the undo)",
         hw,
         {setSel(0, -1), pasteStep, undoStep, undoStep},
         u"CLIP",
         {0, 4},
         1},
        {"caret at 5, paste", hw, {setSel(5, 5), pasteStep}, u"helloCLIP world", {9, 9}, 1},
        {"select 0..5, paste X",
         hw,
         {clipText(u"X"), setSel(0, 5), pasteStep},
         u"X world",
         {1, 1},
         1},
        {"select all, copy",
         hw,
         {clipText(u"before"), setSel(0, -1), copyStep},
         hw,
         {0, 11},
         0,
         u"hello world",
         true},
        {"copy 2..7",
         hw,
         {clipText(u"before"), setSel(2, 7), copyStep},
         hw,
         {2, 7},
         0,
         u"llo w",
         true},
        {"copy with nothing selected leaves the clipboard",
         hw,
         {clipText(u"before"), setSel(3, 3), copyStep},
         hw,
         {3, 3},
         0,
         u"before",
         true},
        {"copy with nothing selected, clipboard empty",
         hw,
         {clipEmpty, setSel(3, 3), copyStep},
         hw,
         {3, 3},
         0,
         std::nullopt,
         true},
        {"cut 2..7", hw, {setSel(2, 7), cutStep}, u"heorld", {2, 2}, 1, u"llo w", true},
        {"paste with the clipboard empty", hw, {clipEmpty, setSel(0, 5), pasteStep}, hw, {0, 5}, 0},
        {"paste with the clipboard empty keeps undo",
         hw,
         {setSel(6, 11), pasteStep, clipEmpty, setSel(0, 5), pasteStep, undoStep},
         hw,
         {6, 11},
         1},
        // A text of length 0 pastes as nothing over the selection (edit-notify-probe.out p1-p4).
        {"p1 select all, paste an empty text",
         hw,
         {clipText(u""), setSel(0, -1), pasteStep},
         u"",
         {0, 0},
         1},
        {"p2 paste an empty text over 2..4",
         hw,
         {clipText(u""), setSel(2, 4), pasteStep},
         u"heo world",
         {2, 2},
         1},
        {"p3 paste an empty text at a caret",
         hw,
         {clipText(u""), setSel(5, 5), pasteStep},
         hw,
         {5, 5},
         0},
        {"p4 then undo brings the text back selected",
         hw,
         {clipText(u""), setSel(0, -1), pasteStep, undoStep},
         hw,
         {0, 11},
         1},
        {"set text clears undo and selects nothing",
         hw,
         {setSel(0, 5), pasteStep, setTextStep(u"set by SetWindowTextW")},
         u"set by SetWindowTextW",
         {0, 0},
         0},
        {"undo after set text changes nothing",
         hw,
         {setSel(0, 5), pasteStep, setTextStep(u"via WM_SETTEXT"), setSel(3, 4), undoStep},
         u"via WM_SETTEXT",
         {3, 4},
         0},
        {"typed run replaces the selection", hw, {setSel(0, -1), type(u"abc")}, u"abc", {3, 3}, 1},
        {"typed run is one undo step", hw, {setSel(0, -1), type(u"abc"), undoStep}, hw, {0, 11}, 1},
        {"backspace deletes before the caret",
         hw,
         {setSel(11, 11), ch(u'!'), ch(VK_BACK)},
         hw,
         {11, 11},
         1},
        {"return inserts CRLF",
         hw,
         {setSel(11, 11), ch(VK_RETURN)},
         u"hello world\r\n",
         {13, 13},
         1},
        {"paste keeps a lone LF", u"", {clipText(u"one\ntwo"), pasteStep}, u"one\ntwo", {7, 7}, 1},
        {"paste keeps CRLF", u"", {clipText(u"one\r\ntwo"), pasteStep}, u"one\r\ntwo", {8, 8}, 1},
        {"paste keeps a lone CR", u"", {clipText(u"one\rtwo"), pasteStep}, u"one\rtwo", {7, 7}, 1},
        {"paste keeps CR CRLF", u"", {clipText(u"a\r\r\nb"), pasteStep}, u"a\r\r\nb", {5, 5}, 1},
        {"set text keeps a lone LF", u"", {setTextStep(u"x\ny")}, u"x\ny", {0, 0}, 0},
    });
}

// Limits of GetWindowTextW: n copies n - 1 units and a zero; the rest of the buffer is untouched.
TEST(EditModelFacts, GetTextLimits) {
    struct Row {
        const char* name;
        std::size_t length;
        int limit;
        int returned;
        int written; // units written, the zero included
    } rows[] = {
        {"2500 read with 2000", 2500, 2000, 1999, 2000},
        {"1999 read with 2000", 1999, 2000, 1999, 2000},
        {"2000 read with 2000", 2000, 2000, 1999, 2000},
        {"limit 1 writes the zero", 2500, 1, 0, 1},
        {"limit 0 writes nothing", 2500, 0, 0, 0},
        {"empty text", 0, 10, 0, 1},
    };
    for (const Row& r : rows) {
        EditState s;
        std::u16string big;
        for (std::size_t i = 0; i < r.length; ++i) {
            big += char16_t(u'a' + i % 26);
        }
        setText(s, big);
        std::vector<char16_t> buf(2600, u'#');
        int got = getText(s, buf.data(), r.limit);
        EXPECT_EQ(got, r.returned) << r.name << ": returned";
        int written = 0;
        for (std::size_t i = 0; i < buf.size(); ++i) {
            if (buf[i] != u'#') {
                written = int(i) + 1;
            }
        }
        EXPECT_EQ(written, r.written) << r.name << ": units written";
        if (r.written > 0) {
            EXPECT_EQ(buf[std::size_t(r.returned)], 0) << r.name << ": zero after the text";
            EXPECT_EQ(std::u16string_view(buf.data(), std::size_t(got)),
                      std::u16string_view(big).substr(0, std::size_t(got)))
                << r.name << ": copied text";
        }
    }
}

// oracle/edit-keys-probe.out sections k and l.
TEST(EditModelSelection, SetSelAndKeys) {
    checkAll({
        {"k1 start -1 drops the selection at the caret",
         hw,
         {setSel(2, 7), setSel(-1, 0)},
         hw,
         {7, 7}},
        {"k2 start -1, end -1", hw, {setSel(2, 7), setSel(-1, -1)}, hw, {7, 7}},
        {"k8 start -1, end 5", hw, {setSel(2, 7), setSel(-1, 5)}, hw, {7, 7}},
        {"k3 start after end is reported in order", hw, {setSel(7, 2)}, hw, {2, 7}},
        {"k4 past the end is clamped", hw, {setSel(20, 30)}, hw, {11, 11}},
        {"k5 end -1 is the end", hw, {setSel(5, -1)}, hw, {5, 11}},
        {"k6 start -2 is the end", hw, {setSel(2, 7), setSel(-2, 3)}, hw, {3, 11}},
        {"k7 end -2 is the end", hw, {setSel(3, -2)}, hw, {3, 11}},
        {"k9 start past the end, end 4", hw, {setSel(30, 4)}, hw, {4, 11}},
        {"l1 EM_SETSEL(7,2): the caret is at 2", hw, {setSel(7, 2), key(VK_RIGHT, S)}, hw, {3, 7}},
        {"l2 EM_SETSEL(2,7): the caret is at 7", hw, {setSel(2, 7), key(VK_RIGHT, S)}, hw, {2, 8}},
        {"l3 (7,2) Shift+Left", hw, {setSel(7, 2), key(VK_LEFT, S)}, hw, {1, 7}},
        {"l4 Left moves from the caret and collapses",
         hw,
         {setSel(2, 7), key(VK_LEFT)},
         hw,
         {6, 6}},
        {"l5 Right moves from the caret and collapses",
         hw,
         {setSel(2, 7), key(VK_RIGHT)},
         hw,
         {8, 8}},
        {"l6 (7,2) Left", hw, {setSel(7, 2), key(VK_LEFT)}, hw, {1, 1}},
        {"l7 Shift+arrows cross the anchor",
         hw,
         {setSel(4, 4), key(VK_RIGHT, S), key(VK_RIGHT, S), key(VK_LEFT, S), key(VK_LEFT, S),
          key(VK_LEFT, S)},
         hw,
         {3, 4}},
        {"l8 Shift+End", hw, {setSel(4, 4), key(VK_END, S)}, hw, {4, 11}},
        {"l9 then Shift+Home", hw, {setSel(4, 4), key(VK_END, S), key(VK_HOME, S)}, hw, {0, 4}},
        {"l10 Home", hw, {setSel(4, 4), key(VK_HOME)}, hw, {0, 0}},
        {"l11 End", hw, {setSel(4, 4), key(VK_HOME), key(VK_END)}, hw, {11, 11}},
        {"Left at the start stays", hw, {key(VK_LEFT)}, hw, {0, 0}},
        {"Right at the end stays", hw, {setSel(11, 11), key(VK_RIGHT)}, hw, {11, 11}},
        {"Ctrl+End, Ctrl+Shift+Home",
         u"ab\r\ncd",
         {key(VK_END, C), key(VK_HOME, SC)},
         u"ab\r\ncd",
         {0, 6}},
        {"q7 Ctrl+A does not select all", hw, {setSel(2, 2), ch(1)}, hw, {2, 2}, 0},
        {"q8 WM_KEYDOWN Ctrl+A does nothing", hw, {setSel(2, 2), key('A', C)}, hw, {2, 2}, 0},
    });
}

// oracle/edit-keys-probe.out section m: words end at blanks; line ends are stops too.
TEST(EditModelSelection, CtrlArrowsMoveByWord) {
    constexpr std::u16string_view t = u"hello  world, foo.bar\r\nnext line";
    std::vector<std::size_t> right = {7, 14, 21, 23, 28, 32, 32}, left = {28, 23, 21, 14, 7, 0, 0};
    EditState s;
    FakeClipboard clip;
    setText(s, t);
    for (std::size_t i = 0; i < right.size(); ++i) {
        onKeyDown(s, VK_RIGHT, C, clip);
        EXPECT_EQ(getSel(s), (Selection{right[i], right[i]}))
            << "Ctrl+Right #" << i + 1 << ": expected " << right[i] << ", actual "
            << show(getSel(s));
    }
    for (std::size_t i = 0; i < left.size(); ++i) {
        onKeyDown(s, VK_LEFT, C, clip);
        EXPECT_EQ(getSel(s), (Selection{left[i], left[i]}))
            << "Ctrl+Left #" << i + 1 << ": expected " << left[i] << ", actual " << show(getSel(s));
    }
    checkAll({{"m2 Ctrl+Shift+Right from inside a word",
               hw,
               {setSel(2, 2), key(VK_RIGHT, SC)},
               hw,
               {2, 6}}});
}

// oracle/edit-keys-probe.out section n. The probe's control lets EM_SETSEL put the caret between
// CR and LF (n3); ours moves it before the pair, so typing can never split a line break.
TEST(EditModelCrlf, PairIsOneStep) {
    constexpr std::u16string_view t = u"ab\r\ncd";
    checkAll({
        {"n1 Right steps over CRLF", t, {setSel(2, 2), key(VK_RIGHT)}, t, {4, 4}},
        {"n2 Left steps back over CRLF", t, {setSel(2, 2), key(VK_RIGHT), key(VK_LEFT)}, t, {2, 2}},
        {"n5 Backspace after CRLF deletes both",
         t,
         {setSel(4, 4), ch(VK_BACK)},
         u"abcd",
         {2, 2},
         1},
        {"n6 Delete before CRLF deletes both",
         t,
         {setSel(2, 2), key(VK_DELETE)},
         u"abcd",
         {2, 2},
         1},
        {"n7 Shift+Right selects the pair", t, {setSel(2, 2), key(VK_RIGHT, S)}, t, {2, 4}},
        {"n8 a lone LF is one character",
         u"a\nb\rc",
         {setSel(1, 1), key(VK_RIGHT)},
         u"a\nb\rc",
         {2, 2}},
        {"lone CR is deleted alone", u"a\rb", {setSel(2, 2), ch(VK_BACK)}, u"ab", {1, 1}, 1},
        {"EM_SETSEL inside CRLF goes before it", t, {setSel(3, 3)}, t, {2, 2}},
        {"n12 EM_SETSEL(3,5)", t, {setSel(3, 5)}, t, {2, 5}},
        {"undo of a CRLF backspace", t, {setSel(4, 4), ch(VK_BACK), undoStep}, t, {2, 4}, 1},
        {"Ctrl+Enter (LF) inserts CRLF, q13",
         hw,
         {setSel(2, 2), ch(u'\n')},
         u"he\r\nllo world",
         {4, 4},
         1},
        {"End stops before CRLF", t, {key(VK_END)}, t, {2, 2}},
        {"Home after CRLF", t, {setSel(5, 5), key(VK_HOME)}, t, {4, 4}},
        {"paste completing a CRLF leaves the caret after it",
         u"\nb",
         {clipText(u"x\r"), pasteStep},
         u"x\r\nb",
         {3, 3},
         1},
    });
}

// The probe's control steps through surrogate pairs by code unit (s1, s2); ours never places the
// caret inside a pair nor cuts one.
TEST(EditModelSurrogates, PairIsOneStep) {
    constexpr std::u16string_view t = u"a\xD83D\xDE00"
                                      u"b";
    checkAll({
        {"Right steps over the pair", t, {setSel(1, 1), key(VK_RIGHT)}, t, {3, 3}},
        {"Left steps back over the pair", t, {setSel(3, 3), key(VK_LEFT)}, t, {1, 1}},
        {"Shift+Right selects the pair", t, {setSel(1, 1), key(VK_RIGHT, S)}, t, {1, 3}},
        {"Backspace deletes the pair", t, {setSel(3, 3), ch(VK_BACK)}, u"ab", {1, 1}, 1},
        {"Delete deletes the pair", t, {setSel(1, 1), key(VK_DELETE)}, u"ab", {1, 1}, 1},
        {"EM_SETSEL inside the pair goes before it", t, {setSel(2, 2)}, t, {1, 1}},
        {"EM_SETSEL end inside the pair", t, {setSel(0, 2)}, t, {0, 1}},
        {"halves typed one by one make one undo step",
         u"ab",
         {setSel(1, 1), ch(0xD83D), ch(0xDE00), undoStep},
         u"ab",
         {1, 1},
         1},
        {"halves typed one by one",
         u"ab",
         {setSel(1, 1), ch(0xD83D), ch(0xDE00)},
         u"a\xD83D\xDE00"
         u"b",
         {3, 3},
         1},
        {"a lone high surrogate is one step",
         u"a\xD83D"
         u"b",
         {setSel(1, 1), key(VK_RIGHT)},
         u"a\xD83D"
         u"b",
         {2, 2}},
        {"Ctrl+Right over a word with a pair",
         u"\xD83D\xDE00x y",
         {key(VK_RIGHT, C)},
         u"\xD83D\xDE00x y",
         {4, 4}},
    });
}

// oracle/edit-keys-probe.out sections o, p, t and edit-undo-probe.out section u.
TEST(EditModelUndo, RunsAndSteps) {
    checkAll({
        {"o1 Backspace at the start", hw, {ch(VK_BACK)}, hw, {0, 0}, 0},
        {"o2 Delete at the end", hw, {setSel(11, 11), key(VK_DELETE)}, hw, {11, 11}, 0},
        {"o4 Backspace of a selection, undone",
         hw,
         {setSel(2, 7), ch(VK_BACK), undoStep},
         hw,
         {2, 7},
         1},
        {"o6 Delete of a selection, undone",
         hw,
         {setSel(2, 7), key(VK_DELETE), undoStep},
         hw,
         {2, 7},
         1},
        {"o7 typing then Backspace",
         hw,
         {setSel(11, 11), type(u"abc"), ch(VK_BACK), ch(VK_BACK)},
         u"hello worlda",
         {12, 12},
         1},
        {"o8 Backspaces after typing are their own step",
         hw,
         {setSel(11, 11), type(u"abc"), ch(VK_BACK), ch(VK_BACK), undoStep},
         u"hello worldabc",
         {12, 14},
         1},
        {"o8b undo again",
         hw,
         {setSel(11, 11), type(u"abc"), ch(VK_BACK), ch(VK_BACK), undoStep, undoStep},
         u"hello worlda",
         {12, 12},
         1},
        {"o10 a run of Backspaces is one step",
         hw,
         {setSel(11, 11), ch(VK_BACK), ch(VK_BACK), ch(VK_BACK), undoStep},
         hw,
         {8, 11},
         1},
        {"o12 typing after Backspaces joins them",
         hw,
         {setSel(11, 11), ch(VK_BACK), ch(VK_BACK), type(u"xy"), undoStep},
         hw,
         {9, 11},
         1},
        {"o14 typing elsewhere starts a new step",
         hw,
         {setSel(5, 5), ch(u'a'), setSel(0, 0), ch(u'b'), undoStep},
         u"helloa world",
         {0, 0},
         1},
        {"o16 moving away and back keeps the run",
         hw,
         {setSel(5, 5), ch(u'a'), key(VK_LEFT), key(VK_RIGHT), ch(u'b'), undoStep},
         hw,
         {5, 5},
         1},
        {"o18 a run of Deletes is one step",
         hw,
         {key(VK_DELETE), key(VK_DELETE), undoStep},
         hw,
         {0, 2},
         1},
        {"o22 Return and typing are one run",
         hw,
         {setSel(11, 11), ch(VK_RETURN), ch(u'z'), undoStep},
         hw,
         {11, 11},
         1},
        {"i8 typing after a Backspace joins it",
         hw,
         {setSel(11, 11), ch(u'!'), ch(VK_BACK), ch(VK_RETURN), undoStep},
         u"hello world!",
         {11, 12},
         1},
        {"p2 clear, undone", hw, {setSel(2, 7), clearStep, undoStep}, hw, {2, 7}, 1},
        {"p3 clear with nothing selected", hw, {setSel(3, 3), clearStep}, hw, {3, 3}, 0},
        {"p4 EM_REPLACESEL", hw, {setSel(2, 7), replaceSel(u"AB", true)}, u"heABorld", {4, 4}, 1},
        {"p5 EM_REPLACESEL undone",
         hw,
         {setSel(2, 7), replaceSel(u"AB", true), undoStep},
         hw,
         {2, 7},
         1},
        {"p6 EM_REPLACESEL without undo empties the buffer",
         hw,
         {setSel(0, 5), pasteStep, setSel(2, 7), replaceSel(u"AB", false)},
         u"CLABrld",
         {4, 4},
         0},
        {"p7 and undo then changes nothing",
         hw,
         {setSel(0, 5), pasteStep, setSel(2, 7), replaceSel(u"AB", false), undoStep},
         u"CLABrld",
         {4, 4},
         0},
        {"p9 EM_REPLACESEL inside a typed run joins it",
         hw,
         {setSel(11, 11), ch(u'a'), replaceSel(u"B", true), ch(u'c'), undoStep},
         hw,
         {11, 11},
         1},
        {"t1 undo with nothing to undo", hw, {setSel(2, 2), undoStep}, hw, {2, 2}, 0},
        {"t4 undo after moving the selection",
         hw,
         {setSel(3, 3), ch(u'Q'), setSel(8, 9), undoStep},
         hw,
         {3, 3},
         1},
        {"t5 undo again",
         hw,
         {setSel(3, 3), ch(u'Q'), setSel(8, 9), undoStep, undoStep},
         u"helQlo world",
         {3, 4},
         1},
        {"t7 cut, undo, undo",
         hw,
         {setSel(2, 7), cutStep, undoStep, undoStep},
         u"heorld",
         {2, 2},
         1},
        {"t9 typing into empty text, undo, undo",
         u"",
         {ch(u'x'), undoStep, undoStep},
         u"x",
         {0, 1},
         1},
        {"u2 paste inside a typed run joins it",
         hw,
         {setSel(11, 11), ch(u'a'), pasteStep, ch(u'b'), undoStep},
         hw,
         {11, 11},
         1},
        {"u4 typing after an undo joins the undone step",
         u"",
         {ch(u'x'), undoStep, ch(u'y'), undoStep},
         u"x",
         {0, 1},
         1},
        {"u6 two pastes at the caret are one step",
         hw,
         {setSel(5, 5), pasteStep, pasteStep, undoStep},
         hw,
         {5, 5},
         1},
        {"u8 typing after a Backspace in a run",
         hw,
         {setSel(11, 11), type(u"ab"), ch(VK_BACK), ch(u'c'), undoStep},
         u"hello worldab",
         {12, 13},
         1},
        {"u10 cut then paste back",
         hw,
         {setSel(0, 5), cutStep, pasteStep, undoStep},
         hw,
         {0, 5},
         1},
        {"u12 typing over what an undo selected",
         hw,
         {setSel(11, 11), ch(u'a'), undoStep, undoStep, ch(u'b'), undoStep},
         u"hello worlda",
         {11, 12},
         1},
        {"u14 set text ends the run",
         hw,
         {setSel(11, 11), ch(u'a'), setTextStep(hw), setSel(11, 11), ch(u'b'), undoStep},
         hw,
         {11, 11},
         1},
        {"q5 Ctrl+Z undoes", hw, {setSel(2, 7), ch(0x16), ch(0x1A)}, hw, {2, 7}, 1},
    });
}

// oracle/edit-keys-probe.out section q: clipboard keys as the desktop control has them.
TEST(EditModelKeys, ClipboardKeysAndControlCharacters) {
    checkAll({
        {"q1 Ctrl+C copies", hw, {setSel(2, 7), ch(3)}, hw, {2, 7}, 0, u"llo w", true},
        {"q2 WM_KEYDOWN Ctrl+C alone does nothing",
         hw,
         {setSel(2, 7), key('C', C)},
         hw,
         {2, 7},
         0,
         u"CLIP",
         true},
        {"q3 Ctrl+X cuts", hw, {setSel(2, 7), ch(0x18)}, u"heorld", {2, 2}, 1, u"llo w", true},
        {"q4 Ctrl+V pastes", hw, {setSel(2, 7), ch(0x16)}, u"heCLIPorld", {6, 6}, 1},
        {"q6 WM_KEYDOWN Ctrl+V alone does nothing", hw, {setSel(2, 7), key('V', C)}, hw, {2, 7}, 0},
        {"q9 other control codes do nothing", hw, {setSel(2, 2), ch(2)}, hw, {2, 2}, 0},
        {"q10 Tab is typed", hw, {setSel(2, 2), ch(u'\t')}, u"he\tllo world", {3, 3}, 1},
        {"q11 Escape does nothing", hw, {setSel(2, 2), ch(0x1B)}, hw, {2, 2}, 0},
        {"q12 0x7F does nothing", hw, {setSel(2, 2), ch(0x7F)}, hw, {2, 2}, 0},
        {"q14 Shift+Delete cuts",
         hw,
         {setSel(2, 7), key(VK_DELETE, S)},
         u"heorld",
         {2, 2},
         1,
         u"llo w",
         true},
        {"q15 Ctrl+Insert copies",
         hw,
         {setSel(2, 7), key(VK_INSERT, C)},
         hw,
         {2, 7},
         0,
         u"llo w",
         true},
        {"q16 Shift+Insert pastes",
         hw,
         {setSel(2, 7), key(VK_INSERT, S)},
         u"heCLIPorld",
         {6, 6},
         1},
        {"q17 WM_KEYDOWN VK_BACK alone does nothing",
         hw,
         {setSel(2, 7), key(VK_BACK)},
         hw,
         {2, 7},
         0},
        {"q20 Ctrl+Delete deletes the selection",
         hw,
         {setSel(2, 7), key(VK_DELETE, C)},
         u"heorld",
         {2, 2},
         1},
        {"q21 Ctrl+Delete deletes to the line end",
         u"hello\r\nworld",
         {setSel(2, 2), key(VK_DELETE, C)},
         u"he\r\nworld",
         {2, 2},
         1},
        {"typing a printable character",
         hw,
         {setSel(0, 0), ch(u'\x00E9')},
         u"\x00E9hello world",
         {1, 1},
         1},
    });
}

// oracle/edit-keys-probe.out section r. Cut in a read-only control still copies (r3).
TEST(EditModelReadOnly, OnlyCopiesAndMoves) {
    std::vector<Step> ro = {readOnly(true), setSel(2, 7)};
    auto with = [&](std::initializer_list<Step> more) {
        std::vector<Step> v = ro;
        v.insert(v.end(), more);
        return v;
    };
    checkAll({
        {"r1 typing", hw, with({ch(u'a')}), hw, {2, 7}, 0},
        {"r2 paste", hw, with({pasteStep}), hw, {2, 7}, 0},
        {"r3 cut copies and keeps the text", hw, with({cutStep}), hw, {2, 7}, 0, u"llo w", true},
        {"r4 copy", hw, with({copyStep}), hw, {2, 7}, 0, u"llo w", true},
        {"r5 clear", hw, with({clearStep}), hw, {2, 7}, 0},
        {"r6 Backspace", hw, with({ch(VK_BACK)}), hw, {2, 7}, 0},
        {"r7 Delete", hw, with({key(VK_DELETE)}), hw, {2, 7}, 0},
        {"Ctrl+X", hw, with({ch(0x18)}), hw, {2, 7}, 0, u"llo w", true},
        {"Ctrl+V", hw, with({ch(0x16)}), hw, {2, 7}, 0},
        {"Return", hw, with({ch(VK_RETURN)}), hw, {2, 7}, 0},
        {"r8 EM_REPLACESEL still works",
         hw,
         with({replaceSel(u"RS", true)}),
         u"heRSorld",
         {4, 4},
         1},
        {"r9 undo does nothing",
         hw,
         with({replaceSel(u"RS", true), undoStep}),
         u"heRSorld",
         {4, 4},
         1},
        {"r10 set text works",
         hw,
         with({setTextStep(u"set while ro")}),
         u"set while ro",
         {0, 0},
         0},
        {"r11 Shift+Right selects",
         hw,
         with({setTextStep(u"set while ro"), key(VK_RIGHT, S)}),
         u"set while ro",
         {0, 1},
         0},
    });
    EditState s;
    FakeClipboard clip;
    setText(s, hw);
    setSel(s, 2, 7);
    cut(s, clip);
    s.readOnly = true;
    EXPECT_FALSE(undo(s)) << "r12: WM_UNDO in a read-only control returns FALSE";
    EXPECT_EQ(s.text, u"heorld") << "r12: text expected \"heorld\", actual " << show(s.text);
}

TEST(EditModelSingleLine, KeepsTheFirstLine) {
    // edit-probe.cpp section j: a single-line control cuts pasted text at its first line break.
    struct Row {
        const char* name;
        std::u16string_view clip, text;
    } rows[] = {
        {"lone LF", u"one\ntwo", u"one"},  {"lone CR is kept", u"one\rtwo", u"one\rtwo"},
        {"CRLF", u"one\r\ntwo", u"one"},   {"CR CRLF", u"a\r\r\nb", u"a\r"},
        {"trailing LF", u"end\n", u"end"},
    };
    for (const Row& r : rows) {
        EditState s;
        s.multiLine = false;
        FakeClipboard clip;
        clip.content = std::u16string(r.clip);
        paste(s, clip);
        EXPECT_EQ(s.text, r.text) << r.name << ": expected " << show(r.text) << ", actual "
                                  << show(s.text);
    }
    EditState s;
    s.multiLine = false;
    FakeClipboard clip;
    onChar(s, VK_RETURN, clip);
    EXPECT_EQ(s.text, u"") << "Return in a single-line control: actual " << show(s.text);
    replaceSel(s, u"one\r\ntwo", true);
    EXPECT_EQ(s.text, u"one\r\ntwo")
        << "edit.c test_edit_control_3: EM_REPLACESEL keeps the whole text, actual "
        << show(s.text);
}

// --- layout -------------------------------------------------------------------------------------

// 10 pixels a character, 20 a line.
const FixedWidthMetrics tenByTwenty(10, 20);

EditState laidOut(std::u16string_view text, int width, int visible = 5, bool multiLine = true) {
    EditState s;
    s.multiLine = multiLine;
    setText(s, text);
    setGeometry(s, &tenByTwenty, width, visible);
    return s;
}

std::string show(const std::vector<VisualLine>& lines) {
    std::string o;
    for (const VisualLine& l : lines) {
        o += "[" + std::to_string(l.start) + "," + std::to_string(l.end) + ")->" +
             std::to_string(l.next) + " ";
    }
    return o;
}

// A program's word-break procedure: its delimiter is '-', and a word starts after one.
int CALLBACK breakAtDash(LPWSTR text, int current, int length, int code) {
    switch (code) {
    case WB_ISDELIMITER:
        return text[current] == u'-' ? TRUE : FALSE;
    case WB_RIGHT:
        for (int i = current; i < length; ++i) {
            if (text[i] == u'-') {
                return i + 1;
            }
        }
        return length;
    case WB_LEFT:
        for (int i = current - 1; i > 0; --i) {
            if (text[i - 1] == u'-') {
                return i;
            }
        }
        return 0;
    default:
        return 0;
    }
}

// EM_SETWORDBREAKPROC: lines break where the procedure finds a delimiter, and Ctrl+Right and
// Ctrl+Left stop where it says a word starts (the platform's documentation of EditWordBreakProc:
// "A multiline edit control ... calls an EditWordBreakProc function whenever the control must
// break a line of text", and for Ctrl with the arrow keys).
TEST(EditModelLayout, AProgramsWordBreakProcedureBreaksLinesAndMovesWords) {
    EditState s = laidOut(u"aa-bbbb cc", 50);
    EXPECT_EQ(show(layout(s)), "[0,5)->5 [5,10)->10 ") << "without it: at the width, then a space";
    setWordBreak(s, breakAtDash);
    EXPECT_EQ(show(layout(s)), "[0,3)->3 [3,8)->8 [8,10)->10 ")
        << "with it: after the dash, and at the width where the rest has none";
    FakeClipboard clip;
    onKeyDown(s, VK_RIGHT, Modifiers{false, true}, clip);
    EXPECT_EQ(getSel(s), (Selection{3, 3})) << "Ctrl+Right: after the dash";
    onKeyDown(s, VK_END, Modifiers{false, true}, clip);
    onKeyDown(s, VK_LEFT, Modifiers{false, true}, clip);
    EXPECT_EQ(getSel(s), (Selection{3, 3})) << "Ctrl+Left: back to after the dash";
    setWordBreak(s, nullptr);
    EXPECT_EQ(show(layout(s)), "[0,5)->5 [5,10)->10 ") << "none again";
}

TEST(EditModelLayout, WrapsLines) {
    struct Row {
        const char* name;
        std::u16string_view text;
        int width;
        std::vector<VisualLine> lines;
        bool multiLine = true;
    } rows[] = {
        {"fits", u"hello", 60, {{0, 5, 5}}},
        {"breaks after the space", u"hello world", 60, {{0, 6, 6, true}, {6, 11, 11}}},
        {"a long word is broken", u"abcdefghij", 60, {{0, 6, 6, true}, {6, 10, 10}}},
        {"each line breaks at its own last space",
         u"aaaa bbbb cc",
         60,
         {{0, 5, 5, true}, {5, 10, 10, true}, {10, 12, 12}}},
        {"spaces hang past the edge", u"abcdef   gh", 60, {{0, 9, 9, true}, {9, 11, 11}}},
        {"a word after a short one moves down whole",
         u"a bbbbbbbb",
         60,
         {{0, 2, 2, true}, {2, 8, 8, true}, {8, 10, 10}}},
        {"CRLF is a hard break", u"ab\r\ncd", 60, {{0, 2, 4}, {4, 6, 6}}},
        {"a trailing CRLF gives an empty last line", u"ab\r\n", 60, {{0, 2, 4}, {4, 4, 4}}},
        {"empty lines", u"\r\n\r\n", 60, {{0, 0, 2}, {2, 2, 4}, {4, 4, 4}}},
        {"lone LF and CR are not breaks", u"a\nb\rc", 60, {{0, 5, 5}}},
        {"CR CRLF breaks once", u"a\r\r\nb", 60, {{0, 2, 4}, {4, 5, 5}}},
        {"empty text", u"", 60, {{0, 0, 0}}},
        {"no width: no wrapping", u"hello world", 0, {{0, 11, 11}}},
        {"a pair fits as one character", u"abcde\xD83D\xDE00x", 60, {{0, 7, 7, true}, {7, 8, 8}}},
        {"a pair is never cut", u"abcde\xD83D\xDE00x", 55, {{0, 5, 5, true}, {5, 8, 8}}},
        {"narrower than a character", u"abc", 5, {{0, 1, 1, true}, {1, 2, 2, true}, {2, 3, 3}}},
        {"single-line never wraps", u"hello world\r\nx", 60, {{0, 14, 14}}, false},
    };
    for (const Row& r : rows) {
        EditState s = laidOut(r.text, r.width, 5, r.multiLine);
        EXPECT_EQ(layout(s), r.lines)
            << r.name << ": expected " << show(r.lines) << "actual " << show(layout(s));
    }
}

// 'i' 3 pixels, 'm' 12, a space 4, anything else 7: widths differ per letter, as in the font.
class ProportionalMetrics final : public TextMetrics {
  public:
    int runWidth(std::u16string_view run) const override {
        int w = 0;
        for (char16_t c : run) {
            w += c == u'i' ? 3 : c == u'm' ? 12 : c == u' ' ? 4 : 7;
        }
        return w;
    }
    int lineHeight() const override { return 20; }
};

TEST(EditModelLayout, EachLetterTakesItsOwnWidthInTheMetricsSetLast) {
    const ProportionalMetrics proportional;
    EditState s;
    setText(s, u"iiiiiiiiii mmmmm");
    setGeometry(s, &tenByTwenty, 60, 5);
    EXPECT_EQ(layout(s),
              (std::vector<VisualLine>{{0, 6, 6, true}, {6, 11, 11, true}, {11, 16, 16}}))
        << show(layout(s));
    // Ten i's are 30 pixels; five m's are 60, one too many for a 55-pixel line.
    setGeometry(s, &proportional, 55, 5);
    EXPECT_EQ(layout(s),
              (std::vector<VisualLine>{{0, 11, 11, true}, {11, 15, 15, true}, {15, 16, 16}}))
        << show(layout(s));
    setSel(s, 16, 16);
    EXPECT_EQ(caretPoint(s), (Point{12, 40})) << "the caret after the one m of the last line";
}

TEST(EditModelLayout, HitTestAndCaretPoint) {
    struct Row {
        const char* name;
        std::u16string_view text;
        Align align;
        Point tap;
        std::size_t pos;
        Point caret; // where the caret is drawn afterwards
    } rows[] = {
        {"origin", hw, Align::Left, {0, 0}, 0, {0, 0}},
        {"left half of a character", hw, Align::Left, {14, 5}, 1, {10, 0}},
        {"right half of a character", hw, Align::Left, {16, 5}, 2, {20, 0}},
        {"past the end of a wrapped line stays on it", hw, Align::Left, {200, 10}, 6, {60, 0}},
        {"second line", hw, Align::Left, {24, 25}, 8, {20, 20}},
        {"past the end of the last line", hw, Align::Left, {200, 30}, 11, {50, 20}},
        {"below the text", hw, Align::Left, {0, 500}, 6, {0, 20}},
        {"above the text", hw, Align::Left, {-5, -5}, 0, {0, 0}},
        {"past a hard line end", u"ab\r\ncd", Align::Left, {100, 0}, 2, {20, 0}},
        {"a pair is one character",
         u"a\xD83D\xDE00"
         u"b",
         Align::Left,
         {16, 0},
         3,
         {20, 0}},
        {"right-aligned", u"abc", Align::Right, {44, 0}, 1, {40, 0}},
        {"right-aligned, left of the text", u"abc", Align::Right, {0, 0}, 0, {30, 0}},
        {"centred", u"ab", Align::Center, {24, 0}, 0, {20, 0}},
    };
    for (const Row& r : rows) {
        EditState s = laidOut(r.text, 60);
        s.align = r.align;
        EXPECT_EQ(charFromPoint(s, r.tap), r.pos) << r.name << ": charFromPoint";
        onTap(s, r.tap, false);
        EXPECT_EQ(getSel(s), (Selection{r.pos, r.pos}))
            << r.name << ": sel expected " << r.pos << ", actual " << show(getSel(s));
        Point c = caretPoint(s);
        EXPECT_EQ(c, r.caret) << r.name << ": caret expected " << r.caret.x << "," << r.caret.y
                              << ", actual " << c.x << "," << c.y;
    }
    EditState s = laidOut(hw, 60);
    onTap(s, {10, 0}, false);
    onTap(s, {30, 25}, true);
    EXPECT_EQ(getSel(s), (Selection{1, 9})) << "Shift+tap extends: actual " << show(getSel(s));
}

// Caret positions after each key, on text laid out 10 pixels a character.
struct KeyWalk {
    const char* name;
    std::u16string_view text;
    int width;
    std::size_t from;
    std::vector<std::pair<Step, Selection>> keys;
};

void walk(const KeyWalk& w) {
    EditState s = laidOut(w.text, w.width);
    FakeClipboard clip;
    setSel(s, std::int64_t(w.from), std::int64_t(w.from));
    int i = 0;
    for (const auto& [st, sel] : w.keys) {
        run(s, clip, st);
        ++i;
        EXPECT_EQ(getSel(s), sel) << w.name << ", key #" << i << ": sel expected " << show(sel)
                                  << ", actual " << show(getSel(s));
    }
}

TEST(EditModelLayout, UpDownKeepTheColumn) {
    walk({"hard lines",
          u"abcdef\r\nab\r\nabcdef",
          0,
          5,
          {{key(VK_DOWN), {10, 10}},
           {key(VK_DOWN), {17, 17}},
           {key(VK_DOWN), {17, 17}},
           {key(VK_UP), {10, 10}},
           {key(VK_UP), {5, 5}},
           {key(VK_UP), {5, 5}},
           {key(VK_DOWN, S), {5, 10}},
           {key(VK_DOWN, S), {5, 17}},
           {key(VK_LEFT), {16, 16}},
           {key(VK_UP), {10, 10}}}});
    walk({"wrapped lines",
          hw,
          60,
          2,
          {{key(VK_DOWN), {8, 8}},
           {key(VK_UP), {2, 2}},
           {key(VK_END), {6, 6}},
           {key(VK_DOWN), {11, 11}},
           {key(VK_HOME), {6, 6}},
           {key(VK_UP), {0, 0}}}});
    walk({"page down and up",
          u"0\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6",
          60,
          0,
          {{key(VK_NEXT), {15, 15}}, {key(VK_NEXT), {18, 18}}, {key(VK_PRIOR), {3, 3}}}});
}

TEST(EditModelLayout, EndOfAWrappedLineShowsOnIt) {
    EditState s = laidOut(hw, 60);
    FakeClipboard clip;
    setSel(s, 2, 2);
    onKeyDown(s, VK_END, {}, clip);
    EXPECT_EQ(caretPoint(s), (Point{60, 0})) << "End on a wrapped line: caret at its end";
    EXPECT_EQ(caretLine(s), 0u);
    onKeyDown(s, VK_LEFT, {}, clip);
    onKeyDown(s, VK_RIGHT, {}, clip);
    EXPECT_EQ(caretPoint(s), (Point{0, 20})) << "Right onto a wrap: caret starts the next line";
    EXPECT_EQ(lineFromChar(s, 6), 1u);
    EXPECT_EQ(lineCount(s), 2u);
}

TEST(EditModelLayout, ScrollKeepsTheCaretVisible) {
    std::u16string ten = u"0\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9";
    EditState s = laidOut(ten, 60, 3);
    FakeClipboard clip;
    struct Row {
        const char* name;
        Step step;
        std::size_t first;
    } rows[] = {
        {"Ctrl+End shows the last lines", key(VK_END, C), 7},
        {"Ctrl+Home shows the first", key(VK_HOME, C), 0},
        {"Down within the view does not scroll", key(VK_DOWN), 0},
        {"Down to the last visible line", key(VK_DOWN), 0},
        {"Down past the view scrolls one", key(VK_DOWN), 1},
        {"EM_SETSEL does not scroll", setSel(27, 27), 1},
        {"typing scrolls to the caret", ch(u'x'), 7},
        {"Page Up above the view", key(VK_PRIOR), 6},
    };
    for (const Row& r : rows) {
        run(s, clip, r.step);
        EXPECT_EQ(s.firstVisibleLine, r.first) << r.name << ": first visible line expected "
                                               << r.first << ", actual " << s.firstVisibleLine;
    }
    scrollLines(s, 100);
    EXPECT_EQ(s.firstVisibleLine, 7u) << "scrolling stops at the last full page";
    scrollLines(s, -100);
    EXPECT_EQ(s.firstVisibleLine, 0u) << "scrolling stops at the top";
    setSel(s, 27, 27);
    scrollCaret(s);
    EXPECT_EQ(s.firstVisibleLine, 7u) << "EM_SCROLLCARET";
    EXPECT_EQ(caretPoint(s).y, 40) << "caret on the third visible row";
    setText(s, u"short");
    EXPECT_EQ(s.firstVisibleLine, 0u) << "new text starts at the top";
}

TEST(EditModelLayout, TapInAScrolledView) {
    std::u16string ten = u"0\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9";
    EditState s = laidOut(ten, 60, 3);
    scrollLines(s, 4);
    onTap(s, {20, 25}, false);
    EXPECT_EQ(getSel(s), (Selection{16, 16})) << "tap on the second visible row hits line 5";
    EXPECT_EQ(caretPoint(s), (Point{10, 20}));
}

// The layout kept up to date edit by edit is the layout made from scratch: random typing,
// deleting, pasting and undo, with spaces, CRLF, lone CR and LF, pairs and words longer than a
// line, in boxes of random widths (and single-line ones).
TEST(EditModelLayout, KeptUpToDateItIsTheWholeLayout) {
    const std::u16string_view pieces[] = {u"a",
                                          u" ",
                                          u"word ",
                                          u"\r\n",
                                          u"\r",
                                          u"\n",
                                          u"\xD83D\xDE00",
                                          u"   ",
                                          u"x y z",
                                          u"averylongwordthatfillsmorethanaline",
                                          u"two words\r\nand a line"};
    const char16_t typed[] = {u'a', u' ', u'\r', VK_BACK, u'b', u'\n', u' ', u'c'};
    const int widths[] = {0, 5, 30, 60, 95, 200};
    std::mt19937 rng(20240612);
    for (int box = 0; box < 60; ++box) {
        EditState s = laidOut(u"", widths[rng() % std::size(widths)], 3, rng() % 8 != 0);
        FakeClipboard clip;
        for (int i = 0; i < 200; ++i) {
            unsigned pick = rng() % 6;
            std::u16string_view piece = pieces[rng() % std::size(pieces)];
            if (pick == 0) {
                setSel(s, std::int64_t(rng() % (s.text.size() + 2)),
                       std::int64_t(rng() % (s.text.size() + 2)));
                replaceSel(s, piece, true);
            } else if (pick == 1) {
                onChar(s, typed[rng() % std::size(typed)], clip);
            } else if (pick == 2) {
                onKeyDown(s, rng() % 2 ? VK_DELETE : VK_LEFT, {bool(rng() % 2), false}, clip);
            } else if (pick == 3) {
                undo(s);
            } else if (pick == 4) {
                clip.content = std::u16string(piece);
                paste(s, clip);
            } else {
                setSel(s, std::int64_t(rng() % (s.text.size() + 1)), -1);
                onChar(s, VK_BACK, clip);
            }
            EditState whole = s;
            whole.linesValid = false;
            ASSERT_EQ(layout(s), layout(whole))
                << "box " << box << ", edit " << i << " of " << show(s.text) << " at width "
                << s.clientWidth << ": kept " << show(layout(s)) << "whole " << show(layout(whole));
        }
    }
}

// oracle/edit-pen-probe.out section t, with the probe's stops every 8 characters (its 32 dialog
// units) as 80 pixels of 10-pixel characters: a tab takes the text to the next stop past it,
// from the start of each line; a tap in a tab lands on its nearer side.
TEST(EditModelTabs, TextAfterATabStartsAtTheNextStop) {
    struct Row {
        const char* name;
        std::u16string_view text;
        std::vector<std::pair<std::size_t, int>> xs; // position, x
    } rows[] = {
        {"t \"\\tx\"", u"\tx", {{0, 0}, {1, 80}, {2, 90}}},
        {"t \"a\\tx\"", u"a\tx", {{1, 10}, {2, 80}}},
        {"t \"abcdefg\\tx\"", u"abcdefg\tx", {{7, 70}, {8, 80}}},
        {"t \"xxxxxxxx\\tx\": on a stop, the next one", u"xxxxxxxx\tx", {{8, 80}, {9, 160}}},
        {"t \"abcdefghijklmno\\tx\"", u"abcdefghijklmno\tx", {{15, 150}, {16, 160}}},
        {"t \"a\\t\\tx\"", u"a\t\tx", {{2, 80}, {3, 160}}},
        {"t \"x\\r\\n\\tx\": stops count from each line's start", u"x\r\n\tx", {{3, 0}, {4, 80}}},
    };
    for (const Row& r : rows) {
        EditState s = laidOut(r.text, 0);
        s.tabStops = 80;
        for (auto [pos, x] : r.xs) {
            EXPECT_EQ(positionPoint(s, pos).x, x) << r.name << ": x of " << pos;
        }
    }
    EditState s = laidOut(u"a\tx", 0);
    s.tabStops = 80;
    EXPECT_EQ(charFromPoint(s, {44, 5}), 1u) << "t click in the tab's left half";
    EXPECT_EQ(charFromPoint(s, {46, 5}), 2u) << "t click in the tab's right half";
    EXPECT_EQ(charFromPoint(s, {79, 5}), 2u) << "t click at the tab's end";
}

// A tab is a place to wrap and hangs past the edge as a space does. The probe's control breaks
// before a space or tab that does not fit (its wrap of 12 x "ab\t" starts lines at 0 15 30, and
// a full line then "\tyy" breaks inside the word), where the platform's lets spaces hang: tabs
// follow the spaces here.
TEST(EditModelTabs, ATabWrapsAndHangsAsASpaceDoes) {
    std::u16string twelve;
    for (int i = 0; i < 12; ++i) {
        twelve += u"ab\t";
    }
    EditState s = laidOut(twelve, 300);
    s.tabStops = 80;
    s.linesValid = false;
    EXPECT_EQ(layout(s),
              (std::vector<VisualLine>{{0, 12, 12, true}, {12, 24, 24, true}, {24, 36, 36}}))
        << "actual " << show(layout(s));
    EditState full = laidOut(u"xxxxxx\tyy", 60);
    full.tabStops = 80;
    full.linesValid = false;
    EXPECT_EQ(layout(full), (std::vector<VisualLine>{{0, 7, 7, true}, {7, 9, 9}}))
        << "a tab past a full line hangs: actual " << show(layout(full));
}

// --- pen ----------------------------------------------------------------------------------------

// Over the left part of the character at pos, as the probe's at(pos).
Point over(const EditState& s, std::size_t pos) {
    Point p = positionPoint(s, pos);
    return {p.x + 1, p.y + 10};
}

// oracle/edit-pen-probe.out sections p and s, on unwrapped text 10 pixels a character: the pen
// down sets the anchor (or, with Shift, keeps it), a move carries the caret; Shift+Right after
// shows which end the caret is.
TEST(EditModelPen, DragAndShiftTapMoveTheCaretFromTheAnchor) {
    const std::u16string_view text = u"hello world, foo.bar\r\nsecond line here";
    struct Row {
        const char* name;
        Selection before; // anchor, caret as EM_SETSEL sets them
        std::size_t down;
        bool shift;
        Point move; // {-1,-1}: no move
        Selection sel, afterShiftRight;
    } rows[] = {
        {"p1-p4 down 2, move 9", {0, 0}, 2, false, {91, 10}, {2, 9}, {2, 10}},
        {"p5, p6 down 9, move 2", {0, 0}, 9, false, {21, 10}, {2, 9}, {3, 9}},
        {"p7 down 3, move onto line 1 at 26", {0, 0}, 3, false, {41, 30}, {3, 26}, {3, 27}},
        {"p8 down 3, move past the end of line 0", {0, 0}, 3, false, {500, 10}, {3, 20}, {3, 22}},
        {"p9 down 5, move left of the text", {0, 0}, 5, false, {-20, 10}, {0, 5}, {1, 5}},
        {"p19 a selection, down at 8", {0, 5}, 8, false, {-1, -1}, {8, 8}, {8, 9}},
        {"s1 caret 2, Shift+tap 9", {2, 2}, 9, true, {-1, -1}, {2, 9}, {2, 10}},
        {"s2 (2,5), Shift+tap 9", {2, 5}, 9, true, {-1, -1}, {2, 9}, {2, 10}},
        {"s3 (7,4), Shift+tap 9", {7, 4}, 9, true, {-1, -1}, {7, 9}, {7, 10}},
        {"s4, s5 (7,4), Shift+tap 1", {7, 4}, 1, true, {-1, -1}, {1, 7}, {2, 7}},
        {"s8 caret 2, Shift+down 9, move 13", {2, 2}, 9, true, {131, 10}, {2, 13}, {2, 14}},
    };
    for (const Row& r : rows) {
        EditState s = laidOut(text, 0);
        FakeClipboard clip;
        setSel(s, std::int64_t(r.before.start), std::int64_t(r.before.end));
        onTap(s, over(s, r.down), r.shift);
        if (r.move.x != -1) {
            onPenMove(s, r.move);
        }
        EXPECT_EQ(getSel(s), r.sel)
            << r.name << ": sel expected " << show(r.sel) << ", actual " << show(getSel(s));
        onKeyDown(s, VK_RIGHT, S, clip);
        EXPECT_EQ(getSel(s), r.afterShiftRight)
            << r.name << ": after Shift+Right expected " << show(r.afterShiftRight) << ", actual "
            << show(getSel(s));
    }
}

// oracle/edit-pen-probe.out section d. The probe's control finds the word from the boundary
// nearest the pen, so a tap on a word's first character (d2) or on the b of "a\tb" (d19) selects
// the word before it, and a tap on an empty line (d12) selects from the last word above to the
// line: we take the character under the pen, as the person means it, and an empty line selects
// nothing.
TEST(EditModelPen, DoubleTapSelectsTheWordAndTheSpacesAfterIt) {
    const std::u16string_view text = u"hello world, foo.bar  baz\r\n\r\nnext";
    struct Row {
        const char* name;
        std::u16string_view text;
        Point at; // {-1, row}: past the end of that row
        Selection sel;
    } rows[] = {
        {"d1 in \"world\" (8)", text, {81, 10}, {6, 13}},
        {"d2 on the first character of \"world\" (6): the probe gives 0,6",
         text,
         {61, 10},
         {6, 13}},
        {"d3 on the space after hello (5)", text, {51, 10}, {0, 6}},
        {"d4 in \"hello\" (1)", text, {11, 10}, {0, 6}},
        {"d5 on the comma (11)", text, {111, 10}, {6, 13}},
        {"d6 in \"foo.bar\" (14)", text, {141, 10}, {13, 22}},
        {"d7 on the first of two spaces (20)", text, {201, 10}, {13, 22}},
        {"d8 on the second of two spaces (21)", text, {211, 10}, {13, 22}},
        {"d9 in \"baz\" (23)", text, {231, 10}, {22, 25}},
        {"d10 in \"next\" (30)", text, {11, 50}, {29, 33}},
        {"d11 past the end of line 0", text, {500, 10}, {22, 25}},
        {"d12 on the empty line 1: the probe gives 22,27", text, {4, 30}, {27, 27}},
        {"d19 \"a\\tb\\tc\" on b (2): the probe gives 0,2", u"a\tb\tc", {-1, 0}, {2, 4}},
        {"d20 \"one\\ntwo\" at 1: a lone LF ends the word", u"one\ntwo", {11, 10}, {0, 3}},
        {"spaces that start a line are selected alone", u"ab\r\n  cd", {1, 30}, {4, 6}},
        {"a surrogate pair is part of its word",
         u"a\xD83D\xDE00"
         u"b cd",
         {11, 10},
         {0, 5}},
    };
    for (const Row& r : rows) {
        EditState s = laidOut(r.text, 0);
        Point p = r.at.x == -1 ? over(s, 2) : r.at;
        selectWordAt(s, p);
        EXPECT_EQ(getSel(s), r.sel)
            << r.name << ": sel expected " << show(r.sel) << ", actual " << show(getSel(s));
    }
    EditState s = laidOut(text, 0);
    FakeClipboard clip;
    selectWordAt(s, {81, 10});
    onPenMove(s, over(s, 15));
    EXPECT_EQ(getSel(s), (Selection{6, 15}))
        << "d14 a drag after a double tap moves from the word's start";
    selectWordAt(s, {81, 10});
    onKeyDown(s, VK_RIGHT, S, clip);
    EXPECT_EQ(getSel(s), (Selection{6, 14})) << "d17 the caret is at the word's end";
}

// Any mix of input keeps the selection inside the text and off the middle of a pair, and undo
// twice gives the text back.
TEST(EditModelInvariants, RandomInputKeepsPositionsOnBoundaries) {
    const char16_t alphabet[] = {u'a',   u' ',    u'\r',     u'\n', 0xD83D,
                                 0xDE00, VK_BACK, VK_RETURN, 0x16,  0x18};
    const unsigned keys[] = {VK_LEFT, VK_RIGHT, VK_UP,     VK_DOWN,
                             VK_HOME, VK_END,   VK_DELETE, VK_NEXT};
    std::mt19937 rng(20240611);
    EditState s = laidOut(u"seed text\r\nsecond line", 60, 3);
    FakeClipboard clip;
    clip.content = u"x\r\n\xD83D\xDE00";
    for (int i = 0; i < 5000; ++i) {
        unsigned pick = rng() % 6;
        Modifiers m{bool(rng() % 2), bool(rng() % 4 == 0)};
        if (pick == 0) {
            onKeyDown(s, keys[rng() % std::size(keys)], m, clip);
        } else if (pick == 1) {
            setSel(s, std::int64_t(rng() % 40) - 2, std::int64_t(rng() % 40) - 2);
        } else if (pick == 2) {
            Point p{int(rng() % 80) - 10, int(rng() % 100) - 10};
            unsigned how = rng() % 3;
            if (how == 0) {
                onTap(s, p, m.shift);
            } else if (how == 1) {
                onPenMove(s, p);
            } else {
                selectWordAt(s, p);
            }
        } else if (pick == 3 && canUndo(s)) {
            std::u16string before = s.text;
            undo(s);
            undo(s);
            ASSERT_EQ(s.text, before) << "step " << i << ": undo twice changed the text";
        } else {
            onChar(s, alphabet[rng() % std::size(alphabet)], clip);
        }
        for (std::size_t p : {s.anchor, s.caret}) {
            ASSERT_LE(p, s.text.size()) << "step " << i;
            if (p > 0 && p < s.text.size()) {
                char16_t a = s.text[p - 1], b = s.text[p];
                ASSERT_FALSE(a == u'\r' && b == u'\n') << "step " << i << ": inside CRLF at " << p;
                ASSERT_FALSE(a >= 0xD800 && a <= 0xDBFF && b >= 0xDC00 && b <= 0xDFFF)
                    << "step " << i << ": inside a surrogate pair at " << p;
            }
        }
        ASSERT_LT(s.firstVisibleLine, std::max<std::size_t>(1, lineCount(s))) << "step " << i;
    }
}

} // namespace
} // namespace pocket::edit
