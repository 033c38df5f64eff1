// A pattern of a different colour at every pixel, to tell a bitmap's pixels apart after a resize
// or a round trip through a file, and colours that would show channels mixed up.
#pragma once

#include "raster/Bitmap.h"
#include "raster/Canvas.h"
#include "raster/Color.h"

#include <cstdint>

namespace support {

// Colours whose channels a packing or a conversion could mix up: black, white, each primary, a
// grey-free teal and purple, and uneven values.
struct ChannelCase {
    std::uint8_t r, g, b;
};
inline constexpr ChannelCase kChannelCases[] = {{0, 0, 0},     {255, 255, 255}, {255, 0, 0},   {0, 255, 0},
                                                {0, 0, 255},   {0, 160, 160},   {128, 0, 128}, {1, 2, 3},
                                                {254, 127, 1}, {17, 200, 99}};

inline raster::Color patternColor(int x, int y)
{
    return raster::rgb(std::uint8_t(x * 7), std::uint8_t(y * 11), 77);
}

// Every pixel of the bitmap in its patternColor, through the canvas's pen.
inline void paintPattern(raster::Bitmap &bitmap)
{
    raster::Canvas &c = bitmap.canvas();
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x) {
            c.setPenColor(patternColor(x, y));
            c.moveTo(x, y);
            c.lineTo(x + 1, y);
        }
}

} // namespace support
