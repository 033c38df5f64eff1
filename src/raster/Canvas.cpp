// The canvas's drawing operations, writing straight into the bitmap's R, G, B bytes: segments
// clipped exactly before they are walked, wide strokes and rectangles as one span per visible
// row, and text as copies of monochrome glyphs.
#include "raster/Canvas.h"

#include "raster/Bitmap.h"
#include "raster/SegmentSteps.h"
#include "raster/TableGlyphs.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace raster {
namespace {

using detail::i128;
using detail::i64;
// Rectangles and text: 32-bit corners and positions moved by a 32-bit pen reach or text width.
using Range = detail::Interval<i64>;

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
    template <class W>
    void span(W lo, W hi, i64 y, Color c) const
    {
        const i64 a = i64(std::max<W>(lo, 0));
        const i64 b = i64(std::min<W>(hi, width - 1));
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

    // The columns lo..hi of rows top..bottom (rows inside the image) in one colour. Whole rows
    // that lie back to back in memory take one fill: a single call instead of one per row, which
    // counts where each fill is a call into the machine (WebAssembly's memory.fill).
    void block(i64 lo, i64 hi, i64 top, i64 bottom, Color c) const
    {
        const std::uint8_t r = std::uint8_t(c), g = std::uint8_t(c >> 8), bl = std::uint8_t(c >> 16);
        if (top <= bottom && lo <= 0 && hi >= width - 1 && stride == width * 3 && r == g && g == bl) {
            std::memset(at(0, top), r, size_t((bottom - top + 1) * stride));
            return;
        }
        for (i64 row = top; row <= bottom; ++row)
            span(lo, hi, row, c);
    }

    template <class W = i64>
    detail::Interval<W> rows() const { return {0, height - 1}; }
    template <class W = i64>
    detail::Interval<W> columns() const { return {0, width - 1}; }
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

template <class W>
void thinLine(const Surface &s, const detail::Segment<W> &seg, Color c)
{
    using Range = detail::Interval<W>;
    const Range majorCoords = seg.xMajor ? s.columns<W>() : s.rows<W>();
    const Range minorCoords = seg.xMajor ? s.rows<W>() : s.columns<W>();
    const Range steps = Range{0, seg.n - 1} & seg.majorIn(majorCoords) & seg.minorIn(minorCoords);
    if (steps.empty())
        return;

    // Start the walk at the first visible step, exactly where the unclipped walk would be.
    detail::Walk walk = seg.walkFrom(steps.lo);
    const i64 count = i64(steps.hi - steps.lo) + 1;
    // Both coordinates move one way only, so the pixels lie between the first and the last:
    // with those two in the image (always, by the clipping above; checked so that no fault can
    // ever write outside) the walk moves a pointer through the bytes, one add a step and one
    // on a carry, with no check a pixel.
    const detail::Walk end = seg.walkFrom(steps.hi);
    const auto inside = [&s, &seg](const detail::Walk &w) {
        const i64 x = w.x(seg.xMajor), y = w.y(seg.xMajor);
        return x >= 0 && x < s.width && y >= 0 && y < s.height;
    };
    if (!inside(walk) || !inside(end))
        return;
    const std::ptrdiff_t byMajor = std::ptrdiff_t(seg.xMajor ? walk.sm * 3 : walk.sm * s.stride);
    const std::ptrdiff_t byMinor = std::ptrdiff_t(seg.xMajor ? walk.across * s.stride : walk.across * 3);
    // An offset, not a pointer: after the last pixel it may point outside the bytes.
    std::ptrdiff_t at = s.at(walk.x(seg.xMajor), walk.y(seg.xMajor)) - s.bits;
    const std::uint8_t r = std::uint8_t(c), g = std::uint8_t(c >> 8), b = std::uint8_t(c >> 16);
    i64 rest = walk.rest;
    for (i64 k = 0; k < count; ++k) {
        s.bits[at] = r;
        s.bits[at + 1] = g;
        s.bits[at + 2] = b;
        at += byMajor;
        rest += walk.rise;
        const bool carry = rest >= walk.nn;
        rest -= carry ? walk.nn : 0;
        at += carry ? byMinor : 0;
    }
}

// The pen square stamped on steps 0..n, one span per row.
template <class W>
void wideLine(const Surface &s, const detail::Segment<W> &seg, const PenReach &pen, Color c)
{
    const detail::Interval<W> visible = detail::stepsInReach(seg, s.width, s.height, pen.before, pen.after);
    if (visible.empty())
        return;
    const auto span = [&](i64 y, W lo, W hi) { s.span(lo, hi, y, c); };
    // The walk takes each step in reach once, which beats dividing for each row unless a pen far
    // wider than the image puts far more steps than rows in reach.
    if (visible.hi - visible.lo <= 2 * (s.width + s.height))
        detail::strokeRows(seg, visible, pen.before, pen.after, s.rows(), span);
    else
        detail::strokeRowsOneByOne(seg, visible, pen.before, pen.after, s.rows(), span);
}

// The segment walked and clipped in the narrowest arithmetic that is exact for it.
template <class W>
void line(const Surface &s, Point from, Point to, int penWidth, Color c)
{
    const detail::Segment<W> seg(from, to);
    if (penWidth > 1)
        wideLine(s, seg, PenReach(penWidth), c);
    else
        thinLine(s, seg, c);
}

} // namespace

void Canvas::lineTo(std::int32_t x, std::int32_t y)
{
    const Point from = pos_;
    pos_ = {x, y};
    if (from != pos_) {
        const Surface s = surfaceOf(pixels());
        if (s.width > 0) {
            if (detail::fitsNarrow(from, pos_, s.width, s.height, penWidth_))
                line<i64>(s, from, pos_, penWidth_, penColor_);
            else
                line<i128>(s, from, pos_, penWidth_, penColor_);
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
        // Pen and brush of one colour (a background): the whole box is one block.
        if (penColor_ == brushColor_) {
            s.block(outerColumns.lo, outerColumns.hi, rows.lo, rows.hi, penColor_);
            changed();
            return;
        }
        for (i64 row = rows.lo; row <= rows.hi; ++row) {
            if (innerColumns.empty() || row < innerRows.lo || row > innerRows.hi) {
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
        // The glyphs of the text looked up into line (room for text.size()), then drawn.
        const auto layOutAndDraw = [&](const Glyph **line) {
            std::size_t count = 0;
            i64 reachBack = 0;
            bool forwardOnly = true;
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
                const Range box = columns & Range{x, i64(x) + width - 1};
                if (!box.empty())
                    for (i64 row = rows.lo; row <= rows.hi; ++row)
                        s.span(box.lo, box.hi, row, brushColor_);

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
        };
        // Labels are short: their glyphs go into a small buffer, no allocation. And with no
        // vector alive around it, nothing needs unwinding: in the web build each call there is
        // a plain call instead of one through the exception trampoline.
        constexpr std::size_t shortText = 32;
        if (text.size() <= shortText) {
            const Glyph *buffer[shortText];
            layOutAndDraw(buffer);
        } else {
            std::vector<const Glyph *> longLine(text.size());
            layOutAndDraw(longLine.data());
        }
    }
    pos_ = {std::int32_t(std::min<i64>(i64(x) + width, INT32_MAX)), y};
    changed();
}

} // namespace raster
