// How windows come to paint: update regions and what invalidating or validating a window does to
// its children, BeginPaint with WM_NCPAINT and WM_ERASEBKGND, painting now (UpdateWindow,
// RedrawWindow), and what showing, hiding and moving a child leaves to repaint. WM_PAINT itself
// is made by the message queue when a thread has nothing else to do.
#pragma once

#include <windows.h>

#include "gdi/region.h"
#include "windowing/window.h"

namespace pocket::kernel {

// Which children an invalidation or validation reaches: by the window's WS_CLIPCHILDREN (none
// with it, all without, level by level), all of them, or none.
enum class ChildRule { ByStyle, All, None };

// Adds `area` (client coordinates; null: the whole client area) to what the window must paint,
// with its background erased first when `erase`, and its frame painted again when `frame`. A
// window that does not show is left alone, as is what lies outside its client area.
void invalidateWindow(Window& window, const gdi::Region* area, bool erase, bool frame,
                      ChildRule children);
// Takes `area` (null: all of it) off what the window must paint.
void validateWindow(Window& window, const gdi::Region* area, ChildRule children);
// Sends WM_PAINT now to the window (and its children, with `children`) when it has a paint due.
void paintNow(Window& window, bool children);
// Sends the due WM_NCPAINT and WM_ERASEBKGND now to the calling thread's windows, leaving
// WM_PAINT for later (another thread's windows erase as they paint).
void eraseNow(Window& window, bool children);

// What a change of a window's place leaves to repaint. A window shown: all of it, erased at once.
// A child hidden: its parent where it was, erased at once.
// A child moved keeps its pixels (they move with it) and its parent paints what it uncovered; a
// new size paints the child whole. Nothing when the mover asked for no repaint.
void windowShown(Window& window);
void childHidden(const Window& child);
void childMoved(Window& child, const RECT& before, bool repaint);
// The frame (caption, border, scroll bar) shows something new.
void frameChanged(Window& window);
// What the shell shows may have changed (a top-level window shown, hidden, activated or given a
// new title): the shell is told, and repaints what it must.
void screenChanged();

// The look lays a window out in screen coordinates: a DC of the window's client area takes them
// so from here on. The client area on the screen (empty for no window).
gfx::Rect useScreenCoordinates(HDC dc, HWND hwnd);

} // namespace pocket::kernel
