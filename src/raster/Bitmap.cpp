// The 24-bit bitmap: rows of R, G, B bytes without padding, kept across resizes.
#include "raster/Bitmap.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace raster {

// Holds a 24-bit bitmap's bytes and reads single pixels from them. Resizing builds a fresh white
// buffer, copies the overlapping rows across, swaps it in, then calls the resize callback. Refused
// or failed sizes leave the bitmap unchanged.
Bitmap::Bitmap() : canvas_(*this) {}

void Bitmap::setWidth(int width) { resize(width, height_); }
void Bitmap::setHeight(int height) { resize(width_, height); }

void Bitmap::resize(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == width_ && height == height_)
        return;
    // 64-bit product, so large sizes cannot overflow: 20000 x 20000 x 3 = 1.2e9 exceeds 2^30 and
    // is refused.
    if (std::int64_t(width) * height * 3 > maxBytes)
        return;

    PixelMemory next;
    if (width > 0 && height > 0) {
        const std::size_t size = std::size_t(width) * std::size_t(height) * 3;
        next = allocatePixels(size);
        if (!next)
            return; // out of memory: keep the old bitmap
        std::memset(next.get(), 0xFF, size);
        const int rows = std::min(height, height_);
        const std::size_t bytes = std::size_t(std::min(width, width_)) * 3;
        // stride() still gives the old row length here, because width_ changes only after the
        // copy.
        for (int y = 0; y < rows && bytes > 0 && bytes_; ++y)
            std::memcpy(next.get() + std::size_t(y) * std::size_t(width) * 3, bytes_.get() + std::size_t(y) * stride(), bytes);
    }
    // An empty size leaves next null, freeing the old bytes.
    bytes_ = std::move(next);
    width_ = width;
    height_ = height;
    if (onResize_)
        onResize_();
}

Color Bitmap::pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return invalidColor;
    const std::uint8_t *p = bytes_.get() + std::size_t(y) * stride() + std::size_t(x) * 3;
    return rgb(p[0], p[1], p[2]);
}

} // namespace raster
