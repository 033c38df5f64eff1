// The 24-bit bitmap: an RGB888 image whose bytes are the colour values' R, G and B, kept across
// resizes, and saved as PNG, BMP or binary PPM.
#include "Bitmap.h"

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

bool Bitmap::save(const QString &path) const
{
    if (width_ == 0 || height_ == 0)
        return false;
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != QLatin1String("png") && suffix != QLatin1String("bmp")
        && suffix != QLatin1String("ppm"))
        return false;

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (suffix == QLatin1String("ppm")) {
        const QByteArray header = "P6\n" + QByteArray::number(width_) + ' '
                                  + QByteArray::number(height_) + "\n255\n";
        if (file.write(header) != header.size())
            return false;
        const qint64 rowBytes = qint64(width_) * 3;
        for (int y = 0; y < height_; ++y)
            if (file.write(reinterpret_cast<const char *>(image_.constScanLine(y)), rowBytes)
                != rowBytes)
                return false;
    } else if (!image_.save(&file, suffix == QLatin1String("png") ? "PNG" : "BMP")) {
        return false;
    }
    return file.commit();
}

} // namespace platform
