// Font: a FreeType face at one pixel size, as TextMetrics plus glyph drawing, with a glyph cache;
// and the two standard dialog fonts. No layout of controls here (look.h does that).
#pragma once

#include "gfx/framebuffer.h"
#include "gfx/text_metrics.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace pocket::gfx {

enum class FontStyle { Regular, Bold };

// Pixel size of the dialog font: the em of an 8-point dialog font on the handheld's screen.
inline constexpr int kDialogFontPixels = 11;

// The font file for a style: $POCKET_FONT (regular) or $POCKET_FONT_BOLD (bold) when set, else
// DejaVu Sans Condensed (fonts-dejavu-core; else DejaVu Sans) where the usual distributions put
// it. Empty when none exists.
std::filesystem::path findFontFile(FontStyle style);
// The oblique face beside an upright one (fonts-dejavu-extra), or the upright one when it is
// missing.
std::filesystem::path obliqueFontFile(const std::filesystem::path& upright);
// The fixed-pitch face of the family (DejaVu Sans Mono), or empty when it is missing.
std::filesystem::path fixedPitchFontFile(FontStyle style);
// The face that draws what a font lacks (CJK and other scripts DejaVu has no glyphs for):
// $POCKET_FALLBACK_FONT when set, else Droid Sans Fallback (fonts-droid-fallback). Empty when
// none exists: such code points are then drawn as boxes.
std::filesystem::path fallbackFontFile();

// Where a run's glyphs go as the font draws it: each glyph's coverage (0 to 255 per pixel, rows
// top first) placed on the surface, or a box for a code point without a glyph.
class GlyphSink {
  public:
    virtual ~GlyphSink() = default;
    virtual void coverage(int left, int top, int width, int rows, const std::uint8_t* values) = 0;
    // A hollow box of one-pixel lines, r's edges included (r is half-open).
    virtual void box(const Rect& r) = 0;
};

// What a font says of itself, in pixels at its size.
struct FontFacts {
    int pixelSize = 0;    // the em
    int averageWidth = 0; // the face's average advance (OS/2), rounded
    int maxAdvance = 0;   // the widest advance
    bool bold = false;    // the face is a bold one
    bool italic = false;  // an oblique face
    bool fixedPitch = false;
    std::u16string family; // as the face names itself
};

class Font final : public TextMetrics {
  public:
    // Null on failure, with `error` naming the file and what went wrong.
    static std::unique_ptr<Font> load(const std::filesystem::path& file, int pixelSize,
                                      std::string& error);
    ~Font() override;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    int advance(char32_t c) const override;
    int lineHeight() const override;
    int ascent() const override;

    // Draws the run with its line top at `top` and its pen starting at x (clipped by the
    // framebuffer's clip); returns the pen's x after the run.
    int drawText(Framebuffer& fb, int x, int top, std::u16string_view text, Color color) const;
    // The run's glyphs handed to a sink, the pen from x on the line whose top is `top`, each
    // code point at the next of `advances` when given (one per code unit, as ExtTextOut takes
    // them); returns the pen's x after the run.
    int render(int x, int top, std::u16string_view text, GlyphSink& sink,
               const int* advances = nullptr) const;
    const FontFacts& facts() const;

  private:
    struct Impl;
    explicit Font(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

struct Fonts {
    const Font& text; // dialog text, buttons, edit boxes, menus
    const Font& bold; // captions and the navigation bar's title
};

// The standard fonts, loaded on first use and kept for the process. Throws std::runtime_error
// naming the missing file and how to supply one.
const Fonts& standardFonts();

// A font file at a pixel size, loaded once and kept for the process (every device and thread
// shares it, as the standard fonts are shared); null, with `error` set, when it cannot be loaded.
const Font* sharedFont(const std::filesystem::path& file, int pixelSize, std::string& error);

} // namespace pocket::gfx
