// Memory for a bitmap's pixels, obtained so that a fresh picture costs few page faults.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace raster {

struct FreePixels {
    void operator()(std::uint8_t *p) const;
};
using PixelMemory = std::unique_ptr<std::uint8_t[], FreePixels>;

// At least bytes bytes, uninitialised; null when there is not enough memory. On Linux a large
// block is asked for in transparent huge pages where the system offers them: a 500 x 500
// picture then costs one page fault instead of about two hundred, which is most of what a short
// process such as the renderer spends on its picture.
PixelMemory allocatePixels(std::size_t bytes);

} // namespace raster
