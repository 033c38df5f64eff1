// The choice of the grid's lines among an axis's ticks.
#include "axis/GridLines.h"

#include <cmath>

namespace axis {
namespace {

// The largest stride tried: beyond it no two multiples fit the 32-bit tick indices anyway.
constexpr std::int64_t kMaxStride = 5'000'000'000'000'000'000;

// The multiples of m (m > 0) nearest to v from above and from below, without overflow for the
// tick indices (|v| < 2^41) and every stride up to kMaxStride.
std::int64_t multipleAtLeast(std::int64_t v, std::int64_t m)
{
    const std::int64_t q = v / m;
    const std::int64_t r = v % m;
    return (r > 0 ? q + 1 : q) * m;
}

std::int64_t multipleAtMost(std::int64_t v, std::int64_t m)
{
    const std::int64_t q = v / m;
    const std::int64_t r = v % m;
    return (r < 0 ? q - 1 : q) * m;
}

} // namespace

GridLines gridLinesOf(const TickRange &ticks, double a, double b, double pixelsPerUnit)
{
    GridLines lines;
    lines.step = ticks.scale.step;
    if (ticks.from > ticks.to)
        return lines;
    // Only the first tick can stand before the window (left of a for a >= 0), and only a first
    // tick drawn alone after it.
    std::int64_t lo = ticks.from;
    std::int64_t hi = ticks.to;
    if (tickValue(lines.step, lo) < a)
        ++lo;
    if (lo <= hi && tickValue(lines.step, hi) > b)
        --hi;
    if (lo > hi)
        return lines;

    // The spacing of neighbouring ticks in pixels, in plain doubles: a relative error of a few
    // units in the last place, which the margin covers, so lines said to be 8 pixels apart are
    // at least 8 apart on the rounded pixels too.
    const double tickSpacing = lines.step * std::fabs(pixelsPerUnit);
    const double wanted = kMinGridSpacing * (1 + 0x1p-40);
    // 1, 2, 5, 10, 20, 50, ...: the lines stay on round values, so they meet the labels that
    // read as round numbers.
    static constexpr int kMantissas[] = {1, 2, 5};
    std::int64_t decade = 1;
    int n = 0;
    while (static_cast<double>(decade * kMantissas[n]) * tickSpacing < wanted && decade * kMantissas[n] < kMaxStride) {
        if (++n == 3) {
            n = 0;
            decade *= 10;
        }
    }
    lines.stride = decade * kMantissas[n];
    lines.first = multipleAtLeast(lo, lines.stride);
    lines.last = multipleAtMost(hi, lines.stride);
    return lines;
}

} // namespace axis
