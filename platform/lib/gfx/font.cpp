// Font: FreeType faces rendered hinted into grey coverage, cached per code point (a code point the
// face lacks from the fallback face), and the lookup of the standard font files. Wrapping and run
// widths are text_metrics.cpp's.
#include "gfx/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <array>
#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pocket::gfx {

namespace {

constexpr const char* kFontDirs[] = {
    "/usr/share/fonts/truetype/dejavu", // Debian, Ubuntu
    "/usr/share/fonts/TTF",             // Arch
    "/usr/share/fonts/dejavu",          // Fedora
    "/usr/share/fonts/dejavu-sans-fonts",
    "/usr/local/share/fonts",
};

bool isRegularFile(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

// A rendered glyph: coverage rows, and where they sit relative to the pen and baseline.
struct Glyph {
    int advance = 0;
    int left = 0; // pen x to the bitmap's first column
    int top = 0;  // baseline up to the bitmap's first row
    int width = 0;
    int rows = 0;
    bool box = false; // no glyph: drawn as a small box
    std::vector<std::uint8_t> coverage;
};

int roundedPixels(FT_Pos v26_6) {
    return static_cast<int>((v26_6 + 32) >> 6);
}

} // namespace

struct Font::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // For the code points the face lacks (CJK among them): fallbackFontFile() at the same size,
    // opened the first time one is needed; none when it is missing or unreadable.
    mutable FT_Face fallback = nullptr;
    mutable bool fallbackTried = false;
    int pixelSize = 0;
    int ascent = 0;
    int lineHeight = 0;
    int boxAdvance = 0;
    std::array<int, 128> asciiAdvance{};        // filled at load: read without the lock
    std::array<const Glyph*, 128> asciiGlyph{}; // the same glyphs, found without a look-up
    FontFacts facts;

    mutable std::mutex mutex; // guards face and cache: fonts are shared by every emulated thread
    mutable std::unordered_map<char32_t, Glyph> cache;

    ~Impl() {
        if (fallback) {
            FT_Done_Face(fallback);
        }
        if (face) {
            FT_Done_Face(face);
        }
        if (library) {
            FT_Done_FreeType(library);
        }
    }

    // Caller holds the mutex. The face that has a glyph for c, and its index there; index 0 when
    // neither the face nor the fallback has one.
    std::pair<FT_Face, FT_UInt> faceFor(char32_t c) const {
        if (drawnAsBox(c)) {
            return {face, 0};
        }
        if (const FT_UInt index = FT_Get_Char_Index(face, c); index != 0) {
            return {face, index};
        }
        if (!fallbackTried) {
            fallbackTried = true;
            const std::filesystem::path file = fallbackFontFile();
            if (file.empty() || FT_New_Face(library, file.c_str(), 0, &fallback) != 0) {
                fallback = nullptr;
            } else if (!FT_IS_SCALABLE(fallback) ||
                       FT_Set_Pixel_Sizes(fallback, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
                FT_Done_Face(fallback);
                fallback = nullptr;
            }
        }
        if (fallback != nullptr) {
            if (const FT_UInt index = FT_Get_Char_Index(fallback, c); index != 0) {
                return {fallback, index};
            }
        }
        return {face, 0};
    }

    // Caller holds the mutex. The returned reference stays valid (node-based map, never erased).
    const Glyph& glyph(char32_t c) const {
        if (auto it = cache.find(c); it != cache.end()) {
            return it->second;
        }
        Glyph g;
        const auto [from, index] = faceFor(c);
        if (index == 0 || FT_Load_Glyph(from, index, FT_LOAD_TARGET_LIGHT | FT_LOAD_RENDER) != 0 ||
            from->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
            g.box = true;
            g.advance = boxAdvance;
        } else {
            const FT_GlyphSlot slot = from->glyph;
            const FT_Bitmap& bm = slot->bitmap;
            g.advance = roundedPixels(slot->advance.x);
            g.left = slot->bitmap_left;
            g.top = slot->bitmap_top;
            g.width = static_cast<int>(bm.width);
            g.rows = static_cast<int>(bm.rows);
            g.coverage.resize(static_cast<std::size_t>(g.width) * g.rows);
            for (int y = 0; y < g.rows; ++y) {
                const unsigned char* src = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
                std::copy(src, src + g.width, g.coverage.begin() + std::ptrdiff_t{y} * g.width);
            }
        }
        return cache.emplace(c, std::move(g)).first->second;
    }
};

std::filesystem::path findFontFile(FontStyle style) {
    const char* var = style == FontStyle::Bold ? "POCKET_FONT_BOLD" : "POCKET_FONT";
    if (const char* env = std::getenv(var); env && *env) {
        return env; // an explicit choice is used as given, so a wrong one is reported, not hidden
    }
    // The condensed face is about as wide as the handheld's own dialog font, so captions laid out
    // in dialog units fit their buttons; the wide face is the fallback where it is missing.
    const char* const names[2][2] = {{"DejaVuSansCondensed.ttf", "DejaVuSans.ttf"},
                                     {"DejaVuSansCondensed-Bold.ttf", "DejaVuSans-Bold.ttf"}};
    for (const char* name : names[style == FontStyle::Bold ? 1 : 0]) {
        for (const char* dir : kFontDirs) {
            std::filesystem::path p = std::filesystem::path(dir) / name;
            if (isRegularFile(p)) {
                return p;
            }
        }
    }
    return {};
}

std::filesystem::path fallbackFontFile() {
    if (const char* env = std::getenv("POCKET_FALLBACK_FONT"); env && *env) {
        return env;
    }
    constexpr const char* kFallbacks[] = {
        "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",          // Debian, Ubuntu
        "/usr/share/fonts/google-droid-sans-fonts/DroidSansFallbackFull.ttf", // Fedora
        "/usr/share/fonts/droid/DroidSansFallbackFull.ttf",
    };
    for (const char* file : kFallbacks) {
        if (isRegularFile(file)) {
            return file;
        }
    }
    return {};
}

std::filesystem::path obliqueFontFile(const std::filesystem::path& upright) {
    if (upright.empty()) {
        return {};
    }
    std::string stem = upright.stem().string();
    stem += stem.find("-Bold") != std::string::npos ? "Oblique" : "-Oblique";
    std::filesystem::path oblique = upright.parent_path() / (stem + upright.extension().string());
    return isRegularFile(oblique) ? oblique : upright;
}

std::filesystem::path fixedPitchFontFile(FontStyle style) {
    const char* name = style == FontStyle::Bold ? "DejaVuSansMono-Bold.ttf" : "DejaVuSansMono.ttf";
    for (const char* dir : kFontDirs) {
        std::filesystem::path p = std::filesystem::path(dir) / name;
        if (isRegularFile(p)) {
            return p;
        }
    }
    return {};
}

Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Font::~Font() = default;

std::unique_ptr<Font> Font::load(const std::filesystem::path& file, int pixelSize,
                                 std::string& error) {
    auto impl = std::make_unique<Impl>();
    if (pixelSize <= 0 || pixelSize > 256) {
        error = "font pixel size " + std::to_string(pixelSize) + " is out of range";
        return nullptr;
    }
    if (FT_Init_FreeType(&impl->library) != 0) {
        error = "FreeType could not start";
        return nullptr;
    }
    if (FT_New_Face(impl->library, file.c_str(), 0, &impl->face) != 0) {
        error = "cannot read the font file " + file.string();
        return nullptr;
    }
    if (!FT_IS_SCALABLE(impl->face) || FT_Set_Pixel_Sizes(impl->face, 0, pixelSize) != 0) {
        error = "the font file " + file.string() + " has no scalable outlines";
        return nullptr;
    }
    // Line metrics from the design units, each rounded once: DejaVu Sans at 11 pixels gives the
    // 13-pixel line of an 8-point dialog font (the hinted, separately rounded values give 14).
    const FT_Face face = impl->face;
    const long upem = face->units_per_EM;
    auto scaled = [&](long units) {
        return static_cast<int>((units * pixelSize + upem / 2) / upem);
    };
    impl->ascent = scaled(face->ascender);
    impl->lineHeight = impl->ascent + scaled(-face->descender);
    impl->boxAdvance = pixelSize / 2 + 1;
    impl->pixelSize = pixelSize;
    for (char32_t c = 0; c < 128; ++c) {
        impl->asciiGlyph[c] = &impl->glyph(c);
        impl->asciiAdvance[c] = impl->asciiGlyph[c]->advance;
    }
    FontFacts& facts = impl->facts;
    facts.pixelSize = pixelSize;
    facts.maxAdvance = scaled(face->max_advance_width);
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    facts.averageWidth = os2 != nullptr && os2->xAvgCharWidth > 0 ? scaled(os2->xAvgCharWidth)
                                                                  : impl->asciiAdvance['x'];
    facts.bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    facts.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    facts.fixedPitch = FT_IS_FIXED_WIDTH(face);
    for (const char* c = face->family_name; c != nullptr && *c != 0; ++c) {
        facts.family.push_back(static_cast<char16_t>(static_cast<unsigned char>(*c)));
    }
    return std::unique_ptr<Font>(new Font(std::move(impl)));
}

int Font::advance(char32_t c) const {
    if (c < 128) {
        return impl_->asciiAdvance[c];
    }
    std::lock_guard lock(impl_->mutex);
    return impl_->glyph(c).advance;
}

int Font::lineHeight() const {
    return impl_->lineHeight;
}
int Font::ascent() const {
    return impl_->ascent;
}

int Font::render(int x, int top, std::u16string_view text, GlyphSink& sink,
                 const int* advances) const {
    const int baseline = top + impl_->ascent;
    std::lock_guard lock(impl_->mutex);
    for (std::size_t i = 0; i < text.size();) {
        const CodePoint cp = decodeAt(text, i);
        const Glyph& g = cp.value < 128 ? *impl_->asciiGlyph[cp.value] : impl_->glyph(cp.value);
        if (g.box) {
            // A hollow box from the baseline up to about the height of a capital.
            const int h = impl_->ascent * 3 / 4;
            sink.box({x + 1, baseline - h, x + g.advance - 1, baseline});
        } else if (g.width > 0 && g.rows > 0) {
            sink.coverage(x + g.left, baseline - g.top, g.width, g.rows, g.coverage.data());
        }
        if (advances != nullptr) {
            for (std::size_t k = 0; k < cp.units; ++k) {
                x += advances[i + k];
            }
        } else {
            x += g.advance;
        }
        i += cp.units;
    }
    return x;
}

const FontFacts& Font::facts() const {
    return impl_->facts;
}

int Font::drawText(Framebuffer& fb, int x, int top, std::u16string_view text, Color color) const {
    // Blends each glyph into the framebuffer through its clip.
    class Blend final : public GlyphSink {
      public:
        Blend(Framebuffer& fb, Color color) : fb_(fb), color_(color) {}
        void coverage(int left, int top, int width, int rows, const std::uint8_t* values) override {
            for (int row = 0; row < rows; ++row) {
                for (int col = 0; col < width; ++col) {
                    fb_.blendPixel(left + col, top + row, color_,
                                   values[static_cast<std::size_t>(row) * width + col]);
                }
            }
        }
        void box(const Rect& r) override { fb_.frameRect(r, color_); }

      private:
        Framebuffer& fb_;
        Color color_;
    } blend(fb, color);
    return render(x, top, text, blend);
}

const Font* sharedFont(const std::filesystem::path& file, int pixelSize, std::string& error) {
    // Kept for the life of the process: controls and GDI fonts hold pointers to them.
    static std::mutex mutex;
    static std::map<std::pair<std::filesystem::path, int>, std::unique_ptr<Font>> loaded;
    std::lock_guard lock(mutex);
    auto key = std::make_pair(file, pixelSize);
    if (auto it = loaded.find(key); it != loaded.end()) {
        return it->second.get();
    }
    std::unique_ptr<Font> font = Font::load(file, pixelSize, error);
    if (!font) {
        return nullptr;
    }
    return loaded.emplace(std::move(key), std::move(font)).first->second.get();
}

const Fonts& standardFonts() {
    auto open = [](FontStyle style) -> const Font& {
        const std::filesystem::path file = findFontFile(style);
        const bool bold = style == FontStyle::Bold;
        if (file.empty()) {
            throw std::runtime_error(std::string("no ") + (bold ? "bold " : "") +
                                     "DejaVu Sans font found: install fonts-dejavu-core or set " +
                                     (bold ? "POCKET_FONT_BOLD" : "POCKET_FONT") +
                                     " to a TrueType file");
        }
        std::string error;
        const Font* font = sharedFont(file, kDialogFontPixels, error);
        if (font == nullptr) {
            throw std::runtime_error(error);
        }
        return *font;
    };
    static const Fonts fonts{open(FontStyle::Regular), open(FontStyle::Bold)};
    return fonts;
}

} // namespace pocket::gfx
