// The image control on a scaled screen (QT_SCALE_FACTOR, set by the test's registration): the
// window grabbed in screen pixels shows each bitmap pixel as a whole, exact block.
#include "raster/Bitmap.h"
#include "desktop/platform/ImageView.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QTest>

#include <cmath>

namespace {

TEST(ImageViewScale, WholeFactorIsTheLargestWholeNumberNotAbove)
{
    struct Case {
        qreal ratio;
        int factor;
    };
    const Case cases[] = {{1, 1}, {1.25, 1}, {1.5, 1}, {1.9999999, 2}, {2, 2}, {2.5, 2},
                          {3, 3}, {0.5, 1}, {0, 1}, {-2, 1}, {1e9, 64}};
    for (const Case &c : cases)
        EXPECT_EQ(platform::ImageView::wholeFactor(c.ratio), c.factor) << c.ratio;
}

raster::Color patternAt(int x, int y)
{
    // Neighbours differ in every channel, so any blending or shifted sampling shows.
    return raster::rgb(std::uint8_t(x * 6), std::uint8_t(y * 8), std::uint8_t(x + y * 3));
}

TEST(ImageViewScale, EachPixelIsAWholeBlockOfScreenPixels)
{
    const qreal ratio = qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble() : 1;
    const int factor = int(std::floor(ratio));

    platform::ImageView view;
    view.setAutoSize(true);
    raster::Bitmap &bitmap = view.bitmap();
    bitmap.setWidth(40);
    bitmap.setHeight(30);
    raster::Canvas &canvas = bitmap.canvas();
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x) {
            canvas.setPenColor(patternAt(x, y));
            canvas.moveTo(x, y);
            canvas.lineTo(x + 1, y); // the end pixel is left out: one pixel
        }
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_DOUBLE_EQ(view.devicePixelRatioF(), ratio) << "the screen is not scaled as the test asks";

    const QImage shot = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_GE(shot.width(), 40 * factor);
    ASSERT_GE(shot.height(), 30 * factor);
    int wrong = 0;
    for (int y = 0; y < 30 * factor; ++y)
        for (int x = 0; x < 40 * factor; ++x) {
            const raster::Color want = patternAt(x / factor, y / factor);
            const QRgb got = shot.pixel(x, y);
            if (raster::rgb(std::uint8_t(qRed(got)), std::uint8_t(qGreen(got)), std::uint8_t(qBlue(got))) != want)
                ++wrong;
        }
    EXPECT_EQ(wrong, 0) << "screen pixels that are not their bitmap pixel's colour, at ratio " << ratio;
}

} // namespace
