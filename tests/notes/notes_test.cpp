// Notes and its note's file, on a real emulated device driven as a person drives it: the file's
// bytes (UTF-16LE after its mark), notes it cannot read kept whole under another name, a file
// it may not write left alone with the note kept in the window, a store that fills up, a write
// cut off at each point put right at the next start, and a note outside the store never reached.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "driver.h"
#include "pocket/device.h"
#include "runtime/kernel.h"
#include "script_parser.h"
#include "text/utf.h"

#include "../support/case_name.h"
#include "../support/full_disk.h"

namespace fs = std::filesystem;

namespace {

const std::string kBom = "\xFF\xFE";

// UTF-16LE bytes of ASCII or of any text, as the note's file holds them.
std::string utf16le(std::u16string_view text) {
    std::string out;
    for (char16_t c : text) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    }
    return out;
}

// A scenario's quoted string for any text.
std::string scenarioString(std::u16string_view text) {
    std::string out = "\"";
    for (char16_t c : text) {
        if (c == u'"' || c == u'\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == u'\r') {
            out += "\\r";
        } else if (c == u'\n') {
            out += "\\n";
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04X", static_cast<unsigned>(c));
            out += code;
        }
    }
    return out + "\"";
}

class Notes : public ::testing::Test {
  public:
    explicit Notes(fs::path deviceFolder = {})
        : device_(pocket::DeviceOptions{POCKET_PROGRAMS_DIR, {}, std::move(deviceFolder)}),
          driver_(device_) {}

    fs::path documents() const { return pocket::kernel::kernel().store.root() / "My Documents"; }
    void put(const std::string& name, const std::string& bytes) const {
        std::ofstream(documents() / name, std::ios::binary) << bytes;
    }
    std::string bytes(const std::string& name) const {
        std::ifstream in(documents() / name, std::ios::binary);
        EXPECT_TRUE(in) << name << " is missing";
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(documents())) {
            names.push_back(e.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    // Runs one scenario line; false with the driver's words in `why`.
    bool run(const std::string& line) {
        auto parsed = pocket::script::parseScript(line, "line");
        if (!parsed.ok()) {
            why_ = parsed.errors.front().describe();
            return false;
        }
        pocket::driver::StepResult r = driver_.run(parsed.commands.at(0).action);
        why_ = line + ": " + r.message;
        return r.ok;
    }
    const std::string& why() const { return why_; }
    // The text of the message box in front, or nothing when none is.
    std::u16string report() const {
        auto& wm = pocket::kernel::kernel().windows;
        const pocket::kernel::Window* active = wm.find(wm.active());
        if (active == nullptr) {
            return u"";
        }
        for (HWND child : active->children) {
            const pocket::kernel::Window* c = wm.find(child);
            if (c != nullptr && c->id == -1 && !c->text.empty()) {
                return c->text;
            }
        }
        return u"";
    }

  private:
    pocket::Device device_;
    pocket::driver::Driver driver_;
    std::string why_;
};

TEST_F(Notes, TheNoteIsWrittenAsUtf16AfterItsMarkAndReadBack) {
    ASSERT_TRUE(run("start notes")) << why();
    ASSERT_TRUE(run("type \"caf\\u00E9 \\uD83D\\uDE00\\r\\nline 2\"")) << why();
    ASSERT_TRUE(run("tap ok")) << why();
    EXPECT_EQ(bytes("Notes.txt"), kBom + utf16le(u"caf\u00E9 \U0001F600\r\nline 2"));
    EXPECT_EQ(files(), std::vector<std::string>{"Notes.txt"}) << "nothing left beside it";
    ASSERT_TRUE(run("start notes")) << why();
    EXPECT_TRUE(run("expect text #100 " + scenarioString(u"caf\u00E9 \U0001F600\r\nline 2")))
        << why();
}

// What the note's file holds at the start, and what Notes makes of it. Nothing is ever lost: a
// file Notes cannot read is kept, byte for byte, as "Notes (1).txt", and the person is told.
struct ReadCase {
    const char* name;
    std::string file;     // Notes.txt's bytes
    std::u16string shown; // the box's text
    bool keptAside;       // moved to Notes (1).txt
    friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }
};

class NotesReading : public Notes, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(NotesReading, ReadsWhatItCanAndKeepsTheRestWhole) {
    const ReadCase& c = GetParam();
    put("Notes.txt", c.file);
    ASSERT_TRUE(run("start notes")) << why();
    if (c.keptAside) {
        std::u16string said = report();
        EXPECT_NE(said.find(u"Notes (1).txt"), std::u16string::npos)
            << pocket::text::utf16ToUtf8(said);
        ASSERT_TRUE(run("tap \"OK\"")) << why();
        EXPECT_EQ(bytes("Notes (1).txt"), c.file);
        EXPECT_FALSE(fs::exists(documents() / "Notes.txt"));
    } else {
        EXPECT_EQ(report(), u"");
    }
    EXPECT_TRUE(run("expect focus #100")) << why();
    EXPECT_TRUE(run("expect text #100 " + scenarioString(c.shown))) << why();
    // Closing writes the note only when it changed: a note read is left as it was.
    ASSERT_TRUE(run("tap ok")) << why();
    if (!c.keptAside) {
        EXPECT_EQ(bytes("Notes.txt"), c.file);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, NotesReading,
    ::testing::Values(
        ReadCase{"a note", kBom + utf16le(u"abc\r\ndef"), u"abc\r\ndef", false},
        ReadCase{"an empty file", "", u"", false}, ReadCase{"the mark alone", kBom, u"", false},
        ReadCase{"a lone line feed kept as it is", kBom + utf16le(u"a\nb"), u"a\nb", false},
        ReadCase{"ASCII without a mark", "plain text", u"", true},
        ReadCase{"UTF-8 with its mark", "\xEF\xBB\xBFplain", u"", true},
        ReadCase{"UTF-16 big-endian", "\xFE\xFF" + std::string("\0a", 2), u"", true},
        ReadCase{"an odd length", kBom + std::string("a\0b", 3), u"", true},
        ReadCase{"a zero inside", kBom + utf16le(std::u16string(u"a\0b", 3)), u"", true},
        ReadCase{"larger than a note", kBom + utf16le(std::u16string(65536, u'x')), u"", true},
        ReadCase{"the largest note", kBom + utf16le(std::u16string(65535, u'x')),
                 std::u16string(65535, u'x'), false}),
    testsupport::CaseName{});

TEST_F(Notes, AnUnreadableNoteIsKeptUnderTheFirstFreeName) {
    put("Notes.txt", "not a note");
    put("Notes (1).txt", "someone else's");
    ASSERT_TRUE(run("start notes")) << why();
    EXPECT_NE(report().find(u"Notes (2).txt"), std::u16string::npos);
    ASSERT_TRUE(run("tap \"OK\"")) << why();
    EXPECT_EQ(bytes("Notes (1).txt"), "someone else's");
    EXPECT_EQ(bytes("Notes (2).txt"), "not a note");
    ASSERT_TRUE(run("type \"fresh\"")) << why();
    ASSERT_TRUE(run("tap ok")) << why();
    EXPECT_EQ(bytes("Notes.txt"), kBom + utf16le(u"fresh"));
}

// A note file Notes may not write over: the note stays in the window, the person is told why,
// and the file is as it was. An empty note has nothing to lose, so the window ends.
TEST_F(Notes, ANoteThatCannotBeWrittenStaysInTheWindow) {
    put("Notes.txt", kBom + utf16le(u"kept"));
    fs::permissions(documents() / "Notes.txt", fs::perms::owner_read);
    ASSERT_TRUE(run("start notes")) << why();
    ASSERT_TRUE(run("expect text #100 \"kept\"")) << why();
    ASSERT_TRUE(run("type \"more \"")) << why();
    ASSERT_TRUE(run("tap ok")) << why();
    std::u16string said = report();
    EXPECT_NE(said.find(u"read-only"), std::u16string::npos) << pocket::text::utf16ToUtf8(said);
    ASSERT_TRUE(run("tap \"OK\"")) << why();
    EXPECT_TRUE(run("expect foreground \"Notes\"")) << why();
    EXPECT_TRUE(run("expect focus #100")) << why();
    EXPECT_TRUE(run("expect text #100 \"more kept\"")) << why();
    EXPECT_EQ(bytes("Notes.txt"), kBom + utf16le(u"kept"));
    EXPECT_EQ(files(), std::vector<std::string>{"Notes.txt"});
    // Made writable again, the same ok writes it.
    fs::permissions(documents() / "Notes.txt", fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(run("tap ok")) << why();
    EXPECT_TRUE(run("expect gone \"Notes\"")) << why();
    EXPECT_EQ(bytes("Notes.txt"), kBom + utf16le(u"more kept"));
}

TEST_F(Notes, AFolderWhereTheNoteWouldBeIsNeverWrittenOver) {
    fs::create_directory(documents() / "Notes.txt");
    std::ofstream(documents() / "Notes.txt" / "inside") << "x";
    ASSERT_TRUE(run("start notes")) << why();
    EXPECT_NE(report().find(u"will not write over it"), std::u16string::npos);
    ASSERT_TRUE(run("tap \"OK\"")) << why();
    ASSERT_TRUE(run("type \"typed\"")) << why();
    ASSERT_TRUE(run("menu \"File\" \"Exit\"")) << why();
    EXPECT_NE(report().find(u"could not be written"), std::u16string::npos);
    ASSERT_TRUE(run("tap \"OK\"")) << why();
    EXPECT_TRUE(run("expect text #100 \"typed\"")) << why();
    EXPECT_TRUE(fs::is_directory(documents() / "Notes.txt"));
    EXPECT_TRUE(fs::exists(documents() / "Notes.txt" / "inside"));
    // Emptied, the note has nothing to keep: Exit ends Notes.
    ASSERT_TRUE(run("menu \"Edit\" \"Select All\"")) << why();
    ASSERT_TRUE(run("key Delete")) << why();
    ASSERT_TRUE(run("menu \"File\" \"Exit\"")) << why();
    EXPECT_TRUE(run("expect gone \"Notes\"")) << why();
}

// A write cut off at each point between its steps leaves these files; the next start finds the
// last note that was whole and leaves nothing beside it.
struct RecoveryCase {
    const char* name;
    const char* note;  // Notes.txt, or null
    const char* fresh; // Notes.txt.new
    const char* old;   // Notes.txt.old
    const char16_t* shown;
    friend void PrintTo(const RecoveryCase& c, std::ostream* os) { *os << c.name; }
};

class NotesRecovery : public Notes, public ::testing::WithParamInterface<RecoveryCase> {};

TEST_P(NotesRecovery, TheNextStartFindsTheLastWholeNote) {
    const RecoveryCase& c = GetParam();
    auto note = [](const char* text) {
        return kBom + utf16le(pocket::text::utf8ToUtf16(text).value());
    };
    if (c.note != nullptr) {
        put("Notes.txt", note(c.note));
    }
    if (c.fresh != nullptr) {
        put("Notes.txt.new", note(c.fresh));
    }
    if (c.old != nullptr) {
        put("Notes.txt.old", note(c.old));
    }
    ASSERT_TRUE(run("start notes")) << why();
    EXPECT_TRUE(run("expect text #100 " + scenarioString(c.shown))) << why();
    std::vector<std::string> left = files();
    std::vector<std::string> expected;
    if (c.shown[0] != 0) {
        expected.push_back("Notes.txt");
    }
    EXPECT_EQ(left, expected);
}

INSTANTIATE_TEST_SUITE_P(
    CutOff, NotesRecovery,
    ::testing::Values(
        // Cut off while the new note was written: the old note stands.
        RecoveryCase{"while the new note is written", "old note", "new no", nullptr, u"old note"},
        // The old note moved aside: the new one is whole, and goes into place.
        RecoveryCase{"between the two moves", nullptr, "new note", "old note", u"new note"},
        // The new one in place, the old one not yet deleted.
        RecoveryCase{"before the old note is deleted", "new note", nullptr, "old note",
                     u"new note"},
        RecoveryCase{"with only the old note aside", nullptr, nullptr, "old note", u"old note"},
        // A first note cut off before it was in place: there was no note before it.
        RecoveryCase{"a first note", nullptr, "new no", nullptr, u""}),
    testsupport::CaseName{});

// Whatever else comes to the front, the note is on file: a soft reset after it keeps the note.
TEST_F(Notes, TheNoteIsOnFileWhenAnotherWindowComesToTheFront) {
    ASSERT_TRUE(run("start notes")) << why();
    ASSERT_TRUE(run("type \"switched away\"")) << why();
    EXPECT_FALSE(fs::exists(documents() / "Notes.txt"));
    ASSERT_TRUE(run("start unload")) << why();
    ASSERT_TRUE(run("expect foreground \"Remove Programs\"")) << why();
    EXPECT_EQ(bytes("Notes.txt"), kBom + utf16le(u"switched away"));
    ASSERT_TRUE(run("reset")) << why();
    ASSERT_TRUE(run("start notes")) << why();
    EXPECT_TRUE(run("expect text #100 \"switched away\"")) << why();
}

// The note's folder, \My Documents, leads out of the store: Notes reads nothing there and
// writes nothing there.
TEST_F(Notes, ANoteOutsideTheStoreIsNeverReached) {
    fs::path outside = pocket::kernel::kernel().store.root().parent_path() / "outside";
    fs::create_directories(outside);
    std::ofstream(outside / "Notes.txt", std::ios::binary) << kBom + utf16le(u"secret");
    fs::remove_all(documents());
    fs::create_directory_symlink(outside, documents());
    ASSERT_TRUE(run("start notes")) << why();
    EXPECT_NE(report().find(u"could not be read"), std::u16string::npos);
    ASSERT_TRUE(run("tap \"OK\"")) << why();
    EXPECT_TRUE(run("expect text #100 \"\"")) << why();
    ASSERT_TRUE(run("type \"mine\"")) << why();
    ASSERT_TRUE(run("tap ok")) << why();
    ASSERT_TRUE(run("tap \"OK\"")) << why();
    std::ifstream in(outside / "Notes.txt", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kBom + utf16le(u"secret"));
    EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1);
}

// A store that fills up: the write fails whole, the old note stays, nothing is left beside it,
// and once there is room the same ok writes the note.
class NotesOnAFullDisk : public ::testing::Test {
  protected:
    testsupport::FullDisk disk;
};

TEST_F(NotesOnAFullDisk, AFullStoreKeepsTheOldNoteAndTheNewOneInTheWindow) {
    struct Run : Notes {
        explicit Run(const fs::path& folder) : Notes(folder) {}
        void TestBody() override {}
    } notes(disk / "device");
    ASSERT_TRUE(notes.run("start notes")) << notes.why();
    ASSERT_TRUE(notes.run("type \"first\"")) << notes.why();
    ASSERT_TRUE(notes.run("tap ok")) << notes.why();
    ASSERT_TRUE(notes.run("start notes")) << notes.why();
    ASSERT_TRUE(notes.run("type \"\\{2000}a\"")) << notes.why();
    disk.fill();
    ASSERT_TRUE(notes.run("tap ok")) << notes.why();
    std::u16string said = notes.report();
    EXPECT_TRUE(said.find(u"the store is full") != std::u16string::npos ||
                said.find(u"read-only") != std::u16string::npos)
        << pocket::text::utf16ToUtf8(said);
    ASSERT_TRUE(notes.run("tap \"OK\"")) << notes.why();
    EXPECT_TRUE(notes.run("expect foreground \"Notes\"")) << notes.why();
    EXPECT_EQ(notes.bytes("Notes.txt"), kBom + utf16le(u"first"));
    EXPECT_EQ(notes.files(), std::vector<std::string>{"Notes.txt"});
    disk.release();
    ASSERT_TRUE(notes.run("tap ok")) << notes.why();
    EXPECT_TRUE(notes.run("expect gone \"Notes\"")) << notes.why();
    EXPECT_EQ(notes.bytes("Notes.txt"), kBom + utf16le(std::u16string(2000, u'a') + u"first"));
}

} // namespace
