// Device contexts: what a program draws through (a window's part of the screen, or a bitmap in a
// memory DC), with its selected objects, colours and modes, its clipping, and SaveDC's stack; and
// where a drawing call's pixels land (the surface, the offset to it and the clip there).
// Leaves out mapping modes other than a viewport origin, world transforms and printer DCs.
#pragma once

#include <windows.h>

#include "gdi/objects.h"
#include "gdi/region.h"
#include "gdi/surface.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace pocket::kernel {
struct Process;
}

namespace pocket::gdi {

// What SaveDC keeps and RestoreDC puts back.
struct DcState {
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    HFONT font = nullptr;
    HBITMAP bitmap = nullptr; // memory DCs
    Rgb textColor = 0x000000;
    Rgb bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
    UINT textAlign = TA_LEFT | TA_TOP | TA_NOUPDATECP;
    int rop2 = R2_COPYPEN;
    int stretchMode = BLACKONWHITE;
    Point position;             // MoveToEx's, in logical coordinates
    Point brushOrigin;          // where patterns start, in device coordinates
    Point viewport;             // logical (0, 0) in device coordinates
    std::optional<Region> clip; // the program's own clipping, device coordinates
};

enum class DcKind {
    Window, // GetDC, GetWindowDC, BeginPaint
    Memory, // CreateCompatibleDC: draws into its selected bitmap
    Screen, // GetDC(NULL)
};

// Where a call draws: surface pixel = device point + offset, inside clip (surface coordinates).
struct Target {
    Surface surface;
    Point offset;
    Region clip;
    bool valid() const { return surface.valid() && !clip.empty(); }
};

// What targetOf last found for a window DC: the window's place and visible part while the
// windows' layout stays as it was, and the clip made of it with the DC's own clipping while that
// stays as it was too. Painting calls targetOf for every line and run of text.
struct TargetMemo {
    std::uint64_t layout = 0; // the window manager's layout version the drawing was found at
    gfx::Framebuffer* surface = nullptr;
    Point origin;
    Region visible;
    bool clipped = false; // target holds the clip made with these:
    std::optional<Region> paintRegion;
    std::optional<Region> clip;
    Target target;
};

struct DeviceContext {
    HDC handle = nullptr;
    DcKind kind = DcKind::Memory;
    HWND window = nullptr;
    bool wholeWindow = false; // GetWindowDC: the frame too
    // BeginPaint's: only what needs painting, device coordinates.
    std::optional<Region> paintRegion;
    DcState state;
    std::vector<DcState> saved;
    kernel::Process* owner = nullptr;
    int dashPosition = 0;    // how far a dashed pen is into its pattern, carried from line to line
    mutable TargetMemo memo; // window DCs
};

DeviceContext* findDC(HDC hdc);
HDC createDC(DcKind kind, HWND window, bool wholeWindow);
void destroyDC(HDC hdc);
// Where the DC's drawing goes now; invalid when nothing can be drawn (a window gone or hidden,
// everything clipped away).
Target targetOf(const DeviceContext& dc);
// The DC's drawing area before any clipping, in device coordinates (a window's client or whole
// rectangle, a bitmap's bounds, the screen).
gfx::Rect deviceBounds(const DeviceContext& dc);

// Logical to device coordinates.
inline Point toDevice(const DeviceContext& dc, int x, int y) {
    return {x + dc.state.viewport.x, y + dc.state.viewport.y};
}
inline gfx::Rect toDevice(const DeviceContext& dc, const RECT& r) {
    return gfx::Rect{r.left, r.top, r.right, r.bottom}.offset(dc.state.viewport.x,
                                                              dc.state.viewport.y);
}

// The DCs a process still holds go when it ends.
void releaseDCsOf(kernel::Process* process);

// The whole GDI state goes when a device boots, so two runs give the same handles.
void resetForBoot();

} // namespace pocket::gdi
