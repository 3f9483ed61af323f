// gdi-probe.cpp - what a real graphics library draws: the pixels of lines, rectangles, ellipses,
// polygons, fills, edges and blits in a 32-bit DIB section (sections l, r, e, p, f, d, b), where
// DrawText and ExtTextOut put text and how DrawText lays it out (t, with the font's own widths
// printed first, so the rules can be checked whatever the font), and the answers of the calls
// that keep a DC's state (s).
// Run: /work/shared/oracle/run-probe.sh tests/gdi/oracle/gdi-probe.cpp
// tests/gdi/oracle/gdi-probe.out
#include <windows.h>

#include "gdi_imports.h"

#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <string.h>

static const int W = 48, H = 40;
static HDC g_dc;
static DWORD* g_bits;
static HBITMAP g_bitmap;

struct Class {
    COLORREF color;
    char letter;
};
static Class g_classes[16];
static int g_classCount;
static COLORREF g_background;

static void classes(COLORREF background, const Class* list, int n) {
    g_background = background;
    g_classCount = n;
    for (int i = 0; i < n; ++i)
        g_classes[i] = list[i];
}

static COLORREF pixel(int x, int y) {
    DWORD v = g_bits[y * W + x];
    return RGB((v >> 16) & 255, (v >> 8) & 255, v & 255);
}

static char letterOf(COLORREF c) {
    if (c == g_background)
        return 0;
    for (int i = 0; i < g_classCount; ++i)
        if (g_classes[i].color == c)
            return g_classes[i].letter;
    return '?';
}

static void clear() {
    DWORD v =
        (GetRValue(g_background) << 16) | (GetGValue(g_background) << 8) | GetBValue(g_background);
    for (int i = 0; i < W * H; ++i)
        g_bits[i] = v;
}

// One line per case: each row's runs of one kind of pixel, "y:x0-x1c".
static void dump(const char* label) {
    printf("%s:", label);
    for (int y = 0; y < H; ++y) {
        int x = 0;
        while (x < W) {
            char c = letterOf(pixel(x, y));
            if (c == 0) {
                ++x;
                continue;
            }
            int start = x;
            while (x < W && letterOf(pixel(x, y)) == c)
                ++x;
            printf(" %d:%d-%d%c", y, start, x - 1, c);
        }
    }
    printf("\n");
    fflush(stdout);
}

static const Class kInk[] = {{RGB(0, 0, 0), '#'},
                             {RGB(255, 0, 0), 'r'},
                             {RGB(0, 0, 255), 'b'},
                             {RGB(0, 255, 0), 'g'},
                             {RGB(255, 255, 0), 'y'}};

static void inkClasses() {
    classes(RGB(255, 255, 255), kInk, 5);
}

static void select(HGDIOBJ pen, HGDIOBJ brush) {
    SelectObject(g_dc, pen);
    SelectObject(g_dc, brush);
}

static HPEN g_black, g_null, g_dash, g_wide, g_red;
static HBRUSH g_redBrush, g_nullBrush, g_blueBrush;

struct LineCase {
    const char* label;
    int x0, y0, x1, y1;
};

static void lines() {
    printf("== l. lines (black pen, LineTo from MoveToEx)\n");
    static const LineCase cases[] = {
        {"l1 5,5-15,5", 5, 5, 15, 5},      {"l2 5,5-5,15", 5, 5, 5, 15},
        {"l3 5,5-15,15", 5, 5, 15, 15},    {"l4 5,5-15,10", 5, 5, 15, 10},
        {"l5 5,5-15,8", 5, 5, 15, 8},      {"l6 5,5-8,15", 5, 5, 8, 15},
        {"l7 15,10-5,5", 15, 10, 5, 5},    {"l8 15,5-5,10", 15, 5, 5, 10},
        {"l9 5,10-15,5", 5, 10, 15, 5},    {"l10 5,5-6,5", 5, 5, 6, 5},
        {"l11 5,5-5,5", 5, 5, 5, 5},       {"l12 5,5-12,9", 5, 5, 12, 9},
        {"l13 12,9-5,5", 12, 9, 5, 5},     {"l14 5,12-20,7", 5, 12, 20, 7},
        {"l15 20,7-5,12", 20, 7, 5, 12},   {"l16 10,20-3,5", 10, 20, 3, 5},
        {"l17 3,5-10,20", 3, 5, 10, 20},   {"l18 30,30-2,2", 30, 30, 2, 2},
        {"l19 2,30-30,20", 2, 30, 30, 20}, {"l20 30,20-2,30", 30, 20, 2, 30},
        {"l21 5,5-25,6", 5, 5, 25, 6},     {"l22 25,6-5,5", 25, 6, 5, 5},
    };
    inkClasses();
    select(g_black, g_nullBrush);
    for (const LineCase& c : cases) {
        clear();
        MoveToEx(g_dc, c.x0, c.y0, NULL);
        LineTo(g_dc, c.x1, c.y1);
        dump(c.label);
    }
    clear();
    POINT pts[] = {{5, 5}, {15, 5}, {15, 15}, {5, 15}, {5, 6}};
    Polyline(g_dc, pts, 5);
    dump("l30 polyline 5,5 15,5 15,15 5,15 5,6");
    clear();
    POINT cur;
    MoveToEx(g_dc, 3, 3, NULL);
    LineTo(g_dc, 9, 3);
    MoveToEx(g_dc, 0, 0, &cur);
    printf("l31 MoveToEx after LineTo(9,3) gives %ld,%ld\n", cur.x, cur.y);
    clear();
    SelectObject(g_dc, g_dash);
    SetBkMode(g_dc, OPAQUE);
    SetBkColor(g_dc, RGB(255, 0, 0));
    MoveToEx(g_dc, 0, 5, NULL);
    LineTo(g_dc, 47, 5);
    dump("l32 dashed opaque red gaps 0,5-47,5");
    clear();
    SetBkMode(g_dc, TRANSPARENT);
    MoveToEx(g_dc, 0, 5, NULL);
    LineTo(g_dc, 47, 5);
    MoveToEx(g_dc, 5, 0, NULL);
    LineTo(g_dc, 5, 39);
    dump("l33 dashed transparent 0,5-47,5 5,0-5,39");
    SetBkMode(g_dc, OPAQUE);
    SetBkColor(g_dc, RGB(255, 255, 255));
    clear();
    SelectObject(g_dc, g_black);
    PatBlt(g_dc, 0, 10, W, 5, BLACKNESS);
    SetROP2(g_dc, R2_XORPEN);
    SelectObject(g_dc, g_red);
    MoveToEx(g_dc, 2, 8, NULL);
    LineTo(g_dc, 2, 18);
    SetROP2(g_dc, R2_COPYPEN);
    dump("l34 R2_XORPEN red 2,8-2,18 over black rows 10-14");
}

struct BoxCase {
    const char* label;
    int kind; // 0 Rectangle, 1 Ellipse, 2 RoundRect
    int l, t, r, b, w, h;
    bool nullPen, nullBrush;
};

static void boxes() {
    printf("== r, e. rectangles, round rectangles and ellipses (black pen, red brush)\n");
    static const BoxCase cases[] = {
        {"r1 Rectangle 5,5,15,12", 0, 5, 5, 15, 12, 0, 0, false, false},
        {"r2 Rectangle 15,12,5,5", 0, 15, 12, 5, 5, 0, 0, false, false},
        {"r3 Rectangle null pen 5,5,15,12", 0, 5, 5, 15, 12, 0, 0, true, false},
        {"r4 Rectangle null brush 5,5,15,12", 0, 5, 5, 15, 12, 0, 0, false, true},
        {"r5 Rectangle 5,5,6,6", 0, 5, 5, 6, 6, 0, 0, false, false},
        {"r6 Rectangle 5,5,7,7", 0, 5, 5, 7, 7, 0, 0, false, false},
        {"r7 Rectangle 5,5,5,9", 0, 5, 5, 5, 9, 0, 0, false, false},
        {"r8 RoundRect 5,5,25,20,6,6", 2, 5, 5, 25, 20, 6, 6, false, false},
        {"r9 RoundRect 5,5,25,20,10,4", 2, 5, 5, 25, 20, 10, 4, false, false},
        {"r10 RoundRect null pen 5,5,25,20,8,8", 2, 5, 5, 25, 20, 8, 8, true, false},
        {"e1 Ellipse 5,5,6,6", 1, 5, 5, 6, 6, 0, 0, false, false},
        {"e2 Ellipse 5,5,7,7", 1, 5, 5, 7, 7, 0, 0, false, false},
        {"e3 Ellipse 5,5,8,8", 1, 5, 5, 8, 8, 0, 0, false, false},
        {"e4 Ellipse 5,5,9,9", 1, 5, 5, 9, 9, 0, 0, false, false},
        {"e5 Ellipse 5,5,10,10", 1, 5, 5, 10, 10, 0, 0, false, false},
        {"e6 Ellipse 5,5,11,9", 1, 5, 5, 11, 9, 0, 0, false, false},
        {"e7 Ellipse 5,5,12,10", 1, 5, 5, 12, 10, 0, 0, false, false},
        {"e8 Ellipse 5,5,13,13", 1, 5, 5, 13, 13, 0, 0, false, false},
        {"e9 Ellipse 5,5,15,12", 1, 5, 5, 15, 12, 0, 0, false, false},
        {"e10 Ellipse 5,5,18,18", 1, 5, 5, 18, 18, 0, 0, false, false},
        {"e11 Ellipse 5,5,25,14", 1, 5, 5, 25, 14, 0, 0, false, false},
        {"e12 Ellipse 5,5,14,25", 1, 5, 5, 14, 25, 0, 0, false, false},
        {"e13 Ellipse 5,5,21,21", 1, 5, 5, 21, 21, 0, 0, false, false},
        {"e14 Ellipse null pen 5,5,15,12", 1, 5, 5, 15, 12, 0, 0, true, false},
        {"e15 Ellipse null brush 5,5,21,21", 1, 5, 5, 21, 21, 0, 0, false, true},
        {"e16 Ellipse 2,2,40,30", 1, 2, 2, 40, 30, 0, 0, false, false},
    };
    inkClasses();
    for (const BoxCase& c : cases) {
        clear();
        select(c.nullPen ? (HGDIOBJ)g_null : (HGDIOBJ)g_black,
               c.nullBrush ? (HGDIOBJ)g_nullBrush : (HGDIOBJ)g_redBrush);
        BOOL ok = c.kind == 0   ? Rectangle(g_dc, c.l, c.t, c.r, c.b)
                  : c.kind == 1 ? Ellipse(g_dc, c.l, c.t, c.r, c.b)
                                : RoundRect(g_dc, c.l, c.t, c.r, c.b, c.w, c.h);
        char label[96];
        snprintf(label, sizeof label, "%s ret=%d", c.label, ok);
        dump(label);
    }
}

static void polygons() {
    printf("== p. polygons (black pen, red brush, alternate fill)\n");
    inkClasses();
    clear();
    select(g_black, g_redBrush);
    POINT tri[] = {{5, 5}, {25, 10}, {10, 25}};
    Polygon(g_dc, tri, 3);
    dump("p1 Polygon 5,5 25,10 10,25");
    clear();
    select(g_null, g_redBrush);
    Polygon(g_dc, tri, 3);
    dump("p2 Polygon null pen 5,5 25,10 10,25");
    clear();
    POINT square[] = {{5, 5}, {15, 5}, {15, 15}, {5, 15}};
    Polygon(g_dc, square, 4);
    dump("p3 Polygon null pen square 5,5 15,5 15,15 5,15");
}

static void fills() {
    printf("== f. fills (red brush)\n");
    inkClasses();
    RECT r = {5, 5, 15, 12};
    clear();
    FillRect(g_dc, &r, g_redBrush);
    dump("f1 FillRect 5,5,15,12");
    clear();
    FrameRect(g_dc, &r, g_redBrush);
    dump("f2 FrameRect 5,5,15,12");
    clear();
    InvertRect(g_dc, &r);
    dump("f3 InvertRect 5,5,15,12");
    clear();
    SelectObject(g_dc, g_redBrush);
    PatBlt(g_dc, 15, 5, -10, 7, PATCOPY);
    dump("f4 PatBlt 15,5,-10,7 PATCOPY");
    clear();
    PatBlt(g_dc, 5, 5, 10, 7, DSTINVERT);
    dump("f5 PatBlt 5,5,10,7 DSTINVERT");
    clear();
    SelectObject(g_dc, g_blueBrush);
    PatBlt(g_dc, 5, 5, 10, 7, PATINVERT);
    dump("f6 PatBlt blue 5,5,10,7 PATINVERT on white");
    clear();
    RECT empty = {15, 12, 5, 5};
    int got = FillRect(g_dc, &empty, g_redBrush);
    char label[64];
    snprintf(label, sizeof label, "f7 FillRect 15,12,5,5 ret=%d", got);
    dump(label);
    // A monochrome 8 x 8 pattern brush: text colour where its bits are 0, background where 1.
    WORD rows[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    HBITMAP pattern = CreateBitmap(8, 8, 1, 1, rows);
    HBRUSH checker = CreatePatternBrush(pattern);
    clear();
    SetTextColor(g_dc, RGB(0, 0, 255));
    SetBkColor(g_dc, RGB(255, 0, 0));
    SetBrushOrgEx(g_dc, 0, 0, NULL);
    SelectObject(g_dc, checker);
    PatBlt(g_dc, 3, 3, 6, 3, PATCOPY);
    SetBrushOrgEx(g_dc, 1, 0, NULL);
    PatBlt(g_dc, 3, 8, 6, 3, PATCOPY);
    dump("f8 mono pattern 0xAA/0x55, text blue bk red, origin 0,0 then 1,0");
    SetTextColor(g_dc, RGB(0, 0, 0));
    SetBkColor(g_dc, RGB(255, 255, 255));
    SetBrushOrgEx(g_dc, 0, 0, NULL);
    SelectObject(g_dc, g_redBrush);
    DeleteObject(checker);
    DeleteObject(pattern);
}

static void edges() {
    printf("== d. DrawEdge and DrawFocusRect on a ground of no system colour\n");
    const Class sys[] = {{GetSysColor(COLOR_3DHILIGHT), 'h'},  {GetSysColor(COLOR_3DLIGHT), 'l'},
                         {GetSysColor(COLOR_3DFACE), 'f'},     {GetSysColor(COLOR_3DSHADOW), 's'},
                         {GetSysColor(COLOR_3DDKSHADOW), 'd'}, {GetSysColor(COLOR_WINDOW), 'w'}};
    classes(RGB(200, 100, 50), sys, 6);
    struct EdgeCase {
        const char* label;
        UINT edge, flags;
    };
    static const EdgeCase cases[] = {
        {"d1 EDGE_RAISED BF_RECT", EDGE_RAISED, BF_RECT},
        {"d2 EDGE_SUNKEN BF_RECT", EDGE_SUNKEN, BF_RECT},
        {"d3 EDGE_ETCHED BF_RECT", EDGE_ETCHED, BF_RECT},
        {"d4 EDGE_BUMP BF_RECT", EDGE_BUMP, BF_RECT},
        {"d5 BDR_RAISEDINNER BF_RECT", BDR_RAISEDINNER, BF_RECT},
        {"d6 BDR_SUNKENOUTER BF_RECT", BDR_SUNKENOUTER, BF_RECT},
        {"d7 EDGE_RAISED BF_RECT|BF_MIDDLE", EDGE_RAISED, BF_RECT | BF_MIDDLE},
        {"d8 EDGE_RAISED BF_TOPLEFT", EDGE_RAISED, BF_TOPLEFT},
        {"d9 EDGE_RAISED BF_BOTTOMRIGHT", EDGE_RAISED, BF_BOTTOMRIGHT},
        {"d10 EDGE_SUNKEN BF_RECT|BF_SOFT", EDGE_SUNKEN, BF_RECT | BF_SOFT},
        {"d11 EDGE_RAISED BF_RECT|BF_SOFT", EDGE_RAISED, BF_RECT | BF_SOFT},
        {"d12 EDGE_SUNKEN BF_RECT|BF_FLAT", EDGE_SUNKEN, BF_RECT | BF_FLAT},
    };
    for (const EdgeCase& c : cases) {
        clear();
        RECT r = {5, 5, 25, 20};
        BOOL ok = DrawEdge(g_dc, &r, c.edge, c.flags | BF_ADJUST);
        char label[128];
        snprintf(label, sizeof label, "%s ret=%d adjusted=%ld,%ld,%ld,%ld", c.label, ok, r.left,
                 r.top, r.right, r.bottom);
        dump(label);
    }
    const Class focus[] = {
        {RGB(0, 0, 0), '#'}, {RGB(255, 255, 255), 'w'}, {RGB(55, 155, 205), 'x'}};
    classes(RGB(200, 100, 50), focus, 3);
    clear();
    RECT r = {5, 5, 17, 12};
    DrawFocusRect(g_dc, &r);
    dump("d20 DrawFocusRect 5,5,17,12 (x: the ground inverted)");
    DrawFocusRect(g_dc, &r);
    dump("d21 DrawFocusRect twice");
}

static void blits() {
    printf("== b. blits\n");
    inkClasses();
    HDC src = CreateCompatibleDC(g_dc);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = 4;
    bi.bmiHeader.biHeight = -3;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    DWORD* sbits = NULL;
    HBITMAP sb = CreateDIBSection(g_dc, &bi, DIB_RGB_COLORS, (void**)&sbits, NULL, 0);
    HGDIOBJ oldSrc = SelectObject(src, sb);
    // Rows: red blue red blue / black white black white / green green yellow yellow
    const DWORD rows[12] = {0xFF0000, 0x0000FF, 0xFF0000, 0x0000FF, 0,        0xFFFFFF,
                            0,        0xFFFFFF, 0x00FF00, 0x00FF00, 0xFFFF00, 0xFFFF00};
    memcpy(sbits, rows, sizeof rows);
    clear();
    BitBlt(g_dc, 5, 5, 4, 3, src, 0, 0, SRCCOPY);
    BitBlt(g_dc, 12, 5, 2, 2, src, 1, 1, SRCCOPY);
    dump("b1 BitBlt 4x3 at 5,5; 2x2 from 1,1 at 12,5");
    clear();
    SetStretchBltMode(g_dc, COLORONCOLOR);
    StretchBlt(g_dc, 5, 5, 8, 6, src, 0, 0, 4, 3, SRCCOPY);
    dump("b2 StretchBlt 4x3 to 8x6 at 5,5");
    clear();
    StretchBlt(g_dc, 5, 5, 6, 3, src, 0, 0, 4, 3, SRCCOPY);
    dump("b3 StretchBlt 4x3 to 6x3 at 5,5");
    clear();
    StretchBlt(g_dc, 5, 5, 2, 3, src, 0, 0, 4, 3, SRCCOPY);
    dump("b4 StretchBlt 4x3 to 2x3 at 5,5");
    clear();
    StretchBlt(g_dc, 12, 5, -4, 3, src, 0, 0, 4, 3, SRCCOPY);
    dump("b5 StretchBlt 4x3 to -4x3 at 12,5 (mirrored)");
    clear();
    TransparentBlt(g_dc, 5, 5, 4, 3, src, 0, 0, 4, 3, RGB(0, 0, 0));
    dump("b6 TransparentBlt key black");
    // Monochrome to colour: 0 bits take the text colour, 1 bits the background colour.
    HDC mono = CreateCompatibleDC(g_dc);
    WORD monoRows[2] = {0xA000, 0x5000};
    HBITMAP mb = CreateBitmap(4, 2, 1, 1, monoRows);
    HGDIOBJ oldMono = SelectObject(mono, mb);
    clear();
    SetTextColor(g_dc, RGB(0, 0, 255));
    SetBkColor(g_dc, RGB(255, 0, 0));
    BitBlt(g_dc, 5, 5, 4, 2, mono, 0, 0, SRCCOPY);
    dump("b7 mono 1010/0101 to colour, text blue, bk red");
    SetTextColor(g_dc, RGB(0, 0, 0));
    SetBkColor(g_dc, RGB(255, 255, 255));
    // Colour to monochrome: pixels of the source's background colour become 1 (white).
    SetBkColor(src, RGB(255, 0, 0));
    BitBlt(mono, 0, 0, 4, 2, src, 0, 0, SRCCOPY);
    SelectObject(mono, oldMono);
    WORD back[2] = {0, 0};
    GetBitmapBits(mb, sizeof back, back);
    printf("b8 colour rows red blue red blue / black white black white to mono, src bk red: "
           "%04x %04x\n",
           back[0] & 0xF0, back[1] & 0xF0);
    clear();
    BitBlt(g_dc, 5, 5, 4, 3, src, 0, 0, SRCINVERT);
    BitBlt(g_dc, 5, 10, 4, 3, src, 0, 0, NOTSRCCOPY);
    dump("b9 SRCINVERT at 5,5 on white; NOTSRCCOPY at 5,10");
    DeleteDC(mono);
    DeleteObject(mb);
    SelectObject(src, oldSrc);
    DeleteObject(sb);
    DeleteDC(src);
}

// The ink's bounding box in the DIB, or -1s for none.
static RECT inkBox() {
    RECT r = {W, H, -1, -1};
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (pixel(x, y) != RGB(255, 255, 255)) {
                if (x < r.left)
                    r.left = x;
                if (y < r.top)
                    r.top = y;
                if (x > r.right)
                    r.right = x;
                if (y > r.bottom)
                    r.bottom = y;
            }
    return r;
}

static void text() {
    printf("== t. text (Tahoma -11, black on white)\n");
    LOGFONTW lf = {};
    lf.lfHeight = -11;
    lf.lfWeight = FW_NORMAL;
    wcscpy(lf.lfFaceName, L"Tahoma");
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ oldFont = SelectObject(g_dc, font);
    TEXTMETRICW tm;
    GetTextMetricsW(g_dc, &tm);
    printf("t0 height=%ld ascent=%ld descent=%ld internal=%ld external=%ld ave=%ld max=%ld "
           "weight=%ld pitch=0x%x\n",
           tm.tmHeight, tm.tmAscent, tm.tmDescent, tm.tmInternalLeading, tm.tmExternalLeading,
           tm.tmAveCharWidth, tm.tmMaxCharWidth, tm.tmWeight, tm.tmPitchAndFamily);
    printf("t0 widths");
    for (int c = 32; c < 127; ++c) {
        WCHAR ch = (WCHAR)c;
        SIZE s;
        GetTextExtentPoint32W(g_dc, &ch, 1, &s);
        printf(" %d:%ld", c, s.cx);
    }
    printf("\n");
    SIZE s;
    GetTextExtentPoint32W(g_dc, L"Ab", 2, &s);
    printf("t0 extent Ab=%ld,%ld\n", s.cx, s.cy);
    GetTextExtentPoint32W(g_dc, L"", 0, &s);
    printf("t0 extent empty=%ld,%ld\n", s.cx, s.cy);
    WCHAR tab = L'\t';
    GetTextExtentPoint32W(g_dc, &tab, 1, &s);
    printf("t0 extent tab=%ld,%ld\n", s.cx, s.cy);
    int fit = 0, dx[8] = {};
    GetTextExtentExPointW(g_dc, L"Abcdef", 6, 20, &fit, dx, &s);
    printf("t0 extentex Abcdef max=20 fit=%d dx=%d,%d,%d,%d,%d,%d size=%ld,%ld\n", fit, dx[0],
           dx[1], dx[2], dx[3], dx[4], dx[5], s.cx, s.cy);

    // Where text goes: the ink's box against the ink of the same text at 0,0 top-left.
    SetBkMode(g_dc, TRANSPARENT);
    clear();
    ExtTextOutW(g_dc, 0, 0, 0, NULL, L"Ab", 2, NULL);
    RECT base = inkBox();
    printf("t1 ink of Ab at 0,0 top-left: %ld,%ld,%ld,%ld\n", base.left, base.top, base.right,
           base.bottom);
    struct AlignCase {
        const char* label;
        UINT align;
    };
    static const AlignCase aligns[] = {
        {"t2 TA_CENTER|TA_TOP", TA_CENTER | TA_TOP},
        {"t3 TA_RIGHT|TA_TOP", TA_RIGHT | TA_TOP},
        {"t4 TA_LEFT|TA_BOTTOM", TA_LEFT | TA_BOTTOM},
        {"t5 TA_LEFT|TA_BASELINE", TA_BASELINE},
    };
    for (const AlignCase& a : aligns) {
        clear();
        SetTextAlign(g_dc, a.align);
        ExtTextOutW(g_dc, 24, 20, 0, NULL, L"Ab", 2, NULL);
        RECT ink = inkBox();
        printf("%s at 24,20: origin %ld,%ld\n", a.label, ink.left - base.left, ink.top - base.top);
    }
    SetTextAlign(g_dc, TA_LEFT | TA_TOP);
    clear();
    SetTextAlign(g_dc, TA_UPDATECP);
    MoveToEx(g_dc, 3, 4, NULL);
    ExtTextOutW(g_dc, 30, 30, 0, NULL, L"Ab", 2, NULL);
    POINT cp;
    MoveToEx(g_dc, 0, 0, &cp);
    RECT ink = inkBox();
    printf("t6 TA_UPDATECP from 3,4: origin %ld,%ld, then the position is %ld,%ld\n",
           ink.left - base.left, ink.top - base.top, cp.x, cp.y);
    SetTextAlign(g_dc, TA_LEFT | TA_TOP);

    // Opaque text fills its cell with the background colour.
    SetBkMode(g_dc, OPAQUE);
    SetBkColor(g_dc, RGB(255, 0, 0));
    inkClasses();
    clear();
    ExtTextOutW(g_dc, 4, 6, 0, NULL, L"Ab", 2, NULL);
    dump("t7 opaque Ab at 4,6 (r: background)");
    clear();
    RECT box = {2, 3, 30, 25};
    ExtTextOutW(g_dc, 4, 6, ETO_OPAQUE, &box, L"", 0, NULL);
    dump("t8 ETO_OPAQUE 2,3,30,25 no text");
    SetBkColor(g_dc, RGB(255, 255, 255));
    SetBkMode(g_dc, TRANSPARENT);

    // DrawText's placement in a rectangle, and what DT_CALCRECT measures.
    struct DrawCase {
        const char* label;
        const wchar_t* text;
        RECT rect;
        UINT flags;
    };
    const int abWidth = s.cx;
    (void)abWidth;
    static const DrawCase draws[] = {
        {"t10 Ab DT_LEFT", L"Ab", {10, 10, 40, 30}, DT_LEFT},
        {"t11 Ab DT_CENTER", L"Ab", {10, 10, 40, 30}, DT_CENTER},
        {"t12 Ab DT_CENTER odd", L"Ab", {10, 10, 41, 31}, DT_CENTER},
        {"t13 Ab DT_RIGHT", L"Ab", {10, 10, 40, 30}, DT_RIGHT},
        {"t14 Ab DT_VCENTER|DT_SINGLELINE", L"Ab", {10, 10, 40, 30}, DT_VCENTER | DT_SINGLELINE},
        {"t15 Ab DT_VCENTER|DT_SINGLELINE odd",
         L"Ab",
         {10, 10, 41, 31},
         DT_VCENTER | DT_SINGLELINE},
        {"t16 Ab DT_BOTTOM|DT_SINGLELINE", L"Ab", {10, 10, 40, 30}, DT_BOTTOM | DT_SINGLELINE},
        {"t17 Ab DT_VCENTER without DT_SINGLELINE", L"Ab", {10, 10, 40, 30}, DT_VCENTER},
        {"t18 Ab DT_CENTER in a rect narrower than the text", L"Ab", {10, 10, 14, 30}, DT_CENTER},
        {"t19 Ab DT_VCENTER|DT_SINGLELINE in a rect lower than the text",
         L"Ab",
         {10, 10, 40, 14},
         DT_VCENTER | DT_SINGLELINE},
    };
    for (const DrawCase& d : draws) {
        clear();
        RECT r = d.rect;
        int ret = DrawTextW(g_dc, d.text, -1, &r, d.flags | DT_NOCLIP);
        RECT ink = inkBox();
        printf("%s in %ld,%ld,%ld,%ld: ret=%d origin %ld,%ld\n", d.label, d.rect.left, d.rect.top,
               d.rect.right, d.rect.bottom, ret, ink.left - base.left, ink.top - base.top);
    }
    static const DrawCase calcs[] = {
        {"t30 calc Hello world", L"Hello world", {5, 5, 200, 100}, 0},
        {"t31 calc Hello world DT_SINGLELINE", L"Hello world", {5, 5, 200, 100}, DT_SINGLELINE},
        {"t32 calc empty", L"", {5, 5, 200, 100}, 0},
        {"t33 calc empty DT_SINGLELINE", L"", {5, 5, 200, 100}, DT_SINGLELINE},
        {"t34 calc a\\r\\nb", L"a\r\nb", {5, 5, 200, 100}, 0},
        {"t35 calc a\\rb", L"a\rb", {5, 5, 200, 100}, 0},
        {"t36 calc a\\nb", L"a\nb", {5, 5, 200, 100}, 0},
        {"t37 calc a\\r\\nb DT_SINGLELINE", L"a\r\nb", {5, 5, 200, 100}, DT_SINGLELINE},
        {"t38 calc a\\r\\n", L"a\r\n", {5, 5, 200, 100}, 0},
        {"t39 calc a\\tb", L"a\tb", {5, 5, 200, 100}, 0},
        {"t40 calc a\\tb DT_EXPANDTABS", L"a\tb", {5, 5, 200, 100}, DT_EXPANDTABS},
        {"t41 calc a\\tb DT_EXPANDTABS|DT_TABSTOP 4",
         L"a\tb",
         {5, 5, 200, 100},
         DT_EXPANDTABS | DT_TABSTOP | (4 << 8)},
        {"t42 calc &File", L"&File", {5, 5, 200, 100}, 0},
        {"t43 calc A&&B", L"A&&B", {5, 5, 200, 100}, 0},
        {"t44 calc &File DT_NOPREFIX", L"&File", {5, 5, 200, 100}, DT_NOPREFIX},
        {"t45 calc trailing &", L"File&", {5, 5, 200, 100}, 0},
    };
    for (const DrawCase& d : calcs) {
        RECT r = d.rect;
        int ret = DrawTextW(g_dc, d.text, -1, &r, d.flags | DT_CALCRECT);
        printf("%s: ret=%d rect %ld,%ld,%ld,%ld\n", d.label, ret, r.left, r.top, r.right, r.bottom);
    }
    // Word breaks: widths given by the font's own extents of pieces of the text.
    struct BreakCase {
        const char* label;
        const wchar_t* text;
        const wchar_t* fitting; // the rectangle is this piece's extent wide, plus `extra`
        int extra;
        UINT flags;
    };
    static const BreakCase breaks[] = {
        {"t50 break aaa bbb ccc at aaa bbb", L"aaa bbb ccc", L"aaa bbb", 0, 0},
        {"t51 break aaa bbb ccc at aaa bbb less 1", L"aaa bbb ccc", L"aaa bbb", -1, 0},
        {"t52 break aaa bbb ccc at aaa", L"aaa bbb ccc", L"aaa", 0, 0},
        {"t53 break long word at Abcde", L"Abcdefghijklmnop", L"Abcde", 0, 0},
        {"t54 break aaa   bbb at aaa", L"aaa   bbb", L"aaa", 0, 0},
        {"t55 break aaa bbb at aaa plus space", L"aaa bbb", L"aaa ", 0, 0},
        {"t56 break x Abcdefghij at x Abc", L"x Abcdefghij", L"x Abc", 0, 0},
        {"t57 break a\\r\\nbbb ccc at bbb", L"a\r\nbbb ccc", L"bbb", 0, 0},
        {"t58 break aaa bbb DT_SINGLELINE at aaa", L"aaa bbb", L"aaa", 0, DT_SINGLELINE},
        {"t59 break Hello world DT_END_ELLIPSIS at Hello w", L"Hello world", L"Hello w", 0,
         DT_END_ELLIPSIS | DT_SINGLELINE},
    };
    for (const BreakCase& b : breaks) {
        SIZE piece;
        GetTextExtentPoint32W(g_dc, b.fitting, (int)wcslen(b.fitting), &piece);
        RECT r = {5, 5, 5 + piece.cx + b.extra, 100};
        int ret = DrawTextW(g_dc, b.text, -1, &r, DT_WORDBREAK | DT_CALCRECT | b.flags);
        printf("%s: width %ld ret=%d rect %ld,%ld,%ld,%ld\n", b.label, piece.cx + b.extra, ret,
               r.left, r.top, r.right, r.bottom);
    }
    // What each broken line shows: its ink's left and the rows it covers.
    clear();
    SIZE piece;
    GetTextExtentPoint32W(g_dc, L"aaa", 3, &piece);
    RECT r = {2, 1, 2 + piece.cx, 39};
    DrawTextW(g_dc, L"aaa bbb", -1, &r, DT_WORDBREAK | DT_RIGHT | DT_NOCLIP);
    ink = inkBox();
    printf("t60 aaa bbb DT_WORDBREAK|DT_RIGHT width of aaa: ink %ld,%ld,%ld,%ld\n", ink.left,
           ink.top, ink.right, ink.bottom);
    clear();
    GetTextExtentPoint32W(g_dc, L"Hello w", 7, &piece);
    r = RECT{0, 0, piece.cx, 20};
    DrawTextW(g_dc, L"Hello world", -1, &r, DT_END_ELLIPSIS | DT_SINGLELINE);
    ink = inkBox();
    SIZE dots, cut;
    GetTextExtentPoint32W(g_dc, L"...", 3, &dots);
    GetTextExtentPoint32W(g_dc, L"Hel...", 6, &cut);
    printf("t61 Hello world DT_END_ELLIPSIS width of Hello w (%ld): ink right %ld; ... is %ld, "
           "Hel... is %ld\n",
           piece.cx, ink.right, dots.cx, cut.cx);
    SelectObject(g_dc, oldFont);
    DeleteObject(font);
}

static void state() {
    printf("== s. DC state\n");
    HDC mem = CreateCompatibleDC(g_dc);
    RECT box;
    int kind = GetClipBox(mem, &box);
    printf("s1 fresh memory DC: clip box %ld,%ld,%ld,%ld kind %d\n", box.left, box.top, box.right,
           box.bottom, kind);
    HBITMAP compatible = CreateCompatibleBitmap(mem, 10, 10);
    BITMAP bm;
    GetObjectW(compatible, sizeof bm, &bm);
    printf("s2 CreateCompatibleBitmap of a fresh memory DC: %ldx%ld, %d bits\n", bm.bmWidth,
           bm.bmHeight, bm.bmBitsPixel);
    HBITMAP screenlike = CreateCompatibleBitmap(g_dc, 10, 10);
    GetObjectW(screenlike, sizeof bm, &bm);
    printf("s3 CreateCompatibleBitmap of a DC holding a 32-bit section: %d bits\n", bm.bmBitsPixel);
    HGDIOBJ first = SelectObject(mem, screenlike);
    kind = GetClipBox(mem, &box);
    printf("s4 after selecting it: clip box %ld,%ld,%ld,%ld kind %d; the first bitmap is %s\n",
           box.left, box.top, box.right, box.bottom, kind,
           GetObjectType(first) == OBJ_BITMAP ? "a bitmap" : "no bitmap");
    printf("s5 SelectObject of a bitmap already in another DC: %s\n",
           SelectObject(CreateCompatibleDC(g_dc), screenlike) == NULL ? "refused" : "taken");
    int a = SaveDC(mem);
    SetTextColor(mem, RGB(1, 2, 3));
    int b = SaveDC(mem);
    SetTextColor(mem, RGB(4, 5, 6));
    int c = SaveDC(mem);
    BOOL back = RestoreDC(mem, -2);
    printf("s6 SaveDC gives %d %d %d; RestoreDC(-2) %d; text colour %06lx; SaveDC again %d\n", a, b,
           c, back, (unsigned long)GetTextColor(mem), SaveDC(mem));
    printf("s7 RestoreDC(5) of a DC with %d saved: %d; RestoreDC(0): %d\n", 2, RestoreDC(mem, 5),
           RestoreDC(mem, 0));
    HRGN rgn = CreateRectRgn(2, 2, 6, 5);
    HGDIOBJ selected = SelectObject(mem, rgn);
    kind = GetClipBox(mem, &box);
    printf("s8 SelectObject of a region gives %d; clip box %ld,%ld,%ld,%ld kind %d\n",
           (int)(INT_PTR)selected, box.left, box.top, box.right, box.bottom, kind);
    ExcludeClipRect(mem, 3, 2, 4, 5);
    kind = GetClipBox(mem, &box);
    printf("s9 ExcludeClipRect 3,2,4,5: clip box %ld,%ld,%ld,%ld kind %d\n", box.left, box.top,
           box.right, box.bottom, kind);
    SetViewportOrgEx(mem, 10, 20, NULL);
    kind = GetClipBox(mem, &box);
    printf("s10 viewport 10,20: clip box %ld,%ld,%ld,%ld kind %d\n", box.left, box.top, box.right,
           box.bottom, kind);
    SetViewportOrgEx(mem, 0, 0, NULL);
    kind = IntersectClipRect(mem, 100, 100, 110, 110);
    printf("s11 IntersectClipRect outside: kind %d\n", kind);
    SelectClipRgn(mem, NULL);
    kind = GetClipBox(mem, &box);
    printf("s12 SelectClipRgn(NULL): clip box %ld,%ld,%ld,%ld kind %d\n", box.left, box.top,
           box.right, box.bottom, kind);
    printf("s13 GetPixel outside the bitmap: %08lx; SetPixel 1,1 red gives %06lx, GetPixel %06lx\n",
           (unsigned long)GetPixel(mem, 50, 50), (unsigned long)SetPixel(mem, 1, 1, RGB(255, 0, 0)),
           (unsigned long)GetPixel(mem, 1, 1));
    HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
    HGDIOBJ oldBrush = SelectObject(mem, brush);
    printf("s14 DeleteObject of a selected brush: %d; still selected: %s\n", DeleteObject(brush),
           GetCurrentObject(mem, OBJ_BRUSH) == brush ? "yes" : "no");
    SelectObject(mem, oldBrush);
    printf("s15 DeleteObject of a stock brush: %d; GetStockObject(WHITE_BRUSH) still %s\n",
           DeleteObject(GetStockObject(WHITE_BRUSH)),
           GetObjectType(GetStockObject(WHITE_BRUSH)) == OBJ_BRUSH ? "a brush" : "gone");
    printf("s16 GetObject sizes: pen %d brush %d font %d bitmap %d section %d\n",
           GetObjectW(GetStockObject(BLACK_PEN), 0, NULL),
           GetObjectW(GetStockObject(WHITE_BRUSH), 0, NULL),
           GetObjectW(GetStockObject(SYSTEM_FONT), 0, NULL), GetObjectW(compatible, 0, NULL),
           GetObjectW(g_bitmap, 0, NULL));
    DIBSECTION ds;
    int got = GetObjectW(g_bitmap, sizeof ds, &ds);
    printf("s17 GetObject of a section with room for DIBSECTION: %d, bits %s, height %ld\n", got,
           ds.dsBm.bmBits == g_bits ? "the section's" : "other", ds.dsBmih.biHeight);
    HRGN a1 = CreateRectRgn(0, 0, 10, 10), a2 = CreateRectRgn(5, 5, 15, 15);
    HRGN out = CreateRectRgn(0, 0, 0, 0);
    printf("s18 CombineRgn OR %d, AND %d, DIFF %d, XOR %d, COPY %d\n",
           CombineRgn(out, a1, a2, RGN_OR), CombineRgn(out, a1, a2, RGN_AND),
           CombineRgn(out, a1, a2, RGN_DIFF), CombineRgn(out, a1, a2, RGN_XOR),
           CombineRgn(out, a1, NULL, RGN_COPY));
    HRGN reversed = CreateRectRgn(10, 10, 0, 0);
    GetRgnBox(reversed, &box);
    printf("s19 CreateRectRgn 10,10,0,0: box %ld,%ld,%ld,%ld\n", box.left, box.top, box.right,
           box.bottom);
    printf("s20 GetDeviceCaps of the screen: BITSPIXEL %d PLANES %d LOGPIXELSY %d\n",
           GetDeviceCaps(GetDC(NULL), BITSPIXEL), GetDeviceCaps(GetDC(NULL), PLANES),
           GetDeviceCaps(GetDC(NULL), LOGPIXELSY));
}

int wmain() {
    _setmode(_fileno(stdout), _O_BINARY);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = W;
    bi.bmiHeader.biHeight = -H;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    g_dc = CreateCompatibleDC(NULL);
    g_bitmap = CreateDIBSection(g_dc, &bi, DIB_RGB_COLORS, (void**)&g_bits, NULL, 0);
    SelectObject(g_dc, g_bitmap);
    g_black = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    g_red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    g_null = (HPEN)GetStockObject(NULL_PEN);
    g_dash = CreatePen(PS_DASH, 1, RGB(0, 0, 0));
    g_wide = CreatePen(PS_SOLID, 3, RGB(0, 0, 0));
    g_redBrush = CreateSolidBrush(RGB(255, 0, 0));
    g_blueBrush = CreateSolidBrush(RGB(0, 0, 255));
    g_nullBrush = (HBRUSH)GetStockObject(NULL_BRUSH);
    printf(
        "gdi probe: a %dx%d 32-bit top-down DIB section in a memory DC; '.' rows are untouched\n",
        W, H);
    lines();
    boxes();
    polygons();
    fills();
    edges();
    blits();
    text();
    state();
    printf("probe: done\n");
    return 0;
}
