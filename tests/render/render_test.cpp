// The renderer against golden images of stashpoint's screens as a person sees them: the pad at
// start, with text typed and selected, the Tools menu and its Pop 'n Swap submenu open, the Edit
// View and About. Each state is reached by taps and keys where the screen shows the controls.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "pocket/inspect.h"
#include "pocket/screen.h"
#include "renderer/renderer.h"
#include "screen/golden.h"
#include "screen/png_io.h"
#include "stashpoint_steps.h"

#include "../../device/res/resource.h"
#include "../support/installed_device.h"

namespace {

using namespace pocket;
using namespace pocket::testing;

struct ScreenCase {
    const char* name;
    std::function<void(Device&)> steps; // from the pad just shown
};

void openTools(Device& device) {
    tapAt(device, menuBarButtonCentre(0));
}

const ScreenCase kScreens[] = {
    {"PadAtStart", [](Device&) {}},
    {"PadWithTextTypedAndSelected",
     [](Device& device) {
         tapAt(device, controlCentre(u"Stashpoint", IDC_SLOTTEXT));
         pressKey(device, VK_END);
         typeText(device, u" and a second sentence that wraps");
         device.keyDown(VK_SHIFT);
         device.waitIdle();
         for (int i = 0; i < 6; ++i) {
             pressKey(device, VK_LEFT);
         }
         device.keyUp(VK_SHIFT);
         device.waitIdle();
     }},
    {"ToolsMenuOpen", openTools},
    {"PopNSwapSubmenuOpen",
     [](Device& device) {
         openTools(device);
         tapAt(device, menuItemCentre(u"Pop 'n Swap"));
     }},
    {"EditView",
     [](Device& device) { tapAt(device, controlCentre(u"Stashpoint", IDC_PAD_EDITVIEW)); }},
    {"About",
     [](Device& device) {
         openTools(device);
         tapAt(device, menuItemCentre(u"About"));
     }},
};

// gtest prints the case by its name.
void PrintTo(const ScreenCase& c, std::ostream* os) {
    *os << c.name;
}

class StashpointScreen : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(StashpointScreen, MatchesGolden) {
    const ScreenCase& c = GetParam();
    Device device(testsupport::stashpointDevice());
    ASSERT_TRUE(device.start(u"stashpoint")) << c.name;
    ASSERT_TRUE(device.waitIdle()) << c.name << ": " << device.error();
    ASSERT_NE(visibleTopLevel(u"Stashpoint"), nullptr) << c.name << ": no pad";
    c.steps(device);
    ASSERT_TRUE(device.waitIdle()) << c.name << ": " << device.error();

    gfx::Framebuffer fb;
    renderScreen(fb);
    const screen::GoldenResult r = screen::compareWithGolden(
        fb, std::string(POCKET_GOLDEN_DIR) + "/StashpointScreen_" + c.name + ".png");
    EXPECT_TRUE(r.matches) << c.name << ": " << r.message;
}

// What the windows painted as they went, change by change, is what they paint whole: each
// window repainted from scratch (frames and backgrounds too) leaves every pixel as it was.
TEST_P(StashpointScreen, PaintingAsTheyWentIsPaintingWhole) {
    const ScreenCase& c = GetParam();
    Device device(testsupport::stashpointDevice());
    ASSERT_TRUE(device.start(u"stashpoint")) << c.name;
    ASSERT_TRUE(device.waitIdle()) << c.name << ": " << device.error();
    c.steps(device);
    // After the steps, and after more typing that the box paints change by change.
    for (const char* when : {"after the steps", "after more typing"}) {
        ASSERT_TRUE(device.waitIdle()) << c.name << ": " << device.error();
        gfx::Framebuffer asTheyWent;
        renderScreen(asTheyWent);
        // Each window's own pixels too, what other windows cover of them included.
        std::vector<std::pair<HWND, std::vector<std::uint32_t>>> surfaces;
        for (const inspect::WindowView& w : inspect::topLevelWindows()) {
            if (const std::optional<inspect::PixelsView> p = inspect::paintedPixels(w.handle)) {
                surfaces.emplace_back(
                    w.handle, std::vector<std::uint32_t>(p->pixels.begin(), p->pixels.end()));
            }
        }
        for (HWND h : kernel::kernel().windows.topLevel()) {
            RedrawWindow(h, nullptr, nullptr,
                         RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        }
        ASSERT_TRUE(device.waitIdle()) << c.name << ": " << device.error();
        gfx::Framebuffer whole;
        renderScreen(whole);
        EXPECT_TRUE(whole.samePixels(asTheyWent)) << c.name << ", " << when;
        for (const auto& [h, before] : surfaces) {
            const std::optional<inspect::PixelsView> p = inspect::paintedPixels(h);
            ASSERT_TRUE(p) << c.name << ", " << when;
            const std::vector<std::uint32_t> after(p->pixels.begin(), p->pixels.end());
            std::size_t differ = 0;
            for (std::size_t i = 0; i < after.size() && i < before.size(); ++i) {
                differ += after[i] != before[i] ? 1 : 0;
            }
            const std::u16string cls = inspect::window(h)->className;
            EXPECT_TRUE(after == before)
                << c.name << ", " << when << ": window " << h << " ("
                << std::string(cls.begin(), cls.end()) << "), " << differ << " pixels differ";
        }
        typeText(device, u"xy");
        pressKey(device, VK_BACK);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, StashpointScreen, ::testing::ValuesIn(kScreens),
                         [](const auto& info) { return std::string(info.param.name); });

// With no program showing a window, the home screen: on a blank device, and after the last
// program ended.
TEST(TodayScreen, ShowsWhenNoProgramShowsAWindow) {
    Device device(testsupport::stashpointDevice());
    gfx::Framebuffer blank;
    renderScreen(blank);
    const screen::GoldenResult r =
        screen::compareWithGolden(blank, std::string(POCKET_GOLDEN_DIR) + "/TodayScreen_Blank.png");
    EXPECT_TRUE(r.matches) << r.message;

    ASSERT_TRUE(device.start(u"stashpoint"));
    ASSERT_TRUE(device.waitIdle()) << device.error();
    gfx::Framebuffer pad;
    renderScreen(pad);
    EXPECT_FALSE(pad.samePixels(blank));
    device.reset();
    ASSERT_TRUE(device.waitIdle()) << device.error();
    gfx::Framebuffer after;
    renderScreen(after);
    EXPECT_TRUE(after.samePixels(blank)) << "a soft reset leaves the home screen";
}

// Three top-level windows that overlap, one reaching off the left of the screen and one off its
// bottom right, each painting stripes of its own colours.
LRESULT CALLBACK stripesProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_PAINT) {
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    const auto base = static_cast<int>(GetWindowLongW(hwnd, GWL_ID));
    RECT client{};
    GetClientRect(hwnd, &client);
    for (int y = 0; y < client.bottom; y += 3) {
        for (int x = 0; x < client.right; x += 7) {
            HBRUSH brush = CreateSolidBrush(RGB(base, (x * 5) & 255, (y * 3) & 255));
            const RECT cell{x, y, x + 7, y + 3};
            FillRect(dc, &cell, brush);
            DeleteObject(brush);
        }
    }
    EndPaint(hwnd, &ps);
    return 0;
}

int WINAPI overlappingProgram(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = stripesProc;
    wc.hInstance = instance;
    wc.lpszClassName = u"Stripes";
    RegisterClassW(&wc);
    const RECT places[] = {{-30, 60, 90, 160}, {40, 100, 170, 220}, {150, 200, 300, 380}};
    int base = 60;
    for (const RECT& r : places) {
        HWND w = CreateWindowExW(0, u"Stripes", u"", WS_POPUP, r.left, r.top, r.right - r.left,
                                 r.bottom - r.top, nullptr, nullptr, instance, nullptr);
        SetWindowLongW(w, GWL_ID, base);
        base += 70;
        ShowWindow(w, SW_SHOWNA);
    }
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0)) {
        DispatchMessageW(&m);
    }
    return 0;
}

// The screen is, pixel for pixel, every visible top-level window's pixels laid back to front at
// its place over a dark screen, whichever way the renderer goes about it.
TEST(Composition, TheFrontWindowShowsWhereWindowsOverlap) {
    Device device(testsupport::stashpointDevice());
    device.addProgram(u"overlapping", overlappingProgram);
    ASSERT_TRUE(device.start(u"overlapping"));
    ASSERT_TRUE(device.waitIdle()) << device.error();
    gfx::Framebuffer expected(kScreenWidth, kScreenHeight, gfx::rgb(0, 0, 0));
    const std::vector<inspect::WindowView> order = inspect::topLevelWindows();
    int shown = 0;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const std::optional<inspect::PixelsView> p = inspect::paintedPixels(it->handle);
        if (!it->visible || !p) {
            continue;
        }
        ++shown;
        for (int y = 0; y < p->height; ++y) {
            for (int x = 0; x < p->width; ++x) {
                expected.setPixel(
                    it->rect.left + x, it->rect.top + y,
                    p->pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(p->width)) +
                              static_cast<std::size_t>(x)] |
                        0xFF000000u);
            }
        }
    }
    ASSERT_GE(shown, 3) << "the three windows show";
    gfx::Framebuffer composed;
    renderScreen(composed);
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            ASSERT_EQ(composed.pixel(x, y), expected.pixel(x, y)) << "at " << x << "," << y;
        }
    }
}

// A program running with no window shown (stashpoint holding button 1, its pad hidden by "-"):
// the home screen names it rather than saying that nothing runs.
TEST(TodayScreen, NamesTheProgramsRunningWithNoWindowShown) {
    Device device(testsupport::stashpointDevice());
    gfx::Framebuffer blank;
    renderScreen(blank);
    ASSERT_TRUE(device.start(u"stashpoint"));
    ASSERT_TRUE(device.waitIdle()) << device.error();
    HWND pad = GetForegroundWindow();
    constexpr int kPadHide = 1008; // the pad's "-"
    PostMessageW(pad, WM_COMMAND, MAKEWPARAM(kPadHide, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(pad, kPadHide)));
    ASSERT_TRUE(device.waitIdle()) << device.error();
    ASSERT_FALSE(IsWindowVisible(pad));
    gfx::Framebuffer hidden;
    renderScreen(hidden);
    EXPECT_FALSE(hidden.samePixels(blank));
    const screen::GoldenResult r = screen::compareWithGolden(
        hidden, std::string(POCKET_GOLDEN_DIR) + "/TodayScreen_ProgramHidden.png");
    EXPECT_TRUE(r.matches) << r.message;
}

// The screenshot command writes what renderScreen draws.
TEST(Screenshot, WritesTheRenderedScreen) {
    Device device(testsupport::stashpointDevice());
    ASSERT_TRUE(device.start(u"stashpoint"));
    ASSERT_TRUE(device.waitIdle()) << device.error();
    const std::filesystem::path file =
        std::filesystem::path(::testing::TempDir()) / "render_screenshot_test.png";
    const Expected<void> written = writeScreenshot(file);
    ASSERT_TRUE(written) << written.error();
    Expected<gfx::Framebuffer> back = screen::readPng(file);
    ASSERT_TRUE(back) << back.error();
    gfx::Framebuffer drawn;
    renderScreen(drawn);
    EXPECT_TRUE(back->samePixels(drawn));
    std::filesystem::remove(file);
}

TEST(Screenshot, ReportsAFileThatCannotBeWritten) {
    Device device(testsupport::stashpointDevice());
    const Expected<void> written = writeScreenshot("/nonexistent-folder/screen.png");
    ASSERT_FALSE(written);
    EXPECT_NE(written.error().find("nonexistent-folder"), std::string::npos) << written.error();
}

} // namespace
