// The bounds of a piece of a segment from the jets of a map's formulas, in 64-bit reals rounded
// outward, with plain arithmetic and explicit margins for its rounding.
#include "curve/MapImage.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace curve {

namespace {

using ext::Interval;

// As for the built-in map: a quarter pixel of chord, half a pixel from rounding the ends, half
// a pixel of rasterising and a pixel of pen, with room to spare.
constexpr double kPixelMargin = 4;

// The few 64-bit operations below, each rounded once, stay within this relative error (the
// widths and magnitudes of the formulas' bounds are formed rounded to nearest too); the map's
// store of its values adds 2^-53.
constexpr double kRelativeMargin = 0x1p-48;

struct Range {
    double lo, hi;
};

// An interval's bounds as 64-bit reals, rounded outward (infinite beyond the range).
Range outward(const Interval &v)
{
    return {ext::toDoubleDown(v.lo), ext::toDoubleUp(v.hi)};
}

// k * v + q in pixels, each end with how far rounding (of the map's store, of PixX / PixY and of
// this arithmetic) and the pen may move it, against 0 .. last. An infinite end lies beyond every
// pixel; no NaN arises while k is finite and nonzero and q finite.
bool misses(double k, Range v, double q, int last)
{
    const auto end = [&](double value, double away) {
        const double p = k * value + q;
        if (!std::isfinite(p))
            return p;
        return p + away * ((std::fabs(k * value) + std::fabs(q)) * kRelativeMargin + kPixelMargin);
    };
    // The end further down after the map, and the end further up, each moved outward.
    const bool rising = k > 0;
    const double lo = end(rising ? v.lo : v.hi, -1), hi = end(rising ? v.hi : v.lo, +1);
    return lo > last || hi < 0;
}

// How far one pixel coordinate, scaled by |k|, strays from its chord.
double deviation(const FormulaOnPiece &f, double k)
{
    return std::fabs(k) * std::min({f.valueHi - f.valueLo, f.rateWidth / 4, f.bend / 8});
}

} // namespace

FormulaOnPiece formulaOnPiece(const Jet &j)
{
    const Range value = outward(j.value), rate = outward(j.rate);
    return {value.lo, value.hi, rate.hi - rate.lo, HUGE_VAL, j.flags};
}

PieceBound boundPiece(const PieceImage &image, const Mapping &m)
{
    PieceBound bound;
    const std::uint8_t flags = image.first.flags | image.second.flags;
    // Column kx * x + qx and row qy - ky * y, as PixX and PixY form them.
    if ((flags & kUndefined) != 0 || misses(m.kx, {image.first.valueLo, image.first.valueHi}, m.qx, m.width - 1) ||
        misses(-m.ky, {image.second.valueLo, image.second.valueHi}, m.qy, m.height - 1)) {
        bound.mayReachBitmap = false;
        return bound;
    }
    if ((flags & (kPartlyUndefined | kMayJump)) != 0) {
        bound.chordDeviation = HUGE_VAL;
        bound.joinable = false;
        return bound;
    }
    const double dx = deviation(image.first, m.kx);
    const double dy = deviation(image.second, m.ky);
    // A NaN can only come from an unusable mapping; it reads as infinitely far.
    const double d = std::sqrt(dx * dx + dy * dy) * (1 + kRelativeMargin) + 1e-9;
    bound.chordDeviation = d == d ? d : HUGE_VAL;
    return bound;
}

} // namespace curve
