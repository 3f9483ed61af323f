// The standard colours of the handheld's look (the system colours a program would see).
// Drawing of any particular control lives in look.h; this is only the palette.
#pragma once

#include "gfx/framebuffer.h"

namespace pocket::gfx::colors {

inline constexpr Color kBlack = rgb(0, 0, 0);
inline constexpr Color kWhite = rgb(255, 255, 255);
inline constexpr Color kWindow = kWhite; // dialog and edit background
inline constexpr Color kWindowText = kBlack;
inline constexpr Color kFace = rgb(192, 192, 192);     // push buttons, menu bar strip
inline constexpr Color kLight = rgb(223, 223, 223);    // inner highlight of a raised edge
inline constexpr Color kShadow = rgb(128, 128, 128);   // inner shadow of a raised edge
inline constexpr Color kDarkShadow = rgb(0, 0, 0);     // outer shadow of a raised edge
inline constexpr Color kHighlightEdge = kWhite;        // outer highlight of a raised edge
inline constexpr Color kGrayText = rgb(128, 128, 128); // disabled text
inline constexpr Color kNavy = rgb(0, 0, 128);         // navigation bar, active caption
inline constexpr Color kInactiveCaption = rgb(128, 128, 128);
inline constexpr Color kSelection = kNavy; // selected text and menu items
inline constexpr Color kSelectionText = kWhite;
inline constexpr Color kScrollTrack = rgb(224, 224, 224);
inline constexpr Color kDesktop = rgb(255, 255, 255); // the today area under every window

} // namespace pocket::gfx::colors
