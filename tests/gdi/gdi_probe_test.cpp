// The device's graphics library against the probed one (tests/gdi/oracle/gdi-probe.out): every
// pixel case of the probe drawn again on the same canvas and its rows compared as printed, the
// text placement and DrawText's layout checked with the probe font's own widths, and the DC's
// state calls. Each row names the probe line it checks.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "gdi/text_layout.h"
#include "probe_canvas.h"

namespace {

using pocket::testing::PixelClass;
using pocket::testing::ProbeCanvas;
using pocket::testing::ProbeOutput;

// The static is built on the first call and shared by the tests after that, so the probe output is
// loaded once. The path comes from the build as a macro.
const ProbeOutput& probe() {
    static const ProbeOutput out(POCKET_GDI_PROBE_OUT);
    return out;
}

// White is left out because it is the background of the cases that use this table. Yellow is
// needed for more than the blit source: white XORed with the blue brush in f6 gives RGB(255, 255,
// 0).
const std::vector<PixelClass> kInk = {{RGB(0, 0, 0), '#'},
                                      {RGB(255, 0, 0), 'r'},
                                      {RGB(0, 0, 255), 'b'},
                                      {RGB(0, 255, 0), 'g'},
                                      {RGB(255, 255, 0), 'y'}};

// One set of pens and brushes for a single case. The member initialisers create them, so the set
// is complete as soon as it is declared, and a case picks what it needs by SelectObject.
struct Tools {
    HPEN black = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HPEN dash = CreatePen(PS_DASH, 1, RGB(0, 0, 0));
    HPEN none = static_cast<HPEN>(GetStockObject(NULL_PEN));
    HBRUSH redBrush = CreateSolidBrush(RGB(255, 0, 0));
    HBRUSH blueBrush = CreateSolidBrush(RGB(0, 0, 255));
    HBRUSH noBrush = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    ~Tools() {
        // The casts give the braced list one element type, since HPEN and HBRUSH are distinct
        // handle types. The null pen and null brush are stock objects, which the program does not
        // own, so they are not in the list.
        for (HGDIOBJ o :
             {static_cast<HGDIOBJ>(black), static_cast<HGDIOBJ>(red), static_cast<HGDIOBJ>(dash),
              static_cast<HGDIOBJ>(redBrush), static_cast<HGDIOBJ>(blueBrush)}) {
            DeleteObject(o);
        }
    }
};

// One drawing and what is needed to compare it. The label serves twice, as the key into the probe
// output and as the name of the generated test, so it must be unique and made of letters, digits
// or underscores.
struct PixelCase {
    std::string label; // the probe line's first word
    std::vector<PixelClass> classes;
    COLORREF background;
    // Runs long after the function that built the case has returned. Whatever a drawing refers to
    // without copying it must therefore have static storage, which is why several tables below are
    // static.
    std::function<void(HDC, const Tools&)> draw;
};

// Sets the current position first, so a case drawing two lines does not depend on where the last
// one ended. LineTo leaves out its end point: 5,5 to 15,5 marks x 5 to 14, and l11, from 5,5 to
// itself, marks nothing.
void line(HDC dc, int x0, int y0, int x1, int y1) {
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

// Each probe line's drawing, the probe's own calls in its order.
std::vector<PixelCase> pixelCases() {
    std::vector<PixelCase> cases;
    // A row's place gives its label, so a row put in the middle renames those after it. Several
    // slopes appear in both directions, such as l4 and l7 or l21 and l22, because the pixels
    // chosen between the same two ends may depend on which end comes first.
    const int lines[][4] = {{5, 5, 15, 5},  {5, 5, 5, 15},  {5, 5, 15, 15},  {5, 5, 15, 10},
                            {5, 5, 15, 8},  {5, 5, 8, 15},  {15, 10, 5, 5},  {15, 5, 5, 10},
                            {5, 10, 15, 5}, {5, 5, 6, 5},   {5, 5, 5, 5},    {5, 5, 12, 9},
                            {12, 9, 5, 5},  {5, 12, 20, 7}, {20, 7, 5, 12},  {10, 20, 3, 5},
                            {3, 5, 10, 20}, {30, 30, 2, 2}, {2, 30, 30, 20}, {30, 20, 2, 30},
                            {5, 5, 25, 6},  {25, 6, 5, 5}};
    // Labels count from 1 while the index counts from 0: row 0 is l1 and the last of the 22 rows
    // is l22.
    for (std::size_t i = 0; i < std::size(lines); ++i) {
        const auto& l = lines[i];
        // Though l is a reference, capturing it by value copies the four ints into the lambda, so
        // the drawing does not depend on the local table.
        cases.push_back(
            {"l" + std::to_string(i + 1), kInk, RGB(255, 255, 255), [l](HDC dc, const Tools& t) {
                 SelectObject(dc, t.black);
                 line(dc, l[0], l[1], l[2], l[3]);
             }});
    }
    cases.push_back({"l30", kInk, RGB(255, 255, 255), [](HDC dc, const Tools& t) {
                         SelectObject(dc, t.black);
                         // Polyline does not join the last point to the first. The path stops at
                         // 5,6, one pixel below its start, so the treatment of the end point shows
                         // in the rows.
                         const POINT pts[] = {{5, 5}, {15, 5}, {15, 15}, {5, 15}, {5, 6}};
                         Polyline(dc, pts, 5);
                     }});
    cases.push_back({"l32", kInk, RGB(255, 255, 255), [](HDC dc, const Tools& t) {
                         SelectObject(dc, t.dash);
                         // In opaque mode the gaps between dashes take the background colour, so
                         // the red set next shows up as 'r' between the '#' runs. Case l33 draws
                         // the same line in transparent mode, where the gaps keep the white
                         // canvas.
                         SetBkMode(dc, OPAQUE);
                         SetBkColor(dc, RGB(255, 0, 0));
                         line(dc, 0, 5, 47, 5);
                     }});
    cases.push_back({"l33", kInk, RGB(255, 255, 255), [](HDC dc, const Tools& t) {
                         SelectObject(dc, t.dash);
                         SetBkMode(dc, TRANSPARENT);
                         line(dc, 0, 5, 47, 5);
                         // The second line goes down, to check the dash pattern along the other
                         // axis as well.
                         line(dc, 5, 0, 5, 39);
                     }});
    cases.push_back({"l34", kInk, RGB(255, 255, 255), [](HDC dc, const Tools& t) {
                         // The black band fills rows 10 to 14, so the vertical line below crosses
                         // both grounds. XOR with the red pen leaves red over black and RGB(0,
                         // 255, 255) over white.
                         PatBlt(dc, 0, 10, ProbeCanvas::kWidth, 5, BLACKNESS);
                         SetROP2(dc, R2_XORPEN);
                         SelectObject(dc, t.red);
                         line(dc, 2, 8, 2, 18);
                     }});
    // One row describes a call to any of the three box functions, so the outline and fill variants
    // share one drawing lambda.
    struct Box {
        const char* label;
        int kind; // 0 Rectangle, 1 Ellipse, 2 RoundRect
        // The corners go to GDI unsorted: r2 gives the r1 box with its corners swapped, and r7 has
        // no width at all. w and h are the size of the corner ellipse and are read for RoundRect
        // alone.
        int l, t, r, b, w, h;
        bool nullPen, nullBrush;
    };
    // Static, because the lambdas below keep a reference to their row and run after this function
    // has returned. The ellipses grow from one pixel upwards in small steps, since small sizes are
    // where rounding changes the shape most.
    static const Box boxes[] = {
        {"r1", 0, 5, 5, 15, 12, 0, 0, false, false},  {"r2", 0, 15, 12, 5, 5, 0, 0, false, false},
        {"r3", 0, 5, 5, 15, 12, 0, 0, true, false},   {"r4", 0, 5, 5, 15, 12, 0, 0, false, true},
        {"r5", 0, 5, 5, 6, 6, 0, 0, false, false},    {"r6", 0, 5, 5, 7, 7, 0, 0, false, false},
        {"r7", 0, 5, 5, 5, 9, 0, 0, false, false},    {"r8", 2, 5, 5, 25, 20, 6, 6, false, false},
        {"r9", 2, 5, 5, 25, 20, 10, 4, false, false}, {"r10", 2, 5, 5, 25, 20, 8, 8, true, false},
        {"e1", 1, 5, 5, 6, 6, 0, 0, false, false},    {"e2", 1, 5, 5, 7, 7, 0, 0, false, false},
        {"e3", 1, 5, 5, 8, 8, 0, 0, false, false},    {"e4", 1, 5, 5, 9, 9, 0, 0, false, false},
        {"e5", 1, 5, 5, 10, 10, 0, 0, false, false},  {"e6", 1, 5, 5, 11, 9, 0, 0, false, false},
        {"e7", 1, 5, 5, 12, 10, 0, 0, false, false},  {"e8", 1, 5, 5, 13, 13, 0, 0, false, false},
        {"e9", 1, 5, 5, 15, 12, 0, 0, false, false},  {"e10", 1, 5, 5, 18, 18, 0, 0, false, false},
        {"e11", 1, 5, 5, 25, 14, 0, 0, false, false}, {"e12", 1, 5, 5, 14, 25, 0, 0, false, false},
        {"e13", 1, 5, 5, 21, 21, 0, 0, false, false}, {"e14", 1, 5, 5, 15, 12, 0, 0, true, false},
        {"e15", 1, 5, 5, 21, 21, 0, 0, false, true},  {"e16", 1, 2, 2, 40, 30, 0, 0, false, false},
    };
    for (const Box& b : boxes) {
        cases.push_back({b.label, kInk, RGB(255, 255, 255), [&b](HDC dc, const Tools& t) {
                             // The stock null objects turn off the outline or the fill without
                             // changing the call, so r3 and r4 are the r1 box without its border
                             // and without its inside.
                             SelectObject(dc, b.nullPen ? t.none : t.black);
                             SelectObject(dc, b.nullBrush ? t.noBrush : t.redBrush);
                             if (b.kind == 0) {
                                 Rectangle(dc, b.l, b.t, b.r, b.b);
                             } else if (b.kind == 1) {
                                 Ellipse(dc, b.l, b.t, b.r, b.b);
                             } else {
                                 RoundRect(dc, b.l, b.t, b.r, b.b, b.w, b.h);
                             }
                         }});
    }
    // Static storage lets the lambdas use these points without a capture and still find them when
    // the tests run. Polygon closes the figure itself, so the first point is not repeated.
    static const POINT triangle[] = {{5, 5}, {25, 10}, {10, 25}};
    static const POINT square[] = {{5, 5}, {15, 5}, {15, 15}, {5, 15}};
    cases.push_back({"p1", kInk, RGB(255, 255, 255), [](HDC dc, const Tools& t) {
                         SelectObject(dc, t.black);
                         SelectObject(dc, t.redBrush);
                         Polygon(dc, triangle, 3);
                     }});
    cases.push_back({"p2", kInk, RGB(255, 255, 255), [](HDC dc, const Tools& t) {
                         // With no outline only the filled area shows, so p2 tells which edge
                         // pixels belong to the fill; in p1 the black pen covers them.
                         SelectObject(dc, t.none);
                         SelectObject(dc, t.redBrush);
                         Polygon(dc, triangle, 3);
                     }});
    cases.push_back({"p3", kInk, RGB(255, 255, 255), [](HDC dc, const Tools& t) {
                         SelectObject(dc, t.none);
                         SelectObject(dc, t.redBrush);
                         Polygon(dc, square, 4);
                     }});
    // Shared by f1, f2 and f3. The right and bottom edges are outside the rectangle, so a fill
    // marks x 5 to 14 and y 5 to 11.
    static const RECT r = {5, 5, 15, 12};
    cases.push_back({"f1", kInk, RGB(255, 255, 255),
                     [](HDC dc, const Tools& t) { FillRect(dc, &r, t.redBrush); }});
    cases.push_back({"f2", kInk, RGB(255, 255, 255),
                     [](HDC dc, const Tools& t) { FrameRect(dc, &r, t.redBrush); }});
    cases.push_back(
        {"f3", kInk, RGB(255, 255, 255), [](HDC dc, const Tools&) { InvertRect(dc, &r); }});
    cases.push_back({"f4", kInk, RGB(255, 255, 255), [](HDC dc, const Tools& t) {
                         SelectObject(dc, t.redBrush);
                         // The negative width makes the fill run left from x 15 instead of right,
                         // over the 10 by 7 size that f5 gives from its left edge.
                         PatBlt(dc, 15, 5, -10, 7, PATCOPY);
                     }});
    // DSTINVERT uses no brush, so nothing is selected first. The white canvas turns black and
    // prints as '#'.
    cases.push_back({"f5", kInk, RGB(255, 255, 255),
                     [](HDC dc, const Tools&) { PatBlt(dc, 5, 5, 10, 7, DSTINVERT); }});
    cases.push_back({"f6", kInk, RGB(255, 255, 255), [](HDC dc, const Tools& t) {
                         SelectObject(dc, t.blueBrush);
                         PatBlt(dc, 5, 5, 10, 7, PATINVERT);
                     }});
    cases.push_back({"f7", kInk, RGB(255, 255, 255), [](HDC dc, const Tools& t) {
                         // The corners are swapped, so the width and height are negative. The call
                         // must still answer 1; whether it marks anything is settled by the
                         // comparison of the rows.
                         const RECT backwards = {15, 12, 5, 5};
                         EXPECT_EQ(FillRect(dc, &backwards, t.redBrush), 1) << "f7 ret=1";
                     }});
    cases.push_back({"f8", kInk, RGB(255, 255, 255), [](HDC dc, const Tools&) {
                         // Each row of a monochrome bitmap starts on a WORD, and its 8 pixels are
                         // in the first byte, the low one. 0xAA is 10101010 and 0x55 is 01010101
                         // from the left, so alternate rows form a checkerboard.
                         const WORD rows[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
                         HBITMAP pattern = CreateBitmap(8, 8, 1, 1, rows);
                         HBRUSH checker = CreatePatternBrush(pattern);
                         // A monochrome pattern brush has no colours of its own: its 0 bits take
                         // the DC's text colour, here blue, and its 1 bits the background colour,
                         // here red.
                         SetTextColor(dc, RGB(0, 0, 255));
                         SetBkColor(dc, RGB(255, 0, 0));
                         SelectObject(dc, checker);
                         PatBlt(dc, 3, 3, 6, 3, PATCOPY);
                         // Moves the pattern one column to the right. Pixel 3,8 then reads column
                         // 2 of pattern row 0, a 1 bit in 0xAA, where the old origin would have
                         // given column 3, a 0 bit.
                         SetBrushOrgEx(dc, 1, 0, nullptr);
                         PatBlt(dc, 3, 8, 6, 3, PATCOPY);
                         // The checker brush must leave the DC before it is deleted, so a stock
                         // brush takes its place first.
                         SelectObject(dc, GetStockObject(WHITE_BRUSH));
                         DeleteObject(checker);
                         DeleteObject(pattern);
                     }});
    // The letters stand for the roles of the system colours and not for fixed values, which are
    // asked for when the list is built. The rows can then be compared even where the colours
    // themselves differ from the probe's.
    const std::vector<PixelClass> edgeColours = {
        {GetSysColor(COLOR_3DHILIGHT), 'h'},  {GetSysColor(COLOR_3DLIGHT), 'l'},
        {GetSysColor(COLOR_3DFACE), 'f'},     {GetSysColor(COLOR_3DSHADOW), 's'},
        {GetSysColor(COLOR_3DDKSHADOW), 'd'}, {GetSysColor(COLOR_WINDOW), 'w'}};
    struct EdgeCase {
        const char* label;
        UINT edge, flags;
        // What the rectangle must be after the call, starting from 5,5,25,20.
        RECT adjusted;
    };
    // The inset follows the number of lines in the edge and the sides asked for. EDGE_RAISED has
    // two lines, so d1 shrinks by 2 on each side to 7,7,23,18; BDR_RAISEDINNER has one, giving
    // 6,6,24,19; d8 names only top and left, so right and bottom stay 25 and 20.
    static const EdgeCase edges[] = {
        {"d1", EDGE_RAISED, BF_RECT, {7, 7, 23, 18}},
        {"d2", EDGE_SUNKEN, BF_RECT, {7, 7, 23, 18}},
        {"d3", EDGE_ETCHED, BF_RECT, {7, 7, 23, 18}},
        {"d4", EDGE_BUMP, BF_RECT, {7, 7, 23, 18}},
        {"d5", BDR_RAISEDINNER, BF_RECT, {6, 6, 24, 19}},
        {"d6", BDR_SUNKENOUTER, BF_RECT, {6, 6, 24, 19}},
        {"d7", EDGE_RAISED, BF_RECT | BF_MIDDLE, {7, 7, 23, 18}},
        {"d8", EDGE_RAISED, BF_TOPLEFT, {7, 7, 25, 20}},
        {"d9", EDGE_RAISED, BF_BOTTOMRIGHT, {5, 5, 23, 18}},
        {"d10", EDGE_SUNKEN, BF_RECT | BF_SOFT, {7, 7, 23, 18}},
        {"d11", EDGE_RAISED, BF_RECT | BF_SOFT, {7, 7, 23, 18}},
        {"d12", EDGE_SUNKEN, BF_RECT | BF_FLAT, {7, 7, 23, 18}},
    };
    for (const EdgeCase& e : edges) {
        cases.push_back({e.label, edgeColours, RGB(200, 100, 50), [&e](HDC dc, const Tools&) {
                             // A fresh copy for each run, because BF_ADJUST makes DrawEdge write
                             // the inner rectangle back into it.
                             RECT box = {5, 5, 25, 20};
                             // BF_ADJUST is added here, so the table holds only the flags that
                             // distinguish the cases. These are EXPECTs, so a wrong rectangle does
                             // not stop the pixel comparison that follows.
                             EXPECT_TRUE(DrawEdge(dc, &box, e.edge, e.flags | BF_ADJUST));
                             EXPECT_TRUE(EqualRect(&box, &e.adjusted))
                                 << e.label << " adjusted to " << box.left << "," << box.top << ","
                                 << box.right << "," << box.bottom;
                         }});
    }
    // The 'x' entry is the background inverted: 255 - 200 = 55, 255 - 100 = 155 and 255 - 50 =
    // 205. A change to the background of d20 and d21 must change this entry too.
    const std::vector<PixelClass> focus = {
        {RGB(0, 0, 0), '#'}, {RGB(255, 255, 255), 'w'}, {RGB(55, 155, 205), 'x'}};
    static const RECT frame = {5, 5, 17, 12};
    cases.push_back(
        {"d20", focus, RGB(200, 100, 50), [](HDC dc, const Tools&) { DrawFocusRect(dc, &frame); }});
    // The focus rectangle is drawn by XOR, so the second call at the same place takes the first
    // one away and the canvas returns to its background.
    cases.push_back({"d21", focus, RGB(200, 100, 50), [](HDC dc, const Tools&) {
                         DrawFocusRect(dc, &frame);
                         DrawFocusRect(dc, &frame);
                     }});
    return cases;
}

// The probe's 4 x 3 source: red blue red blue / black white black white / green green yellow
// yellow, in a DIB section of its own.
struct BlitSource {
    // Created by the member initialiser, so it already exists when the constructor body needs it
    // for the DIB section and the selection.
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    BlitSource() {
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = 4;
        // A negative height makes the bitmap top-down, so the first four values below are its top
        // row. With a positive height the picture would be upside down.
        bi.bmiHeader.biHeight = -3;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        // Pixels of a 32-bit DIB are laid out as 0xRRGGBB, the reverse of a COLORREF: red is
        // 0xFF0000 here but RGB(255, 0, 0) is 0x0000FF. Rows of 32-bit pixels need no padding, so
        // one copy of 48 bytes fills the bitmap.
        const DWORD rows[12] = {0xFF0000, 0x0000FF, 0xFF0000, 0x0000FF, 0,        0xFFFFFF,
                                0,        0xFFFFFF, 0x00FF00, 0x00FF00, 0xFFFF00, 0xFFFF00};
        std::memcpy(bits, rows, sizeof rows);
        old = SelectObject(dc, bitmap);
    }
    ~BlitSource() {
        // The first bitmap goes back before the deletions, since a bitmap should not be deleted
        // while a DC has it selected. The pixel memory belongs to the DIB section and goes with
        // it.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

std::vector<PixelCase> blitCases() {
    std::vector<PixelCase> cases;
    // Turns a drawing that takes two DCs into the form PixelCase holds. The inner lambda keeps its
    // own copy of f and builds a new source for each run, which lives until f returns, so no case
    // sees another's source.
    auto withSource = [](const std::function<void(HDC, HDC)>& f) {
        return [f](HDC dc, const Tools&) {
            BlitSource src;
            f(dc, src.dc);
        };
    };
    cases.push_back({"b1", kInk, RGB(255, 255, 255), withSource([](HDC dc, HDC src) {
                         BitBlt(dc, 5, 5, 4, 3, src, 0, 0, SRCCOPY);
                         // Copies from inside the source: the 2 x 2 block at 1,1 is white black
                         // over green yellow.
                         BitBlt(dc, 12, 5, 2, 2, src, 1, 1, SRCCOPY);
                     })});
    cases.push_back({"b2", kInk, RGB(255, 255, 255), withSource([](HDC dc, HDC src) {
                         // Each source pixel becomes a 2 x 2 block here, 4 x 3 drawn as 8 x 6.
                         // Cases b3 to b5 do not set the mode and use the one the canvas DC
                         // already has.
                         SetStretchBltMode(dc, COLORONCOLOR);
                         StretchBlt(dc, 5, 5, 8, 6, src, 0, 0, 4, 3, SRCCOPY);
                     })});
    cases.push_back({"b3", kInk, RGB(255, 255, 255), withSource([](HDC dc, HDC src) {
                         // 4 columns over 6 do not divide evenly, so some source columns are drawn
                         // twice and others once; the rows show which.
                         StretchBlt(dc, 5, 5, 6, 3, src, 0, 0, 4, 3, SRCCOPY);
                     })});
    cases.push_back({"b4", kInk, RGB(255, 255, 255), withSource([](HDC dc, HDC src) {
                         // Two source columns fall on each destination pixel, so the result
                         // depends on how the DC's stretch mode combines or drops them.
                         StretchBlt(dc, 5, 5, 2, 3, src, 0, 0, 4, 3, SRCCOPY);
                     })});
    cases.push_back({"b5", kInk, RGB(255, 255, 255), withSource([](HDC dc, HDC src) {
                         // A negative destination width mirrors the picture: it runs left from x
                         // 12, with the source columns in reverse order.
                         StretchBlt(dc, 12, 5, -4, 3, src, 0, 0, 4, 3, SRCCOPY);
                     })});
    cases.push_back({"b6", kInk, RGB(255, 255, 255), withSource([](HDC dc, HDC src) {
                         // Black is the transparent colour, so columns 0 and 2 of the middle row
                         // leave the canvas as it was. That canvas is white, like the two pixels
                         // that are copied, so the middle row shows no ink.
                         TransparentBlt(dc, 5, 5, 4, 3, src, 0, 0, 4, 3, RGB(0, 0, 0));
                     })});
    cases.push_back({"b7", kInk, RGB(255, 255, 255), [](HDC dc, const Tools&) {
                         HDC mono = CreateCompatibleDC(dc);
                         // The four pixels are the top bits of each row's first byte. 0xA000 is
                         // stored as 00 A0, so both rows read as four 0 bits and the set bits lie
                         // outside the bitmap's width.
                         const WORD rows[2] = {0xA000, 0x5000}; // the probe's: low bytes first
                         HBITMAP mb = CreateBitmap(4, 2, 1, 1, rows);
                         HGDIOBJ old = SelectObject(mono, mb);
                         // In a copy from monochrome to colour the destination DC supplies the
                         // colours: 0 bits become its text colour and 1 bits its background
                         // colour. With the rows above, the copied block is blue.
                         SetTextColor(dc, RGB(0, 0, 255));
                         SetBkColor(dc, RGB(255, 0, 0));
                         BitBlt(dc, 5, 5, 4, 2, mono, 0, 0, SRCCOPY);
                         SelectObject(mono, old);
                         DeleteObject(mb);
                         DeleteDC(mono);
                     }});
    cases.push_back({"b9", kInk, RGB(255, 255, 255), withSource([](HDC dc, HDC src) {
                         // Over white, XOR with the source gives the inverted source, which is
                         // what NOTSRCCOPY writes as well. The two blocks must therefore look the
                         // same: red becomes RGB(0, 255, 255) and blue becomes yellow.
                         BitBlt(dc, 5, 5, 4, 3, src, 0, 0, SRCINVERT);
                         BitBlt(dc, 5, 10, 4, 3, src, 0, 0, NOTSRCCOPY);
                     })});
    return cases;
}

class ProbePixels : public ::testing::TestWithParam<PixelCase> {};

TEST_P(ProbePixels, DrawTheProbedPixels) {
    // Stops with the path when the output could not be read, instead of failing with a puzzling
    // difference in the rows.
    ASSERT_FALSE(probe().empty()) << "no probe output at " << POCKET_GDI_PROBE_OUT;
    const PixelCase& c = GetParam();
    ProbeCanvas canvas;
    // The background and the letters must match the case, as runs() turns the pixels into the text
    // that is compared with the probe's rows.
    canvas.classes(c.background, c.classes);
    canvas.clear();
    Tools tools;
    c.draw(canvas.dc(), tools);
    EXPECT_EQ(canvas.runs(), probe().runs(c.label)) << c.label << ": " << probe().line(c.label);
}

// GoogleTest finds this by argument lookup, so it must stay in the namespace of PixelCase. Without
// it a failure would print the parameter as raw bytes.
void PrintTo(const PixelCase& c, std::ostream* os) {
    *os << c.label;
}

std::vector<PixelCase> allPixelCases() {
    std::vector<PixelCase> all = pixelCases();
    // The temporary vector lives until the loop ends and its elements are not const, so the cases
    // can be moved out of it.
    for (PixelCase& c : blitCases()) {
        all.push_back(std::move(c));
    }
    return all;
}

// The label becomes the last part of the test name, so one probe line can be run by a filter such
// as *DrawTheProbedPixels/b4.
INSTANTIATE_TEST_SUITE_P(GdiProbe, ProbePixels, ::testing::ValuesIn(allPixelCases()),
                         [](const auto& info) { return info.param.label; });

// b8: a colour bitmap copied to a monochrome one is white where it has the source DC's
// background colour, black elsewhere.
TEST(GdiProbe, ColourToMonochromeTakesTheSourceBackgroundAsWhite) {
    BlitSource src;
    HDC mono = CreateCompatibleDC(nullptr);
    // No initial bits are given, so the content is undefined until the BitBlt below, which covers
    // the full 4 x 2.
    HBITMAP mb = CreateBitmap(4, 2, 1, 1, nullptr);
    HGDIOBJ old = SelectObject(mono, mb);
    // Set on the source DC, not the destination. Red is at columns 0 and 2 of the first source row
    // and nowhere in the second, which gives 1010 and 0000.
    SetBkColor(src.dc, RGB(255, 0, 0));
    ASSERT_TRUE(BitBlt(mono, 0, 0, 4, 2, src.dc, 0, 0, SRCCOPY));
    // Used only to make sure that the probe line is there with two values. The comparison itself
    // is with the strings below, the printed hexadecimal written out as bits.
    const std::vector<long> n = probe().numbers("b8");
    ASSERT_GE(n.size(), 2u) << probe().line("b8");
    // The probe printed the rows' first bytes in hexadecimal: 00a0 0000.
    const char* expected[] = {"1010", "0000"};
    for (int y = 0; y < 2; ++y) {
        std::string row;
        for (int x = 0; x < 4; ++x) {
            row += GetPixel(mono, x, y) == RGB(255, 255, 255) ? '1' : '0';
        }
        EXPECT_EQ(row, expected[y]) << "b8 row " << y << ": " << probe().line("b8");
    }
    SelectObject(mono, old);
    DeleteObject(mb);
    DeleteDC(mono);
}

// ---- Text: the rules with the probe font's widths ----

// The probed font as DrawText's layout measures it: its widths of the printable characters
// (t0 widths), 7 for the control characters it drew with a glyph (t0 extent tab, t37), its line
// height and ascent (t0).
class ProbeFont final : public pocket::gfx::TextMetrics {
  public:
    // Fills the table from two kinds of line and ignores the rest. If the file cannot be opened
    // the loop does not run and the fields stay empty or zero, which loaded() reports.
    ProbeFont() {
        // The probe has several t0 lines: they are read from the file itself.
        std::ifstream in(POCKET_GDI_PROBE_OUT);
        std::string l;
        while (std::getline(in, l)) {
            // rfind with position 0 is a test for a prefix, and the 9 characters cut off next are
            // "t0 widths" itself.
            if (l.rfind("t0 widths", 0) == 0) {
                std::istringstream items(l.substr(9));
                std::string item;
                while (items >> item) {
                    // Each item is a character code, a colon and a width: 65:9 would set the width
                    // of 'A' to 9. std::stoi throws on an item that does not start with a number.
                    const std::size_t colon = item.find(':');
                    widths_[std::stoi(item.substr(0, colon))] = std::stoi(item.substr(colon + 1));
                }
            } else if (l.rfind("t0 height=", 0) == 0) {
                // The fields marked with * are read and dropped, so six numbers in the line fill
                // three variables. If the line stops matching, the variables after that point keep
                // their 0.
                std::sscanf(l.c_str(),
                            "t0 height=%d ascent=%d descent=%*d internal=%*d "
                            "external=%*d ave=%d",
                            &height_, &ascent_, &average_);
            }
        }
    }
    int advance(char32_t c) const override {
        auto it = widths_.find(static_cast<int>(c));
        // The 7 goes to any character missing from the table, not only to control characters, so a
        // test text beyond printable ASCII would be measured with a made-up width.
        return it != widths_.end() ? it->second : 7;
    }
    int lineHeight() const override { return height_; }
    int ascent() const override { return ascent_; }
    int average() const { return average_; }
    // Printable ASCII runs from 32 to 126, which is 95 characters. A partly read table would
    // otherwise lead to wrong layouts that look like faults in the code under test.
    bool loaded() const { return widths_.size() == 95 && height_ > 0 && average_ > 0; }

  private:
    std::map<int, int> widths_;
    int height_ = 0;
    int ascent_ = 0;
    int average_ = 0;
};

struct PlacementRow {
    const char* label;
    const char16_t* text;
    RECT rect;
    UINT flags;
};

// t10 to t19: where DrawText puts a line and what it answers ("ret=R origin X,Y").
TEST(GdiProbeText, DrawTextPlacesALineAsProbed) {
    const ProbeFont font;
    ASSERT_TRUE(font.loaded()) << "the probe's t0 lines";
    const pocket::gdi::DrawTextFont layoutFont{font, font.average()};
    // Ab measures 15 by 13 in the probe's font, so the sizes are chosen for rounding. The 30 wide
    // rectangle leaves 15 to halve and the 31 wide one 16; heights 20 and 21 leave 7 and 8. In t18
    // and t19 the text is larger than the rectangle and the slack is negative.
    const PlacementRow rows[] = {
        {"t10", u"Ab", {10, 10, 40, 30}, DT_LEFT},
        {"t11", u"Ab", {10, 10, 40, 30}, DT_CENTER},
        {"t12", u"Ab", {10, 10, 41, 31}, DT_CENTER},
        {"t13", u"Ab", {10, 10, 40, 30}, DT_RIGHT},
        {"t14", u"Ab", {10, 10, 40, 30}, DT_VCENTER | DT_SINGLELINE},
        {"t15", u"Ab", {10, 10, 41, 31}, DT_VCENTER | DT_SINGLELINE},
        {"t16", u"Ab", {10, 10, 40, 30}, DT_BOTTOM | DT_SINGLELINE},
        {"t17", u"Ab", {10, 10, 40, 30}, DT_VCENTER},
        {"t18", u"Ab", {10, 10, 14, 30}, DT_CENTER},
        {"t19", u"Ab", {10, 10, 40, 14}, DT_VCENTER | DT_SINGLELINE},
    };
    for (const PlacementRow& row : rows) {
        // Three steps in order: the layout breaks the text into lines for the width, the measure
        // turns the layout into a result and a top, and the line's left edge comes from its width
        // and the flags.
        const pocket::gdi::DrawTextLayout layout = pocket::gdi::layoutDrawText(
            row.text, row.rect.right - row.rect.left, row.flags, layoutFont);
        const pocket::gdi::DrawTextMeasure m =
            pocket::gdi::measureDrawText(row.text, row.rect, row.flags, layout);
        const int left = pocket::gdi::drawTextLineLeft(row.rect.left, row.rect.right,
                                                       layout.lines.at(0).width, row.flags);
        const std::vector<long> n = probe().numbers(row.label);
        ASSERT_GE(n.size(), 3u) << probe().line(row.label);
        // The values wanted are the last three numbers of the line, so they are counted from the
        // end and other numbers earlier in the line do no harm.
        const std::size_t k = n.size();
        EXPECT_EQ(m.result, n[k - 3]) << row.label << " ret: " << probe().line(row.label);
        EXPECT_EQ(left, n[k - 2]) << row.label << " x: " << probe().line(row.label);
        EXPECT_EQ(m.top, n[k - 1]) << row.label << " y: " << probe().line(row.label);
    }
}

// One DT_CALCRECT call. The width comes from a piece of text where the break matters, so the limit
// falls exactly at the end of that text or, with extra, beside it.
struct MeasureRow {
    const char* label;
    const char16_t* text;
    UINT flags;
    const char16_t* fitting; // for the word breaks: the rectangle is this wide (plus extra)
    int extra;
};

// t30 to t59: what DT_CALCRECT measures and what DrawText answers ("ret=R rect L,T,R,B").
TEST(GdiProbeText, DrawTextMeasuresAsProbed) {
    const ProbeFont font;
    ASSERT_TRUE(font.loaded()) << "the probe's t0 lines";
    const pocket::gdi::DrawTextFont layoutFont{font, font.average()};
    // The word breaks go in close pairs: t50 is exactly as wide as "aaa bbb" and t51 one pixel
    // narrower, while t54 and t55 differ in where the spaces fall against the limit. t53 and t56
    // have a word longer than the line.
    const MeasureRow rows[] = {
        {"t30", u"Hello world", 0, nullptr, 0},
        {"t31", u"Hello world", DT_SINGLELINE, nullptr, 0},
        {"t32", u"", 0, nullptr, 0},
        {"t33", u"", DT_SINGLELINE, nullptr, 0},
        {"t34", u"a\r\nb", 0, nullptr, 0},
        {"t35", u"a\rb", 0, nullptr, 0},
        {"t36", u"a\nb", 0, nullptr, 0},
        {"t37", u"a\r\nb", DT_SINGLELINE, nullptr, 0},
        {"t38", u"a\r\n", 0, nullptr, 0},
        {"t39", u"a\tb", 0, nullptr, 0},
        {"t40", u"a\tb", DT_EXPANDTABS, nullptr, 0},
        {"t42", u"&File", 0, nullptr, 0},
        {"t43", u"A&&B", 0, nullptr, 0},
        {"t44", u"&File", DT_NOPREFIX, nullptr, 0},
        {"t45", u"File&", 0, nullptr, 0},
        {"t50", u"aaa bbb ccc", DT_WORDBREAK, u"aaa bbb", 0},
        {"t51", u"aaa bbb ccc", DT_WORDBREAK, u"aaa bbb", -1},
        {"t52", u"aaa bbb ccc", DT_WORDBREAK, u"aaa", 0},
        {"t53", u"Abcdefghijklmnop", DT_WORDBREAK, u"Abcde", 0},
        {"t54", u"aaa   bbb", DT_WORDBREAK, u"aaa", 0},
        {"t55", u"aaa bbb", DT_WORDBREAK, u"aaa ", 0},
        {"t56", u"x Abcdefghij", DT_WORDBREAK, u"x Abc", 0},
        {"t57", u"a\r\nbbb ccc", DT_WORDBREAK, u"bbb", 0},
        {"t58", u"aaa bbb", DT_WORDBREAK | DT_SINGLELINE, u"aaa", 0},
        {"t59", u"Hello world", DT_WORDBREAK | DT_END_ELLIPSIS | DT_SINGLELINE, u"Hello w", 0},
    };
    for (const MeasureRow& row : rows) {
        // Without a fitting text the width is 195, which makes the rectangle 5,5,200,100. The
        // fitting width is measured with the probe font, so it follows the font's widths instead
        // of being written down in pixels.
        const int width = row.fitting != nullptr ? font.width(row.fitting) + row.extra : 195;
        const RECT rect{5, 5, 5 + width, 100};
        // DT_CALCRECT is added to both calls and left out of the table; the layout and the measure
        // must see the same flags.
        const pocket::gdi::DrawTextLayout layout =
            pocket::gdi::layoutDrawText(row.text, width, row.flags | DT_CALCRECT, layoutFont);
        const pocket::gdi::DrawTextMeasure m =
            pocket::gdi::measureDrawText(row.text, rect, row.flags | DT_CALCRECT, layout);
        const std::vector<long> n = probe().numbers(row.label);
        ASSERT_GE(n.size(), 5u) << probe().line(row.label);
        const std::size_t k = n.size();
        // The result and the four edges are joined into one string, so a single failure shows the
        // complete answer next to the probe's.
        const std::string got = std::to_string(m.result) + " " + std::to_string(m.rect.left) + "," +
                                std::to_string(m.rect.top) + "," + std::to_string(m.rect.right) +
                                "," + std::to_string(m.rect.bottom);
        const std::string want = std::to_string(n[k - 5]) + " " + std::to_string(n[k - 4]) + "," +
                                 std::to_string(n[k - 3]) + "," + std::to_string(n[k - 2]) + "," +
                                 std::to_string(n[k - 1]);
        EXPECT_EQ(got, want) << row.label << ": " << probe().line(row.label);
    }
}

// t41: with DT_TABSTOP the second byte is the tab length, so the DT_CALCRECT it overlaps is not
// seen: the text is drawn, the rectangle stays.
TEST(GdiProbeText, TheTabLengthHidesTheFlagsItOverlaps) {
    // 4 << 8 is 0x400, exactly the value of DT_CALCRECT, so this one number asks for a tab length
    // of 4 and also looks like a request to measure.
    const UINT flags = DT_EXPANDTABS | DT_TABSTOP | (4 << 8);
    EXPECT_EQ(pocket::gdi::drawTextFlags(flags) & DT_CALCRECT, 0u) << probe().line("t41");
    const ProbeFont font;
    // The tab length counts average characters, so a length of 4 is four times the font's average
    // width.
    EXPECT_EQ(pocket::gdi::drawTextTabWidth(flags, {font, font.average()}), 4 * font.average());
}

// t2 to t6: where ExtTextOut's cell goes for each alignment, and the current position after.
TEST(GdiProbeText, ExtTextOutAlignsAsProbed) {
    // Written by hand from the probe's t0 lines, so they must be changed together with the probe's
    // output.
    const int width = 15, height = 13, ascent = 10; // t0 extent Ab, height, ascent
    const struct {
        const char* label;
        UINT align;
        POINT at;
    } rows[] = {
        {"t2", TA_CENTER | TA_TOP, {24, 20}},  {"t3", TA_RIGHT | TA_TOP, {24, 20}},
        {"t4", TA_LEFT | TA_BOTTOM, {24, 20}}, {"t5", TA_BASELINE, {24, 20}},
        {"t6", TA_UPDATECP, {3, 4}},
    };
    for (const auto& row : rows) {
        const pocket::gdi::TextPlacement p =
            pocket::gdi::alignText(row.at, row.align, width, height, ascent);
        const std::vector<long> n = probe().numbers(row.label);
        ASSERT_GE(n.size(), 2u) << probe().line(row.label);
        const bool cp = row.align == TA_UPDATECP;
        // The t6 line ends with the cell and then the current position, four numbers, so the cell
        // starts four from the end; in the other rows it is the last two.
        const std::size_t at = cp ? n.size() - 4 : n.size() - 2;
        EXPECT_EQ(p.cell.x, n[at]) << row.label << ": " << probe().line(row.label);
        EXPECT_EQ(p.cell.y, n[at + 1]) << row.label << ": " << probe().line(row.label);
        if (cp) {
            EXPECT_EQ(p.positionX, n[at + 2]) << row.label << ": " << probe().line(row.label);
        }
    }
}

// t7, t8: opaque text fills its cell (the text's extent by the line's height) with the
// background colour; ETO_OPAQUE fills the rectangle given, text or none.
TEST(GdiProbeText, OpaqueTextFillsItsCell) {
    ProbeCanvas canvas;
    canvas.classes(RGB(255, 255, 255), kInk);
    canvas.clear();
    SetBkMode(canvas.dc(), OPAQUE);
    SetBkColor(canvas.dc(), RGB(255, 0, 0));
    ExtTextOutW(canvas.dc(), 4, 6, 0, nullptr, u"Ab", 2, nullptr);
    // This draws with the canvas's own font and not with ProbeFont, so the cell size has to be
    // asked from the same DC.
    SIZE extent{};
    GetTextExtentPoint32W(canvas.dc(), u"Ab", 2, &extent);
    for (int y = 0; y < ProbeCanvas::kHeight; ++y) {
        for (int x = 0; x < ProbeCanvas::kWidth; ++x) {
            const bool inCell = x >= 4 && x < 4 + extent.cx && y >= 6 && y < 6 + extent.cy;
            // A pixel counts as filled when it is not white, which covers both the red background
            // and the glyphs on it. Pixels outside the cell are checked too, so a fill that spills
            // over fails.
            EXPECT_EQ(canvas.pixel(x, y) != RGB(255, 255, 255), inCell)
                << "t7 at " << x << "," << y << ": " << probe().line("t7");
        }
    }
    // Removes the marks of t7 first. The background colour is still red and is what ETO_OPAQUE
    // fills with.
    canvas.clear();
    const RECT box = {2, 3, 30, 25};
    // With no characters the result depends on the rectangle alone and not on a font, so the rows
    // can be compared directly with the probe's.
    ExtTextOutW(canvas.dc(), 4, 6, ETO_OPAQUE, &box, u"", 0, nullptr);
    EXPECT_EQ(canvas.runs(), probe().runs("t8")) << probe().line("t8");
}

// t0: the extents of nothing, and of a run cut short by a limit.
TEST(GdiProbeText, ExtentsOfNothingAndOfAFit) {
    ProbeCanvas canvas;
    // Starts at 1,1 so that the zeros checked below can only come from the call.
    SIZE s{1, 1};
    ASSERT_TRUE(GetTextExtentPoint32W(canvas.dc(), u"", 0, &s));
    EXPECT_EQ(s.cx, 0) << "t0 extent empty=0,0";
    EXPECT_EQ(s.cy, 0) << "t0 extent empty=0,0";
    // The fit is the characters whose running width stays within the limit.
    int dx[6] = {};
    // Starts at -1, so the 0 expected below proves that the call wrote it.
    int fit = -1;
    ASSERT_TRUE(GetTextExtentExPointW(canvas.dc(), u"Abcdef", 6, 0, &fit, dx, &s));
    EXPECT_EQ(fit, 0);
    // dx[1] is the running width to the end of "Ab". It comes from the call with limit 0, so the
    // test counts on the widths being filled in even though no character fitted.
    const int limit = dx[1];
    ASSERT_TRUE(GetTextExtentExPointW(canvas.dc(), u"Abcdef", 6, limit, &fit, dx, &s));
    EXPECT_EQ(fit, 2) << "t0 extentex: the limit at the second's end fits two";
    // The size covers the full six characters, not just the two that fit, so it equals the last
    // running width.
    EXPECT_EQ(s.cx, dx[5]);
}

} // namespace
