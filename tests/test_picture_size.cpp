// The picture shown larger for a room: "Picture size" 2x and 3x show each bitmap pixel as a whole
// block, exactly the renderer's --scale picture of the same boxes; the window grows and stays on
// the screen; the pointer is mapped back through the factor; the bitmap and 1x stay as they were.
#include "support/ChildProcess.h"
#include "support/WidgetTest.h"

#include "desktop/ControlPanel.h"
#include "desktop/Graph2d_2005.h"
#include "desktop/platform/ImageView.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

namespace {

class PictureSize : public widgettest::ProgramTest {
protected:
    static void clickDraw() { QTest::mouseClick(Control_Panel->Start_Button, Qt::LeftButton); }

    // The renderer's picture of texts, each pixel an n x n block.
    static QImage rendered(const std::vector<std::string> &texts, int n)
    {
        QTemporaryDir dir;
        const std::string out = dir.filePath(QStringLiteral("picture.png")).toStdString();
        std::vector<std::string> args = texts;
        args.insert(args.end(), {"--scale", std::to_string(n), "-o", out});
        support::ChildCommand command;
        command.program = NT_RENDERER;
        command.args = args;
        const support::ChildOutcome child = support::runChild(command);
        EXPECT_TRUE(child.exited && child.exitCode == 0) << child.failure << child.err;
        const QImage image(QString::fromStdString(out));
        EXPECT_FALSE(image.isNull()) << child.err << child.out;
        return image.convertToFormat(QImage::Format_RGB32);
    }

    // What the image control shows on screen, pixel for pixel.
    static QImage shown() { return Draw2D->Image1->grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

TEST_F(PictureSize, TwoAndThreeTimesAreTheRenderersScaledPicture)
{
    ASSERT_EQ(Draw2D->Image1->devicePixelRatioF(), 1.0) << "the offscreen screen is not scaled";
    support::type(Control_Panel->EditB1, QStringLiteral("3.5"));
    clickDraw();
    const QImage bitmapBefore = Draw2D->Image1->grab().toImage().copy();
    const QSize frame1 = Draw2D->size();
    ASSERT_EQ(frame1, QSize(500, 500));
    Draw2D->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([] { return Draw2D->isActiveWindow(); }, 10000));
    for (int n : {2, 3, 1}) {
        SCOPED_TRACE(n);
        QTest::keyClick(Draw2D, Qt::Key(Qt::Key_0 + n), Qt::ControlModifier);
        EXPECT_TRUE(Draw2D->sizeActions[static_cast<std::size_t>(n - 1)]->isChecked());
        EXPECT_EQ(Draw2D->pictureFactor(), n);
        EXPECT_EQ(Draw2D->size(), QSize(500 * n, 500 * n));
        EXPECT_EQ(Draw2D->Image1->size(), QSize(500 * n, 500 * n));
        EXPECT_EQ(Draw2D->bitmap().width(), 500) << "the bitmap is the same picture";
        EXPECT_EQ(shown(), rendered({"--b1", "3.5"}, n));
        // Drawn again at this size, the picture is the same: the mapping sees 500 x 500.
        clickDraw();
        EXPECT_EQ(shown(), rendered({"--b1", "3.5"}, n));
    }
    EXPECT_EQ(Draw2D->Image1->grab().toImage(), bitmapBefore);
    EXPECT_TRUE(widgettest::errorBoxes().empty());
}

// The window's frame stays within the screen's available area when it can.
TEST_F(PictureSize, TheLargerWindowStaysOnTheScreen)
{
    const QRect room = Draw2D->screen()->availableGeometry();
    const QPoint corner = Draw2D->frameGeometry().topLeft();
    for (int n : {2, 3}) {
        SCOPED_TRACE(n);
        Draw2D->setPictureFactor(n);
        const QRect frame = Draw2D->frameGeometry();
        if (frame.width() <= room.width() && frame.height() <= room.height()) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return room.contains(Draw2D->frameGeometry()); }, 10000));
        } else {
            EXPECT_TRUE(QTest::qWaitFor([&] { return Draw2D->frameGeometry().topLeft() == room.topLeft() ||
                                                     Draw2D->frameGeometry().topLeft() == corner; }, 10000));
        }
    }
    Draw2D->setPictureFactor(1);
    EXPECT_EQ(Draw2D->size(), QSize(500, 500));
}

// At 3x a drag moves a vertex to the bitmap pixel under the pointer: the pointer's position over
// the factor.
TEST_F(PictureSize, ThePointerIsMappedThroughTheFactor)
{
    clickDraw();
    Draw2D->setPictureFactor(3);
    platform::ImageView *image = Draw2D->Image1;
    const auto at = [](QPoint pixel) { return QPointF(pixel.x() * 3 + 1.5, pixel.y() * 3 + 1.5); };
    const auto send = [&](QEvent::Type type, QPoint pixel, Qt::MouseButton b, Qt::MouseButtons held) {
        QMouseEvent e(type, at(pixel), image->mapToGlobal(at(pixel)), b, held, Qt::NoModifier);
        QApplication::sendEvent(image, &e);
    };
    const QPoint b(Draw2D->PixX(4), Draw2D->PixY(1));
    send(QEvent::MouseButtonPress, b, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, QPoint(150, 100), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, QPoint(150, 100), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(Draw2D->PixX(Draw2D->B.x), 150);
    EXPECT_EQ(Draw2D->PixY(Draw2D->B.y), 100);
    EXPECT_TRUE(widgettest::errorBoxes().empty());
}

} // namespace
