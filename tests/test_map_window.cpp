// The Map window on the real windows: Ctrl+M and the menu open it, the boxes take typed
// formulas and say what is wrong while they are typed, a Draw draws the typed map or shows the
// reason in the error box leaving the picture as it was, and the examples set everything.
#include "support/WidgetTest.h"

#include "desktop/BoxHints.h"
#include "desktop/ControlPanel.h"
#include "desktop/Graph2d_2005.h"
#include "desktop/MapWindow.h"
#include "desktop/platform/Application.h"
#include "desktop/platform/ImageView.h"
#include "engine/MapExamples.h"
#include "raster/Bitmap.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using platform::Application;
using raster::rgb;

namespace {

const raster::Color kPurple = rgb(160, 0, 160);

class MapWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        widgettest::clearErrorBoxes();
        Control_Panel = Application::instance()->createForm<TControl_Panel>();
        ASSERT_NE(Draw2D, nullptr);
    }
    void TearDown() override
    {
        Application::instance()->destroyForms();
        Control_Panel = nullptr;
        Draw2D = nullptr;
        widgettest::clearErrorBoxes();
    }

    static MapWindow *openWithKey()
    {
        Draw2D->activateWindow();
        if (!QTest::qWaitFor([] { return Draw2D->isActiveWindow(); }, 10000))
            return nullptr;
        QTest::keyClick(Draw2D, Qt::Key_M, Qt::ControlModifier);
        MapWindow *w = Control_Panel->mapWindow;
        if (!w || !QTest::qWaitFor([w] { return w->isVisible(); }, 10000))
            return nullptr;
        return w;
    }
    static std::vector<std::uint8_t> picture()
    {
        const raster::Bitmap &b = Draw2D->bitmap();
        return {b.bits(), b.bits() + b.stride() * std::size_t(b.height())};
    }
    static QStringList boxTexts()
    {
        QStringList all;
        for (QLineEdit *box : Control_Panel->editBoxes())
            all << box->text();
        return all;
    }
};

} // namespace

TEST_F(MapWindowTest, CtrlMOpensItWithTheBuiltInFormulas)
{
    EXPECT_EQ(Control_Panel->mapWindow, nullptr) << "made only when asked for";
    MapWindow *w = openWithKey();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Map");
    EXPECT_EQ(w->borderStyle(), platform::Form::BorderStyle::ToolWindow);
    EXPECT_EQ(w->EditF1->text(), "x*x - 2*sqrt(y) + 2");
    EXPECT_EQ(w->EditF2->text(), "sqrt(x) + x*y - 1");
    EXPECT_EQ(w->MessageF1->text(), "");
    EXPECT_EQ(w->EditF1->accessibleName(), QString::fromUtf8("F\u2081(x, y)"));
    EXPECT_EQ(w->EditF2->accessibleName(), QString::fromUtf8("F\u2082(x, y)"));
    EXPECT_EQ(w->Examples->count(), int(engine::kMapExamples.size()));
    // Closed, it only hides; the menu entry brings the same window back.
    w->close();
    ASSERT_TRUE(QTest::qWaitFor([w] { return !w->isVisible(); }, 10000));
    Draw2D->mapAction->trigger();
    ASSERT_TRUE(QTest::qWaitFor([w] { return w->isVisible(); }, 10000));
    EXPECT_EQ(Control_Panel->mapWindow, w);
}

TEST_F(MapWindowTest, TypingShowsTheReasonAndDrawShowsItInTheErrorBox)
{
    Control_Panel->Start_Button->click();
    MapWindow *w = openWithKey();
    ASSERT_NE(w, nullptr);
    const auto before = picture();

    w->EditF2->clear();
    QTest::keyClicks(w->EditF2, "x + (y");
    EXPECT_EQ(w->MessageF2->text(), "at 7: expected ')' after 'y'");
    EXPECT_EQ(w->EditF2->accessibleDescription(), w->MessageF2->text());
    EXPECT_EQ(w->MessageF1->text(), "");
    // Return in the box asks for the Draw: the error box says which formula, where and why, and
    // the picture stays.
    QTest::keyClick(w->EditF2, Qt::Key_Return);
    ASSERT_EQ(widgettest::errorBoxes().size(), 1u);
    EXPECT_EQ(widgettest::errorBoxes()[0].text, QString::fromUtf8("F\u2082: at 7: expected ')' after 'y'"));
    EXPECT_EQ(picture(), before);

    QTest::keyClick(w->EditF2, Qt::Key_Backspace);
    QTest::keyClick(w->EditF2, Qt::Key_Backspace);
    QTest::keyClick(w->EditF2, Qt::Key_Backspace);
    QTest::keyClick(w->EditF2, Qt::Key_Backspace);
    EXPECT_EQ(w->EditF2->text(), "x ");
    EXPECT_EQ(w->MessageF2->text(), "");
    w->EditF1->clear();
    QTest::keyClicks(w->EditF1, "x + y/2");
    // The panel's Draw now draws the typed map (x + y/2, x): F(B) = (4.5, 4).
    Control_Panel->Start_Button->click();
    EXPECT_EQ(widgettest::errorBoxes().size(), 1u);
    EXPECT_EQ(Draw2D->FB.x, 4.5);
    EXPECT_EQ(Draw2D->FB.y, 4);
    EXPECT_EQ(Draw2D->bitmap().pixel(Draw2D->PixX(4.5), Draw2D->PixY(4)), kPurple);
}

TEST_F(MapWindowTest, AnExampleSetsTheMapTheTriangleAndTheWindowAndDraws)
{
    MapWindow *w = openWithKey();
    ASSERT_NE(w, nullptr);
    for (int row = int(engine::kMapExamples.size()) - 1; row >= 0; --row) {
        SCOPED_TRACE(row);
        const engine::MapExample &e = engine::kMapExamples[std::size_t(row)];
        QListWidgetItem *item = w->Examples->item(row);
        QTest::mouseClick(w->Examples->viewport(), Qt::LeftButton, {}, w->Examples->visualItemRect(item).center());
        EXPECT_EQ(w->EditF1->text(), QString::fromStdU16String(std::u16string(e.map[0])));
        EXPECT_EQ(w->EditF2->text(), QString::fromStdU16String(std::u16string(e.map[1])));
        QStringList expected;
        for (std::u16string_view t : e.boxes)
            expected << QString::fromStdU16String(std::u16string(t));
        EXPECT_EQ(boxTexts(), expected);
        EXPECT_TRUE(widgettest::errorBoxes().empty());
        EXPECT_EQ(Draw2D->map.isBuiltIn(), row == 0);
        // Drawn: the image of each vertex is purple.
        for (const TPoint2D *image : {&Draw2D->FA, &Draw2D->FB, &Draw2D->FC})
            EXPECT_EQ(Draw2D->bitmap().pixel(Draw2D->PixX(image->x), Draw2D->PixY(image->y)), kPurple);
    }
}

// A map change is a step of the undo history: Ctrl+Z in the picture writes the old formulas back
// into the boxes, their messages follow, and the picture is the Draw of what the boxes hold.
// Formulas typed and not drawn are a step of their own, so a redo brings them back.
TEST_F(MapWindowTest, UndoWritesTheFormulasBackIntoTheBoxes)
{
    Control_Panel->Start_Button->click();
    const auto builtIn = picture();
    MapWindow *w = openWithKey();
    ASSERT_NE(w, nullptr);
    const QString f1 = w->EditF1->text(), f2 = w->EditF2->text();

    // A Draw with a formula that does not read shows its error box and draws nothing, so it is
    // no step: the undo after the mended formula's Draw goes straight back to the built-in map.
    w->EditF1->clear();
    QTest::keyClicks(w->EditF1, "x + (y");
    Control_Panel->Start_Button->click();
    ASSERT_EQ(widgettest::errorBoxes().size(), 1u);
    w->EditF1->clear();
    QTest::keyClicks(w->EditF1, "x + y/2");
    Control_Panel->Start_Button->click();
    const auto sheared = picture();
    EXPECT_EQ(Draw2D->FB.x, 4.5);
    w->EditF2->clear();
    QTest::keyClicks(w->EditF2, "y"); // typed, not drawn

    Draw2D->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([] { return Draw2D->isActiveWindow(); }, 10000));
    const auto undo = [] { QTest::keyClick(Draw2D, Qt::Key_Z, Qt::ControlModifier); };
    undo();
    EXPECT_EQ(w->EditF1->text(), "x + y/2");
    EXPECT_EQ(w->EditF2->text(), f2);
    EXPECT_EQ(picture(), sheared);
    undo();
    EXPECT_EQ(w->EditF1->text(), f1);
    EXPECT_EQ(w->MessageF1->text(), "");
    EXPECT_TRUE(Draw2D->map.isBuiltIn());
    EXPECT_EQ(picture(), builtIn);
    EXPECT_EQ(widgettest::errorBoxes().size(), 1u) << "the unread formula is not replayed";

    // A formula typed wrong and not drawn is still kept by an undo, and its message follows it.
    for (int step = 0; step < 2; ++step)
        QTest::keyClick(Draw2D, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(w->EditF1->text(), "x + y/2");
    EXPECT_EQ(w->EditF2->text(), "y");
    EXPECT_EQ(Draw2D->FB.y, 1);
    const auto redone = picture();
    w->EditF1->clear();
    QTest::keyClicks(w->EditF1, "x + (y");
    undo();
    EXPECT_EQ(w->EditF1->text(), "x + y/2");
    QTest::keyClick(Draw2D, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(w->EditF1->text(), "x + (y");
    EXPECT_EQ(w->MessageF1->text(), "at 7: expected ')' after 'y'");
    EXPECT_EQ(w->EditF1->accessibleDescription(), w->MessageF1->text());
    EXPECT_EQ(picture(), redone) << "its Draw fails as it did, leaving the picture";
    ASSERT_EQ(widgettest::errorBoxes().size(), 2u);
    EXPECT_EQ(widgettest::errorBoxes()[1].text, QString::fromUtf8("F\u2081: at 7: expected ')' after 'y'"));
}

// An example is one step: one Ctrl+Z takes back its map, triangle and window together; a drag
// and the wheel after it keep its map.
TEST_F(MapWindowTest, AnExampleIsOneUndoStepAndTheGesturesKeepItsMap)
{
    Control_Panel->Start_Button->click();
    const auto builtIn = picture();
    const QStringList startBoxes = boxTexts();
    MapWindow *w = openWithKey();
    ASSERT_NE(w, nullptr);
    const QString f1 = w->EditF1->text();
    QListWidgetItem *item = w->Examples->item(2);
    QTest::mouseClick(w->Examples->viewport(), Qt::LeftButton, {}, w->Examples->visualItemRect(item).center());
    const QString squareF1 = w->EditF1->text();
    ASSERT_EQ(squareF1, "x^2 - y^2");
    ASSERT_NE(boxTexts(), startBoxes);

    Draw2D->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([] { return Draw2D->isActiveWindow(); }, 10000));
    QTest::keyClick(Draw2D, Qt::Key_Plus);
    QTest::keyClick(Draw2D, Qt::Key_Right);
    EXPECT_EQ(w->EditF1->text(), squareF1);
    EXPECT_FALSE(Draw2D->map.isBuiltIn());
    QTest::keyClick(Draw2D, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(Draw2D, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w->EditF1->text(), squareF1);
    QTest::keyClick(Draw2D, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w->EditF1->text(), f1);
    EXPECT_EQ(boxTexts(), startBoxes);
    EXPECT_TRUE(Draw2D->map.isBuiltIn());
    EXPECT_EQ(picture(), builtIn);
    EXPECT_TRUE(widgettest::errorBoxes().empty());
}

// A typed map that fails at a vertex marks both of its boxes with the formula and what failed;
// the error box is the fault's own.
TEST_F(MapWindowTest, ATypedMapsFaultMarksTheVertexWithTheFormulaAndWhy)
{
    MapWindow *w = openWithKey();
    ASSERT_NE(w, nullptr);
    w->EditF1->clear();
    QTest::keyClicks(w->EditF1, "sqrt(x)");
    Control_Panel->EditB1->clear();
    QTest::keyClicks(Control_Panel->EditB1, "-2");
    Control_Panel->Start_Button->click();
    ASSERT_EQ(widgettest::errorBoxes().size(), 1u);
    EXPECT_EQ(widgettest::errorBoxes()[0].text, "Invalid floating point operation.");
    const QString reason = QString::fromUtf8("\u221a of a negative number in F\u2081: B is (-2, 1)");
    EXPECT_EQ(faultMark(Control_Panel->EditB1), reason);
    EXPECT_EQ(faultMark(Control_Panel->EditB2), reason);
    EXPECT_TRUE(faultMark(Control_Panel->EditA1).isEmpty());
}
