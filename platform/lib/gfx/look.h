// The handheld's standard look: drawing functions over a DC, each taking a plain struct of what to
// show, plus the geometry hit-testing needs. No window state lives here: each control, the
// dialog manager and the shell call these from their own painting, through the DC they paint
// with.
#pragma once

#include <windows.h>

#include "gfx/font.h"
#include "gfx/framebuffer.h"
#include "gfx/screen_layout.h"
#include "gfx/text_metrics.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pocket::gfx {

inline constexpr int kFrameWidth = 1;      // a popup dialog's border, each side
inline constexpr int kScrollBarWidth = 13; // a vertical scroll bar

struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

enum class Align { Left, Center, Right };

// Menu and button captions without their '&' marks ("&&" shows one '&'); the handheld does not
// underline mnemonics.
std::u16string withoutMnemonics(std::u16string_view caption);

// ---- Navigation bar (top of the screen) ----

struct NavigationBar {
    std::u16string_view title; // the active window's
    bool showOk = false;       // the active window asked for the ok button
    bool startPressed = false;
    bool okPressed = false;
};

struct NavigationBarLayout {
    Rect bar;
    Rect start;
    Rect title;
    Rect ok; // empty without the ok button
};

NavigationBarLayout layoutNavigationBar(bool showOk);
void drawNavigationBar(HDC dc, const Fonts& fonts, const NavigationBar& bar);

// ---- Menu bar strip (bottom of the screen) ----

struct MenuBarButton {
    std::u16string_view caption;
    bool enabled = true;
};

struct MenuBarStrip {
    std::span<const MenuBarButton> buttons; // empty when the active window has no bar
    int pressed = -1;                       // index of the button held down, or -1
};

Rect menuBarStripRect();
// One rectangle per button, left to right.
std::vector<Rect> layoutMenuBarStrip(const Fonts& fonts, std::span<const MenuBarButton> buttons);
void drawMenuBarStrip(HDC dc, const Fonts& fonts, const MenuBarStrip& strip);

// ---- Popup dialog frame and caption ----

struct CaptionFrame {
    Rect rect; // the whole window, frame included
    std::u16string_view title;
    bool active = false;
    bool hasCloseBox = false;
    bool closePressed = false;
};

Rect clientRectOfFrame(const Rect& window);
Rect frameRectOfClient(const Rect& client);
Rect closeBoxRect(const Rect& window);
void drawCaptionFrame(HDC dc, const Fonts& fonts, const CaptionFrame& frame);

// ---- Push button ----

struct PushButton {
    Rect rect;
    std::u16string_view caption;
    bool multiLine = false; // wrap the caption over several centred lines
    bool pressed = false;
    bool focused = false;   // the dark outer frame, and a dotted frame where it fits
    bool isDefault = false; // the dark outer frame
    bool enabled = true;
};

void drawPushButton(HDC dc, const Fonts& fonts, const PushButton& button);

// ---- Check boxes, radio buttons and group boxes ----

struct CheckButton {
    Rect rect;
    std::u16string_view caption;
    bool radio = false;
    int check = 0; // BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE
    bool pressed = false;
    bool focused = false; // a dotted frame around the caption
    bool enabled = true;
    bool leftText = false; // the caption left of the box
    bool multiLine = false;
    Color textColor = 0xFF000000u;
};

inline constexpr int kCheckBoxSize = 13; // a check box's or radio button's mark, each way

void drawCheckButton(HDC dc, const Fonts& fonts, const CheckButton& button);

struct GroupBox {
    Rect rect;
    std::u16string_view caption;
    bool enabled = true;
    Color textColor = 0xFF000000u;
};

void drawGroupBox(HDC dc, const Fonts& fonts, const GroupBox& box);

// ---- Scroll bar ----

struct ScrollBar {
    int min = 0;
    int max = 0;
    int page = 0; // 0: no thumb size given, a square thumb
    int pos = 0;
    bool enabled = true;
};

// The thumb inside a vertical bar's rectangle (empty when nothing can scroll).
Rect scrollThumbRect(const Rect& bar, const ScrollBar& sb);
// What the pen lands on: an arrow, the trough above or below the thumb, or the thumb. None
// outside the bar and on a bar that cannot scroll.
enum class ScrollBarPart { None, LineUp, PageUp, Thumb, PageDown, LineDown };
ScrollBarPart scrollBarPartAt(const Rect& bar, const ScrollBar& sb, Point p);
// The position whose thumb starts nearest to `thumbTop` (a dragged thumb), within the range.
int scrollPosForThumbTop(const Rect& bar, const ScrollBar& sb, int thumbTop);
void drawVerticalScrollBar(HDC dc, const Rect& bar, const ScrollBar& sb);

// ---- Edit box ----

struct EditBox {
    Rect rect;
    Rect textArea;               // where the lines go (the box's formatting rectangle); empty:
                                 // layoutEditBox(...).text
    std::u16string_view text;    // as shown (a password box's are all its password character)
    std::span<const Line> lines; // text wrapped to the text area's width
    std::size_t firstLine = 0;   // the line shown at the top
    std::size_t selStart = 0;    // selection in code units, start <= end, shown while focused
    std::size_t selEnd = 0;
    std::size_t caret = 0;     // shown while focused
    std::size_t caretLine = 0; // the line it shows on (at a wrap, the end of one or the next)
    TabStops tabs;             // where its tabs take the text
    bool focused = false;
    bool readOnly = false;
    Align align = Align::Left;
    bool border = true;      // one dark pixel
    bool clientEdge = false; // the two-pixel sunken edge
    bool enabled = true;
    bool vscroll = false;
    ScrollBar scroll;
    HBRUSH background = nullptr; // what the box's parent gave it (WM_CTLCOLOR*); none: the look's
    Color textColor = 0xFF000000u;
};

struct EditLayout {
    Rect text;      // where lines are drawn (their wrapping width is text.width())
    Rect scrollBar; // empty without a vertical scroll bar
    int visibleLines = 0;
};

EditLayout layoutEditBox(const Rect& rect, bool border, bool clientEdge, bool vscroll,
                         const TextMetrics& metrics);
// The whole box: its border, text and scroll bar. A box painting itself draws its text and leaves
// its border and bar to its frame: drawEditText, drawEditBorder.
void drawEditBox(HDC dc, const Fonts& fonts, const EditBox& edit);
void drawEditText(HDC dc, const Fonts& fonts, const EditBox& edit);
void drawEditBorder(HDC dc, const Rect& rect, bool border, bool clientEdge);

// ---- Static text and pictures ----

struct StaticText {
    Rect rect;
    std::u16string_view text;
    Align align = Align::Left;
    bool wrap = true;
    bool enabled = true;
    bool prefixes = true;        // '&' marks a mnemonic (SS_NOPREFIX: shown as it is)
    HBRUSH background = nullptr; // what the parent gave it (WM_CTLCOLORSTATIC); none: white
    Color textColor = 0xFF000000u;
};

void drawStaticText(HDC dc, const Fonts& fonts, const StaticText& text);
// A picture control: the bitmap at the rectangle's top-left, clipped to the rectangle.
void drawBitmap(HDC dc, const Rect& rect, HBITMAP bitmap);

// ---- Popup menu ----

struct MenuItem {
    std::u16string_view text; // "&" marks dropped; a '\t' puts the rest at the right
    bool separator = false;
    bool hasSubmenu = false;
    bool enabled = true;
    bool checked = false;
};

struct PopupMenu {
    Rect rect; // from measurePopupMenu, placed by the caller
    std::span<const MenuItem> items;
    int highlighted = -1;
};

Size measurePopupMenu(const Fonts& fonts, std::span<const MenuItem> items);
Rect popupMenuItemRect(const Rect& menu, std::span<const MenuItem> items, std::size_t index,
                       const Fonts& fonts);
// The item under p, or -1 (outside, or on a separator).
int popupMenuItemAt(const Rect& menu, std::span<const MenuItem> items, Point p, const Fonts& fonts);
void drawPopupMenu(HDC dc, const Fonts& fonts, const PopupMenu& menu);

// A memory DC drawing into a framebuffer of the outside world (the front end's frame and Start
// menu, a test's), for the look there; its clip the framebuffer's current one. The DC and its
// bitmap go with it.
class FramebufferDC {
  public:
    explicit FramebufferDC(gfx::Framebuffer& fb);
    ~FramebufferDC();
    FramebufferDC(const FramebufferDC&) = delete;
    FramebufferDC& operator=(const FramebufferDC&) = delete;
    // The DC, clipped to the framebuffer's clip as it is now.
    HDC dc();

  private:
    gfx::Framebuffer& fb_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

} // namespace pocket::gfx
