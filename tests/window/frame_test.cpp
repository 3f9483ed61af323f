// The handheld's body: every part the pen can press is where it is drawn, none overlaps the
// screen, and the Start menu lists the device's programs.
#include <gtest/gtest.h>

#include "gfx/look.h"
#include "pocket/device.h"
#include "window/frame.h"
#include "window/start_menu.h"

namespace {

using namespace pocket::window;
namespace gfx = pocket::gfx;

gfx::Point centre(const gfx::Rect& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

TEST(Frame, EveryPartIsHitWhereItIs) {
    const FrameLayout& l = frameLayout();
    EXPECT_EQ(l.screen.width(), gfx::kScreenWidth);
    EXPECT_EQ(l.screen.height(), gfx::kScreenHeight);
    struct Case {
        const char* name;
        gfx::Rect rect;
        FramePart part;
        int button;
    };
    const Case cases[] = {
        {"screen", l.screen, FramePart::Screen, 0},
        {"reset", l.reset, FramePart::Reset, 0},
        {"clipboard switch", l.clipboardSwitch, FramePart::ClipboardSwitch, 0},
        {"button 1", l.appButtons[0], FramePart::AppButton, 1},
        {"button 2", l.appButtons[1], FramePart::AppButton, 2},
        {"button 3", l.appButtons[2], FramePart::AppButton, 3},
        {"button 4", l.appButtons[3], FramePart::AppButton, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.rect.intersect(l.frame), c.rect) << c.name << " is outside the body";
        const FrameHit hit = hitFrame(centre(c.rect));
        EXPECT_EQ(hit.part, c.part) << c.name;
        EXPECT_EQ(hit.button, c.button) << c.name;
        if (c.part != FramePart::Screen)
            EXPECT_TRUE(c.rect.intersect(l.screen).empty()) << c.name << " overlaps the screen";
    }
    EXPECT_EQ(hitFrame({0, 0}).part, FramePart::None);
}

TEST(Frame, DrawingLeavesTheScreenAlone) {
    const FrameLayout& l = frameLayout();
    gfx::Framebuffer fb(l.frame.width(), l.frame.height(), gfx::rgb(1, 2, 3));
    FrameView view;
    view.holders[0] = u"stashpoint";
    drawFrame(fb, view);
    for (int y = l.screen.top; y < l.screen.bottom; y += 7)
        for (int x = l.screen.left; x < l.screen.right; x += 7)
            ASSERT_EQ(fb.pixel(x, y), gfx::rgb(1, 2, 3)) << x << "," << y;
    EXPECT_NE(fb.pixel(centre(l.appButtons[0]).x, l.appButtons[0].top + 1), gfx::rgb(1, 2, 3));
}

TEST(StartMenu, ListsTheProgramsAndPicksTheOneTapped) {
    pocket::Device device(pocket::DeviceOptions{POCKET_PROGRAMS_DIR});
    // The programs folder also holds test programs; only the device's own have shortcuts.
    std::vector<StartEntry> programs = devicePrograms();
    ASSERT_EQ(programs.size(), 2u);
    EXPECT_EQ(programs[0].program, u"stashpoint");
    EXPECT_EQ(programs[1].label, u"Help");
    EXPECT_EQ(programs[1].program, u"PegHelp");

    EXPECT_TRUE(onStartButton({5, 5}));
    EXPECT_FALSE(onStartButton({120, 5}));
    StartMenu menu;
    menu.open(programs);
    ASSERT_TRUE(menu.isOpen());
    const gfx::Rect r = menu.rect();
    EXPECT_EQ(r.top, gfx::kNavigationBarHeight);
    std::optional<StartEntry> first = menu.entryAt({r.left + 10, r.top + 8});
    ASSERT_TRUE(first);
    EXPECT_EQ(first->program, u"stashpoint");
    std::optional<StartEntry> second = menu.entryAt({r.left + 10, r.bottom - 8});
    ASSERT_TRUE(second);
    EXPECT_EQ(second->program, u"PegHelp");
    EXPECT_FALSE(menu.entryAt({r.right + 5, r.top + 8}));
}

} // namespace
