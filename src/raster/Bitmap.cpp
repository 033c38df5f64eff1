// The 24-bit bitmap: rows of R, G, B bytes without padding, kept across resizes.
#include "Bitmap.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace raster {

Bitmap::Bitmap() : canvas_(*this) {}

void Bitmap::setWidth(int width) { resize(width, height_); }
void Bitmap::setHeight(int height) { resize(width_, height); }

void Bitmap::resize(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == width_ && height == height_)
        return;
    if (std::int64_t(width) * height * 3 > maxBytes)
        return;

    std::vector<std::uint8_t> next;
    if (width > 0 && height > 0) {
        try {
            next.assign(std::size_t(width) * std::size_t(height) * 3, 0xFF);
        } catch (const std::bad_alloc &) {
            return; // out of memory: keep the old bitmap
        }
        const int rows = std::min(height, height_);
        const std::size_t bytes = std::size_t(std::min(width, width_)) * 3;
        for (int y = 0; y < rows && bytes > 0; ++y)
            std::memcpy(next.data() + std::size_t(y) * width * 3, bytes_.data() + std::size_t(y) * stride(), bytes);
    }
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
    const std::uint8_t *p = bytes_.data() + std::size_t(y) * stride() + std::size_t(x) * 3;
    return rgb(p[0], p[1], p[2]);
}

} // namespace raster
