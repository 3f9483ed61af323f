// Font: a FreeType face at one pixel size, as TextMetrics plus glyph drawing, with a glyph cache;
// and the two standard dialog fonts. No layout of controls here (look.h does that).
#pragma once

#include "gfx/framebuffer.h"
#include "gfx/text_metrics.h"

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

} // namespace pocket::gfx
