// Device contexts: the DC table, what each DC draws into, its selected objects, colours and modes,
// SaveDC and RestoreDC, and the screen's capabilities. Clipping calls are clipping.cpp's.
#include "gdi/dc.h"

#include "gfx/look.h"
#include "gfx/screen_layout.h"
#include "runtime/kernel.h"
#include "windowing/window_surface.h"
#include "resources/resources.h"

#include <cassert>
#include <unordered_map>

namespace pocket::gdi {

namespace {

// DC handles: a sequence of their own, below the objects' and above every window handle, started
// again at each boot.
constexpr std::uintptr_t kFirstDC = 0x20000000;
constexpr std::uintptr_t kFirstOutsideDC = 0x30000000; // the outside world's, apart

// Owns every DC, keyed by the value of its handle. Each DC sits behind a unique_ptr, so a pointer
// from findDC survives other DCs being created and ends only when its own is destroyed. The two
// counters only rise until the next boot, so a destroyed DC's handle is not given out again
// meanwhile.
struct DcTable {
    std::unordered_map<std::uintptr_t, std::unique_ptr<DeviceContext>> dcs;
    std::uintptr_t next = kFirstDC;
    std::uintptr_t nextOutside = kFirstOutsideDC;
    gfx::Framebuffer screen; // GetDC(NULL) draws here while the device has no desktop window
};

DcTable& dcTable() {
    static DcTable t;
    return t;
}

// Counts one selection for each object the state names. The current state and each saved one hold
// counts of their own, so every retain must be matched by one release of the same state.
void retain(const DcState& s) {
    for (HGDIOBJ h : {static_cast<HGDIOBJ>(s.pen), static_cast<HGDIOBJ>(s.brush),
                      static_cast<HGDIOBJ>(s.font), static_cast<HGDIOBJ>(s.bitmap)}) {
        selectionAdded(h);
    }
}

// May free objects: one whose deletion was asked for while selected goes when its last count is
// dropped here.
void release(const DcState& s) {
    for (HGDIOBJ h : {static_cast<HGDIOBJ>(s.pen), static_cast<HGDIOBJ>(s.brush),
                      static_cast<HGDIOBJ>(s.font), static_cast<HGDIOBJ>(s.bitmap)}) {
        selectionDropped(h);
    }
}

// A bitmap is in one DC at a time: the DC whose current state holds it.
void markBitmap(HBITMAP bitmap, HDC into) {
    if (Bitmap* b = objectAs<Bitmap>(bitmap)) {
        b->selectedInto = into;
    }
}

// Null when the host itself is calling, before a boot or on a thread the kernel does not run. Such
// DCs belong to no process.
kernel::Process* creator() {
    return kernel::kernelBooted() && kernel::currentThread() != nullptr
               ? kernel::kernel().currentProcess()
               : nullptr;
}

// Made on first use and again after a boot, when resetForBoot has left an empty framebuffer whose
// size does not match. It starts opaque white.
gfx::Framebuffer& screenScratch() {
    gfx::Framebuffer& fb = dcTable().screen;
    if (fb.width() != gfx::kScreenWidth || fb.height() != gfx::kScreenHeight) {
        fb = gfx::Framebuffer(gfx::kScreenWidth, gfx::kScreenHeight, 0xFFFFFFFFu);
    }
    return fb;
}

// The look-up for API calls: unlike findDC, it sets the last error when the handle is unknown.
DeviceContext* validDC(HDC hdc) {
    DeviceContext* dc = findDC(hdc);
    if (dc == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
    }
    return dc;
}

} // namespace

DeviceContext* findDC(HDC hdc) {
    auto& dcs = dcTable().dcs;
    auto it = dcs.find(reinterpret_cast<std::uintptr_t>(hdc));
    return it != dcs.end() ? it->second.get() : nullptr;
}

// Starts a DC with the stock pen, brush and font and enters it in the table. The caller must have
// checked the window; here it is only stored.
HDC createDC(DcKind kind, HWND window, bool wholeWindow) {
    DcTable& t = dcTable();
    auto dc = std::make_unique<DeviceContext>();
    // Calls from outside the device draw on the second sequence, so they do not shift the handles
    // programs get. Each sequence steps by 4: 0x20000000, then 0x20000004.
    const bool outside = !kernel::kernelBooted() || kernel::currentThread() == nullptr;
    std::uintptr_t& next = outside ? t.nextOutside : t.next;
    dc->handle = reinterpret_cast<HDC>(next);
    next += 4;
    dc->kind = kind;
    dc->window = window;
    dc->wholeWindow = wholeWindow;
    dc->owner = creator();
    dc->state.pen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
    dc->state.brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    dc->state.font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    // Only a memory DC begins with a bitmap; the other kinds leave the slot null, and SelectObject
    // refuses to fill it.
    if (kind == DcKind::Memory) {
        dc->state.bitmap = defaultBitmap();
    }
    retain(dc->state);
    HDC handle = dc->handle;
    t.dcs.emplace(reinterpret_cast<std::uintptr_t>(handle), std::move(dc));
    return handle;
}

void destroyDC(HDC hdc) {
    DcTable& t = dcTable();
    auto it = t.dcs.find(reinterpret_cast<std::uintptr_t>(hdc));
    if (it == t.dcs.end()) {
        return;
    }
    // Taken out of the table first, so the handle is already unknown while the states are
    // released.
    std::unique_ptr<DeviceContext> dc = std::move(it->second);
    t.dcs.erase(it);
    markBitmap(dc->state.bitmap, nullptr);
    release(dc->state);
    // States saved and never restored still hold their counts; without this loop their objects
    // could never be freed.
    for (const DcState& s : dc->saved) {
        release(s);
    }
}

// Depends on the DC's kind alone and ignores every clip. A memory DC whose bitmap cannot be found
// gets an empty rectangle.
gfx::Rect deviceBounds(const DeviceContext& dc) {
    switch (dc.kind) {
    case DcKind::Memory:
        return bitmapBounds(dc.state.bitmap).value_or(gfx::Rect{});
    case DcKind::Screen:
        return {0, 0, gfx::kScreenWidth, gfx::kScreenHeight};
    case DcKind::Window: {
        RECT r{};
        if (dc.wholeWindow) {
            GetWindowRect(dc.window, &r);
            // GetWindowRect answers in screen coordinates, but a device area starts at (0, 0), so
            // only the size is kept: 30 to 130 across becomes 0 to 100.
            return {0, 0, r.right - r.left, r.bottom - r.top};
        }
        GetClientRect(dc.window, &r);
        return {0, 0, r.right, r.bottom};
    }
    }
    return {};
}

namespace {

// The window DC's place and visible part, found again only when the windows' layout changed; a
// debug build checks that what it kept is what it would find.
bool windowPart(const DeviceContext& dc) {
    TargetMemo& memo = dc.memo;
    const std::uint64_t layout = kernel::kernel().windows.layoutVersion();
    if (memo.layout == layout) {
        assert([&] {
            const std::optional<kernel::WindowDrawing> d =
                kernel::windowDrawing(dc.window, dc.wholeWindow);
            return d && d->surface == memo.surface && d->origin == memo.origin &&
                   d->visible == memo.visible;
        }());
        return memo.surface != nullptr;
    }
    std::optional<kernel::WindowDrawing> d = kernel::windowDrawing(dc.window, dc.wholeWindow);
    memo.layout = layout;
    // The finished clip was made from the old visible part, so windowTarget has to build it again.
    memo.clipped = false;
    if (!d) {
        // A null surface records that the window has nothing to draw on, which spares another
        // search while the layout stays the same.
        memo.surface = nullptr;
        return false;
    }
    memo.surface = d->surface;
    memo.origin = d->origin;
    memo.visible = std::move(d->visible);
    return true;
}

// Returns an empty target when the window cannot be drawn on. Otherwise the clip is the visible
// part cut by the paint region and then by the DC's own clip.
Target windowTarget(const DeviceContext& dc) {
    if (!windowPart(dc)) {
        return {};
    }
    TargetMemo& memo = dc.memo;
    // The regions are compared by value with those the kept clip was made from, so setting an
    // equal clip again costs no rebuilding. Whatever else comes to shape the clip must be added to
    // this test too.
    if (!memo.clipped || memo.paintRegion != dc.paintRegion || memo.clip != dc.state.clip) {
        Target& t = memo.target;
        t.surface = surfaceOf(*memo.surface);
        t.offset = memo.origin;
        t.clip = memo.visible;
        if (dc.paintRegion) {
            // The visible part is in surface coordinates but the DC's regions are in device ones,
            // so each is shifted first: with the origin at (10, 20), a region from (0, 0) to (50,
            // 50) covers (10, 20) to (60, 70).
            t.clip = t.clip.intersected(dc.paintRegion->offset(t.offset.x, t.offset.y));
        }
        if (dc.state.clip) {
            t.clip = t.clip.intersected(dc.state.clip->offset(t.offset.x, t.offset.y));
        }
        memo.paintRegion = dc.paintRegion;
        memo.clip = dc.state.clip;
        memo.clipped = true;
    }
    return memo.target;
}

} // namespace

// Window DCs go through the memo; the others are worked out afresh on each call. For those the
// surface begins at device (0, 0), so no offset is set.
Target targetOf(const DeviceContext& dc) {
    if (dc.kind == DcKind::Window) {
        return windowTarget(dc);
    }
    Target t;
    switch (dc.kind) {
    case DcKind::Memory:
        t.surface = bitmapSurface(dc.state.bitmap);
        t.clip = Region(t.surface.bounds());
        break;
    case DcKind::Screen:
        t.surface = surfaceOf(screenScratch());
        t.clip = Region(t.surface.bounds());
        break;
    case DcKind::Window:
        break;
    }
    if (dc.paintRegion) {
        t.clip = t.clip.intersected(dc.paintRegion->offset(t.offset.x, t.offset.y));
    }
    if (dc.state.clip) {
        t.clip = t.clip.intersected(dc.state.clip->offset(t.offset.x, t.offset.y));
    }
    return t;
}

// The handles are gathered first because destroyDC erases from the table, which would invalidate
// the loop's iterator.
void releaseDCsOf(kernel::Process* process) {
    std::vector<HDC> owned;
    for (const auto& [token, dc] : dcTable().dcs) {
        if (dc->owner == process) {
            owned.push_back(dc->handle);
        }
    }
    for (HDC h : owned) {
        destroyDC(h);
    }
}

void resetForBoot() {
    DcTable& t = dcTable();
    // The DCs go without releasing their selections one by one; that is sound only because
    // resetObjects below throws away all the objects and their counts as well.
    t.dcs.clear();
    t.next = kFirstDC;
    t.nextOutside = kFirstOutsideDC;
    t.screen = gfx::Framebuffer();
    resetObjects();
}

} // namespace pocket::gdi

namespace pocket::gfx {

// Wraps the framebuffer as a bitmap object and selects it into a memory DC, so drawing calls write
// straight into the framebuffer's pixels. The framebuffer is only referred to and must outlive
// this object.
FramebufferDC::FramebufferDC(gfx::Framebuffer& fb) : fb_(fb) {
    gdi::Bitmap b;
    b.width = fb.width();
    b.height = fb.height();
    b.bitsPerPixel = 32;
    b.external = &fb;
    bitmap_ = static_cast<HBITMAP>(gdi::addObject(std::move(b)));
    dc_ = CreateCompatibleDC(nullptr);
    old_ = SelectObject(dc_, bitmap_);
}

// The bitmap is deleted last, when no DC counts it as selected any more, so it is freed at once
// instead of waiting.
FramebufferDC::~FramebufferDC() {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
    DeleteObject(bitmap_);
}

// Copies the framebuffer's present clip into the DC on every call. After changing that clip, ask
// for the DC again rather than keep the handle; any clip set through the handle is replaced here.
HDC FramebufferDC::dc() {
    gdi::DeviceContext* dc = gdi::findDC(dc_);
    dc->state.clip = gdi::Region(fb_.clip());
    return dc_;
}

} // namespace pocket::gfx

using namespace pocket;
using namespace pocket::gdi;

extern "C" {

// Every call makes a new DC with default state, so nothing set on an earlier DC of the same window
// carries over.
HDC WINAPI GetDC(HWND hWnd) {
    if (hWnd == nullptr) {
        return createDC(DcKind::Screen, nullptr, false);
    }
    if (!IsWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return createDC(DcKind::Window, hWnd, false);
}

HDC WINAPI GetWindowDC(HWND hWnd) {
    if (hWnd == nullptr) {
        return createDC(DcKind::Screen, nullptr, false);
    }
    if (!IsWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return createDC(DcKind::Window, hWnd, true);
}

int WINAPI ReleaseDC(HWND hWnd, HDC hDC) {
    (void)hWnd;
    DeviceContext* dc = findDC(hDC);
    // Only the DCs GetDC and GetWindowDC gave are released; a memory DC is DeleteDC's.
    if (dc == nullptr || dc->kind == DcKind::Memory || dc->paintRegion) {
        return 0;
    }
    destroyDC(hDC);
    return 1;
}

HWND WINAPI WindowFromDC(HDC hDC) {
    DeviceContext* dc = findDC(hDC);
    return dc != nullptr ? dc->window : nullptr;
}

// The given DC is only checked; the new one takes nothing from it. Null is accepted.
HDC WINAPI CreateCompatibleDC(HDC hdc) {
    if (hdc != nullptr && findDC(hdc) == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return createDC(DcKind::Memory, nullptr, false);
}

// Takes a DC of any kind.
BOOL WINAPI DeleteDC(HDC hdc) {
    DeviceContext* dc = validDC(hdc);
    if (dc == nullptr) {
        return FALSE;
    }
    destroyDC(hdc);
    return TRUE;
}

// Answers the new depth of the stack, which is also the level RestoreDC takes to come back here: 1
// for the first save.
int WINAPI SaveDC(HDC hdc) {
    DeviceContext* dc = validDC(hdc);
    if (dc == nullptr) {
        return 0;
    }
    dc->saved.push_back(dc->state);
    // The saved copy names the same objects as the current state, so each is counted once more; an
    // object deleted meanwhile then stays until the copy goes too.
    retain(dc->state);
    return static_cast<int>(dc->saved.size());
}

// A positive level goes back to that SaveDC's state, a negative one that many states back; the
// states saved after it are dropped.
BOOL WINAPI RestoreDC(HDC hdc, int nSavedDC) {
    DeviceContext* dc = validDC(hdc);
    if (dc == nullptr) {
        return FALSE;
    }
    const int depth = static_cast<int>(dc->saved.size());
    // With three states saved, -1 gives level 3 and -3 gives level 1, while -4 gives 0 and is
    // refused below.
    const int level = nSavedDC < 0 ? depth + 1 + nSavedDC : nSavedDC;
    if (nSavedDC == 0 || level < 1 || level > depth) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A bitmap that another DC took meanwhile cannot come back.
    const HBITMAP wanted = dc->saved[static_cast<std::size_t>(level - 1)].bitmap;
    // Tested before anything is changed, so a refusal leaves the DC and its stack as they were.
    if (const Bitmap* b = objectAs<Bitmap>(wanted);
        b != nullptr && b->selectedInto != nullptr && b->selectedInto != hdc) {
        return FALSE;
    }
    markBitmap(dc->state.bitmap, nullptr);
    release(dc->state);
    // The counts SaveDC took for this entry pass to the current state, so there is no retain here,
    // and the loop below starts one entry further on.
    dc->state = dc->saved[static_cast<std::size_t>(level - 1)];
    for (int i = level; i < depth; ++i) {
        release(dc->saved[static_cast<std::size_t>(i)]);
    }
    // The restored entry goes as well: restoring level 2 of 3 leaves one saved state.
    dc->saved.resize(static_cast<std::size_t>(level - 1));
    markBitmap(dc->state.bitmap, hdc);
    return TRUE;
}

// The answers describe the screen whichever DC is asked, a memory DC with a monochrome bitmap
// included.
int WINAPI GetDeviceCaps(HDC hdc, int nIndex) {
    if (validDC(hdc) == nullptr) {
        return 0;
    }
    switch (nIndex) {
    case HORZRES:
        return gfx::kScreenWidth;
    case VERTRES:
        return gfx::kScreenHeight;
    case BITSPIXEL:
        return 32;
    case PLANES:
        return 1;
    case NUMCOLORS:
        return -1;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return kScreenDpi;
    case RASTERCAPS:
        return RC_BITBLT | RC_STRETCHBLT;
    default:
        return 0;
    }
}

// The kind of object decides the slot it goes into, and the previous occupant is returned. A
// region is the exception: it becomes the DC's clip and the answer is its kind as a number.
HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h) {
    DeviceContext* dc = validDC(hdc);
    if (dc == nullptr) {
        return nullptr;
    }
    // The new object is counted before the old one is dropped. In the other order, selecting again
    // an object that is waiting for deletion would bring its count to 0 and free it while in use.
    auto swap = [&](auto& slot) -> HGDIOBJ {
        HGDIOBJ old = slot;
        selectionAdded(h);
        slot = static_cast<std::remove_reference_t<decltype(slot)>>(h);
        selectionDropped(old);
        return old;
    };
    // One look-up: an object of the table, else perhaps a picture of the resources (their
    // handles are the pictures' own addresses, never a table's).
    Object* o = findObject(h);
    const Bitmap* b = o != nullptr ? std::get_if<Bitmap>(&o->value) : nullptr;
    if (b != nullptr || (o == nullptr && resources::bitmapPixels(static_cast<HBITMAP>(h)))) {
        // Window and screen DCs draw into a surface of their own, so there is no bitmap to
        // exchange.
        if (dc->kind != DcKind::Memory) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        if (b != nullptr && b->selectedInto != nullptr && b->selectedInto != hdc) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        // The old bitmap's mark is cleared while it surely exists, since the swap may free it.
        // Selecting the same bitmap again clears the mark and then sets it anew.
        markBitmap(dc->state.bitmap, nullptr);
        HGDIOBJ old = swap(dc->state.bitmap);
        markBitmap(dc->state.bitmap, hdc);
        return old;
    }
    if (o == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (std::holds_alternative<Pen>(o->value)) {
        return swap(dc->state.pen);
    }
    if (std::holds_alternative<Brush>(o->value)) {
        return swap(dc->state.brush);
    }
    if (std::holds_alternative<Font>(o->value)) {
        return swap(dc->state.font);
    }
    if (std::holds_alternative<RegionObject>(o->value)) {
        // The region is copied into the clip and not counted as selected, so it can be deleted
        // straight away.
        const int kind = SelectClipRgn(hdc, static_cast<HRGN>(h));
        return reinterpret_cast<HGDIOBJ>(static_cast<std::uintptr_t>(kind));
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
}

HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type) {
    DeviceContext* dc = validDC(hdc);
    if (dc == nullptr) {
        return nullptr;
    }
    switch (type) {
    case OBJ_PEN:
        return dc->state.pen;
    case OBJ_BRUSH:
        return dc->state.brush;
    case OBJ_FONT:
        return dc->state.font;
    case OBJ_BITMAP:
        return dc->state.bitmap;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color) {
    DeviceContext* dc = validDC(hdc);
    if (dc == nullptr) {
        return CLR_INVALID;
    }
    // Colours are kept as Rgb, with red in the high byte, and a COLORREF has red in the low one,
    // so they are converted both ways.
    const COLORREF old = colorRefFromRgb(dc->state.textColor);
    dc->state.textColor = rgbFromColorRef(color);
    return old;
}

COLORREF WINAPI GetTextColor(HDC hdc) {
    DeviceContext* dc = validDC(hdc);
    return dc != nullptr ? colorRefFromRgb(dc->state.textColor) : CLR_INVALID;
}

COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color) {
    DeviceContext* dc = validDC(hdc);
    if (dc == nullptr) {
        return CLR_INVALID;
    }
    const COLORREF old = colorRefFromRgb(dc->state.bkColor);
    dc->state.bkColor = rgbFromColorRef(color);
    return old;
}

COLORREF WINAPI GetBkColor(HDC hdc) {
    DeviceContext* dc = validDC(hdc);
    return dc != nullptr ? colorRefFromRgb(dc->state.bkColor) : CLR_INVALID;
}

int WINAPI SetBkMode(HDC hdc, int mode) {
    DeviceContext* dc = validDC(hdc);
    if (dc == nullptr) {
        return 0;
    }
    if (mode != TRANSPARENT && mode != OPAQUE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const int old = dc->state.bkMode;
    dc->state.bkMode = mode;
    return old;
}

int WINAPI GetBkMode(HDC hdc) {
    DeviceContext* dc = validDC(hdc);
    return dc != nullptr ? dc->state.bkMode : 0;
}

UINT WINAPI SetTextAlign(HDC hdc, UINT align) {
    DeviceContext* dc = validDC(hdc);
    if (dc == nullptr) {
        return 0xFFFFFFFF; // GDI_ERROR
    }
    const UINT old = dc->state.textAlign;
    dc->state.textAlign = align;
    return old;
}

UINT WINAPI GetTextAlign(HDC hdc) {
    DeviceContext* dc = validDC(hdc);
    return dc != nullptr ? dc->state.textAlign : 0xFFFFFFFF;
}

int WINAPI SetROP2(HDC hdc, int rop2) {
    DeviceContext* dc = validDC(hdc);
    if (dc == nullptr) {
        return 0;
    }
    // The raster operations are numbered without gaps from R2_BLACK to R2_WHITE, so a range test
    // is enough.
    if (rop2 < R2_BLACK || rop2 > R2_WHITE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const int old = dc->state.rop2;
    dc->state.rop2 = rop2;
    return old;
}

int WINAPI GetROP2(HDC hdc) {
    DeviceContext* dc = validDC(hdc);
    return dc != nullptr ? dc->state.rop2 : 0;
}

int WINAPI SetStretchBltMode(HDC hdc, int mode) {
    DeviceContext* dc = validDC(hdc);
    if (dc == nullptr) {
        return 0;
    }
    const int old = dc->state.stretchMode;
    dc->state.stretchMode = mode;
    return old;
}

BOOL WINAPI SetViewportOrgEx(HDC hdc, int X, int Y, LPPOINT lpPoint) {
    DeviceContext* dc = validDC(hdc);
    if (dc == nullptr) {
        return FALSE;
    }
    if (lpPoint != nullptr) {
        *lpPoint = POINT{dc->state.viewport.x, dc->state.viewport.y};
    }
    // Later logical coordinates shift with the new origin, but a clip already set stays where it
    // is, since it is stored in device coordinates.
    dc->state.viewport = {X, Y};
    return TRUE;
}

BOOL WINAPI GetViewportOrgEx(HDC hdc, LPPOINT lpPoint) {
    DeviceContext* dc = validDC(hdc);
    if (dc == nullptr || lpPoint == nullptr) {
        return FALSE;
    }
    *lpPoint = POINT{dc->state.viewport.x, dc->state.viewport.y};
    return TRUE;
}

BOOL WINAPI SetBrushOrgEx(HDC hdc, int nXOrg, int nYOrg, LPPOINT lppt) {
    DeviceContext* dc = validDC(hdc);
    if (dc == nullptr) {
        return FALSE;
    }
    if (lppt != nullptr) {
        *lppt = POINT{dc->state.brushOrigin.x, dc->state.brushOrigin.y};
    }
    dc->state.brushOrigin = {nXOrg, nYOrg};
    return TRUE;
}

BOOL WINAPI GetBrushOrgEx(HDC hdc, LPPOINT lppt) {
    DeviceContext* dc = validDC(hdc);
    if (dc == nullptr || lppt == nullptr) {
        return FALSE;
    }
    *lppt = POINT{dc->state.brushOrigin.x, dc->state.brushOrigin.y};
    return TRUE;
}

} // extern "C"
