// The desktop's Qt side of the bitmap: the image over its pixels with the colours the canvas
// packed, none for an empty bitmap; the files saved in each format the name asks for and read
// back by Qt, and every save that cannot succeed refused.
#include "support/BitmapPattern.h"

#include "desktop/platform/BitmapImage.h"
#include "raster/Bitmap.h"
#include "raster/Canvas.h"

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

using raster::Bitmap;
using raster::Color;
using raster::rgb;
using support::paintPattern;
using support::patternColor;

namespace {

// The line from (0, 0) to (3, 0) sets pixels 0..2, since a width-1 line leaves out its end pixel,
// so pixel 1 carries the colour. Reading it back through the QImage shows each channel where it
// was given, with no swapping of red and blue.
TEST(BitmapImage, ShowsThePackedColoursUnchanged)
{
    for (const support::ChannelCase &c : support::kChannelCases) {
        Bitmap b;
        b.setWidth(4);
        b.setHeight(1);
        b.canvas().setPenColor(rgb(c.r, c.g, c.b));
        b.canvas().moveTo(0, 0);
        b.canvas().lineTo(3, 0);
        const QColor stored = platform::imageOf(b).pixelColor(1, 0);
        EXPECT_EQ(stored.red(), c.r);
        EXPECT_EQ(stored.green(), c.g);
        EXPECT_EQ(stored.blue(), c.b);
    }
}

TEST(BitmapImage, AnEmptyBitmapHasNone)
{
    // Drawing across a bitmap with a zero side is tried first; imageOf must still give a null
    // QImage for each of the three empty sizes.
    for (const auto &[w, h] : {std::pair{0, 0}, std::pair{0, 7}, std::pair{7, 0}}) {
        Bitmap b;
        b.setWidth(w);
        b.setHeight(h);
        b.canvas().moveTo(-5, -5);
        b.canvas().lineTo(10, 10);
        EXPECT_TRUE(platform::imageOf(b).isNull());
    }
}

TEST(BitmapSave, WritesAndReadsBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The format comes from the extension whatever its case, as "D.PNG" and "e.Ppm" show; each
    // file is read back by QImage and compared pixel by pixel with the pattern.
    for (const char *name : {"a.png", "b.bmp", "c.ppm", "D.PNG", "e.Ppm"}) {
        SCOPED_TRACE(name);
        Bitmap b;
        b.setWidth(13);
        b.setHeight(5);
        paintPattern(b);
        const QString path = dir.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(platform::save(b, path));
        const QImage read(path);
        ASSERT_EQ(read.width(), 13);
        ASSERT_EQ(read.height(), 5);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 13; ++x) {
                const QColor c = read.pixelColor(x, y);
                EXPECT_EQ(rgb(std::uint8_t(c.red()), std::uint8_t(c.green()), std::uint8_t(c.blue())),
                          patternColor(x, y));
            }
    }
    // A fresh 2x1 bitmap is all white, so its PPM is the binary P6 form: "P6\n2 1\n255\n" is 11
    // bytes, then 3 bytes per pixel for 2 pixels, 17 bytes in all.
    Bitmap b;
    b.setWidth(2);
    b.setHeight(1);
    const QString ppm = dir.filePath(QStringLiteral("header.ppm"));
    ASSERT_TRUE(platform::save(b, ppm));
    QFile file(ppm);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("P6\n2 1\n255\n\xff\xff\xff\xff\xff\xff", 17));
}

TEST(BitmapSave, FailuresReturnFalse)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Bitmap b;
    b.setWidth(4);
    b.setHeight(4);
    // Refused are an unknown extension, a name with no extension, a name that is only "png" with
    // no dot, a path into directories that do not exist, and the empty path.
    const QString bad[] = {dir.filePath(QStringLiteral("x.jpg")), dir.filePath(QStringLiteral("x")),
                           dir.filePath(QStringLiteral("png")),
                           dir.filePath(QStringLiteral("missing/dir/x.png")),
                           dir.filePath(QStringLiteral("missing/dir/x.ppm")), QString()};
    for (const QString &path : bad) {
        EXPECT_FALSE(platform::save(b, path)) << path.toStdString();
        // A refused save must leave no file behind; the empty path is not checked with
        // QFile::exists.
        EXPECT_FALSE(!path.isEmpty() && QFile::exists(path)) << path.toStdString();
    }
    // A path that is a directory cannot be written either.
    const QString asDir = dir.filePath(QStringLiteral("sub.png"));
    // mkpath makes a directory named sub.png, so the name asks for PNG but the path cannot be
    // opened as a file.
    ASSERT_TRUE(QDir().mkpath(asDir));
    EXPECT_FALSE(platform::save(b, asDir));

    // A 5x0 bitmap has no image, so there is nothing to save and save returns false.
    Bitmap empty;
    empty.setWidth(5);
    EXPECT_FALSE(platform::save(empty, dir.filePath(QStringLiteral("empty.png"))));
}

} // namespace
