// The engine's bitmap in Qt's terms: a QImage over its bytes, and its files (PNG, BMP, PPM).
#pragma once

#include "files/ReplaceFile.h"
#include "raster/Bitmap.h"

#include <QIODevice>
#include <QImage>
#include <QString>

namespace platform {

// Format_RGB888 over the bitmap's own bytes, no copy: valid while the bitmap keeps its size, and
// it shows every later change. A null image while the bitmap is empty.
QImage imageOf(const raster::Bitmap &bitmap);

// The image format ("PNG", "BMP" or "PPM", binary P6) that a file name's extension names, in
// any letter case, or nullptr. Example: "dir.png/picture.Bmp" -> "BMP"; "picture" -> nullptr.
const char *fileFormatFor(const QString &path);

// Writes the pixels to a file whose type follows its extension (fileFormatFor), through
// files::replaceFile with the name's own bytes (QFile::encodeName): whole or not at all, only
// over a regular file. A failure for another extension, an empty bitmap or a failed write,
// with its reason; a failed write leaves no partial file behind and an old file as it was.
files::WriteResult save(const raster::Bitmap &bitmap, const QString &path);
// Writes the pixels to a device in one of the formats of fileFormatFor. False for an empty
// bitmap or a failed write.
bool save(const raster::Bitmap &bitmap, QIODevice &device, const char *format);

} // namespace platform
