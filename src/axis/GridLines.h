// Which ticks of an axis carry a line of the grid: the ticks inside the window, thinned to every
// 2nd, 5th, 10th, 20th, ... tick where they stand closer than a readable spacing.
#pragma once

#include "axis/AxisTicks.h"

#include <cstdint>

namespace axis {

// Neighbouring grid lines stand at least this many pixels apart.
inline constexpr double kMinGridSpacing = 8;

// The lines of one axis: at tickValue(step, i) for i = first, first + stride, ..., last (none when
// first > last).
struct GridLines {
    double step = 1;
    std::int64_t first = 0;
    std::int64_t last = -1;
    std::int64_t stride = 1;

    // The number of lines.
    std::int64_t count() const { return first > last ? 0 : (last - first) / stride + 1; }
};

// The grid lines of an axis from a to b whose ticks are `ticks` (ticksBetween(a, b)), on a
// mapping of pixelsPerUnit pixels per world unit (its sign ignored): the ticks from..to whose
// values lie in [a, b], each a tick mark of the axis, and of them the multiples of the smallest
// stride of 1, 2, 5, 10, 20, 50, ... that puts neighbouring lines kMinGridSpacing pixels apart or
// more. So the number of lines is at most the window's pixels / 8 + 1 whatever the window.
// Examples: a 500-pixel axis from -2 to 17 has lines at the ticks -1 to 15, stride 1; one from 0 to
// 1e33, 998 ticks half a pixel apart, has the ticks 20, 40, ..., 980 (ten pixels apart).
GridLines gridLinesOf(const TickRange &ticks, double a, double b, double pixelsPerUnit);

} // namespace axis
