// Where a window's drawing lands: each top-level window keeps the pixels it and its children
// painted (the renderer composes them), and a window draws into its top-level window's pixels at
// its own place, clipped to what of it shows there.
#pragma once

#include <windows.h>

#include "gdi/region.h"
#include "gfx/framebuffer.h"

#include <optional>

namespace pocket::kernel {

struct Window;

struct WindowDrawing {
    gfx::Framebuffer* surface = nullptr; // the top-level window's pixels
    gfx::Point origin;                   // the window's (or its client area's) top-left there
    gdi::Region visible;                 // what of it shows, in the surface's coordinates
};

// The window's drawing as a DC of it sees it (its client area, or the whole window with
// `whole`): clipped to its parents' client areas, without the siblings above it when it has
// WS_CLIPSIBLINGS (and so for each parent), without its children when it has WS_CLIPCHILDREN.
// A hidden window, or one under a hidden parent, shows nothing. None for a bad handle.
std::optional<WindowDrawing> windowDrawing(HWND hwnd, bool whole);

// The top-level window's pixels, sized to the window (made, or remade at a new size keeping
// what still fits, as needed).
gfx::Framebuffer& surfaceOf(Window& topLevel);

} // namespace pocket::kernel
