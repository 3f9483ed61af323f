// The script driver against stashpoint on a real emulated device: every expectation that does
// not hold fails with what it found, lookups that are missing or ambiguous fail, and a failed
// script stops at its line.
#include <gtest/gtest.h>

#include <sstream>

#include "device_view.h"
#include "driver.h"
#include "runtime/kernel.h"
#include "script_parser.h"

#include "gfx/colors.h"
#include "screen/png_io.h"
#include "../support/case_name.h"
#include "../support/full_disk.h"
#include "../support/run_program.h"
#include "../support/installed_device.h"

namespace {

constexpr char kSetUp[] = "reg set HKLM\\Software\\Quorvane\\Stashpoint Install dword 1\n"
                          "reg set HKLM\\Software\\Quorvane\\Stashpoint MEM1 sz \"kept\"\n"
                          "start stashpoint\n";
constexpr int kSetUpLines = 3;

struct Outcome {
    int code = 0;
    std::string errors;
};

// A program built into the test: its exit code is the length of its command line.
int WINAPI lengthProgram(HINSTANCE, HINSTANCE, LPWSTR commandLine, int) {
    int n = 0;
    while (commandLine != nullptr && commandLine[n] != 0) {
        ++n;
    }
    return n;
}

Outcome runScript(const std::string& body) {
    std::string source = std::string(kSetUp) + body;
    auto parsed = pocket::script::parseScript(source, "case.sim");
    EXPECT_TRUE(parsed.ok()) << parsed.errors.front().describe();
    pocket::DeviceOptions options = testsupport::stashpointDevice();
    pocket::Device device(options);
    device.addProgram(u"length", lengthProgram);
    pocket::driver::Driver driver(device);
    std::ostringstream errors;
    int code = driver.runScript(parsed.commands, "case.sim", source, errors);
    return Outcome{code, errors.str()};
}

// Runs one scenario line through the driver.
pocket::driver::StepResult runLine(pocket::driver::Driver& driver, const std::string& line) {
    auto parsed = pocket::script::parseScript(line, "line");
    EXPECT_TRUE(parsed.ok()) << line;
    return driver.run(parsed.commands.at(0).action);
}

struct FailingCase {
    const char* name;
    const char* body;      // after the set-up; its last line is the one that fails
    const char* foundPart; // what the message says was found
};

class FailingExpectation : public testing::TestWithParam<FailingCase> {};

TEST_P(FailingExpectation, StopsAtItsLineAndSaysWhatItFound) {
    const FailingCase& c = GetParam();
    Outcome out = runScript(std::string(c.body) + "\nexpect text #1001 \"never checked\"\n");
    int lines =
        kSetUpLines + static_cast<int>(std::count(c.body, c.body + strlen(c.body), '\n')) + 1;
    EXPECT_EQ(out.code, 1) << c.name;
    std::string where = "case.sim:" + std::to_string(lines) + ": ";
    EXPECT_EQ(out.errors.rfind(where, 0), 0u) << c.name << ": " << out.errors;
    EXPECT_NE(out.errors.find(c.foundPart), std::string::npos) << c.name << ": " << out.errors;
    EXPECT_EQ(out.errors.find("never checked"), std::string::npos) << c.name << ": " << out.errors;
}

const FailingCase kFailing[] = {
    {"text", "expect text #1001 \"other\"", "found \"kept\""},
    {"label", "expect text #1006 \"2\"", "found \"1\""},
    {"selection", "select #1001 1 3\nexpect selection #1001 0 4", "found 1 3"},
    {"selection of a button", "expect selection \"Undo\" 0 0", "is not an edit box"},
    {"no such control", "tap #4242", "no control #4242"},
    {"caption of an edit box is no target", "tap \"kept\"", "no control \"kept\""},
    {"a caption without its trailing blank names the nearest", "tap \"Paste\"",
     "no control \"Paste\" in \"Stashpoint\"; the nearest: \"Paste \"\n"},
    {"a caption in the wrong case names the nearest", "tap \"copy\"", "the nearest: \"Copy\"\n"},
    {"a caption far from all names only the nearest", "tap \"Insertion\"",
     "the nearest: \"Insert\"\n"},
    {"running", "menu \"Tools\" \"Exit Stashpoint\"\nexpect running stashpoint",
     "ended with exit code 0"},
    {"exited", "expect exited stashpoint 0", "still running"},
    {"exit code", "menu \"Tools\" \"Exit Stashpoint\"\nexpect exited stashpoint 3", "exit code 0"},
    {"never started", "expect running PegHelp.exe", "no start of PegHelp.exe"},
    {"unknown program", "start nosuchprogram", "there is no program"},
    // As a person's tap would, it lands on what is over the control: the help page.
    {"a control under another window", "menu \"Tools\" \"Help\"\nin \"Stashpoint\" tap #1008",
     "shows a window \"Stashpoint Help\", not its dialog"},
    {"a Start-menu entry that is not there", "startmenu \"Calculator\"",
     "the Start menu has no \"Calculator\"; it has \"Stashpoint\", \"Notes\", \"Help\", "
     "\"Remove Programs\""},
    {"foreground", "expect foreground \"About...\"", "found \"Stashpoint\" in front"},
    {"visible", "expect visible \"About...\"", "found no such window"},
    {"hidden", "expect hidden \"Stashpoint\"", "found it shown"},
    {"gone", "expect gone \"Stashpoint\"", "found it"},
    {"focus", "expect focus \"Undo\"", "found the focus on #1001"},
    {"disabled", "expect disabled \"Undo\"", "found it enabled"},
    {"clipboard", "clipboard \"a\"\nexpect clipboard \"b\"", "found \"a\""},
    {"empty clipboard", "clipboard-empty\nexpect clipboard \"b\"", "found the clipboard empty"},
    {"reg text", "expect reg HKLM\\Software\\Quorvane\\Stashpoint MEM1 sz \"x\"",
     "found sz \"kept\""},
    {"reg number", "expect reg HKLM\\Software\\Quorvane\\Stashpoint Button dword 2",
     "found dword 1"},
    {"reg type", "expect reg HKLM\\Software\\Quorvane\\Stashpoint Button sz \"1\"",
     "found dword 1"},
    {"reg missing", "expect reg HKLM\\Software\\Quorvane\\Stashpoint Install missing",
     "found dword 1"},
    {"reg present", "expect reg HKLM\\Software\\Quorvane\\Stashpoint MEM2 dword 0",
     "found no such value"},
    {"broadcasts", "mark\nexpect broadcasts 1", "found 0"},
    {"reg writes",
     "mark\nmenu \"Tools\" \"Pop 'n Swap\" \"Use Button 2\"\n"
     "expect reg-writes HKLM\\Software\\Quorvane\\Stashpoint MEM1",
     "found Button"},
    {"hotkey held", "expect hotkey 1 none", "held by \"Stashpoint\""},
    {"hotkey free", "expect hotkey 2 \"Stashpoint\"", "found no program holding it"},
    {"launched", "expect launched PegHelp.exe \"Stashpoint.htm\"", "found no further start"},
    {"launched once only",
     "menu \"Tools\" \"Help\"\nexpect launched PegHelp.exe \"Stashpoint.htm\"\n"
     "expect launched PegHelp.exe \"Stashpoint.htm\"",
     "found no further start"},
    {"menu button", "menu \"File\" \"Open\"", "no button \"File\""},
    {"menu item", "menu \"Tools\" \"Print\"", "no item \"Print\""},
    {"sub-menu item", "menu \"Tools\" \"Pop 'n Swap\" \"Use Button 9\"",
     "no item \"Use Button 9\""},
    {"ok where no window asked for one", "tap ok",
     "the navigation bar shows no ok (the active window is a window \"Stashpoint\")"},
    {"close box of a dialog without a caption", "tap close", "\"Stashpoint\" has no caption"},
    {"a point past the control", "tap-at #1001 4 200", "the point 4, 200 is outside #1001"},
    {"a drag that starts past the control", "drag \"Copy\" 0 90 0 0", "is outside \"Copy\""},
    {"in a dialog that is not shown", "in \"About...\" tap #1", "no dialog \"About...\""},
    {"in a dialog", "in \"Stashpoint\" expect text #1001 \"x\"", "found \"kept\""},
    // Where two texts differ, with both around it.
    {"a text says where it differs", "expect text #1001 \"kelp\"",
     "found \"kept\"; they differ at character 2: expected U+006C \"l\", found U+0070 \"p\"\n"
     "    expected: \"kelp\"\n    found:    \"kept\"\n                 ^\n"},
    {"a clipboard text says where it differs", "clipboard \"a\\r\\nb\"\nexpect clipboard \"a\\nb\"",
     "found \"a\\r\\nb\"; they differ at character 1: expected U+000A \"\\n\", found U+000D "
     "\"\\r\""},
    {"a registry text says where it differs",
     "expect reg HKLM\\Software\\Quorvane\\Stashpoint MEM1 sz \"kep\"",
     "found sz \"kept\"; they differ at character 3: expected the end of the text, found U+0074 "
     "\"t\""},
    {"a title says where it differs", "expect foreground \"Stashpoint \"",
     "found \"Stashpoint\" in front; they differ at character 10: expected U+0020 \" \", found "
     "the end of the text"},
};

INSTANTIATE_TEST_SUITE_P(Driver, FailingExpectation, testing::ValuesIn(kFailing),
                         testsupport::CaseName());

TEST(Driver, AFailedMenuPickLeavesNoMenuOpen) {
    pocket::DeviceOptions options = testsupport::stashpointDevice();
    pocket::Device device(options);
    pocket::driver::Driver driver(device);
    auto run = [&](const std::string& line) { return runLine(driver, line); };
    ASSERT_TRUE(run("start stashpoint").ok);
    EXPECT_FALSE(run("menu \"Tools\" \"Pop 'n Swap\" \"Print\"").ok);
    // With a menu still open this tap would only close it.
    EXPECT_TRUE(run("tap \"2\"").ok);
    pocket::driver::StepResult label = run("expect text #1006 \"2\"");
    EXPECT_TRUE(label.ok) << label.message;
}

TEST(Driver, TapsByCaptionAndTypesThroughTheKeyboard) {
    Outcome out = runScript("tap #1001\n"
                            "select #1001 4 4\n"
                            "type \" Ab1!\"\n"
                            "expect text #1001 \"kept Ab1!\"\n"
                            "expect focus #1001\n"
                            "tap \"2\"\n"
                            "expect text #1006 \"2\"\n"
                            "tap \"Work Draft\"\n"
                            "expect text #1006 \"W\"\n"
                            "in \"Stashpoint\" tap #1002\n"
                            "expect text #1006 \"1\"\n"
                            "expect text #1001 \"kept\"\n");
    EXPECT_EQ(out.code, 0) << out.errors;
}

// The Start menu's entries start what they name: an installed program by its shortcut, and
// the platform's own.
TEST(Driver, StartMenuEntriesStartTheirPrograms) {
    pocket::Device device(testsupport::stashpointDevice());
    pocket::driver::Driver driver(device);
    for (const char* line :
         {"startmenu \"Stashpoint\"", "expect foreground \"Stashpoint\"",
          "expect running stashpoint", "startmenu \"Notes\"", "expect foreground \"Notes\"",
          "expect running notes", "startmenu \"Remove Programs\"",
          "expect foreground \"Remove Programs\"", "startmenu \"Help\"",
          "expect running PegHelp"}) {
        pocket::driver::StepResult r = runLine(driver, line);
        EXPECT_TRUE(r.ok) << line << ": " << r.message;
    }
}

TEST(Driver, TypedLineBreaksAreOneEnter) {
    Outcome out = runScript("tap #1001\n"
                            "select #1001 0 -1\n"
                            "type \"a\\r\\nb\\nc\\rd\"\n"
                            "expect text #1001 \"a\\r\\nb\\r\\nc\\r\\nd\"\n");
    EXPECT_EQ(out.code, 0) << out.errors;
}

// The host's wheel over a scrollable box scrolls it three lines a notch, as its bar's arrow does
// (and nothing where no box scrolls); the caret stays.
TEST(Driver, TheWheelScrollsTheBoxUnderIt) {
    pocket::DeviceOptions options = testsupport::stashpointDevice();
    pocket::Device device(options);
    pocket::driver::Driver driver(device);
    auto run = [&](const std::string& line) { return runLine(driver, line); };
    ASSERT_TRUE(run("start stashpoint").ok);
    ASSERT_TRUE(run("clipboard \"\\{12:line\\r\\n}end\"").ok);
    ASSERT_TRUE(run("tap \"Paste \"").ok);
    const pocket::driver::ControlLookup found = pocket::driver::findControl(
        pocket::driver::topDialog()->handle, {pocket::script::Target::Kind::Id, 1001, {}, {}});
    ASSERT_TRUE(found.control) << found.error;
    HWND box = found.control->handle;
    const POINT centre = pocket::driver::centreOf(*found.control);
    auto firstLine = [&] { return SendMessageW(box, EM_GETFIRSTVISIBLELINE, 0, 0); };
    DWORD start = 0, end = 0;
    SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const std::string at = std::to_string(centre.x) + " " + std::to_string(centre.y);
    const LRESULT last = firstLine(); // the paste left the caret, at the end, in view
    ASSERT_GT(last, 6);
    ASSERT_TRUE(run("wheel " + at + " 5").ok);
    EXPECT_EQ(firstLine(), 0);
    ASSERT_TRUE(run("wheel " + at + " -1").ok);
    EXPECT_EQ(firstLine(), 3);
    ASSERT_TRUE(run("wheel " + at + " -1").ok);
    EXPECT_EQ(firstLine(), 6);
    ASSERT_TRUE(run("wheel " + at + " 1").ok);
    EXPECT_EQ(firstLine(), 3);
    ASSERT_TRUE(run("wheel 120 10 -1").ok) << "over the navigation bar";
    EXPECT_EQ(firstLine(), 3);
    ASSERT_TRUE(run("wheel " + at + " -9").ok);
    EXPECT_EQ(firstLine(), last) << "no further than the last line allows";
    DWORD start2 = 0, end2 = 0;
    SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start2),
                 reinterpret_cast<LPARAM>(&end2));
    EXPECT_EQ(start2, start);
    EXPECT_EQ(end2, end);
}

TEST(Driver, ACommandLineIsTheArgumentsJoinedBySpaces) {
    Outcome out = runScript("start length.exe one two\n"
                            "expect exited LENGTH 7\n"
                            "expect launched Length.EXE \"one two\"\n");
    EXPECT_EQ(out.code, 0) << out.errors;
}

// A save that fails is no silent success: the step that could not write fails and says why,
// later steps fail while the hive holds what the disk does not, the first key close that can
// write clears it, and a power-off that cannot save says what is lost.
TEST(Driver, ARegistryThatCannotBeSavedFailsTheScript) {
    testsupport::FullDisk disk;
    pocket::DeviceOptions options = testsupport::stashpointDevice();
    options.registryFile = disk / "device.reg";
    pocket::Device device(options);
    pocket::driver::Driver driver(device);
    auto run = [&](const std::string& line) { return runLine(driver, line); };
    const std::string unsaved = "the registry is not saved: " + disk.reason();
    ASSERT_TRUE(run("start stashpoint").ok);
    ASSERT_TRUE(run("clipboard \"on disk\"").ok);
    ASSERT_TRUE(run("tap \"Paste \"").ok);

    disk.fill();
    ASSERT_TRUE(run("clipboard \"in memory only\"").ok);
    pocket::driver::StepResult paste = run("tap \"Paste \"");
    EXPECT_FALSE(paste.ok);
    EXPECT_EQ(paste.message.rfind(unsaved, 0), 0u) << paste.message;
    pocket::driver::StepResult expect =
        run("expect reg HKLM\\Software\\Quorvane\\Stashpoint MEM1 sz \"in memory only\"");
    EXPECT_FALSE(expect.ok) << "an expectation held on what the disk does not hold";

    disk.release();
    pocket::driver::StepResult retried = run("tap \"2\""); // ShowSlot closes the key
    EXPECT_TRUE(retried.ok) << retried.message;
    pocket::driver::StepResult saved =
        run("expect reg HKLM\\Software\\Quorvane\\Stashpoint MEM1 sz \"in memory only\"");
    EXPECT_TRUE(saved.ok) << saved.message;

    disk.fill();
    ASSERT_TRUE(run("clipboard \"lost\"").ok);
    EXPECT_FALSE(run("tap \"Paste \"").ok);
    std::optional<std::string> off = device.powerOff();
    ASSERT_TRUE(off) << "a power-off with unsaved changes said nothing";
    EXPECT_EQ(off->rfind(unsaved, 0), 0u) << *off;
    EXPECT_NE(off->find("lost"), std::string::npos) << *off;
}

// pocketsim itself: a script whose saves fail ends with 1 and says so, at the step and at the
// power-off that loses the changes.
TEST(Pocketsim, ARunWhoseRegistryCannotBeSavedExitsWithOne) {
    testsupport::FullDisk disk;
    disk.fill();
    testsupport::ProgramRun run =
        testsupport::runProgram(POCKETSIM_PATH, {"--script", POCKET_TEST_DIR "/passing.sim",
                                                 "--registry", (disk / "device.reg").string()});
    EXPECT_EQ(run.code, 1) << run.output;
    const std::string unsaved = "the registry is not saved: " + disk.reason();
    EXPECT_NE(run.output.find("passing.sim:"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(unsaved), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("pocketsim: " + unsaved), std::string::npos)
        << "the power-off did not say what is lost: " << run.output;
}

// A long run keeps a bounded record: old events leave the ring, messages are not recorded
// unless asked, starts are still matched after their events have gone, and an expectation whose
// events have left the ring fails and says why instead of counting what is left.
TEST(Driver, ALongRunKeepsABoundedRecord) {
    pocket::DeviceOptions options = testsupport::stashpointDevice();
    pocket::Device device(options);
    pocket::kernel::Trace& trace = pocket::kernel::kernel().trace;
    trace.setCapacity(64);
    pocket::driver::Driver driver(device);
    auto run = [&](const std::string& line) { return runLine(driver, line); };
    ASSERT_TRUE(run("start stashpoint").ok);
    ASSERT_TRUE(run("mark").ok);
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(run("clipboard \"paste " + std::to_string(i) + "\"").ok);
        ASSERT_TRUE(run("tap \"Paste \"").ok);
    }
    EXPECT_GE(trace.size(), 200u) << "five slot writes a paste";
    EXPECT_EQ(trace.since(0).size(), 64u);
    EXPECT_EQ(trace.since(0).dropped(), trace.size() - 64);
    // What is left of the long run is its pastes' registry work: the key opened, the slots written.
    for (const auto& e : trace.since(0)) {
        EXPECT_TRUE(e.kind == pocket::kernel::EventKind::RegistryWrite ||
                    e.kind == pocket::kernel::EventKind::RegistryOpen)
            << static_cast<int>(e.kind);
    }
    pocket::driver::StepResult writes =
        run("expect reg-writes HKLM\\Software\\Quorvane\\Stashpoint MEM1");
    EXPECT_FALSE(writes.ok);
    EXPECT_NE(writes.message.find("record since the mark lost its"), std::string::npos)
        << writes.message;
    pocket::driver::StepResult launched = run("expect launched stashpoint \"\"");
    EXPECT_TRUE(launched.ok) << launched.message;

    ASSERT_TRUE(run("mark").ok);
    ASSERT_TRUE(run("tap \"Paste \"").ok);
    writes = run("expect reg-writes HKLM\\Software\\Quorvane\\Stashpoint MEM1 MEM2 MEM3 MEM4 "
                 "MEM0");
    EXPECT_TRUE(writes.ok) << writes.message;
}

// Tests of message order ask for the whole run: every message is kept and nothing is dropped.
TEST(Driver, AWholeRunRecordKeepsEveryMessage) {
    pocket::DeviceOptions options = testsupport::stashpointDevice();
    pocket::Device device(options);
    pocket::kernel::Trace& trace = pocket::kernel::kernel().trace;
    trace.setCapacity(64);
    trace.recordEverything();
    ASSERT_TRUE(device.start(u"stashpoint"));
    ASSERT_TRUE(device.waitIdle()) << device.error();
    EXPECT_GT(trace.size(), 64u);
    EXPECT_TRUE(trace.since(0).complete());
    EXPECT_EQ(trace.since(0).size(), trace.size());
    const auto events = trace.since(0);
    EXPECT_NE(std::find_if(events.begin(), events.end(),
                           [](const auto& e) {
                               return e.kind == pocket::kernel::EventKind::Sent &&
                                      e.message == WM_INITDIALOG;
                           }),
              events.end());
}

// The screenshot is the screen as drawn: its size, and the pad's controls where they stand.
TEST(Driver, AScreenshotShowsThePadsControlsWhereTheyAre) {
    pocket::DeviceOptions options = testsupport::stashpointDevice();
    pocket::Device device(options);
    pocket::driver::Driver driver(device);
    std::string file = testing::TempDir() + "/driver-shot.png";
    for (const std::string& line : {std::string("start stashpoint"), "screenshot " + file}) {
        auto parsed = pocket::script::parseScript(line, "line");
        ASSERT_TRUE(parsed.ok()) << line;
        pocket::driver::StepResult result = driver.run(parsed.commands.at(0).action);
        ASSERT_TRUE(result.ok) << line << ": " << result.message;
    }
    auto shot = pocket::screen::readPng(file);
    ASSERT_TRUE(shot) << shot.error();
    ASSERT_EQ(shot->width(), 240);
    ASSERT_EQ(shot->height(), 320);
    std::optional<pocket::inspect::WindowView> pad = pocket::driver::topDialog();
    ASSERT_TRUE(pad);
    auto edit = pocket::driver::findControl(
        pad->handle, pocket::script::Target{pocket::script::Target::Kind::Id, 1001, u"", {}});
    auto undo = pocket::driver::findControl(
        pad->handle, pocket::script::Target{pocket::script::Target::Kind::Caption, 0, u"Undo", {}});
    ASSERT_TRUE(edit.control) << edit.error;
    ASSERT_TRUE(undo.control) << undo.error;
    RECT e = edit.control->rect;
    RECT u = undo.control->rect;
    // The slot box's border, and the face of a push button.
    EXPECT_EQ(shot->pixel(e.left, e.top), pocket::gfx::colors::kBlack);
    EXPECT_EQ(shot->pixel((e.left + e.right) / 2, e.bottom - 1), pocket::gfx::colors::kBlack);
    EXPECT_EQ(shot->pixel(u.left + 3, u.top + 3), pocket::gfx::colors::kFace);
}

} // namespace
