// The handheld's hardware application buttons, numbered 1 to kAppButtons: the device presses
// them, the window front end draws them and maps F1 onwards to them, scenarios name them.
// platform/shared holds only such plain facts, so the Windows builds can include it too.
#pragma once

namespace pocket {

inline constexpr int kAppButtons = 4;

} // namespace pocket
