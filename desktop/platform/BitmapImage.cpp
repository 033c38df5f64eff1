// The bitmap's bytes seen as a QImage, and written through Qt's image writers.
#include "desktop/platform/BitmapImage.h"

#include "model/Texts.h"

#include <QFileInfo>
#include <QSaveFile>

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
    return model::fileTypeFor(path.toStdString());
}

bool save(const raster::Bitmap &bitmap, QIODevice &device, const char *format)
{
    if (bitmap.width() == 0 || bitmap.height() == 0)
        return false;
    return imageOf(bitmap).save(&device, format);
}

bool save(const raster::Bitmap &bitmap, const QString &path)
{
    const char *format = fileFormatFor(path);
    if (!format || bitmap.width() == 0 || bitmap.height() == 0)
        return false;
    // The picture replaces the file only once it is complete.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return save(bitmap, file, format) && file.commit();
}

} // namespace platform
