// A point of the world plane: the one type of two doubles the plain-data layers pass around
// (the curve's pieces, the picture's rules, the words for screen readers, the renderer's report).
#pragma once

namespace plane {

// World coordinates, x to the right and y upwards; any double, infinities and NaN included.
struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point &, const Point &) = default;
};

} // namespace plane
