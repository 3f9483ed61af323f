// menu_strip.h - the handheld's menu-bar strip on the desktop: one strip a program, at the bottom
// of a 240 x 320 screen at the corner of the work area, always in front and never active. It
// shows the buttons of the bar that belongs to the active window (the hidden host window's too,
// as on the handheld) and nothing when that window has none; a button opens its pop-up and the
// item picked is posted to the bar's owner as WM_COMMAND, as the handheld's bar does.
#pragma once

#include <windows.h>

#include "pocket/screen.h"

#include <string>
#include <vector>

namespace pocket::desktop_shell {

// The handheld's screen on the desktop, and the strip at its bottom.
using pocket::kScreenHeight;
using pocket::kScreenWidth;
inline constexpr int kStripHeight = pocket::kMenuBarHeight;
RECT screenRect();

struct BarButton {
    std::wstring caption;
    HMENU popup = nullptr; // the pop-up it opens, or null for a button that sends `command`
    UINT command = 0;
    bool enabled = true;
};

// A bar for `owner`: a hidden window owned by it, so that it goes with it, keeping the buttons
// and `menu` (the loaded menu that holds the pop-ups; destroyed with the bar). Null on failure.
HWND makeBar(HINSTANCE instance, HWND owner, std::vector<BarButton> buttons, HMENU menu);

} // namespace pocket::desktop_shell
