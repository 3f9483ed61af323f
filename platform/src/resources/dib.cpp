// Decodes BITMAP resources (a DIB without its file header) and ICON/GROUP_ICON resources into
// 32-bit pixels. Pure: GDI objects, stretching and drawing are the renderer's.
#include "resources/dib.h"

#include <algorithm>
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

// One row of palette indices, `Depth` bits each, the leftmost pixel in the high bits. False for an
// index past the palette.
template <unsigned Depth>
bool decodeIndexedRow(const unsigned char* line, std::size_t width,
                      const std::vector<std::uint32_t>& palette, std::uint32_t* to) {
    constexpr unsigned kPerByte = 8 / Depth;
    constexpr unsigned kMask = (1u << Depth) - 1;
    const std::size_t colours = palette.size();
    std::size_t x = 0;
    for (; x + kPerByte <= width; x += kPerByte) {
        unsigned byte = *line++;
        for (unsigned k = 0; k < kPerByte; ++k) {
            unsigned index = (byte >> (8 - Depth * (k + 1))) & kMask;
            if (index >= colours) {
                return false;
            }
            to[x + k] = palette[index];
        }
    }
    for (unsigned k = 0; x < width; ++x, ++k) {
        unsigned index = (*line >> (8 - Depth * (k + 1))) & kMask;
        if (index >= colours) {
            return false;
        }
        to[x] = palette[index];
    }
    return true;
}

// Reads `height` rows of colour pixels starting at `bits`, bottom-up unless `topDown`. Every
// control with a bitmap decodes it again at each program start, so a row is read a byte at a time.
bool decodeRows(std::span<const std::byte> bits, const DibHeader& h, int height, bool topDown,
                const std::vector<std::uint32_t>& palette, Bitmap& out) {
    std::size_t stride = rowStride(h.width, h.bitCount);
    if (bits.size() / stride < static_cast<std::size_t>(height)) {
        return false;
    }
    out.width = h.width;
    out.height = height;
    out.bitCount = h.bitCount;
    const auto width = static_cast<std::size_t>(h.width);
    out.pixels.resize(width * static_cast<std::size_t>(height));
    for (int row = 0; row < height; ++row) {
        int y = topDown ? row : height - 1 - row;
        const auto* line = reinterpret_cast<const unsigned char*>(bits.data()) +
                           static_cast<std::size_t>(row) * stride;
        std::uint32_t* to = out.pixels.data() + static_cast<std::size_t>(y) * width;
        bool ok = true;
        switch (h.bitCount) {
        case 1:
            ok = decodeIndexedRow<1>(line, width, palette, to);
            break;
        case 4:
            ok = decodeIndexedRow<4>(line, width, palette, to);
            break;
        case 8:
            ok = decodeIndexedRow<8>(line, width, palette, to);
            break;
        default: {
            const std::size_t step = h.bitCount / 8u;
            for (std::size_t x = 0; x < width; ++x, line += step) {
                to[x] = 0xFF000000u | (static_cast<std::uint32_t>(line[2]) << 16) |
                        (static_cast<std::uint32_t>(line[1]) << 8) | line[0];
            }
        }
        }
        if (!ok) {
            return false;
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
    constexpr std::size_t kEntryBytes = 14;
    std::vector<IconGroupEntry> group;
    group.reserve(std::min<std::size_t>(count, r.remaining() / kEntryBytes));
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
