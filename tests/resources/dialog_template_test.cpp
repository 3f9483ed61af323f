// Dialog templates: the header, the font, items at DWORD boundaries, classes and titles as
// ordinals or names, creation data, the extended form, and refusal of short or odd input.
#include <gtest/gtest.h>

#include "byte_builder.h"
#include "resources/dialog_template.h"

namespace pocket::resources {
namespace {
using test::Bytes;

constexpr std::uint32_t kSetFont = 0x40;

// A classic template with DS_SETFONT, caption `caption`, and three items: a push button
// (ordinal class), a bitmap static (class by name, ordinal title) and an edit box with two bytes
// of creation data. `filler` fills the alignment padding, which must not matter.
Bytes classicTemplate(const std::u16string& caption, unsigned filler = 0) {
    Bytes t;
    t.u32(0x90C00000 | kSetFont).u32(0x200).u16(3).u16(10).u16(20).u16(128).u16(102);
    t.u16(0).u16(0).str(caption).u16(8).str(u"MS Sans Serif");
    t.pad(4, filler).u32(0x50010000).u32(0).u16(5).u16(83).u16(25).u16(12).u16(1009);
    t.ord(0x0080).str(u"Paste ").u16(0);
    t.pad(4, filler).u32(0x5000000E).u32(0).u16(8).u16(73).u16(21).u16(11).u16(0xFFFF);
    t.str(u"Static").ord(121).u16(0);
    t.pad(4, filler).u32(0x50A11004).u32(0x200).u16(4).u16(3).u16(120).u16(35).u16(1001);
    t.ord(0x0081).str(u"").u16(2).u8(0x5A).u8(0xA5);
    return t;
}

TEST(DialogTemplate, ReadsHeaderFontAndItemsFieldByField) {
    Bytes t = classicTemplate(u"Stashpoint");
    auto d = parseDialogTemplate(t.span());
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->extended);
    EXPECT_EQ(d->style, 0x90C00040u);
    EXPECT_EQ(d->exStyle, 0x200u);
    EXPECT_EQ(d->x, 10);
    EXPECT_EQ(d->y, 20);
    EXPECT_EQ(d->cx, 128);
    EXPECT_EQ(d->cy, 102);
    EXPECT_FALSE(d->menu);
    EXPECT_FALSE(d->windowClass);
    EXPECT_EQ(d->caption, u"Stashpoint");
    ASSERT_TRUE(d->font);
    EXPECT_EQ(d->font->pointSize, 8);
    EXPECT_EQ(d->font->typeface, u"MS Sans Serif");
    ASSERT_EQ(d->items.size(), 3u);

    const auto& button = d->items[0];
    EXPECT_EQ(button.style, 0x50010000u);
    EXPECT_EQ(button.id, 1009u);
    EXPECT_EQ(button.x, 5);
    EXPECT_EQ(button.y, 83);
    EXPECT_EQ(button.cx, 25);
    EXPECT_EQ(button.cy, 12);
    EXPECT_EQ(button.windowClass, ResourceId{0x0080});
    EXPECT_EQ(dialogClassName(button.windowClass), u"Button");
    EXPECT_EQ(button.title, ResourceId{u"Paste "});
    EXPECT_TRUE(button.creationData.empty());

    const auto& picture = d->items[1];
    EXPECT_EQ(picture.id, 0xFFFFu);
    EXPECT_EQ(picture.windowClass, ResourceId{u"STATIC"});
    EXPECT_EQ(dialogClassName(picture.windowClass), u"Static");
    ASSERT_TRUE(picture.title.isOrdinal());
    EXPECT_EQ(picture.title.ordinal(), 121);

    const auto& edit = d->items[2];
    EXPECT_EQ(edit.exStyle, 0x200u);
    EXPECT_EQ(dialogClassName(edit.windowClass), u"Edit");
    EXPECT_EQ(edit.title, ResourceId{u""});
    ASSERT_EQ(edit.creationData.size(), 2u);
    EXPECT_EQ(edit.creationData[0], std::byte{0x5A});
    EXPECT_EQ(edit.creationData[1], std::byte{0xA5});
}

TEST(DialogTemplate, ItemsStartAtDwordBoundariesWhateverThePaddingHolds) {
    // "Stashpoint" leaves the first item aligned; "Pad" and "Pads" need two bytes of padding
    // before it; the filler in the padding is ignored.
    for (const std::u16string caption : {u"Stashpoint", u"Pad", u"Pads", u""}) {
        for (unsigned filler : {0x00u, 0xEEu}) {
            Bytes t = classicTemplate(caption, filler);
            auto d = parseDialogTemplate(t.span());
            ASSERT_TRUE(d) << "caption length " << caption.size() << " filler " << filler;
            EXPECT_EQ(d->caption, caption);
            ASSERT_EQ(d->items.size(), 3u);
            EXPECT_EQ(d->items[1].id, 0xFFFFu);
            EXPECT_EQ(d->items[2].id, 1001u);
        }
    }
}

TEST(DialogTemplate, ItemWithoutItsPaddingIsMisreadNotOverread) {
    // The same bytes with the first item's padding dropped: what was the item's style is now
    // read two bytes late, so the result differs from the real template (or is refused).
    Bytes good = classicTemplate(u"Pad");
    Bytes bad;
    bad.u32(0x90C00000 | kSetFont).u32(0).u16(1).u16(0).u16(0).u16(10).u16(10);
    bad.u16(0).u16(0).str(u"Pad").u16(8).str(u"XY"); // ends at 2 mod 4
    bad.u32(0x50010000).u32(0).u16(1).u16(2).u16(3).u16(4).u16(77).ord(0x80).str(u"").u16(0);
    auto d = parseDialogTemplate(bad.prefix(bad.size()));
    if (d) {
        ASSERT_EQ(d->items.size(), 1u);
        EXPECT_NE(d->items[0].id, 77u);
    }
}

TEST(DialogTemplate, MenuAndClassAsOrdinalOrNameAndNoFontWithoutSetFont) {
    Bytes t;
    t.u32(0x80000000).u32(0).u16(0).u16(0).u16(0).u16(50).u16(40);
    t.ord(102).str(u"MyClass").str(u"Hi");
    auto d = parseDialogTemplate(t.span());
    ASSERT_TRUE(d);
    ASSERT_TRUE(d->menu);
    EXPECT_EQ(*d->menu, ResourceId{102});
    ASSERT_TRUE(d->windowClass);
    EXPECT_EQ(*d->windowClass, ResourceId{u"MyClass"});
    EXPECT_EQ(d->caption, u"Hi");
    EXPECT_FALSE(d->font);
    EXPECT_TRUE(d->items.empty());
}

TEST(DialogTemplate, ReadsTheExtendedForm) {
    Bytes t;
    t.u16(1).u16(0xFFFF).u32(7).u32(0x200).u32(0x90C00040).u16(1).u16(1).u16(2).u16(30).u16(40);
    t.u16(0).u16(0).str(u"Ex").u16(9).u16(700).u8(1).u8(0).str(u"Tahoma");
    t.pad(4).u32(99).u32(0x4).u32(0x50010001).u16(1).u16(2).u16(3).u16(4).u32(40001);
    t.ord(0x80).str(u"OK").u16(3).u8(1).u8(2).u8(3);
    auto d = parseDialogTemplate(t.span());
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->extended);
    EXPECT_EQ(d->helpId, 7u);
    EXPECT_EQ(d->exStyle, 0x200u);
    EXPECT_EQ(d->style, 0x90C00040u);
    ASSERT_TRUE(d->font);
    EXPECT_EQ(d->font->pointSize, 9);
    EXPECT_EQ(d->font->weight, 700);
    EXPECT_TRUE(d->font->italic);
    EXPECT_EQ(d->font->typeface, u"Tahoma");
    ASSERT_EQ(d->items.size(), 1u);
    EXPECT_EQ(d->items[0].helpId, 99u);
    EXPECT_EQ(d->items[0].exStyle, 4u);
    EXPECT_EQ(d->items[0].style, 0x50010001u);
    EXPECT_EQ(d->items[0].id, 40001u);
    EXPECT_EQ(d->items[0].title, ResourceId{u"OK"});
    EXPECT_EQ(d->items[0].creationData.size(), 3u);
}

TEST(DialogTemplate, EveryTruncationIsRefused) {
    Bytes t = classicTemplate(u"Pad");
    ASSERT_TRUE(parseDialogTemplate(t.span()));
    for (std::size_t n = 0; n < t.size(); ++n) {
        auto cut = t.prefix(n);
        EXPECT_FALSE(parseDialogTemplate(cut)) << "prefix of " << n << " bytes";
    }
}

TEST(DialogTemplate, ItemCountPastTheEndIsRefused) {
    Bytes t = classicTemplate(u"Pad");
    auto bytes = t.prefix(t.size());
    bytes[8] = std::byte{4}; // cdit: one more item than there is
    EXPECT_FALSE(parseDialogTemplate(bytes));
    bytes[8] = std::byte{0xFF};
    bytes[9] = std::byte{0xFF};
    EXPECT_FALSE(parseDialogTemplate(bytes));
}

TEST(DialogTemplate, CreationDataPastTheEndIsRefused) {
    Bytes t = classicTemplate(u"Pad");
    auto bytes = t.prefix(t.size());
    bytes[bytes.size() - 4] = std::byte{9}; // the edit box's creation data: 9 bytes, 2 present
    EXPECT_FALSE(parseDialogTemplate(bytes));
}

} // namespace
} // namespace pocket::resources
