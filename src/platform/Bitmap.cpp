// The 24-bit bitmap: an RGB888 image whose bytes are the colour values' R, G and B, kept across
// resizes, and saved as PNG, BMP or binary PPM.
#include "Bitmap.h"

#include <array>
#include <utility>

#include <QByteArray>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cstring>

namespace platform {

Bitmap::Bitmap() : canvas_(image_) {}

void Bitmap::setWidth(int width) { resize(width, height_); }
void Bitmap::setHeight(int height) { resize(width_, height); }

void Bitmap::resize(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == width_ && height == height_)
        return;
    if (qsizetype(width) * height * 3 > maxBytes)
        return;

    QImage next;
    if (width > 0 && height > 0) {
        next = QImage(width, height, QImage::Format_RGB888);
        if (next.isNull())
            return; // out of memory: keep the old bitmap
        next.fill(Qt::white);
        const int rows = std::min(height, height_);
        const qsizetype bytes = qsizetype(std::min(width, width_)) * 3;
        for (int y = 0; y < rows && bytes > 0; ++y)
            std::memcpy(next.scanLine(y), image_.constScanLine(y), size_t(bytes));
    }
    image_ = std::move(next);
    width_ = width;
    height_ = height;
    if (onResize_)
        onResize_();
}

Color Bitmap::pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return invalidColor;
    const uchar *p = image_.constScanLine(y) + qsizetype(x) * 3;
    return rgb(p[0], p[1], p[2]);
}

const char *Bitmap::fileFormatFor(const QString &path)
{
    static constexpr std::array<std::pair<const char *, const char *>, 3> kFormats{{
        {"png", "PNG"},
        {"bmp", "BMP"},
        {"ppm", "PPM"},
    }};
    const QString suffix = QFileInfo(path).suffix().toLower();
    for (const auto &[extension, format] : kFormats)
        if (suffix == QLatin1String(extension))
            return format;
    return nullptr;
}

bool Bitmap::save(QIODevice &device, const char *format) const
{
    if (width_ == 0 || height_ == 0)
        return false;
    return image_.save(&device, format);
}

bool Bitmap::save(const QString &path) const
{
    const char *format = fileFormatFor(path);
    if (!format || width_ == 0 || height_ == 0)
        return false;
    // The picture replaces the file only once it is complete.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return save(file, format) && file.commit();
}

} // namespace platform
