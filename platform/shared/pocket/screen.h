// The handheld's screen and its two strips, in pixels: the one definition that the platform, the
// emulator and the desktop edition's shell all use.
#pragma once

namespace pocket {

inline constexpr int kScreenWidth = 240;
inline constexpr int kScreenHeight = 320;
inline constexpr int kNavigationBarHeight = 26; // the top strip: Start, the title, "ok"
inline constexpr int kMenuBarHeight = 26;       // the bottom strip: the active window's bar

} // namespace pocket
