// Stashpoint's compiled resource script, embedded as a program module embeds it, held to the
// layout of its dialogs, its menu, menu bar, accelerators, strings, icon and pictures.
#include <gtest/gtest.h>

#include <windows.h>

#include "resource.h"
#include "resources/res_file.h"
#include "resources/resources.h"

extern "C" const unsigned char pocket_resource_data[];
extern "C" const std::size_t pocket_resource_size;

namespace pocket::resources {
namespace {

constexpr std::uint32_t kChildVisible = WS_CHILD | WS_VISIBLE;
constexpr std::uint32_t kButton = kChildVisible | WS_TABSTOP | BS_PUSHBUTTON;
constexpr std::uint32_t kPicture = kChildVisible | SS_BITMAP;
constexpr std::uint32_t kSlotText =
    kChildVisible | ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL | WS_BORDER;
constexpr std::uint32_t kSlotLabel = kChildVisible | ES_READONLY | ES_RIGHT | WS_BORDER;

enum class Kind { Button, Edit, Picture, Text };

struct Control {
    int id;
    Kind kind;
    const char16_t* caption; // for a picture: unused
    int bitmap;              // for a picture: its bitmap id
    std::uint32_t style;
    std::uint32_t exStyle;
    int x, y, cx, cy;
};

void expectControls(const DialogTemplate& d, const std::vector<Control>& table,
                    const char* dialog) {
    ASSERT_EQ(d.items.size(), table.size()) << dialog;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const auto& want = table[i];
        const auto& got = d.items[i];
        std::string row = std::string(dialog) + " control #" + std::to_string(i + 1) + " (id " +
                          std::to_string(want.id) + ")";
        EXPECT_EQ(got.id, static_cast<std::uint16_t>(want.id)) << row;
        EXPECT_EQ(got.style, want.style) << row;
        EXPECT_EQ(got.exStyle, want.exStyle) << row;
        EXPECT_EQ(got.x, want.x) << row;
        EXPECT_EQ(got.y, want.y) << row;
        EXPECT_EQ(got.cx, want.cx) << row;
        EXPECT_EQ(got.cy, want.cy) << row;
        EXPECT_TRUE(got.creationData.empty()) << row;
        switch (want.kind) {
        case Kind::Button:
            EXPECT_EQ(dialogClassName(got.windowClass), u"Button") << row;
            EXPECT_EQ(got.title, ResourceId{std::u16string(want.caption)}) << row;
            break;
        case Kind::Edit:
            EXPECT_EQ(dialogClassName(got.windowClass), u"Edit") << row;
            EXPECT_EQ(got.title, ResourceId{std::u16string()}) << row;
            break;
        case Kind::Picture:
            EXPECT_EQ(dialogClassName(got.windowClass), u"Static") << row;
            ASSERT_TRUE(got.title.isOrdinal()) << row;
            EXPECT_EQ(got.title.ordinal(), want.bitmap) << row;
            break;
        case Kind::Text:
            EXPECT_EQ(dialogClassName(got.windowClass), u"Static") << row;
            break;
        }
    }
}

class Stashpoint : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(attachModule(module_, pocket_resource_data, pocket_resource_size));
    }
    void TearDown() override { detachModule(module_); }

    DialogTemplate dialog(int id) {
        auto d = loadDialogTemplate(module_, static_cast<std::uint16_t>(id));
        EXPECT_TRUE(d) << "dialog " << id;
        return d.value_or(DialogTemplate{});
    }

    HMODULE module_ = reinterpret_cast<HMODULE>(0x5A5A0000);
};

TEST_F(Stashpoint, TheEmbeddedBlobIsAlignedAndParses) {
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pocket_resource_data) % 4, 0u);
    auto dir = parseResFile(std::as_bytes(std::span(pocket_resource_data, pocket_resource_size)));
    ASSERT_TRUE(dir);
    EXPECT_FALSE(dir->entries.empty());
}

TEST_F(Stashpoint, PadDialogMatchesItsLayout) {
    DialogTemplate d = dialog(IDD_PAD);
    EXPECT_EQ(d.style, static_cast<std::uint32_t>(WS_POPUP | WS_VISIBLE | WS_CAPTION |
                                                  DS_SETFOREGROUND | DS_SETFONT));
    EXPECT_EQ(d.exStyle, 0u);
    EXPECT_FALSE(d.menu);
    EXPECT_FALSE(d.windowClass);
    EXPECT_EQ(d.caption, u"Stashpoint");
    ASSERT_TRUE(d.font);
    EXPECT_EQ(d.font->pointSize, 8);
    EXPECT_EQ(d.font->typeface, u"MS Sans Serif");
    EXPECT_EQ(d.x, 10);
    EXPECT_EQ(d.y, 10);
    EXPECT_EQ(d.cx, 128);
    EXPECT_EQ(d.cy, 102);
    const std::uint32_t multi = kButton | BS_MULTILINE;
    expectControls(d,
                   {
                       {1001, Kind::Edit, nullptr, 0, kSlotText | WS_TABSTOP, 0, 4, 3, 120, 35},
                       {1002, Kind::Button, u"1", 0, kButton, 0, 41, 53, 19, 16},
                       {1003, Kind::Button, u"2", 0, kButton, 0, 61, 53, 19, 16},
                       {1004, Kind::Button, u"3", 0, kButton, 0, 81, 53, 19, 16},
                       {1005, Kind::Button, u"4", 0, kButton, 0, 101, 53, 19, 16},
                       {1009, Kind::Button, u"Paste ", 0, multi, 0, 5, 83, 25, 12},
                       {1006, Kind::Edit, nullptr, 0, kSlotLabel, WS_EX_CLIENTEDGE, 55, 39, 17, 12},
                       {1008, Kind::Button, u"-", 0, kButton, 0, 98, 38, 14, 11},
                       {-1, Kind::Picture, nullptr, 121, kPicture, 0, 8, 73, 21, 11},
                       {-1, Kind::Picture, nullptr, 125, kPicture, 0, 112, 38, 11, 10},
                       {1007, Kind::Button, u"Undo", 0, kButton, 0, 11, 38, 22, 10},
                       {-1, Kind::Picture, nullptr, 127, kPicture, 0, 2, 39, 9, 8},
                       {1012, Kind::Button, u"Insert", 0, kButton, 0, 31, 83, 25, 12},
                       {1013, Kind::Button, u"Copy", 0, kButton, 0, 57, 83, 25, 12},
                       {-1, Kind::Picture, nullptr, 124, kPicture, 0, 34, 73, 21, 10},
                       {-1, Kind::Picture, nullptr, 126, kPicture, 0, 94, 73, 21, 10},
                       {1011, Kind::Button, u"Work Draft", 0, multi, 0, 10, 49, 29, 20},
                       {1026, Kind::Button, u"Edit >", 0, multi, 0, 84, 83, 40, 12},
                       {-1, Kind::Picture, nullptr, 114, kPicture, 0, 3, 49, 7, 8},
                       {-1, Kind::Picture, nullptr, 130, kPicture, 0, 60, 74, 21, 9},
                       {-1, Kind::Picture, nullptr, 117, kPicture, 0, 44, 40, 11, 10},
                       {-1, Kind::Picture, nullptr, 112, kPicture, 0, 54, 97, 19, 5},
                   },
                   "pad");
}

TEST_F(Stashpoint, EditViewDialogMatchesItsLayout) {
    DialogTemplate d = dialog(IDD_EDITVIEW);
    EXPECT_EQ(d.style,
              static_cast<std::uint32_t>(WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME |
                                         DS_SETFOREGROUND | DS_CONTROL | DS_SETFONT));
    EXPECT_EQ(d.exStyle, 0u);
    EXPECT_FALSE(d.menu);
    EXPECT_FALSE(d.windowClass);
    EXPECT_EQ(d.caption, u"Stashpoint - Edit View");
    ASSERT_TRUE(d.font);
    EXPECT_EQ(d.font->pointSize, 8);
    EXPECT_EQ(d.font->typeface, u"MS Sans Serif");
    EXPECT_EQ(d.x, 0);
    EXPECT_EQ(d.y, 0);
    EXPECT_EQ(d.cx, 160);
    EXPECT_EQ(d.cy, 162);
    const std::uint32_t defMulti = kChildVisible | WS_TABSTOP | BS_DEFPUSHBUTTON | BS_MULTILINE;
    expectControls(d,
                   {
                       {1030, Kind::Button, u"Copy Selection", 0, kButton, 0, 16, 137, 58, 12},
                       {1025, Kind::Button, u"Paste Selection", 0, kButton, 0, 93, 137, 58, 12},
                       {1001, Kind::Edit, nullptr, 0, kSlotText, 0, 5, 16, 150, 98},
                       {1020, Kind::Button, u"< Back", 0, kButton, 0, 13, 3, 41, 11},
                       {1029, Kind::Button, u"Clear", 0, kButton, 0, 137, 0, 21, 11},
                       {-1, Kind::Picture, nullptr, 122, kPicture, 0, 2, 3, 11, 10},
                       {-1, Kind::Picture, nullptr, 119, kPicture, 0, 125, 0, 11, 10},
                       {-1, Kind::Picture, nullptr, 112, kPicture, 0, 70, 155, 19, 5},
                       {1002, Kind::Button, u"1", 0, kButton, 0, 57, 117, 18, 16},
                       {1003, Kind::Button, u"2", 0, kButton, 0, 79, 117, 18, 16},
                       {1004, Kind::Button, u"3", 0, kButton, 0, 101, 117, 18, 16},
                       {1005, Kind::Button, u"4", 0, kButton, 0, 123, 117, 18, 16},
                       {1007, Kind::Button, u"Work Draft", 0, defMulti, 0, 15, 116, 34, 20},
                       {-1, Kind::Picture, nullptr, 107, kPicture, 0, 3, 137, 13, 11},
                       {-1, Kind::Picture, nullptr, 116, kPicture, 0, 78, 137, 15, 11},
                       {1006, Kind::Edit, nullptr, 0, kSlotLabel, WS_EX_CLIENTEDGE, 71, 3, 16, 12},
                       {1011, Kind::Button, u"SAVE", 0, kButton, 0, 16, 151, 38, 9},
                       {-1, Kind::Picture, nullptr, 108, kPicture, 0, 4, 150, 11, 10},
                       {-1, Kind::Picture, nullptr, 127, kPicture, 0, 118, 151, 9, 8},
                       {1009, Kind::Button, u"Undo", 0, kButton, 0, 128, 150, 23, 10},
                       {-1, Kind::Picture, nullptr, 114, kPicture, 0, 7, 118, 7, 8},
                       {-1, Kind::Picture, nullptr, 126, kPicture, 0, 95, 3, 21, 10},
                   },
                   "Edit View");
}

TEST_F(Stashpoint, AboutDialogMatchesItsLayout) {
    DialogTemplate d = dialog(IDD_ABOUT);
    EXPECT_EQ(d.style, static_cast<std::uint32_t>(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU |
                                                  DS_CENTER | DS_SETFONT));
    EXPECT_EQ(d.caption, u"About...");
    ASSERT_TRUE(d.font);
    EXPECT_EQ(d.font->pointSize, 8);
    EXPECT_EQ(d.font->typeface, u"MS Sans Serif");
    EXPECT_EQ(d.cx, 127);
    EXPECT_EQ(d.cy, 114);
    expectControls(
        d,
        {
            {-1, Kind::Picture, nullptr, 128, kPicture, 0, 25, 27, 21, 20},
            {-1, Kind::Text, nullptr, 0, kChildVisible | SS_LEFT | WS_GROUP, 0, 13, 68, 99, 31},
        },
        "About");
    ASSERT_EQ(d.items.size(), 2u);
    ASSERT_FALSE(d.items[1].title.isOrdinal());
    const std::u16string& text = d.items[1].title.name();
    EXPECT_NE(text.find(u"latest"), std::u16string::npos);
    EXPECT_NE(text.find(u"update"), std::u16string::npos);
    EXPECT_NE(text.find(u"Quorvane web site"), std::u16string::npos);
}

TEST_F(Stashpoint, StringsAreTheTitleClassAndToolsCaption) {
    EXPECT_EQ(loadStringText(module_, IDS_TITLE), std::u16string(u"Stashpoint"));
    EXPECT_EQ(loadStringText(module_, IDS_CLASSNAME), std::u16string(u"Stashpoint"));
    EXPECT_EQ(loadStringText(module_, IDS_TOOLS), std::u16string(u"Tools"));
    WCHAR buffer[100];
    EXPECT_EQ(LoadStringW(module_, IDS_CLASSNAME, buffer, 100), 10);
    EXPECT_EQ(std::u16string(buffer), u"Stashpoint");
}

TEST_F(Stashpoint, AcceleratorsAreCtrlAAndCtrlQ) {
    HACCEL table = LoadAcceleratorsW(module_, MAKEINTRESOURCEW(IDR_ACCELERATORS));
    ASSERT_NE(table, nullptr);
    const auto* entries = acceleratorEntries(table);
    ASSERT_NE(entries, nullptr);
    ASSERT_EQ(entries->size(), 2u);
    const unsigned flags = FVIRTKEY | FCONTROL | FNOINVERT;
    EXPECT_EQ((*entries)[0].flags, flags);
    EXPECT_EQ((*entries)[0].key, 0x41);
    EXPECT_EQ((*entries)[0].command, IDM_ABOUT);
    EXPECT_EQ((*entries)[1].flags, flags | 0x80);
    EXPECT_EQ((*entries)[1].key, 0x51);
    EXPECT_EQ((*entries)[1].command, IDOK);
}

TEST_F(Stashpoint, MenuIsToolsWithAboutHelpPopNSwapAndExit) {
    HMENU handle = LoadMenuW(module_, MAKEINTRESOURCEW(IDR_MENU));
    ASSERT_NE(handle, nullptr);
    const Menu* menu = parseMenu(handle);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->items.size(), 1u);
    const auto& tools = menu->items[0];
    EXPECT_TRUE(tools.isPopup());
    EXPECT_EQ(tools.text, u"Tools");
    struct Item {
        const char16_t* text;
        int id;
    };
    auto expectItems = [](const std::vector<MenuItem>& got, const std::vector<Item>& want,
                          const char* where) {
        ASSERT_EQ(got.size(), want.size()) << where;
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(got[i].text, want[i].text) << where << " item " << i;
            EXPECT_EQ(got[i].id, want[i].id) << where << " item " << i;
            EXPECT_EQ(got[i].flags & (MF_GRAYED | MF_CHECKED | MF_DISABLED), 0)
                << where << " item " << i;
        }
    };
    expectItems(tools.children,
                {{u"About", IDM_ABOUT},
                 {u"Help", IDM_HELP},
                 {u"Pop 'n Swap", 0},
                 {u"Exit Stashpoint", IDM_EXIT}},
                "Tools");
    ASSERT_EQ(tools.children.size(), 4u);
    EXPECT_TRUE(tools.children[2].isPopup());
    expectItems(tools.children[2].children,
                {{u"Use Button 1", IDM_BUTTON1},
                 {u"Use Button 2", IDM_BUTTON2},
                 {u"Use Button 3", IDM_BUTTON3},
                 {u"Use Button 4", IDM_BUTTON4},
                 {u"Disable All", IDM_DISABLEALL}},
                "Pop 'n Swap");
    DestroyMenu(handle);
}

TEST_F(Stashpoint, MenuBarIsTheNineWords) {
    auto data = findResource(module_, ResourceId{RT_RCDATA}, ResourceId{IDR_MENUBAR});
    ASSERT_TRUE(data);
    ASSERT_EQ(data->size(), 18u);
    const std::uint16_t words[9] = {102, 1, 0xFFFE, 40001, 4, 0x18, 104, 0, 0};
    for (std::size_t i = 0; i < 9; ++i) {
        unsigned w = std::to_integer<unsigned>((*data)[2 * i]) |
                     (std::to_integer<unsigned>((*data)[2 * i + 1]) << 8);
        EXPECT_EQ(w, words[i]) << "word " << i + 1;
    }
    auto bar = loadMenuBar(module_, IDR_MENUBAR);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->menuId, IDR_MENU);
    ASSERT_EQ(bar->buttons.size(), 1u);
    EXPECT_EQ(bar->buttons[0].captionStringId, IDS_TOOLS);
}

struct PictureSize {
    int id;
    int width;
    int height;
};

TEST_F(Stashpoint, EveryPictureHasItsSizeAndSixteenColours) {
    const PictureSize pictures[] = {
        {IDB_UNDO, 13, 13},     {IDB_CHIP, 16, 16},        {IDB_HIDE, 16, 16},
        {IDB_DOCUMENT, 11, 13}, {IDB_PASTE, 32, 18},       {IDB_INSERT, 32, 16},
        {IDB_COPY, 32, 15},     {IDB_EDIT, 32, 16},        {IDB_LOGO, 28, 8},
        {IDB_EMBLEM, 16, 16},   {IDB_CHIPCROSSED, 16, 16}, {IDB_COPYDOC, 20, 18},
        {IDB_CLIPOUT, 22, 18},  {IDB_FLOPPY, 16, 16},      {IDB_ABOUT, 32, 32},
    };
    for (const auto& p : pictures) {
        auto data = findResource(module_, ResourceId{RT_BITMAP},
                                 ResourceId{static_cast<std::uint16_t>(p.id)});
        ASSERT_TRUE(data) << "bitmap " << p.id;
        auto header = parseDibHeader(*data);
        ASSERT_TRUE(header) << "bitmap " << p.id;
        EXPECT_EQ(header->bitCount, 4) << "bitmap " << p.id;
        EXPECT_EQ(header->width, p.width) << "bitmap " << p.id;
        EXPECT_EQ(header->height, p.height) << "bitmap " << p.id << " (bottom-up)";
        HBITMAP h = LoadBitmapW(module_, MAKEINTRESOURCEW(p.id));
        const Bitmap* pixels = bitmapPixels(h);
        ASSERT_NE(pixels, nullptr) << "bitmap " << p.id;
        EXPECT_EQ(pixels->width, p.width) << "bitmap " << p.id;
        EXPECT_EQ(pixels->height, p.height) << "bitmap " << p.id;
    }
}

TEST_F(Stashpoint, IconHasA32And16PixelImageOfSixteenColours) {
    auto data = findResource(module_, ResourceId{RT_GROUP_ICON}, ResourceId{IDI_STASHPOINT});
    ASSERT_TRUE(data);
    auto group = parseIconGroup(*data);
    ASSERT_TRUE(group);
    ASSERT_EQ(group->size(), 2u);
    for (const auto& e : *group) {
        EXPECT_TRUE(e.width == 32 || e.width == 16) << e.width;
        EXPECT_EQ(e.width, e.height);
        EXPECT_EQ(e.bitCount, 4);
        auto image = findResource(module_, ResourceId{RT_ICON}, ResourceId{e.iconId});
        ASSERT_TRUE(image);
        auto header = parseDibHeader(*image);
        ASSERT_TRUE(header);
        EXPECT_EQ(header->bitCount, 4);
        EXPECT_EQ(header->width, e.width);
    }
    EXPECT_NE((*group)[0].width, (*group)[1].width);
    const Bitmap* small = iconPixels(LoadIconW(module_, MAKEINTRESOURCEW(IDI_STASHPOINT)));
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->width, 16);
    EXPECT_EQ(small->height, 16);
    bool transparent = false;
    for (auto p : small->pixels) {
        transparent = transparent || (p >> 24) == 0;
    }
    EXPECT_TRUE(transparent) << "the icon's corners show what is behind it";
}

} // namespace
} // namespace pocket::resources
