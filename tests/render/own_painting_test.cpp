// A program's own painting on the screen: a window of its own class that paints text, rectangles
// and a bitmap in its WM_PAINT, a static it colours through WM_CTLCOLORSTATIC, an owner-drawn
// button, a button it subclassed and a control of a class of its own. Each shows in the
// screenshot as the program drew it, and a golden image keeps the whole picture.
#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <vector>

#include "pocket/device.h"
#include "renderer/renderer.h"
#include "screen/golden.h"

namespace {

using namespace pocket;

constexpr int kLeft = 10; // the window's place on the screen
constexpr int kTop = 40;
constexpr COLORREF kBackground = RGB(255, 255, 224); // the class brush
constexpr COLORREF kFill = RGB(0, 255, 255);         // the rectangle's brush
constexpr COLORREF kInk = RGB(0, 0, 128);            // the text
constexpr COLORREF kStaticBack = RGB(255, 255, 0);   // WM_CTLCOLORSTATIC's brush
constexpr COLORREF kStaticInk = RGB(0, 0, 255);      // and its text colour
constexpr COLORREF kOwnerFill = RGB(0, 160, 0);      // the owner-drawn button's face
constexpr COLORREF kMark = RGB(255, 0, 0);           // the subclass's mark
constexpr COLORREF kSwatch = RGB(255, 0, 255);       // the custom control's colour

enum : int { kColoured = 1, kOwnerDrawn, kSubclassed, kSwatchId, kPlain };

const RECT kRectangle{10, 10, 60, 40};
const RECT kText{70, 10, 200, 30};
const POINT kBitmapAt{10, 60};
const RECT kStretched{30, 60, 46, 76}; // the 8x8 picture twice its size
const RECT kStatic{10, 100, 110, 116};
const RECT kOwner{120, 100, 200, 124};
const RECT kSub{10, 140, 80, 160};
const RECT kPlainButton{90, 140, 160, 160};
const RECT kSwatchRect{170, 140, 210, 164};

HBRUSH g_staticBrush;
HBITMAP g_checker;
WNDPROC g_buttonProc;
int g_drawItems; // WM_DRAWITEM for the owner-drawn button
RECT g_itemRect; // what the last one gave
SIZE g_textSize; // the text's extent, as GetTextExtentPoint32 gives it
HWND g_window;

// An 8x8 picture of 2x2 cells, red where (x / 2 + y / 2) is even, blue elsewhere.
HBITMAP makeChecker() {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = 8;
    bi.bmiHeader.biHeight = -8; // top row first
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP b = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* px = static_cast<std::uint32_t*>(bits);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            px[y * 8 + x] = ((x / 2 + y / 2) % 2 == 0) ? 0xFF0000u : 0x0000FFu;
        }
    }
    return b;
}

void paintWindow(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    HBRUSH fill = CreateSolidBrush(kFill);
    HGDIOBJ oldBrush = SelectObject(dc, fill);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    Rectangle(dc, kRectangle.left, kRectangle.top, kRectangle.right, kRectangle.bottom);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(fill);

    SetTextColor(dc, kInk);
    SetBkMode(dc, TRANSPARENT);
    RECT text = kText;
    DrawTextW(dc, u"Hello", -1, &text, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    GetTextExtentPoint32W(dc, u"Hello", 5, &g_textSize);

    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ oldBitmap = SelectObject(memory, g_checker);
    BitBlt(dc, kBitmapAt.x, kBitmapAt.y, 8, 8, memory, 0, 0, SRCCOPY);
    StretchBlt(dc, kStretched.left, kStretched.top, kStretched.right - kStretched.left,
               kStretched.bottom - kStretched.top, memory, 0, 0, 8, 8, SRCCOPY);
    SelectObject(memory, oldBitmap);
    DeleteDC(memory);
    EndPaint(hwnd, &ps);
}

void drawItem(const DRAWITEMSTRUCT& item) {
    ++g_drawItems;
    g_itemRect = item.rcItem;
    HBRUSH face = CreateSolidBrush(kOwnerFill);
    FillRect(item.hDC, &item.rcItem, face);
    DeleteObject(face);
    SetTextColor(item.hDC, RGB(255, 255, 255));
    SetBkMode(item.hDC, TRANSPARENT);
    RECT r = item.rcItem;
    DrawTextW(item.hDC, u"Own", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// The subclass paints what the button paints, then its mark in the corner.
LRESULT CALLBACK markedButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = CallWindowProcW(g_buttonProc, hwnd, msg, wParam, lParam);
    if (msg == WM_PAINT) {
        HDC dc = GetDC(hwnd);
        HBRUSH mark = CreateSolidBrush(kMark);
        const RECT corner{2, 2, 6, 6};
        FillRect(dc, &corner, mark);
        DeleteObject(mark);
        ReleaseDC(hwnd, dc);
    }
    return result;
}

// A control of the program's own class: its colour in its user data, a border as its frame.
LRESULT CALLBACK swatchProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        HBRUSH b = CreateSolidBrush(static_cast<COLORREF>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)));
        RECT client;
        GetClientRect(hwnd, &client);
        FillRect(dc, &client, b);
        DeleteObject(b);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

HWND child(LPCWSTR cls, LPCWSTR text, DWORD style, const RECT& r, int id, HWND parent) {
    return CreateWindowExW(
        0, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
        r.bottom - r.top, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
        reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)), nullptr);
}

void makeChildren(HWND hwnd) {
    child(u"STATIC", u"Coloured", SS_LEFT, kStatic, kColoured, hwnd);
    child(u"BUTTON", u"", BS_OWNERDRAW, kOwner, kOwnerDrawn, hwnd);
    HWND sub = child(u"BUTTON", u"Push", BS_PUSHBUTTON, kSub, kSubclassed, hwnd);
    g_buttonProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(sub, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&markedButtonProc)));
    child(u"BUTTON", u"Push", BS_PUSHBUTTON, kPlainButton, kPlain, hwnd);
    HWND swatch = child(u"Swatch", u"", WS_BORDER, kSwatchRect, kSwatchId, hwnd);
    SetWindowLongPtrW(swatch, GWLP_USERDATA, static_cast<LONG_PTR>(kSwatch));
}

LRESULT CALLBACK ownWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE:
        makeChildren(hwnd);
        return 0;
    case WM_PAINT:
        paintWindow(hwnd);
        return 0;
    case WM_CTLCOLORSTATIC:
        if (GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == kColoured) {
            SetTextColor(reinterpret_cast<HDC>(wParam), kStaticInk);
            SetBkColor(reinterpret_cast<HDC>(wParam), kStaticBack);
            return reinterpret_cast<LRESULT>(g_staticBrush);
        }
        break;
    case WM_DRAWITEM:
        drawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    default:
        break;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

int WINAPI ownPainterMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    g_staticBrush = CreateSolidBrush(kStaticBack);
    g_checker = makeChecker();
    WNDCLASSW wc{};
    wc.lpfnWndProc = ownWindowProc;
    wc.hInstance = instance;
    wc.hbrBackground = CreateSolidBrush(kBackground);
    wc.lpszClassName = u"OwnPainter";
    RegisterClassW(&wc);
    WNDCLASSW swatch{};
    swatch.lpfnWndProc = swatchProc;
    swatch.hInstance = instance;
    swatch.lpszClassName = u"Swatch";
    RegisterClassW(&swatch);
    g_window = CreateWindowExW(0, u"OwnPainter", u"Own painting", WS_POPUP | WS_VISIBLE, kLeft,
                               kTop, 220, 180, nullptr, nullptr, instance, nullptr);
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0)) {
        DispatchMessageW(&m);
    }
    return 0;
}

COLORREF colorOf(gfx::Color c) {
    return RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
}

// A pixel of the screenshot at a point of the window's client area.
COLORREF shown(const gfx::Framebuffer& fb, int x, int y) {
    return colorOf(fb.pixel(kLeft + x, kTop + y));
}

int countIn(const gfx::Framebuffer& fb, const RECT& r, COLORREF c) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            n += shown(fb, x, y) == c ? 1 : 0;
        }
    }
    return n;
}

// Pixels nearer the ink than a quarter of the way back to the background: the text's strokes
// (the faces are smoothed, so few pixels are the ink itself).
int inkIn(const gfx::Framebuffer& fb, const RECT& r, COLORREF ink, COLORREF back) {
    const auto near = [](int c, int i, int b) { return std::abs(c - i) * 4 <= std::abs(b - i); };
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            const COLORREF c = shown(fb, x, y);
            n += near(GetRValue(c), GetRValue(ink), GetRValue(back)) &&
                         near(GetGValue(c), GetGValue(ink), GetGValue(back)) &&
                         near(GetBValue(c), GetBValue(ink), GetBValue(back))
                     ? 1
                     : 0;
        }
    }
    return n;
}

class OwnPainting : public ::testing::Test {
  protected:
    void SetUp() override {
        g_drawItems = 0;
        device_.addProgram(u"ownpainter", ownPainterMain);
        ASSERT_TRUE(device_.start(u"ownpainter"));
        ASSERT_TRUE(device_.waitIdle()) << device_.error();
        renderScreen(screen_);
    }

    Device device_{DeviceOptions{POCKET_PROGRAMS_DIR}};
    gfx::Framebuffer screen_;
};

// What the window painted, pixel by pixel where the call defines the pixel.
TEST_F(OwnPainting, TheScreenshotShowsWhatTheWindowPainted) {
    const struct {
        const char* what;
        POINT at;
        COLORREF colour;
    } kPixels[] = {
        {"the class brush erased the background", {4, 4}, kBackground},
        {"the rectangle's outline, its top-left corner", {10, 10}, RGB(0, 0, 0)},
        {"the rectangle's outline, its last column (right - 1)", {59, 20}, RGB(0, 0, 0)},
        {"the rectangle's brush inside", {30, 25}, kFill},
        {"the rectangle leaves out its right edge", {60, 20}, kBackground},
        {"the rectangle leaves out its bottom edge", {30, 40}, kBackground},
        {"the picture's first cell", {10, 60}, RGB(255, 0, 0)},
        {"the picture's second cell", {12, 60}, RGB(0, 0, 255)},
        {"the picture's second row of cells", {10, 62}, RGB(0, 0, 255)},
        {"the picture's last pixel", {17, 67}, RGB(255, 0, 0)},
        {"the stretched picture's first cell, twice as wide", {33, 63}, RGB(255, 0, 0)},
        {"the stretched picture's second cell", {34, 60}, RGB(0, 0, 255)},
        {"the owner-drawn face", {kOwner.left + 2, kOwner.top + 2}, kOwnerFill},
        {"the subclass's mark over the button", {kSub.left + 3, kSub.top + 3}, kMark},
        {"the custom control's own colour", {kSwatchRect.left + 20, kSwatchRect.top + 12}, kSwatch},
        {"the custom control's border (its frame)",
         {kSwatchRect.left, kSwatchRect.top},
         RGB(0, 0, 0)},
    };
    for (const auto& p : kPixels) {
        EXPECT_EQ(shown(screen_, p.at.x, p.at.y), p.colour) << p.what;
    }
}

// The text: its ink inside the extent GetTextExtentPoint32 gives, nothing but the background
// after it.
TEST_F(OwnPainting, TheTextShowsInItsExtent) {
    ASSERT_GT(g_textSize.cx, 0);
    const RECT inside{kText.left, kText.top, kText.left + g_textSize.cx, kText.top + g_textSize.cy};
    EXPECT_GT(inkIn(screen_, inside, kInk, kBackground), 10);
    const RECT after{kText.left + g_textSize.cx + 1, kText.top, kText.right, kText.bottom};
    EXPECT_EQ(countIn(screen_, after, kBackground),
              (after.right - after.left) * (after.bottom - after.top));
}

// The static on the parent's WM_CTLCOLORSTATIC brush, its text in the colour set there.
TEST_F(OwnPainting, TheStaticTakesItsParentsColours) {
    const int area = (kStatic.right - kStatic.left) * (kStatic.bottom - kStatic.top);
    EXPECT_GT(countIn(screen_, kStatic, kStaticBack), area / 2);
    EXPECT_GT(inkIn(screen_, kStatic, kStaticInk, kStaticBack), 10);
    EXPECT_EQ(countIn(screen_, kStatic, kBackground), 0) << "the static paints all of itself";
}

// The owner-drawn button: WM_DRAWITEM with its whole client area, and only its drawing shows.
TEST_F(OwnPainting, TheOwnerDrawsTheButton) {
    EXPECT_GE(g_drawItems, 1);
    EXPECT_EQ(g_itemRect.left, 0);
    EXPECT_EQ(g_itemRect.top, 0);
    EXPECT_EQ(g_itemRect.right, kOwner.right - kOwner.left);
    EXPECT_EQ(g_itemRect.bottom, kOwner.bottom - kOwner.top);
    EXPECT_EQ(countIn(screen_, kOwner, kBackground), 0);
    EXPECT_GT(inkIn(screen_, kOwner, RGB(255, 255, 255), kOwnerFill), 10) << "its white caption";
}

// The subclassed button looks like the plain one with the same caption, but for its mark.
TEST_F(OwnPainting, TheSubclassedButtonPaintsAsTheButtonAndItsMark) {
    int differ = 0;
    for (int y = 0; y < kSub.bottom - kSub.top; ++y) {
        for (int x = 0; x < kSub.right - kSub.left; ++x) {
            const bool mark = x >= 2 && x < 6 && y >= 2 && y < 6;
            const COLORREF a = shown(screen_, kSub.left + x, kSub.top + y);
            const COLORREF b = shown(screen_, kPlainButton.left + x, kPlainButton.top + y);
            if (mark) {
                EXPECT_EQ(a, kMark) << x << "," << y;
            } else {
                differ += a != b ? 1 : 0;
            }
        }
    }
    EXPECT_EQ(differ, 0);
}

// Pressing the subclassed button repaints it through the subclass: the mark stays.
TEST_F(OwnPainting, ARepaintGoesThroughTheSubclass) {
    HWND sub = GetDlgItem(g_window, kSubclassed);
    ASSERT_NE(sub, nullptr);
    SendMessageW(sub, BM_SETSTATE, TRUE, 0);
    ASSERT_TRUE(device_.waitIdle());
    gfx::Framebuffer pressed;
    renderScreen(pressed);
    EXPECT_FALSE(pressed.samePixels(screen_)) << "the pressed button looks pressed";
    EXPECT_EQ(shown(pressed, kSub.left + 3, kSub.top + 3), kMark);
}

// The whole picture, kept.
TEST_F(OwnPainting, MatchesGolden) {
    const screen::GoldenResult r =
        screen::compareWithGolden(screen_, std::string(POCKET_GOLDEN_DIR) + "/OwnPainting.png");
    EXPECT_TRUE(r.matches) << r.message;
}

} // namespace
