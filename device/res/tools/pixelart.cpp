// Build-time host tool: draws stashpoint's pixel art (device/res/art/*.txt, one character per
// colour of the 16-colour palette) into 4-bit .bmp and .ico files for the resource compiler.
//
//   pixelart bmp ART.txt OUT.bmp
//   pixelart ico OUT.ico ART.txt [ART.txt ...]     (one image per file, e.g. 32x32 and 16x16)
//
// Art files: lines starting with '#' are comments, blank lines are skipped, every other line is a
// row of pixels, top row first, all rows of one width. Colours, in the palette's order:
//   k black    r maroon   g green   y olive    n navy   p purple   t teal   s silver
//   d grey     R red      G lime    Y yellow   B blue   M magenta  C cyan   . white (also W)
// and, in icons only, '-' for a transparent pixel.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kPalette[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                        0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                        0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
constexpr int kTransparent = -1;

struct Art {
    int width = 0;
    int height = 0;
    std::vector<int> pixels; // palette index or kTransparent, top row first
};

int colourOf(char c) {
    static const std::string legend = "krgynptsdRGYBMC.";
    if (c == 'W') {
        return 15;
    }
    if (c == '-') {
        return kTransparent;
    }
    auto at = legend.find(c);
    return at == std::string::npos ? -2 : static_cast<int>(at);
}

bool readArt(const std::string& path, Art& art) {
    std::ifstream in(path);
    if (!in) {
        std::cerr << path << ": cannot open\n";
        return false;
    }
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty() || line[0] == '#') {
            continue;
        }
        if (art.width == 0) {
            art.width = static_cast<int>(line.size());
        } else if (static_cast<int>(line.size()) != art.width) {
            std::cerr << path << ":" << lineNo << ": row is " << line.size() << " pixels, not "
                      << art.width << "\n";
            return false;
        }
        for (char c : line) {
            int colour = colourOf(c);
            if (colour == -2) {
                std::cerr << path << ":" << lineNo << ": '" << c << "' is no palette colour\n";
                return false;
            }
            art.pixels.push_back(colour);
        }
        ++art.height;
    }
    if (art.width == 0 || art.height == 0) {
        std::cerr << path << ": no pixels\n";
        return false;
    }
    return true;
}

void put16(std::string& out, unsigned v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void put32(std::string& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

std::size_t stride(int width, int bits) {
    return (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
}

// BITMAPINFOHEADER, the 16-colour palette and the 4-bit rows, bottom row first. With `mask`, the
// header's height is doubled and the 1-bit AND mask follows, as an icon image has it.
std::string dib(const Art& art, bool mask) {
    std::string out;
    std::size_t colourBytes = stride(art.width, 4) * art.height;
    std::size_t maskBytes = mask ? stride(art.width, 1) * art.height : 0;
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(art.width));
    put32(out, static_cast<std::uint32_t>(mask ? art.height * 2 : art.height));
    put16(out, 1);
    put16(out, 4);
    put32(out, 0);
    put32(out, static_cast<std::uint32_t>(colourBytes + maskBytes));
    put32(out, 0);
    put32(out, 0);
    put32(out, 16);
    put32(out, 0);
    for (std::uint32_t rgb : kPalette) {
        out.push_back(static_cast<char>(rgb & 0xFF));
        out.push_back(static_cast<char>((rgb >> 8) & 0xFF));
        out.push_back(static_cast<char>((rgb >> 16) & 0xFF));
        out.push_back(0);
    }
    for (int y = art.height - 1; y >= 0; --y) {
        std::string row(stride(art.width, 4), '\0');
        for (int x = 0; x < art.width; ++x) {
            int c = art.pixels[static_cast<std::size_t>(y) * art.width + x];
            unsigned index = c == kTransparent ? 0 : static_cast<unsigned>(c);
            row[x / 2] = static_cast<char>(row[x / 2] | (x % 2 == 0 ? index << 4 : index));
        }
        out += row;
    }
    if (mask) {
        for (int y = art.height - 1; y >= 0; --y) {
            std::string row(stride(art.width, 1), '\0');
            for (int x = 0; x < art.width; ++x) {
                if (art.pixels[static_cast<std::size_t>(y) * art.width + x] == kTransparent) {
                    row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
                }
            }
            out += row;
        }
    }
    return out;
}

bool write(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::cerr << path << ": cannot write\n";
        return false;
    }
    return true;
}

bool writeBitmap(const std::string& artPath, const std::string& outPath) {
    Art art;
    if (!readArt(artPath, art)) {
        return false;
    }
    for (int c : art.pixels) {
        if (c == kTransparent) {
            std::cerr << artPath << ": '-' (transparent) is for icons only\n";
            return false;
        }
    }
    std::string body = dib(art, false);
    std::string file = "BM";
    put32(file, static_cast<std::uint32_t>(14 + body.size()));
    put32(file, 0);
    put32(file, 14 + 40 + 16 * 4);
    return write(outPath, file + body);
}

bool writeIcon(const std::string& outPath, const std::vector<std::string>& artPaths) {
    std::vector<Art> arts(artPaths.size());
    for (std::size_t i = 0; i < arts.size(); ++i) {
        if (!readArt(artPaths[i], arts[i])) {
            return false;
        }
        if (arts[i].width > 255 || arts[i].height > 255) {
            std::cerr << artPaths[i] << ": too large for an icon\n";
            return false;
        }
    }
    std::string file;
    put16(file, 0);
    put16(file, 1);
    put16(file, static_cast<unsigned>(arts.size()));
    std::vector<std::string> images;
    std::size_t offset = 6 + 16 * arts.size();
    for (const auto& art : arts) {
        images.push_back(dib(art, true));
        file.push_back(static_cast<char>(art.width));
        file.push_back(static_cast<char>(art.height));
        file.push_back(16);
        file.push_back(0);
        put16(file, 1);
        put16(file, 4);
        put32(file, static_cast<std::uint32_t>(images.back().size()));
        put32(file, static_cast<std::uint32_t>(offset));
        offset += images.back().size();
    }
    for (const auto& image : images) {
        file += image;
    }
    return write(outPath, file);
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "bmp") {
        return writeBitmap(args[1], args[2]) ? 0 : 1;
    }
    if (args.size() >= 3 && args[0] == "ico") {
        return writeIcon(args[1], {args.begin() + 2, args.end()}) ? 0 : 1;
    }
    std::cerr << "usage: pixelart bmp ART.txt OUT.bmp | pixelart ico OUT.ico ART.txt...\n";
    return 2;
}
