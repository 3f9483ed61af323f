// Decodes BITMAP resources (a DIB without its file header) and ICON/GROUP_ICON resources into
// 32-bit pixels. Pure: GDI objects, stretching and drawing are the renderer's.
#include "resources/dib.h"

#include <cstdlib>

#include "resources/byte_reader.h"

namespace pocket::resources {
namespace {

constexpr std::uint32_t kRgb = 0;         // BI_RGB
constexpr std::uint32_t kInfoHeader = 40; // sizeof(BITMAPINFOHEADER)

std::size_t rowStride(int width, int bitCount) {
    return (static_cast<std::size_t>(width) * bitCount + 31) / 32 * 4;
}

std::size_t paletteSize(const DibHeader& h) {
    if (h.bitCount > 8) {
        return 0;
    }
    return h.colorsUsed != 0 ? h.colorsUsed : (std::size_t{1} << h.bitCount);
}

// Reads `height` rows of colour pixels starting at `bits`, bottom-up unless `topDown`.
bool decodeRows(std::span<const std::byte> bits, const DibHeader& h, int height, bool topDown,
                const std::vector<std::uint32_t>& palette, Bitmap& out) {
    std::size_t stride = rowStride(h.width, h.bitCount);
    if (bits.size() / stride < static_cast<std::size_t>(height)) {
        return false;
    }
    out.width = h.width;
    out.height = height;
    out.bitCount = h.bitCount;
    out.pixels.assign(static_cast<std::size_t>(h.width) * height, 0);
    for (int row = 0; row < height; ++row) {
        int y = topDown ? row : height - 1 - row;
        auto line = bits.subspan(static_cast<std::size_t>(row) * stride, stride);
        for (int x = 0; x < h.width; ++x) {
            std::uint32_t argb = 0;
            if (h.bitCount <= 8) {
                std::size_t bit = static_cast<std::size_t>(x) * h.bitCount;
                unsigned byte = std::to_integer<unsigned>(line[bit / 8]);
                unsigned shift = 8 - h.bitCount - bit % 8;
                unsigned index = (byte >> shift) & ((1u << h.bitCount) - 1);
                if (index >= palette.size()) {
                    return false;
                }
                argb = palette[index];
            } else {
                std::size_t at = static_cast<std::size_t>(x) * (h.bitCount / 8);
                unsigned b = std::to_integer<unsigned>(line[at]);
                unsigned g = std::to_integer<unsigned>(line[at + 1]);
                unsigned r = std::to_integer<unsigned>(line[at + 2]);
                argb = 0xFF000000u | (r << 16) | (g << 8) | b;
            }
            out.pixels[static_cast<std::size_t>(y) * h.width + x] = argb;
        }
    }
    return true;
}

struct Decoded {
    DibHeader header;
    std::vector<std::uint32_t> palette;
    std::span<const std::byte> bits; // from the first row to the end of the data
};

std::optional<Decoded> readDib(std::span<const std::byte> bytes, bool doubledHeight) {
    auto header = parseDibHeader(bytes);
    if (!header) {
        return std::nullopt;
    }
    if (doubledHeight && (header->height <= 0 || header->height % 2 != 0)) {
        return std::nullopt;
    }
    ByteReader r(bytes);
    r.skip(header->headerSize);
    Decoded d{*header, {}, {}};
    std::size_t colours = paletteSize(*header);
    d.palette.reserve(colours);
    for (std::size_t i = 0; i < colours; ++i) {
        unsigned b = r.u8(), g = r.u8(), red = r.u8();
        r.u8();
        d.palette.push_back(0xFF000000u | (red << 16) | (g << 8) | b);
    }
    if (!r.ok()) {
        return std::nullopt;
    }
    d.bits = bytes.subspan(r.position());
    return d;
}

} // namespace

std::optional<DibHeader> parseDibHeader(std::span<const std::byte> bytes) {
    ByteReader r(bytes);
    DibHeader h;
    h.headerSize = r.u32();
    h.width = r.i32();
    h.height = r.i32();
    h.planes = r.u16();
    h.bitCount = r.u16();
    h.compression = r.u32();
    r.u32(); // image size
    r.u32(); // horizontal resolution
    r.u32(); // vertical resolution
    h.colorsUsed = r.u32();
    r.u32(); // colours important
    if (!r.ok() || h.headerSize < kInfoHeader || h.headerSize > bytes.size()) {
        return std::nullopt;
    }
    bool depthOk = h.bitCount == 1 || h.bitCount == 4 || h.bitCount == 8 || h.bitCount == 24 ||
                   h.bitCount == 32;
    if (!depthOk || h.compression != kRgb || h.planes != 1) {
        return std::nullopt;
    }
    if (h.width <= 0 || h.width > kMaxBitmapSide || h.height == 0 ||
        h.height < -2 * kMaxBitmapSide || h.height > 2 * kMaxBitmapSide) {
        return std::nullopt;
    }
    if (h.bitCount <= 8 && h.colorsUsed > (1u << h.bitCount)) {
        return std::nullopt;
    }
    return h;
}

std::optional<Bitmap> parseDib(std::span<const std::byte> bytes) {
    auto d = readDib(bytes, false);
    if (!d) {
        return std::nullopt;
    }
    int height = std::abs(d->header.height);
    if (height > kMaxBitmapSide) {
        return std::nullopt;
    }
    Bitmap bmp;
    if (!decodeRows(d->bits, d->header, height, d->header.height < 0, d->palette, bmp)) {
        return std::nullopt;
    }
    return bmp;
}

std::optional<std::vector<IconGroupEntry>> parseIconGroup(std::span<const std::byte> bytes) {
    ByteReader r(bytes);
    std::uint16_t reserved = r.u16();
    std::uint16_t type = r.u16();
    std::uint16_t count = r.u16();
    if (!r.ok() || reserved != 0 || type != 1) {
        return std::nullopt;
    }
    std::vector<IconGroupEntry> group;
    for (std::uint16_t i = 0; i < count; ++i) {
        IconGroupEntry e;
        e.width = r.u8();
        e.height = r.u8();
        e.colorCount = r.u8();
        r.u8(); // reserved
        e.planes = r.u16();
        e.bitCount = r.u16();
        e.bytesInResource = r.u32();
        e.iconId = r.u16();
        if (!r.ok()) {
            return std::nullopt;
        }
        e.width = e.width == 0 ? 256 : e.width;
        e.height = e.height == 0 ? 256 : e.height;
        group.push_back(e);
    }
    return group;
}

const IconGroupEntry* pickIcon(std::span<const IconGroupEntry> group, int size) {
    const IconGroupEntry* larger = nullptr;
    const IconGroupEntry* largest = nullptr;
    for (const auto& e : group) {
        if (e.width == size) {
            return &e;
        }
        if (e.width > size && (!larger || e.width < larger->width)) {
            larger = &e;
        }
        if (!largest || e.width > largest->width) {
            largest = &e;
        }
    }
    return larger ? larger : largest;
}

std::optional<Bitmap> parseIconImage(std::span<const std::byte> bytes) {
    auto d = readDib(bytes, true);
    if (!d) {
        return std::nullopt;
    }
    int height = d->header.height / 2;
    Bitmap icon;
    if (!decodeRows(d->bits, d->header, height, false, d->palette, icon)) {
        return std::nullopt;
    }
    std::size_t colourBytes = rowStride(d->header.width, d->header.bitCount) * height;
    auto mask = d->bits.subspan(colourBytes);
    std::size_t maskStride = rowStride(d->header.width, 1);
    if (mask.size() / maskStride < static_cast<std::size_t>(height)) {
        return std::nullopt;
    }
    for (int row = 0; row < height; ++row) {
        int y = height - 1 - row;
        for (int x = 0; x < icon.width; ++x) {
            unsigned byte = std::to_integer<unsigned>(mask[row * maskStride + x / 8]);
            if ((byte >> (7 - x % 8)) & 1) {
                icon.pixels[static_cast<std::size_t>(y) * icon.width + x] &= 0x00FFFFFFu;
            }
        }
    }
    return icon;
}

} // namespace pocket::resources
