// The platform's resource calls over an attached module: look-up and its errors, LoadStringW's
// buffer rules, menus, accelerators, bitmaps, icons and what detaching a module frees.
#include <gtest/gtest.h>

#include <windows.h>

#include "byte_builder.h"
#include "resources/resources.h"

namespace pocket::resources {
namespace {
using test::Bytes;

HMODULE fakeModule(std::uintptr_t n) {
    return reinterpret_cast<HMODULE>(n);
}

Bytes stringBlockWith(unsigned index, const std::u16string& text) {
    Bytes b;
    for (unsigned i = 0; i < 16; ++i) {
        if (i == index) {
            b.u16(static_cast<unsigned>(text.size()));
            for (char16_t c : text) {
                b.u16(c);
            }
        } else {
            b.u16(0);
        }
    }
    return b;
}

Bytes twoByTwoBitmap() {
    Bytes b;
    b.u32(40).u32(2).u32(2).u16(1).u16(1).u32(0).u32(0).u32(0).u32(0).u32(2).u32(0);
    b.u32(0x000000).u32(0xFFFFFF);
    b.u8(0x40).u8(0).u8(0).u8(0); // bottom row: 0, 1
    b.u8(0x80).u8(0).u8(0).u8(0); // top row: 1, 0
    return b;
}

Bytes oneIconGroup() {
    // One 1 x 1 image at 1 bpp as icon 9, shown (mask bit clear), white.
    Bytes image;
    image.u32(40).u32(1).u32(2).u16(1).u16(1).u32(0).u32(0).u32(0).u32(0).u32(2).u32(0);
    image.u32(0).u32(0xFFFFFF).u8(0x80).u8(0).u8(0).u8(0).u32(0);
    Bytes group;
    group.u16(0).u16(1).u16(1).u8(1).u8(1).u8(2).u8(0).u16(1).u16(1);
    group.u32(static_cast<std::uint32_t>(image.size())).u16(9);
    return test::resRecord(3, 9, image).append(test::resRecord(14, 101, group));
}

// RCDATA 7, string 1 "Stashpoint" and 18 "Tools", a menu, an accelerator table, a bitmap, an
// icon, and a named resource "NOTES" of type "TEXT".
Bytes moduleBlob() {
    Bytes blob = test::resPreamble();
    blob.append(test::resRecord(10, 7, Bytes().u32(0xCAFEF00D)));
    blob.append(test::resRecord(6, 1, stringBlockWith(1, u"Stashpoint")));
    blob.append(test::resRecord(6, 2, stringBlockWith(2, u"Tools")));
    Bytes menu;
    menu.u16(0).u16(0).u16(0x90).str(u"Tools").u16(0x80).u16(40003).str(u"About");
    blob.append(test::resRecord(4, 102, menu));
    Bytes accel;
    accel.u16(0x0B).u16('A').u16(40003).u16(0).u16(0x8B).u16('Q').u16(1).u16(0);
    blob.append(test::resRecord(9, 3, accel));
    blob.append(test::resRecord(2, 127, twoByTwoBitmap()));
    blob.append(oneIconGroup());
    Bytes named;
    named.u32(4).u32(48).str(u"TEXT").str(u"NOTES").pad(4).u32(0).u16(0).u16(0).u32(0).u32(0);
    named.u32(0x01020304);
    blob.append(named);
    return blob;
}

class ResourceCalls : public ::testing::Test {
  protected:
    void SetUp() override {
        blob_ = moduleBlob().vec();
        ASSERT_TRUE(attachModule(module_, reinterpret_cast<const unsigned char*>(blob_.data()),
                                 blob_.size()));
    }
    void TearDown() override { detachModule(module_); }

    HMODULE module_ = fakeModule(0x10000);
    std::vector<std::byte> blob_;
};

TEST_F(ResourceCalls, FindLoadLockAndSizeAResource) {
    HRSRC found = FindResourceW(module_, MAKEINTRESOURCEW(7), MAKEINTRESOURCEW(RT_RCDATA));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(SizeofResource(module_, found), 4u);
    HGLOBAL loaded = LoadResource(module_, found);
    ASSERT_NE(loaded, nullptr);
    const auto* bytes = static_cast<const unsigned char*>(LockResource(loaded));
    EXPECT_EQ(bytes[0], 0x0D);
    EXPECT_EQ(bytes[3], 0xCA);
    auto span = findResource(module_, ResourceId{10}, ResourceId{7});
    ASSERT_TRUE(span);
    EXPECT_EQ(static_cast<const void*>(span->data()), static_cast<const void*>(bytes));
    auto from = resourceDataFrom(bytes + 1);
    ASSERT_TRUE(from);
    EXPECT_EQ(from->size(), 3u);
}

TEST_F(ResourceCalls, FindsByNameAndByHashNumber) {
    EXPECT_NE(FindResourceW(module_, u"notes", u"Text"), nullptr);
    EXPECT_NE(FindResourceW(module_, u"#7", u"#10"), nullptr);
    EXPECT_EQ(FindResourceW(module_, u"#8", u"#10"), nullptr);
}

struct LookupError {
    const char* name;
    HMODULE module;
    LPCWSTR resName;
    LPCWSTR type;
    DWORD error;
};

TEST_F(ResourceCalls, FailedLookUpsSetTheirErrors) {
    const LookupError cases[] = {
        {"unknown module", fakeModule(0x20000), MAKEINTRESOURCEW(7), MAKEINTRESOURCEW(10),
         ERROR_RESOURCE_DATA_NOT_FOUND},
        {"no module", nullptr, MAKEINTRESOURCEW(7), MAKEINTRESOURCEW(10),
         ERROR_RESOURCE_DATA_NOT_FOUND},
        {"missing type", module_, MAKEINTRESOURCEW(7), MAKEINTRESOURCEW(RT_DIALOG),
         ERROR_RESOURCE_TYPE_NOT_FOUND},
        {"missing name", module_, MAKEINTRESOURCEW(8), MAKEINTRESOURCEW(10),
         ERROR_RESOURCE_NAME_NOT_FOUND},
        {"null name", module_, nullptr, MAKEINTRESOURCEW(10), ERROR_INVALID_PARAMETER},
    };
    for (const auto& c : cases) {
        SetLastError(0);
        EXPECT_EQ(FindResourceW(c.module, c.resName, c.type), nullptr) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
    }
    int notAResource = 0;
    SetLastError(0);
    EXPECT_EQ(LoadResource(module_, reinterpret_cast<HRSRC>(&notAResource)), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(SizeofResource(module_, reinterpret_cast<HRSRC>(&notAResource)), 0u);
}

struct StringCase {
    const char* name;
    UINT id;
    int bufferSize;
    int result;
    std::u16string text;
};

TEST_F(ResourceCalls, LoadStringCopiesTruncatesAndTerminates) {
    const StringCase cases[] = {
        {"fits", 1, 100, 10, u"Stashpoint"},
        {"exactly fits with its terminator", 1, 11, 10, u"Stashpoint"},
        {"one short", 1, 10, 9, u"Stashpoin"},
        {"room for the terminator only", 1, 1, 0, u""},
        {"second block", 18, 100, 5, u"Tools"},
        {"empty string of a present block", 2, 100, 0, u""},
        {"missing block", 40, 100, 0, u""},
    };
    for (const auto& c : cases) {
        std::u16string buffer(128, u'#');
        int n = LoadStringW(module_, c.id, buffer.data(), c.bufferSize);
        EXPECT_EQ(n, c.result) << c.name;
        EXPECT_EQ(buffer.substr(0, buffer.find(u'\0')), c.text) << c.name; // up to the zero
        EXPECT_EQ(buffer[static_cast<std::size_t>(c.bufferSize)], u'#')
            << c.name << ": wrote past the buffer";
    }
}

TEST_F(ResourceCalls, LoadStringWithNoBufferSizeGivesAPointerIntoTheResource) {
    LPCWSTR text = nullptr;
    int n = LoadStringW(module_, 1, reinterpret_cast<LPWSTR>(&text), 0);
    ASSERT_EQ(n, 10);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::u16string(text, 10), u"Stashpoint");
    auto from = resourceDataFrom(text);
    EXPECT_TRUE(from) << "the pointer is inside the string block";
}

TEST_F(ResourceCalls, LoadStringRefusesBadArgumentsAndUnknownModules) {
    WCHAR buffer[8];
    SetLastError(0);
    EXPECT_EQ(LoadStringW(module_, 1, nullptr, 8), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(LoadStringW(module_, 1, buffer, -1), 0);
    SetLastError(0);
    EXPECT_EQ(LoadStringW(fakeModule(0x30000), 1, buffer, 8), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_DATA_NOT_FOUND));
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(loadStringText(module_, 18), std::u16string(u"Tools"));
    EXPECT_FALSE(loadStringText(module_, 40));
}

TEST_F(ResourceCalls, MenusAreParsedTreesUntilDestroyed) {
    HMENU menu = LoadMenuW(module_, MAKEINTRESOURCEW(102));
    ASSERT_NE(menu, nullptr);
    const Menu* tree = parseMenu(menu);
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->items.size(), 1u);
    EXPECT_EQ(tree->items[0].text, u"Tools");
    ASSERT_EQ(tree->items[0].children.size(), 1u);
    EXPECT_EQ(tree->items[0].children[0].id, 40003);
    HMENU second = LoadMenuW(module_, MAKEINTRESOURCEW(102));
    EXPECT_NE(second, menu) << "each load makes a menu of its own";
    EXPECT_TRUE(DestroyMenu(menu));
    EXPECT_EQ(parseMenu(menu), nullptr);
    SetLastError(0);
    EXPECT_FALSE(DestroyMenu(menu));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_MENU_HANDLE));
    EXPECT_NE(parseMenu(second), nullptr);
}

TEST_F(ResourceCalls, AcceleratorsSendTheCommandToTheGivenWindow) {
    HACCEL table = LoadAcceleratorsW(module_, MAKEINTRESOURCEW(3));
    ASSERT_NE(table, nullptr);
    ASSERT_NE(acceleratorEntries(table), nullptr);
    EXPECT_EQ(acceleratorEntries(table)->size(), 2u);
    HWND window = reinterpret_cast<HWND>(0x4242);
    struct Sent {
        HWND hwnd;
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Sent> sent;
    auto send = [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        sent.push_back({h, m, w, l});
        return 0;
    };
    bool ctrlDown = true;
    auto keys = [&](int vk) { return vk == VK_CONTROL && ctrlDown; };
    MSG msg{window, WM_KEYDOWN, 'Q', 0, 0, {0, 0}};
    EXPECT_EQ(translateAccelerator(window, table, &msg, keys, send), 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].hwnd, window);
    EXPECT_EQ(sent[0].msg, static_cast<UINT>(WM_COMMAND));
    EXPECT_EQ(sent[0].wParam, MAKEWPARAM(IDOK, 1));
    EXPECT_EQ(sent[0].lParam, 0);
    ctrlDown = false;
    EXPECT_EQ(translateAccelerator(window, table, &msg, keys, send), 0);
    msg.message = WM_KEYUP;
    ctrlDown = true;
    EXPECT_EQ(translateAccelerator(window, table, &msg, keys, send), 0);
    EXPECT_EQ(sent.size(), 1u);

    SetLastError(0);
    EXPECT_EQ(TranslateAcceleratorW(window, reinterpret_cast<HACCEL>(&sent), &msg), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(TranslateAcceleratorW(window, table, nullptr), 0);
}

TEST_F(ResourceCalls, BitmapsAndIconsAreDecodedPixels) {
    HBITMAP bitmap = LoadBitmapW(module_, MAKEINTRESOURCEW(127));
    ASSERT_NE(bitmap, nullptr);
    const Bitmap* pixels = bitmapPixels(bitmap);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels->width, 2);
    EXPECT_EQ(pixels->height, 2);
    EXPECT_EQ(pixels->at(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(pixels->at(1, 0), 0xFF000000u);
    EXPECT_EQ(pixels->at(0, 1), 0xFF000000u);
    EXPECT_EQ(LoadBitmapW(module_, MAKEINTRESOURCEW(127)), bitmap);
    EXPECT_EQ(bitmapPixels(reinterpret_cast<HBITMAP>(&bitmap)), nullptr);

    HICON icon = LoadIconW(module_, MAKEINTRESOURCEW(101));
    ASSERT_NE(icon, nullptr);
    const Bitmap* image = iconPixels(icon);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 1);
    EXPECT_EQ(image->at(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(LoadIconW(module_, MAKEINTRESOURCEW(102)), nullptr);
}

TEST_F(ResourceCalls, DetachingForgetsTheModuleAndItsHandles) {
    HBITMAP bitmap = LoadBitmapW(module_, MAKEINTRESOURCEW(127));
    HMENU menu = LoadMenuW(module_, MAKEINTRESOURCEW(102));
    HACCEL table = LoadAcceleratorsW(module_, MAKEINTRESOURCEW(3));
    HRSRC found = FindResourceW(module_, MAKEINTRESOURCEW(7), MAKEINTRESOURCEW(RT_RCDATA));
    ASSERT_TRUE(bitmap && menu && table && found);
    detachModule(module_);
    EXPECT_EQ(bitmapPixels(bitmap), nullptr);
    EXPECT_EQ(parseMenu(menu), nullptr);
    EXPECT_EQ(acceleratorEntries(table), nullptr);
    EXPECT_EQ(LoadResource(module_, found), nullptr);
    EXPECT_FALSE(findResource(module_, ResourceId{10}, ResourceId{7}));
}

// A program started again is a new module with the same resources: its pictures are its own
// handles, alive when the first module goes, and a picture whose bytes differ by one is not the
// one seen before.
TEST_F(ResourceCalls, AModuleWithTheSameResourcesHasItsOwnPicturesOfTheSamePixels) {
    HBITMAP first = LoadBitmapW(module_, MAKEINTRESOURCEW(127));
    HICON firstIcon = LoadIconW(module_, MAKEINTRESOURCEW(101));
    ASSERT_TRUE(first && firstIcon);
    const Bitmap before = *bitmapPixels(first);

    std::vector<std::byte> again = moduleBlob().vec();
    const HMODULE restarted = fakeModule(0x20000);
    ASSERT_TRUE(attachModule(restarted, reinterpret_cast<const unsigned char*>(again.data()),
                             again.size()));
    HBITMAP second = LoadBitmapW(restarted, MAKEINTRESOURCEW(127));
    HICON secondIcon = LoadIconW(restarted, MAKEINTRESOURCEW(101));
    ASSERT_TRUE(second && secondIcon);
    EXPECT_NE(second, first);
    EXPECT_NE(secondIcon, firstIcon);
    detachModule(module_);
    ASSERT_NE(bitmapPixels(second), nullptr);
    EXPECT_EQ(bitmapPixels(second)->pixels, before.pixels);
    EXPECT_EQ(iconPixels(secondIcon)->at(0, 0), 0xFFFFFFFFu);
    detachModule(restarted);

    // The same blob with the bitmap's top row swapped: 0, 1 instead of 1, 0.
    Bytes changed = test::resPreamble();
    Bytes bitmap = twoByTwoBitmap();
    std::vector<std::byte> bits = bitmap.vec();
    bits[bits.size() - 4] = std::byte{0x40};
    Bytes swapped;
    for (std::byte b : bits) {
        swapped.u8(static_cast<unsigned>(b));
    }
    changed.append(test::resRecord(2, 127, swapped));
    std::vector<std::byte> other = changed.vec();
    const HMODULE rebuilt = fakeModule(0x30000);
    ASSERT_TRUE(
        attachModule(rebuilt, reinterpret_cast<const unsigned char*>(other.data()), other.size()));
    const Bitmap* third = bitmapPixels(LoadBitmapW(rebuilt, MAKEINTRESOURCEW(127)));
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->at(0, 0), 0xFF000000u);
    EXPECT_EQ(third->at(1, 0), 0xFFFFFFFFu);
    detachModule(rebuilt);
    SetUp(); // the fixture's module, for TearDown
}

// Pictures of one size whose bytes differ only far from their end (the palette of a tall
// bitmap, past the rows) are told apart: each module gets the pixels of its own bytes.
TEST(ResourceModules, PicturesThatDifferOnlyInTheirPaletteAreNotTakenForEachOther) {
    struct Case {
        const char* name;
        std::uint32_t colour; // palette entry 1, which every row's first pixel uses
        std::uint32_t expected;
    };
    const Case cases[] = {
        {"white", 0xFFFFFF, 0xFFFFFFFFu},
        {"red", 0xFF0000, 0xFFFF0000u},
        {"white again", 0xFFFFFF, 0xFFFFFFFFu},
    };
    std::uintptr_t next = 0x60000;
    for (const Case& c : cases) {
        // 2 x 16 at 1 bpp: 40 header bytes, the palette, then 64 bytes of rows.
        Bytes bitmap;
        bitmap.u32(40).u32(2).u32(16).u16(1).u16(1).u32(0).u32(0).u32(0).u32(0).u32(2).u32(0);
        bitmap.u32(0x000000).u32(c.colour);
        for (int row = 0; row < 16; ++row) {
            bitmap.u8(0x80).u8(0).u8(0).u8(0);
        }
        std::vector<std::byte> blob =
            test::resPreamble().append(test::resRecord(2, 127, bitmap)).vec();
        const HMODULE module = fakeModule(next);
        next += 0x10000;
        ASSERT_TRUE(
            attachModule(module, reinterpret_cast<const unsigned char*>(blob.data()), blob.size()))
            << c.name;
        const Bitmap* pixels = bitmapPixels(LoadBitmapW(module, MAKEINTRESOURCEW(127)));
        ASSERT_NE(pixels, nullptr) << c.name;
        EXPECT_EQ(pixels->at(0, 0), c.expected) << c.name;
        EXPECT_EQ(pixels->at(1, 15), 0xFF000000u) << c.name;
        detachModule(module);
    }
}

// A dialog template is parsed once for its bytes, wherever they lie; bytes that differ by one
// letter are their own template, and a template in use stays whole however many are parsed
// after it.
TEST(ResourceModules, ADialogTemplateIsParsedOnceForItsBytes) {
    auto withCaption = [](const std::u16string& caption) {
        Bytes t;
        t.u32(0x90C00000).u32(0).u16(0).u16(10).u16(20).u16(128).u16(102).u16(0).u16(0);
        return t.str(caption).vec();
    };
    const std::vector<std::byte> pad = withCaption(u"Pad");
    const std::vector<std::byte> padAgain = withCaption(u"Pad");
    const std::vector<std::byte> other = withCaption(u"Pbd");
    auto first = parsedDialogTemplate(pad);
    auto again = parsedDialogTemplate(padAgain);
    auto changed = parsedDialogTemplate(other);
    ASSERT_TRUE(first && again && changed);
    EXPECT_EQ(again, first);
    EXPECT_EQ(first->caption, u"Pad");
    EXPECT_EQ(changed->caption, u"Pbd");
    for (char16_t i = 0; i < 200; ++i) {
        ASSERT_TRUE(
            parsedDialogTemplate(withCaption(std::u16string(1, static_cast<char16_t>(0x100 + i)))));
    }
    EXPECT_EQ(first->caption, u"Pad");
    EXPECT_EQ(first->cx, 128);
    EXPECT_FALSE(parsedDialogTemplate(std::span(pad).first(pad.size() - 2)));
}

// The menu bar's menu comes from the module's own bytes each time, as a copy of its own.
TEST(ResourceModules, AMenuIsReadFromTheModulesOwnBytes) {
    auto blobWith = [](const std::u16string& item) {
        Bytes menu;
        menu.u16(0).u16(0).u16(0x90).str(u"Tools").u16(0x80).u16(40003).str(item);
        return test::resPreamble().append(test::resRecord(4, 102, menu)).vec();
    };
    const std::vector<std::byte> about = blobWith(u"About");
    const std::vector<std::byte> aboutAgain = blobWith(u"About");
    const std::vector<std::byte> help = blobWith(u"Help!");
    const HMODULE modules[] = {fakeModule(0x70000), fakeModule(0x80000), fakeModule(0x90000)};
    const std::vector<std::byte>* blobs[] = {&about, &aboutAgain, &help};
    const char16_t* expected[] = {u"About", u"About", u"Help!"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(attachModule(modules[i],
                                 reinterpret_cast<const unsigned char*>(blobs[i]->data()),
                                 blobs[i]->size()));
        auto menu = loadMenu(modules[i], 102);
        ASSERT_TRUE(menu) << i;
        ASSERT_EQ(menu->items.size(), 1u) << i;
        ASSERT_EQ(menu->items[0].children.size(), 1u) << i;
        EXPECT_EQ(menu->items[0].children[0].text, expected[i]) << i;
        EXPECT_EQ(menu->items[0].children[0].id, 40003) << i;
    }
    SetLastError(0);
    EXPECT_FALSE(loadMenu(modules[0], 103));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
    for (HMODULE m : modules) {
        detachModule(m);
    }
}

TEST(ResourceModules, AMalformedBlobLeavesTheModuleWithoutResources) {
    const unsigned char junk[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    HMODULE module = fakeModule(0x50000);
    EXPECT_FALSE(attachModule(module, junk, sizeof junk));
    SetLastError(0);
    EXPECT_EQ(FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(RT_RCDATA)), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
    detachModule(module);
}

} // namespace
} // namespace pocket::resources
