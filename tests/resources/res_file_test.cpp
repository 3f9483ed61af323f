// The .res directory: records, names, languages, data spans, and refusal of malformed blobs.
#include <gtest/gtest.h>

#include "byte_builder.h"
#include "resources/res_file.h"

namespace pocket::resources {
namespace {
using test::Bytes;

// Preamble, a 3-byte RT_RCDATA 7 (padded), then a named "LOGO" of type "PNGS" in German.
Bytes sampleBlob() {
    Bytes blob = test::resPreamble();
    blob.append(test::resRecord(10, 7, Bytes().u8(1).u8(2).u8(3)));
    // 8 bytes of sizes, two 10-byte names, 16 bytes of fields: a 44-byte header.
    Bytes named;
    named.u32(2).u32(44).str(u"PNGS").str(u"LOGO").pad(4).u32(0).u16(0x30).u16(0x407).u32(0).u32(0);
    named.u8(0xAA).u8(0xBB);
    blob.append(named);
    return blob;
}

TEST(ResFile, ReadsOrdinalAndNamedRecordsSkippingThePreamble) {
    Bytes blob = sampleBlob();
    auto dir = parseResFile(blob.span());
    ASSERT_TRUE(dir);
    ASSERT_EQ(dir->entries.size(), 2u);
    const auto& a = dir->entries[0];
    EXPECT_EQ(a.type, ResourceId{10});
    EXPECT_EQ(a.name, ResourceId{7});
    EXPECT_EQ(a.language, 0x409);
    ASSERT_EQ(a.data.size(), 3u);
    EXPECT_EQ(a.data[2], std::byte{3});
    const auto& b = dir->entries[1];
    EXPECT_EQ(b.type, ResourceId{u"PNGS"});
    EXPECT_EQ(b.name, ResourceId{u"LOGO"});
    EXPECT_EQ(b.language, 0x407);
    ASSERT_EQ(b.data.size(), 2u);
    EXPECT_EQ(b.data[0], std::byte{0xAA});
}

TEST(ResFile, FindsNamesWithoutRegardToCaseAndTellsOrdinalsFromNames) {
    Bytes blob = sampleBlob();
    auto dir = parseResFile(blob.span());
    ASSERT_TRUE(dir);
    EXPECT_NE(dir->find(ResourceId{u"pngs"}, ResourceId{u"Logo"}), nullptr);
    EXPECT_NE(dir->find(ResourceId{10}, ResourceId{7}), nullptr);
    EXPECT_EQ(dir->find(ResourceId{10}, ResourceId{u"7"}), nullptr);
    EXPECT_EQ(dir->find(ResourceId{10}, ResourceId{8}), nullptr);
    EXPECT_TRUE(dir->hasType(ResourceId{10}));
    EXPECT_FALSE(dir->hasType(ResourceId{5}));
}

TEST(ResFile, EmptyBlobIsAnEmptyDirectory) {
    auto dir = parseResFile({});
    ASSERT_TRUE(dir);
    EXPECT_TRUE(dir->entries.empty());
}

TEST(ResFile, EveryTruncationIsRefusedOrYieldsOnlyWholeRecords) {
    Bytes blob = sampleBlob();
    auto whole = parseResFile(blob.span());
    ASSERT_TRUE(whole);
    for (std::size_t n = 0; n < blob.size(); ++n) {
        auto cut = blob.prefix(n);
        auto dir = parseResFile(cut);
        if (!dir) {
            continue;
        }
        // Only a cut at a record's end (or inside its final padding) may parse.
        ASSERT_LT(dir->entries.size(), whole->entries.size()) << "prefix " << n;
        for (std::size_t i = 0; i < dir->entries.size(); ++i) {
            EXPECT_EQ(dir->entries[i].data.size(), whole->entries[i].data.size()) << "prefix " << n;
        }
    }
}

struct MalformedCase {
    const char* name;
    Bytes blob;
};

TEST(ResFile, RefusesMalformedHeaders) {
    Bytes data = Bytes().u32(0x11223344);
    std::vector<MalformedCase> cases;
    cases.push_back(
        {"data size past the end",
         Bytes().u32(100).u32(32).ord(10).ord(1).u32(0).u16(0).u16(0).u32(0).u32(0).append(data)});
    cases.push_back(
        {"header size smaller than its fields",
         Bytes().u32(4).u32(16).ord(10).ord(1).u32(0).u16(0).u16(0).u32(0).u32(0).append(data)});
    cases.push_back({"header size past the end",
                     Bytes().u32(0).u32(4096).ord(10).ord(1).u32(0).u16(0).u16(0).u32(0).u32(0)});
    cases.push_back(
        {"header size not a multiple of four",
         Bytes().u32(4).u32(34).ord(10).ord(1).u32(0).u16(0).u16(0).u32(0).u32(0).u16(0).append(
             data)});
    cases.push_back(
        {"name without its terminator", Bytes().u32(0).u32(32).ord(10).u16('A').u16('B')});
    cases.push_back(
        {"three stray bytes after a record", test::resRecord(10, 1, data).u8(1).u8(2).u8(3)});
    for (const auto& c : cases) {
        auto copy = c.blob.prefix(c.blob.size());
        EXPECT_FALSE(parseResFile(copy)) << c.name;
    }
}

} // namespace
} // namespace pocket::resources
