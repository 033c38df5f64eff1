// The picture's operations: bitmap set-up, the world-to-pixel mapping, world segments, axes and
// the true image of the sides.
#include "engine/Drawing.h"

#include "axis/AxisTicks.h"
#include "raster/Decimal.h"
#include "ext/Extended.h"
#include "axis/TickPainter.h"
#include "curve/MapJets.h"

#include <algorithm>
#include <string_view>

namespace engine {

namespace {

using ext::Extended;

// What sets the two axes apart: whether the ticks stand on rows, and where the labels stand, in
// pixels along the axis and across it from the tick (or the window's end) and the axis line.
struct AxisStyle {
    bool vertical;
    axis::Offset tickLabel;
    axis::Offset endLabel;      // "*10"
    axis::Offset exponentLabel; // the step's exponent, set a little higher
    // The y axis first writes four blanks where "*10" goes: a box in the brush colour under the end
    // label, which has always been part of its picture.
    bool blankBeforeEndLabel;
};

constexpr AxisStyle kXAxis{false, {3, 5}, {-40, 5}, {-20, 1}, false};
constexpr AxisStyle kYAxis{true, {-15, -25}, {10, 5}, {3, 25}, true};

} // namespace

void Drawing::SetSize(std::int32_t W, std::int32_t H)
{
    bitmap_.setPixelFormat24();
    bitmap_.setWidth(W);
    bitmap_.setHeight(H);
}

void Drawing::SetWindow(double x1, double x2, double y1, double y2)
{
    const Extended W = pictureWidth();
    const Extended H = pictureHeight();
    // Each coefficient is stored before the next is formed: a fault leaves the later ones as
    // they were.
    kx = ext::store(ext::div(W, ext::sub(x2, x1)));
    ky = ext::store(ext::div(H, ext::sub(y2, y1)));
    qx = ext::store(ext::mul(-static_cast<Extended>(x1), kx));
    qy = ext::store(ext::mul(y2, ky));
}

std::int32_t Drawing::PixX(double x)
{
    return ext::roundToInt32(ext::add(ext::mul(kx, x), qx));
}

std::int32_t Drawing::PixY(double y)
{
    return ext::roundToInt32(ext::sub(qy, ext::mul(ky, y)));
}

std::optional<std::int32_t> Drawing::tryPixX(double x)
{
    return axis::tryPixelOf(axis::columnsOf(kx, qx), x);
}

std::optional<std::int32_t> Drawing::tryPixY(double y)
{
    return axis::tryPixelOf(axis::rowsOf(ky, qy), y);
}

void Drawing::Background(std::uint8_t R, std::uint8_t G, std::uint8_t B)
{
    const raster::Color c = raster::rgb(R, G, B);
    raster::Canvas &canvas = this->canvas();
    canvas.setPenColor(c);
    canvas.setBrushColor(c);
    // Pen and brush of one colour: the rectangle covers every pixel whatever the pen width.
    canvas.rectangle(0, 0, pictureWidth(), pictureHeight());
}

void Drawing::Line(const TPoint2D &P, const TPoint2D &Q, std::uint8_t R, std::uint8_t G, std::uint8_t B)
{
    raster::Canvas &canvas = this->canvas();
    canvas.setPenColor(raster::rgb(R, G, B));
    const std::int32_t px = PixX(P.x);
    const std::int32_t py = PixY(P.y);
    canvas.moveTo(px, py);
    const std::int32_t qx = PixX(Q.x);
    const std::int32_t qy = PixY(Q.y);
    canvas.lineTo(qx, qy);
}

void Drawing::HLine(double xa, double xb, double y, std::uint8_t R, std::uint8_t G, std::uint8_t B)
{
    const TPoint2D P{xa, y, 0};
    const TPoint2D Q{xb, y, 0};
    Line(P, Q, R, G, B);
}

void Drawing::VLine(double ya, double yb, double x, std::uint8_t R, std::uint8_t G, std::uint8_t B)
{
    const TPoint2D P{x, ya, 0};
    const TPoint2D Q{x, yb, 0};
    Line(P, Q, R, G, B);
}

void Drawing::XAxis(double xa, double xb, double y, std::uint8_t R, std::uint8_t G, std::uint8_t B)
{
    HLine(xa, xb, y, R, G, B);
    drawAxis(false, xa, xb, y, raster::rgb(R, G, B));
}

void Drawing::YAxis(double ya, double yb, double x, std::uint8_t R, std::uint8_t G, std::uint8_t B)
{
    VLine(ya, yb, x, R, G, B);
    drawAxis(true, ya, yb, x, raster::rgb(R, G, B));
}

void Drawing::drawAxis(bool vertical, double a, double b, double across, raster::Color c)
{
    const AxisStyle &style = vertical ? kYAxis : kXAxis;
    raster::Canvas &canvas = this->canvas();
    canvas.setFontColor(c);
    canvas.setPenColor(c);

    // Along a vertical axis world values become rows, across it columns; and the reverse.
    const axis::Mapping along = style.vertical ? axis::rowsOf(ky, qy) : axis::columnsOf(kx, qx);
    const std::int32_t crossing = style.vertical ? PixX(across) : PixY(across);
    const std::int32_t extent = style.vertical ? pictureHeight() : pictureWidth();

    const axis::TickRange ticks = axis::ticksBetween(a, b);
    axis::TickLayout layout;
    layout.step = ticks.scale.step;
    layout.mapping = along;
    layout.vertical = style.vertical;
    layout.crossing = crossing;
    layout.label = style.tickLabel;
    // A tick further than this from the bitmap shows neither mark nor label.
    const std::int64_t margin =
        64 + std::max(canvas.penWidth(), 1) + canvas.textWidth(u"-2147483648") + canvas.textHeight();
    layout.lowest = static_cast<std::int32_t>(std::max<std::int64_t>(INT32_MIN, -margin));
    layout.highest = static_cast<std::int32_t>(std::min<std::int64_t>(INT32_MAX, extent + margin));
    axis::drawTicks(canvas, ticks.from, ticks.to, layout);

    const std::int32_t end = axis::pixelOf(along, b);
    const auto textAt = [&](axis::Offset at, std::u16string_view text) {
        const std::int32_t p = axis::shifted(end, at.along);
        const std::int32_t q = axis::shifted(crossing, at.across);
        if (style.vertical)
            canvas.textOut(q, p, text);
        else
            canvas.textOut(p, q, text);
    };
    if (style.blankBeforeEndLabel)
        textAt(style.endLabel, u"    ");
    textAt(style.endLabel, u"*10");
    textAt(style.exponentLabel, raster::Decimal(ticks.scale.k).view());
}

std::optional<curve::Pixel> Drawing::imagePixel(const TPoint2D &P)
{
    TPoint2D image;
    if (!map.tryTransform(P, image))
        return std::nullopt;
    const std::optional<std::int32_t> column = tryPixX(image.x);
    const std::optional<std::int32_t> row = column ? tryPixY(image.y) : std::nullopt;
    if (!row)
        return std::nullopt;
    return curve::Pixel{*column, *row};
}

void Drawing::trueImageOfSide(const TPoint2D &P, const TPoint2D &Q, std::uint8_t R, std::uint8_t G, std::uint8_t B)
{
    if (!map.readable())
        return;
    raster::Canvas &canvas = this->canvas();
    canvas.setPenColor(raster::rgb(R, G, B));
    struct Pen {
        raster::Canvas &canvas;
        void moveTo(curve::Pixel p) { canvas.moveTo(p.x, p.y); }
        void lineTo(curve::Pixel p) { canvas.lineTo(p.x, p.y); }
        // The pen's own square at the point: the end stamp of any stroke through it. Beyond
        // the last column or row there is nothing to show.
        void dot(curve::Pixel p)
        {
            if (p.x < INT32_MAX && p.y < INT32_MAX)
                canvas.rectangle(p.x, p.y, p.x + 1, p.y + 1);
        }
    } pen{canvas};
    const curve::Mapping mapping{kx, qx, ky, qy, pictureWidth(), pictureHeight()};
    const auto image = [this](plane::Point w) { return imagePixel(point2DOf(w)); };
    // The built-in map has exact bounds from its terms; any other map its formulas' jets.
    if (map.isBuiltIn()) {
        curve::traceImageOfSide(planePointOf(P), planePointOf(Q), mapping, image, pen);
    } else {
        curve::traceImageOfSegment(planePointOf(P), planePointOf(Q), mapping,
                                   curve::MapJets(map.program(0), map.program(1)), image, pen);
    }
}

} // namespace engine
