// The bounds of a piece of a segment from the jets of a map's formulas, in interval arithmetic.
#include "curve/MapImage.h"

#include <cmath>

namespace curve {

namespace {

using ext::Extended;
using ext::Interval;

// As for the built-in map: a quarter pixel of chord, half a pixel from rounding the ends, half
// a pixel of rasterising and a pixel of pen, with room to spare.
constexpr double kPixelMargin = 4;

// The values of a formula once stored to a 64-bit real: within 2^-53 of themselves.
Interval storedValues(const Interval &v)
{
    return ext::mul(v, Interval{1 - 0x1p-52, 1 + 0x1p-52});
}

// Whether the pixel coordinates c, one way or other off by the margin, miss 0 .. last.
bool misses(const Interval &c, int last)
{
    return ext::lessBound(Extended(last + kPixelMargin), c.lo) || ext::lessBound(c.hi, Extended(-kPixelMargin));
}

// How far one pixel coordinate, scaled by |k|, strays from its chord.
Extended deviation(const Jet &j, double k)
{
    const Extended byRate = ext::mulUp(j.rate.width(), 0.25);
    return ext::mulUp(ext::minBound(byRate, j.value.width()), std::fabs(k));
}

} // namespace

PieceBound boundPiece(const PieceImage &image, const Mapping &m)
{
    PieceBound bound;
    const std::uint8_t flags = image.first.flags | image.second.flags;
    if ((flags & kUndefined) != 0) {
        bound.mayReachBitmap = false;
        return bound;
    }
    // Column kx * x + qx and row qy - ky * y, as PixX and PixY form them.
    const Interval column =
        ext::add(ext::mul(Interval::point(m.kx), storedValues(image.first.value)), Interval::point(m.qx));
    const Interval row =
        ext::sub(Interval::point(m.qy), ext::mul(Interval::point(m.ky), storedValues(image.second.value)));
    if (misses(column, m.width - 1) || misses(row, m.height - 1)) {
        bound.mayReachBitmap = false;
        return bound;
    }
    if ((flags & (kPartlyUndefined | kMayJump)) != 0) {
        bound.chordDeviation = HUGE_VAL;
        bound.joinable = false;
        return bound;
    }
    const Extended dx = deviation(image.first, m.kx);
    const Extended dy = deviation(image.second, m.ky);
    bound.chordDeviation = ext::toDoubleUp(ext::sqrtUp(ext::addUp(ext::mulUp(dx, dx), ext::mulUp(dy, dy))));
    return bound;
}

} // namespace curve
