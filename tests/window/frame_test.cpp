// The handheld's body: every part the pen can press is where it is drawn, none overlaps the
// screen, and the Start menu lists the device's programs.
#include <gtest/gtest.h>

#include "gfx/font.h"
#include "gfx/look.h"
#include "gfx/text_metrics.h"
#include "pocket/device.h"
#include "screen/golden.h"
#include "window/frame.h"
#include "window/start_menu.h"
#include "../support/installed_device.h"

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
        if (c.part != FramePart::Screen) {
            EXPECT_TRUE(c.rect.intersect(l.screen).empty()) << c.name << " overlaps the screen";
        }
    }
    EXPECT_EQ(hitFrame({0, 0}).part, FramePart::None);
}

TEST(Frame, DrawingLeavesTheScreenAlone) {
    const FrameLayout& l = frameLayout();
    gfx::Framebuffer fb(l.frame.width(), l.frame.height(), gfx::rgb(1, 2, 3));
    FrameView view;
    view.holders[0] = u"stashpoint";
    drawFrame(fb, view);
    for (int y = l.screen.top; y < l.screen.bottom; y += 7) {
        for (int x = l.screen.left; x < l.screen.right; x += 7) {
            ASSERT_EQ(fb.pixel(x, y), gfx::rgb(1, 2, 3)) << x << "," << y;
        }
    }
    EXPECT_NE(fb.pixel(centre(l.appButtons[0]).x, l.appButtons[0].top + 1), gfx::rgb(1, 2, 3));
}

// The warning band: inside the body, clear of the screen and the buttons, empty until a warning
// is set, and wide enough for the registry's message on its two lines.
TEST(Frame, AWarningShowsInItsBandUntilItIsCleared) {
    const FrameLayout& l = frameLayout();
    EXPECT_EQ(l.warning.intersect(l.frame), l.warning);
    EXPECT_TRUE(l.warning.intersect(l.screen).empty());
    for (const gfx::Rect& r : l.holders) {
        EXPECT_TRUE(l.warning.intersect(r).empty());
    }
    auto countIn = [&](const gfx::Framebuffer& fb, gfx::Color c) {
        int n = 0;
        for (int y = l.warning.top; y < l.warning.bottom; ++y) {
            for (int x = l.warning.left; x < l.warning.right; ++x) {
                n += fb.pixel(x, y) == c;
            }
        }
        return n;
    };
    gfx::Framebuffer plain(l.frame.width(), l.frame.height());
    drawFrame(plain, FrameView{});
    const gfx::Color caseColour = plain.pixel(l.warning.left + 2, l.warning.top + 2);
    EXPECT_EQ(countIn(plain, caseColour), l.warning.width() * l.warning.height())
        << "the band shows something without a warning";

    FrameView view;
    view.warning = u"the registry is not saved: no space left on device";
    gfx::Framebuffer warned(l.frame.width(), l.frame.height());
    drawFrame(warned, view);
    const gfx::Color band = warned.pixel(l.warning.left + 1, l.warning.top + 1);
    EXPECT_NE(band, caseColour);
    const int text = l.warning.width() * l.warning.height() - countIn(warned, band);
    EXPECT_GT(text, 50) << "no text in the band";
    const gfx::Font& font = gfx::standardFonts().text;
    EXPECT_LE(gfx::wrapLines(view.warning, l.warning.width() - 8, font).size(), 2u);
    EXPECT_GE(l.warning.height(), 2 * font.lineHeight());
}

// The body as a person sees it: each button with its key, who holds it, the switch's state in
// words, and the band below (the first run's hint; a warning in its red). The screen's
// rectangle is left black here.
TEST(Frame, LooksAsDrawn) {
    struct Case {
        const char* name;
        FrameView view;
    };
    FrameView hint;
    hint.holders[0] = u"stashpoint";
    hint.hint = u"Tip: Host clipboard on shares copy and paste";
    FrameView warning;
    warning.sharingClipboard = true;
    warning.holders[1] = u"stashpoint";
    warning.holders[3] = u"buttonholder";
    warning.pressedButton = 2;
    warning.resetPressed = true;
    warning.hint = u"hidden behind the warning";
    warning.warning = u"the registry is not saved: no space left on device";
    const Case cases[] = {{"FirstRunHint", hint}, {"SharingOnWithWarning", warning}};
    for (const Case& c : cases) {
        const FrameLayout& l = frameLayout();
        gfx::Framebuffer fb(l.frame.width(), l.frame.height(), gfx::rgb(0, 0, 0));
        drawFrame(fb, c.view);
        const pocket::screen::GoldenResult result = pocket::screen::compareWithGolden(
            fb, std::string(POCKET_GOLDEN_DIR) + "/Frame_" + c.name + ".png");
        EXPECT_TRUE(result.matches) << c.name << ": " << result.message;
    }
}

TEST(StartMenu, ListsTheProgramsAndPicksTheOneTapped) {
    pocket::Device device(testsupport::stashpointDevice());
    // The installed program's shortcut first, then the platform's own; the test programs in
    // the programs folder have none.
    std::vector<StartEntry> programs = devicePrograms();
    ASSERT_EQ(programs.size(), 4u);
    EXPECT_EQ(programs[0].label, u"Stashpoint");
    EXPECT_EQ(programs[0].program, u"\\Program Files\\Stashpoint\\stashpoint.exe");
    EXPECT_EQ(programs[1].label, u"Notes");
    EXPECT_EQ(programs[1].program, u"notes");
    EXPECT_EQ(programs[2].label, u"Help");
    EXPECT_EQ(programs[2].program, u"PegHelp");
    EXPECT_EQ(programs[3].label, u"Remove Programs");
    EXPECT_EQ(programs[3].program, u"unload");
    EXPECT_TRUE(device.start(programs[0].program)) << "the shortcut starts the installed program";
    EXPECT_TRUE(device.waitIdle());

    EXPECT_TRUE(onStartButton({5, 5}));
    EXPECT_FALSE(onStartButton({120, 5}));
    StartMenu menu;
    menu.open(programs);
    ASSERT_TRUE(menu.isOpen());
    const gfx::Rect r = menu.rect();
    EXPECT_EQ(r.top, gfx::kNavigationBarHeight);
    std::optional<StartEntry> first = menu.entryAt({r.left + 10, r.top + 8});
    ASSERT_TRUE(first);
    EXPECT_EQ(first->label, u"Stashpoint");
    std::optional<StartEntry> last = menu.entryAt({r.left + 10, r.bottom - 8});
    ASSERT_TRUE(last);
    EXPECT_EQ(last->program, u"unload");
    EXPECT_FALSE(menu.entryAt({r.right + 5, r.top + 8}));
}

} // namespace
