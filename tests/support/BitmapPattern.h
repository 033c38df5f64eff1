// A pattern of a different colour at every pixel, to tell a bitmap's pixels apart after a resize
// or a round trip through a file.
#pragma once

#include "raster/Bitmap.h"
#include "raster/Canvas.h"
#include "raster/Color.h"

#include <cstdint>

namespace support {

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
