// The screen's layout as the platform draws it: the screen and strips of pocket/screen.h, a
// popup dialog's caption bar, and the work area between the strips.
#pragma once

#include "gfx/framebuffer.h"
#include "pocket/screen.h"

namespace pocket::gfx {

using pocket::kMenuBarHeight;
using pocket::kNavigationBarHeight;
using pocket::kScreenHeight;
using pocket::kScreenWidth;
inline constexpr int kCaptionHeight = 18; // a popup dialog's caption bar

// The screen between the navigation bar and the menu bar strip.
inline constexpr Rect kWorkArea{0, kNavigationBarHeight, kScreenWidth,
                                kScreenHeight - kMenuBarHeight};

} // namespace pocket::gfx
