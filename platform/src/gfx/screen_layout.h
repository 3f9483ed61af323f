// The handheld's screen and its two strips, in pixels: the one definition that the window
// manager, the dialog manager, the shell, the look and the renderer all use.
#pragma once

#include "gfx/framebuffer.h"

namespace pocket::gfx {

inline constexpr int kScreenWidth = 240;
inline constexpr int kScreenHeight = 320;
inline constexpr int kNavigationBarHeight = 26; // the top strip: Start, the title, "ok"
inline constexpr int kMenuBarHeight = 26;       // the bottom strip: the active window's bar
inline constexpr int kCaptionHeight = 18;       // a popup dialog's caption bar

// The screen between the navigation bar and the menu bar strip.
inline constexpr Rect kWorkArea{0, kNavigationBarHeight, kScreenWidth,
                                kScreenHeight - kMenuBarHeight};

} // namespace pocket::gfx
