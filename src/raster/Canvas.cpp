// The canvas's drawing operations, writing straight into the bitmap's R, G, B bytes: segments
// clipped exactly before they are walked, wide strokes and rectangles as one span per visible
// row, and text as copies of monochrome glyphs.
#include "raster/Canvas.h"

#include "raster/Bitmap.h"
#include "raster/TableGlyphs.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace raster {
namespace {

using i64 = std::int64_t;
// Products of a 33-bit step count with 35-bit distances need more than 64 bits.
__extension__ typedef __int128 i128;

// a / b rounded down and up, for b > 0. Dividing only once: 128-bit division is a library call.
i128 floorDiv(i128 a, i128 b)
{
    const i128 q = a / b;
    return (q * b != a && a < 0) ? q - 1 : q;
}
i128 ceilDiv(i128 a, i128 b)
{
    const i128 q = a / b;
    return (q * b != a && a > 0) ? q + 1 : q;
}

// A closed interval of steps, coordinates or columns; empty when lo > hi.
struct Range {
    i128 lo;
    i128 hi;
    bool empty() const { return lo > hi; }
    Range operator&(const Range &o) const { return {std::max(lo, o.lo), std::min(hi, o.hi)}; }
};

// The bitmap's pixels, addressed without further checks: callers clip first.
struct Surface {
    std::uint8_t *bits = nullptr;
    i64 stride = 0;
    i64 width = 0;
    i64 height = 0;

    std::uint8_t *at(i64 x, i64 y) const { return bits + y * stride + x * 3; }

    void put(i64 x, i64 y, Color c) const
    {
        std::uint8_t *p = at(x, y);
        p[0] = std::uint8_t(c);
        p[1] = std::uint8_t(c >> 8);
        p[2] = std::uint8_t(c >> 16);
    }

    // Columns lo..hi of row y, cut to the image; y must be a row of the image.
    void span(i128 lo, i128 hi, i64 y, Color c) const
    {
        const i64 a = i64(std::max<i128>(lo, 0));
        const i64 b = i64(std::min<i128>(hi, width - 1));
        if (a > b)
            return;
        std::uint8_t *p = at(a, y);
        const i64 count = b - a + 1;
        const std::uint8_t r = std::uint8_t(c), g = std::uint8_t(c >> 8), bl = std::uint8_t(c >> 16);
        if (r == g && g == bl) {
            std::memset(p, r, size_t(count * 3));
            return;
        }
        const i64 direct = std::min<i64>(count, 16); // short spans: a memcpy call costs more
        for (i64 i = 0; i < direct; ++i) {
            p[3 * i] = r;
            p[3 * i + 1] = g;
            p[3 * i + 2] = bl;
        }
        for (i64 done = direct; done < count;) {
            const i64 chunk = std::min(done, count - done);
            std::memcpy(p + done * 3, p, size_t(chunk * 3));
            done += chunk;
        }
    }

    Range rows() const { return {0, height - 1}; }
    Range columns() const { return {0, width - 1}; }
};

// The width-1 pixels of a segment, walked one step at a time along its major axis, the one with
// the longer extent (x on a tie). Step t lies at major coordinate m0 + sm*t and minor coordinate
// s0 + floor((2*t*d + n) / (2*n)), n being the major extent and d the signed minor one: the pixel
// nearest to the ideal line, an exact half going to the larger coordinate. That is
// floor(ideal + 1/2) in the image's own coordinates, so the segment's direction does not matter.
struct Segment {
    bool xMajor;
    i64 m0, s0;
    i64 sm;
    i64 n; // > 0
    i64 d; // |d| <= n

    Segment(Point p, Point q)
    {
        const i64 dx = i64(q.x) - p.x;
        const i64 dy = i64(q.y) - p.y;
        xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
        const i64 dm = xMajor ? dx : dy;
        m0 = xMajor ? p.x : p.y;
        s0 = xMajor ? p.y : p.x;
        sm = dm < 0 ? -1 : 1;
        n = dm < 0 ? -dm : dm;
        d = xMajor ? dy : dx;
    }

    i128 majorAt(i128 t) const { return m0 + sm * t; }
    i128 minorAt(i128 t) const { return s0 + floorDiv(2 * t * d + n, 2 * i128(n)); }
    i128 xAt(i128 t) const { return xMajor ? majorAt(t) : minorAt(t); }

    // The steps whose major coordinate lies in c.
    Range majorIn(Range c) const
    {
        return sm > 0 ? Range{c.lo - m0, c.hi - m0} : Range{m0 - c.hi, m0 - c.lo};
    }

    // The steps whose minor coordinate lies in c; the minor coordinate never decreases with t
    // when d >= 0 and never increases when d < 0, so they form one interval.
    Range minorIn(Range c) const
    {
        const i128 nn = 2 * i128(n);
        const i128 lo = c.lo - s0;
        const i128 hi = c.hi - s0;
        if (d == 0)
            return (lo <= 0 && 0 <= hi) ? Range{0, i128(INT64_MAX)} : Range{1, 0};
        if (d > 0)
            return {ceilDiv(nn * lo - n, 2 * i128(d)), ceilDiv(nn * hi + n, 2 * i128(d)) - 1};
        const i128 e = -2 * i128(d);
        return {floorDiv(-nn * hi - n, e) + 1, floorDiv(n - nn * lo, e)};
    }

    // The steps whose y coordinate lies in c.
    Range yIn(Range c) const { return xMajor ? minorIn(c) : majorIn(c); }
};

// Reaches of a w x w pen square from the pixel it is stamped on: w/2 up and left, the rest
// down and right. Widths below 2 are a single pixel.
struct PenReach {
    i64 before = 0;
    i64 after = 0;
    explicit PenReach(int width)
    {
        if (width > 1) {
            before = width / 2;
            after = width - 1 - before;
        }
    }
};

} // namespace

// The font of one height: the first source that has a face for it gives the cell height, and
// each glyph comes from the first source that has it.
class Canvas::Font {
public:
    Font(GlyphSource *primary, GlyphSource *fallback, int height)
        : primary_(primary), fallback_(fallback), height_(height)
    {
        if (primary_)
            cell_ = primary_->cellHeight(height);
        if (cell_ < 0 && fallback_)
            cell_ = fallback_->cellHeight(height);
    }
    bool exists() const { return cell_ >= 0; }
    int cellHeight() const { return cell_; }
    const Glyph &glyph(char32_t codePoint) const
    {
        if (primary_)
            if (const Glyph *g = primary_->glyph(height_, codePoint))
                return *g;
        if (fallback_)
            if (const Glyph *g = fallback_->glyph(height_, codePoint))
                return *g;
        return missing_;
    }

private:
    GlyphSource *primary_;
    GlyphSource *fallback_;
    int height_;
    int cell_ = -1;
    // A character no source has: no pixels, no width.
    static inline const Glyph missing_{};
};

Canvas::Canvas(Bitmap &target) : target_(&target), primary_(labelGlyphs()) {}

Canvas::Canvas(std::uint8_t *bits, int width, int height, std::ptrdiff_t stride) : primary_(labelGlyphs())
{
    setPixels(bits, width, height, stride);
}

void Canvas::setPixels(std::uint8_t *bits, int width, int height, std::ptrdiff_t stride)
{
    const bool usable = bits && width > 0 && height > 0 && stride >= std::ptrdiff_t(width) * 3;
    bits_ = usable ? bits : nullptr;
    width_ = usable ? width : 0;
    height_ = usable ? height : 0;
    stride_ = usable ? stride : 0;
}

Canvas::~Canvas() = default;

void Canvas::setFallbackGlyphs(std::unique_ptr<GlyphSource> fallback) { fallback_ = std::move(fallback); }

Canvas::Pixels Canvas::pixels() const
{
    if (target_)
        return {target_->bits(), target_->width(), target_->height(), std::ptrdiff_t(target_->stride())};
    return {bits_, width_, height_, stride_};
}

void Canvas::changed()
{
    if (onChange_)
        onChange_();
}

namespace {

// The pixels as a surface; empty (0 x 0) when there is nothing to draw on.
template <class Pixels>
Surface surfaceOf(const Pixels &p)
{
    Surface s;
    if (!p.bits || p.width <= 0 || p.height <= 0)
        return s;
    s.bits = p.bits;
    s.stride = p.stride;
    s.width = p.width;
    s.height = p.height;
    return s;
}

void thinLine(const Surface &s, const Segment &seg, Color c)
{
    const Range majorCoords = seg.xMajor ? s.columns() : s.rows();
    const Range minorCoords = seg.xMajor ? s.rows() : s.columns();
    const Range steps = Range{0, seg.n - 1} & seg.majorIn(majorCoords) & seg.minorIn(minorCoords);
    if (steps.empty())
        return;

    // Start the walk at the first visible step, exactly where the unclipped walk would be:
    // the minor coordinate is s0 + q with 2*n*q + r = 2*t*d + n and 0 <= r < 2*n.
    const i64 nn = 2 * seg.n;
    const i128 numerator = 2 * steps.lo * seg.d + seg.n;
    const i128 q = floorDiv(numerator, nn);
    i64 r = i64(numerator - q * nn);
    i64 minor = i64(seg.s0 + q);
    i64 major = i64(seg.majorAt(steps.lo));
    const i64 count = i64(steps.hi - steps.lo) + 1;
    const i64 step = 2 * seg.d;
    for (i64 k = 0; k < count; ++k) {
        const i64 x = seg.xMajor ? major : minor;
        const i64 y = seg.xMajor ? minor : major;
        // Always true by the clipping above; checked so that no fault can ever write outside.
        if (x >= 0 && x < s.width && y >= 0 && y < s.height)
            s.put(x, y, c);
        major += seg.sm;
        r += step;
        if (r >= nn) {
            r -= nn;
            ++minor;
        } else if (r < 0) {
            r += nn;
            --minor;
        }
    }
}

// The pen square stamped on steps 0..n, one span per row: the steps that reach a row form one
// interval, and since x moves by at most one pixel per step, their squares join into one span.
void wideLine(const Surface &s, const Segment &seg, const PenReach &pen, Color c)
{
    // Only the steps whose square can touch the image matter: those on the image grown by the
    // pen's reach. The rows to visit are the ones their squares cover.
    const Range grownColumns{-pen.after, s.width - 1 + pen.before};
    const Range grownRows{-pen.after, s.height - 1 + pen.before};
    const Range majorCoords = seg.xMajor ? grownColumns : grownRows;
    const Range minorCoords = seg.xMajor ? grownRows : grownColumns;
    const Range visible = Range{0, seg.n} & seg.majorIn(majorCoords) & seg.minorIn(minorCoords);
    if (visible.empty())
        return;
    const i128 ya = seg.xMajor ? seg.minorAt(visible.lo) : seg.majorAt(visible.lo);
    const i128 yb = seg.xMajor ? seg.minorAt(visible.hi) : seg.majorAt(visible.hi);
    const Range rows = s.rows() & Range{std::min(ya, yb) - pen.before, std::max(ya, yb) + pen.after};
    for (i128 y = rows.lo; y <= rows.hi; ++y) {
        const Range steps = visible & seg.yIn(Range{y - pen.after, y + pen.before});
        if (steps.empty())
            continue;
        const i128 xa = seg.xAt(steps.lo);
        const i128 xb = seg.xAt(steps.hi);
        s.span(std::min(xa, xb) - pen.before, std::max(xa, xb) + pen.after, i64(y), c);
    }
}

} // namespace

void Canvas::lineTo(std::int32_t x, std::int32_t y)
{
    const Point from = pos_;
    pos_ = {x, y};
    if (from != pos_) {
        const Surface s = surfaceOf(pixels());
        if (s.width > 0) {
            const Segment seg(from, pos_);
            if (penWidth_ > 1)
                wideLine(s, seg, PenReach(penWidth_), penColor_);
            else
                thinLine(s, seg, penColor_);
        }
    }
    changed();
}

void Canvas::rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    const Surface s = surfaceOf(pixels());
    const i64 left = std::min(x1, x2), right = i64(std::max(x1, x2)) - 1;
    const i64 top = std::min(y1, y2), bottom = i64(std::max(y1, y2)) - 1;
    if (s.width > 0 && left <= right && top <= bottom) {
        // The ring stamped with the pen square covers the box grown by the pen's reach, except
        // for the inner pixels that no square stamped on the ring reaches: those take the brush.
        const PenReach pen(penWidth_);
        const Range outerRows = Range{top - pen.before, bottom + pen.after};
        const Range outerColumns = Range{left - pen.before, right + pen.after};
        const Range innerRows = Range{top + 1 + pen.after, bottom - 1 - pen.before};
        const Range innerColumns = Range{left + 1 + pen.after, right - 1 - pen.before};
        const Range rows = outerRows & s.rows();
        for (i128 y = rows.lo; y <= rows.hi; ++y) {
            const i64 row = i64(y);
            if (innerColumns.empty() || y < innerRows.lo || y > innerRows.hi) {
                s.span(outerColumns.lo, outerColumns.hi, row, penColor_);
            } else {
                s.span(outerColumns.lo, innerColumns.lo - 1, row, penColor_);
                s.span(innerColumns.lo, innerColumns.hi, row, brushColor_);
                s.span(innerColumns.hi + 1, outerColumns.hi, row, penColor_);
            }
        }
    }
    changed();
}

int Canvas::textHeight()
{
    const Font font(primary_, fallback_.get(), fontHeight_);
    return font.exists() ? font.cellHeight() : 0;
}

bool Canvas::glyphsInsideCells(std::u16string_view text)
{
    const Font font(primary_, fallback_.get(), fontHeight_);
    if (!font.exists())
        return true;
    bool inside = true;
    forEachCodePoint(text, [&](char32_t cp) {
        const Glyph &g = font.glyph(cp);
        const bool empty = g.right < g.left;
        if (!empty && (g.left < 0 || g.right >= g.advance || g.top < 0 || g.bottom >= font.cellHeight()))
            inside = false;
    });
    return inside;
}

int Canvas::textWidth(std::u16string_view text)
{
    const Font font(primary_, fallback_.get(), fontHeight_);
    if (!font.exists())
        return 0;
    i64 width = 0;
    forEachCodePoint(text, [&](char32_t cp) { width = std::min<i64>(width + font.glyph(cp).advance, INT_MAX); });
    return int(width);
}

void Canvas::textOut(std::int32_t x, std::int32_t y, std::u16string_view text)
{
    drawText(x, y, text, INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX);
}

void Canvas::textOut(std::int32_t x, std::int32_t y, std::u16string_view text, const ClipRect &clip)
{
    drawText(x, y, text, clip.left, clip.right, clip.top, clip.bottom);
}

void Canvas::drawText(std::int32_t x, std::int32_t y, std::u16string_view text, std::int32_t clipLeft,
                      std::int32_t clipRight, std::int32_t clipTop, std::int32_t clipBottom)
{
    const Font font(primary_, fallback_.get(), fontHeight_);
    i64 width = 0;
    if (font.exists()) {
        // Labels are short: their glyphs are looked up into a small buffer, no allocation.
        constexpr std::size_t shortText = 32;
        const Glyph *buffer[shortText];
        std::vector<const Glyph *> longLine;
        const Glyph **line = buffer;
        std::size_t count = 0;
        i64 reachBack = 0;
        bool forwardOnly = true;
        if (text.size() > shortText) {
            longLine.resize(text.size());
            line = longLine.data();
        }
        forEachCodePoint(text, [&](char32_t cp) {
            const Glyph *g = &font.glyph(cp);
            line[count] = g;
            width = std::min<i64>(width + g->advance, INT_MAX);
            if (g->right >= g->left)
                reachBack = std::max<i64>(reachBack, -i64(g->left));
            forwardOnly = forwardOnly && g->advance >= 0;
            ++count;
        });

        const Surface s = surfaceOf(pixels());
        const i64 cell = font.cellHeight();
        const Range columns = s.columns() & Range{clipLeft, clipRight};
        const Range clipRows = s.rows() & Range{clipTop, clipBottom};
        if (!columns.empty() && !clipRows.empty() && width > 0 && cell > 0) {
            const Range rows = clipRows & Range{y, y + cell - 1};
            const Range box = columns & Range{x, i128(x) + width - 1};
            if (!box.empty())
                for (i128 row = rows.lo; row <= rows.hi; ++row)
                    s.span(box.lo, box.hi, i64(row), brushColor_);

            i64 penX = x;
            for (std::size_t n = 0; n < count; ++n) {
                const Glyph *g = line[n];
                const bool visible = penX + g->right >= columns.lo && penX + g->left <= columns.hi
                                     && i64(y) + g->bottom >= clipRows.lo && i64(y) + g->top <= clipRows.hi;
                if (visible) {
                    for (const GlyphRun &run : g->runs) {
                        const i64 row = i64(y) + run.dy;
                        if (row >= clipRows.lo && row <= clipRows.hi) {
                            const Range part = columns & Range{penX + run.dx, penX + run.dx + run.length - 1};
                            if (!part.empty())
                                s.span(part.lo, part.hi, row, fontColor_);
                        }
                    }
                }
                penX += g->advance;
                // The pen only moves right, and no later glyph reaches further left of it than
                // reachBack: past the last visible column plus that, nothing more shows.
                if (forwardOnly && penX - reachBack > columns.hi)
                    break;
            }
        }
    }
    pos_ = {std::int32_t(std::min<i64>(i64(x) + width, INT32_MAX)), y};
    changed();
}

} // namespace raster
