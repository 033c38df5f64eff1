// A 24-bit bitmap and its canvas: the program's drawing surface.
#pragma once

#include "platform/Canvas.h"

#include <QImage>
#include <QString>
#include <functional>

namespace platform {

class Bitmap {
public:
    Bitmap();
    Bitmap(const Bitmap &) = delete;
    Bitmap &operator=(const Bitmap &) = delete;

    // The only format there is; kept so that set-up code reads as it does on any bitmap.
    void setPixelFormat24() {}
    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    // Resizing keeps the pixels of the overlap; new pixels are white.
    void setWidth(int width);
    void setHeight(int height);

    // R + 256*G + 65536*B of pixel (x, y); (0, 0) is the top-left pixel.
    Color pixel(int x, int y) const;

    Canvas &canvas() { return canvas_; }
    const QImage &image() const { return image_; }

    // Writes the pixels to a file whose type follows its extension (.png, .bmp, .ppm).
    bool save(const QString &path) const;

    // Called after every change of size.
    void setOnResize(std::function<void()> callback) { onResize_ = std::move(callback); }

private:
    void resize(int width, int height);

    QImage image_;
    Canvas canvas_;
    std::function<void()> onResize_;
};

} // namespace platform
