// Bounds of the image of a straight piece under F, in plain 64-bit reals with explicit margins
// for their own rounding.
#include "curve/TrueImage.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace curve {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// A handful of correctly rounded operations on nonnegative values stays within this relative
// error, far below what any of the margins needs.
constexpr double kRelativeMargin = 0x1p-45;

// How far, in pixels, anything drawn for a piece can lie from its exact image: a quarter pixel
// of chord, half a pixel from rounding the ends, half a pixel of rasterising and a pixel of pen,
// with room to spare.
constexpr double kPixelMargin = 4;

struct Range {
    double lo, hi;
};

Range ordered(double a, double b)
{
    return a <= b ? Range{a, b} : Range{b, a};
}

// k * [lo, hi] + q for k != 0. Infinities stand for values beyond every finite pixel; no NaN
// arises, since k is finite and nonzero and q finite.
Range affine(double k, Range v, double q)
{
    return ordered(k * v.lo + q, k * v.hi + q);
}

// Whether [lo, hi], uncertain by err either way, misses [0, limit].
bool misses(Range r, double err, double limit)
{
    if (r.lo == kInf || r.hi == -kInf)
        return true;
    if (!(err < kInf))
        return false;
    return r.lo - err > limit || r.hi + err < 0;
}

// The largest distance between sqrt of a linear function going from u0 to u1 and its chord:
// (r1 - r0)^2 / (4 (r0 + r1)) with r = sqrt(u), formed as q * (q / (4 s)) with s = r0 + r1 and
// q = |u1 - u0| / s = |r1 - r0|, so no difference of nearly equal roots is taken and a value
// near the bottom of the range loses nothing that matters.
double rootDeviation(double u0, double u1)
{
    const double s = std::sqrt(u0) + std::sqrt(u1);
    if (s == 0)
        return 0;
    const double q = std::fabs(u1 - u0) / s;
    return q * (q / (4 * s));
}

} // namespace

PieceBound boundPiece(plane::Point a, plane::Point b, const Mapping &m)
{
    // The box of F over the rectangle spanned by a and b, in quarters so that the squares and
    // products of the largest coordinates the map can still store do not overflow here.
    const Range x = ordered(a.x, b.x);
    const Range y = ordered(a.y, b.y);
    const double xLo2 = x.lo / 2, xHi2 = x.hi / 2, yLo2 = y.lo / 2, yHi2 = y.hi / 2;
    const double rootXLo = std::sqrt(x.lo), rootXHi = std::sqrt(x.hi);
    const double rootYLo = std::sqrt(y.lo), rootYHi = std::sqrt(y.hi);
    // F.x / 4 = (x/2)^2 - sqrt(y)/2 + 1/2 falls with y, rises with x >= 0; F.y / 4 =
    // sqrt(x)/4 + (x/2)(y/2) - 1/4 rises with both.
    const Range fx4{xLo2 * xLo2 - rootYHi / 2 + 0.5, xHi2 * xHi2 - rootYLo / 2 + 0.5};
    const Range fy4{rootXLo / 4 + xLo2 * yLo2 - 0.25, rootXHi / 4 + xHi2 * yHi2 - 0.25};
    const double fx4Size = xHi2 * xHi2 + rootYHi / 2 + 0.5;
    const double fy4Size = rootXHi / 4 + xHi2 * yHi2 + 0.25;

    const Range column4 = affine(m.kx, fx4, m.qx / 4);
    const Range row4 = affine(-m.ky, fy4, m.qy / 4);
    // The rounding of the box, of the map's own arithmetic (its stores to 64-bit reals above all)
    // and of PixX / PixY grows with the size of the terms, not of their sum.
    const double columnErr =
        std::fabs(m.kx) * fx4Size * kRelativeMargin + std::fabs(m.qx / 4) * kRelativeMargin + kPixelMargin / 4;
    const double rowErr =
        std::fabs(m.ky) * fy4Size * kRelativeMargin + std::fabs(m.qy / 4) * kRelativeMargin + kPixelMargin / 4;

    PieceBound bound;
    bound.mayReachBitmap = !misses(column4, columnErr, (m.width - 1) / 4.0) &&
                           !misses(row4, rowErr, (m.height - 1) / 4.0);
    if (!bound.mayReachBitmap)
        return bound;

    // Along the piece x and y are linear in s, so x^2 strays from its chord by at most dx^2 / 4
    // and x*y by |dx dy| / 4; each square root by rootDeviation.
    const double dx = std::fabs(b.x - a.x);
    const double dy = std::fabs(b.y - a.y);
    const double alongX = dx * dx / 4 + 2 * rootDeviation(a.y, b.y);
    const double alongY = rootDeviation(a.x, b.x) + dx * dy / 4;
    const double px = std::fabs(m.kx) * alongX;
    const double py = std::fabs(m.ky) * alongY;
    // A NaN can only come from overflow; it reads as infinitely far.
    const double d = std::sqrt(px * px + py * py) * (1 + 0x1p-40) + 1e-9;
    bound.chordDeviation = d == d ? d : kInf;
    return bound;
}

plane::Point pointOnSide(plane::Point from, plane::Point to, double t)
{
    if (t == 0)
        return from;
    if (t == 1)
        return to;
    const auto along = [t](double a, double b) {
        // Every step rounds monotonically and -a is exact, so a + t(b - a) >= a + (-a) = 0 when
        // a, b >= 0 and t <= 1; the clamp keeps that promise whatever the arithmetic.
        const double v = a + t * (b - a);
        return a >= 0 && b >= 0 ? std::max(v, 0.0) : v;
    };
    return {along(from.x, to.x), along(from.y, to.y)};
}

} // namespace curve
