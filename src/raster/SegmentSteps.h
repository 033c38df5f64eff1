// The integer arithmetic of a segment's pixels: where each step of the walk lies, and which steps
// fall in a range of rows or columns. Exact in any signed integer type wide enough for the
// segment: 64 bits for segments near the image (kNarrowLimit), 128 bits for any other.
#pragma once

#include "raster/Color.h"

#include <algorithm>
#include <cstdint>

namespace raster::detail {

using i64 = std::int64_t;
// Products of a 33-bit step count with 35-bit distances need more than 64 bits.
__extension__ typedef __int128 i128;

// Segment ends, image sizes and pen widths up to this in magnitude keep every quantity below
// 2^61: coordinates (the ends, the image's edges grown by the pen's reach) stay below 2L, the
// distances the clipping forms below 4L, the major extent n below 2L and the steps within 0..n,
// so 2*n*distance and 2*step*d stay below 2^60. 32-bit targets (WebAssembly) emulate each 128-bit
// product and quotient through a runtime call; these segments need none.
inline constexpr i64 kNarrowLimit = i64(1) << 28;

// a / b rounded down and up, for b > 0. Dividing only once: 128-bit division is a library call.
template <class W>
constexpr W floorDiv(W a, W b)
{
    const W q = a / b;
    return (q * b != a && a < 0) ? q - 1 : q;
}
template <class W>
constexpr W ceilDiv(W a, W b)
{
    const W q = a / b;
    return (q * b != a && a > 0) ? q + 1 : q;
}

// A closed interval of steps, coordinates or columns; empty when lo > hi.
template <class W>
struct Interval {
    W lo;
    W hi;
    constexpr bool empty() const { return lo > hi; }
    constexpr Interval operator&(const Interval &o) const { return {std::max(lo, o.lo), std::min(hi, o.hi)}; }
};

// The width-1 pixels of a segment, walked one step at a time along its major axis, the one with
// the longer extent (x on a tie). Step t lies at major coordinate m0 + sm*t and minor coordinate
// s0 + floor((2*t*d + n) / (2*n)), n being the major extent and d the signed minor one: the pixel
// nearest to the ideal line, an exact half going to the larger coordinate. That is
// floor(ideal + 1/2) in the image's own coordinates, so the segment's direction does not matter.
// W is the width of the arithmetic: i128 always suffices, i64 when ends and ranges are within
// kNarrowLimit.
template <class W>
struct Segment {
    using Range = Interval<W>;

    bool xMajor;
    i64 m0, s0;
    i64 sm;
    i64 n; // > 0
    i64 d; // |d| <= n

    constexpr Segment(Point p, Point q)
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

    constexpr W majorAt(W t) const { return m0 + sm * t; }
    constexpr W minorAt(W t) const { return s0 + floorDiv<W>(2 * t * d + n, 2 * W(n)); }
    constexpr W xAt(W t) const { return xMajor ? majorAt(t) : minorAt(t); }

    // The steps whose major coordinate lies in c.
    constexpr Range majorIn(Range c) const
    {
        return sm > 0 ? Range{c.lo - m0, c.hi - m0} : Range{m0 - c.hi, m0 - c.lo};
    }

    // The steps whose minor coordinate lies in c; the minor coordinate never decreases with t
    // when d >= 0 and never increases when d < 0, so they form one interval.
    constexpr Range minorIn(Range c) const
    {
        const W nn = 2 * W(n);
        const W lo = c.lo - s0;
        const W hi = c.hi - s0;
        if (d == 0)
            return (lo <= 0 && 0 <= hi) ? Range{0, W(INT64_MAX)} : Range{1, 0};
        if (d > 0)
            return {ceilDiv<W>(nn * lo - n, 2 * W(d)), ceilDiv<W>(nn * hi + n, 2 * W(d)) - 1};
        const W e = -2 * W(d);
        return {floorDiv<W>(-nn * hi - n, e) + 1, floorDiv<W>(n - nn * lo, e)};
    }

    // The steps whose y coordinate lies in c.
    constexpr Range yIn(Range c) const { return xMajor ? minorIn(c) : majorIn(c); }
};

// Whether a segment from p to q on an image of width x height, drawn with a pen of penWidth,
// can be walked and clipped in 64 bits.
constexpr bool fitsNarrow(Point p, Point q, i64 width, i64 height, i64 penWidth)
{
    const auto near = [](i64 v) { return -kNarrowLimit <= v && v <= kNarrowLimit; };
    return near(p.x) && near(p.y) && near(q.x) && near(q.y) && near(width) && near(height) && near(penWidth);
}

} // namespace raster::detail
