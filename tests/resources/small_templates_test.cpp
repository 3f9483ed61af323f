// Accelerator tables and their matching, string blocks, and the shell's menu-bar words.
#include <gtest/gtest.h>

#include <set>

#include "byte_builder.h"
#include "resources/accelerator_table.h"
#include "resources/menubar_template.h"
#include "resources/string_table.h"

namespace pocket::resources {
namespace {
using test::Bytes;

constexpr unsigned kVirt = 0x01, kNoInvert = 0x02, kShift = 0x04, kCtrl = 0x08, kAlt = 0x10,
                   kLast = 0x80;

Bytes accelEntry(unsigned flags, unsigned key, unsigned cmd) {
    return Bytes().u16(flags).u16(key).u16(cmd).u16(0);
}

TEST(AcceleratorTable, ReadsEntriesUpToTheLastFlag) {
    Bytes t;
    t.append(accelEntry(kVirt | kCtrl | kNoInvert, 'A', 40003));
    t.append(accelEntry(kVirt | kCtrl | kNoInvert | kLast, 'Q', 1));
    t.append(accelEntry(kVirt, 'Z', 9)); // after the last entry: not part of the table
    auto table = parseAcceleratorTable(t.span());
    ASSERT_TRUE(table);
    ASSERT_EQ(table->size(), 2u);
    EXPECT_EQ((*table)[0].flags, kVirt | kCtrl | kNoInvert);
    EXPECT_EQ((*table)[0].key, 'A');
    EXPECT_EQ((*table)[0].command, 40003);
    EXPECT_EQ((*table)[1].command, 1);
}

TEST(AcceleratorTable, RefusesCutEntriesAndAMissingEnd) {
    Bytes t;
    t.append(accelEntry(kVirt, 'A', 1)).append(accelEntry(kVirt | kLast, 'B', 2));
    for (std::size_t n = 1; n < t.size(); ++n) {
        auto cut = t.prefix(n);
        EXPECT_FALSE(parseAcceleratorTable(cut)) << "prefix of " << n << " bytes";
    }
    auto empty = parseAcceleratorTable({});
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

struct MatchCase {
    const char* name;
    unsigned message;
    unsigned key;
    std::set<int> down;
    std::optional<std::uint16_t> command;
};

TEST(AcceleratorTable, MatchesVirtualKeysWithExactlyTheirModifiers) {
    const std::vector<Accelerator> table = {
        {kVirt | kCtrl | kNoInvert, 'A', 40003},
        {kVirt | kCtrl | kNoInvert | kLast, 'Q', 1},
        {kVirt | kShift | kAlt, 'S', 7},
        {0, 'x', 8},
        {kAlt, 'y', 9},
    };
    const int ctrl = 0x11, shift = 0x10, alt = 0x12;
    const MatchCase cases[] = {
        {"Ctrl+A", 0x0100, 'A', {ctrl}, 40003},
        {"Ctrl+Q", 0x0100, 'Q', {ctrl}, 1},
        {"A alone", 0x0100, 'A', {}, std::nullopt},
        {"Ctrl+Shift+A", 0x0100, 'A', {ctrl, shift}, std::nullopt},
        {"Ctrl+Alt+A", 0x0104, 'A', {ctrl, alt}, std::nullopt},
        {"Ctrl+A key up", 0x0101, 'A', {ctrl}, std::nullopt},
        {"Ctrl+B", 0x0100, 'B', {ctrl}, std::nullopt},
        {"Shift+Alt+S as a system key", 0x0104, 'S', {shift, alt}, 7},
        {"Shift+S", 0x0100, 'S', {shift}, std::nullopt},
        {"character x", 0x0102, 'x', {}, 8},
        {"character x as a key", 0x0100, 'x', {}, std::nullopt},
        {"Alt character y", 0x0106, 'y', {alt}, 9},
        {"character y without Alt", 0x0102, 'y', {}, std::nullopt},
    };
    for (const auto& c : cases) {
        auto isDown = [&](int vk) { return c.down.count(vk) > 0; };
        EXPECT_EQ(matchAccelerator(table, c.message, c.key, isDown), c.command) << c.name;
    }
}

TEST(StringTable, BlockIdsAndIndexes) {
    EXPECT_EQ(stringBlockId(1), 1);
    EXPECT_EQ(stringIndexInBlock(1), 1u);
    EXPECT_EQ(stringBlockId(15), 1);
    EXPECT_EQ(stringBlockId(16), 2);
    EXPECT_EQ(stringBlockId(104), 7);
    EXPECT_EQ(stringIndexInBlock(104), 8u);
    EXPECT_EQ(stringBlockId(65535), 4096);
}

Bytes stringBlock() {
    Bytes b;
    for (int i = 0; i < 16; ++i) {
        if (i == 1) {
            b.u16(10);
            for (char16_t c : std::u16string(u"Stashpoint")) {
                b.u16(c);
            }
        } else if (i == 15) {
            b.u16(2).u16(0x00E9).u16(0xD83D); // "é" and a lone high surrogate, kept as they are
        } else {
            b.u16(0);
        }
    }
    return b;
}

TEST(StringTable, ReadsSixteenLengthPrefixedStrings) {
    Bytes b = stringBlock();
    auto block = parseStringBlock(b.span());
    ASSERT_TRUE(block);
    EXPECT_EQ(block->length(0), 0u);
    EXPECT_EQ(block->text(1), u"Stashpoint");
    EXPECT_EQ(block->length(1), 10u);
    EXPECT_EQ(block->text(15), std::u16string({u'\u00E9', static_cast<char16_t>(0xD83D)}));
}

TEST(StringTable, EveryTruncationIsRefused) {
    Bytes b = stringBlock();
    for (std::size_t n = 0; n < b.size(); ++n) {
        auto cut = b.prefix(n);
        EXPECT_FALSE(parseStringBlock(cut)) << "prefix of " << n << " bytes";
    }
    auto bytes = b.prefix(b.size());
    bytes[0] = std::byte{0xFF}; // first string claims 255 characters
    EXPECT_FALSE(parseStringBlock(bytes));
}

TEST(MenuBar, ReadsTheNineWordsOfOneButton) {
    Bytes m;
    m.u16(102).u16(1).u16(0xFFFE).u16(40001).u16(4).u16(0x18).u16(104).u16(0).u16(0);
    auto bar = parseMenuBar(m.span());
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->menuId, 102);
    ASSERT_EQ(bar->buttons.size(), 1u);
    const auto& b = bar->buttons[0];
    EXPECT_EQ(b.image, 0xFFFE);
    EXPECT_EQ(b.command, 40001);
    EXPECT_EQ(b.state, 4);
    EXPECT_EQ(b.style, 0x18);
    EXPECT_EQ(b.captionStringId, 104);
    EXPECT_EQ(b.reserved, 0);
    EXPECT_EQ(b.popupIndex, 0);
}

TEST(MenuBar, ReadsSeveralButtonsAndIgnoresTrailingBytes) {
    Bytes m;
    m.u16(5).u16(2);
    m.u16(0).u16(1).u16(4).u16(0).u16(10).u16(0).u16(0);
    m.u16(1).u16(2).u16(4).u16(8).u16(11).u16(0).u16(1);
    m.u16(0xABCD);
    auto bar = parseMenuBar(m.span());
    ASSERT_TRUE(bar);
    ASSERT_EQ(bar->buttons.size(), 2u);
    EXPECT_EQ(bar->buttons[1].command, 2);
    EXPECT_EQ(bar->buttons[1].popupIndex, 1);
}

TEST(MenuBar, RefusesCountsPastTheEndAndEveryTruncation) {
    Bytes m;
    m.u16(102).u16(1).u16(0xFFFE).u16(40001).u16(4).u16(0x18).u16(104).u16(0).u16(0);
    for (std::size_t n = 0; n < m.size(); ++n) {
        auto cut = m.prefix(n);
        EXPECT_FALSE(parseMenuBar(cut)) << "prefix of " << n << " bytes";
    }
    auto bytes = m.prefix(m.size());
    bytes[2] = std::byte{2};
    EXPECT_FALSE(parseMenuBar(bytes)) << "two buttons claimed, one present";
    bytes[2] = std::byte{0xFF};
    bytes[3] = std::byte{0xFF};
    EXPECT_FALSE(parseMenuBar(bytes)) << "65535 buttons claimed";
}

} // namespace
} // namespace pocket::resources
