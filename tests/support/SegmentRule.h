// The pixel rule of a segment, stated on its own so that the canvas can be checked against it, in
// the tests and the fuzz targets alike. Slow by design: one pixel at a time.
#pragma once

#include "raster/Canvas.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace support {

// The pixels of one segment by the rule alone, for any 32-bit end points: step t of the n steps
// along the longer axis (x on a tie) lies at the pixel nearest to the ideal line, floor(ideal + 1/2)
// across it; width 1 sets steps 0 .. n-1, a wider pen its square on steps 0 .. n, reaching w/2
// up and left and the rest down and right. Each pixel of the bitmap is tested against it.
inline bool onSegment(raster::Point p, raster::Point q, int width, std::int64_t X, std::int64_t Y)
{
    __extension__ typedef __int128 i128;
    const std::int64_t dx = std::int64_t(q.x) - p.x, dy = std::int64_t(q.y) - p.y;
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const std::int64_t n = xMajor ? std::abs(dx) : std::abs(dy);
    if (n == 0)
        return false;
    const std::int64_t major0 = xMajor ? p.x : p.y, minor0 = xMajor ? p.y : p.x;
    const std::int64_t direction = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const std::int64_t across = xMajor ? dy : dx;
    const std::int64_t M = xMajor ? X : Y, m = xMajor ? Y : X;
    const auto minorAt = [&](i128 t) {
        const i128 num = 2 * t * across + n, den = 2 * i128(n);
        i128 q = num / den;
        if (q * den != num && num < 0)
            --q;
        return minor0 + q;
    };
    const std::int64_t before = width > 1 ? width / 2 : 0;
    const std::int64_t after = width > 1 ? width - 1 - before : 0;
    const std::int64_t lastStep = width > 1 ? n : n - 1;
    // The steps whose square reaches major coordinate M.
    i128 lo = direction > 0 ? i128(M) - after - major0 : i128(major0) - M - before;
    i128 hi = direction > 0 ? i128(M) + before - major0 : i128(major0) - M + after;
    lo = std::max<i128>(lo, 0);
    hi = std::min<i128>(hi, lastStep);
    for (i128 t = lo; t <= hi; ++t) {
        const i128 minor = minorAt(t);
        if (minor - before <= m && m <= minor + after)
            return true;
    }
    return false;
}

} // namespace support
