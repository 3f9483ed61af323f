// Objects and DCs: what the calls that make, select, save and measure them answer, as the probed
// library answers (tests/gdi/oracle/gdi-probe.out s lines), and the device's own rules for
// bitmaps of every depth, handles and fonts.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

struct MemoryDC {
    HDC dc = CreateCompatibleDC(nullptr);
    ~MemoryDC() { DeleteDC(dc); }
};

HBITMAP section(int width, int height, int bits, void** data, const DWORD* masks = nullptr,
                const RGBQUAD* colors = nullptr, int colorCount = 0) {
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colors[256];
    } info{};
    info.header.biSize = sizeof info.header;
    info.header.biWidth = width;
    info.header.biHeight = height;
    info.header.biPlanes = 1;
    info.header.biBitCount = static_cast<WORD>(bits);
    info.header.biCompression = masks != nullptr ? BI_BITFIELDS : BI_RGB;
    if (masks != nullptr) {
        std::memcpy(info.colors, masks, 3 * sizeof(DWORD));
    }
    for (int i = 0; i < colorCount; ++i) {
        info.colors[i] = colors[i];
    }
    info.header.biClrUsed = static_cast<DWORD>(colorCount);
    return CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, data,
                            nullptr, 0);
}

RECT clipBox(HDC dc, int* kind) {
    RECT r{};
    *kind = GetClipBox(dc, &r);
    return r;
}

#define EXPECT_RECT(r, l, t, rr, b, why)                                                           \
    EXPECT_TRUE((r).left == (l) && (r).top == (t) && (r).right == (rr) && (r).bottom == (b))       \
        << (why) << ": got " << (r).left << "," << (r).top << "," << (r).right << ","              \
        << (r).bottom

TEST(GdiState, AMemoryDCStartsWithAOnePixelMonochromeBitmap) {
    MemoryDC mem;
    int kind = 0;
    RECT box = clipBox(mem.dc, &kind);
    EXPECT_RECT(box, 0, 0, 1, 1, "s1");
    EXPECT_EQ(kind, SIMPLEREGION) << "s1";
    HBITMAP mono = CreateCompatibleBitmap(mem.dc, 10, 10);
    BITMAP bm{};
    ASSERT_EQ(GetObjectW(mono, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmBitsPixel, 1) << "s2: compatible with the bitmap in the DC";
    EXPECT_EQ(bm.bmWidth, 10);
    void* bits = nullptr;
    HBITMAP colour = section(4, 4, 32, &bits);
    HGDIOBJ first = SelectObject(mem.dc, colour);
    HBITMAP screenlike = CreateCompatibleBitmap(mem.dc, 10, 10);
    ASSERT_EQ(GetObjectW(screenlike, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmBitsPixel, 32) << "s3";
    EXPECT_EQ(GetObjectType(first), static_cast<DWORD>(OBJ_BITMAP)) << "s4";
    SelectObject(mem.dc, screenlike);
    box = clipBox(mem.dc, &kind);
    EXPECT_RECT(box, 0, 0, 10, 10, "s4");
    MemoryDC other;
    EXPECT_EQ(SelectObject(other.dc, screenlike), nullptr) << "s5: in one DC at a time";
    SelectObject(mem.dc, first);
    EXPECT_NE(SelectObject(other.dc, screenlike), nullptr) << "free again once let go";
    SelectObject(other.dc, mono);
    for (HGDIOBJ o : {static_cast<HGDIOBJ>(mono), static_cast<HGDIOBJ>(colour),
                      static_cast<HGDIOBJ>(screenlike)}) {
        EXPECT_TRUE(DeleteObject(o));
    }
}

TEST(GdiState, SaveAndRestoreByLevel) {
    MemoryDC mem;
    EXPECT_EQ(SaveDC(mem.dc), 1);
    SetTextColor(mem.dc, RGB(1, 2, 3));
    EXPECT_EQ(SaveDC(mem.dc), 2);
    SetTextColor(mem.dc, RGB(4, 5, 6));
    EXPECT_EQ(SaveDC(mem.dc), 3);
    // s6: two back from three saved is the second state, and one stays saved.
    EXPECT_TRUE(RestoreDC(mem.dc, -2));
    EXPECT_EQ(GetTextColor(mem.dc), RGB(1, 2, 3)) << "s6";
    EXPECT_EQ(SaveDC(mem.dc), 2) << "s6";
    EXPECT_FALSE(RestoreDC(mem.dc, 5)) << "s7";
    EXPECT_FALSE(RestoreDC(mem.dc, 0)) << "s7";
    EXPECT_TRUE(RestoreDC(mem.dc, 1));
    EXPECT_EQ(GetTextColor(mem.dc), RGB(0, 0, 0)) << "the first state's colour";
}

TEST(GdiState, ClippingAsTheDCAnswersIt) {
    MemoryDC mem;
    void* bits = nullptr;
    HBITMAP bitmap = section(10, 10, 32, &bits);
    HGDIOBJ old = SelectObject(mem.dc, bitmap);
    HRGN rgn = CreateRectRgn(2, 2, 6, 5);
    int kind = 0;
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(SelectObject(mem.dc, rgn)), SIMPLEREGION) << "s8";
    RECT box = clipBox(mem.dc, &kind);
    EXPECT_RECT(box, 2, 2, 6, 5, "s8");
    EXPECT_EQ(ExcludeClipRect(mem.dc, 3, 2, 4, 5), COMPLEXREGION) << "s9";
    box = clipBox(mem.dc, &kind);
    EXPECT_RECT(box, 2, 2, 6, 5, "s9");
    SetViewportOrgEx(mem.dc, 10, 20, nullptr);
    box = clipBox(mem.dc, &kind);
    EXPECT_RECT(box, -8, -18, -4, -15, "s10: the box in logical coordinates");
    SetViewportOrgEx(mem.dc, 0, 0, nullptr);
    EXPECT_EQ(IntersectClipRect(mem.dc, 100, 100, 110, 110), NULLREGION) << "s11";
    EXPECT_EQ(SelectClipRgn(mem.dc, nullptr), SIMPLEREGION) << "s12";
    box = clipBox(mem.dc, &kind);
    EXPECT_RECT(box, 0, 0, 10, 10, "s12");
    // The selected region was copied: changing it changes nothing in the DC.
    SelectClipRgn(mem.dc, rgn);
    SetRectRgn(rgn, 0, 0, 1, 1);
    box = clipBox(mem.dc, &kind);
    EXPECT_RECT(box, 2, 2, 6, 5, "a copy of the region");
    HRGN got = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetClipRgn(mem.dc, got), 1);
    RECT gotBox{};
    GetRgnBox(got, &gotBox);
    EXPECT_RECT(gotBox, 2, 2, 6, 5, "GetClipRgn");
    SelectClipRgn(mem.dc, nullptr);
    EXPECT_EQ(GetClipRgn(mem.dc, got), 0) << "no clip region of its own";
    SelectObject(mem.dc, old);
    DeleteObject(got);
    DeleteObject(rgn);
    DeleteObject(bitmap);
}

TEST(GdiState, PixelsReadAndWritten) {
    MemoryDC mem;
    void* bits = nullptr;
    HBITMAP bitmap = section(10, 10, 32, &bits);
    HGDIOBJ old = SelectObject(mem.dc, bitmap);
    EXPECT_EQ(GetPixel(mem.dc, 50, 50), CLR_INVALID) << "s13: outside the bitmap";
    EXPECT_EQ(SetPixel(mem.dc, 1, 1, RGB(255, 0, 0)), RGB(255, 0, 0)) << "s13";
    EXPECT_EQ(GetPixel(mem.dc, 1, 1), RGB(255, 0, 0));
    // A DIB section's pixel is the program's memory: 0x00RRGGBB, the top byte left 0.
    EXPECT_EQ(static_cast<std::uint32_t*>(bits)[(10 - 1 - 1) * 10 + 1], 0x00FF0000u)
        << "bottom-up: row 1 is the ninth in memory";
    SelectObject(mem.dc, old);
    DeleteObject(bitmap);
}

TEST(GdiState, DeletingObjects) {
    MemoryDC mem;
    HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
    HGDIOBJ old = SelectObject(mem.dc, brush);
    EXPECT_TRUE(DeleteObject(brush)) << "s14";
    EXPECT_EQ(GetCurrentObject(mem.dc, OBJ_BRUSH), brush) << "kept while selected";
    EXPECT_EQ(GetObjectType(brush), static_cast<DWORD>(OBJ_BRUSH));
    SelectObject(mem.dc, old);
    EXPECT_EQ(GetObjectType(brush), 0u) << "gone once let go";
    EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH))) << "s15";
    EXPECT_EQ(GetObjectType(GetStockObject(WHITE_BRUSH)), static_cast<DWORD>(OBJ_BRUSH)) << "s15";
    SetLastError(0);
    EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(0x12345678)));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    SetLastError(0);
    EXPECT_EQ(SelectObject(mem.dc, reinterpret_cast<HGDIOBJ>(0x12345678)), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(GdiState, ObjectsDescribeThemselves) {
    void* bits = nullptr;
    HBITMAP dib = section(48, -40, 32, &bits);
    HBITMAP ddb = CreateBitmap(3, 3, 1, 32, nullptr);
    // s16: the record sizes asked for with no buffer.
    EXPECT_EQ(GetObjectW(GetStockObject(BLACK_PEN), 0, nullptr), 16) << "s16";
    EXPECT_EQ(GetObjectW(GetStockObject(WHITE_BRUSH), 0, nullptr), 16) << "s16";
    EXPECT_EQ(GetObjectW(GetStockObject(SYSTEM_FONT), 0, nullptr), 92) << "s16";
    EXPECT_EQ(GetObjectW(ddb, 0, nullptr), 32) << "s16";
    EXPECT_EQ(GetObjectW(dib, 0, nullptr), 32) << "s16";
    DIBSECTION ds{};
    EXPECT_EQ(GetObjectW(dib, sizeof ds, &ds), 104) << "s17";
    EXPECT_EQ(ds.dsBm.bmBits, bits) << "s17";
    EXPECT_EQ(ds.dsBmih.biHeight, 40) << "s17";
    EXPECT_EQ(ds.dsBm.bmWidthBytes, 48 * 4);
    BITMAP bm{};
    GetObjectW(ddb, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBits, nullptr) << "a device bitmap keeps its bits to itself";
    LOGPEN pen{};
    HPEN red = CreatePen(PS_SOLID, 3, RGB(255, 0, 0));
    ASSERT_EQ(GetObjectW(red, sizeof pen, &pen), 16);
    EXPECT_EQ(pen.lopnWidth.x, 3);
    EXPECT_EQ(pen.lopnColor, RGB(255, 0, 0));
    EXPECT_EQ(GetObjectType(red), static_cast<DWORD>(OBJ_PEN));
    for (HGDIOBJ o :
         {static_cast<HGDIOBJ>(dib), static_cast<HGDIOBJ>(ddb), static_cast<HGDIOBJ>(red)}) {
        DeleteObject(o);
    }
}

TEST(GdiState, RegionsAnswerTheirKind) {
    HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(5, 5, 15, 15);
    HRGN out = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(out, a, b, RGN_OR), COMPLEXREGION) << "s18";
    EXPECT_EQ(CombineRgn(out, a, b, RGN_AND), SIMPLEREGION) << "s18";
    EXPECT_EQ(CombineRgn(out, a, b, RGN_DIFF), COMPLEXREGION) << "s18";
    EXPECT_EQ(CombineRgn(out, a, b, RGN_XOR), COMPLEXREGION) << "s18";
    EXPECT_EQ(CombineRgn(out, a, nullptr, RGN_COPY), SIMPLEREGION) << "s18";
    HRGN reversed = CreateRectRgn(10, 10, 0, 0);
    RECT box{};
    GetRgnBox(reversed, &box);
    EXPECT_RECT(box, 0, 0, 10, 10, "s19");
    EXPECT_TRUE(EqualRgn(out, a));
    EXPECT_TRUE(PtInRegion(a, 9, 9));
    EXPECT_FALSE(PtInRegion(a, 10, 9));
    for (HRGN r : {a, b, out, reversed}) {
        DeleteObject(r);
    }
}

TEST(GdiState, TheScreenHasThirtyTwoBitsAtNinetySixDotsAnInch) {
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32) << "s20";
    EXPECT_EQ(GetDeviceCaps(screen, PLANES), 1) << "s20";
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96) << "s20";
    EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 240);
    EXPECT_EQ(GetDeviceCaps(screen, VERTRES), 320);
    ReleaseDC(nullptr, screen);
}

// Each depth a DIB section comes in keeps its pixels in its own layout.
TEST(GdiBitmaps, SectionsOfEveryDepth) {
    const RGBQUAD greys[4] = {
        {0, 0, 0, 0}, {85, 85, 85, 0}, {170, 170, 170, 0}, {255, 255, 255, 0}};
    const DWORD masks565[3] = {0xF800, 0x07E0, 0x001F};
    struct Case {
        const char* name;
        int bits;
        const DWORD* masks;
        const RGBQUAD* colors;
        int count;
        COLORREF put, readBack;
        std::uint32_t raw; // the first pixel's bits, in its row's first bytes (little-endian)
        int rawBytes;
    } cases[] = {
        {"32 bits", 32, nullptr, nullptr, 0, RGB(1, 2, 3), RGB(1, 2, 3), 0x00010203, 4},
        {"24 bits", 24, nullptr, nullptr, 0, RGB(1, 2, 3), RGB(1, 2, 3), 0x010203, 3},
        {"16 bits 5-6-5", 16, masks565, nullptr, 0, RGB(255, 0, 0), RGB(255, 0, 0), 0xF800, 2},
        {"16 bits 5-5-5", 16, nullptr, nullptr, 0, RGB(255, 0, 0), RGB(255, 0, 0), 0x7C00, 2},
        {"8 bits", 8, nullptr, greys, 4, RGB(160, 160, 160), RGB(170, 170, 170), 2, 1},
        {"4 bits", 4, nullptr, greys, 4, RGB(80, 80, 80), RGB(85, 85, 85), 0x10, 1},
        {"1 bit", 1, nullptr, greys, 2, RGB(200, 200, 200), RGB(85, 85, 85), 0x80, 1},
    };
    for (const Case& c : cases) {
        void* bits = nullptr;
        HBITMAP b = section(8, -2, c.bits, &bits, c.masks, c.colors, c.count);
        ASSERT_NE(b, nullptr) << c.name;
        MemoryDC mem;
        HGDIOBJ old = SelectObject(mem.dc, b);
        SetPixel(mem.dc, 0, 0, c.put);
        EXPECT_EQ(GetPixel(mem.dc, 0, 0), c.readBack) << c.name << ": the nearest it holds";
        std::uint32_t raw = 0;
        std::memcpy(&raw, bits, static_cast<std::size_t>(c.rawBytes));
        EXPECT_EQ(raw, c.raw) << c.name;
        SelectObject(mem.dc, old);
        DeleteObject(b);
    }
    void* bits = nullptr;
    SetLastError(0);
    EXPECT_EQ(section(8, 2, 12, &bits), nullptr) << "no 12-bit layout";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(bits, nullptr);
}

TEST(GdiFonts, RequestsMapOntoTheDevicesFaces) {
    MemoryDC mem;
    auto metricsOf = [&](LONG height, LONG weight, BYTE italic, const char16_t* face) {
        LOGFONTW lf{};
        lf.lfHeight = height;
        lf.lfWeight = weight;
        lf.lfItalic = italic;
        std::u16string(face).copy(lf.lfFaceName, LF_FACESIZE - 1);
        HFONT font = CreateFontIndirectW(&lf);
        HGDIOBJ old = SelectObject(mem.dc, font);
        TEXTMETRICW tm{};
        GetTextMetricsW(mem.dc, &tm);
        SelectObject(mem.dc, old);
        DeleteObject(font);
        return tm;
    };
    TEXTMETRICW system{};
    GetTextMetricsW(mem.dc, &system);
    // An 8-point dialog font at 96 dots an inch is the system font's 11-pixel em, 13 high.
    const TEXTMETRICW dialog = metricsOf(-MulDiv(8, 96, 72), FW_NORMAL, 0, u"Tahoma");
    EXPECT_EQ(dialog.tmHeight, 13);
    EXPECT_EQ(dialog.tmHeight, system.tmHeight);
    EXPECT_EQ(dialog.tmHeight - dialog.tmInternalLeading, 11) << "the em";
    EXPECT_EQ(metricsOf(0, FW_NORMAL, 0, u"").tmHeight, system.tmHeight) << "0: the default";
    EXPECT_LE(metricsOf(20, FW_NORMAL, 0, u"").tmHeight, 20) << "a positive height is the cell";
    EXPECT_GE(metricsOf(20, FW_NORMAL, 0, u"").tmHeight, 18);
    EXPECT_EQ(metricsOf(-11, FW_BOLD, 0, u"Tahoma").tmWeight, FW_BOLD);
    EXPECT_EQ(metricsOf(-11, FW_NORMAL, 1, u"Tahoma").tmItalic != 0,
              metricsOf(-11, FW_NORMAL, 1, u"Tahoma").tmItalic == 255);
    const TEXTMETRICW fixed = metricsOf(-11, FW_NORMAL, 0, u"Courier New");
    EXPECT_EQ(fixed.tmPitchAndFamily & TMPF_FIXED_PITCH, 0) << "the bit says proportional";
    EXPECT_NE(system.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);
    EXPECT_EQ(system.tmPitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE), TMPF_VECTOR | TMPF_TRUETYPE)
        << "t0 pitch=0x27";
    EXPECT_EQ(system.tmAscent + system.tmDescent, system.tmHeight);
}

} // namespace

// Logical palettes: kept as made, as many entries as the record says (CreatePalette, Windows CE
// 3.0: "the number of color entries in the palette created by this function is always the same
// as the palNumEntries member"), read and changed in place, an object like any other
// (clipboard.c test_handles: OBJ_PAL; test_data_handles: the entries read back).
TEST(GdiPalettes, APaletteKeepsItsEntriesAndAnswersAsAnObject) {
    struct {
        LOGPALETTE head;
        PALETTEENTRY more[2];
    } record{};
    record.head.palVersion = 0x300;
    record.head.palNumEntries = 3;
    record.head.palPalEntry[0] = PALETTEENTRY{0x12, 0x34, 0x56, 0x78};
    record.more[0] = PALETTEENTRY{1, 2, 3, 0};
    record.more[1] = PALETTEENTRY{4, 5, 6, 0};
    HPALETTE palette = CreatePalette(&record.head);
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(GetObjectType(palette), static_cast<DWORD>(OBJ_PAL));
    WORD count = 0;
    EXPECT_EQ(GetObjectW(palette, sizeof count, &count), static_cast<int>(sizeof count));
    EXPECT_EQ(count, 3) << "GetObject of a palette: its number of entries";
    EXPECT_EQ(GetPaletteEntries(palette, 0, 0, nullptr), 3u) << "no buffer: the number";

    struct Row {
        UINT start, count, copied;
        const char* why;
    };
    const Row rows[] = {
        {0, 1, 1, "test_data_handles: the first entry"},
        {1, 5, 2, "clipped to the palette's end"},
        {3, 1, 0, "from the end: nothing"},
    };
    for (const Row& row : rows) {
        PALETTEENTRY got[4]{};
        EXPECT_EQ(GetPaletteEntries(palette, row.start, row.count, got), row.copied) << row.why;
    }
    PALETTEENTRY first{};
    ASSERT_EQ(GetPaletteEntries(palette, 0, 1, &first), 1u);
    EXPECT_TRUE(first.peRed == 0x12 && first.peGreen == 0x34 && first.peBlue == 0x56 &&
                first.peFlags == 0x78);

    const PALETTEENTRY changed{9, 8, 7, 0};
    EXPECT_EQ(SetPaletteEntries(palette, 2, 4, &changed), 1u) << "clipped as reading is";
    PALETTEENTRY last{};
    ASSERT_EQ(GetPaletteEntries(palette, 2, 1, &last), 1u);
    EXPECT_TRUE(last.peRed == 9 && last.peGreen == 8 && last.peBlue == 7);

    EXPECT_TRUE(DeleteObject(palette));
    SetLastError(0);
    EXPECT_EQ(GetPaletteEntries(palette, 0, 1, &first), 0u) << "gone";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    SetLastError(0);
    EXPECT_EQ(CreatePalette(nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    HBRUSH brush = CreateSolidBrush(0);
    EXPECT_EQ(GetPaletteEntries(reinterpret_cast<HPALETTE>(brush), 0, 1, &first), 0u)
        << "not a palette";
    DeleteObject(brush);
}
