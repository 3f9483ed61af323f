// Menus: nested pop-ups, MF_END, separators and flags; refusal of short, unterminated, deep or
// extended menus.
#include <gtest/gtest.h>

#include "byte_builder.h"
#include "resources/menu_template.h"

namespace pocket::resources {
namespace {
using test::Bytes;

constexpr unsigned kPopup = 0x10, kEnd = 0x80, kGrayed = 0x01, kChecked = 0x08;

// Tools > { About, (separator), Pop > { One, Two (grayed) }, Exit (checked) }, then View > { Zoom }
Bytes sampleMenu() {
    Bytes m;
    m.u16(0).u16(0);
    m.u16(kPopup).str(u"Tools");
    m.u16(0).u16(40003).str(u"About");
    m.u16(0).u16(0).str(u"");
    m.u16(kPopup).str(u"Pop");
    m.u16(0).u16(40006).str(u"One");
    m.u16(kEnd | kGrayed).u16(40007).str(u"Two");
    m.u16(kEnd | kChecked).u16(40011).str(u"Exit");
    m.u16(kPopup | kEnd).str(u"View");
    m.u16(kEnd).u16(50).str(u"Zoom");
    return m;
}

TEST(MenuTemplate, ReadsNestedPopUpsInOrder) {
    Bytes m = sampleMenu();
    auto menu = parseMenu(m.span());
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->items.size(), 2u);
    const auto& tools = menu->items[0];
    EXPECT_TRUE(tools.isPopup());
    EXPECT_EQ(tools.text, u"Tools");
    ASSERT_EQ(tools.children.size(), 4u);
    EXPECT_EQ(tools.children[0].text, u"About");
    EXPECT_EQ(tools.children[0].id, 40003);
    EXPECT_TRUE(tools.children[1].isSeparator());
    const auto& pop = tools.children[2];
    EXPECT_TRUE(pop.isPopup());
    ASSERT_EQ(pop.children.size(), 2u);
    EXPECT_EQ(pop.children[1].text, u"Two");
    EXPECT_EQ(pop.children[1].id, 40007);
    EXPECT_EQ(pop.children[1].flags & kGrayed, kGrayed);
    EXPECT_EQ(tools.children[3].text, u"Exit");
    EXPECT_EQ(tools.children[3].flags & kChecked, kChecked);
    const auto& view = menu->items[1];
    ASSERT_EQ(view.children.size(), 1u);
    EXPECT_EQ(view.children[0].id, 50);
}

TEST(MenuTemplate, SkipsTheHeaderExtraBytes) {
    Bytes m;
    m.u16(0).u16(4).u32(0xDEADBEEF).u16(kEnd).u16(7).str(u"Only");
    auto menu = parseMenu(m.span());
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->items.size(), 1u);
    EXPECT_EQ(menu->items[0].id, 7);
}

TEST(MenuTemplate, EveryTruncationIsRefused) {
    Bytes m = sampleMenu();
    for (std::size_t n = 0; n < m.size(); ++n) {
        auto cut = m.prefix(n);
        EXPECT_FALSE(parseMenu(cut)) << "prefix of " << n << " bytes";
    }
}

struct MalformedMenu {
    const char* name;
    Bytes bytes;
};

TEST(MenuTemplate, RefusesMalformedMenus) {
    std::vector<MalformedMenu> cases;
    cases.push_back({"extended form", Bytes().u16(1).u16(4).u32(0).u16(kEnd).u16(1).str(u"X")});
    cases.push_back({"no item carries MF_END", Bytes().u16(0).u16(0).u16(0).u16(1).str(u"X")});
    cases.push_back({"pop-up without MF_END inside",
                     Bytes().u16(0).u16(0).u16(kPopup | kEnd).str(u"P").u16(0).u16(1).str(u"X")});
    cases.push_back(
        {"header extra past the end", Bytes().u16(0).u16(100).u16(kEnd).u16(1).str(u"X")});
    Bytes deep;
    deep.u16(0).u16(0);
    for (int i = 0; i < kMaxMenuDepth + 1; ++i) {
        deep.u16(kPopup | kEnd).str(u"P");
    }
    deep.u16(kEnd).u16(1).str(u"X");
    cases.push_back({"pop-ups nested too deep", deep});
    for (const auto& c : cases) {
        auto copy = c.bytes.prefix(c.bytes.size());
        EXPECT_FALSE(parseMenu(copy)) << c.name;
    }
}

TEST(MenuTemplate, AcceptsNestingUpToTheLimit) {
    Bytes m;
    m.u16(0).u16(0);
    for (int i = 0; i < kMaxMenuDepth - 1; ++i) {
        m.u16(kPopup | kEnd).str(u"P");
    }
    m.u16(kEnd).u16(1).str(u"X");
    EXPECT_TRUE(parseMenu(m.span()));
}

} // namespace
} // namespace pocket::resources
