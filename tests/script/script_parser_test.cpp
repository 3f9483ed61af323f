// script_parser_test.cpp - the scenario language: good lines and what they parse to, bad lines and
// the FILE:LINE error each gives, escapes, comments, line ends and UTF-8.
#include "script_lexer.h"
#include "script_parser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

namespace pocket::script {
namespace {

Action in(std::u16string title, Action inner) {
    return In{std::move(title),
              std::make_shared<const InnerCommand>(InnerCommand{std::move(inner)})};
}
Target id(int n) {
    return {Target::Kind::Id, n, {}};
}
Target caption(std::u16string c) {
    return {Target::Kind::Caption, 0, std::move(c)};
}
Target named(std::string name) {
    return {Target::Kind::Name, 0, {}, std::move(name)};
}
RegValue sz(std::u16string s) {
    return {RegValue::Type::Sz, std::move(s), 0, {}};
}
RegValue dword(std::uint32_t v) {
    return {RegValue::Type::Dword, {}, v, {}};
}
RegValue binary(std::vector<std::uint8_t> b) {
    return {RegValue::Type::Binary, {}, 0, std::move(b)};
}

std::string describe(const ParseResult& r) {
    return !r.ok() ? r.errors.front().describe() : std::to_string(r.commands.size()) + " commands";
}

TEST(ScriptParser, GoodLines) {
    using EW = ExpectWindow::State;
    using EC = ExpectControl::State;
    struct Row {
        const char* line;
        Action action;
    } rows[] = {
        {"start stashpoint", Start{u"stashpoint", {}}},
        {"start PegHelp.exe Stashpoint.htm \"two words\"",
         Start{u"PegHelp.exe", {u"Stashpoint.htm", u"two words"}}},
        {"startmenu \"Remove Programs\"", StartFromMenu{u"Remove Programs"}},
        {"expect running stashpoint", ExpectRunning{u"stashpoint"}},
        {"expect exited stashpoint 0", ExpectExited{u"stashpoint", 0}},
        {"expect exited stashpoint -1", ExpectExited{u"stashpoint", 0xFFFFFFFFu}},
        {"expect exited setup 0x103", ExpectExited{u"setup", 0x103}},
        {"tap #1009", Tap{id(1009)}},
        {"tap #0", Tap{id(0)}},
        {"tap #IDC_PAD_PASTE", Tap{named("IDC_PAD_PASTE")}},
        {"tap #_x9", Tap{named("_x9")}},
        {"expect text #IDC_SLOTTEXT \"hello\"", ExpectText{named("IDC_SLOTTEXT"), u"hello"}},
        {"tap-at #IDC_SLOTTEXT 3 100", TapAt{3, 100, named("IDC_SLOTTEXT")}},
        {"tap \"Paste \"", Tap{caption(u"Paste ")}},
        {"tap-at 120 160", TapAt{120, 160}},
        {"tap-at 0 319", TapAt{0, 319}},
        {"tap-at #1001 3 100", TapAt{3, 100, id(1001)}},
        {"tap-at \"Copy\" 0 0", TapAt{0, 0, caption(u"Copy")}},
        {"tap ok", TapFrame{TapFrame::Part::Ok}},
        {"tap Close", TapFrame{TapFrame::Part::Close}},
        {"tap caption # of About", TapFrame{TapFrame::Part::Caption}},
        {"drag 10 60 200 90", Drag{10, 60, 200, 90}},
        {"drag 239 319 0 0", Drag{239, 319, 0, 0}},
        {"drag #1001 3 20 200 20", Drag{3, 20, 200, 20, id(1001)}},
        {"menu \"Tools\"", Menu{u"Tools", {}}},
        {"menu \"Tools\" \"About\"", Menu{u"Tools", {u"About"}}},
        {"menu \"Tools\" \"Pop 'n Swap\" \"Use Button 2\"",
         Menu{u"Tools", {u"Pop 'n Swap", u"Use Button 2"}}},
        {"type \"hello\\r\\nworld\"", Type{u"hello\r\nworld"}},
        {"type \"\"", Type{u""}},
        {"key Enter", Key{0x0D, false, false}},
        {"key Escape", Key{0x1B, false, false}},
        {"key Tab", Key{0x09, false, false}},
        {"key Back", Key{0x08, false, false}},
        {"key Delete", Key{0x2E, false, false}},
        {"key Left", Key{0x25, false, false}},
        {"key Right", Key{0x27, false, false}},
        {"key Up", Key{0x26, false, false}},
        {"key Down", Key{0x28, false, false}},
        {"key Home", Key{0x24, false, false}},
        {"key Shift+End", Key{0x23, true, false}},
        {"key Ctrl+A", Key{'A', false, true}},
        {"key Ctrl+c", Key{'C', false, true}},
        {"key Ctrl+7", Key{'7', false, true}},
        {"key Ctrl+Shift+Left", Key{0x25, true, true}},
        {"key Shift+Ctrl+Right", Key{0x27, true, true}},
        {"select #1001 0 -1", Select{id(1001), 0, -1}},
        {"select \"edit\" 2 7", Select{caption(u"edit"), 2, 7}},
        {"appbutton 1", AppButton{1}},
        {"appbutton 4", AppButton{4}},
        {"clipboard \"CLIP\"", SetClipboard{u"CLIP"}},
        {"clipboard-empty", EmptyClipboard{}},
        {"expect clipboard \"one\\ntwo\"", ExpectClipboard{u"one\ntwo"}},
        {"reg set HKLM\\Software\\Example MEM1 sz \"text\"",
         RegSet{u"HKLM\\Software\\Example", u"MEM1", sz(u"text")}},
        {"reg set HKLM\\Software\\Example Button dword 4294967295",
         RegSet{u"HKLM\\Software\\Example", u"Button", dword(0xFFFFFFFFu)}},
        {"reg set HKLM\\Software\\Example Button dword 0x10",
         RegSet{u"HKLM\\Software\\Example", u"Button", dword(16)}},
        {"reg set HKLM\\Software\\Example Raw binary \"00ff10Ab\"",
         RegSet{u"HKLM\\Software\\Example", u"Raw", binary({0x00, 0xFF, 0x10, 0xAB})}},
        {"reg set HKLM\\Software\\Example Raw binary \"\"",
         RegSet{u"HKLM\\Software\\Example", u"Raw", binary({})}},
        {"reg set \"HKLM\\\\Software\\\\With Space\" \"\" sz \"default\"",
         RegSet{u"HKLM\\Software\\With Space", u"", sz(u"default")}},
        {"reg delete HKLM\\Software\\Example", RegDelete{u"HKLM\\Software\\Example", std::nullopt}},
        {"reg delete HKLM\\Software\\Example MEM1", RegDelete{u"HKLM\\Software\\Example", u"MEM1"}},
        {"expect reg HKLM\\Software\\Example MEM1 sz \"x\"",
         ExpectReg{u"HKLM\\Software\\Example", u"MEM1", ExpectReg::Kind::Sz, u"x", 0}},
        {"expect reg HKLM\\Software\\Example Button dword 1",
         ExpectReg{u"HKLM\\Software\\Example", u"Button", ExpectReg::Kind::Dword, {}, 1}},
        {"expect reg HKLM\\Software\\Example Install missing",
         ExpectReg{u"HKLM\\Software\\Example", u"Install", ExpectReg::Kind::Missing, {}, 0}},
        {"expect foreground \"Stashpoint\"", ExpectWindow{EW::Foreground, u"Stashpoint"}},
        {"expect visible \"Edit View\"", ExpectWindow{EW::Visible, u"Edit View"}},
        {"expect hidden \"Stashpoint\"", ExpectWindow{EW::Hidden, u"Stashpoint"}},
        {"expect gone \"About\"", ExpectWindow{EW::Gone, u"About"}},
        {"expect text #1006 \"1\"", ExpectText{id(1006), u"1"}},
        {"expect selection #1001 0 11", ExpectSelection{id(1001), 0, 11}},
        {"expect launched PegHelp.exe \"Stashpoint.htm\"",
         ExpectLaunched{u"PegHelp.exe", u"Stashpoint.htm"}},
        {"expect focus #1001", ExpectControl{EC::Focus, id(1001)}},
        {"expect enabled \"Paste \"", ExpectControl{EC::Enabled, caption(u"Paste ")}},
        {"expect disabled #1007", ExpectControl{EC::Disabled, id(1007)}},
        {"in \"Stashpoint\" tap #1013", in(u"Stashpoint", Tap{id(1013)})},
        {"in \"Edit View\" expect text #1001 \"x\"", in(u"Edit View", ExpectText{id(1001), u"x"})},
        {"mark", Mark{}},
        {"expect broadcasts 2", ExpectBroadcasts{2}},
        {"expect hotkey 1 \"Stashpoint\"", ExpectHotkey{1, u"Stashpoint"}},
        {"expect hotkey 3 none", ExpectHotkey{3, std::nullopt}},
        {"expect reg-writes HKLM\\Software\\Example MEM1 MEM2 MEM3 MEM4 MEM0",
         ExpectRegWrites{u"HKLM\\Software\\Example",
                         {u"MEM1", u"MEM2", u"MEM3", u"MEM4", u"MEM0"}}},
        {"expect reg-writes HKLM\\Software\\Example",
         ExpectRegWrites{u"HKLM\\Software\\Example", {}}},
        {"reset", Reset{}},
        {"screenshot pad.png", Screenshot{"pad.png"}},
        {"screenshot \"out dir/\xC3\xA9t\xC3\xA9.PNG\"",
         Screenshot{"out dir/\xC3\xA9t\xC3\xA9.PNG"}},
        {"wait", Wait{}},
        {"wait 750", Wait{750}},
        {"wheel 120 160 -2", Wheel{120, 160, -2}},
        {"wheel 0 319 100", Wheel{0, 319, 100}},
        {"key PageDown", Key{0x22, false, false}},
        {"key Shift+insert", Key{0x2D, true, false}},
        {"  tap   #1009   # a comment", Tap{id(1009)}},
        {"\ttap\t#1009\t", Tap{id(1009)}},
    };
    for (const Row& r : rows) {
        ParseResult p = parseScript(r.line, "t.scn");
        ASSERT_TRUE(p.ok()) << r.line << ": " << describe(p);
        ASSERT_EQ(p.commands.size(), 1u) << r.line;
        EXPECT_EQ(p.commands[0].line, 1) << r.line;
        EXPECT_TRUE(p.commands[0].action == r.action)
            << r.line << ": parsed to another command (index " << p.commands[0].action.index()
            << ", expected index " << r.action.index() << ")";
    }
}

TEST(ScriptParser, BadLines) {
    struct Row {
        const char* name;
        const char* script;
        const char* error;
    } rows[] = {
        {"unknown command", "tap #1\nfly away\n", "s.scn:2: unknown command 'fly'"},
        {"unknown expect", "expect wonders", "s.scn:1: unknown command 'expect wonders'"},
        {"unknown reg", "reg list K", "s.scn:1: unknown command 'reg list'"},
        {"bare expect", "expect", "s.scn:1: unknown command 'expect'"},
        {"string first", "\"tap\" #1", "s.scn:1: a line must start with a command, not a string"},
        {"tap without target", "tap",
         "s.scn:1: missing TARGET (usage: tap #ID | tap #NAME | tap \"caption\" | tap ok | tap "
         "close | tap "
         "caption)"},
        {"tap with two", "tap #1 \"Copy\"",
         "s.scn:1: unexpected argument \"Copy\" (usage: tap #ID | tap #NAME | tap \"caption\" | "
         "tap ok | tap "
         "close | tap caption)"},
        {"tap id -1", "tap #-1",
         "s.scn:1: control id must be an integer from 0 to 65535, got '-1' (usage: tap #ID | tap "
         "#NAME | tap "
         "\"caption\" | tap ok | tap close | tap caption)"},
        {"tap bare word", "tap Paste",
         "s.scn:1: TARGET must be #ID, #NAME, a quoted caption, ok, close or caption, got 'Paste' "
         "(usage: "
         "tap #ID | tap #NAME | tap "
         "\"caption\" | tap ok | tap close | tap caption)"},
        {"tap name with a dash", "tap #IDC-X",
         "s.scn:1: a control's NAME is letters, digits and '_', got '#IDC-X' (usage: tap #ID | "
         "tap #NAME | tap \"caption\" | tap ok | tap close | tap caption)"},
        {"tap id not a number", "tap #12a",
         "s.scn:1: control id must be an integer from 0 to 65535, got '12a' (usage: tap #ID | tap "
         "#NAME | tap "
         "\"caption\" | tap ok | tap close | tap caption)"},
        {"tap-at off screen", "tap-at 240 10",
         "s.scn:1: X must be an integer from 0 to 239, got '240' (usage: tap-at [TARGET] X Y)"},
        {"tap-at a control, one number", "tap-at \"1\" 2",
         "s.scn:1: missing Y (usage: tap-at [TARGET] X Y)"},
        {"tap ok twice", "tap ok ok",
         "s.scn:1: unexpected argument 'ok' (usage: tap #ID | tap #NAME | tap \"caption\" | tap ok "
         "| tap close "
         "| tap caption)"},
        {"drag off screen", "drag 10 20 30 320",
         "s.scn:1: Y2 must be an integer from 0 to 319, got '320' (usage: drag [TARGET] X1 Y1 X2 "
         "Y2)"},
        {"drag short of a point", "drag 10 20 30",
         "s.scn:1: missing Y2 (usage: drag [TARGET] X1 Y1 X2 Y2)"},
        {"drag with five", "drag 1 2 3 4 5",
         "s.scn:1: unexpected argument '5' (usage: drag [TARGET] X1 Y1 X2 Y2)"},
        {"menu with a word", "menu Tools \"About\"",
         "s.scn:1: BUTTON must be a quoted string, got 'Tools' (usage: menu \"BUTTON\" "
         "[\"ITEM\"...])"},
        {"startmenu a word", "startmenu Stashpoint",
         "s.scn:1: LABEL must be a quoted string, got 'Stashpoint' (usage: startmenu \"label\")"},
        {"startmenu nothing", "startmenu \"\"",
         "s.scn:1: LABEL must not be empty (usage: startmenu \"label\")"},
        {"type a word", "type hello",
         "s.scn:1: TEXT must be a quoted string, got 'hello' (usage: type \"text\")"},
        {"unknown key", "key Space",
         "s.scn:1: unknown key 'Space' (Enter Escape Tab Back Delete Left Right Up Down Home End "
         "PageUp PageDown Insert, or Ctrl+ a letter or digit) (usage: key [Shift+][Ctrl+]NAME)"},
        {"letter without Ctrl", "key A",
         "s.scn:1: unknown key 'A' (Enter Escape Tab Back Delete Left Right Up Down Home End "
         "PageUp PageDown Insert, or Ctrl+ a letter or digit) (usage: key [Shift+][Ctrl+]NAME)"},
        {"repeated modifier", "key Ctrl+Ctrl+A",
         "s.scn:1: unknown or repeated modifier 'Ctrl' in 'Ctrl+Ctrl+A' (usage: key "
         "[Shift+][Ctrl+]NAME)"},
        {"unknown modifier", "key Alt+A",
         "s.scn:1: unknown or repeated modifier 'Alt' in 'Alt+A' (usage: key [Shift+][Ctrl+]NAME)"},
        {"appbutton 5", "appbutton 5",
         "s.scn:1: N must be an integer from 1 to 4, got '5' (usage: appbutton N (1 to 4))"},
        {"appbutton 0", "appbutton 0",
         "s.scn:1: N must be an integer from 1 to 4, got '0' (usage: appbutton N (1 to 4))"},
        {"select too few", "select #1001 0",
         "s.scn:1: missing END (usage: select TARGET START END)"},
        {"odd hex", "reg set K V binary \"abc\"",
         "s.scn:1: HEX must have an even number of hex digits (usage: reg set KEY NAME sz \"text\" "
         "| "
         "dword N | binary \"HEX\")"},
        {"not hex", "reg set K V binary \"zz\"",
         "s.scn:1: HEX must hold only hex digits (usage: reg set KEY NAME sz \"text\" | dword N | "
         "binary \"HEX\")"},
        {"unknown type", "reg set K V qword 1",
         "s.scn:1: TYPE must be sz, dword or binary, got 'qword' (usage: reg set KEY NAME sz "
         "\"text\" | dword N | binary \"HEX\")"},
        {"dword too big", "reg set K V dword 4294967296",
         "s.scn:1: N must be an integer from 0 to 4294967295, got '4294967296' (usage: reg set KEY "
         "NAME sz \"text\" | dword N | binary \"HEX\")"},
        {"dword negative", "reg set K V dword -1",
         "s.scn:1: N must be an integer from 0 to 4294967295, got '-1' (usage: reg set KEY NAME sz "
         "\"text\" | dword N | binary \"HEX\")"},
        {"huge number", "reg set K V dword 99999999999999999999999",
         "s.scn:1: N must be an integer from 0 to 4294967295, got '99999999999999999999999' "
         "(usage: "
         "reg set KEY NAME sz \"text\" | dword N | binary \"HEX\")"},
        {"empty key", "reg delete \"\"",
         "s.scn:1: KEY must not be empty (usage: reg delete KEY [NAME])"},
        {"expect reg bad kind", "expect reg K V binary \"00\"",
         "s.scn:1: expected sz, dword or missing, got 'binary' (usage: expect reg KEY NAME sz "
         "\"text\" | dword N | missing)"},
        {"expect reg missing extra", "expect reg K V missing x",
         "s.scn:1: unexpected argument 'x' (usage: expect reg KEY NAME sz \"text\" | dword N | "
         "missing)"},
        {"hotkey neither", "expect hotkey 1 nobody",
         "s.scn:1: expected a quoted title or none, got 'nobody' (usage: expect hotkey N \"title\" "
         "| "
         "expect hotkey N none)"},
        {"foreground word", "expect foreground Stashpoint",
         "s.scn:1: TITLE must be a quoted string, got 'Stashpoint' (usage: expect foreground "
         "\"title\")"},
        {"selection negative", "expect selection #1001 -1 0",
         "s.scn:1: START must be an integer from 0 to 2147483647, got '-1' (usage: expect "
         "selection "
         "TARGET START END)"},
        {"wheel of no notches", "wheel 10 10 0", "s.scn:1: N must not be 0 (usage: wheel X Y N)"},
        {"wheel off the screen", "wheel 240 10 1",
         "s.scn:1: X must be an integer from 0 to 239, got '240' (usage: wheel X Y N)"},
        {"wait with a word", "wait 5s",
         "s.scn:1: MS must be an integer from 0 to 3600000, got '5s' (usage: wait [MS])"},
        {"wait too long", "wait 3600001",
         "s.scn:1: MS must be an integer from 0 to 3600000, got '3600001' (usage: wait [MS])"},
        {"screenshot not png", "screenshot pad.bmp",
         "s.scn:1: FILE must name a .png file (usage: screenshot FILE.png)"},
        {"screenshot only extension", "screenshot .png",
         "s.scn:1: FILE must name a .png file (usage: screenshot FILE.png)"},
        {"in without command", "in \"Stashpoint\"",
         "s.scn:1: missing COMMAND (usage: in \"title\" COMMAND ...)"},
        {"in nested", "in \"A\" in \"B\" tap #1", "s.scn:1: 'in' cannot be nested"},
        {"in bad inner", "in \"A\" tap",
         "s.scn:1: missing TARGET (usage: tap #ID | tap #NAME | tap \"caption\" | tap ok | tap "
         "close | tap "
         "caption)"},
        {"unterminated", "type \"abc", "s.scn:1: unterminated string (missing closing quote)"},
        {"backslash at end", "type \"abc\\",
         "s.scn:1: unterminated string (missing closing quote)"},
        {"unknown escape", "type \"a\\qb\"", "s.scn:1: unknown escape \\q"},
        {"short \\u", "type \"\\u12G4\"", "s.scn:1: \\u needs four hex digits"},
        {"\\u at end", "type \"\\u12", "s.scn:1: \\u needs four hex digits"},
        {"repeat without a count", "type \"\\{}a\"",
         "s.scn:1: a repeat is \\{N}X or \\{N:TEXT} with N from 0 to 100000"},
        {"repeat count too large", "type \"\\{100001}a\"",
         "s.scn:1: a repeat is \\{N}X or \\{N:TEXT} with N from 0 to 100000"},
        {"repeat count not a number", "type \"\\{x}a\"",
         "s.scn:1: a repeat is \\{N}X or \\{N:TEXT} with N from 0 to 100000"},
        {"repeat of nothing", "type \"a\\{3}\"",
         "s.scn:1: \\{N} needs the character to repeat after it"},
        {"repeated text unclosed", "type \"\\{3:ab\"",
         "s.scn:1: \\{N:TEXT} needs its closing brace"},
        {"repeat inside a repeat", "type \"\\{3:\\{2}a}\"",
         "s.scn:1: a repeat cannot hold another repeat"},
        {"a string past a million characters",
         "type \"\\{100000:0123456789}\\{100000:0123456789}\"",
         "s.scn:1: a string may hold at most 1048576 characters"},
        {"brace escape outside a repeat", "type \"\\}\"", "s.scn:1: unknown escape \\}"},
        {"text after quote", "type \"a\"b", "s.scn:1: expected a space after the closing quote"},
        {"quote in word", "type a\"b\"",
         "s.scn:1: a quote inside a word (put a space before the string)"},
        {"bad UTF-8 in string", "type \"\xC3\"", "s.scn:1: invalid UTF-8 in a string"},
        {"overlong UTF-8", "type \"\xC0\xAF\"", "s.scn:1: invalid UTF-8 in a string"},
        {"UTF-8 surrogate", "type \"\xED\xA0\x80\"", "s.scn:1: invalid UTF-8 in a string"},
        {"bad UTF-8 in word", "start st\xFF", "s.scn:1: invalid UTF-8 in a word"},
        {"NUL byte", std::string_view("tap #1\0", 7).data(), "s.scn:1: NUL byte in the line"},
        {"error on the third line", "# header\n\nclipboard\n",
         "s.scn:3: missing TEXT (usage: clipboard \"text\")"},
        {"error line with CRLF", "mark\r\nmark\r\nbogus\r\n", "s.scn:3: unknown command 'bogus'"},
    };
    for (const Row& r : rows) {
        std::string_view text = r.script;
        if (std::string_view(r.name) == "NUL byte") {
            text = std::string_view("tap #1\0", 7);
        }
        ParseResult p = parseScript(text, "s.scn");
        ASSERT_FALSE(p.ok()) << r.name << ": parsed, expected error " << r.error;
        EXPECT_TRUE(p.commands.empty()) << r.name << ": commands kept after an error";
        ASSERT_EQ(p.errors.size(), 1u) << r.name;
        EXPECT_EQ(p.errors.front().describe(), r.error) << r.name;
    }
}

TEST(ScriptParser, Escapes) {
    struct Row {
        const char* name;
        const char* line;
        std::u16string text;
    } rows[] = {
        {"newline", "type \"a\\nb\"", u"a\nb"},
        {"carriage return", "type \"a\\rb\"", u"a\rb"},
        {"tab", "type \"a\\tb\"", u"a\tb"},
        {"backslash", "type \"a\\\\b\"", u"a\\b"},
        {"quote", "type \"say \\\"hi\\\"\"", u"say \"hi\""},
        {"\\u code unit", "type \"\\u00e9\\u20AC\"", u"\u00e9\u20ac"},
        {"surrogate pair as two escapes", "type \"\\uD83D\\uDE00\"", u"\U0001F600"},
        {"lone surrogate kept", "type \"\\uDC00\"", std::u16string(1, char16_t(0xDC00))},
        {"\\u0000 kept", "type \"a\\u0000b\"", std::u16string(u"a\0b", 3)},
        {"hash inside a string", "type \"# not a comment\" # but this is", u"# not a comment"},
        {"backslash in a word is plain", "expect reg-writes A\\n", u""},
        {"repeat of a character", "type \"x\\{5}ay\"", u"xaaaaay"},
        {"repeat of an escape", "type \"\\{3}\\u00e9\\{2}\\\"\"", u"\u00e9\u00e9\u00e9\"\""},
        {"repeat of a four-byte character", "type \"\\{2}\xF0\x9F\x98\x80\"",
         u"\U0001F600\U0001F600"},
        {"repeat of a text", "type \"<\\{3:ab\\n}>\"", u"<ab\nab\nab\n>"},
        {"a brace inside a repeated text", "type \"\\{2:{\\}}\"", u"{}{}"},
        {"repeat zero times", "type \"a\\{0}bc\"", u"ac"},
        {"repeat at the boundary", "type \"\\{1998}a\\{2}b\"", std::u16string(1998, u'a') + u"bb"},
        {"the largest count", "type \"\\{100000}-\"", std::u16string(100000, u'-')},
    };
    for (const Row& r : rows) {
        ParseResult p = parseScript(r.line, "e.scn");
        ASSERT_TRUE(p.ok()) << r.name << ": " << describe(p);
        ASSERT_EQ(p.commands.size(), 1u) << r.name;
        if (auto* t = std::get_if<Type>(&p.commands[0].action)) {
            EXPECT_EQ(t->text, r.text) << r.name;
        } else {
            auto* w = std::get_if<ExpectRegWrites>(&p.commands[0].action);
            ASSERT_NE(w, nullptr) << r.name;
            EXPECT_EQ(w->key, u"A\\n") << r.name << ": a word keeps its backslash";
        }
    }
}

// What a recording writes reads back as the text it was.
TEST(ScriptLexer, AQuotedTextReadsBackAsItWas) {
    struct Row {
        const char* name;
        std::u16string text;
        const char* quoted;
    } rows[] = {
        {"plain", u"Paste ", "\"Paste \""},
        {"escapes", u"a\"b\\c\r\nd\te", "\"a\\\"b\\\\c\\r\\nd\\te\""},
        {"control characters and DEL", std::u16string(u"\x01\x7F\0", 3),
         "\"\\u0001\\u007F\\u0000\""},
        {"lone surrogates", std::u16string{0xDC00, u'x', 0xD800}, "\"\\uDC00x\\uD800\""},
        {"a pair stays a character", u"\U0001F600", "\"\xF0\x9F\x98\x80\""},
        {"a long run repeats", std::u16string(1999, u'a') + u"z", "\"\\{1999}az\""},
        {"seven is no run", u"bbbbbbb", "\"bbbbbbb\""},
        {"a run of escapes", std::u16string(10, u'"'), "\"\\{10}\\\"\""},
        {"a run of pairs",
         u"\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600",
         "\"\\{8}\xF0\x9F\x98\x80\""},
        {"a run of braces", std::u16string(9, u'}'), "\"\\{9}}\""},
        {"longer than one repeat", std::u16string(100001, u'-'), "\"\\{100000}--\""},
    };
    for (const Row& r : rows) {
        const std::string quoted = quoteString(r.text);
        EXPECT_EQ(quoted, r.quoted) << r.name;
        LexResult lexed = lexLine("type " + quoted);
        ASSERT_TRUE(lexed) << r.name << ": " << lexed.error();
        ASSERT_EQ(lexed->size(), 2u) << r.name;
        EXPECT_EQ((*lexed)[1].text, r.text) << r.name;
    }
}

TEST(ScriptParser, CommentsBlankLinesAndLineNumbers) {
    const char* script = "# a scenario\n"
                         "\n"
                         "   \t  \n"
                         "start stashpoint   # starts the pad\n"
                         "#tap #1009\n"
                         "#Note: a comment that \"quotes\n"
                         "tap #1009\n"
                         "    # indented comment\n"
                         "expect text #1001 \"x # y\"";
    ParseResult p = parseScript(script, "c.scn");
    ASSERT_TRUE(p.ok()) << describe(p);
    ASSERT_EQ(p.commands.size(), 3u);
    EXPECT_EQ(p.commands[0].line, 4);
    EXPECT_EQ(p.commands[1].line, 7);
    EXPECT_EQ(p.commands[2].line, 9);
    EXPECT_TRUE(p.commands[2].action == Action(ExpectText{id(1001), u"x # y"}));
}

// A `#` word after a command begins its comment, except where the command takes a TARGET.
TEST(ScriptParser, AHashWordAfterACommandStartsAComment) {
    struct Row {
        const char* line;
        Action action;
    } rows[] = {
        {"appbutton 2 #2nd button", AppButton{2}},
        {"mark #1 is the first", Mark{}},
        {"tap #1009 #1002", Tap{id(1009)}},
        {"tap #IDC_PAD_PASTE #IDC_PAD_COPY", Tap{named("IDC_PAD_PASTE")}},
        {"mark #note: the first", Mark{}},
        {"tap #1009 # the Paste button", Tap{id(1009)}},
        {"start stashpoint #1 run", Start{u"stashpoint", {}}},
        {"start stashpoint \"#1\"", Start{u"stashpoint", {u"#1"}}},
        {"expect reg-writes K A #-B", ExpectRegWrites{u"K", {u"A"}}},
        {"in \"Stashpoint\" tap #1009 #3", in(u"Stashpoint", Tap{id(1009)})},
        {"select #1001 0 -1 #all", Select{id(1001), 0, -1}},
    };
    for (const Row& r : rows) {
        ParseResult p = parseScript(r.line, "h.scn");
        ASSERT_TRUE(p.ok()) << r.line << ": " << describe(p);
        ASSERT_EQ(p.commands.size(), 1u) << r.line;
        EXPECT_TRUE(p.commands[0].action == r.action) << r.line;
    }
    ParseResult missing = parseScript("tap-at 10 #20", "h.scn");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.errors.at(0).describe(), "h.scn:1: missing Y (usage: tap-at [TARGET] X Y)");
}

// Every error of a script is reported, in line order, up to the limit; nothing of it runs.
TEST(ScriptParser, ReportsEveryErrorUpToTwenty) {
    ParseResult three = parseScript("tap\nmark\nbogus\nwait 1 2\n\"x\"\nmark\n", "m.scn");
    std::vector<std::string> found;
    for (const ParseError& e : three.errors) {
        found.push_back(e.describe());
    }
    EXPECT_EQ(
        found,
        (std::vector<std::string>{
            "m.scn:1: missing TARGET (usage: tap #ID | tap #NAME | tap \"caption\" | tap ok | tap "
            "close | tap caption)",
            "m.scn:3: unknown command 'bogus'",
            "m.scn:4: unexpected argument '2' (usage: wait [MS])",
            "m.scn:5: a line must start with a command, not a string",
        }));
    EXPECT_TRUE(three.commands.empty());
    EXPECT_FALSE(three.stoppedEarly);

    std::string many;
    for (int i = 0; i < 25; ++i) {
        many += "bogus" + std::to_string(i) + "\n";
    }
    ParseResult limited = parseScript(many, "m.scn");
    ASSERT_EQ(limited.errors.size(), kMaxParseErrors);
    EXPECT_EQ(limited.errors.back().describe(), "m.scn:20: unknown command 'bogus19'");
    EXPECT_TRUE(limited.stoppedEarly);
    ParseResult exactly = parseScript(many.substr(0, many.find("bogus20")), "m.scn");
    EXPECT_EQ(exactly.errors.size(), kMaxParseErrors);
    EXPECT_FALSE(exactly.stoppedEarly) << "twenty errors and no more is the whole story";
}

// The help's table is the language: every usage names a command the parser knows, and a
// passing script's line counts its commands and its expectations.
TEST(ScriptParser, TheHelpTableIsTheLanguage) {
    ASSERT_GE(commandHelp().size(), 30u);
    for (const CommandHelp& c : commandHelp()) {
        std::string words = c.usage.substr(0, c.usage.find_first_of(" ["));
        if (words == "expect" || words == "reg") {
            std::size_t second = c.usage.find(' ', words.size() + 1);
            words = c.usage.substr(0, second);
        }
        ParseResult p = parseScript(words, "help.scn");
        const std::string error = p.ok() ? "" : p.errors.front().message;
        EXPECT_EQ(error.find("unknown command"), std::string::npos) << c.usage << ": " << error;
        EXPECT_FALSE(c.summary.empty()) << c.usage;
    }
    ParseResult p = parseScript("start x\nexpect running x\nin \"A\" expect text #1 \"\"\n"
                                "in \"A\" tap #1\nmark\nexpect reg-writes K\n",
                                "s.scn");
    ASSERT_TRUE(p.ok()) << describe(p);
    EXPECT_EQ(summary(p.commands), "6 commands, 3 expectations held");
    EXPECT_EQ(summary(parseScript("expect gone \"x\"", "s.scn").commands),
              "1 command, 1 expectation held");
}

// README's list of commands is the parser's: each usage appears there as it is written here.
TEST(ScriptParser, TheReadmeListsEveryCommandAsTheParserTakesIt) {
    std::ifstream in(POCKET_README, std::ios::binary);
    ASSERT_TRUE(in) << POCKET_README;
    const std::string readme((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
    for (const CommandHelp& c : commandHelp()) {
        EXPECT_NE(readme.find("`" + c.usage + "`"), std::string::npos)
            << "README.md does not list `" << c.usage << "`";
    }
}

TEST(ScriptParser, CrlfLineEndsAndBom) {
    std::string script = "\xEF\xBB\xBFstart stashpoint\r\ntype \"a\"\r\n\r\nkey Enter\r\n";
    ParseResult p = parseScript(script, "w.scn");
    ASSERT_TRUE(p.ok()) << describe(p);
    ASSERT_EQ(p.commands.size(), 3u);
    EXPECT_TRUE(p.commands[0].action == Action(Start{u"stashpoint", {}}))
        << "the BOM and the CR are not part of the name";
    EXPECT_TRUE(p.commands[1].action == Action(Type{u"a"})) << "a CR after a string is a line end";
    EXPECT_EQ(p.commands[2].line, 4);
    ParseResult noFinal = parseScript("mark\r\nwait", "w.scn");
    ASSERT_TRUE(noFinal.ok()) << describe(noFinal);
    EXPECT_EQ(noFinal.commands.size(), 2u) << "a last line without a line end counts";
}

TEST(ScriptParser, Utf8BecomesUtf16) {
    struct Row {
        const char* name;
        const char* utf8;
        std::u16string utf16;
    } rows[] = {
        {"ASCII", "abc", u"abc"},
        {"two bytes", "\xC3\xA9", u"\u00e9"},
        {"three bytes", "\xE2\x82\xAC", u"\u20ac"},
        {"four bytes become a pair", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"highest code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
    };
    for (const Row& r : rows) {
        ParseResult p = parseScript(std::string("clipboard \"") + r.utf8 + "\"", "u.scn");
        ASSERT_TRUE(p.ok()) << r.name << ": " << describe(p);
        EXPECT_TRUE(p.commands[0].action == Action(SetClipboard{r.utf16})) << r.name;
        ParseResult w = parseScript(std::string("start ") + r.utf8, "u.scn");
        ASSERT_TRUE(w.ok()) << r.name << " as a word: " << describe(w);
        EXPECT_TRUE(w.commands[0].action == Action(Start{r.utf16, {}})) << r.name << " as a word";
    }
    const char* bad[] = {"\x80",
                         "\xC3",
                         "\xE2\x82",
                         "\xF0\x9F\x98",
                         "\xF4\x90\x80\x80",
                         "\xE0\x80\xAF",
                         "\xF8\x88\x80\x80\x80",
                         "\xC3\x28"};
    for (const char* b : bad) {
        ParseResult w = parseScript(std::string("start ") + b, "u.scn");
        EXPECT_FALSE(w.ok()) << "accepted a word of invalid UTF-8 of " << strlen(b) << " bytes";
    }
}

} // namespace
} // namespace pocket::script
