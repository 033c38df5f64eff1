// The drawing's numbers that the renderer's report and the page show, named once, in one order.
#pragma once

#include "engine/Drawing.h"

#include <array>

namespace engine {

// One shown field: a number of the drawing, or a point of it shown as x then y.
struct ShownField {
    const char *name;
    double Drawing::*number; // nullptr for a point
    TPoint2D Drawing::*point; // nullptr for a number
};

// The shown fields in their order: kx ky qx qy x1 x2 y1 y2, then A B C FA FB FC.
inline constexpr std::array<ShownField, 14> kShownFields{{
    {"kx", &Drawing::kx, nullptr},
    {"ky", &Drawing::ky, nullptr},
    {"qx", &Drawing::qx, nullptr},
    {"qy", &Drawing::qy, nullptr},
    {"x1", &Drawing::x1, nullptr},
    {"x2", &Drawing::x2, nullptr},
    {"y1", &Drawing::y1, nullptr},
    {"y2", &Drawing::y2, nullptr},
    {"A", nullptr, &Drawing::A},
    {"B", nullptr, &Drawing::B},
    {"C", nullptr, &Drawing::C},
    {"FA", nullptr, &Drawing::FA},
    {"FB", nullptr, &Drawing::FB},
    {"FC", nullptr, &Drawing::FC},
}};

// How many numbers the shown fields hold, a point counting two.
inline constexpr int kShownNumbers = [] {
    int n = 0;
    for (const ShownField &f : kShownFields)
        n += f.number ? 1 : 2;
    return n;
}();
using ShownNumbers = std::array<double, kShownNumbers>;

// The drawing's shown fields as numbers, in their order, each point as x then y.
// Example: a drawing with kx = 50 and A = (0, 0) -> {50, ky, ..., 0, 0, ...}.
ShownNumbers shownNumbers(const Drawing &d);

} // namespace engine
