// Text through a DC: ExtTextOut (alignment, the opaque cell, clipping to a rectangle), DrawText
// (its layout is text_layout.cpp's), and the measures (extents, metrics, widths), all with the
// DC's selected font. Placement as the probed library places text (gdi-probe.out t1 to t19).
// Leaves out character extra, justification and glyph indices.
#include "gdi/dc.h"
#include "gdi/kept_runs.h"
#include "gdi/raster.h"
#include "gdi/text_layout.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace pocket::gdi {

namespace {

DeviceContext* validDC(HDC hdc) {
    DeviceContext* dc = findDC(hdc);
    if (dc == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
    }
    return dc;
}

const gfx::Font& fontOf(const DeviceContext& dc) {
    return faceOf(dc.state.font);
}

std::u16string_view textOf(LPCWSTR s, int count) {
    if (s == nullptr) {
        return {};
    }
    if (count < 0) {
        return std::u16string_view(s);
    }
    return std::u16string_view(s, static_cast<std::size_t>(count));
}

// What text of one colour mixes over one background colour, for each coverage: most of a text's
// pixels lie over the same background, in the same colour as the text before it, and this spares
// mixing each of them again.
struct BlendMemo {
    Rgb under = 0;
    Rgb ink = 0;
    std::array<std::uint32_t, 256> mix{}; // by coverage; kNotMixed where not mixed yet
    static constexpr std::uint32_t kNotMixed = 0xFFFFFFFFu;
};

// The memo for ink over under, kept (a few of them, on each thread) from text to text.
BlendMemo& blendMemo(Rgb under, Rgb ink) {
    thread_local std::array<BlendMemo, 4> memos = [] {
        std::array<BlendMemo, 4> m{};
        for (BlendMemo& one : m) {
            one.under = 0xFFFFFFFFu; // no colour: taken by nothing yet
            one.mix.fill(BlendMemo::kNotMixed);
        }
        return m;
    }();
    thread_local std::size_t next = 0;
    for (BlendMemo& m : memos) {
        if (m.under == under && m.ink == ink) {
            return m;
        }
    }
    BlendMemo& m = memos[next];
    next = (next + 1) % memos.size();
    m.under = under;
    m.ink = ink;
    m.mix.fill(BlendMemo::kNotMixed);
    m.mix[0] = under;
    m.mix[255] = ink;
    return m;
}

// Coverage over a rectangle inside the target's clip (the caller cut it to the clip's
// rectangles), `stride` values a row; `memo` is taken at the first call, over the first pixel.
void blendRect(Target& target, const gfx::Rect& r, Rgb c, const std::uint8_t* coverage, int stride,
               BlendMemo*& memo) {
    Surface& s = target.surface;
    if (r.empty()) {
        return;
    }
    if (s.bitsPerPixel != 32) {
        for (int y = r.top; y < r.bottom; ++y, coverage += stride) {
            for (int x = r.left; x < r.right; ++x) {
                const int k = coverage[x - r.left];
                if (k > 0) {
                    s.put(x, y, k >= 255 ? c : mixed(s.get(x, y), c, k));
                }
            }
        }
        return;
    }
    const std::uint32_t top = std::uint32_t{s.alpha} << 24;
    if (memo == nullptr) {
        memo = &blendMemo(s.row32(r.top)[r.left] & 0x00FFFFFFu, c);
    }
    const Rgb under = memo->under;
    std::array<std::uint32_t, 256>& mix = memo->mix;
    // Over the memo's background (nearly every pixel) the mix is looked up; elsewhere it is worked
    // out. An untouched pixel keeps its top byte.
    for (int y = r.top; y < r.bottom; ++y, coverage += stride) {
        std::uint32_t* row = s.row32(y) + r.left;
        const int n = r.right - r.left;
        for (int i = 0; i < n; ++i) {
            const int k = coverage[i];
            if (k == 0) {
                continue;
            }
            const Rgb d = row[i] & 0x00FFFFFFu;
            if (d == under) {
                std::uint32_t& m = mix[static_cast<std::size_t>(k)];
                if (m == BlendMemo::kNotMixed) {
                    m = mixed(d, c, k);
                }
                row[i] = m | top;
            } else {
                row[i] = (k >= 255 ? c : mixed(d, c, k)) | top;
            }
        }
    }
}

// Glyph coverage blended into the target in one colour, inside an extra clip rectangle.
class Blender final : public gfx::GlyphSink {
  public:
    Blender(Target& target, Rgb color, const gfx::Rect& limit)
        : target_(target), color_(color), limit_(limit.intersect(target.clip.bounds())) {}

    void coverage(int left, int top, int width, int rows, const std::uint8_t* values) override {
        // limit_ is inside the clip's bounds too: most glyphs of a run drawn where only part of a
        // line is being painted go at this first test.
        const gfx::Rect glyph = gfx::Rect::fromSize(left, top, width, rows).intersect(limit_);
        if (glyph.empty()) {
            return;
        }
        for (const gfx::Rect& r : target_.clip.rects()) {
            const gfx::Rect part = r.intersect(glyph);
            if (!part.empty()) {
                blendRect(target_, part, color_,
                          values + static_cast<std::size_t>(part.top - top) * width +
                              (part.left - left),
                          width, memo_);
            }
        }
    }

    void box(const gfx::Rect& r) override {
        for (int x = r.left; x < r.right; ++x) {
            solid(x, r.top);
            solid(x, r.bottom - 1);
        }
        for (int y = r.top + 1; y < r.bottom - 1; ++y) {
            solid(r.left, y);
            solid(r.right - 1, y);
        }
    }

  private:
    void solid(int x, int y) {
        if (limit_.contains({x, y})) {
            plot(target_, x, y, color_);
        }
    }

    Target& target_;
    Rgb color_;
    gfx::Rect limit_;
    BlendMemo* memo_ = nullptr;
};

constexpr gfx::Rect kEverywhere{-(1 << 28), -(1 << 28), 1 << 28, 1 << 28};

// ---- Kept runs ----

struct RunKey {
    const gfx::Font* font = nullptr;
    Rgb ink = 0;
    Rgb under = 0; // the background it was kept over
    std::u16string text;
};

// A run looked for by its text where it is, without a copy of it.
struct RunLook {
    const gfx::Font* font = nullptr;
    Rgb ink = 0;
    Rgb under = 0;
    std::u16string_view text;
};

RunLook lookOf(const RunKey& k) {
    return {k.font, k.ink, k.under, k.text};
}
RunLook lookOf(const RunLook& k) {
    return k;
}

struct RunKeyHash {
    using is_transparent = void;
    template <typename K> std::size_t operator()(const K& key) const {
        const RunLook k = lookOf(key);
        std::size_t h = std::hash<std::u16string_view>()(k.text);
        for (const std::size_t v :
             {std::hash<const void*>()(k.font), std::size_t{k.ink}, std::size_t{k.under}}) {
            h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
        }
        return h;
    }
};

struct RunKeyEqual {
    using is_transparent = void;
    template <typename A, typename B> bool operator()(const A& a, const B& b) const {
        const RunLook x = lookOf(a), y = lookOf(b);
        return x.font == y.font && x.ink == y.ink && x.under == y.under && x.text == y.text;
    }
};

// A run's pixels over its background: its box from the pen (the cell's top-left), the colour it
// leaves in each pixel of the box and, as a mask, the pixels it touches.
struct KeptRun {
    gfx::Rect box;
    std::vector<std::uint32_t> pixels;
    std::vector<std::uint32_t> mask; // all ones where a glyph touches the pixel
};

struct RunStore {
    std::unordered_map<RunKey, KeptRun, RunKeyHash, RunKeyEqual> kept;
    std::unordered_set<std::size_t> seen; // runs drawn once, by their key's hash
    std::size_t pixels = 0;               // in all kept runs
    std::size_t laid = 0;                 // runs drawn from what was kept
    bool on = true;
};

constexpr std::size_t kKeptPixels = std::size_t{1} << 19; // about 4 MB with the masks
constexpr std::size_t kSeenRuns = 8192;
constexpr int kLongestKeptRun = 256; // code units

RunStore& runStore() {
    thread_local RunStore store;
    return store;
}

// The union of a run's glyph boxes.
class GlyphExtent final : public gfx::GlyphSink {
  public:
    void coverage(int left, int top, int width, int rows, const std::uint8_t*) override {
        add(gfx::Rect::fromSize(left, top, width, rows));
    }
    void box(const gfx::Rect& r) override { add(r); }
    gfx::Rect extent;

  private:
    void add(const gfx::Rect& r) {
        if (r.empty()) {
            return;
        }
        extent =
            extent.empty()
                ? r
                : gfx::Rect{std::min(extent.left, r.left), std::min(extent.top, r.top),
                            std::max(extent.right, r.right), std::max(extent.bottom, r.bottom)};
    }
};

// Marks the pixels the run's glyphs touch, as the blender touches them, in a mask of the box.
class GlyphMask final : public gfx::GlyphSink {
  public:
    GlyphMask(std::vector<std::uint32_t>& mask, int width, int height)
        : mask_(mask), width_(width), height_(height) {}
    void coverage(int left, int top, int width, int rows, const std::uint8_t* values) override {
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < width; ++x) {
                if (values[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width)) +
                           static_cast<std::size_t>(x)] != 0) {
                    mark(left + x, top + y);
                }
            }
        }
    }
    void box(const gfx::Rect& r) override {
        for (int x = r.left; x < r.right; ++x) {
            mark(x, r.top);
            mark(x, r.bottom - 1);
        }
        for (int y = r.top + 1; y < r.bottom - 1; ++y) {
            mark(r.left, y);
            mark(r.right - 1, y);
        }
    }

  private:
    void mark(int x, int y) {
        if (x >= 0 && y >= 0 && x < width_ && y < height_) {
            mask_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_)) +
                  static_cast<std::size_t>(x)] = 0xFFFFFFFFu;
        }
    }
    std::vector<std::uint32_t>& mask_;
    int width_;
    int height_;
};

// The run drawn glyph by glyph over its background, in a surface of its box's own.
KeptRun keepRun(const gfx::Font& font, std::u16string_view text, Rgb ink, Rgb under) {
    GlyphExtent extent;
    font.render(0, 0, text, extent);
    KeptRun run;
    run.box = extent.extent;
    const int w = run.box.width(), h = run.box.height();
    if (run.box.empty()) {
        return run;
    }
    const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    run.pixels.assign(n, under | 0xFF000000u);
    run.mask.assign(n, 0);
    Target scratch;
    scratch.surface.width = w;
    scratch.surface.height = h;
    scratch.surface.bitsPerPixel = 32;
    scratch.surface.top = reinterpret_cast<std::byte*>(run.pixels.data());
    scratch.surface.stride = static_cast<std::ptrdiff_t>(w) * 4;
    scratch.surface.alpha = 0xFF;
    scratch.clip = Region(scratch.surface.bounds());
    Blender blend(scratch, ink, kEverywhere);
    font.render(-run.box.left, -run.box.top, text, blend);
    GlyphMask mask(run.mask, w, h);
    font.render(-run.box.left, -run.box.top, text, mask);
    return run;
}

// The kept run laid at the pen inside `bound` and the clip, when every pixel it touches there is
// its background; false, with nothing changed, when one is not.
bool layKeptRun(Target& t, const KeptRun& run, Point pen, const gfx::Rect& bound, Rgb under) {
    using Four = std::uint32_t __attribute__((vector_size(16)));
    const gfx::Rect onSurface = run.box.offset(pen.x, pen.y).intersect(bound);
    const int w = run.box.width();
    auto at = [&](int x, int y) {
        return (static_cast<std::size_t>(y - pen.y - run.box.top) * static_cast<std::size_t>(w)) +
               static_cast<std::size_t>(x - pen.x - run.box.left);
    };
    const std::span<const gfx::Rect> clip = t.clip.rects();
    const Four underFour = {under, under, under, under};
    for (const gfx::Rect& r : clip) {
        const gfx::Rect part = r.intersect(onSurface);
        for (int y = part.top; y < part.bottom; ++y) {
            const std::uint32_t* row = t.surface.row32(y) + part.left;
            const std::uint32_t* mask = &run.mask[at(part.left, y)];
            const int n = part.width();
            Four differ4 = {0, 0, 0, 0};
            int x = 0;
            for (; x + 4 <= n; x += 4) {
                Four d, m;
                std::memcpy(&d, row + x, sizeof d);
                std::memcpy(&m, mask + x, sizeof m);
                differ4 |= (d ^ underFour) & m;
            }
            std::uint32_t differ = differ4[0] | differ4[1] | differ4[2] | differ4[3];
            for (; x < n; ++x) {
                differ |= (row[x] ^ under) & mask[x];
            }
            if ((differ & 0x00FFFFFFu) != 0) {
                return false;
            }
        }
    }
    const std::uint32_t top = std::uint32_t{t.surface.alpha} << 24;
    const Four topFour = {top, top, top, top};
    for (const gfx::Rect& r : clip) {
        const gfx::Rect part = r.intersect(onSurface);
        for (int y = part.top; y < part.bottom; ++y) {
            std::uint32_t* row = t.surface.row32(y) + part.left;
            const std::uint32_t* pixels = &run.pixels[at(part.left, y)];
            const std::uint32_t* mask = &run.mask[at(part.left, y)];
            const int n = part.width();
            int x = 0;
            for (; x + 4 <= n; x += 4) {
                Four d, p, m;
                std::memcpy(&d, row + x, sizeof d);
                std::memcpy(&p, pixels + x, sizeof p);
                std::memcpy(&m, mask + x, sizeof m);
                d = (d & ~m) | (((p & 0x00FFFFFFu) | topFour) & m);
                std::memcpy(row + x, &d, sizeof d);
            }
            for (; x < n; ++x) {
                if (mask[x] != 0) {
                    row[x] = (pixels[x] & 0x00FFFFFFu) | top;
                }
            }
        }
    }
    return true;
}

// Draws the run from what was kept of it, keeping it the second time it is seen; false when the
// caller is to draw it glyph by glyph.
bool drawKept(Target& t, const gfx::Font& font, Point pen, std::u16string_view text, Rgb ink,
              const gfx::Rect& bound) {
    RunStore& store = runStore();
    if (!store.on || t.surface.bitsPerPixel != 32 || text.empty() ||
        text.size() > kLongestKeptRun || !t.surface.bounds().contains(pen)) {
        return false;
    }
    const RunLook look{&font, ink, t.surface.row32(pen.y)[pen.x] & 0x00FFFFFFu, text};
    auto it = store.kept.find(look);
    if (it == store.kept.end()) {
        const std::size_t hash = RunKeyHash()(look);
        if (store.seen.insert(hash).second) {
            if (store.seen.size() > kSeenRuns) {
                store.seen.clear();
            }
            return false;
        }
        KeptRun run = keepRun(font, text, ink, look.under);
        if (store.pixels + run.pixels.size() > kKeptPixels) {
            store.kept.clear();
            store.pixels = 0;
        }
        store.pixels += run.pixels.size();
        it =
            store.kept.emplace(RunKey{&font, ink, look.under, std::u16string(text)}, std::move(run))
                .first;
    }
    if (!layKeptRun(t, it->second, pen, bound, it->first.under)) {
        return false;
    }
    ++store.laid;
    return true;
}

struct TextRun {
    int width = 0;
    std::vector<int> advances; // one per code unit, when given
};

int runWidth(const gfx::Font& font, std::u16string_view text, const INT* dx) {
    if (dx == nullptr) {
        return font.width(text);
    }
    int w = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        w += dx[i];
    }
    return w;
}

// Draws one run at a device point already aligned to its cell's top-left.
void drawRun(DeviceContext& dc, Target& t, Point at, std::u16string_view text, const INT* dx,
             const gfx::Rect& limit, int width) {
    const gfx::Font& font = fontOf(dc);
    const Point s{at.x + t.offset.x, at.y + t.offset.y};
    const gfx::Rect bound = limit.offset(t.offset.x, t.offset.y);
    if (dc.state.bkMode == OPAQUE) {
        const gfx::Rect cell =
            gfx::Rect{s.x, s.y, s.x + width, s.y + font.lineHeight()}.intersect(bound);
        Target clipped = t;
        fillArea(clipped, cell, dc.state.bkColor);
    }
    std::vector<int> advances;
    if (dx != nullptr) {
        advances.assign(dx, dx + text.size());
    }
    if (dx != nullptr || !drawKept(t, font, s, text, dc.state.textColor, bound)) {
        Blender sink(t, dc.state.textColor, bound);
        font.render(s.x, s.y, text, sink, dx != nullptr ? advances.data() : nullptr);
    }
    const Font* logical = objectAs<Font>(dc.state.font);
    if (logical != nullptr &&
        (logical->logical.lfUnderline != 0 || logical->logical.lfStrikeOut != 0)) {
        const int ascent = font.ascent();
        for (int y : {logical->logical.lfUnderline != 0 ? s.y + ascent + 1 : INT32_MIN,
                      logical->logical.lfStrikeOut != 0 ? s.y + ascent * 2 / 3 : INT32_MIN}) {
            if (y == INT32_MIN) {
                continue;
            }
            for (int x = s.x; x < s.x + width; ++x) {
                if (bound.contains({x, y})) {
                    plot(t, x, y, dc.state.textColor);
                }
            }
        }
    }
}

// The font's measures as DrawText's layout takes them.
class FontMeasure final : public gfx::TextMetrics {
  public:
    explicit FontMeasure(const gfx::Font& font) : font_(font) {}
    int advance(char32_t c) const override { return font_.advance(c); }
    int lineHeight() const override { return font_.lineHeight(); }
    int ascent() const override { return font_.ascent(); }

  private:
    const gfx::Font& font_;
};

} // namespace

std::size_t keptRunsLaid() {
    return runStore().laid;
}

void keepTextRuns(bool on) {
    RunStore& store = runStore();
    store.on = on;
    store.kept.clear();
    store.seen.clear();
    store.pixels = 0;
}

} // namespace pocket::gdi

using namespace pocket;
using namespace pocket::gdi;

extern "C" {

BOOL WINAPI ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCWSTR lpString,
                        UINT c, const INT* lpDx) {
    DeviceContext* dc = validDC(hdc);
    if (dc == nullptr) {
        return FALSE;
    }
    if (lpString == nullptr && c > 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::u16string_view text = textOf(lpString, static_cast<int>(c));
    const gfx::Font& font = fontOf(*dc);
    const UINT align = dc->state.textAlign;
    // The run's width places it, fills its cell and draws its lines; plain left-aligned text on
    // a transparent background needs none of them.
    const Font* logical = objectAs<Font>(dc->state.font);
    const bool lined = logical != nullptr &&
                       (logical->logical.lfUnderline != 0 || logical->logical.lfStrikeOut != 0);
    const bool measured =
        (align & (TA_CENTER | TA_RIGHT | TA_UPDATECP)) != 0 || dc->state.bkMode == OPAQUE || lined;
    const int width = measured ? runWidth(font, text, lpDx) : 0;
    const Point given = (align & TA_UPDATECP) != 0 ? dc->state.position : Point{x, y};
    const TextPlacement place =
        alignText(POINT{given.x, given.y}, align, width, font.lineHeight(), font.ascent());
    const Point at{place.cell.x, place.cell.y};
    if ((align & TA_UPDATECP) != 0) {
        dc->state.position.x = place.positionX;
    }
    Target t = targetOf(*dc);
    if (!t.valid()) {
        return TRUE;
    }
    gfx::Rect limit = kEverywhere;
    if (lprect != nullptr) {
        const gfx::Rect box = toDevice(*dc, *lprect);
        if ((options & ETO_OPAQUE) != 0) {
            fillArea(t, box.offset(t.offset.x, t.offset.y), dc->state.bkColor); // t8
        }
        if ((options & ETO_CLIPPED) != 0) {
            limit = box;
        }
    }
    if (!text.empty()) {
        drawRun(*dc, t, toDevice(*dc, at.x, at.y), text, lpDx, limit, width); // t7
    }
    return TRUE;
}

int WINAPI DrawTextW(HDC hdc, LPCWSTR lpchText, int cchText, LPRECT lprc, UINT format) {
    DeviceContext* dc = validDC(hdc);
    if (dc == nullptr) {
        return 0;
    }
    if (lprc == nullptr || (lpchText == nullptr && cchText != 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const UINT flags = drawTextFlags(format);
    const std::u16string_view text = textOf(lpchText, cchText);
    const gfx::Font& font = (flags & DT_INTERNAL) != 0
                                ? faceOf(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)))
                                : fontOf(*dc);
    const FontMeasure measure(font);
    const DrawTextFont layoutFont{measure, font.facts().averageWidth};
    const RECT r = *lprc;
    const DrawTextLayout layout = layoutDrawText(text, r.right - r.left, format, layoutFont);
    const int lineHeight = font.lineHeight();
    const DrawTextMeasure measured = measureDrawText(text, r, format, layout);
    const int result = measured.result;
    if ((flags & DT_CALCRECT) != 0) {
        lprc->right = measured.rect.right;
        lprc->bottom = measured.rect.bottom;
        return result;
    }
    Target t = targetOf(*dc);
    if (!t.valid()) {
        return result;
    }
    const gfx::Rect limit = (flags & DT_NOCLIP) != 0 ? kEverywhere : toDevice(*dc, r);
    const gfx::TabStops tabs(drawTextTabWidth(flags, layoutFont));
    int y = measured.top;
    for (const DrawTextLine& line : layout.lines) {
        const int left = drawTextLineLeft(r.left, r.right, line.width, flags);
        const Point at = toDevice(*dc, left, y);
        if ((flags & DT_EXPANDTABS) != 0) {
            for (std::size_t from = 0; from <= line.text.size();) {
                const std::size_t tab = std::min(line.text.find(u'\t', from), line.text.size());
                const std::u16string_view piece =
                    std::u16string_view(line.text).substr(from, tab - from);
                const int x = gfx::widthWithTabs(std::u16string_view(line.text).substr(0, from),
                                                 tabs, measure);
                drawRun(*dc, t, {at.x + x, at.y}, piece, nullptr, limit, font.width(piece));
                from = tab + 1;
            }
        } else {
            drawRun(*dc, t, at, line.text, nullptr, limit, line.width);
        }
        if (line.underline >= 0) {
            const std::u16string_view before =
                std::u16string_view(line.text).substr(0, static_cast<std::size_t>(line.underline));
            const int x0 = at.x + drawTextWidth(before, flags, layoutFont);
            const int x1 = x0 + font.width(std::u16string_view(line.text).substr(before.size(), 1));
            const int uy = at.y + font.ascent() + 1;
            for (int x = x0; x < x1; ++x) {
                if (limit.contains({x, uy})) {
                    plot(t, x + t.offset.x, uy + t.offset.y, dc->state.textColor);
                }
            }
        }
        y += lineHeight;
    }
    return result;
}

BOOL WINAPI GetTextExtentPoint32W(HDC hdc, LPCWSTR lpString, int c, LPSIZE psizl) {
    DeviceContext* dc = validDC(hdc);
    if (dc == nullptr) {
        return FALSE;
    }
    if (psizl == nullptr || c < 0 || (lpString == nullptr && c > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const gfx::Font& font = fontOf(*dc);
    const std::u16string_view text = textOf(lpString, c);
    // No text measures nothing, its height included (t0).
    *psizl = SIZE{font.width(text), text.empty() ? 0 : font.lineHeight()};
    return TRUE;
}

BOOL WINAPI GetTextExtentExPointW(HDC hdc, LPCWSTR lpszString, int cchString, int nMaxExtent,
                                  LPINT lpnFit, LPINT lpnDx, LPSIZE lpSize) {
    DeviceContext* dc = validDC(hdc);
    if (dc == nullptr) {
        return FALSE;
    }
    if (cchString < 0 || (lpszString == nullptr && cchString > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const gfx::Font& font = fontOf(*dc);
    const std::u16string_view text = textOf(lpszString, cchString);
    int x = 0, fit = 0;
    for (std::size_t i = 0; i < text.size();) {
        const gfx::CodePoint cp = gfx::decodeAt(text, i);
        x += font.advance(cp.value);
        for (std::size_t k = 0; k < cp.units; ++k) {
            if (lpnDx != nullptr) {
                lpnDx[i + k] = x;
            }
        }
        if (x <= nMaxExtent) {
            fit = static_cast<int>(i + cp.units);
        }
        i += cp.units;
    }
    if (lpnFit != nullptr) {
        *lpnFit = fit;
    }
    if (lpSize != nullptr) {
        *lpSize = SIZE{x, text.empty() ? 0 : font.lineHeight()};
    }
    return TRUE;
}

BOOL WINAPI GetTextMetricsW(HDC hdc, LPTEXTMETRICW lptm) {
    DeviceContext* dc = validDC(hdc);
    if (dc == nullptr) {
        return FALSE;
    }
    if (lptm == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const gfx::Font& font = fontOf(*dc);
    const gfx::FontFacts& facts = font.facts();
    const Font* logical = objectAs<Font>(dc->state.font);
    TEXTMETRICW tm{};
    tm.tmHeight = font.lineHeight();
    tm.tmAscent = font.ascent();
    tm.tmDescent = font.lineHeight() - font.ascent();
    tm.tmInternalLeading = std::max(0, font.lineHeight() - facts.pixelSize);
    tm.tmExternalLeading = 0;
    tm.tmAveCharWidth = facts.averageWidth;
    tm.tmMaxCharWidth = facts.maxAdvance;
    tm.tmWeight = facts.bold ? FW_BOLD : FW_NORMAL;
    tm.tmDigitizedAspectX = kScreenDpi;
    tm.tmDigitizedAspectY = kScreenDpi;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFFFC;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = facts.italic ? 255 : 0;
    tm.tmUnderlined = logical != nullptr && logical->logical.lfUnderline != 0 ? 255 : 0;
    tm.tmStruckOut = logical != nullptr && logical->logical.lfStrikeOut != 0 ? 255 : 0;
    // The pitch bit is set for a proportional face, as the platform's is (t0: 0x27).
    tm.tmPitchAndFamily =
        static_cast<BYTE>((facts.fixedPitch ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR | TMPF_TRUETYPE |
                          (facts.fixedPitch ? FF_MODERN : FF_SWISS));
    tm.tmCharSet = ANSI_CHARSET;
    *lptm = tm;
    return TRUE;
}

int WINAPI GetTextFaceW(HDC hdc, int c, LPWSTR lpName) {
    DeviceContext* dc = validDC(hdc);
    if (dc == nullptr) {
        return 0;
    }
    const std::u16string& name = fontOf(*dc).facts().family;
    if (lpName == nullptr) {
        return static_cast<int>(name.size() + 1);
    }
    if (c <= 0) {
        return 0;
    }
    const std::size_t n = std::min<std::size_t>(name.size(), static_cast<std::size_t>(c - 1));
    std::memcpy(lpName, name.data(), n * sizeof(WCHAR));
    lpName[n] = 0;
    return static_cast<int>(n);
}

BOOL WINAPI GetCharWidth32W(HDC hdc, UINT iFirst, UINT iLast, LPINT lpBuffer) {
    DeviceContext* dc = validDC(hdc);
    if (dc == nullptr) {
        return FALSE;
    }
    if (lpBuffer == nullptr || iLast < iFirst) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const gfx::Font& font = fontOf(*dc);
    for (UINT ch = iFirst; ch <= iLast; ++ch) {
        lpBuffer[ch - iFirst] = font.advance(ch);
    }
    return TRUE;
}

} // extern "C"
