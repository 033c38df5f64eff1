// A 24-bit bitmap and its canvas: the program's drawing surface.
#pragma once

#include "Canvas.h"

#include <QIODevice>
#include <QImage>
#include <QString>
#include <functional>

namespace platform {

// What pixel() gives for a position outside the bitmap: no 24-bit colour has this value.
constexpr Color invalidColor = 0xFFFFFFFFu;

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
    static constexpr qsizetype maxBytes = qsizetype(1) << 30;

    // R + 256*G + 65536*B of pixel (x, y); (0, 0) is the top-left pixel. invalidColor outside.
    Color pixel(int x, int y) const;

    Canvas &canvas() { return canvas_; }
    // Format_RGB888 (bytes R, G, B), or a null image while the bitmap is empty.
    const QImage &image() const { return image_; }

    // The image format ("PNG", "BMP" or "PPM", binary P6) that a file name's extension names, in
    // any letter case, or nullptr. Example: "dir.png/picture.Bmp" -> "BMP"; "picture" -> nullptr.
    static const char *fileFormatFor(const QString &path);

    // Writes the pixels to a file whose type follows its extension (fileFormatFor). False for
    // another extension, an empty bitmap or a failed write; a failed write leaves no partial file
    // behind.
    bool save(const QString &path) const;
    // Writes the pixels to a device in one of the formats of fileFormatFor. False for an empty
    // bitmap or a failed write.
    bool save(QIODevice &device, const char *format) const;

    // Called after every change of size.
    void setOnResize(std::function<void()> callback) { onResize_ = std::move(callback); }

private:
    void resize(int width, int height);

    QImage image_;
    int width_ = 0;
    int height_ = 0;
    Canvas canvas_;
    std::function<void()> onResize_;
};

} // namespace platform
