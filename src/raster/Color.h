// Colours and pixel positions of the drawing surface.
#pragma once

#include <cstdint>

namespace raster {

// R + 256*G + 65536*B: red in the lowest byte.
using Color = std::uint32_t;
constexpr Color rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return Color(r) | Color(g) << 8 | Color(b) << 16;
}

// What Bitmap::pixel gives for a position outside the bitmap: no 24-bit colour has this value.
constexpr Color invalidColor = 0xFFFFFFFFu;

struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const Point &, const Point &) = default;
};

} // namespace raster
