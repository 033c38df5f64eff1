// The image control: it takes its bitmap's size, shows it 1:1 at its top-left corner, and
// repaints after each drawing call on the bitmap's canvas.
#include "support/WidgetTest.h"
#include "desktop/platform/Utf16.h"

#include "raster/Bitmap.h"
#include "raster/Canvas.h"
#include "desktop/platform/ImageView.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <QImage>
#include <QTest>

namespace {

// With auto size on, the view's size follows the bitmap's; turning it off freezes the size, and
// turning it back on takes the bitmap's current size at once (10 x 70 here).
TEST(ImageViewTest, AutoSizeFollowsTheBitmap)
{
    platform::ImageView view;
    view.resize(40, 30);
    view.setAutoSize(true);
    EXPECT_EQ(view.size(), QSize(40, 30)) << "an empty bitmap has no size to take";
    view.bitmap().setWidth(120);
    view.bitmap().setHeight(70);
    EXPECT_EQ(view.size(), QSize(120, 70));

    view.setAutoSize(false);
    view.bitmap().setWidth(10);
    EXPECT_EQ(view.size(), QSize(120, 70));
    view.setAutoSize(true);
    EXPECT_EQ(view.size(), QSize(10, 70));
}

TEST(ImageViewTest, ShowsTheBitmapOneToOneAtItsTopLeftCorner)
{
    platform::ImageView view;
    view.setAutoSize(true);
    view.bitmap().setWidth(30);
    view.bitmap().setHeight(20);
    raster::Canvas &canvas = view.bitmap().canvas();
    canvas.setPenColor(raster::rgb(0, 0, 255));
    canvas.setBrushColor(raster::rgb(0, 255, 0));
    canvas.rectangle(5, 4, 12, 9);
    canvas.moveTo(0, 19);
    canvas.lineTo(29, 19);

    // The grab renders the widget itself; converting to RGB32 makes each pixel() a QRgb comparable
    // with the bitmap's colours.
    const QImage shown = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), QSize(30, 20));
    int differing = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) {
            const raster::Color c = view.bitmap().pixel(x, y);
            // The shifts read red from the low byte and blue from bits 16 to 23 of raster::Color.
            differing += shown.pixel(x, y) != qRgb(int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF));
        }
    EXPECT_EQ(differing, 0);
    // The drawing really is there, so the comparison above compared something.
    EXPECT_EQ(view.bitmap().pixel(8, 6), raster::rgb(0, 255, 0));
    // (5, 4) is the rectangle's corner, drawn in the pen colour, while (8, 6) inside it is filled
    // with the brush.
    EXPECT_EQ(view.bitmap().pixel(5, 4), raster::rgb(0, 0, 255));
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false lets every event, paints included, still reach the view; the filter only
        // counts.
        return false;
    }
};

TEST(ImageViewTest, EachDrawingCallOnTheCanvasSchedulesARepaint)
{
    platform::ImageView view;
    view.setAutoSize(true);
    view.bitmap().setWidth(50);
    view.bitmap().setHeight(50);
    PaintCounter counter;
    view.installEventFilter(&counter);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Waiting for the first paint keeps the exposure's own painting out of the counts taken below.
    ASSERT_TRUE(QTest::qWaitFor([&] { return counter.paints > 0; }, 5000));

    using Draw = std::function<void(raster::Canvas &)>;
    const std::pair<const char *, Draw> calls[] = {
        {"line to", [](raster::Canvas &c) { c.lineTo(40, 40); }},
        {"rectangle", [](raster::Canvas &c) { c.rectangle(1, 1, 20, 20); }},
        {"text out", [](raster::Canvas &c) { c.textOut(2, 2, u"12"); }},
    };
    for (const auto &[what, draw] : calls) {
        // Handling pending events first lets a repaint still queued from the previous call land
        // before `before` is read, so it cannot satisfy this call's wait.
        QCoreApplication::processEvents();
        const int before = counter.paints;
        draw(view.bitmap().canvas());
        EXPECT_TRUE(QTest::qWaitFor([&] { return counter.paints > before; }, 5000)) << what;
    }
}

} // namespace
