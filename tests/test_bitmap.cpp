// The bitmap: resizing that keeps the overlap, pixels outside it, and saving in each format.
#include "raster/Bitmap.h"
#include "desktop/platform/BitmapImage.h"
#include "raster/Canvas.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdint>

using raster::Bitmap;
using raster::Canvas;
using raster::Color;
using raster::rgb;

namespace {

constexpr Color white = rgb(255, 255, 255);

Color patternColor(int x, int y) { return rgb(std::uint8_t(x * 7), std::uint8_t(y * 11), 77); }

void paintPattern(Bitmap &bitmap)
{
    Canvas &c = bitmap.canvas();
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x) {
            c.setPenColor(patternColor(x, y));
            c.moveTo(x, y);
            c.lineTo(x + 1, y);
        }
}

TEST(BitmapResize, KeepsTheOverlapAndWhitensNewPixels)
{
    struct Case {
        int w, h;
    };
    const Case cases[] = {{6, 2}, {3, 5}, {9, 9}, {2, 1}, {4, 3}, {1, 7}};
    for (const Case &c : cases) {
        Bitmap b;
        b.setWidth(4);
        b.setHeight(3);
        paintPattern(b);
        b.setWidth(c.w);
        b.setHeight(c.h);
        ASSERT_EQ(b.width(), c.w);
        ASSERT_EQ(b.height(), c.h);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                EXPECT_EQ(b.pixel(x, y), x < 4 && y < 3 ? patternColor(x, y) : white)
                    << c.w << "x" << c.h << " at " << x << "," << y;
    }
}

TEST(BitmapResize, ZeroSizesAreValid)
{
    Bitmap b;
    EXPECT_EQ(b.width(), 0);
    EXPECT_EQ(b.height(), 0);
    b.setHeight(5);
    EXPECT_EQ(b.height(), 5);
    EXPECT_EQ(b.width(), 0);
    b.setWidth(3);
    EXPECT_EQ(b.width(), 3);
    EXPECT_EQ(b.pixel(2, 4), white);
    b.setWidth(-8);
    EXPECT_EQ(b.width(), 0);
    EXPECT_EQ(b.height(), 5);
}

TEST(BitmapResize, TooLargeIsRefused)
{
    Bitmap b;
    b.setWidth(10);
    b.setHeight(10);
    b.setWidth(INT_MAX);
    EXPECT_EQ(b.width(), 10);
    b.setHeight(INT_MAX);
    EXPECT_EQ(b.height(), 10);
    EXPECT_EQ(b.pixel(9, 9), white);
}

TEST(BitmapResize, CallbackFollowsEveryChange)
{
    Bitmap b;
    std::vector<std::pair<int, int>> seen;
    b.setOnResize([&] { seen.push_back({b.width(), b.height()}); });
    b.setWidth(500);
    b.setHeight(500);
    b.setHeight(500); // no change, no call
    b.setWidth(20);
    const std::vector<std::pair<int, int>> expected = {{500, 0}, {500, 500}, {20, 500}};
    EXPECT_EQ(seen, expected);
}

TEST(BitmapPixel, OutsideIsInvalid)
{
    Bitmap b;
    b.setWidth(3);
    b.setHeight(2);
    for (const auto &[x, y] : {std::pair{-1, 0}, {0, -1}, {3, 0}, {0, 2}, {INT_MIN, INT_MAX}})
        EXPECT_EQ(b.pixel(x, y), raster::invalidColor);
    EXPECT_EQ(b.pixel(2, 1), white);
}

TEST(BitmapSave, WritesAndReadsBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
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
    const QString bad[] = {dir.filePath(QStringLiteral("x.jpg")), dir.filePath(QStringLiteral("x")),
                           dir.filePath(QStringLiteral("png")),
                           dir.filePath(QStringLiteral("missing/dir/x.png")),
                           dir.filePath(QStringLiteral("missing/dir/x.ppm")), QString()};
    for (const QString &path : bad) {
        EXPECT_FALSE(platform::save(b, path)) << path.toStdString();
        EXPECT_FALSE(!path.isEmpty() && QFile::exists(path)) << path.toStdString();
    }
    // A path that is a directory cannot be written either.
    const QString asDir = dir.filePath(QStringLiteral("sub.png"));
    ASSERT_TRUE(QDir().mkpath(asDir));
    EXPECT_FALSE(platform::save(b, asDir));

    Bitmap empty;
    empty.setWidth(5);
    EXPECT_FALSE(platform::save(empty, dir.filePath(QStringLiteral("empty.png"))));
}

} // namespace
