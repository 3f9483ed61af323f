// The hive's .reg text: the form each value is written in, byte-exact round trips, the layout
// regedit uses, the encodings read, and the errors a damaged file gives (with its line).
#include "registry/reg_format.h"
#include "registry/text.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include "../support/case_name.h"

using namespace pocket::registry;
using regtest::ascii;
using regtest::Bytes;
using regtest::utf16;

namespace {

const KeyPath kKey{Root::LocalMachine, {u"Software", u"Quorvane", u"Stashpoint"}};

KeyTree reparse(const KeyTree& tree) {
    Bytes file = encodeHiveFile(formatRegText(tree));
    ParseResult parsed = parseRegFile(file);
    EXPECT_FALSE(parsed.error) << (parsed.error ? parsed.error->message : "");
    KeyTree back;
    applyChanges(parsed.changes, back);
    return back;
}

const std::string kHeadForEscapes =
    "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\S]\r\n";

struct FormCase {
    const char* name;
    std::u16string valueName;
    DataType type;
    Bytes data;
    std::string line; // the value's first line in the file
};

Bytes repeat(size_t n) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) {
        b[i] = static_cast<std::uint8_t>(i);
    }
    return b;
}

const FormCase kForms[] = {
    {"plain text", u"MEM0", 1, utf16(u"No Data"), "\"MEM0\"=\"No Data\""},
    {"empty text", u"MEM1", 1, utf16(u""), "\"MEM1\"=\"\""},
    {"quotes and backslashes", u"a\"b\\c", 1, utf16(u"C:\\dir\\\"x\""),
     "\"a\\\"b\\\\c\"=\"C:\\\\dir\\\\\\\"x\\\"\""},
    {"non-BMP text stays plain", u"emoji", 1, utf16(u"smile \U0001F600"),
     "\"emoji\"=\"smile \xF0\x9F\x98\x80\""},
    {"default value", u"", 1, utf16(u"C:\\CEAppMgr.exe"), "@=\"C:\\\\CEAppMgr.exe\""},
    {"CRLF in text goes hex(1)", u"t", 1, utf16(u"a\r\nb"),
     "\"t\"=hex(1):61,00,0d,00,0a,00,62,00,00,00"},
    {"text without its zero", u"t", 1, utf16(u"ab", false), "\"t\"=hex(1):61,00,62,00"},
    {"two zeros", u"t", 1, Bytes{0x61, 0, 0, 0, 0, 0}, "\"t\"=hex(1):61,00,00,00,00,00"},
    {"odd length", u"t", 1, Bytes{0x61, 0, 0}, "\"t\"=hex(1):61,00,00"},
    {"lone surrogate", u"t", 1, Bytes{0x00, 0xD8, 0, 0}, "\"t\"=hex(1):00,d8,00,00"},
    {"high surrogate before a letter", u"t", 1, Bytes{0x00, 0xD8, 0x61, 0, 0, 0},
     "\"t\"=hex(1):00,d8,61,00,00,00"},
    {"pair in the wrong order", u"t", 1, Bytes{0x00, 0xDC, 0x00, 0xD8, 0, 0},
     "\"t\"=hex(1):00,dc,00,d8,00,00"},
    {"tab is a control", u"t", 1, utf16(u"a\tb"), "\"t\"=hex(1):61,00,09,00,62,00,00,00"},
    {"zero bytes", u"t", 1, Bytes{}, "\"t\"=hex(1):"},
    {"expand sz", u"e", 2, utf16(u"%T%"), "\"e\"=hex(2):25,00,54,00,25,00,00,00"},
    {"binary", u"b", 3, Bytes{0, 0xff, 0x10}, "\"b\"=hex:00,ff,10"},
    {"empty binary", u"b", 3, Bytes{}, "\"b\"=hex:"},
    {"dword", u"Button", 4, regtest::dword(0x12ab), "\"Button\"=dword:000012ab"},
    {"dword of 3 bytes", u"d", 4, Bytes{1, 2, 3}, "\"d\"=hex(4):01,02,03"},
    {"dword of 8 bytes", u"d", 4, Bytes{1, 2, 3, 4, 5, 6, 7, 8},
     "\"d\"=hex(4):01,02,03,04,05,06,07,08"},
    {"multi sz", u"m", 7, Bytes{0x61, 0, 0, 0, 0, 0}, "\"m\"=hex(7):61,00,00,00,00,00"},
    {"qword type", u"q", 11, Bytes{1, 0, 0, 0, 0, 0, 0, 0}, "\"q\"=hex(b):01,00,00,00,00,00,00,00"},
    {"odd type number", u"n", 0x12345, Bytes{9}, "\"n\"=hex(12345):09"},
    {"none type", u"z", 0, Bytes{}, "\"z\"=hex(0):"},
};

class FormTable : public ::testing::TestWithParam<FormCase> {};

TEST_P(FormTable, IsWrittenInItsFormAndReadBackByteForByte) {
    const FormCase& c = GetParam();
    KeyTree tree;
    tree.ensure(kKey).setValue(c.valueName, c.type, c.data);
    std::string text = pocket::text::utf16ToUtf8(formatRegText(tree));
    EXPECT_NE(text.find("\r\n" + c.line + "\r\n"), std::string::npos)
        << c.name << ": expected line " << c.line << " in\n"
        << text;
    KeyTree back = reparse(tree);
    ASSERT_TRUE(back.find(kKey)) << c.name;
    const Value* v = back.find(kKey)->value(c.valueName);
    ASSERT_TRUE(v) << c.name;
    EXPECT_EQ(v->name, c.valueName) << c.name;
    EXPECT_EQ(v->type, c.type) << c.name;
    EXPECT_EQ(v->data, c.data) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Forms, FormTable, ::testing::ValuesIn(kForms), testsupport::CaseName());

TEST(RegFormat, WholeFileLayoutAndOrder) {
    KeyTree tree;
    Key& settings = tree.ensure(kKey);
    settings.setValue(u"MEM1", 1, utf16(u"one"));
    settings.setValue(u"Install", 4, regtest::dword(1));
    settings.setValue(u"MEM0", 1, utf16(u"zero"));
    tree.ensure({Root::LocalMachine, {u"software", u"beta"}});
    tree.ensure({Root::LocalMachine, {u"Software", u"Alpha"}});
    tree.ensure({Root::CurrentUser, {u"Control Panel"}});
    std::u16string expected = u"Windows Registry Editor Version 5.00\r\n\r\n"
                              u"[HKEY_CURRENT_USER\\Control Panel]\r\n\r\n"
                              u"[HKEY_LOCAL_MACHINE\\Software]\r\n\r\n"
                              u"[HKEY_LOCAL_MACHINE\\Software\\Alpha]\r\n\r\n"
                              u"[HKEY_LOCAL_MACHINE\\Software\\beta]\r\n\r\n"
                              u"[HKEY_LOCAL_MACHINE\\Software\\Quorvane]\r\n\r\n"
                              u"[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Stashpoint]\r\n"
                              u"\"MEM1\"=\"one\"\r\n"
                              u"\"Install\"=dword:00000001\r\n"
                              u"\"MEM0\"=\"zero\"\r\n\r\n";
    EXPECT_EQ(pocket::text::utf16ToUtf8(formatRegText(tree)), pocket::text::utf16ToUtf8(expected));
    Bytes file = encodeHiveFile(expected);
    ASSERT_GE(file.size(), 4u);
    EXPECT_EQ(file[0], 0xFF);
    EXPECT_EQ(file[1], 0xFE);
    EXPECT_EQ(file[2], 'W');
    EXPECT_EQ(file[3], 0);
    EXPECT_TRUE(reparse(tree) == tree);
}

TEST(RegFormat, LongHexIsWrappedAsRegeditWrapsIt) {
    KeyTree tree;
    tree.ensure(kKey).setValue(u"Bin", 3, repeat(100));
    std::string text = pocket::text::utf16ToUtf8(formatRegText(tree));
    size_t start = text.find("\"Bin\"=hex:");
    ASSERT_NE(start, std::string::npos);
    std::vector<std::string> lines;
    for (size_t pos = start; pos < text.size();) {
        size_t end = text.find("\r\n", pos);
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 2;
        if (lines.back().empty() || lines.back().back() != '\\') {
            break;
        }
    }
    // 23 bytes on the first line, 25 on each continuation, regedit's layout.
    ASSERT_EQ(lines.size(), 5u) << text;
    EXPECT_EQ(lines[0].size(), 80u) << lines[0];
    EXPECT_EQ(lines[0].substr(0, 19), "\"Bin\"=hex:00,01,02,");
    EXPECT_EQ(lines[0].substr(lines[0].size() - 4), "16,\\");
    EXPECT_EQ(lines[1].substr(0, 5), "  17,");
    EXPECT_EQ(lines[1].size(), 78u) << lines[1];
    EXPECT_EQ(lines[3].size(), 78u) << lines[3];
    EXPECT_EQ(lines[4], "  62,63");
    for (auto& l : lines) {
        EXPECT_LE(l.size(), 80u) << l;
    }
    EXPECT_TRUE(reparse(tree) == tree);
}

TEST(RegFormat, EveryValueTypeInOneHiveRoundTrips) {
    KeyTree tree;
    Key& k = tree.ensure(kKey);
    // The table reuses names; give each row its own.
    int i = 0;
    for (const auto& c : kForms) {
        k.setValue(u"v" + std::u16string(1, static_cast<char16_t>(u'A' + i++)) + c.valueName,
                   c.type, c.data);
    }
    k.setValue(u"Big", 3, repeat(5000));
    tree.ensure({Root::CurrentUser, {u"\u00c9t\u00e9 \U0001F600", u"x]y"}})
        .setValue(u"@", 1, utf16(u"at"));
    EXPECT_TRUE(reparse(tree) == tree);
}

// ---- Encodings read ----

const char kUtf8Hive[] = "Windows Registry Editor Version 5.00\r\n"
                         "\r\n"
                         "[HKLM\\Software\\Quorvane\\Stashpoint]\r\n"
                         "\"MEM0\"=\"caf\xc3\xa9 \xf0\x9f\x98\x80\"\r\n"
                         "\"Button\"=dword:00000002\n"
                         "\"Bin\"=hex:01,02,\\\n"
                         "   03\r\n"
                         "; a comment\r\n"
                         "@=\"d\"\r\n";

void expectUtf8HiveContent(const KeyTree& tree) {
    const Key* k = tree.find(kKey);
    ASSERT_TRUE(k);
    ASSERT_TRUE(k->value(u"MEM0"));
    EXPECT_EQ(k->value(u"MEM0")->data, utf16(u"caf\u00e9 \U0001F600"));
    ASSERT_TRUE(k->value(u"Button"));
    EXPECT_EQ(k->value(u"Button")->data, regtest::dword(2));
    ASSERT_TRUE(k->value(u"Bin"));
    EXPECT_EQ(k->value(u"Bin")->data, (Bytes{1, 2, 3}));
    ASSERT_TRUE(k->value(u""));
}

TEST(RegFormat, ReadsUtf8WithAndWithoutBomAndUtf16) {
    struct Encoding {
        const char* name;
        Bytes bytes;
    };
    Bytes plain = ascii(kUtf8Hive);
    Bytes withBom = plain;
    withBom.insert(withBom.begin(), {0xEF, 0xBB, 0xBF});
    std::u16string wide = *pocket::text::utf8ToUtf16(kUtf8Hive);
    Bytes utf16Bom = regtest::utf16File(wide);
    Bytes utf16NoBom(utf16Bom.begin() + 2, utf16Bom.end());
    const Encoding encodings[] = {{"UTF-8", plain},
                                  {"UTF-8 with BOM", withBom},
                                  {"UTF-16LE with BOM", utf16Bom},
                                  {"UTF-16LE without BOM", utf16NoBom}};
    for (const auto& e : encodings) {
        SCOPED_TRACE(e.name);
        ParseResult parsed = parseRegFile(e.bytes);
        ASSERT_FALSE(parsed.error) << e.name << ": " << parsed.error->message;
        KeyTree tree;
        applyChanges(parsed.changes, tree);
        expectUtf8HiveContent(tree);
    }
}

// Lines as the desktop's editor exports them (Wine's regedit /E, recorded from this hive's own
// import of the same values): line breaks in a text as \r and \n escapes, a tab as it is. They
// read back to the very bytes, and are written again in the form every editor reads.
TEST(RegFormat, ReadsTheDesktopEditorsEscapes) {
    struct Escaped {
        const char* line;
        std::u16string text;
        const char* writtenAs;
    };
    const Escaped cases[] = {
        {"\"crlf\"=\"l1\\r\\nl2\"", u"l1\r\nl2",
         "\"crlf\"=hex(1):6c,00,31,00,0d,00,0a,00,6c,00,32,00,00,00"},
        {"\"lf\"=\"a\\nb\"", u"a\nb", "\"lf\"=hex(1):61,00,0a,00,62,00,00,00"},
        {"\"cr\"=\"a\\rb\"", u"a\rb", "\"cr\"=hex(1):61,00,0d,00,62,00,00,00"},
        {"\"tab\"=\"a\tb\"", u"a\tb", "\"tab\"=hex(1):61,00,09,00,62,00,00,00"},
        {"\"path\"=\"C:\\\\new\\\\\"", u"C:\\new\\", "\"path\"=\"C:\\\\new\\\\\""},
    };
    for (const Escaped& c : cases) {
        SCOPED_TRACE(c.line);
        ParseResult parsed = parseRegFile(ascii(kHeadForEscapes + c.line + "\r\n"));
        ASSERT_FALSE(parsed.error) << parsed.error->message;
        KeyTree tree;
        applyChanges(parsed.changes, tree);
        const Key* k = tree.find(KeyPath{Root::LocalMachine, {u"S"}});
        ASSERT_TRUE(k);
        ASSERT_EQ(k->values.size(), 1u);
        EXPECT_EQ(k->values[0].type, 1u);
        EXPECT_EQ(k->values[0].data, utf16(c.text));
        std::string written = pocket::text::utf16ToUtf8(formatRegText(tree));
        EXPECT_NE(written.find(std::string("\r\n") + c.writtenAs + "\r\n"), std::string::npos)
            << written;
    }
}

// ---- Damaged files ----

struct BadCase {
    const char* name;
    std::string text;
    int line;
    std::string message; // a fragment of the message
};

const std::string kHead = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\S]\r\n";

const BadCase kBadCases[] = {
    {"dword too big", kHead + "\"Button\"=dword:123456789\r\n", 4, "too big"},
    {"dword not hex", kHead + "\"Button\"=dword:0000000g\r\n", 4, "not a hex digit"},
    {"dword empty", kHead + "\"Button\"=dword:\r\n", 4, "no digits"},
    {"unterminated text", kHead + "\"MEM0\"=\"abc\r\n", 4, "no closing quote"},
    {"unterminated name", kHead + "\"MEM0=\"abc\"\r\n", 4, "expected '='"},
    {"unknown escape", kHead + "\"MEM0\"=\"C:\\dir\"\r\n", 4, "unknown escape"},
    {"tab escape, which no editor writes", kHead + "\"MEM0\"=\"a\\tb\"\r\n", 4, "unknown escape"},
    {"text after the string", kHead + "\"MEM0\"=\"a\" x\r\n", 4, "after the closing quote"},
    {"no header", "[HKEY_LOCAL_MACHINE\\S]\r\n", 1, "not a registry file"},
    {"REGEDIT4 header", "REGEDIT4\r\n\r\n", 1, "not a registry file"},
    {"empty file", "", 1, "empty"},
    {"cut inside the last line", kHead + "\"Button\"=dword:0000", 4, "truncated"},
    {"cut after a continuation", kHead + "\"b\"=hex:01,02,\\\r\n", 4, "truncated"},
    {"hex byte of three digits", kHead + "\"b\"=hex:01,002\r\n", 4, "more than two digits"},
    {"hex byte not hex", kHead + "\"b\"=hex:zz\r\n", 4, "not a hex digit"},
    {"empty hex item", kHead + "\"b\"=hex:01,,02\r\n", 4, "empty item"},
    {"hex type too big", kHead + "\"b\"=hex(123456789):01\r\n", 4, "too big"},
    {"hex type unclosed", kHead + "\"b\"=hex(4:01\r\n", 4, "hex(type)"},
    {"unknown value form", kHead + "\"b\"=word:1\r\n", 4, "unknown value form"},
    {"value before any key", "Windows Registry Editor Version 5.00\r\n\"a\"=\"b\"\r\n", 2,
     "before the first key"},
    {"unknown root", "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_NOWHERE\\S]\r\n", 3,
     "known root"},
    {"key line unclosed", "Windows Registry Editor Version 5.00\r\n\r\n[HKLM\\S\r\n", 3,
     "closing ']'"},
    {"doubled backslash in key", "Windows Registry Editor Version 5.00\r\n\r\n[HKLM\\S\\\\T]\r\n",
     3, "key path"},
    {"value name with control", kHead + "\"a\tb\"=\"x\"\r\n", 4, "control"},
    {"value under deleted key",
     "Windows Registry Editor Version 5.00\r\n\r\n[-HKLM\\S]\r\n\"a\"=\"b\"\r\n", 4,
     "being deleted"},
    {"deleting a root", "Windows Registry Editor Version 5.00\r\n\r\n[-HKLM]\r\n", 3, "root"},
    {"bad UTF-8 on line 5", kHead + "\"a\"=\"ok\"\r\n\"b\"=\"\xc3\x28\"\r\n", 5, "UTF-8"},
    {"garbage line", kHead + "junk\r\n", 4, "expected a key line"},
    {"dword of nine significant digits", kHead + "\"Button\"=dword:100000000\r\n", 4, "too big"},
    {"UTF-32 little-endian", std::string("\xFF\xFE\0\0W\0\0\0i\0\0\0", 12), 1, "UTF-32"},
    {"UTF-32 big-endian", std::string("\0\0\xFE\xFF\0\0\0W", 8), 1, "UTF-32"},
    {"UTF-32 without a mark", std::string("W\0\0\0i\0\0\0", 8), 1, "UTF-32"},
};

class BadTable : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadTable, IsRefusedWithItsLine) {
    const BadCase& c = GetParam();
    ParseResult parsed = parseRegFile(ascii(c.text));
    ASSERT_TRUE(parsed.error) << c.name << ": parsed without error";
    EXPECT_EQ(parsed.error->line, c.line) << c.name << ": " << parsed.error->message;
    EXPECT_NE(parsed.error->message.find(c.message), std::string::npos)
        << c.name << ": message was \"" << parsed.error->message << "\"";
    EXPECT_TRUE(parsed.changes.empty()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Bad, BadTable, ::testing::ValuesIn(kBadCases), testsupport::CaseName());

// "[HKEY_LOCAL_MACHINE\a\a...]" with `levels` keys below the root, on line 3.
std::string deepKeyFile(size_t levels) {
    std::string path = "HKEY_LOCAL_MACHINE";
    for (size_t i = 0; i < levels; ++i) {
        path += "\\a";
    }
    return "Windows Registry Editor Version 5.00\r\n\r\n[" + path + "]\r\n\"v\"=dword:1\r\n";
}

// Keys nest at most 512 levels below their root, as on the platform: a deeper key line is
// refused with its line however deep it goes; 512 levels are read, written and read back.
TEST(RegFormat, KeysNestAtMost512Levels) {
    for (size_t levels : {size_t{513}, size_t{50000}}) {
        ParseResult parsed = parseRegFile(ascii(deepKeyFile(levels)));
        ASSERT_TRUE(parsed.error) << levels << " levels were read";
        EXPECT_EQ(parsed.error->line, 3);
        EXPECT_NE(parsed.error->message.find("512 levels"), std::string::npos)
            << parsed.error->message;
    }
    ParseResult parsed = parseRegFile(ascii(deepKeyFile(512)));
    ASSERT_FALSE(parsed.error) << parsed.error->message;
    KeyTree tree;
    applyChanges(parsed.changes, tree);
    KeyPath deepest{Root::LocalMachine, std::vector<std::u16string>(512, u"a")};
    ASSERT_NE(tree.find(deepest), nullptr);
    EXPECT_TRUE(reparse(tree) == tree);
    KeyPath tooDeep = deepest;
    tooDeep.components.push_back(u"a");
    std::u16string text(u"HKLM");
    for (size_t i = 0; i < 513; ++i) {
        text += u"\\a";
    }
    EXPECT_FALSE(parseKeyPath(text));
    text.resize(text.size() - 2);
    EXPECT_TRUE(parseKeyPath(text));
}

// Loading keeps each key's values in the order first set and finds a later setting of the same
// name in any spelling, however many values a key holds.
TEST(RegFormat, ManyValuesLoadInOrderAndLaterSettingsWin) {
    std::string file = "Windows Registry Editor Version 5.00\r\n\r\n[HKLM\\S]\r\n";
    const int count = 20000;
    for (int i = 0; i < count; ++i) {
        file += "\"v" + std::to_string(i) + "\"=dword:" + std::to_string(i % 10) + "\r\n";
    }
    file += "\"V7\"=\"again\"\r\n\"v3\"=-\r\n";
    ParseResult parsed = parseRegFile(ascii(file));
    ASSERT_FALSE(parsed.error) << parsed.error->message;
    KeyTree tree;
    applyChanges(parsed.changes, tree);
    const Key* key = tree.find(KeyPath{Root::LocalMachine, {u"S"}});
    ASSERT_NE(key, nullptr);
    ASSERT_EQ(key->values.size(), static_cast<size_t>(count - 1));
    EXPECT_EQ(key->values[0].name, u"v0");
    EXPECT_EQ(key->values[3].name, u"v4") << "the deleted value left its place";
    EXPECT_EQ(key->values[6].name, u"v7") << "a later setting keeps the first spelling";
    EXPECT_EQ(key->values[6].type, 1u);
    EXPECT_EQ(key->value(u"V19999")->data, (Bytes{9, 0, 0, 0}));
    EXPECT_EQ(key->value(u"v3"), nullptr);
}

// Walks of the tree do not recurse by depth: a tree far deeper than any file may hold is walked,
// compared, named, pruned and freed without running out of stack.
TEST(KeyTree, AVeryDeepTreeIsWalkedWithoutRecursion) {
    const size_t depth = 200000;
    auto build = [&](KeyTree& tree) {
        Key* k = &tree.root(Root::LocalMachine);
        for (size_t i = 0; i < depth; ++i) {
            k = k->ensureChild(u"k").first;
        }
        k->setValue(u"v", 4, Bytes{1, 0, 0, 0});
        return k;
    };
    KeyTree one, two;
    Key* deepest = build(one);
    build(two);
    size_t keys = 0;
    one.forEach([&](const Key&) { ++keys; });
    EXPECT_EQ(keys, depth + kRootCount);
    EXPECT_TRUE(one == two);
    EXPECT_EQ(deepest->fullPath().size(),
              std::u16string_view(u"HKEY_LOCAL_MACHINE").size() + 2 * depth);
    std::shared_ptr<Key> held = one.root(Root::LocalMachine).sharedChild(u"k");
    EXPECT_TRUE(one.remove(KeyPath{Root::LocalMachine, {u"k"}}));
    EXPECT_TRUE(deepest->deleted);
    EXPECT_FALSE(one == two);
    held.reset(); // the last owner of the pruned subtree frees it
}

// Leading zeros make no number bigger: a dword with more than eight digits is read when it fits.
TEST(RegFormat, LeadingZerosOfADwordAreRead) {
    ParseResult parsed = parseRegFile(ascii(kHead + "\"Button\"=dword:000000001\r\n"));
    ASSERT_FALSE(parsed.error) << parsed.error->message;
    ASSERT_EQ(parsed.changes.size(), 2u);
    EXPECT_EQ(parsed.changes[1].data, (Bytes{1, 0, 0, 0}));
}

TEST(RegFormat, OddByteUtf16FileIsTruncated) {
    Bytes file = regtest::utf16File(u"Windows Registry Editor Version 5.00\r\n\r\n[HKLM\\S]\r\n");
    file.push_back(0x22);
    ParseResult parsed = parseRegFile(file);
    ASSERT_TRUE(parsed.error);
    EXPECT_EQ(parsed.error->line, 4);
    EXPECT_NE(parsed.error->message.find("truncated"), std::string::npos);
}

TEST(RegFormat, BigEndianIsRefused) {
    ParseResult parsed = parseRegFile(Bytes{0xFE, 0xFF, 0, 'W'});
    ASSERT_TRUE(parsed.error);
    EXPECT_NE(parsed.error->message.find("big-endian"), std::string::npos);
}

TEST(RegFormat, ImportDeletesKeysAndValues) {
    KeyTree tree;
    tree.ensure(kKey).setValue(u"MEM0", 1, utf16(u"x"));
    tree.ensure(kKey).setValue(u"MEM1", 1, utf16(u"y"));
    tree.ensure({Root::LocalMachine, {u"Software", u"Gone", u"Deeper"}});
    std::string text = "Windows Registry Editor Version 5.00\n\n"
                       "[-HKEY_LOCAL_MACHINE\\Software\\gone]\n\n"
                       "[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Stashpoint]\n"
                       "\"mem0\"=-\n"
                       "\"MEM2\"=\"new\"";
    ParseResult parsed = parseRegFile(ascii(text), {.requireFinalLineEnd = false});
    ASSERT_FALSE(parsed.error) << parsed.error->message;
    applyChanges(parsed.changes, tree);
    EXPECT_FALSE(tree.find({Root::LocalMachine, {u"Software", u"Gone"}}));
    const Key* k = tree.find(kKey);
    ASSERT_TRUE(k);
    EXPECT_FALSE(k->value(u"MEM0"));
    EXPECT_TRUE(k->value(u"MEM1"));
    ASSERT_TRUE(k->value(u"MEM2"));
    EXPECT_EQ(k->value(u"MEM2")->data, utf16(u"new"));
}

TEST(RegText, CaseFoldingCoversTheLettersOfKeyNames) {
    struct Pair {
        const char16_t* a;
        const char16_t* b;
        bool equal;
    };
    const Pair pairs[] = {{u"Software", u"SOFTWARE", true},
                          {u"caf\u00e9", u"CAF\u00c9", true},
                          {u"\u00ff", u"\u0178", true},
                          {u"\u0101", u"\u0100", true},
                          {u"\u013a", u"\u0139", true},
                          {u"\u03c9", u"\u03a9", true},
                          {u"\u0436", u"\u0416", true},
                          {u"\u0451", u"\u0401", true},
                          {u"\u00f7", u"\u00d7", false},
                          {u"a", u"b", false},
                          {u"ab", u"a", false}};
    for (const auto& p : pairs) {
        EXPECT_EQ(equalsNoCase(p.a, p.b), p.equal)
            << pocket::text::utf16ToUtf8(p.a) << " vs " << pocket::text::utf16ToUtf8(p.b);
    }
}

} // namespace
