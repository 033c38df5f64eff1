// The integer arithmetic of a segment's pixels: where each step of the walk lies, which steps
// fall in a range of rows or columns, and the walks that follow them without dividing. Exact in
// any signed integer type wide enough for the segment: 64 bits for segments near the image
// (kNarrowLimit), 128 bits for any other.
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

// A segment's steps taken one at a time, without division. The minor coordinate is s0 + q with
// 2*n*q + r = 2*t*d + n and 0 <= r < 2*n, so each step adds 2*d to r and carries into q. The walk
// keeps r for d >= 0 and 2*n - 1 - r for d < 0: either grows by 2*|d| and carries at 2*n, the
// minor coordinate then moving by the sign of d. Plain 64-bit: the quantities of the steps near
// the image are small, however far the segment's ends.
struct Walk {
    i64 major, minor;
    i64 rest;   // 0 <= rest < nn
    i64 sm;     // the major coordinate's move per step
    i64 across; // the minor coordinate's move on a carry
    i64 rise;   // 2*|d|
    i64 nn;     // 2*n

    constexpr i64 x(bool xMajor) const { return xMajor ? major : minor; }
    constexpr i64 y(bool xMajor) const { return xMajor ? minor : major; }

    // Without branches: where the minor coordinate moves is as good as random.
    constexpr void advance()
    {
        major += sm;
        rest += rise;
        const bool carry = rest >= nn;
        rest -= carry ? nn : 0;
        minor += carry ? across : 0;
    }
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

    // The walk standing on step t, 0 <= t <= n + 1.
    constexpr Walk walkFrom(W t) const;
};

template <class W>
constexpr Walk Segment<W>::walkFrom(W t) const
{
    const W nn = 2 * W(n);
    const W numerator = 2 * t * d + n;
    const W q = floorDiv<W>(numerator, nn);
    const i64 r = i64(numerator - q * nn);
    return d < 0 ? Walk{i64(majorAt(t)), i64(s0 + q), 2 * n - 1 - r, sm, -1, -2 * d, 2 * n}
                 : Walk{i64(majorAt(t)), i64(s0 + q), r, sm, 1, 2 * d, 2 * n};
}

// The pen square, reaching `before` up and left and `after` down and right, stamped on the steps
// `visible` of a segment (not empty): the columns it covers on row y, none if it does not reach
// the row. The steps that reach a row form one interval, and since x moves by at most one pixel
// per step, their squares join into one span from the first step's square to the last one's.
template <class W>
constexpr Interval<W> strokeRow(const Segment<W> &seg, Interval<W> visible, i64 before, i64 after, W y)
{
    const Interval<W> steps = visible & seg.yIn(Interval<W>{y - after, y + before});
    if (steps.empty())
        return steps;
    const W xa = seg.xAt(steps.lo);
    const W xb = seg.xAt(steps.hi);
    return {std::min(xa, xb) - before, std::max(xa, xb) + after};
}

// The steps 0..n whose pen square can touch a width x height image: those on the image grown by
// the pen's reach.
template <class W>
constexpr Interval<W> stepsInReach(const Segment<W> &seg, i64 width, i64 height, i64 before, i64 after)
{
    const Interval<W> grownColumns{-after, width - 1 + before};
    const Interval<W> grownRows{-after, height - 1 + before};
    return Interval<W>{0, seg.n} & seg.majorIn(seg.xMajor ? grownColumns : grownRows)
           & seg.minorIn(seg.xMajor ? grownRows : grownColumns);
}

// The spans of strokeRows below, each row by itself: for a pen so wide that far more steps than
// rows are in reach.
template <class W, class Emit>
constexpr void strokeRowsOneByOne(const Segment<W> &seg, Interval<W> visible, i64 before, i64 after,
                                  Interval<i64> rows, Emit &&emit)
{
    const W ya = seg.xMajor ? seg.minorAt(visible.lo) : seg.majorAt(visible.lo);
    const W yb = seg.xMajor ? seg.minorAt(visible.hi) : seg.majorAt(visible.hi);
    const Interval<W> reached =
        Interval<W>{rows.lo, rows.hi} & Interval<W>{std::min(ya, yb) - before, std::max(ya, yb) + after};
    for (W y = reached.lo; y <= reached.hi; ++y) {
        const Interval<W> columns = strokeRow(seg, visible, before, after, y);
        if (!columns.empty())
            emit(i64(y), columns.lo, columns.hi);
    }
}

// The same spans for every row within `rows` that the stroke reaches, in the order the walk meets
// them, as emit(y, lo, hi), and with no division per row. Along the walk y never decreases or
// never increases; in u = down * y it never decreases, and the steps that reach row u = U are
// those with u in U - behind .. U + ahead. That interval moves along the walk as U does, so each
// of its ends is followed from the row before. The divisions that start it are of width W; all
// after them is 64-bit, every quantity then being a step or a coordinate near the image.
template <class W, class Emit>
constexpr void strokeRows(const Segment<W> &seg, Interval<W> visible, i64 before, i64 after, Interval<i64> rows,
                          Emit &&emit)
{
    const i64 down = seg.xMajor ? (seg.d < 0 ? -1 : 1) : seg.sm;
    const i64 behind = down > 0 ? after : before;
    const i64 ahead = down > 0 ? before : after;
    const i64 first = i64(visible.lo), last = i64(visible.hi);
    const auto spanOf = [&](i64 xa, i64 xb) {
        return Interval<i64>{std::min(xa, xb) - before, std::max(xa, xb) + after};
    };

    if (!seg.xMajor) {
        // A step a row: row u holds step u - c. The squares reaching row U are those of the steps
        // U - behind - c .. U + ahead - c, cut to the visible ones, and x is walked at both ends.
        const i64 c = down * seg.m0;
        const i64 uLo = std::max(first + c - ahead, down > 0 ? rows.lo : -rows.hi);
        const i64 uHi = std::min(last + c + behind, down > 0 ? rows.hi : -rows.lo);
        Walk back = seg.walkFrom(visible.lo), front = back;
        i64 backStep = first, frontStep = first;
        for (i64 u = uLo; u <= uHi; ++u) {
            const i64 backWanted = std::clamp(u - behind - c, first, last);
            const i64 frontWanted = std::clamp(u + ahead - c, first, last);
            for (; backStep < backWanted; ++backStep)
                back.advance();
            for (; frontStep < frontWanted; ++frontStep)
                front.advance();
            const Interval<i64> span = spanOf(back.minor, front.minor);
            emit(down * u, span.lo, span.hi);
        }
        return;
    }

    // Runs of steps on one row: x is linear in the step, and the first step on or past row v,
    // g(v) = ceil((2*n*(v - down*s0) - n + [down < 0]) / (2*|d|)), grows by 2*n / (2*|d|) or one
    // more from row to row, as its remainder tells.
    const i64 uStart = down * i64(seg.minorAt(visible.lo));
    const i64 uEnd = down * i64(seg.minorAt(visible.hi));
    const i64 uLo = std::max(uStart - ahead, down > 0 ? rows.lo : -rows.hi);
    const i64 uHi = std::min(uEnd + behind, down > 0 ? rows.hi : -rows.lo);
    struct RunStart {
        i64 v, g, e; // e = D*g - N(v), 0 <= e < D
    };
    const i64 nn = 2 * seg.n;
    const i64 dd = 2 * (seg.d < 0 ? -seg.d : seg.d);
    RunStart start{uStart + 1, 0, 0};
    i64 quotient = 0, remainder = 0;
    // g is needed only for rows uStart + 1 .. uEnd, where it lies within the visible steps.
    if (uEnd > uStart) {
        const W numerator = W(nn) * (W(uStart + 1) - down * W(seg.s0)) - seg.n + (down < 0 ? 1 : 0);
        const W g = ceilDiv<W>(numerator, W(dd));
        start = RunStart{uStart + 1, i64(g), i64(g * dd - numerator)};
        quotient = nn / dd;
        remainder = nn % dd;
    }
    const auto next = [&](RunStart &run) {
        ++run.v;
        run.e -= remainder;
        const bool carry = run.e < 0;
        run.e += carry ? dd : 0;
        run.g += quotient + (carry ? 1 : 0);
    };
    RunStart back = start, front = start;
    for (i64 u = uLo; u <= uHi; ++u) {
        // The first step reaching row U is the first on row U - behind or past it; the last,
        // the one before the first on row U + ahead + 1.
        const i64 vBack = u - behind, vFront = u + ahead + 1;
        while (back.v < vBack)
            next(back);
        while (front.v < vFront && front.v <= uEnd)
            next(front);
        const i64 ta = vBack <= uStart ? first : back.g;
        const i64 tb = vFront > uEnd ? last : front.g - 1;
        const Interval<i64> span = spanOf(seg.m0 + seg.sm * ta, seg.m0 + seg.sm * tb);
        emit(down * u, span.lo, span.hi);
    }
}

// Whether a segment from p to q on an image of width x height, drawn with a pen of penWidth,
// can be walked and clipped in 64 bits.
constexpr bool fitsNarrow(Point p, Point q, i64 width, i64 height, i64 penWidth)
{
    const auto near = [](i64 v) { return -kNarrowLimit <= v && v <= kNarrowLimit; };
    return near(p.x) && near(p.y) && near(q.x) && near(q.y) && near(width) && near(height) && near(penWidth);
}

} // namespace raster::detail
