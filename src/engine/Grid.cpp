// The grid through the ticks of both axes and its image under the map, drawn by the Draw action
// under everything else when the grid is switched on.
#include "engine/Drawing.h"

#include "axis/AxisTicks.h"
#include "axis/TickPainter.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The lines of the axis from a to b on pixelsPerUnit, or none where the axis itself would fault
// (a reversed or empty window) or the mapping is unusable. With a < b finite and the mapping
// set (SetWindow succeeded: b - a is then far above the smallest normal), the tick step search
// cannot fault.
axis::GridLines linesOf(double a, double b, double pixelsPerUnit)
{
    if (!(a < b) || !std::isfinite(a) || !std::isfinite(b) || !std::isfinite(pixelsPerUnit) || pixelsPerUnit == 0)
        return {};
    return axis::gridLinesOf(axis::ticksBetween(a, b), a, b, pixelsPerUnit);
}

// The part of [lo, hi] where the built-in map is defined along one coordinate (its square
// roots need x >= 0 and y >= 0, -0 included); empty when lo > hi afterwards.
struct Span {
    double lo, hi;
    bool empty() const { return !(lo <= hi); }
};

Span inDomain(double a, double b)
{
    return {std::max(std::min(a, b), 0.0), std::max(a, b)};
}

} // namespace

Drawing::GridLines Drawing::gridLines()
{
    GridLines lines;
    lines.x = linesOf(x1, x2, kx);
    lines.y = linesOf(y1, y2, ky);
    return lines;
}

void Drawing::drawGridLines(std::uint8_t R, std::uint8_t G, std::uint8_t B)
{
    raster::Canvas &pen = canvas();
    pen.setPenColor(raster::rgb(R, G, B));
    const GridLines lines = gridLines();
    // Each line from the first row (or column) to one past the last: the end pixel left out, the
    // whole picture covered.
    for (std::int64_t i = lines.x.first; i <= lines.x.last; i += lines.x.stride) {
        if (const std::optional<std::int32_t> column = tryPixX(axis::tickValue(lines.x.step, i))) {
            pen.moveTo(*column, 0);
            pen.lineTo(*column, pictureHeight());
        }
    }
    for (std::int64_t i = lines.y.first; i <= lines.y.last; i += lines.y.stride) {
        if (const std::optional<std::int32_t> row = tryPixY(axis::tickValue(lines.y.step, i))) {
            pen.moveTo(0, *row);
            pen.lineTo(pictureWidth(), *row);
        }
    }
}

void Drawing::drawGridImage(std::uint8_t R, std::uint8_t G, std::uint8_t B)
{
    const GridLines lines = gridLines();
    // Only the part of each line inside the world window. The tracer of the built-in map draws
    // nothing for a side with an end outside the map's domain, so there the line is cut to the
    // domain first; a typed map's tracer cuts each curve where its map is undefined itself.
    const bool builtIn = map.isBuiltIn();
    const Span across = builtIn ? inDomain(y1, y2) : Span{std::min(y1, y2), std::max(y1, y2)};
    for (std::int64_t i = lines.x.first; i <= lines.x.last && !across.empty(); i += lines.x.stride) {
        const double x = axis::tickValue(lines.x.step, i);
        if (x >= 0 || !builtIn)
            trueImageOfSide(TPoint2D{x, across.lo, 0}, TPoint2D{x, across.hi, 0}, R, G, B);
    }
    const Span along = builtIn ? inDomain(x1, x2) : Span{std::min(x1, x2), std::max(x1, x2)};
    for (std::int64_t i = lines.y.first; i <= lines.y.last && !along.empty(); i += lines.y.stride) {
        const double y = axis::tickValue(lines.y.step, i);
        if (y >= 0 || !builtIn)
            trueImageOfSide(TPoint2D{along.lo, y, 0}, TPoint2D{along.hi, y, 0}, R, G, B);
    }
}

} // namespace engine
