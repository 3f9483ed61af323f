// The window front end's loop on a headless host, driven step by step as a person would: what
// the person does is recorded as a scenario that replays on a fresh device and passes; the title
// names the program in front and the hive; the clipboard switch is remembered, with a hint on the
// first run only.
#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "../../device/res/resource.h"
#include "../render/stashpoint_steps.h"
#include "../support/case_name.h"
#include "../support/installed_device.h"
#include "control_names.h"
#include "device_view.h"
#include "driver.h"
#include "program_names.h"
#include "registry/registry.h"
#include "screen/headless_host.h"
#include "script_parser.h"
#include "window/frame.h"
#include "window/frontend.h"
#include "window/host_clipboard.h"
#include "window/recorder.h"
#include "window/settings.h"
#include "window/start_menu.h"

namespace {

using namespace pocket;
using namespace pocket::window;
using screen::InputEvent;

class FakeClipboard final : public HostClipboard {
  public:
    std::optional<std::string> text() override { return text_; }
    void setText(const std::string& utf8) override { text_ = utf8; }
    std::optional<std::string> text_;
};

// The person: each step runs when the front end has nothing left to do, and queues input as the
// window would report it (frame pixels). When the steps are done, the window is closed.
class Person final : public FrontendHost {
  public:
    Person(screen::HeadlessHost& host, HostClipboard& clipboard)
        : FrontendHost(host, clipboard), host_(host) {}
    void setTitle(const std::string& title) override { titles.push_back(title); }
    std::chrono::steady_clock::time_point now() const override { return clock; }
    // The person waits before the next step.
    void pause(int milliseconds) { clock += std::chrono::milliseconds(milliseconds); }
    void waitForInput(std::optional<std::chrono::milliseconds> timeout) override {
        waits.push_back(timeout);
        if (steps.empty()) {
            push(InputEvent::Kind::Quit);
            return;
        }
        std::function<void()> step = std::move(steps.front());
        steps.pop_front();
        step();
    }

    void push(InputEvent::Kind kind, int x = 0, int y = 0) {
        InputEvent e;
        e.kind = kind;
        e.x = x;
        e.y = y;
        host_.pushInput(e);
    }
    // A tap at a screen point or at a point of the frame.
    void tapScreen(gfx::Point p) {
        const gfx::Rect& s = frameLayout().screen;
        tapFrame({s.left + p.x, s.top + p.y});
    }
    void tapFrame(gfx::Point p) {
        push(InputEvent::Kind::PenDown, p.x, p.y);
        push(InputEvent::Kind::PenUp, p.x, p.y);
    }
    void type(std::u16string_view text) {
        for (char16_t c : text) {
            InputEvent e;
            e.kind = InputEvent::Kind::Char;
            e.ch = c;
            host_.pushInput(e);
        }
    }
    void key(std::uint32_t vk, bool down) {
        InputEvent e;
        e.kind = down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
        e.key = vk;
        host_.pushInput(e);
    }
    void wheel(gfx::Point screenPoint, int notches) {
        const gfx::Rect& s = frameLayout().screen;
        InputEvent e;
        e.kind = InputEvent::Kind::Wheel;
        e.x = s.left + screenPoint.x;
        e.y = s.top + screenPoint.y;
        e.wheel = notches;
        host_.pushInput(e);
    }
    void hardwareButton(int n) {
        InputEvent e;
        e.kind = InputEvent::Kind::HardwareButton;
        e.button = n;
        host_.pushInput(e);
    }

    std::deque<std::function<void()>> steps;
    std::vector<std::string> titles;
    std::chrono::steady_clock::time_point clock; // the host's, as the person lets it pass
    std::vector<std::optional<std::chrono::milliseconds>> waits; // each wait's limit

  private:
    screen::HeadlessHost& host_;
};

gfx::Point centre(const gfx::Rect& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The recording replayed on a fresh device as `pocketsim --script` runs it.
std::string replay(const std::string& script, int& code) {
    script::ParseResult parsed = script::parseScript(script, "recorded.sim");
    if (!parsed.ok()) {
        code = 2;
        return parsed.errors.front().describe();
    }
    Device device(testsupport::stashpointDevice());
    driver::ProgramNames names(device);
    std::vector<script::ParseError> unnamed =
        script::NameResolver(names.lookup()).resolve(parsed.commands, "recorded.sim");
    if (!unnamed.empty()) {
        code = 2;
        return unnamed.front().describe();
    }
    driver::Driver driver(device);
    std::ostringstream errors;
    code = driver.runScript(parsed.commands, "recorded.sim", script, errors);
    return errors.str() + script::summary(parsed.commands);
}

class FrontendTest : public ::testing::Test {
  protected:
    std::filesystem::path dir_ = std::filesystem::path(::testing::TempDir()) /
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
    void SetUp() override {
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }

    int run(Person& person, const WindowOptions& options, Recorder* recorder,
            const std::function<void(Device&)>& before = {}) {
        Device device(testsupport::stashpointDevice());
        if (before) {
            before(device);
        }
        return runFrontend(device, person, options, recorder);
    }
};

// Typing, a hardware button and taps (on buttons by id, in the text box by point), a key with
// Shift, a host clipboard text taken in: recorded, and the recording replays and passes.
TEST_F(FrontendTest, WhatThePersonDoesReplaysAsARecordedScenario) {
    const gfx::Rect& frame = frameLayout().frame;
    screen::HeadlessHost host(frame.width(), frame.height());
    FakeClipboard clipboard;
    clipboard.text_ = "from the host";
    Person person(host, clipboard);
    using pocket::testing::controlCentre;
    person.steps = {
        [&] { person.tapScreen(controlCentre(u"Stashpoint", IDC_SLOT2)); },
        [&] {
            person.tapScreen(controlCentre(u"Stashpoint", IDC_SLOTTEXT));
            person.type(u"Hi");
            person.key(VK_RETURN, true);
            person.key(VK_RETURN, false);
            person.type(u"\u00e9!");
        },
        [&] { person.wheel(controlCentre(u"Stashpoint", IDC_SLOTTEXT), -1); },
        [&] { person.hardwareButton(1); },
        [&] { person.tapScreen(controlCentre(u"Stashpoint", IDC_SLOTTEXT)); },
        [&] {
            person.key(VK_SHIFT, true);
            person.key(VK_LEFT, true);
            person.key(VK_LEFT, false);
            person.key(VK_SHIFT, false);
        },
        [&] {
            // A drag over the text box's first line selects what it passes.
            const gfx::Point c = controlCentre(u"Stashpoint", IDC_SLOTTEXT);
            const gfx::Rect& s = frameLayout().screen;
            RECT box = kernel::kernel().windows.screenRect(*kernel::kernel().windows.find(
                GetDlgItem(pocket::testing::visibleTopLevel(u"Stashpoint")->handle, IDC_SLOTTEXT)));
            const int y = s.top + box.top + 6;
            person.push(InputEvent::Kind::PenDown, s.left + box.left + 4, y);
            person.push(InputEvent::Kind::PenMove, s.left + c.x, y);
            person.push(InputEvent::Kind::PenUp, s.left + c.x, y);
        },
        [&] { person.tapFrame(centre(frameLayout().clipboardSwitch)); },
        [&] { person.tapScreen(controlCentre(u"Stashpoint", IDC_SLOT3)); },
        [&] { person.tapScreen(controlCentre(u"Stashpoint", IDC_PAD_PASTE)); },
        [&] { person.tapScreen(controlCentre(u"Stashpoint", IDC_SLOTTEXT)); },
    };
    WindowOptions options;
    options.registryFile = "device.reg";
    std::string error;
    const std::filesystem::path file = dir_ / "recorded.sim";
    std::unique_ptr<Recorder> recorder = Recorder::open(file, error);
    ASSERT_TRUE(recorder) << error;
    ASSERT_EQ(run(person, options, recorder.get(),
                  [](Device& device) {
                      device.registry().setString(u"HKLM\\Software\\Quorvane\\Stashpoint", u"MEM2",
                                                  u"kept \"text\"");
                  }),
              0);

    const std::string recorded = readFile(file);
    const char* expectedInOrder[] = {
        ("reg set HKLM\\Software\\Quorvane\\Stashpoint MEM2 sz \"kept "
         "\\\"text\\\"\"\n"),
        "start stashpoint\n",
        "tap \"2\"\n",
        "tap-at ",
        "type \"Hi\\r\\n\u00e9!\"\n",
        "wheel ",
        "appbutton 1\n",
        "key Shift+Left\n",
        "drag ",
        "clipboard \"from the host\"\n",
        "tap \"3\"\n",
        "tap \"Paste \"\n",
        "tap-at ",
        "expect foreground \"Stashpoint\"\n",
        "expect text #IDC_SLOTTEXT \"from the host\"\n",
        "expect selection #IDC_SLOTTEXT ",
    };
    std::size_t at = 0;
    for (const char* part : expectedInOrder) {
        const std::size_t found = recorded.find(part, at);
        ASSERT_NE(found, std::string::npos) << "no " << part << " after offset " << at << " in:\n"
                                            << recorded;
        at = found + 1;
    }
    int code = -1;
    const std::string outcome = replay(recorded, code);
    EXPECT_EQ(code, 0) << outcome << "\n" << recorded;
}

// Where the open Start menu shows a program.
gfx::Point startMenuEntry(std::u16string_view program) {
    StartMenu menu;
    menu.open(devicePrograms());
    const gfx::Rect r = menu.rect();
    for (int y = r.top; y < r.bottom; ++y) {
        std::optional<StartEntry> entry = menu.entryAt({r.left + 10, y});
        if (entry && entry->program == program) {
            return {r.left + 10, y};
        }
    }
    return {-1, -1};
}

// The Start menu's Help and a soft reset are recorded as the starts and the reset they are; the
// title follows the program in front and names the hive.
TEST_F(FrontendTest, StartMenuStartsAndSoftResetsAreRecordedAndTitled) {
    const gfx::Rect& frame = frameLayout().frame;
    screen::HeadlessHost host(frame.width(), frame.height());
    FakeClipboard clipboard;
    Person person(host, clipboard);
    person.steps = {
        [&] {
            person.tapScreen({5, 5});
        }, // the Start button
        [&] { person.tapScreen(startMenuEntry(u"PegHelp")); },
        [&] { person.tapFrame(centre(frameLayout().reset)); },
    };
    WindowOptions options;
    options.registryFile = "/tmp/some/device.reg";
    std::string error;
    const std::filesystem::path file = dir_ / "recorded.sim";
    std::unique_ptr<Recorder> recorder = Recorder::open(file, error);
    ASSERT_TRUE(recorder) << error;
    ASSERT_EQ(run(person, options, recorder.get()), 0);
    const std::string recorded = readFile(file);
    EXPECT_NE(recorded.find("start stashpoint\nstartmenu \"Help\"\nreset\nstart stashpoint\n"),
              std::string::npos)
        << recorded;
    const std::string suffix = " - /tmp/some/device.reg - recording to " + file.string();
    std::vector<std::string> distinct;
    for (const std::string& t : person.titles) {
        if (distinct.empty() || distinct.back() != t) {
            distinct.push_back(t);
        }
    }
    EXPECT_EQ(distinct, (std::vector<std::string>{"pocketsim - stashpoint" + suffix,
                                                  "pocketsim - PegHelp" + suffix,
                                                  "pocketsim - stashpoint" + suffix}));
    int code = -1;
    const std::string outcome = replay(recorded, code);
    EXPECT_EQ(code, 0) << outcome << "\n" << recorded;
}

// The band under the buttons shows something other than the body's colour.
bool noticeShown(const screen::HeadlessHost& host) {
    const gfx::Framebuffer shown = host.readPixels();
    const gfx::Rect& n = frameLayout().warning;
    for (int y = n.top; y < n.bottom; ++y) {
        for (int x = n.left; x < n.right; ++x) {
            if (shown.pixel(x, y) != shown.pixel(n.left, n.top)) {
                return true;
            }
        }
    }
    return false;
}

// Between events the window waits with no limit while nothing on the device waits on its clock,
// and shows nothing new when nothing changed; a tap whose pen-up came with its pen-down is shown
// once, with its result.
TEST_F(FrontendTest, AnIdleWindowWaitsWithoutLimitAndATapIsShownOnce) {
    const gfx::Rect& frame = frameLayout().frame;
    screen::HeadlessHost host(frame.width(), frame.height());
    FakeClipboard clipboard;
    Person person(host, clipboard);
    using pocket::testing::controlCentre;
    long atStart = 0, afterTap = 0, afterNothing = 0;
    person.steps = {
        [&] {
            atStart = host.presentedFrames();
            person.tapScreen(controlCentre(u"Stashpoint", IDC_SLOT2));
        },
        [&] { afterTap = host.presentedFrames(); }, // then a wake with nothing to do
        [&] { afterNothing = host.presentedFrames(); },
    };
    ASSERT_EQ(run(person, WindowOptions{}, nullptr), 0);
    EXPECT_EQ(atStart, 1) << "the first picture, once";
    EXPECT_EQ(afterTap - atStart, 1) << "the tap's pen-down and pen-up shown as one picture";
    EXPECT_EQ(afterNothing, afterTap) << "a wake that changed nothing shows nothing";
    for (std::size_t i = 0; i < person.waits.size(); ++i) {
        EXPECT_FALSE(person.waits[i]) << "wait " << i << " has a limit of "
                                      << person.waits[i]->count() << " ms with no timer set";
    }
}

// A program's timer on the device: 40 ms apart, three ticks, then none.
int gTicks = 0;
void CALLBACK tick(HWND, UINT, UINT_PTR id, DWORD) {
    if (++gTicks == 3) {
        KillTimer(nullptr, id);
    }
}
int WINAPI ticker(HINSTANCE, HINSTANCE, LPWSTR, int) {
    SetTimer(nullptr, 0, 40, tick);
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0)) {
        DispatchMessageW(&m);
    }
    return 0;
}

// While a device program's timer is set the window waits no longer than until it falls due, and
// the timer ticks as the host's time passes with no input at all; once it is gone the wait has
// no limit again.
TEST_F(FrontendTest, TheWindowWaitsForTheDevicesNextTimerAndItTicksWithoutInput) {
    const gfx::Rect& frame = frameLayout().frame;
    screen::HeadlessHost host(frame.width(), frame.height());
    FakeClipboard clipboard;
    Person person(host, clipboard);
    gTicks = 0;
    int waited = 0;
    std::function<void()> idle = [&] {
        // The host's time passes as the window asked; no input.
        if (person.waits.back()) {
            person.pause(static_cast<int>(person.waits.back()->count()));
        }
        if (gTicks < 3 && ++waited < 200) {
            person.steps.push_back(idle);
        }
    };
    person.steps = {idle};
    ASSERT_EQ(run(person, WindowOptions{}, nullptr,
                  [](Device& device) {
                      device.addProgram(u"ticker", ticker);
                      ASSERT_TRUE(device.start(u"ticker"));
                  }),
              0);
    EXPECT_EQ(gTicks, 3) << "after " << waited << " waits";
    ASSERT_GE(person.waits.size(), 2u);
    ASSERT_TRUE(person.waits.front()) << "the first wait is limited by the timer";
    EXPECT_LE(person.waits.front()->count(), 40);
    EXPECT_FALSE(person.waits.back()) << "with the timer gone, the wait has no limit";
}

TEST_F(FrontendTest, TheClipboardSwitchIsRememberedWithAHintOnTheFirstRunOnly) {
    const gfx::Rect& frame = frameLayout().frame;
    WindowOptions options;
    options.settingsFile = dir_ / "config" / "pocketsim.conf";
    FakeClipboard clipboard;
    clipboard.text_ = "shared";
    {
        screen::HeadlessHost host(frame.width(), frame.height());
        Person person(host, clipboard);
        bool hinted = false;
        person.steps = {[&] {
            hinted = noticeShown(host);
            person.tapFrame(centre(frameLayout().clipboardSwitch));
        }};
        ASSERT_EQ(run(person, options, nullptr), 0);
        EXPECT_TRUE(hinted) << "the first run shows the hint";
        EXPECT_FALSE(noticeShown(host)) << "the switch used, the hint goes";
        const LoadedSettings kept = loadSettings(options.settingsFile);
        ASSERT_EQ(kept.state, LoadedSettings::State::Read) << kept.problem;
        EXPECT_TRUE(kept.settings.hostClipboard);
    }
    {
        screen::HeadlessHost host(frame.width(), frame.height());
        Person person(host, clipboard);
        std::optional<std::u16string> deviceClipboard;
        bool hinted = true;
        person.steps = {[&] { hinted = noticeShown(host); }};
        ASSERT_EQ(run(person, options, nullptr,
                      [&](Device& device) {
                          person.steps.push_back([&] { deviceClipboard = device.clipboard(); });
                      }),
                  0);
        EXPECT_FALSE(hinted) << "no hint after the first run";
        EXPECT_EQ(deviceClipboard, std::optional<std::u16string>(u"shared"))
            << "sharing is on from the start";
    }
}

// Where a person sees things on the screen now.
gfx::Point middle(const RECT& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}
gfx::Point barButton(std::u16string_view caption) {
    if (std::optional<inspect::MenuBarView> bar = inspect::menuBar()) {
        for (const inspect::MenuBarButtonView& b : bar->buttons) {
            if (b.caption == caption) {
                return middle(b.rect);
            }
        }
    }
    return {-1, -1};
}
gfx::Point menuItem(std::u16string_view text) {
    for (const inspect::PopupMenuView& menu : inspect::openMenus()) {
        for (const inspect::MenuItemView& item : menu.items) {
            if (item.text == text) {
                return middle(item.rect);
            }
        }
    }
    return {-1, -1};
}
// The control of the top dialog that shows this caption (or text).
gfx::Point shown(std::u16string_view caption) {
    if (std::optional<inspect::WindowView> top = driver::topDialog()) {
        for (const inspect::WindowView& c : inspect::descendants(top->handle)) {
            if (c.title == caption) {
                return middle(c.rect);
            }
        }
    }
    return {-1, -1};
}
gfx::Point closeBox() {
    std::optional<inspect::WindowView> top = driver::topDialog();
    std::optional<inspect::DialogView> frame = top ? inspect::dialog(top->handle) : std::nullopt;
    return frame ? middle(frame->closeBox) : gfx::Point{-1, -1};
}
gfx::Point slotText() {
    return pocket::testing::controlCentre(u"Stashpoint", IDC_SLOTTEXT);
}

using Step = std::function<void(Person&)>;
Step tap(const std::function<gfx::Point()>& where) {
    return [where](Person& p) { p.tapScreen(where()); };
}
Step tap(const std::u16string& caption) {
    return tap([caption] { return shown(caption); });
}
Step tapBar(const std::u16string& caption) {
    return tap([caption] { return barButton(caption); });
}
Step tapItem(const std::u16string& text) {
    return tap([text] { return menuItem(text); });
}
Step pause(int milliseconds) {
    return [milliseconds](Person& p) { p.pause(milliseconds); };
}

constexpr char16_t kSettings[] = u"HKLM\\Software\\Quorvane\\Stashpoint";
constexpr char16_t kAbout[] = u"Look for the latest program update information on the Quorvane "
                              u"web site.\nCopyright Quorvane.";

// What a person does in the window, and the lines a person reads in the recording: the keys it
// starts from, what was done (a line ending in '*' is matched as its beginning) and, among the
// end state's checks, these.
struct RecordingCase {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> preamble;
    std::vector<std::string> did;
    std::vector<std::string> ended;
    std::vector<std::string> absent; // texts found nowhere in the recording
    std::function<void(Device&)> before = {};
    bool installed = true;
    std::string needed = {}; // a line without which the replay fails
};

void PrintTo(const RecordingCase& c, std::ostream* out) {
    *out << c.name;
}

// The lines of a recording between two comment lines.
std::vector<std::string> linesBetween(const std::string& text, const std::string& from,
                                      const std::string& to) {
    std::vector<std::string> out;
    std::istringstream in(text);
    bool inside = false;
    for (std::string l; std::getline(in, l);) {
        if (l.rfind(from, 0) == 0) {
            inside = true;
        } else if (l.rfind(to, 0) == 0) {
            inside = false;
        } else if (inside) {
            out.push_back(l);
        }
    }
    return out;
}

bool matches(const std::string& line, const std::string& pattern) {
    if (!pattern.empty() && pattern.back() == '*') {
        return line.rfind(pattern.substr(0, pattern.size() - 1), 0) == 0;
    }
    return line == pattern;
}

// Slot 1 holds three words; the first of them is where a person taps.
void slotOne(Device& device) {
    device.registry().setString(kSettings, u"MEM1", u"alpha beta gamma");
}
const std::vector<std::string> kSlotOne = {
    "reg set HKLM\\Software\\Quorvane\\Stashpoint MEM1 sz \"alpha beta gamma\""};
gfx::Point firstWord() {
    RECT box = inspect::window(GetDlgItem(driver::topDialog()->handle, IDC_SLOTTEXT))->client;
    return {box.left + 14, box.top + 6};
}

// A fresh device has no key of stashpoint's: the recording's replay starts the same way.
const std::vector<std::string> kFirstRun = {
    "reg delete HKLM\\Software\\Quorvane\\Stashpoint # not there when the recording began"};

const RecordingCase kRecordings[] = {
    {"buttons by caption, the registry by the program's own keys",
     {tap(u"2"), tap(u"Paste ")},
     {"reg set HKLM\\Software\\Quorvane\\Stashpoint MEM2 sz \"kept\""},
     {"start stashpoint", "tap \"2\"", "tap \"Paste \""},
     {"expect foreground \"Stashpoint\"", "expect visible \"Stashpoint\"",
      "expect running stashpoint"},
     {"Other", "binary", "wait"},
     [](Device& device) {
         device.registry().setString(kSettings, u"MEM2", u"kept");
         device.registry().setString(u"HKLM\\Software\\Other", u"Colour", u"blue");
     }},
    {"a first run starts from no key of the program's",
     {tap(u"1")},
     {"reg delete HKLM\\Software\\Quorvane\\Stashpoint # not there when the recording began"},
     {"start stashpoint", "tap \"1\""},
     {"expect reg HKLM\\Software\\Quorvane\\Stashpoint Button dword 1"},
     {"reg set"}},
    {"a label by its caption, the menu pick that showed it as one line",
     {tapBar(u"Tools"), tapItem(u"About"), tap(kAbout)},
     kFirstRun,
     {"start stashpoint", "menu \"Tools\" \"About\"",
      "tap \"Look for the latest program update information on the Quorvane web "
      "site.\\nCopyright Quorvane.\""},
     {"expect foreground \"About...\""}},
    {"a pick down a sub-menu, and the value it changed",
     {tapBar(u"Tools"), tapItem(u"Pop 'n Swap"), tapItem(u"Use Button 2")},
     kFirstRun,
     {"start stashpoint", "menu \"Tools\" \"Pop 'n Swap\" \"Use Button 2\""},
     {"expect reg HKLM\\Software\\Quorvane\\Stashpoint Button dword 2"},
     {"tap-at"}},
    {"a menu left open by a tap elsewhere",
     {tapBar(u"Tools"), tap(u"3")},
     kFirstRun,
     {"start stashpoint", "menu \"Tools\"", "tap \"3\""},
     {"expect foreground \"Stashpoint\""}},
    {"the caption's close box",
     {tapBar(u"Tools"), tapItem(u"About"), tap(closeBox)},
     kFirstRun,
     {"start stashpoint", "menu \"Tools\" \"About\"", "tap close"},
     {"expect foreground \"Stashpoint\""},
     {"tap-at"}},
    {"the Start menu's entry by its label, the navigation bar's ok",
     {tap([] {
          return gfx::Point{5, 5};
      }),
      tap([] { return startMenuEntry(u"PegHelp"); }),
      tap([] { return middle(inspect::navigationBarOk()); })},
     kFirstRun,
     {"start stashpoint", "startmenu \"Help\"", "tap ok"},
     {"expect foreground \"Stashpoint\"", "expect exited PegHelp 0"},
     {"tap-at", "start PegHelp"}},
    {"a double tap is two taps with no pause",
     {tap(firstWord), pause(200), tap(firstWord)},
     kSlotOne,
     {"start stashpoint", "tap-at *", "tap-at *"},
     {"expect focus #IDC_SLOTTEXT", "expect selection #IDC_SLOTTEXT 0 6"}, // "alpha "
     {"wait"},
     slotOne},
    {"two taps at one place slower than a double tap keep a pause",
     {tap(firstWord), pause(800), tap(firstWord)},
     kSlotOne,
     {"start stashpoint", "tap-at *", "wait 500 # no double tap", "tap-at *"},
     {"expect focus #IDC_SLOTTEXT", "expect selection #IDC_SLOTTEXT 3 3"}, // a caret
     {},
     slotOne,
     true,
     "wait 500 # no double tap"},
    {"think-time between taps is dropped",
     {pause(62789), tap(u"2"), pause(5000), tap(u"3"), pause(30000)},
     kFirstRun,
     {"start stashpoint", "tap \"2\"", "tap \"3\""},
     {},
     {"wait"}},
    {"the focused box, its text and selection",
     {tap(slotText), [](Person& p) { p.type(u"Hi"); }},
     kFirstRun,
     {"start stashpoint", "tap-at *", "type \"Hi\""},
     {"expect focus #IDC_SLOTTEXT", "expect text #IDC_SLOTTEXT *",
      "expect selection #IDC_SLOTTEXT *"}},
    {"an ending on the Today page",
     {tapBar(u"Tools"), tapItem(u"Exit Stashpoint")},
     kFirstRun,
     {"start stashpoint", "menu \"Tools\" \"Exit Stashpoint\""},
     {"# The Today page: no program's window is in front.", "expect exited stashpoint 0",
      "expect reg HKLM\\Software\\Quorvane\\Stashpoint Button dword 1"},
     {"expect foreground"}},
    {"a start that failed is a comment",
     {tap([] {
         return gfx::Point{120, 200};
     })},
     {},
     {"# start stashpoint: it did not start (stashpoint is not on the device)", "tap-at 120 200"},
     {"# The Today page: no program's window is in front."},
     {"\nstart ", "expect running", "expect exited"},
     {},
     false},
};

class RecordedLines : public ::testing::TestWithParam<RecordingCase> {
  protected:
    // A folder of each row's own: ctest runs rows side by side.
    std::filesystem::path dir_ =
        std::filesystem::path(::testing::TempDir()) / ("recorded-" + std::to_string(::getpid()));
};

// Each row: the person's steps in the window, the recording read line by line, and its replay on
// a fresh device, which checks the end state the person saw.
TEST_P(RecordedLines, ReadAsAPersonWouldAndReplayed) {
    const RecordingCase& c = GetParam();
    std::filesystem::create_directories(dir_);
    const gfx::Rect& frame = frameLayout().frame;
    screen::HeadlessHost host(frame.width(), frame.height());
    FakeClipboard clipboard;
    Person person(host, clipboard);
    for (const Step& step : c.steps) {
        person.steps.push_back([&person, &step] { step(person); });
    }
    const std::filesystem::path file = dir_ / "recorded.sim";
    std::string error;
    std::unique_ptr<Recorder> recorder = Recorder::open(file, error);
    ASSERT_TRUE(recorder) << error;
    DeviceOptions options = testsupport::stashpointDevice();
    if (!c.installed) {
        options.packages.clear();
    }
    {
        Device device(options);
        if (c.before) {
            c.before(device);
        }
        ASSERT_EQ(runFrontend(device, person, WindowOptions{}, recorder.get()), 0);
    }
    const std::string recorded = readFile(file);
    EXPECT_EQ(linesBetween(recorded, "# The registry keys", "# What the person did:"), c.preamble)
        << recorded;
    const std::vector<std::string> did =
        linesBetween(recorded, "# What the person did:", "# The device when the window closed:");
    EXPECT_EQ(did.size(), c.did.size()) << recorded;
    for (std::size_t i = 0; i < did.size() && i < c.did.size(); ++i) {
        EXPECT_TRUE(matches(did[i], c.did[i])) << "line " << i << ": " << did[i] << "\n"
                                               << recorded;
    }
    const std::vector<std::string> ended =
        linesBetween(recorded, "# The device when the window closed:", "# no such line");
    for (const std::string& expected : c.ended) {
        EXPECT_TRUE(std::any_of(ended.begin(), ended.end(),
                                [&](const std::string& l) { return matches(l, expected); }))
            << "no " << expected << " in the end state:\n"
            << recorded;
    }
    for (const std::string& text : c.absent) {
        EXPECT_EQ(recorded.find(text), std::string::npos) << text << " in:\n" << recorded;
    }
    int code = -1;
    const std::string outcome = replay(recorded, code);
    EXPECT_EQ(code, 0) << outcome << "\n" << recorded;
    if (!c.needed.empty()) {
        std::string without = recorded;
        const std::size_t at = without.find(c.needed + "\n");
        ASSERT_NE(at, std::string::npos) << recorded;
        without.erase(at, c.needed.size() + 1);
        replay(without, code);
        EXPECT_EQ(code, 1) << "the replay holds without " << c.needed;
    }
    std::filesystem::remove_all(dir_);
}

INSTANTIATE_TEST_SUITE_P(Recorder, RecordedLines, ::testing::ValuesIn(kRecordings),
                         testsupport::CaseName());

// The recorder as a front end tells it what happens, on a program of two buttons of one caption
// and a timer, which reads a key it never writes: that key and no other in the registry it starts
// from, the twins by name, the rest by caption, and the pause the program's timer needed kept
// (without it the replay misses the tick).
TEST(RecorderOnItsOwn, NamesWhatCaptionsCannotTellApartAndKeepsTheTimersPause) {
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "ticker";
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "recorded.sim";
    std::string error;
    std::unique_ptr<Recorder> recorder = Recorder::open(file, error);
    ASSERT_TRUE(recorder) << error;
    {
        Device device(testsupport::stashpointDevice());
        device.registry().setString(u"HKLM\\Software\\Ticker", u"Greeting", u"hello");
        device.registry().setString(u"HKLM\\Software\\Unused", u"Colour", u"blue");
        recorder->begin(device);
        recorder->started(u"ticker", device.start(u"ticker").has_value());
        ASSERT_TRUE(device.waitIdle()) << device.error();
        ASSERT_NE(shown(u"hello").x, -1) << "the greeting is read";
        ASSERT_TRUE(device.waitIdle()) << device.error();
        auto tapAt = [&](gfx::Point p) {
            recorder->penDown(p.x, p.y);
            device.penDown(p.x, p.y);
            ASSERT_TRUE(device.waitIdle());
            recorder->penUp(p.x, p.y);
            device.penUp(p.x, p.y);
            ASSERT_TRUE(device.waitIdle());
        };
        auto later = [&](std::uint32_t milliseconds) {
            recorder->elapsed(milliseconds);
            device.advanceClock(milliseconds);
        };
        tapAt(shown(u"Same"));
        later(700);
        const std::vector<inspect::WindowView> controls =
            inspect::descendants(driver::topDialog()->handle);
        tapAt(middle(controls.at(1).rect)); // the second "Same"
        later(700);
        tapAt(shown(u"Start"));
        later(1500); // the timer falls due while the person waits
        recorder->keyDown(VK_DOWN);
        device.keyDown(VK_DOWN);
        ASSERT_TRUE(device.waitIdle());
        recorder->keyUp(VK_DOWN);
        device.keyUp(VK_DOWN);
        ASSERT_TRUE(device.waitIdle());
        ASSERT_NE(shown(u"ticked").x, -1) << "the timer fired in the session";
        ASSERT_EQ(recorder->powerOff(), std::nullopt);
    }
    const std::string recorded = readFile(file);
    EXPECT_EQ(linesBetween(recorded, "# The registry keys", "# What the person did:"),
              (std::vector<std::string>{"reg set HKLM\\Software\\Ticker Greeting sz \"hello\""}))
        << recorded;
    const std::vector<std::string> did =
        linesBetween(recorded, "# What the person did:", "# The device when the window closed:");
    EXPECT_EQ(did, (std::vector<std::string>{
                       "start ticker", "tap #IDC_TICKER_LEFT", "tap #IDC_TICKER_RIGHT",
                       "tap \"Start\"", "wait 1500 # a program waited on the clock", "key Down"}))
        << recorded;
    const std::string check = "expect text #IDC_TICKER_STATE \"ticked\"\n";
    int code = -1;
    std::string outcome = replay(recorded + check, code);
    EXPECT_EQ(code, 0) << outcome << "\n" << recorded;
    std::string withoutPause = recorded;
    const std::string pauseLine = "wait 1500 # a program waited on the clock\n";
    withoutPause.erase(withoutPause.find(pauseLine), pauseLine.size());
    outcome = replay(withoutPause + check, code);
    EXPECT_EQ(code, 1) << "without the pause the tick is missed: " << outcome;
}

// A recording that cannot be written whole when the window closes says why, and leaves nothing
// half-written under its name or beside it.
TEST(RecorderOnItsOwn, ARecordingThatCannotBeWrittenWholeSaysWhy) {
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "gone";
    std::filesystem::create_directories(dir);
    std::string error;
    std::unique_ptr<Recorder> recorder = Recorder::open(dir / "recorded.sim", error);
    ASSERT_TRUE(recorder) << error;
    Device device(testsupport::stashpointDevice());
    recorder->begin(device);
    std::filesystem::remove_all(dir); // the folder went while the window was open
    const std::optional<std::string> failure = recorder->powerOff();
    ASSERT_TRUE(failure);
    EXPECT_NE(
        failure->find("the recording " + (dir / "recorded.sim").string() + " is not complete: "),
        std::string::npos)
        << *failure;
    EXPECT_FALSE(std::filesystem::exists(dir));
}

// A key a program looked for and did not find is deleted before the replay starts, spelled as
// the program asked for it.
TEST(RecorderOnItsOwn, AKeyAskedForInVainIsDeletedFirst) {
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "no-greeting";
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "recorded.sim";
    std::string error;
    std::unique_ptr<Recorder> recorder = Recorder::open(file, error);
    ASSERT_TRUE(recorder) << error;
    {
        Device device(testsupport::stashpointDevice());
        recorder->begin(device);
        recorder->started(u"ticker", device.start(u"ticker").has_value());
        ASSERT_TRUE(device.waitIdle()) << device.error();
        ASSERT_EQ(recorder->powerOff(), std::nullopt);
    }
    const std::string recorded = readFile(file);
    EXPECT_EQ(linesBetween(recorded, "# The registry keys", "# What the person did:"),
              (std::vector<std::string>{
                  "reg delete HKLM\\Software\\Ticker # not there when the recording began"}))
        << recorded;
    int code = -1;
    const std::string outcome = replay("reg set HKLM\\Software\\Ticker Greeting sz \"stale\"\n" +
                                           recorded + "expect text #IDC_TICKER_STATE \"idle\"\n",
                                       code);
    EXPECT_EQ(code, 0) << "a key left by an earlier run is gone before the program starts: "
                       << outcome;
    std::filesystem::remove_all(dir);
}

} // namespace
