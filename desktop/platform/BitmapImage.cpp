// The bitmap's bytes seen as a QImage, and written through Qt's image writers.
#include "desktop/platform/BitmapImage.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <utility>

namespace platform {

QImage imageOf(const raster::Bitmap &bitmap)
{
    if (!bitmap.bits() || bitmap.width() <= 0 || bitmap.height() <= 0)
        return QImage();
    // The const constructor: any change made through the image detaches it from the bytes.
    return QImage(bitmap.bits(), bitmap.width(), bitmap.height(), qsizetype(bitmap.stride()),
                  QImage::Format_RGB888);
}

const char *fileFormatFor(const QString &path)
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

bool save(const raster::Bitmap &bitmap, QIODevice &device, const char *format)
{
    if (bitmap.width() == 0 || bitmap.height() == 0)
        return false;
    return imageOf(bitmap).save(&device, format);
}

files::WriteResult save(const raster::Bitmap &bitmap, const QString &path)
{
    const char *format = fileFormatFor(path);
    if (!format)
        return {false, "The name does not end in .png, .bmp or .ppm"};
    if (bitmap.width() == 0 || bitmap.height() == 0)
        return {false, "The picture is empty"};
    // The whole file in memory first: it replaces the old one only once every byte is on disk.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !save(bitmap, buffer, format))
        return {false, "The picture could not be encoded"};
    const QByteArray name = QFile::encodeName(path);
    return files::replaceFile(std::string_view(name.constData(), std::size_t(name.size())),
                              std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

} // namespace platform
