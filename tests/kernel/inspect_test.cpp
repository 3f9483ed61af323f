// The device as the outside world inspects it (pocket/inspect.h): stashpoint's pad as windows in
// z-order with their kinds, titles and places, its edit box's text and selection, the menu bar
// and an open pop-up menu, the Start menu's entries and the record since a position; handles
// that are no window, or windows of another kind, give nothing.
#include "pocket/device.h"
#include "pocket/inspect.h"

#include "../../device/res/resource.h"
#include "../support/installed_device.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using pocket::inspect::WindowKind;
using pocket::inspect::WindowView;

class InspectTest : public ::testing::Test {
  protected:
    void SetUp() override {
        device = std::make_unique<pocket::Device>(testsupport::stashpointDevice());
        ASSERT_TRUE(device->start(u"stashpoint"));
        ASSERT_TRUE(device->waitIdle()) << device->error();
    }

    // The visible dialog in front and its control of this id.
    std::optional<WindowView> pad() {
        for (WindowView& w : pocket::inspect::topLevelWindows()) {
            if (w.visible && w.kind == WindowKind::Dialog) {
                return w;
            }
        }
        return std::nullopt;
    }
    std::optional<WindowView> control(int id) {
        for (WindowView& c : pocket::inspect::descendants(pad()->handle)) {
            if (c.id == id) {
                return c;
            }
        }
        return std::nullopt;
    }
    bool tapCentreOf(const RECT& r) {
        return device->tap((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }

    std::unique_ptr<pocket::Device> device;
};

TEST_F(InspectTest, ThePadIsADialogInFrontWithItsControls) {
    std::optional<WindowView> shown = pad();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->title, u"Stashpoint");
    EXPECT_EQ(shown->className, u"#32770");
    EXPECT_EQ(shown->program, u"stashpoint");
    EXPECT_NE(shown->process, 0u);
    EXPECT_EQ(shown->parent, nullptr);
    EXPECT_EQ(pocket::inspect::activeWindow(), shown->handle);
    EXPECT_LT(shown->rect.left, shown->client.left) << "a frame around the client area";
    EXPECT_LT(shown->rect.top, shown->client.top) << "a caption above it";

    struct Row {
        int id;
        WindowKind kind;
        const char16_t* className;
        const char16_t* title; // null: not compared
    } rows[] = {
        {IDC_SLOTTEXT, WindowKind::Edit, u"Edit", nullptr},
        {IDC_PAD_PASTE, WindowKind::PushButton, u"Button", u"Paste "},
        {IDC_PAD_HIDE, WindowKind::PushButton, u"Button", u"-"},
        {IDC_SLOTLABEL, WindowKind::Edit, u"Edit", u"1"},
    };
    for (const Row& r : rows) {
        std::optional<WindowView> c = control(r.id);
        ASSERT_TRUE(c) << r.id;
        EXPECT_EQ(c->kind, r.kind) << r.id;
        EXPECT_EQ(c->className, r.className) << r.id;
        if (r.title != nullptr) {
            EXPECT_EQ(c->title, r.title) << r.id;
        }
        EXPECT_EQ(c->parent, shown->handle) << r.id;
        EXPECT_TRUE(c->visible && c->enabled) << r.id;
        EXPECT_GE(c->rect.left, shown->client.left) << r.id << " lies in the pad";
        EXPECT_LE(c->rect.bottom, shown->client.bottom) << r.id << " lies in the pad";
        std::optional<WindowView> hit = pocket::inspect::windowAt(
            POINT{(c->rect.left + c->rect.right) / 2, (c->rect.top + c->rect.bottom) / 2});
        ASSERT_TRUE(hit) << r.id;
        EXPECT_EQ(hit->handle, c->handle) << r.id << ": a tap at its centre lands on it";
    }
    // Children come in z-order, which is the template's order: the slot text first.
    std::vector<WindowView> children = pocket::inspect::children(shown->handle);
    ASSERT_FALSE(children.empty());
    EXPECT_EQ(children.front().id, IDC_SLOTTEXT);
}

TEST_F(InspectTest, AnEditBoxGivesItsTextAndSelectionAndNothingElseDoes) {
    device->setClipboard(u"hello");
    ASSERT_TRUE(tapCentreOf(control(IDC_PAD_PASTE)->rect)) << device->error();
    std::optional<pocket::inspect::TextView> text =
        pocket::inspect::editText(control(IDC_SLOTTEXT)->handle);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text, u"hello");
    EXPECT_EQ(text->selectionStart, 0u);
    EXPECT_EQ(text->selectionEnd, 5u);
    EXPECT_EQ(pocket::inspect::focusWindow(), control(IDC_SLOTTEXT)->handle);
    EXPECT_FALSE(pocket::inspect::editText(control(IDC_PAD_PASTE)->handle));
    EXPECT_FALSE(pocket::inspect::editText(pad()->handle));
    const HWND none = reinterpret_cast<HWND>(std::uintptr_t{0x7FFFFFF0});
    EXPECT_FALSE(pocket::inspect::editText(none));
    EXPECT_FALSE(pocket::inspect::window(none));
    EXPECT_FALSE(pocket::inspect::dialog(none));
    EXPECT_TRUE(pocket::inspect::children(none).empty());
}

TEST_F(InspectTest, TheMenuBarAndAnOpenMenuShowWhatAPersonTaps) {
    std::optional<pocket::inspect::MenuBarView> bar = pocket::inspect::menuBar();
    ASSERT_TRUE(bar);
    ASSERT_EQ(bar->buttons.size(), 1u);
    EXPECT_EQ(bar->buttons[0].caption, u"Tools");
    EXPECT_TRUE(pocket::inspect::openMenus().empty());
    ASSERT_TRUE(tapCentreOf(bar->buttons[0].rect)) << device->error();
    std::vector<pocket::inspect::PopupMenuView> menus = pocket::inspect::openMenus();
    ASSERT_EQ(menus.size(), 1u);
    std::vector<std::u16string> texts;
    for (const auto& item : menus[0].items) {
        texts.push_back(item.text);
    }
    EXPECT_EQ(texts,
              (std::vector<std::u16string>{u"About", u"Help", u"Pop 'n Swap", u"Exit Stashpoint"}));
    EXPECT_TRUE(menus[0].items[2].opensPopup);
    EXPECT_FALSE(menus[0].items[0].opensPopup);
    // Its items lie one under the other in the menu's window.
    const std::optional<WindowView> menuWindow = pocket::inspect::window(menus[0].window);
    ASSERT_TRUE(menuWindow);
    EXPECT_EQ(menuWindow->kind, WindowKind::PopupMenu);
    EXPECT_LT(menus[0].items[0].rect.bottom, menus[0].items[1].rect.bottom);
    EXPECT_GE(menus[0].items[0].rect.top, menuWindow->rect.top);
}

TEST_F(InspectTest, TheRecordSinceAPositionHoldsWhatHappenedSince) {
    const pocket::inspect::RecordPosition mark = pocket::inspect::recordPosition();
    EXPECT_TRUE(pocket::inspect::recordSince(mark).events.empty());
    device->setClipboard(u"x");
    ASSERT_TRUE(tapCentreOf(control(IDC_PAD_PASTE)->rect)) << device->error();
    pocket::inspect::RecordSince since = pocket::inspect::recordSince(mark);
    EXPECT_EQ(since.dropped, 0u);
    EXPECT_GT(since.kept, 0u);
    EXPECT_TRUE(std::any_of(since.events.begin(), since.events.end(), [](const auto& e) {
        return e.kind == pocket::inspect::EventKind::RegistryWrite && e.text2 == u"MEM1";
    })) << "the paste writes slot 1";
    EXPECT_EQ(pocket::inspect::recordPosition(), mark + since.events.size());
}

TEST_F(InspectTest, TheStartMenuListsTheInstalledProgramsThenThePlatformsOwn) {
    std::vector<std::u16string> labels;
    for (const auto& e : pocket::inspect::startMenu()) {
        labels.push_back(e.label);
    }
    EXPECT_EQ(labels,
              (std::vector<std::u16string>{u"Stashpoint", u"Notes", u"Help", u"Remove Programs"}));
}

} // namespace
