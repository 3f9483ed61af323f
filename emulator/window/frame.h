// The handheld's body drawn around its screen in the desktop window: the four hardware
// application buttons with their keys and who holds each, the soft-reset button, the
// clipboard-sharing switch with its state, and a band below for a warning that stays (or, while
// there is none, a hint); where each part is, for the pen. The screen's own pixels are the
// renderer's.
#pragma once

#include "gfx/framebuffer.h"
#include "pocket/app_buttons.h"

#include <array>
#include <string>

namespace pocket::window {

// Everything in frame pixels (the window's pixels before scaling).
struct FrameLayout {
    gfx::Rect frame;                               // the whole body
    gfx::Rect screen;                              // where the device's 240 x 320 screen goes
    gfx::Rect reset;                               // the soft-reset button
    gfx::Rect clipboardSwitch;                     // the sharing switch, its label included
    std::array<gfx::Rect, kAppButtons> appButtons; // hardware buttons 1 to kAppButtons
    std::array<gfx::Rect, kAppButtons> holders;    // the status under each: who holds it
    gfx::Rect warning; // below them: what the person must know (two lines)
};

const FrameLayout& frameLayout();

// What the body shows.
struct FrameView {
    bool sharingClipboard = false;
    std::array<std::u16string, kAppButtons> holders; // program names; empty: nobody
    int pressedButton = 0;                           // 1 to 4 while the pen holds it, else 0
    bool resetPressed = false;
    std::u16string warning; // shown while set, e.g. that the registry is not saved
    std::u16string hint;    // shown dimly in the band while there is no warning
};

// Draws the body, leaving the screen's rectangle untouched.
void drawFrame(gfx::Framebuffer& fb, const FrameView& view);

// What the pen is on.
enum class FramePart { None, Screen, Reset, ClipboardSwitch, AppButton };
struct FrameHit {
    FramePart part = FramePart::None;
    int button = 0; // 1 to 4 for AppButton
};
FrameHit hitFrame(gfx::Point p);

} // namespace pocket::window
