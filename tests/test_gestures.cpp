// The picture's gestures on the real windows, with mouse, wheel and key events: dragging a vertex,
// zoom, pan, the default window, undo and redo, and the error box held back while a gesture is.
#include "support/WidgetTest.h"

#include "desktop/ControlPanel.h"
#include "desktop/Graph2d_2005.h"
#include "desktop/PictureGestures.h"
#include "desktop/platform/Application.h"
#include "desktop/platform/ImageView.h"
#include "describe/Legend.h"
#include "ext/ReadNumber.h"
#include "ext/Extended.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QCursor>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace {

// The value the Draw action takes from a box.
double valueOf(const QLineEdit *box)
{
    return ext::store(ext::ReadNumber(box->text().toStdU16String()).value);
}

class Gestures : public widgettest::ProgramTest {
protected:
    void SetUp() override
    {
        widgettest::ProgramTest::SetUp();
        gestures = Draw2D->findChild<PictureGestures *>();
        ASSERT_NE(gestures, nullptr);
        image = Draw2D->Image1;
        // The keys go to the drawing window, as when the user has clicked it.
        Draw2D->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([] { return Draw2D->isActiveWindow(); }, 20000));
    }

    static void clickDraw() { QTest::mouseClick(Control_Panel->Start_Button, Qt::LeftButton); }

    // The middle of a bitmap pixel in the image control's coordinates: on a screen scaled by r
    // each bitmap pixel is wholeFactor(r) device pixels wide.
    QPointF onScreen(QPoint pixel) const
    {
        const qreal ratio = image->devicePixelRatioF();
        const qreal size = platform::ImageView::wholeFactor(ratio) / ratio;
        return {(pixel.x() + 0.5) * size, (pixel.y() + 0.5) * size};
    }

    // A mouse event on the image control over a bitmap pixel, with the buttons held after it.
    void mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        const QPointF p = onScreen(at);
        QMouseEvent e(type, p, image->mapToGlobal(p), button, held, Qt::NoModifier);
        QApplication::sendEvent(image, &e);
    }
    void press(QPoint at, Qt::MouseButton b = Qt::LeftButton) { mouse(QEvent::MouseButtonPress, at, b, b); }
    void moveHeld(QPoint at, Qt::MouseButton b = Qt::LeftButton) { mouse(QEvent::MouseMove, at, Qt::NoButton, b); }
    void hover(QPoint at) { mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton); }
    void release(QPoint at, Qt::MouseButton b = Qt::LeftButton) { mouse(QEvent::MouseButtonRelease, at, b, Qt::NoButton); }
    void wheel(QPoint at, int delta)
    {
        const QPointF p = onScreen(at);
        QWheelEvent e(p, image->mapToGlobal(p), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(image, &e);
    }

    static QStringList texts()
    {
        QStringList t;
        for (QLineEdit *box : Control_Panel->editBoxes())
            t << box->text();
        return t;
    }
    // Every pixel of the drawing window's bitmap, row by row.
    static std::vector<std::uint32_t> picture()
    {
        const auto &bitmap = Draw2D->Image1->bitmap();
        std::vector<std::uint32_t> p;
        p.reserve(static_cast<std::size_t>(bitmap.width()) * static_cast<std::size_t>(bitmap.height()));
        for (int y = 0; y < bitmap.height(); ++y)
            for (int x = 0; x < bitmap.width(); ++x)
                p.push_back(bitmap.pixel(x, y));
        return p;
    }

    // Whether the picture shown is the one a click on Draw gives for the boxes' texts. That
    // click shows the error box where Draw fails, as it always does.
    static bool pictureIsDrawOfBoxes()
    {
        const auto shown = picture();
        clickDraw();
        return picture() == shown;
    }

    static QPoint pixelOf(double x, double y) { return {Draw2D->PixX(x), Draw2D->PixY(y)}; }

    PictureGestures *gestures = nullptr;
    platform::ImageView *image = nullptr;
};

TEST_F(Gestures, DraggingAVertexWritesShortTextsOfThePointersPixel)
{
    clickDraw();
    const auto before = picture();
    const QStringList textsBefore = texts();
    struct Vertex {
        QLineEdit *x, *y;
    };
    const Vertex vertices[] = {{Control_Panel->EditA1, Control_Panel->EditA2},
                               {Control_Panel->EditB1, Control_Panel->EditB2},
                               {Control_Panel->EditC1, Control_Panel->EditC2}};
    for (const Vertex &v : vertices) {
        SCOPED_TRACE(v.x->objectName().toStdString());
        const QPoint grab = pixelOf(valueOf(v.x), valueOf(v.y));
        hover(grab + QPoint(3, -2));
        EXPECT_EQ(image->cursor().shape(), Qt::OpenHandCursor);
        press(grab + QPoint(3, -2));
        EXPECT_EQ(image->cursor().shape(), Qt::ClosedHandCursor);
        // Whatever the pointer's pixel, the vertex lands on it, and the picture is Draw's.
        for (const QPoint to : {QPoint(200, 300), QPoint(201, 300), QPoint(333, 77), QPoint(260, 260)}) {
            moveHeld(to);
            EXPECT_EQ(pixelOf(valueOf(v.x), valueOf(v.y)), to) << v.x->text().toStdString() << ", "
                                                                << v.y->text().toStdString();
            // Short: no more digits after the point than a pixel's width needs.
            for (const QLineEdit *box : {v.x, v.y})
                EXPECT_LE(box->text().size(), 5) << box->text().toStdString();
            EXPECT_TRUE(pictureIsDrawOfBoxes());
        }
        release(QPoint(260, 260));
        EXPECT_EQ(image->cursor().shape(), Qt::OpenHandCursor);
        hover(QPoint(480, 20));
        EXPECT_NE(image->cursor().shape(), Qt::OpenHandCursor);
    }
    EXPECT_TRUE(widgettest::errorBoxes().empty());

    // Each drag is one step back, newest first; then forward again with both redo keys.
    QStringList afterAll = texts();
    for (int step = 0; step < 3; ++step)
        QTest::keyClick(Draw2D, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(texts(), textsBefore);
    EXPECT_EQ(picture(), before);
    QTest::keyClick(Draw2D, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(Draw2D, Qt::Key_Y, Qt::ControlModifier);
    QTest::keyClick(Draw2D, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(texts(), afterAll);
    EXPECT_TRUE(pictureIsDrawOfBoxes());
}

TEST_F(Gestures, AWheelNotchKeepsTheWorldPointUnderThePointer)
{
    clickDraw();
    const QPoint pointers[] = {{158, 333}, {0, 0}, {499, 250}, {77, 410}};
    for (const QPoint p : pointers) {
        for (const int delta : {120, -120, 240, -360}) {
            SCOPED_TRACE(testing::Message() << p.x() << "," << p.y() << " delta " << delta);
            const double kx = Draw2D->kx;
            const double ky = Draw2D->ky;
            // The world point whose pixel p is, at the middle of the pixel.
            const double wx = (p.x() - Draw2D->qx) / kx;
            const double wy = (Draw2D->qy - p.y()) / ky;
            ASSERT_EQ(pixelOf(wx, wy), p);
            wheel(p, delta);
            EXPECT_EQ(pixelOf(wx, wy), p);
            const double factor = std::pow(1.25, delta / 120);
            EXPECT_NEAR(Draw2D->kx / kx, factor, factor * 0.001);
            EXPECT_NEAR(Draw2D->ky / ky, factor, factor * 0.001);
            EXPECT_TRUE(pictureIsDrawOfBoxes());
        }
    }
    // One step for each wheel event: sixteen back to the default window.
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(gestures->undo());
    EXPECT_FALSE(gestures->undo());
    EXPECT_EQ(texts().mid(6), (QStringList{"-2", "17", "-1.5", "6"}));
}

TEST_F(Gestures, DraggingBesideTheVerticesOrWithTheMiddleButtonPans)
{
    clickDraw();
    struct Pan {
        Qt::MouseButton button;
        QPoint from, to;
    };
    const Pan pans[] = {{Qt::LeftButton, {300, 200}, {250, 260}},
                        {Qt::MiddleButton, {158, 333}, {400, 100}}, // the middle button never grabs
                        {Qt::LeftButton, {10, 490}, {-50, 600}}};
    for (const Pan &pan : pans) {
        const QStringList vertices = texts().mid(0, 6);
        const double kx = Draw2D->kx;
        const double wx = (pan.from.x() - Draw2D->qx) / kx;
        const double wy = (Draw2D->qy - pan.from.y()) / Draw2D->ky;
        press(pan.from, pan.button);
        moveHeld((pan.from + pan.to) / 2, pan.button);
        moveHeld(pan.to, pan.button);
        EXPECT_EQ(pixelOf(wx, wy), pan.to);
        EXPECT_TRUE(pictureIsDrawOfBoxes());
        release(pan.to, pan.button);
        EXPECT_EQ(texts().mid(0, 6), vertices);
        EXPECT_NEAR(Draw2D->kx / kx, 1, 0.001);
    }
}

TEST_F(Gestures, KeysZoomAboutTheMiddlePanByATenthAndGoHome)
{
    clickDraw();
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        double zoom;        // the factor of the scale
        double right, up;   // the window's move, in window widths and heights
    };
    const Key keys[] = {{Qt::Key_Plus, Qt::ShiftModifier, 1.25, 0, 0}, {Qt::Key_Minus, Qt::NoModifier, 0.8, 0, 0},
                        {Qt::Key_Plus, Qt::KeypadModifier, 1.25, 0, 0}, {Qt::Key_Right, Qt::NoModifier, 1, 0.1, 0},
                        {Qt::Key_Left, Qt::NoModifier, 1, -0.1, 0},     {Qt::Key_Up, Qt::NoModifier, 1, 0, 0.1},
                        {Qt::Key_Down, Qt::NoModifier, 1, 0, -0.1}};
    for (const Key &k : keys) {
        SCOPED_TRACE(QKeySequence(k.key | k.modifiers).toString().toStdString());
        const double x1 = Draw2D->x1, x2 = Draw2D->x2, y1 = Draw2D->y1, y2 = Draw2D->y2;
        const double kx = Draw2D->kx;
        QTest::keyClick(Draw2D, k.key, k.modifiers);
        EXPECT_NEAR(Draw2D->kx / kx, k.zoom, 0.001);
        const double width = x2 - x1, height = y2 - y1;
        EXPECT_NEAR((Draw2D->x1 + Draw2D->x2) / 2, (x1 + x2) / 2 + k.right * width, width * 0.001);
        EXPECT_NEAR((Draw2D->y1 + Draw2D->y2) / 2, (y1 + y2) / 2 + k.up * height, height * 0.001);
        EXPECT_TRUE(pictureIsDrawOfBoxes());
    }
    QTest::keyClick(Draw2D, Qt::Key_Home);
    EXPECT_EQ(texts().mid(6), (QStringList{"-2", "17", "-1.5", "6"}));
    // Home is a step of its own, and undoing it brings back the window it left.
    const QStringList home = texts();
    QTest::keyClick(Draw2D, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_NE(texts(), home);
    EXPECT_TRUE(pictureIsDrawOfBoxes());
}

TEST_F(Gestures, AFaultWhileDraggingShowsItsBoxOnlyWhereTheDragEnds)
{
    clickDraw();
    const QPoint a = pixelOf(0, 0);
    struct Drag {
        std::vector<QPoint> path; // the last one is where the button is let go
        int boxes;
    };
    // Left of the y axis A has a negative x, where the map fails: the picture stops before the
    // image triangle, as Draw leaves it.
    const Drag drags[] = {{{a + QPoint(-20, 0), a + QPoint(-40, -5), a + QPoint(30, -30)}, 0},
                          {{a + QPoint(30, -30), a + QPoint(-25, -5)}, 1},
                          {{a + QPoint(-25, -5), a + QPoint(-26, 0), a + QPoint(10, -10), a + QPoint(-10, -10)}, 1}};
    QPoint at = a;
    for (const Drag &d : drags) {
        widgettest::clearErrorBoxes();
        press(at);
        for (const QPoint p : d.path) {
            moveHeld(p);
            EXPECT_TRUE(widgettest::errorBoxes().empty()) << "an error box while the button is down";
            EXPECT_TRUE(pictureIsDrawOfBoxes());
            widgettest::clearErrorBoxes(); // the check's own click on Draw
        }
        at = d.path.back();
        release(at);
        ASSERT_EQ(widgettest::errorBoxes().size(), static_cast<std::size_t>(d.boxes));
        if (d.boxes) {
            EXPECT_EQ(widgettest::errorBoxes().front().text, QStringLiteral("Invalid floating point operation."));
        }
    }
}

TEST_F(Gestures, AFaultOfAHeldKeyWaitsForItsRelease)
{
    // A window far to the right: its y axis column is beyond the 32-bit range, so Draw fails.
    Control_Panel->EditX1->setText("1e9");
    Control_Panel->EditX2->setText("1000000100");
    clickDraw();
    ASSERT_EQ(widgettest::errorBoxes().size(), 1u);
    widgettest::clearErrorBoxes();
    // The key goes down and repeats: no box; the key comes up: one box.
    for (const bool repeat : {false, true, true}) {
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), repeat);
        QApplication::sendEvent(Draw2D, &down);
        if (repeat) {
            QKeyEvent up(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(Draw2D, &up);
        }
        EXPECT_TRUE(widgettest::errorBoxes().empty());
    }
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(Draw2D, &up);
    ASSERT_EQ(widgettest::errorBoxes().size(), 1u);
    EXPECT_EQ(widgettest::errorBoxes().front().text, QStringLiteral("Invalid floating point operation."));
    EXPECT_TRUE(pictureIsDrawOfBoxes());
    // A wheel turn there: its box waits until the wheel has rested.
    widgettest::clearErrorBoxes();
    wheel(QPoint(250, 250), 120);
    EXPECT_TRUE(widgettest::errorBoxes().empty());
    EXPECT_TRUE(QTest::qWaitFor([] { return !widgettest::errorBoxes().empty(); }, 20000));
    EXPECT_EQ(widgettest::errorBoxes().size(), 1u);
}

// A box beyond the extended range (Draw would show the overflow box) under the wheel, a key and
// a drag: nothing escapes from the event handlers (which would end the program); each gesture
// works on the picture shown, as where a box is not a number.
TEST_F(Gestures, ABoxBeyondTheExtendedRangeStopsNoGesture)
{
    clickDraw();
    const auto typeKey = [](Qt::Key key) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(Draw2D, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(Draw2D, &up);
    };
    const std::vector<std::pair<const char *, std::function<void()>>> gestures = {
        {"wheel", [&] { wheel(QPoint(250, 250), 120); }},
        {"arrow", [&] { typeKey(Qt::Key_Right); }},
        {"Home", [&] { typeKey(Qt::Key_Home); }},
        {"pan",
         [&] {
             press(QPoint(400, 100));
             moveHeld(QPoint(380, 120));
             release(QPoint(380, 120));
         }},
    };
    for (const auto &[name, gesture] : gestures) {
        SCOPED_TRACE(name);
        Control_Panel->EditX2->setText("1e5000");
        gesture();
        EXPECT_NE(Control_Panel->EditX2->text(), QStringLiteral("1e5000")) << "the window shown, moved";
        EXPECT_TRUE(pictureIsDrawOfBoxes());
    }
    // B dragged while the window's box is beyond the range: no view to place B in, B's boxes
    // and the window's stay as they are.
    Control_Panel->EditX2->setText("1e5000");
    const QStringList before = texts();
    const QPoint b = pixelOf(Draw2D->B.x, Draw2D->B.y);
    press(b);
    moveHeld(b + QPoint(20, -10));
    release(b + QPoint(20, -10));
    EXPECT_EQ(texts(), before);
    Control_Panel->EditX2->setText("17");
    // The box beyond the range in B: the vertex is still grabbed where it is drawn.
    Control_Panel->EditB1->setText("1e5000");
    press(b);
    moveHeld(b + QPoint(20, -10));
    release(b + QPoint(20, -10));
    EXPECT_NE(Control_Panel->EditB1->text(), QStringLiteral("1e5000"));
    EXPECT_EQ(pixelOf(valueOf(Control_Panel->EditB1), valueOf(Control_Panel->EditB2)), b + QPoint(20, -10));
}

// With the grid on, and the true image switched on midway: a drag, a wheel notch and a pan each
// show the picture a click on Draw gives, and undo goes back to the first picture, grid and all.
TEST_F(Gestures, GesturesAndUndoDrawTheGridToo)
{
    QTest::keyClick(Draw2D, Qt::Key_G, Qt::ControlModifier);
    ASSERT_TRUE(Draw2D->Grid);
    clickDraw();
    const auto first = picture();
    const QStringList start = texts();
    const QPoint b = pixelOf(Draw2D->B.x, Draw2D->B.y);
    press(b);
    for (const QPoint to : {QPoint(200, 300), QPoint(260, 120)}) {
        moveHeld(to);
        EXPECT_TRUE(pictureIsDrawOfBoxes());
    }
    release(QPoint(260, 120));
    QTest::keyClick(Draw2D, Qt::Key_T, Qt::ControlModifier);
    ASSERT_TRUE(Draw2D->TrueImage);
    wheel(QPoint(250, 250), -120);
    EXPECT_TRUE(pictureIsDrawOfBoxes());
    press(QPoint(420, 60));
    moveHeld(QPoint(380, 100));
    release(QPoint(380, 100));
    EXPECT_TRUE(pictureIsDrawOfBoxes());
    QTest::keyClick(Draw2D, Qt::Key_T, Qt::ControlModifier);
    for (int step = 0; step < 3; ++step)
        QTest::keyClick(Draw2D, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(texts(), start);
    EXPECT_EQ(picture(), first);
    EXPECT_TRUE(widgettest::errorBoxes().empty());
}

TEST_F(Gestures, NothingChangesUntilUsedAndTheMenuOffersUndoOnceThereIsAStep)
{
    const auto white = picture();
    const QStringList start = texts();
    // Moving over the white picture and clicking it draws nothing.
    hover(QPoint(158, 333));
    press(QPoint(158, 333));
    release(QPoint(158, 333));
    EXPECT_EQ(picture(), white);
    EXPECT_EQ(texts(), start);
    EXPECT_FALSE(gestures->undoAction->isEnabled());
    const qsizetype entries = Draw2D->menu->actions().size();
    EXPECT_FALSE(Draw2D->drawn);

    clickDraw();
    const auto drawn = picture();
    press(QPoint(400, 400));
    release(QPoint(400, 400)); // a click beside the vertices: no pan, no step
    EXPECT_EQ(picture(), drawn);
    EXPECT_FALSE(gestures->undoAction->isEnabled());

    wheel(QPoint(250, 250), 120);
    EXPECT_TRUE(gestures->undoAction->isEnabled());
    const QList<QAction *> actions = Draw2D->menu->actions();
    ASSERT_EQ(actions.size(), entries + 3);
    EXPECT_TRUE(actions[entries]->isSeparator());
    EXPECT_EQ(actions[entries + 1], gestures->undoAction);
    EXPECT_EQ(actions[entries + 1]->text(), QStringLiteral("Undo"));
    EXPECT_EQ(actions[entries + 2]->text(), QStringLiteral("Redo"));
    EXPECT_FALSE(actions[entries + 2]->isEnabled());
    actions[entries + 1]->trigger();
    EXPECT_EQ(texts(), start);
    EXPECT_EQ(picture(), drawn);
    EXPECT_TRUE(actions[entries + 2]->isEnabled());
}

// A zoom writes texts longer than the 39-pixel boxes: each shows its start (a negative bound its
// minus sign), as a box given the same text and put at its start does, and the whole text is
// its tooltip; a short text has none.
TEST_F(Gestures, AZoomLeavesEveryBoxShowingItsFirstCharacter)
{
    clickDraw();
    const QPoint imageOfA = pixelOf(2, -1);
    for (int notch = 0; notch < 12; ++notch)
        wheel(imageOfA, 120);
    ASSERT_TRUE(widgettest::errorBoxes().empty());
    int longTexts = 0;
    for (QLineEdit *box : Control_Panel->editBoxes()) {
        SCOPED_TRACE(box->objectName().toStdString() + " \"" + box->text().toStdString() + "\"");
        // A box beside it, of the same size, font and text.
        QLineEdit startShown(box->text(), box->parentWidget());
        startShown.setGeometry(box->geometry());
        startShown.setFont(box->font());
        startShown.setCursorPosition(0);
        QLineEdit endShown(box->text(), box->parentWidget());
        endShown.setGeometry(box->geometry());
        endShown.setFont(box->font());
        const QImage shown = box->grab().toImage();
        EXPECT_EQ(shown, startShown.grab().toImage());
        const bool tooLong = shown != endShown.grab().toImage();
        longTexts += tooLong;
        EXPECT_EQ(box->toolTip(), tooLong ? box->text() : QString());
    }
    EXPECT_GE(longTexts, 2) << "the window's bounds after twelve notches do not fit their boxes";
    EXPECT_EQ(Control_Panel->EditY2->toolTip(), Control_Panel->EditY2->text());
    EXPECT_TRUE(Control_Panel->EditY2->text().startsWith(u'-'));
}

// "Default triangle and window" puts back the texts of start-up and draws, as one undo step.
TEST_F(Gestures, TheDefaultTriangleAndWindowIsAnUndoStep)
{
    clickDraw();
    const auto defaultPicture = picture();
    const QStringList start = texts();
    wheel(pixelOf(2, -1), 120);
    support::type(Control_Panel->EditA1, QStringLiteral("1.25"));
    clickDraw();
    const QStringList changed = texts();
    const auto changedPicture = picture();
    ASSERT_NE(changed, start);

    Draw2D->defaultsAction->trigger();
    EXPECT_EQ(texts(), start);
    EXPECT_EQ(picture(), defaultPicture);
    ASSERT_TRUE(gestures->undoAction->isEnabled());
    gestures->undoAction->trigger();
    EXPECT_EQ(texts(), changed);
    EXPECT_EQ(picture(), changedPicture);
    EXPECT_TRUE(widgettest::errorBoxes().empty());
}

// Drag B, type 2 into A's x without drawing, Ctrl+Z in the picture: the typing goes back alone
// (B stays where it was dragged) and Ctrl+Y brings the 2 back, after the drag is undone and
// redone too.
TEST_F(Gestures, UndoAfterTypingTakesBackTheTypingAloneAndRedoReturnsIt)
{
    clickDraw();
    const QStringList start = texts();
    const QPoint b = pixelOf(Draw2D->B.x, Draw2D->B.y);
    press(b);
    moveHeld(b + QPoint(40, -30));
    release(b + QPoint(40, -30));
    const QStringList dragged = texts();
    ASSERT_NE(dragged, start);
    Control_Panel->EditA1->setText("2");
    const QStringList typed = texts();

    QTest::keyClick(Draw2D, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(texts(), dragged);
    EXPECT_TRUE(pictureIsDrawOfBoxes());
    QTest::keyClick(Draw2D, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(texts(), start);
    QTest::keyClick(Draw2D, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(texts(), dragged);
    QTest::keyClick(Draw2D, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(texts(), typed);
    EXPECT_EQ(Control_Panel->EditA1->text(), QStringLiteral("2"));
    EXPECT_TRUE(pictureIsDrawOfBoxes());
    // A further gesture keeps the typing as a step of its own beneath it.
    QTest::keyClick(Draw2D, Qt::Key_Right);
    QTest::keyClick(Draw2D, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(texts(), typed);
    EXPECT_TRUE(widgettest::errorBoxes().empty());
}

// Drag B twice, undo both, type A = (0.5, 0.25) and Draw, then Ctrl+Y: the Draw was a step, so
// there is nothing to redo and A stays where it was typed.
TEST_F(Gestures, ADrawOfTypedTextsIsAStepAndClearsRedo)
{
    clickDraw();
    const QStringList start = texts();
    for (const int dx : {40, 80}) {
        const QPoint b = pixelOf(valueOf(Control_Panel->EditB1), valueOf(Control_Panel->EditB2));
        press(b);
        moveHeld(b + QPoint(dx, 0));
        release(b + QPoint(dx, 0));
    }
    QTest::keyClick(Draw2D, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(Draw2D, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(texts(), start);
    EXPECT_TRUE(gestures->redoAction->isEnabled());
    Control_Panel->EditA1->setText("0.5");
    Control_Panel->EditA2->setText("0.25");
    clickDraw();
    const QStringList typed = texts();
    EXPECT_FALSE(gestures->redoAction->isEnabled());
    QTest::keyClick(Draw2D, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(texts(), typed);
    EXPECT_EQ(Draw2D->A.x, 0.5);
    EXPECT_EQ(Draw2D->A.y, 0.25);
    // The typed Draw is undone as a step of its own.
    QTest::keyClick(Draw2D, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(texts(), start);
    EXPECT_TRUE(pictureIsDrawOfBoxes());
}

// A drag holds the pointer's pixel inside the bitmap: C dragged far out of the window stays on
// the picture's edge, where it can be grabbed again.
TEST_F(Gestures, ADragBeyondTheEdgeKeepsTheVertexOnThePicture)
{
    clickDraw();
    const struct {
        QPoint beyond, edge;
    } cases[] = {{{700, -50}, {499, 0}}, {{250, -80}, {250, 0}}, {{600, 300}, {499, 300}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.edge.x() * 1000 + c.edge.y());
        const QPoint from = pixelOf(Draw2D->C.x, Draw2D->C.y);
        press(from);
        moveHeld(c.beyond);
        release(c.beyond);
        EXPECT_EQ(pixelOf(Draw2D->C.x, Draw2D->C.y), c.edge);
        EXPECT_TRUE(pictureIsDrawOfBoxes());
        // Grabbed again where it is.
        press(c.edge);
        moveHeld(QPoint(200, 200));
        release(QPoint(200, 200));
        EXPECT_EQ(pixelOf(Draw2D->C.x, Draw2D->C.y), QPoint(200, 200));
    }
    EXPECT_TRUE(widgettest::errorBoxes().empty());
}

// Escape during a drag puts back the texts and the picture from before it, and makes no step.
TEST_F(Gestures, EscapeCancelsTheDragInProgress)
{
    clickDraw();
    const auto before = picture();
    const QStringList textsBefore = texts();
    for (const bool pan : {false, true}) {
        SCOPED_TRACE(pan ? "pan" : "vertex");
        const QPoint from = pan ? QPoint(400, 420) : pixelOf(Draw2D->B.x, Draw2D->B.y);
        press(from);
        moveHeld(from + QPoint(-60, 40));
        moveHeld(from + QPoint(-90, 70));
        ASSERT_NE(texts(), textsBefore);
        QTest::keyClick(Draw2D, Qt::Key_Escape);
        EXPECT_EQ(texts(), textsBefore);
        EXPECT_EQ(picture(), before);
        // The rest of the drag moves nothing.
        moveHeld(from + QPoint(-120, 90));
        release(from + QPoint(-120, 90));
        EXPECT_EQ(texts(), textsBefore);
        EXPECT_FALSE(gestures->undoAction->isEnabled()) << "no undo step";
    }
    EXPECT_TRUE(widgettest::errorBoxes().empty());
}

// Beside the pointer: the world point under it, while a vertex is dragged its name and
// coordinates (until Escape takes the drag back), again when a key or an undo moves the world
// under it, hidden until the next move by another picture size; above the picture, never in the bitmap; gone
// when the pointer leaves.
TEST_F(Gestures, ALabelBesideThePointerSaysWhereItIs)
{
    clickDraw();
    const auto drawn = picture();
    auto *label = Draw2D->findChild<QLabel *>(QStringLiteral("pointerLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->isVisible());
    hover(QPoint(158, 333)); // B, at world (4, 1)
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->text(), QStringLiteral("(4, 1)"));
    EXPECT_EQ(label->parentWidget(), Draw2D);
    EXPECT_EQ(picture(), drawn) << "the label is not drawn into the bitmap";

    const QPoint b = pixelOf(4, 1);
    press(b);
    moveHeld(QPoint(200, 300));
    EXPECT_EQ(label->text(), QStringLiteral("B (%1, %2)").arg(Control_Panel->EditB1->text(), Control_Panel->EditB2->text()));
    release(QPoint(200, 300));

    // A drag taken back by Escape: the vertex is home again and no longer under the pointer,
    // and a pan's view is the old one; the label says what is under the pointer now.
    for (const bool pan : {false, true}) {
        SCOPED_TRACE(pan ? "pan" : "vertex");
        const QPoint from = pan ? QPoint(400, 420) : pixelOf(Draw2D->B.x, Draw2D->B.y);
        press(from);
        moveHeld(from + QPoint(-100, -50));
        QTest::keyClick(Draw2D, Qt::Key_Escape);
        const QString now = label->text();
        hover(from + QPoint(-100, -50));
        EXPECT_EQ(now.toStdString(), label->text().toStdString());
        release(from + QPoint(-100, -50));
    }
    // A key zooms or pans under the pointer, an undo takes it back: the same.
    hover(QPoint(120, 150));
    for (const auto key : {Qt::Key_Plus, Qt::Key_Left, Qt::Key_Z}) {
        SCOPED_TRACE(key);
        const QString before = label->text();
        QTest::keyClick(Draw2D, key, key == Qt::Key_Z ? Qt::ControlModifier : Qt::NoModifier);
        const QString now = label->text();
        hover(QPoint(120, 150));
        EXPECT_EQ(now.toStdString(), label->text().toStdString());
        EXPECT_NE(before.toStdString(), now.toStdString()) << "the world under the pointer moved";
    }

    // Another picture size puts another point under the pointer: the label waits for a move.
    hover(QPoint(120, 150));
    ASSERT_TRUE(label->isVisible());
    Draw2D->setPictureFactor(2);
    EXPECT_FALSE(label->isVisible()) << label->text().toStdString();
    hover(QPoint(120, 150));
    EXPECT_TRUE(label->isVisible());
    Draw2D->setPictureFactor(1);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(image, &leave);
    EXPECT_FALSE(label->isVisible());
    EXPECT_TRUE(widgettest::errorBoxes().empty());
}

// A command of the picture's menu draws while the pointer is wherever the menu took it: the
// label then says what is under the pointer now in the new window, or hides off the picture.
// A wheel notch shows it where the wheel turned, even while a new picture size has hidden it.
TEST_F(Gestures, AfterTheMenuOrTheWheelTheLabelSaysWhatIsUnderThePointerNow)
{
    clickDraw();
    auto *label = Draw2D->findChild<QLabel *>(QStringLiteral("pointerLabel"));
    ASSERT_NE(label, nullptr);
    const QPoint p(150, 150), q(350, 300);
    for (const bool offPicture : {false, true}) {
        SCOPED_TRACE(offPicture ? "off the picture" : "over the picture");
        // A window other than the default one, and the label shown at p.
        wheel(QPoint(250, 250), 360);
        hover(p);
        ASSERT_TRUE(label->isVisible());
        const QString atP = label->text();
        const QPoint menuAt = onScreen(p).toPoint();
        QContextMenuEvent menu(QContextMenuEvent::Mouse, menuAt, image->mapToGlobal(menuAt));
        QApplication::sendEvent(image, &menu);
        ASSERT_TRUE(QTest::qWaitFor([] { return Draw2D->menu->isVisible(); }, 20000));
        // The pointer goes to its place over the open menu, which takes the moves.
        QCursor::setPos(image->mapToGlobal(offPicture ? QPoint(-40, -40) : onScreen(q).toPoint()));
        Draw2D->menu->setActiveAction(Draw2D->defaultsAction);
        QTest::keyClick(Draw2D->menu, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([] { return !Draw2D->menu->isVisible(); }, 20000));
        ASSERT_EQ(Draw2D->x1, -2.0) << "the default window is drawn";
        if (offPicture) {
            EXPECT_FALSE(label->isVisible()) << label->text().toStdString();
            continue;
        }
        ASSERT_TRUE(label->isVisible());
        const QString now = label->text();
        const QPoint place = label->pos();
        // A move to where the pointer stands (on the screen's whole pixels) says the same.
        const QPointF pointer = image->mapFromGlobal(QPointF(QCursor::pos()));
        QMouseEvent move(QEvent::MouseMove, pointer, QCursor::pos(), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(image, &move);
        EXPECT_EQ(now.toStdString(), label->text().toStdString());
        EXPECT_EQ(place, label->pos());
        EXPECT_NE(atP.toStdString(), now.toStdString());
    }

    // Hidden by another picture size, shown again by the wheel where it turned.
    hover(p);
    Draw2D->setPictureFactor(2);
    Draw2D->setPictureFactor(1);
    ASSERT_FALSE(label->isVisible());
    wheel(q, 120);
    ASSERT_TRUE(label->isVisible());
    const QString now = label->text();
    hover(q);
    EXPECT_EQ(now.toStdString(), label->text().toStdString());
    EXPECT_TRUE(widgettest::errorBoxes().empty());
}

// The panel may go before the drawing window: from then on the picture's gestures, its undo
// among them, neither read nor write the boxes that are gone, nor draw, and the picture's menu
// offers no panel to bring back.
TEST_F(Gestures, ThePanelGoingFirstLeavesTheGesturesWithoutBoxes)
{
    clickDraw();
    // A step to undo, and a drag going on when the panel goes.
    wheel(QPoint(250, 250), 120);
    ASSERT_TRUE(gestures->undoAction->isEnabled());
    press(QPoint(300, 200));
    moveHeld(QPoint(280, 220));
    const auto shown = picture();
    delete Control_Panel;
    ASSERT_EQ(Control_Panel, nullptr);
    moveHeld(QPoint(250, 260));
    release(QPoint(250, 260));
    press(pixelOf(Draw2D->B.x, Draw2D->B.y));
    moveHeld(QPoint(100, 100));
    release(QPoint(100, 100));
    wheel(QPoint(250, 250), -240);
    QTest::keyClick(Draw2D, Qt::Key_Plus);
    QTest::keyClick(Draw2D, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(Draw2D, Qt::Key_Y, Qt::ControlModifier);
    Draw2D->defaultsAction->trigger();
    EXPECT_EQ(picture(), shown);
    EXPECT_TRUE(widgettest::errorBoxes().empty());
    // The tooltip's legend still catches up with the switches as it shows.
    Draw2D->TrueImage = !Draw2D->TrueImage;
    const QPoint tipAt = onScreen(QPoint(200, 200)).toPoint();
    QHelpEvent help(QEvent::ToolTip, tipAt, image->mapToGlobal(tipAt));
    QApplication::sendEvent(image, &help);
    EXPECT_EQ(Draw2D->Image1->toolTip(), QString::fromStdString(describe::legend(Draw2D->TrueImage, Draw2D->Grid)));
    QToolTip::hideText();
    // The picture's menu and its key for the panel: there is no panel to bring back.
    Draw2D->showPanelAction->trigger();
    const QPoint middle = image->rect().center();
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, middle, image->mapToGlobal(middle));
    QApplication::sendEvent(image, &menu);
    ASSERT_TRUE(QTest::qWaitFor([] { return Draw2D->menu->isVisible(); }, 20000));
    EXPECT_FALSE(Draw2D->menu->actions().contains(Draw2D->showPanelAction));
    Draw2D->menu->close();
}

// The picture's tooltip is the legend of the switches as they are: the switches of the menu
// keep it so, and fields set directly are caught up as it shows.
TEST_F(Gestures, ThePicturesTooltipNamesTheColoursItShows)
{
    const auto legendNow = [] { return QString::fromStdString(describe::legend(Draw2D->TrueImage, Draw2D->Grid)); };
    EXPECT_EQ(Draw2D->Image1->toolTip(), legendNow());
    const QString start = Draw2D->Image1->toolTip();
    for (QAction *toggle : {Draw2D->trueImageAction, Draw2D->gridAction, Draw2D->trueImageAction}) {
        toggle->trigger();
        EXPECT_EQ(Draw2D->Image1->toolTip(), legendNow())
            << "true image " << Draw2D->TrueImage << ", grid " << Draw2D->Grid;
    }
    ASSERT_TRUE(Draw2D->Grid);
    ASSERT_FALSE(Draw2D->TrueImage);
    Draw2D->Grid = false;
    const QPoint at = onScreen(QPoint(200, 200)).toPoint();
    QHelpEvent help(QEvent::ToolTip, at, image->mapToGlobal(at));
    QApplication::sendEvent(image, &help);
    EXPECT_EQ(Draw2D->Image1->toolTip(), legendNow());
    EXPECT_EQ(Draw2D->Image1->toolTip(), start);
    QToolTip::hideText();
}

// The tooltip and the pointer's label never cover each other: the label goes to another side of
// the pointer while the tooltip shows, near the window's edges too.
TEST_F(Gestures, ThePointersLabelKeepsClearOfTheTooltip)
{
    clickDraw();
    auto *label = Draw2D->findChild<QLabel *>(QStringLiteral("pointerLabel"));
    ASSERT_NE(label, nullptr);
    Draw2D->trueImageAction->trigger();
    Draw2D->gridAction->trigger();
    const auto tip = [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->windowType() == Qt::ToolTip && w->isVisible())
                return w;
        return static_cast<QWidget *>(nullptr);
    };
    for (const QPoint pixel : {QPoint(200, 200), QPoint(480, 250), QPoint(250, 490), QPoint(10, 10), QPoint(490, 490)}) {
        SCOPED_TRACE(testing::Message() << pixel.x() << ", " << pixel.y());
        hover(pixel);
        ASSERT_TRUE(label->isVisible());
        const QPoint at = onScreen(pixel).toPoint();
        QHelpEvent help(QEvent::ToolTip, at, image->mapToGlobal(at));
        QApplication::sendEvent(image, &help);
        QWidget *shown = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (shown = tip()) != nullptr; }, 20000));
        EXPECT_EQ(QToolTip::text(), Draw2D->Image1->toolTip());
        const QRect labelRect(label->mapToGlobal(QPoint(0, 0)), label->size());
        EXPECT_FALSE(shown->geometry().intersects(labelRect))
            << "tooltip " << shown->geometry().x() << ", " << shown->geometry().y() << " " << shown->width() << " x "
            << shown->height() << "; label " << labelRect.x() << ", " << labelRect.y();
        // Moves while the tooltip stays keep the label clear of it.
        hover(pixel + QPoint(pixel.x() > 250 ? -3 : 3, 2));
        ASSERT_TRUE(QTest::qWaitFor([&] { return (shown = tip()) != nullptr; }, 20000)) << "the tooltip stays";
        const QRect moved(label->mapToGlobal(QPoint(0, 0)), label->size());
        EXPECT_FALSE(shown->geometry().intersects(moved));
        QToolTip::hideText();
        ASSERT_TRUE(QTest::qWaitFor([&] { return tip() == nullptr; }, 20000));
    }
}

} // namespace
