// The window front end's loop on a headless host, driven step by step as a person would: what
// the person does is recorded as a scenario that replays on a fresh device and passes; the title
// names the program in front and the hive; the clipboard switch is remembered, with a hint on the
// first run only.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "../../device/res/resource.h"
#include "../render/stashpoint_steps.h"
#include "../support/installed_device.h"
#include "control_names.h"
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
    void waitForInput() override {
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
        ("reg set HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Stashpoint MEM2 sz \"kept "
         "\\\"text\\\"\"\n"),
        "start stashpoint\n",
        "tap #IDC_SLOT2\n",
        "tap-at ",
        "type \"Hi\\r\\n\u00e9!\"\n",
        "wheel ",
        "appbutton 1\n",
        "key Shift+Left\n",
        "drag ",
        "clipboard \"from the host\"\n",
        "tap #IDC_SLOT3\n",
        "tap #IDC_PAD_PASTE\n",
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
    EXPECT_NE(recorded.find("start stashpoint\nstart PegHelp\nreset\nstart stashpoint\n"),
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
        std::optional<WindowSettings> kept = loadSettings(options.settingsFile);
        ASSERT_TRUE(kept);
        EXPECT_TRUE(kept->hostClipboard);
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

} // namespace
