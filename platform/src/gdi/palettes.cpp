// Logical palettes: CreatePalette, GetPaletteEntries and SetPaletteEntries over the object table,
// so a palette is an object like any other (GetObjectType, GetObjectW, DeleteObject, a clipboard's
// CF_PALETTE). Leaves out selecting and realizing palettes: the screen has 32-bit colour.
#include "gdi/objects.h"

#include <algorithm>

namespace pocket::gdi {
namespace {

// The entries [start, start + count) a call may touch, clipped to the palette's size.
UINT clippedCount(const Palette& palette, UINT start, UINT count) {
    const std::size_t size = palette.entries.size();
    if (start >= size) {
        return 0;
    }
    return static_cast<UINT>(std::min<std::size_t>(count, size - start));
}

} // namespace
} // namespace pocket::gdi

using namespace pocket::gdi;

extern "C" {

HPALETTE WINAPI CreatePalette(const LOGPALETTE* lplgpl) {
    if (lplgpl == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // As many entries as the record says: the handheld pads no palette with system colours.
    Palette palette;
    palette.entries.assign(lplgpl->palPalEntry, lplgpl->palPalEntry + lplgpl->palNumEntries);
    return static_cast<HPALETTE>(addObject(std::move(palette)));
}

UINT WINAPI GetPaletteEntries(HPALETTE hpal, UINT iStartIndex, UINT nEntries, LPPALETTEENTRY lppe) {
    const Palette* palette = objectAs<Palette>(hpal);
    if (palette == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (lppe == nullptr) {
        return static_cast<UINT>(palette->entries.size());
    }
    const UINT count = clippedCount(*palette, iStartIndex, nEntries);
    std::copy_n(palette->entries.begin() + iStartIndex, count, lppe);
    return count;
}

UINT WINAPI SetPaletteEntries(HPALETTE hpal, UINT iStart, UINT cEntries, const PALETTEENTRY* lppe) {
    Palette* palette = objectAs<Palette>(hpal);
    if (palette == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (lppe == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const UINT count = clippedCount(*palette, iStart, cEntries);
    std::copy_n(lppe, count, palette->entries.begin() + iStart);
    return count;
}

} // extern "C"
