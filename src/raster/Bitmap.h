// A 24-bit bitmap and its canvas: the program's drawing surface, as plain bytes.
#pragma once

#include "raster/Canvas.h"
#include "raster/Color.h"
#include "raster/PixelMemory.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace raster {

class Bitmap {
public:
    Bitmap();
    Bitmap(const Bitmap &) = delete;
    Bitmap &operator=(const Bitmap &) = delete;

    // The only format there is; kept so that set-up code reads as it does on any bitmap.
    void setPixelFormat24() {}
    // A width or height of 0 is a valid, empty bitmap.
    int width() const { return width_; }
    int height() const { return height_; }
    // Resizing keeps the pixels of the overlap; new pixels are white. Negative sizes count as 0.
    // A size whose pixels would take more than maxBytes is refused and the bitmap stays as it is.
    void setWidth(int width);
    void setHeight(int height);
    static constexpr std::int64_t maxBytes = std::int64_t(1) << 30;

    // R + 256*G + 65536*B of pixel (x, y); (0, 0) is the top-left pixel. invalidColor outside.
    Color pixel(int x, int y) const;

    // Rows of stride() bytes, top row first, each pixel R, G, B; null while the bitmap is empty.
    const std::uint8_t *bits() const { return bytes_.get(); }
    std::uint8_t *bits() { return bytes_.get(); }
    std::size_t stride() const { return std::size_t(width_) * 3; }

    Canvas &canvas() { return canvas_; }
    const Canvas &canvas() const { return canvas_; }

    // Called after every change of size.
    void setOnResize(std::function<void()> callback) { onResize_ = std::move(callback); }

private:
    void resize(int width, int height);

    PixelMemory bytes_; // width_ * height_ * 3 bytes, or null when empty
    int width_ = 0;
    int height_ = 0;
    Canvas canvas_;
    std::function<void()> onResize_;
};

} // namespace raster
