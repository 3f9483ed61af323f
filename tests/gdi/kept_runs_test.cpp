// Runs of text drawn from what was kept of them leave exactly the pixels drawing them glyph by
// glyph leaves: over their background, opaque, clipped, over a background that changes under
// them (then they are drawn glyph by glyph), with glyphs that overlap or that the face lacks, and
// in a section whose pixels' top bytes are the program's.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "gdi/kept_runs.h"

namespace {

constexpr int kWidth = 160, kHeight = 30;
constexpr std::size_t kPixels = std::size_t{kWidth} * kHeight;

struct Case {
    const char* name;
    std::u16string text;
    COLORREF ink;
    COLORREF back;
    int bkMode = TRANSPARENT;
    bool stripe = false;      // another colour under part of the run
    bool clipped = false;     // the DC's clip cuts the run
    std::uint32_t top = 0x00; // the top byte of the section's pixels at the start
    bool laid = true;         // whether the run is drawn from what was kept
};

const Case kCases[] = {
    {"over its background", u"Paste to slot 3", RGB(0, 0, 0), RGB(255, 255, 255)},
    {"light on dark", u"Pocket PC", RGB(255, 255, 255), RGB(0, 60, 140)},
    {"opaque", u"Copy", RGB(0, 0, 0), RGB(192, 192, 192), OPAQUE},
    {"clipped", u"a run the clip cuts in two", RGB(0, 0, 128), RGB(255, 255, 255), TRANSPARENT,
     false, true},
    {"glyphs that overlap", u"fffjjj e\u0301\u0301 Wj", RGB(0, 0, 0), RGB(255, 255, 255)},
    {"a glyph the face lacks", u"a\uE000b", RGB(128, 0, 0), RGB(255, 255, 255)},
    {"top bytes that are the program's", u"alpha", RGB(0, 0, 0), RGB(255, 255, 255), TRANSPARENT,
     false, false, 0x7F},
    {"a stripe under part of it", u"striped ground", RGB(0, 0, 0), RGB(255, 255, 255), TRANSPARENT,
     true, false, 0x00, false},
};

// The case drawn into a fresh 32-bit section: its pixels as they are left.
std::vector<std::uint32_t> draw(const Case& c) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kWidth;
    info.bmiHeader.biHeight = -kHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* px = static_cast<std::uint32_t*>(bits);
    const auto rgb = [](COLORREF c) {
        return (std::uint32_t{GetRValue(c)} << 16) | (std::uint32_t{GetGValue(c)} << 8) |
               GetBValue(c);
    };
    for (std::size_t i = 0; i < kPixels; ++i) {
        const std::size_t column = i % std::size_t{kWidth};
        const bool striped = c.stripe && column >= 40 && column < 44;
        px[i] = (c.top << 24) | (striped ? 0x00FF00u : rgb(c.back));
    }
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, section);
    SetTextColor(dc, c.ink);
    SetBkColor(dc, RGB(255, 255, 0));
    SetBkMode(dc, c.bkMode);
    if (c.clipped) {
        IntersectClipRect(dc, 30, 0, 70, kHeight);
    }
    ExtTextOutW(dc, 10, 8, 0, nullptr, reinterpret_cast<LPCWSTR>(c.text.c_str()),
                static_cast<UINT>(c.text.size()), nullptr);
    std::vector<std::uint32_t> out(px, px + kPixels);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(section);
    return out;
}

TEST(KeptRuns, LeaveThePixelsOfDrawingGlyphByGlyph) {
    for (const Case& c : kCases) {
        pocket::gdi::keepTextRuns(false);
        const std::vector<std::uint32_t> glyphByGlyph = draw(c);
        EXPECT_NE(glyphByGlyph, std::vector<std::uint32_t>(glyphByGlyph.size(), glyphByGlyph[0]))
            << c.name << ": the run shows";
        pocket::gdi::keepTextRuns(true);
        // Seen once, then kept and laid, then laid again.
        for (int time = 1; time <= 3; ++time) {
            const std::size_t laidBefore = pocket::gdi::keptRunsLaid();
            EXPECT_EQ(draw(c), glyphByGlyph) << c.name << ", drawn a " << time << ". time";
            EXPECT_EQ(pocket::gdi::keptRunsLaid() - laidBefore, c.laid && time > 1 ? 1u : 0u)
                << c.name << ", drawn a " << time << ". time: runs laid from what was kept";
        }
    }
    pocket::gdi::keepTextRuns(true);
}

} // namespace
