// The real window on a virtual display: pocketsim's window process (window_under_test) under
// Xvfb, driven as a person would with xdotool, the host clipboard set and read with xclip, and
// its screen area, unscaled, compared exactly with the renderer's picture of the same state on a
// device in this process that gets the same input. Skips when Xvfb, xdotool or xclip is missing.
#include "xvfb_support.h"

namespace {

using namespace xvfb;

TEST_F(XvfbWindow, PasteFromTheHostTheHardwareButtonAndCopyBackMatchTheRenderer) {
    // The same device in this process gets the same input and draws the expected pictures.
    Device device(testsupport::stashpointDevice());
    ASSERT_TRUE(device.start(u"stashpoint"));
    ASSERT_TRUE(device.waitIdle()) << device.error();

    setHostClipboard(display_.name(), "From the host\nline two");
    ASSERT_NO_FATAL_FAILURE(startWindow());
    ASSERT_TRUE(windowShows(dpy_, window_, rendered(), "start"));

    // "Paste " brings in the host's text, its LF turned into the device's CRLF.
    const gfx::Point paste = controlCentre(u"Stashpoint", IDC_PAD_PASTE);
    click(paste);
    device.setClipboard(u"From the host\r\nline two");
    tapAt(device, paste);
    WCHAR text[64] = {};
    GetDlgItemTextW(visibleTopLevel(u"Stashpoint")->handle, IDC_SLOTTEXT, text, 64);
    ASSERT_EQ(std::u16string(text), u"From the host\r\nline two");
    ASSERT_TRUE(windowShows(dpy_, window_, rendered(), "paste"));

    // F1 is hardware button 1, which stashpoint holds: its host window comes to the front.
    ASSERT_EQ(run({"xdotool", "key", "--window", std::to_string(window_), "F1"}, display_.name()),
              0);
    device.pressAppButton(1);
    ASSERT_TRUE(device.waitIdle()) << device.error();
    ASSERT_TRUE(windowShows(dpy_, window_, rendered(), "button1"));

    // Typed text goes in once; "Copy" puts the slot on the host's clipboard with LF breaks.
    const gfx::Point box = controlCentre(u"Stashpoint", IDC_SLOTTEXT);
    const gfx::Point copy = controlCentre(u"Stashpoint", IDC_PAD_COPY);
    click(box);
    tapAt(device, box);
    ASSERT_EQ(run({"xdotool", "type", "--window", std::to_string(window_), "Zy"}, display_.name()),
              0);
    typeText(device, u"Zy");
    click(copy);
    tapAt(device, copy);
    ASSERT_TRUE(windowShows(dpy_, window_, rendered(), "copy"));
    const std::optional<std::u16string> copied = device.clipboard();
    ASSERT_TRUE(copied);
    EXPECT_NE(copied->find(u"Zy"), std::u16string::npos);
    EXPECT_EQ(hostClipboard(display_.name()), window::deviceToHost(*copied));

    // Closing the window is a clean power-off.
    closeWindow();
    EXPECT_EQ(app_.wait(), 0);
}

// A cabinet the Application Manager hands to the device while its window runs installs at once:
// the installer's result shows on the screen, and once the person is done with it the Start menu
// lists the program and starts it. The device in this process is handed the same cabinet.
TEST_F(XvfbWindow, ACabinetHandedToTheRunningWindowInstallsAndTheStartMenuStartsIt) {
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::path(::testing::TempDir()) / ("xvfb-install-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    DeviceOptions options;
    options.programsDir = POCKET_PROGRAMS_DIR;
    options.deviceFolder = dir / "here";
    Device device(options);
    ASSERT_TRUE(device.waitIdle()) << device.error();
    EXPECT_FALSE(device.start(u"stashpoint")) << "an empty device has no stashpoint";

    const fs::path windowDevice = dir / "window";
    ASSERT_NO_FATAL_FAILURE(startWindow(
        {POCKET_WINDOW_UNDER_TEST, "--device", windowDevice.string()}, {}, false, "pocketsim"));
    ASSERT_TRUE(windowShows(dpy_, window_, rendered(), "empty"));

    // appmgr as setuplauncher starts it, on the package's Setup.ini as a Z: path.
    std::string ini = "Z:" + (fs::path(POCKET_PACKAGE_CAB).parent_path() / "Setup.ini").string();
    std::replace(ini.begin(), ini.end(), '/', '\\');
    ASSERT_EQ(Child::spawn({APPMGR, ini}, {"STASHPOINT_DEVICE=" + windowDevice.string()}).wait(),
              0);
    fs::copy_file(POCKET_PACKAGE_CAB,
                  dir / "here" / "store" / "Windows" / "AppMgr" / "Install" / "Stashpoint.cab");
    const std::vector<InstallReport> reports = device.installArrivals(true);
    ASSERT_EQ(reports.size(), 1u);
    ASSERT_TRUE(reports[0].ok) << reports[0].message;
    ASSERT_TRUE(windowShows(dpy_, window_, rendered(), "installed"));

    // The result's ok, then Start: the menu lists the program first.
    const gfx::Rect ok = gfx::layoutNavigationBar(true).ok;
    const gfx::Point okCentre{(ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2};
    click(okCentre);
    tapAt(device, okCentre);
    ASSERT_TRUE(windowShows(dpy_, window_, rendered(), "result-closed"));
    const gfx::Rect start = gfx::layoutNavigationBar(false).start;
    click({(start.left + start.right) / 2, (start.top + start.bottom) / 2});
    window::StartMenu menu;
    menu.open(window::devicePrograms());
    ASSERT_FALSE(window::devicePrograms().empty());
    ASSERT_EQ(window::devicePrograms().front().label, u"Stashpoint");
    gfx::Framebuffer withMenu = rendered();
    menu.draw(withMenu);
    ASSERT_TRUE(windowShows(dpy_, window_, withMenu, "start-menu"));

    const gfx::Rect r = menu.rect();
    const gfx::Point entry{r.left + 10, r.top + 8};
    ASSERT_EQ(menu.entryAt(entry)->label, u"Stashpoint");
    click(entry);
    ASSERT_TRUE(device.start(menu.entryAt(entry)->program));
    ASSERT_TRUE(device.waitIdle()) << device.error();
    ASSERT_NE(visibleTopLevel(u"Stashpoint"), nullptr);
    ASSERT_TRUE(windowShows(dpy_, window_, rendered(), "stashpoint"));

    closeWindow();
    EXPECT_EQ(app_.wait(), 0);
    EXPECT_TRUE(fs::is_regular_file(windowDevice / "store" / "Program Files" / "Stashpoint" /
                                    "stashpoint.exe"));
    ASSERT_FALSE(device.powerOff());
    fs::remove_all(dir);
}

// A host text too large for the host to hand over (4,000,000 characters) empties the device's
// clipboard: "Paste " on another slot pastes nothing, never the host text taken before it.
TEST_F(XvfbWindow, AHostTextThatCannotBeFetchedIsNeverReplacedByTheOneBefore) {
    Device device(testsupport::stashpointDevice());
    ASSERT_TRUE(device.start(u"stashpoint"));
    ASSERT_TRUE(device.waitIdle()) << device.error();
    setHostClipboard(display_.name(), "earlier");
    ASSERT_NO_FATAL_FAILURE(startWindow());
    const gfx::Point paste = controlCentre(u"Stashpoint", IDC_PAD_PASTE);
    click(paste);
    device.setClipboard(u"earlier");
    tapAt(device, paste);

    const gfx::Point slot2 = controlCentre(u"Stashpoint", IDC_SLOT2);
    click(slot2);
    tapAt(device, slot2);
    setHostClipboard(display_.name(), std::string(4000000, 'x'));
    click(paste);
    device.setClipboard(std::nullopt);
    tapAt(device, paste);
    WCHAR text[64] = {};
    GetDlgItemTextW(visibleTopLevel(u"Stashpoint")->handle, IDC_SLOTTEXT, text, 64);
    ASSERT_NE(std::u16string(text), u"earlier");
    EXPECT_TRUE(windowShows(dpy_, window_, rendered(), "nothing pasted"));
    closeWindow();
    EXPECT_EQ(app_.wait(), 0);
}

// The first tap on a window that has just opened is performed, as soon as its title shows and
// before its first picture: ten fresh windows, half given the focus first as a window manager
// would, half focused by the pointer's arrival with the tap, each shows the tap's result. (The
// focus and the press handled together was a tap dropped.)
TEST_F(XvfbWindow, TheFirstTapOnAFreshWindowIsPerformed) {
    Device device(testsupport::stashpointDevice());
    ASSERT_TRUE(device.start(u"stashpoint"));
    ASSERT_TRUE(device.waitIdle()) << device.error();
    const gfx::Framebuffer untouched = rendered();
    const gfx::Point slot2 = controlCentre(u"Stashpoint", IDC_SLOT2);
    tapAt(device, slot2);
    const gfx::Framebuffer tapped = rendered();
    ASSERT_FALSE(tapped.samePixels(untouched)) << "the tap on slot 2 changes the screen";
    for (int n = 0; n < 10; ++n) {
        focusWhenStarted_ = n % 2 == 0;
        ASSERT_NO_FATAL_FAILURE(startWindow({POCKET_WINDOW_UNDER_TEST}));
        click(slot2);
        EXPECT_TRUE(windowShows(dpy_, window_, tapped, "first-tap-" + std::to_string(n)))
            << (focusWhenStarted_ ? "focused first" : "focused by the pointer");
        closeWindow();
        EXPECT_EQ(app_.wait(), 0);
    }
}

// A screen with room for the window at scale 4.
class XvfbBigScreen : public XvfbWindow {
  protected:
    std::string screenSize() const override { return "1400x2000x24"; }
};

// --scale N is honoured for every N asked: the window is N device pixels a pixel, and its screen
// area is the renderer's picture, crisp.
TEST_F(XvfbBigScreen, ScalesOneTwoAndFourGiveWindowsInThatRatio) {
    Device device(testsupport::stashpointDevice());
    ASSERT_TRUE(device.start(u"stashpoint"));
    ASSERT_TRUE(device.waitIdle()) << device.error();
    const gfx::Rect& frame = window::frameLayout().frame;
    for (int scale : {1, 2, 4}) {
        ASSERT_NO_FATAL_FAILURE(
            startWindow({POCKET_WINDOW_UNDER_TEST, "--scale", std::to_string(scale)}));
        EXPECT_EQ(windowSize(), std::make_pair(frame.width() * scale, frame.height() * scale))
            << "scale " << scale;
        EXPECT_TRUE(windowShows(dpy_, window_, rendered(), "scale" + std::to_string(scale),
                                Placement{scale, 0, 0}));
        closeWindow();
        EXPECT_EQ(app_.wait(), 0);
    }
}

// Without --scale the window takes the largest whole scale whose window, with a title bar's
// room, fits the screen.
TEST_F(XvfbBigScreen, TheDefaultScaleIsTheLargestThatFits) {
    ASSERT_NO_FATAL_FAILURE(startWindow({POCKET_WINDOW_UNDER_TEST, "--scale", "0"}));
    const gfx::Rect& frame = window::frameLayout().frame;
    const auto [width, height] = windowSize();
    ASSERT_EQ(width % frame.width(), 0) << width;
    const int scale = width / frame.width();
    EXPECT_EQ(height, frame.height() * scale);
    EXPECT_LE(height + 32, 2000) << "it fits";
    EXPECT_GT((frame.height() * (scale + 1)) + 32, 2000) << "one scale more would not";
    closeWindow();
    EXPECT_EQ(app_.wait(), 0);
}

// Resized to any size, the window keeps whole pixels: the largest whole scale that fits,
// centred, the rest black.
TEST_F(XvfbWindow, AResizedWindowLetterboxesTheScreenInWholePixels) {
    Device device(testsupport::stashpointDevice());
    ASSERT_TRUE(device.start(u"stashpoint"));
    ASSERT_TRUE(device.waitIdle()) << device.error();
    ASSERT_NO_FATAL_FAILURE(startWindow({POCKET_WINDOW_UNDER_TEST, "--scale", "1"}));
    const gfx::Rect& frame = window::frameLayout().frame;
    const int w = frame.width() * 2 + 11, h = frame.height() * 2 + 7;
    ASSERT_EQ(run({"xdotool", "windowsize", "--sync", std::to_string(window_), std::to_string(w),
                   std::to_string(h)},
                  display_.name()),
              0);
    EXPECT_TRUE(windowShows(dpy_, window_, rendered(), "resized", Placement{2, 5, 3}));
    closeWindow();
    EXPECT_EQ(app_.wait(), 0);
}

// What a person does in pocketsim's window is recorded as a test one would keep: a slot button by
// its caption, a tap in the text box, typing, a hardware button, a menu pick, the About box's
// close box, Help from the Start menu and its ok. A device in this process gets the same input,
// and the window is seen to show what it shows; the recording's end state is that device's, and
// the recording replays headless on a fresh device and holds.
TEST_F(XvfbWindow, ARecordingReplaysHeadlessAndChecksWhatThePersonSaw) {
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) /
                                      ("xvfb-recording-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const std::filesystem::path inbox = dir / "device" / "store" / "Windows" / "AppMgr" / "Install";
    std::filesystem::create_directories(inbox);
    std::filesystem::copy_file(POCKET_PACKAGE_CAB, inbox / "Stashpoint.cab");
    const std::filesystem::path recording = dir / "recorded.sim";

    Device device(testsupport::stashpointDevice());
    ASSERT_TRUE(device.start(u"stashpoint"));
    ASSERT_TRUE(device.waitIdle()) << device.error();

    ASSERT_NO_FATAL_FAILURE(startWindow({POCKETSIM, "--device", (dir / "device").string(),
                                         "--record", recording.string(), "--scale", "2"},
                                        {"XDG_CONFIG_HOME=" + (dir / "config").string(),
                                         "XDG_DATA_HOME=" + (dir / "data").string()}));
    ASSERT_TRUE(windowShows(dpy_, window_, rendered(), "recording-start"));
    // Each step waits until the recording has it: the recorder writes each input as it comes.
    auto hasRecorded = [&](const std::string& part) {
        const auto deadline = std::chrono::steady_clock::now() + kBudget;
        for (;;) {
            const std::string text = fileText(recording);
            if (text.find(part) != std::string::npos) {
                return ::testing::AssertionSuccess();
            }
            if (std::chrono::steady_clock::now() > deadline) {
                return ::testing::AssertionFailure() << "no " << part << " in:\n" << text;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    };
    auto both = [&](gfx::Point p) {
        click(p);
        tapAt(device, p);
    };
    both(controlCentre(u"Stashpoint", IDC_SLOT2));
    ASSERT_TRUE(hasRecorded("\ntap \"2\"\n"));
    both(controlCentre(u"Stashpoint", IDC_SLOTTEXT));
    ASSERT_TRUE(hasRecorded("\ntap-at "));
    ASSERT_EQ(
        run({"xdotool", "type", "--window", std::to_string(window_), "Hello"}, display_.name()), 0);
    typeText(device, u"Hello");
    ASSERT_EQ(run({"xdotool", "key", "--window", std::to_string(window_), "F1"}, display_.name()),
              0);
    device.pressAppButton(1);
    ASSERT_TRUE(device.waitIdle()) << device.error();
    ASSERT_TRUE(hasRecorded("\nappbutton 1\n"));
    ASSERT_TRUE(windowShows(dpy_, window_, rendered(), "recording-typed"));

    // Tools, About: the menu pick; then the About box's close box.
    both(menuBarButtonCentre(0));
    both(menuItemCentre(u"About"));
    ASSERT_TRUE(windowShows(dpy_, window_, rendered(), "recording-about"));
    const std::optional<inspect::DialogView> about =
        inspect::dialog(visibleTopLevel(u"About...")->handle);
    ASSERT_TRUE(about);
    both(centreOf(about->closeBox));
    ASSERT_TRUE(hasRecorded("\nmenu \"Tools\" \"About\"\ntap close\n"));

    // Start, Help, and the help's ok.
    const gfx::Rect start = gfx::layoutNavigationBar(false).start;
    click({(start.left + start.right) / 2, (start.top + start.bottom) / 2});
    window::StartMenu menu;
    menu.open(window::devicePrograms());
    const gfx::Rect r = menu.rect();
    std::optional<gfx::Point> help;
    for (int y = r.top; y < r.bottom && !help; ++y) {
        if (std::optional<window::StartEntry> e = menu.entryAt({r.left + 10, y});
            e && e->label == u"Help") {
            help = gfx::Point{r.left + 10, y + 2};
        }
    }
    ASSERT_TRUE(help);
    click(*help);
    ASSERT_TRUE(device.start(u"PegHelp"));
    ASSERT_TRUE(device.waitIdle()) << device.error();
    ASSERT_TRUE(hasRecorded("\nstartmenu \"Help\"\n"));
    ASSERT_TRUE(windowShows(dpy_, window_, rendered(), "recording-help"));
    both(centreOf(inspect::navigationBarOk()));
    ASSERT_TRUE(hasRecorded("\ntap ok\n"));
    // What the person saw when closing the window: what this device shows.
    ASSERT_TRUE(windowShows(dpy_, window_, rendered(), "recording-end"));
    closeWindow();
    ASSERT_EQ(app_.wait(), 0);

    const std::string recorded = fileText(recording);
    const std::optional<inspect::TextView> box =
        inspect::editText(GetDlgItem(visibleTopLevel(u"Stashpoint")->handle, IDC_SLOTTEXT));
    ASSERT_TRUE(box);
    ASSERT_NE(box->text.find(u"Hello"), std::u16string::npos);
    const std::string seen[] = {
        "\nexpect foreground \"Stashpoint\"\n",
        "\nexpect text #IDC_SLOTTEXT " + script::quoteString(box->text) + "\n",
        "\nexpect selection #IDC_SLOTTEXT " + std::to_string(box->selectionStart) + " " +
            std::to_string(box->selectionEnd) + "\n",
        "\nexpect running stashpoint\n",
        "\nexpect exited PegHelp 0\n",
        "\nexpect reg HKLM\\Software\\Quorvane\\Stashpoint MEM2 sz " +
            script::quoteString(
                *device.registry().getString(u"HKLM\\Software\\Quorvane\\Stashpoint", u"MEM2")) +
            "\n"};
    for (const std::string& line : seen) {
        EXPECT_NE(recorded.find(line), std::string::npos) << "no " << line << "in:\n" << recorded;
    }
    for (const char* gone : {"tap-at 221", "wait ", "start PegHelp", "#1003", "binary"}) {
        EXPECT_EQ(recorded.find(gone), std::string::npos) << gone << " in:\n" << recorded;
    }
    Child replay = Child::spawn({POCKETSIM, "--script", recording.string()},
                                windowEnvironment({"DISPLAY="}), false, true, -1, true);
    const std::string out = readAll(replay.stdoutFd);
    const std::string errors = readAll(replay.stderrFd);
    EXPECT_EQ(replay.wait(), 0) << errors << "\n" << recorded;
    EXPECT_NE(out.find("expectations held"), std::string::npos) << out;
    std::filesystem::remove_all(dir);
}

// A device that cannot boot (a hive it cannot read) stops pocketsim before its window runs; with
// no terminal to read, the person sees why in a message box.
TEST_F(XvfbWindow, ADeviceThatCannotStartSaysWhyInAMessageBox) {
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) /
                                      ("xvfb-bad-hive-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "device");
    {
        std::ofstream hive(dir / "device" / "device.reg");
        hive << "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\Software\n";
    }
    app_ = Child::spawn({POCKETSIM, "--device", (dir / "device").string()},
                        windowEnvironment({"XDG_CONFIG_HOME=" + (dir / "config").string()}), false,
                        false, -1, true);
    ASSERT_GT(app_.pid, 0);
    window_ = waitForWindow("pocketsim cannot start");
    ASSERT_NE(window_, 0u) << "no message box appeared";
    closeWindow();
    const std::string errors = readAll(app_.stderrFd);
    EXPECT_EQ(app_.wait(), 2);
    EXPECT_NE(errors.find("the device cannot start"), std::string::npos) << errors;
    EXPECT_NE(errors.find("device.reg:3"), std::string::npos) << errors;
    std::filesystem::remove_all(dir);
}

// Without a display nothing opens, and SDL is never let fall back to drawing off-screen.
TEST(WindowWithoutDisplay, SaysWhichDisplayCannotBeOpened) {
    const char* keep[] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    std::vector<std::optional<std::string>> kept;
    for (const char* name : keep) {
        const char* value = std::getenv(name);
        kept.push_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
        ::unsetenv(name);
    }
    struct Case {
        const char* display;
        const char* wayland;
        const char* message;
    } cases[] = {
        {nullptr, nullptr, "there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set)"},
        {":99", nullptr, "cannot open display :99"},
        {nullptr, "no-such-wayland-socket", "cannot open display no-such-wayland-socket"},
    };
    for (const Case& c : cases) {
        if (c.display != nullptr) {
            ::setenv("DISPLAY", c.display, 1);
        }
        if (c.wayland != nullptr) {
            ::setenv("WAYLAND_DISPLAY", c.wayland, 1);
        }
        std::string error;
        EXPECT_FALSE(DeviceWindow::open(WindowOptions{}, error)) << c.message;
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
    }
    for (std::size_t i = 0; i < std::size(keep); ++i) {
        if (kept[i]) {
            ::setenv(keep[i], kept[i]->c_str(), 1);
        }
    }
}

} // namespace
