// Triangles and world windows on which the true image is checked against the exact curve: the
// same table for the tracer alone and for the Draw action on the windows.
#pragma once

#include "plane/Point.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

namespace true_image_windows {

struct Window {
    const char *name;
    plane::Point A, B, C;
    double x1, x2, y1, y2;
};

inline void PrintTo(const Window &w, std::ostream *os)
{
    *os << w.name;
}

// Triangles in the domain and windows onto their images.
inline const Window kWindows[] = {
    {"default", {0, 0}, {4, 1}, {1, 4}, -2, 17, -1.5, 6},
    // 10^-5 wide around F(2, 0.5), the image of the middle of AB; around (0, 2), where the
    // image of AC leaves its vertex FA with a vertical tangent; near FA itself, where two
    // square roots start at 0.
    {"zoomed in on the middle of AB", {0, 0}, {4, 1}, {1, 4}, 4.585781, 4.585791, 1.414208, 1.414218},
    {"zoomed in near FA", {0, 0}, {4, 1}, {1, 4}, 1.99999, 2.00001, -1.00001, -0.99999},
    {"zoomed in on the turn of AB", {0, 0}, {4, 1}, {1, 4}, 1.9, 2.1, -0.9, -0.7},
    // Most of the curves outside the bitmap, above, below and to the right.
    {"partly off the bitmap", {0, 0}, {4, 1}, {1, 4}, 5, 12, -0.5, 2.5},
    {"curves cross the bitmap edge", {0, 0}, {4, 1}, {1, 4}, -1, 3, 2, 6},
    // Images near 10^150, the window 10^144 wide on the middle of AB's image.
    {"near 1e150", {1e75, 0}, {2e75, 1e75}, {1e75, 2e75}, 2.2499995e150, 2.2500005e150, 7.499995e149, 7.500005e149},
    {"near 1e150, whole", {1e75, 0}, {2e75, 1e75}, {1e75, 2e75}, 0, 5e150, -1e150, 3e150},
    // A triangle a thousandth wide around (1, 1), whose image is (1, 1): its image a few pixels
    // across, and 50 pixels across when zoomed in; one of a billionth, within a pixel.
    {"tiny triangle", {1, 1}, {1.001, 1}, {1, 1.001}, -2, 17, -1.5, 6},
    {"tiny triangle zoomed", {1, 1}, {1.001, 1}, {1, 1.001}, 0.99, 1.01, 0.99, 1.01},
    {"triangle below a pixel", {2, 1}, {2 + 1e-9, 1}, {2, 1 + 1e-9}, -2, 17, -1.5, 6},
    // Degenerate sides: A = B, and all three vertices on one point.
    {"degenerate side", {1, 1}, {1, 1}, {3, 2}, -2, 17, -1.5, 6},
    {"one point", {3, 2}, {3, 2}, {3, 2}, -2, 17, -1.5, 6},
    // Sides on the edges of the domain, where a square root is 0 all along.
    {"sides on the axes", {0, 0}, {3, 0}, {0, 3}, -8, 12, -4, 6},
    // A side whose middle leaves the 64-bit range: x*y about 2.5e461 halfway from A to B.
    {"middle beyond the 64-bit range", {1e154, 1e-10}, {1e-10, 1e308}, {1e-10, 1e-10}, -1e308, 1e308, -1e308, 1e308},
};

// A test's name from the window's: letters and digits kept, everything else '_'.
inline std::string nameOf(const ::testing::TestParamInfo<Window> &info)
{
    std::string s;
    for (const char *c = info.param.name; *c; ++c)
        s += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return s;
}

} // namespace true_image_windows
