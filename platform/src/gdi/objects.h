// The graphics objects of the device: pens, brushes, fonts, bitmaps and regions behind validated
// handles, the stock objects, and who owns each (the process that made it; its objects go when it
// ends). Bitmaps LoadBitmapW made are the resources' and are drawn through the same surfaces.
// Logical palettes are kept as their entries (palettes.cpp). Leaves out metafiles and paths.
#pragma once

#include <windows.h>

#include "gdi/region.h"
#include "gdi/surface.h"
#include "gfx/font.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace pocket::kernel {
struct Process;
}

namespace pocket::gdi {

struct Pen {
    int style = PS_SOLID;
    int width = 1;
    Rgb color = 0;
};

struct Brush {
    UINT style = BS_SOLID;
    Rgb color = 0;
    // BS_PATTERN: the pattern's pixels, row by row, repeated from the brush origin.
    int patternWidth = 0;
    int patternHeight = 0;
    std::vector<Rgb> pattern;
    bool monochromePattern = false; // drawn in the DC's text and background colours

    bool hollow() const { return style == BS_NULL; }
};

struct Font {
    LOGFONTW logical{};
    const gfx::Font* face = nullptr; // what the request was mapped to
};

struct Bitmap {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 32;
    bool dibSection = false;
    bool bottomUp = false;       // a DIB section with a positive height: its last row first
    std::vector<std::byte> bits; // rows, padded to 4 bytes, in storage order
    gfx::Framebuffer* external = nullptr; // or a framebuffer's pixels, 32 bits, the screen's
    std::vector<Rgb> palette;             // 1, 4 and 8 bits
    bool green6 = true;                   // 16 bits: 5-6-5
    BITMAPINFOHEADER header{};            // a DIB section's, as given
    std::uint8_t alpha = 0xFF;            // what a written 32-bit pixel's top byte becomes
    HDC selectedInto = nullptr;           // a bitmap is in one memory DC at most

    Surface surface();
};

struct RegionObject {
    Region region;
};

// A logical palette: its entries as made or last set (CreatePalette, SetPaletteEntries).
struct Palette {
    std::vector<PALETTEENTRY> entries;
};

using ObjectValue = std::variant<Pen, Brush, Font, Bitmap, RegionObject, Palette>;

struct Object {
    ObjectValue value;
    kernel::Process* owner = nullptr; // null: the platform's or the outside world's
    bool stock = false;
    int selections = 0;           // DCs it is selected into
    bool deleteRequested = false; // deleted while selected: goes when the last DC lets it go
};

// The object behind a handle, or null for a made-up, deleted or other kind of handle.
Object* findObject(HGDIOBJ handle);
template <class T> T* objectAs(HGDIOBJ handle) {
    Object* o = findObject(handle);
    return o != nullptr ? std::get_if<T>(&o->value) : nullptr;
}
HGDIOBJ addObject(ObjectValue value);
// Frees an object (or marks it to go once no DC selects it); false for stock objects and bad
// handles.
bool deleteObject(HGDIOBJ handle);
void selectionAdded(HGDIOBJ handle);
void selectionDropped(HGDIOBJ handle);

// Every object the process made goes with it (one still selected, once its DC lets it go).
void dropObjectsOf(kernel::Process* process);
// Forgets every object, for a device that boots afresh.
void resetObjects();

// The pixels a bitmap handle draws with and into: a GDI bitmap's, or the resources' decoded
// picture behind LoadBitmapW's handle. Invalid for anything else.
Surface bitmapSurface(HBITMAP bitmap);
// Width and height of a bitmap handle of either kind; none for anything else.
std::optional<gfx::Rect> bitmapBounds(HBITMAP bitmap);

// The system colours, and a brush of each (stock: never deleted).
Rgb systemColor(int index);
HBRUSH systemColorBrush(int index);
// A class background (hbrBackground): a brush, or a system colour index plus one.
std::optional<Rgb> brushColorOf(HBRUSH brush);

// The stock default bitmap every memory DC starts with (1 x 1, monochrome).
HBITMAP defaultBitmap();

// A GDI font for one of the device's faces, for the platform's own drawing (the standard look
// draws with the fonts the layout measured); ownerless and never deleted.
HFONT fontHandle(const gfx::Font& face);
// The face a font handle draws with (SYSTEM_FONT's for anything that is not a font).
const gfx::Font& faceOf(HFONT font);

// The pixel size of the system font's em, and the screen's logical inch.
inline constexpr int kScreenDpi = 96;

} // namespace pocket::gdi
