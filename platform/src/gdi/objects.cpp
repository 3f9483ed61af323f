// The object table and the calls that make, inspect and delete objects: pens, brushes, fonts
// (requests mapped onto the device's faces), bitmaps (compatible ones at the screen's 32 bits,
// monochrome ones and DIB sections of every depth), regions, the stock objects and the system
// colours. SelectObject is the DC's (dc.cpp).
#include "gdi/objects.h"

#include "gdi/dc.h"
#include "gfx/colors.h"
#include "runtime/kernel.h"
#include "resources/resources.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <unordered_map>

namespace pocket::gdi {

namespace {

using namespace gfx::colors;

// Stock objects have fixed handles (2 apart, below every window handle), the system colours'
// brushes too; every other object gets the next of a sequence that starts again at each boot.
constexpr std::uintptr_t kStockBase = 0x8000;
// With 27 colours 2 apart, these brushes end at 0x9034.
constexpr std::uintptr_t kSystemBrushBase = 0x9000;
// Lies between the stock objects and the system brushes, so it meets neither range.
constexpr std::uintptr_t kDefaultBitmap = 0x8F00;
constexpr std::uintptr_t kFirstObject = 0x40000000;
// Objects the outside world makes (a screenshot's DC) come from a sequence of their own, so what
// the device's programs are given never depends on how often the screen was looked at.
constexpr std::uintptr_t kFirstOutsideObject = 0x60000000;
constexpr std::uintptr_t kFaceBase = 0x70000000; // the device's faces, for the platform's drawing
constexpr int kSystemColors = 27;

// Holds every object by value. An unordered_map does not move its elements when it grows, so an
// Object pointer stays good until that object is erased. faceHandles leads from a face back to the
// font object already made for it.
struct Table {
    std::unordered_map<std::uintptr_t, Object> objects;
    std::uintptr_t next = kFirstObject;
    std::uintptr_t nextOutside = kFirstOutsideObject;
    std::unordered_map<const gfx::Font*, HGDIOBJ> faceHandles;
    bool stockMade = false;
};

Table& table() {
    static Table t;
    return t;
}

Rgb rgbOfColor(gfx::Color c) {
    return rgbOf(c);
}

// Indexed directly by the COLOR_ constants, so the order of the rows is what ties a colour to its
// index.
const Rgb kSystemColorValues[kSystemColors] = {
    rgbOfColor(kScrollTrack),     // COLOR_SCROLLBAR
    rgbOfColor(kDesktop),         // COLOR_BACKGROUND
    rgbOfColor(kNavy),            // COLOR_ACTIVECAPTION
    rgbOfColor(kInactiveCaption), // COLOR_INACTIVECAPTION
    rgbOfColor(kWindow),          // COLOR_MENU
    rgbOfColor(kWindow),          // COLOR_WINDOW
    rgbOfColor(kBlack),           // COLOR_WINDOWFRAME
    rgbOfColor(kWindowText),      // COLOR_MENUTEXT
    rgbOfColor(kWindowText),      // COLOR_WINDOWTEXT
    rgbOfColor(kWhite),           // COLOR_CAPTIONTEXT
    rgbOfColor(kFace),            // COLOR_ACTIVEBORDER
    rgbOfColor(kFace),            // COLOR_INACTIVEBORDER
    rgbOfColor(kShadow),          // COLOR_APPWORKSPACE
    rgbOfColor(kSelection),       // COLOR_HIGHLIGHT
    rgbOfColor(kSelectionText),   // COLOR_HIGHLIGHTTEXT
    rgbOfColor(kFace),            // COLOR_BTNFACE
    rgbOfColor(kShadow),          // COLOR_BTNSHADOW
    rgbOfColor(kGrayText),        // COLOR_GRAYTEXT
    rgbOfColor(kWindowText),      // COLOR_BTNTEXT
    rgbOfColor(kWhite),           // COLOR_INACTIVECAPTIONTEXT
    rgbOfColor(kHighlightEdge),   // COLOR_BTNHIGHLIGHT
    rgbOfColor(kDarkShadow),      // COLOR_3DDKSHADOW
    rgbOfColor(kLight),           // COLOR_3DLIGHT
    rgbOfColor(kWindowText),      // COLOR_INFOTEXT
    0xFFFFE1,                     // COLOR_INFOBK
    rgbOfColor(kWindow),          // COLOR_STATIC
    rgbOfColor(kWindowText),      // COLOR_STATICTEXT
};

// Programs may pass an index with or without the flag bit; both come to the same entry. Anything
// outside 0 to 26 becomes -1, which callers must test before indexing.
int colorIndex(int index) {
    index &= ~SYS_COLOR_INDEX_FLAG;
    return index >= 0 && index < kSystemColors ? index : -1;
}

// The process charged with a new object, or null for the host's own calls, whose objects
// dropObjectsOf therefore leaves alone.
kernel::Process* creator() {
    return kernel::kernelBooted() && kernel::currentThread() != nullptr
               ? kernel::kernel().currentProcess()
               : nullptr;
}

// Writes an object at a chosen handle, replacing whatever was there, with no owner and no
// selections.
Object& putAt(std::uintptr_t token, ObjectValue value, bool stock) {
    Object& o = table().objects[token];
    o = Object{std::move(value), nullptr, stock, 0, false};
    return o;
}

Brush solidBrush(Rgb c) {
    Brush b;
    b.color = c;
    return b;
}

// A 0 bit is black and a 1 bit white; the cleared bits make the new bitmap all black.
Bitmap monochromeBitmap(int width, int height) {
    Bitmap b;
    b.width = width;
    b.height = height;
    b.bitsPerPixel = 1;
    b.palette = {0x000000, 0xFFFFFF};
    b.bits.assign(static_cast<std::size_t>(dibStride(width, 1) * height), std::byte{0});
    return b;
}

Bitmap screenBitmap(int width, int height) {
    Bitmap b;
    b.width = width;
    b.height = height;
    b.bitsPerPixel = 32;
    b.bits.assign(static_cast<std::size_t>(dibStride(width, 32) * height), std::byte{0});
    // A new bitmap is black, and opaque as the screen is.
    for (std::size_t i = 3; i < b.bits.size(); i += 4) {
        b.bits[i] = std::byte{0xFF};
    }
    return b;
}

// Describes a ready face as a LOGFONTW, for fonts no program asked for. The height is negative
// because it states the em and not the cell.
Font fontObject(const gfx::Font& face) {
    Font f;
    const gfx::FontFacts& facts = face.facts();
    f.logical.lfHeight = -facts.pixelSize;
    f.logical.lfWeight = facts.bold ? FW_BOLD : FW_NORMAL;
    f.logical.lfItalic = facts.italic ? 1 : 0;
    // Leaves room for the terminating zero, so a longer family name is cut.
    const std::size_t n = std::min<std::size_t>(facts.family.size(), LF_FACESIZE - 1);
    std::copy_n(facts.family.data(), n, f.logical.lfFaceName);
    f.face = &face;
    return f;
}

// Fills the fixed handles once per boot. The look-ups and the calls that give out fixed handles
// run it first, so no separate start-up step is needed.
void makeStock() {
    Table& t = table();
    if (t.stockMade) {
        return;
    }
    t.stockMade = true;
    const std::pair<int, ObjectValue> stock[] = {
        {WHITE_BRUSH, solidBrush(0xFFFFFF)},     {LTGRAY_BRUSH, solidBrush(0xC0C0C0)},
        {GRAY_BRUSH, solidBrush(0x808080)},      {DKGRAY_BRUSH, solidBrush(0x404040)},
        {BLACK_BRUSH, solidBrush(0x000000)},     {NULL_BRUSH, Brush{BS_NULL, 0, 0, 0, {}, false}},
        {WHITE_PEN, Pen{PS_SOLID, 1, 0xFFFFFF}}, {BLACK_PEN, Pen{PS_SOLID, 1, 0x000000}},
        {NULL_PEN, Pen{PS_NULL, 1, 0}},
    };
    for (const auto& [index, value] : stock) {
        putAt(kStockBase + 2 * static_cast<std::uintptr_t>(index), value, true);
    }
    const gfx::Font& system = gfx::standardFonts().text;
    constexpr std::uintptr_t kSystemFont = kStockBase + 2 * std::uintptr_t{SYSTEM_FONT};
    putAt(kSystemFont, fontObject(system), true);
    // Registers the system face, so that fontHandle answers with the stock font for it and makes
    // no second object.
    t.faceHandles[&system] = reinterpret_cast<HGDIOBJ>(kSystemFont);
    for (int i = 0; i < kSystemColors; ++i) {
        putAt(kSystemBrushBase + 2 * static_cast<std::uintptr_t>(i),
              solidBrush(kSystemColorValues[i]), true);
    }
    putAt(kDefaultBitmap, monochromeBitmap(1, 1), true);
}

// The brushes and pens are numbered without a gap from WHITE_BRUSH to NULL_PEN; SYSTEM_FONT stands
// apart from them.
bool isStockIndex(int i) {
    return (i >= WHITE_BRUSH && i <= NULL_PEN) || i == SYSTEM_FONT;
}

// The face a font request maps onto: the family's upright or oblique, regular or bold face, fixed
// pitch when asked for one, at the em the height asks for (a negative height is the em, a
// positive one the whole cell, 0 the system font's).
const gfx::Font& mapFont(const LOGFONTW& lf) {
    const gfx::Font& fallback = gfx::standardFonts().text;
    // Only two weights exist here: FW_SEMIBOLD and above give bold, everything lighter gives
    // regular.
    const gfx::FontStyle style =
        lf.lfWeight >= FW_SEMIBOLD ? gfx::FontStyle::Bold : gfx::FontStyle::Regular;
    std::u16string face;
    // Stops at LF_FACESIZE as well as at a zero, since the name may fill its array. Only ASCII
    // letters are lowered, which is enough for the words searched for below.
    for (int i = 0; i < LF_FACESIZE && lf.lfFaceName[i] != 0; ++i) {
        face.push_back(static_cast<char16_t>(lf.lfFaceName[i] < 128 ? std::tolower(lf.lfFaceName[i])
                                                                    : lf.lfFaceName[i]));
    }
    // The low two bits of lfPitchAndFamily are the pitch and the high four the family. The family
    // counts only when no face is named, so a named face is not overruled by FF_MODERN.
    const bool fixed = face.find(u"courier") != std::u16string::npos ||
                       face.find(u"mono") != std::u16string::npos ||
                       (lf.lfPitchAndFamily & 0x03) == FIXED_PITCH ||
                       (face.empty() && (lf.lfPitchAndFamily & 0xF0) == FF_MODERN);
    std::filesystem::path file = fixed ? gfx::fixedPitchFontFile(style) : std::filesystem::path();
    // Also reached when a fixed-pitch face was wanted and none was found: the ordinary face of the
    // same weight stands in.
    if (file.empty()) {
        file = gfx::findFontFile(style);
    }
    if (lf.lfItalic != 0) {
        file = gfx::obliqueFontFile(file);
    }
    if (file.empty()) {
        return fallback;
    }
    std::string error;
    // Keeps every em between 1 and 256, which bounds the sizes fontHandle has to find room for.
    auto at = [&](int em) { return gfx::sharedFont(file, std::clamp(em, 1, 256), error); };
    int em = gfx::kDialogFontPixels;
    if (lf.lfHeight < 0) {
        // The comparison comes before the negation, so the most negative height never has to be
        // negated.
        em = lf.lfHeight < -256 ? 256 : -lf.lfHeight;
    } else if (lf.lfHeight > 0) {
        const int cell = std::min<LONG>(lf.lfHeight, 256);
        // Loads the face with the cell height as its em, only to learn how its line height relates
        // to its em.
        const gfx::Font* probe = at(cell);
        if (probe == nullptr) {
            return fallback;
        }
        // Scales the em down in proportion. For a cell of 16 and a probe whose line is 20 high, 16
        // * 16 / 20 gives 12.
        em = std::max(1, cell * cell / std::max(1, probe->lineHeight()));
        // Line heights are whole numbers, so the estimate can still be too tall; the em is lowered
        // until the line fits the cell or the em is 1.
        for (const gfx::Font* f = at(em); f != nullptr && f->lineHeight() > cell && em > 1;
             f = at(em)) {
            --em;
        }
    }
    const gfx::Font* font = at(em);
    return font != nullptr ? *font : fallback;
}

} // namespace

// Describes the bitmap's pixels for drawing without copying them. The surface points into bits or
// the external framebuffer, so it must not be used after the bitmap is gone.
Surface Bitmap::surface() {
    Surface s;
    s.width = width;
    s.height = height;
    s.bitsPerPixel = bitsPerPixel;
    s.palette = palette;
    s.green6 = green6;
    s.alpha = alpha;
    s.monochrome = bitsPerPixel == 1 && !dibSection;
    // A wrapped framebuffer describes itself; the fields set above are not used for it.
    if (external != nullptr) {
        return surfaceOf(*external);
    }
    const std::ptrdiff_t stride = dibStride(width, bitsPerPixel);
    if (bits.empty()) {
        return s;
    }
    if (bottomUp) {
        // Stored rows run from the bottom up, so the top row is the last in memory and the stride
        // is negative. With 3 rows of 8 bytes the top is at byte 16, the next row at 8 and the
        // last at 0.
        s.top = bits.data() + stride * (height - 1);
        s.stride = -stride;
    } else {
        s.top = bits.data();
        s.stride = stride;
    }
    return s;
}

// Gives null for an unknown handle and sets no error, which leaves callers free to try other kinds
// of handle.
Object* findObject(HGDIOBJ handle) {
    makeStock();
    auto& objects = table().objects;
    auto it = objects.find(reinterpret_cast<std::uintptr_t>(handle));
    return it != objects.end() ? &it->second : nullptr;
}

// Takes the value over and answers a handle not used before in this boot. Creation calls end here
// once their arguments are checked.
HGDIOBJ addObject(ObjectValue value) {
    makeStock();
    Table& t = table();
    // The host's own objects take numbers from the second sequence, as its DCs do in createDC.
    const bool outside = !kernel::kernelBooted() || kernel::currentThread() == nullptr;
    std::uintptr_t& next = outside ? t.nextOutside : t.next;
    const std::uintptr_t token = next;
    next += 4;
    Object& o = t.objects[token];
    o.value = std::move(value);
    o.owner = creator();
    return reinterpret_cast<HGDIOBJ>(token);
}

// False means the handle is unknown. True does not mean the object is gone: stock objects stay,
// and selected ones wait for their last DC.
bool deleteObject(HGDIOBJ handle) {
    Object* o = findObject(handle);
    if (o == nullptr) {
        return false;
    }
    if (o->stock) {
        return true;
    }
    if (o->selections > 0) {
        // DCs still name this handle, in a current or a saved state; selectionDropped finishes the
        // deletion when the last of them lets go.
        o->deleteRequested = true;
        return true;
    }
    table().objects.erase(reinterpret_cast<std::uintptr_t>(handle));
    return true;
}

namespace {

// Only objects a program made are counted as selected: stock objects and the faces' fonts are
// never freed, so every DC's selecting them needs no look-up.
bool counted(HGDIOBJ handle) {
    // Covers the programs' sequence and the outside one, both of which lie between these two
    // limits.
    const auto token = reinterpret_cast<std::uintptr_t>(handle);
    return token >= kFirstObject && token < kFaceBase;
}

} // namespace

void selectionAdded(HGDIOBJ handle) {
    if (!counted(handle)) {
        return;
    }
    if (Object* o = findObject(handle)) {
        ++o->selections;
    }
}

// Undoes one selectionAdded. An object may be gone after this call, so pointers to it must not be
// used further.
void selectionDropped(HGDIOBJ handle) {
    if (!counted(handle)) {
        return;
    }
    Object* o = findObject(handle);
    // A boot or an earlier deletion may have removed the object, and a count of 0 must not wrap
    // around.
    if (o == nullptr || o->selections == 0) {
        return;
    }
    if (--o->selections == 0 && o->deleteRequested) {
        table().objects.erase(reinterpret_cast<std::uintptr_t>(handle));
    }
}

// Frees what a process made and left behind. Null is turned away because it marks the stock
// objects and the host's own, which must outlive any process.
void dropObjectsOf(kernel::Process* process) {
    if (process == nullptr) {
        return;
    }
    std::erase_if(table().objects, [process](const auto& entry) {
        return entry.second.owner == process && entry.second.selections == 0;
    });
    // What survived the erasure is still selected in some DC. Marking it lets it go with its last
    // selection, so it does not matter whether the process's DCs are released before or after
    // this.
    for (auto& [token, object] : table().objects) {
        if (object.owner == process) {
            object.deleteRequested = true;
        }
    }
}

// Clearing stockMade makes the next look-up build the stock objects again. Every Object pointer
// from before is dead after this.
void resetObjects() {
    Table& t = table();
    t.objects.clear();
    t.faceHandles.clear();
    t.next = kFirstObject;
    t.nextOutside = kFirstOutsideObject;
    t.stockMade = false;
}

// Finds a bitmap's pixels whether it is in the table or a picture from the resources. A resource
// picture is 32 bits deep, top row first, with rows of width * 4 bytes. For anything else the
// surface is empty.
Surface bitmapSurface(HBITMAP bitmap) {
    if (Bitmap* b = objectAs<Bitmap>(bitmap)) {
        return b->surface();
    }
    if (resources::Bitmap* r = resources::bitmapPixelsForDrawing(bitmap)) {
        Surface s;
        s.width = r->width;
        s.height = r->height;
        s.bitsPerPixel = 32;
        s.top = reinterpret_cast<std::byte*>(r->pixels.data());
        s.stride = static_cast<std::ptrdiff_t>(r->width) * 4;
        return s;
    }
    return {};
}

// Needs only the size, so it asks for resource pixels to read and not to draw on. No value means
// the handle is no bitmap at all.
std::optional<gfx::Rect> bitmapBounds(HBITMAP bitmap) {
    if (const Bitmap* b = objectAs<Bitmap>(bitmap)) {
        return gfx::Rect{0, 0, b->width, b->height};
    }
    if (const resources::Bitmap* r = resources::bitmapPixels(bitmap)) {
        return gfx::Rect{0, 0, r->width, r->height};
    }
    return std::nullopt;
}

// An index out of range gives black, which cannot be told from a colour that is black.
Rgb systemColor(int index) {
    const int i = colorIndex(index);
    return i >= 0 ? kSystemColorValues[i] : 0;
}

HBRUSH systemColorBrush(int index) {
    const int i = colorIndex(index);
    if (i < 0) {
        return nullptr;
    }
    makeStock();
    return reinterpret_cast<HBRUSH>(kSystemBrushBase + 2 * static_cast<std::uintptr_t>(i));
}

// The one colour a brush paints with, if it has one; a hollow or unknown brush has none.
std::optional<Rgb> brushColorOf(HBRUSH brush) {
    const auto value = reinterpret_cast<std::uintptr_t>(brush);
    // A window class may give a colour index plus one in place of a brush handle: 6 stands for
    // COLOR_WINDOW, whose index is 5. Real handles start far above these values.
    if (value > 0 && value <= kSystemColors) {
        return systemColor(static_cast<int>(value) - 1);
    }
    const Brush* b = objectAs<Brush>(brush);
    if (b == nullptr || b->hollow()) {
        return std::nullopt;
    }
    return b->color;
}

HBITMAP defaultBitmap() {
    makeStock();
    return reinterpret_cast<HBITMAP>(kDefaultBitmap);
}

// Gives each face one lasting font object, so the platform's own drawing can select faces like any
// font. These count as stock: deleting them does nothing and selections are not counted.
HFONT fontHandle(const gfx::Font& face) {
    makeStock();
    Table& t = table();
    if (auto it = t.faceHandles.find(&face); it != t.faceHandles.end()) {
        return static_cast<HFONT>(it->second);
    }
    // The handle follows from the face itself, whoever asks for it first.
    const gfx::FontFacts& f = face.facts();
    // Packs the three traits into a number from 0 to 7, which leaves eight handles for each pixel
    // size.
    const std::uintptr_t kind = (f.bold ? 1 : 0) | (f.italic ? 2 : 0) | (f.fixedPitch ? 4 : 0);
    // A bold, proportional face of 12 pixels gives 4 * (12 * 8 + 1) = 388, so its handle is
    // 0x70000184.
    std::uintptr_t token = kFaceBase + 4 * (static_cast<std::uintptr_t>(f.pixelSize) * 8 + kind);
    while (t.objects.count(token) != 0) {
        token +=
            std::uintptr_t{4} * 8 * 257; // another file of the same kind and size: past every size
    }
    putAt(token, fontObject(face), true);
    auto* handle = reinterpret_cast<HGDIOBJ>(token);
    t.faceHandles[&face] = handle;
    return static_cast<HFONT>(handle);
}

// Never fails: a null handle, or one that is no font, gives the system face.
const gfx::Font& faceOf(HFONT font) {
    const Font* f = objectAs<Font>(font);
    return f != nullptr && f->face != nullptr ? *f->face : gfx::standardFonts().text;
}

} // namespace pocket::gdi

using namespace pocket;
using namespace pocket::gdi;

extern "C" {

HGDIOBJ WINAPI GetStockObject(int i) {
    if (!isStockIndex(i)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    makeStock();
    return reinterpret_cast<HGDIOBJ>(kStockBase + 2 * static_cast<std::uintptr_t>(i));
}

// Takes three styles and refuses the rest. A width of 0 or less becomes 1, so the pen draws at
// least one pixel wide.
HPEN WINAPI CreatePen(int iStyle, int cWidth, COLORREF color) {
    if (iStyle != PS_SOLID && iStyle != PS_DASH && iStyle != PS_NULL) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A dashed pen wider than a pixel draws solid, as the platform's does.
    const int width = std::max(1, cWidth);
    Pen pen{width > 1 && iStyle == PS_DASH ? PS_SOLID : iStyle, width, rgbFromColorRef(color)};
    return static_cast<HPEN>(addObject(pen));
}

HPEN WINAPI CreatePenIndirect(const LOGPEN* plpen) {
    if (plpen == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // LOGPEN carries its width in the x of a POINT; the y is not used.
    return CreatePen(static_cast<int>(plpen->lopnStyle), plpen->lopnWidth.x, plpen->lopnColor);
}

HBRUSH WINAPI CreateSolidBrush(COLORREF color) {
    return static_cast<HBRUSH>(addObject(solidBrush(rgbFromColorRef(color))));
}

HBRUSH WINAPI CreatePatternBrush(HBITMAP hbm) {
    Surface s = bitmapSurface(hbm);
    if (!s.valid()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // The brush keeps a copy: the bitmap may be deleted or changed afterwards.
    Brush b;
    b.style = BS_PATTERN;
    b.patternWidth = s.width;
    b.patternHeight = s.height;
    // Remembers that the source had one bit a pixel, which the copied colours alone would not
    // show.
    b.monochromePattern = s.bitsPerPixel == 1;
    b.pattern.reserve(static_cast<std::size_t>(s.width) * s.height);
    for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x) {
            // Pixels are appended row by row from the top, so (x, y) is at y * patternWidth + x.
            b.pattern.push_back(s.get(x, y));
        }
    }
    return static_cast<HBRUSH>(addObject(std::move(b)));
}

HFONT WINAPI CreateFontIndirectW(const LOGFONTW* lplf) {
    if (lplf == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Font f;
    // The request is kept as given, so GetObjectW answers with what the program asked for, while
    // drawing uses the face found for it.
    f.logical = *lplf;
    f.face = &mapFont(*lplf);
    return static_cast<HFONT>(addObject(f));
}

HBITMAP WINAPI CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount,
                            const void* lpBits) {
    if (nWidth < 0 || nHeight < 0 || nPlanes != 1 ||
        (nBitCount != 1 && nBitCount != 16 && nBitCount != 24 && nBitCount != 32) ||
        nWidth > resources::kMaxBitmapSide || nHeight > resources::kMaxBitmapSide) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // An empty size is no error: the shared 1 x 1 bitmap is handed out, and no object is made.
    if (nWidth == 0 || nHeight == 0) {
        return defaultBitmap();
    }
    // Only two formats are stored. Bitmaps of 16, 24 and 32 bits all become 32-bit ones, so
    // GetObjectW reports 32 even when 16 was asked for.
    Bitmap b = nBitCount == 1 ? monochromeBitmap(nWidth, nHeight) : screenBitmap(nWidth, nHeight);
    if (lpBits != nullptr) {
        // The given rows are in the depth asked for, each padded to a 16-bit boundary.
        Surface given;
        given.width = nWidth;
        given.height = nHeight;
        given.bitsPerPixel = static_cast<int>(nBitCount);
        given.palette = {0x000000, 0xFFFFFF};
        given.top = static_cast<std::byte*>(const_cast<void*>(lpBits));
        // Rounds the row up to whole 16-bit words: 3 pixels of 24 bits are 72 bits, which take 5
        // words or 10 bytes.
        given.stride = ((static_cast<std::ptrdiff_t>(nWidth) * nBitCount + 15) / 16) * 2;
        Surface into = b.surface();
        for (int y = 0; y < nHeight; ++y) {
            for (int x = 0; x < nWidth; ++x) {
                // Goes pixel by pixel through the two surfaces, which turns the given depth and
                // row padding into the stored ones.
                into.put(x, y, given.get(x, y));
            }
        }
    }
    return static_cast<HBITMAP>(addObject(std::move(b)));
}

// The DC only decides the format: monochrome if it is a memory DC holding a one-bit bitmap,
// otherwise the screen's 32 bits. The new bitmap is not selected.
HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int cx, int cy) {
    DeviceContext* dc = findDC(hdc);
    if (dc == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (cx < 0 || cy < 0 || cx > resources::kMaxBitmapSide || cy > resources::kMaxBitmapSide) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (cx == 0 || cy == 0) {
        return defaultBitmap();
    }
    // Compatible with a memory DC means with the bitmap in it: a monochrome one while the DC
    // still holds its first, 1 x 1 monochrome bitmap.
    if (dc->kind == DcKind::Memory) {
        const Surface selected = bitmapSurface(dc->state.bitmap);
        if (selected.bitsPerPixel == 1) {
            return static_cast<HBITMAP>(addObject(monochromeBitmap(cx, cy)));
        }
    }
    return static_cast<HBITMAP>(addObject(screenBitmap(cx, cy)));
}

// Makes a bitmap whose bits the program can write directly, in the depth and row order its header
// asks for. The bits live in the object, so the pointer given out dies with the bitmap.
HBITMAP WINAPI CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, void** ppvBits,
                                HANDLE hSection, DWORD offset) {
    (void)hdc;
    (void)offset;
    // Cleared before any check, so after a failure the caller holds null and not an old pointer.
    if (ppvBits != nullptr) {
        *ppvBits = nullptr;
    }
    if (pbmi == nullptr || usage != DIB_RGB_COLORS || hSection != nullptr ||
        pbmi->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const BITMAPINFOHEADER& h = pbmi->bmiHeader;
    const int bits = h.biBitCount;
    const bool known =
        bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    // Separate colour masks mean something only at 16 and 32 bits; RLE and other compressed forms
    // are refused.
    const bool compressionFits = h.biCompression == BI_RGB ||
                                 (h.biCompression == BI_BITFIELDS && (bits == 16 || bits == 32));
    const int width = h.biWidth;
    const int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    if (!known || !compressionFits || width <= 0 || height <= 0 ||
        width > resources::kMaxBitmapSide || height > resources::kMaxBitmapSide) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Bitmap b;
    b.width = width;
    b.height = height;
    b.bitsPerPixel = bits;
    b.dibSection = true;
    // A positive height means the first row in memory is the bottom one; a negative height puts
    // the top row first.
    b.bottomUp = h.biHeight > 0;
    b.header = h;
    b.alpha = 0;
    b.green6 = false;
    if (h.biCompression == BI_BITFIELDS) {
        // The masks follow the header; 16 bits with a six-bit green is 5-6-5.
        const auto* masks = reinterpret_cast<const DWORD*>(&pbmi->bmiColors[0]);
        if (bits == 16) {
            // Only the green mask is looked at: 0x07E0 has six bits and means 5-6-5, anything else
            // is taken as 5-5-5. At 32 bits the masks must be the usual order of red, green and
            // blue.
            b.green6 = masks[1] == 0x07E0;
        } else if (masks[0] != 0xFF0000 || masks[1] != 0xFF00 || masks[2] != 0xFF) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
    }
    if (bits <= 8) {
        // A biClrUsed of 0 means the full table for the depth, 16 colours at 4 bits. A larger
        // count than the depth can index is cut, so no more entries are read than it can use.
        const std::size_t colors = h.biClrUsed != 0 ? std::min<std::size_t>(h.biClrUsed, 1u << bits)
                                                    : std::size_t{1} << bits;
        for (std::size_t i = 0; i < colors; ++i) {
            const RGBQUAD& q = pbmi->bmiColors[i];
            b.palette.push_back((Rgb{q.rgbRed} << 16) | (Rgb{q.rgbGreen} << 8) | q.rgbBlue);
        }
    }
    b.bits.assign(static_cast<std::size_t>(dibStride(width, bits) * height), std::byte{0});
    // Taken before the object is moved into the table; moving a vector hands over its storage, so
    // the address stays right.
    void* data = b.bits.data();
    HGDIOBJ handle = addObject(std::move(b));
    if (ppvBits != nullptr) {
        *ppvBits = data; // the vector's storage stays where it is: the object is never copied
    }
    return static_cast<HBITMAP>(handle);
}

BOOL WINAPI DeleteObject(HGDIOBJ ho) {
    if (ho == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // LoadBitmapW's pictures are the module's, kept while it is loaded (a later load of the same
    // picture gives the same handle): deleting one frees nothing.
    if (resources::bitmapPixels(static_cast<HBITMAP>(ho)) != nullptr) {
        return TRUE;
    }
    if (!deleteObject(ho)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

// Resource pictures are tried first, as they are not in the table. What is copied depends on the
// kind of object, and the answer is the number of bytes.
int WINAPI GetObjectW(HGDIOBJ h, int c, LPVOID pv) {
    auto give = [&](const void* what, int size) {
        if (pv == nullptr) {
            return size;
        }
        // A short buffer gets the beginning of the structure and the shorter count; a size of 0 or
        // less gets nothing.
        const int n = std::min(c, size);
        if (n <= 0) {
            return 0;
        }
        std::memcpy(pv, what, static_cast<std::size_t>(n));
        return n;
    };
    if (const resources::Bitmap* r = resources::bitmapPixels(static_cast<HBITMAP>(h))) {
        const BITMAP bm{0, r->width, r->height, r->width * 4, 1, 32, nullptr};
        return give(&bm, sizeof bm);
    }
    Object* o = findObject(h);
    if (o == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (const Pen* p = std::get_if<Pen>(&o->value)) {
        const LOGPEN lp{static_cast<UINT>(p->style), POINT{p->width, 0}, colorRefFromRgb(p->color)};
        return give(&lp, sizeof lp);
    }
    if (const Brush* b = std::get_if<Brush>(&o->value)) {
        const LOGBRUSH lb{b->style, colorRefFromRgb(b->color), 0};
        return give(&lb, sizeof lb);
    }
    if (const Font* f = std::get_if<Font>(&o->value)) {
        return give(&f->logical, sizeof f->logical);
    }
    if (Bitmap* b = std::get_if<Bitmap>(&o->value)) {
        DIBSECTION ds{};
        // Only a DIB section gives out the address of its bits. Other bitmaps report rows padded
        // to 16 bits, so 10 monochrome pixels take 2 bytes.
        ds.dsBm = BITMAP{
            0,
            b->width,
            b->height,
            static_cast<LONG>(b->dibSection
                                  ? dibStride(b->width, b->bitsPerPixel)
                                  : ((std::ptrdiff_t{b->width} * b->bitsPerPixel + 15) / 16) * 2),
            1,
            static_cast<WORD>(b->bitsPerPixel),
            b->dibSection ? b->bits.data() : nullptr};
        // A DIB section gives the full DIBSECTION only to a buffer with room for all of it; a
        // smaller one gets the BITMAP at its head. Asked for the size alone, it answers that of a
        // BITMAP.
        if (b->dibSection && (pv == nullptr || c >= static_cast<int>(sizeof ds))) {
            ds.dsBmih = b->header;
            ds.dsBmih.biHeight = b->height; // answered upright, as the probed library does (s17)
            ds.dsBmih.biSizeImage = static_cast<DWORD>(b->bits.size());
            if (b->bitsPerPixel == 16) {
                // The masks follow green6: 5-6-5 gives green six bits and moves red up by one,
                // while blue is the same in both layouts.
                ds.dsBitfields[0] = b->green6 ? 0xF800 : 0x7C00;
                ds.dsBitfields[1] = b->green6 ? 0x07E0 : 0x03E0;
                ds.dsBitfields[2] = 0x001F;
            }
            return give(&ds, pv == nullptr ? sizeof ds.dsBm : sizeof ds);
        }
        return give(&ds.dsBm, sizeof ds.dsBm);
    }
    if (const Palette* p = std::get_if<Palette>(&o->value)) {
        // A palette answers with its number of entries, a WORD.
        const WORD count = static_cast<WORD>(p->entries.size());
        return give(&count, sizeof count);
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
}

// A handle may belong to the resources, the DC table or the object table, so the three are tried
// in turn and the error is set only when all of them miss.
DWORD WINAPI GetObjectType(HGDIOBJ h) {
    if (resources::bitmapPixels(static_cast<HBITMAP>(h)) != nullptr) {
        return OBJ_BITMAP;
    }
    if (const DeviceContext* dc = findDC(static_cast<HDC>(h))) {
        return dc->kind == DcKind::Memory ? OBJ_MEMDC : OBJ_DC;
    }
    const Object* o = findObject(h);
    if (o == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    // Indexed by the variant's alternative, so the order must follow ObjectValue's. The assertion
    // below catches a change in number but not in order.
    static constexpr DWORD kTypes[] = {OBJ_PEN,    OBJ_BRUSH,  OBJ_FONT,
                                       OBJ_BITMAP, OBJ_REGION, OBJ_PAL};
    static_assert(std::size(kTypes) == std::variant_size_v<ObjectValue>);
    return kTypes[o->value.index()];
}

DWORD WINAPI GetSysColor(int nIndex) {
    // An index out of range answers 0 and sets no error.
    if (colorIndex(nIndex) < 0) {
        return 0;
    }
    return colorRefFromRgb(systemColor(nIndex));
}

HBRUSH WINAPI GetSysColorBrush(int nIndex) {
    return systemColorBrush(nIndex);
}

} // extern "C"
