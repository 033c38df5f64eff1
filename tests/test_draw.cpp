// The Draw action on the real windows: typed inputs, a click on Draw, the picture read off the
// bitmap, and the error box for each kind of fault.
#include "support/ExactCurve.h"
#include "support/TrueImageWindows.h"
#include "support/WidgetTest.h"
#include "desktop/platform/Utf16.h"

#include "desktop/ControlPanel.h"
#include "engine/Draw.h"
#include "desktop/Graph2d_2005.h"
#include "desktop/platform/Application.h"
#include "raster/Bitmap.h"
#include "ext/Extended.h"
#include "desktop/platform/ImageView.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRect>
#include <QTest>
#include <cmath>
#include <cstring>
#include <optional>

using platform::Application;
using raster::Color;
using raster::rgb;

namespace {

using support::kPurple;
using support::kRed;
using support::kTeal;
using support::kWhite;

class DrawAction : public widgettest::ProgramTest {
protected:
    // Replaces a box's text by typing, as a user would.
    static void type(QLineEdit *box, const QString &text)
    {
        support::type(box, text);
        ASSERT_EQ(box->text(), text);
    }

    static void clickDraw() { QTest::mouseClick(Control_Panel->Start_Button, Qt::LeftButton); }

    Color pixel(int x, int y) { return windows().pixel(x, y); }
    int count(Color c) { return windows().count(c); }

    static std::vector<QString> errorTexts()
    {
        std::vector<QString> texts;
        for (const widgettest::ErrorBox &box : widgettest::errorBoxes()) {
            EXPECT_EQ(box.caption, Application::instance()->title());
            texts.push_back(box.text);
        }
        return texts;
    }
};

// Text drawn on a white bitmap of its own with the axes' font, to compare label areas with.
QImage referenceText(const std::vector<std::pair<QPoint, QString>> &texts)
{
    platform::ImageView view;
    view.bitmap().setWidth(500);
    view.bitmap().setHeight(500);
    raster::Canvas &c = view.bitmap().canvas();
    c.setFontHeight(10);
    c.setFontColor(kRed);
    for (const auto &[at, text] : texts)
        c.textOut(at.x(), at.y(), platform::utf16(text));
    return platform::imageOf(view.bitmap()).copy();
}

bool sameArea(const QImage &a, const QImage &b, const QRect &area)
{
    return a.copy(area) == b.copy(area);
}

} // namespace

TEST_F(DrawAction, DefaultPicture)
{
    clickDraw();
    EXPECT_TRUE(errorTexts().empty());
    // Red axes crossing at (53, 400); the teal side from A starts on the crossing itself.
    EXPECT_EQ(pixel(300, 400), kRed);
    EXPECT_EQ(pixel(53, 30), kRed);
    EXPECT_EQ(pixel(53, 401), kRed);
    // The vertices of both triangles.
    for (QPoint p : {QPoint(53, 400), QPoint(158, 333), QPoint(79, 133)})
        EXPECT_EQ(pixel(p.x(), p.y()), kTeal) << p.x() << "," << p.y();
    for (QPoint p : {QPoint(105, 467), QPoint(474, 67), QPoint(26, 133)})
        EXPECT_EQ(pixel(p.x(), p.y()), kPurple) << p.x() << "," << p.y();
    // Only the four colours: nothing blended.
    EXPECT_EQ(count(kWhite) + count(kRed) + count(kTeal) + count(kPurple), 500 * 500);

    // The end labels of both axes.
    const QImage &image = platform::imageOf(Draw2D->Image1->bitmap());
    const QImage xEnd = referenceText({{{460, 405}, "*10"}, {{480, 401}, "0"}});
    EXPECT_TRUE(sameArea(image, xEnd, QRect(460, 401, 40, 14)));
    const QImage yEnd = referenceText({{{58, 10}, "    "}, {{58, 10}, "*10"}, {{78, 3}, "0"}});
    EXPECT_TRUE(sameArea(image, yEnd, QRect(58, 3, 30, 17)));

    EXPECT_EQ(Draw2D->FA.x, 2);
    EXPECT_EQ(Draw2D->FA.y, -1);
    EXPECT_EQ(Draw2D->FB.x, 16);
    EXPECT_EQ(Draw2D->FB.y, 5);
    EXPECT_EQ(Draw2D->FC.x, -1);
    EXPECT_EQ(Draw2D->FC.y, 4);
    EXPECT_EQ((std::array<int, 3>{Draw2D->ColR, Draw2D->ColG, Draw2D->ColB}), (std::array<int, 3>{160, 0, 160}));
}

TEST_F(DrawAction, TypedDefaultsAndClickingTwiceGiveTheSamePicture)
{
    clickDraw();
    const QImage first = platform::imageOf(Draw2D->Image1->bitmap()).copy();
    type(Control_Panel->EditA1, "0");
    type(Control_Panel->EditX1, "-2");
    type(Control_Panel->EditY1, "-1.5");
    clickDraw();
    EXPECT_EQ(platform::imageOf(Draw2D->Image1->bitmap()), first);
    clickDraw();
    EXPECT_EQ(platform::imageOf(Draw2D->Image1->bitmap()), first);
    EXPECT_TRUE(errorTexts().empty());
}

TEST_F(DrawAction, EachClickStartsFromWhite)
{
    type(Control_Panel->EditX1, "-20");
    type(Control_Panel->EditX2, "20");
    clickDraw();
    const QImage wide = platform::imageOf(Draw2D->Image1->bitmap()).copy();
    type(Control_Panel->EditX1, "-2");
    type(Control_Panel->EditX2, "17");
    clickDraw();
    const QImage normal = platform::imageOf(Draw2D->Image1->bitmap()).copy();
    EXPECT_NE(wide, normal);
    type(Control_Panel->EditX1, "-20");
    type(Control_Panel->EditX2, "20");
    clickDraw();
    EXPECT_EQ(platform::imageOf(Draw2D->Image1->bitmap()), wide);
}

TEST_F(DrawAction, NegativeVertexDrawsAxesAndTriangleThenFails)
{
    type(Control_Panel->EditA1, "-1");
    clickDraw();
    EXPECT_EQ(errorTexts(), std::vector<QString>{"Invalid floating point operation."});
    EXPECT_GT(count(kRed), 500);
    EXPECT_GT(count(kTeal), 100);
    EXPECT_EQ(count(kPurple), 0);
    // Transform(A) stored FA.x before the square root of x failed.
    EXPECT_EQ(Draw2D->FA.x, 3);
    // The event loop goes on: the next click draws.
    type(Control_Panel->EditA1, "0");
    widgettest::clearErrorBoxes();
    clickDraw();
    EXPECT_TRUE(errorTexts().empty());
    EXPECT_GT(count(kPurple), 100);
}

TEST_F(DrawAction, EmptyWindowLeavesTheBitmapWhite)
{
    clickDraw();
    type(Control_Panel->EditX2, "-2");
    clickDraw();
    EXPECT_EQ(errorTexts(), std::vector<QString>{"Floating point division by zero."});
    EXPECT_EQ(count(kWhite), 500 * 500);
}

TEST_F(DrawAction, ReversedWindowDrawsTheAxisLineThenFails)
{
    type(Control_Panel->EditX1, "17");
    type(Control_Panel->EditX2, "-2");
    clickDraw();
    EXPECT_EQ(errorTexts(), std::vector<QString>{"Floating point division by zero."});
    EXPECT_EQ(count(kRed), 500); // the x axis line only
}

TEST_F(DrawAction, InfiniteInputsFailAtTheirFirstUse)
{
    struct Case {
        QLineEdit *box;
        QString text;
        bool axesDrawn;
    } cases[] = {
        {Control_Panel->EditX2, "1e6000", false}, // the x axis line ends at infinity
        {Control_Panel->EditY1, "-1e6000", true}, // ky is 0: the x axis on row 0, then the y axis line
        {Control_Panel->EditB1, "1e6000", true}, // the first side through B
        {Control_Panel->EditC2, "-1e9999", true},
    };
    for (const Case &c : cases) {
        const QString before = c.box->text();
        type(c.box, c.text);
        widgettest::clearErrorBoxes();
        clickDraw();
        EXPECT_EQ(errorTexts(), std::vector<QString>{"Invalid floating point operation."}) << c.text.toStdString();
        EXPECT_EQ(count(kRed) > 0, c.axesDrawn) << c.text.toStdString();
        EXPECT_EQ(count(kPurple), 0);
        type(c.box, before);
    }
}

TEST_F(DrawAction, OverflowingBoxKeepsItsFieldAndStopsTheAction)
{
    clickDraw();
    type(Control_Panel->EditA1, "2");
    type(Control_Panel->EditC1, "1e400");
    type(Control_Panel->EditX1, "-3");
    clickDraw();
    EXPECT_EQ(errorTexts(), std::vector<QString>{"Floating point overflow."});
    EXPECT_EQ(Draw2D->A.x, 2);   // read before the fault
    EXPECT_EQ(Draw2D->C.x, 1);   // its store overflowed
    EXPECT_EQ(Draw2D->x1, -2);   // never reached
    EXPECT_EQ(count(kWhite), 500 * 500);
}

TEST_F(DrawAction, MalformedTextIsReadLeniently)
{
    type(Control_Panel->EditB1, "1,5");
    type(Control_Panel->EditB2, "");
    type(Control_Panel->EditC1, " 1e0");
    clickDraw();
    EXPECT_TRUE(errorTexts().empty());
    EXPECT_EQ(Draw2D->B.x, 1);
    EXPECT_EQ(Draw2D->B.y, 0);
    EXPECT_EQ(Draw2D->C.x, 1);
    EXPECT_GT(count(kPurple), 100);
}

TEST_F(DrawAction, AxisOfTwoBillionTicksCompletes)
{
    type(Control_Panel->EditX1, "0");
    type(Control_Panel->EditX2, "2e39");
    clickDraw();
    EXPECT_TRUE(errorTexts().empty());
    // Both triangles shrink onto column 0. Right of them the axis row is red to the edge, the
    // tick marks fill the rows above and below it, and the labels the rows under them.
    for (int x = 2; x < 500; ++x) {
        ASSERT_EQ(pixel(x, 400), kRed) << x;
        ASSERT_EQ(pixel(x, 397), kRed) << x;
    }
    // The step is 10^30: the end labels read "*10" and "30".
    const QImage &image = platform::imageOf(Draw2D->Image1->bitmap());
    const QImage xEnd = referenceText({{{460, 405}, "*10"}, {{480, 401}, "30"}});
    EXPECT_TRUE(sameArea(image, xEnd, QRect(460, 405, 20, 10)));
    EXPECT_TRUE(sameArea(image, xEnd, QRect(480, 401, 10, 10)));
    // The first tick, 1, stands at column 0 with its label at column 3; the next tick's label
    // covers all of it but its first column.
    const QImage first = referenceText({{{3, 405}, "1"}});
    EXPECT_TRUE(sameArea(image, first, QRect(3, 405, 1, 10)));
    int labelPixels = 0;
    for (int y = 405; y < 415; ++y)
        for (int x = 0; x < 460; ++x)
            labelPixels += pixel(x, y) == kRed;
    EXPECT_GT(labelPixels, 400);
}

// The panel's boxes start with the engine's default texts, so that the renderer and the web page,
// which have no boxes, draw the program's start-up picture.
TEST_F(DrawAction, TheBoxesStartWithTheEnginesDefaults)
{
    const auto boxes = Control_Panel->editBoxes();
    for (std::size_t i = 0; i < boxes.size(); ++i)
        EXPECT_TRUE(platform::utf16(boxes[i]->text()) == engine::kDefaultTexts[i]) << boxes[i]->objectName().toStdString();
}

// The engine alone, on a drawing of its own, makes what the windows make of a click on Draw: the
// same bitmap bytes, the same fields, the same fault.
TEST_F(DrawAction, TheEngineAloneDrawsWhatTheWindowsDraw)
{
    struct Case {
        const char *what;
        std::vector<std::pair<QLineEdit *, QString>> typed;
        bool trueImage;
    };
    const std::vector<Case> cases = {
        {"defaults", {}, false},
        {"true image", {}, true},
        {"negative vertex", {{Control_Panel->EditA1, "-1"}}, false},
        {"x1 = x2", {{Control_Panel->EditX1, "3"}, {Control_Panel->EditX2, "3"}}, false},
        {"overflowing box", {{Control_Panel->EditC2, "1e400"}}, true},
        {"far window", {{Control_Panel->EditX1, "1e10"}, {Control_Panel->EditX2, "10000000010"}}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto &[box, text] : c.typed)
            type(box, text);
        Draw2D->TrueImage = c.trueImage;
        // The fields a fault leaves alone keep the values of the case before, in both.
        engine::Drawing alone;
        alone.SetSize(500, 500);
        alone.Background(255, 255, 255);
        alone.TrueImage = c.trueImage;
        alone.kx = Draw2D->kx, alone.ky = Draw2D->ky, alone.qx = Draw2D->qx, alone.qy = Draw2D->qy;
        alone.x1 = Draw2D->x1, alone.x2 = Draw2D->x2, alone.y1 = Draw2D->y1, alone.y2 = Draw2D->y2;
        alone.A = Draw2D->A, alone.B = Draw2D->B, alone.C = Draw2D->C;
        alone.FA = Draw2D->FA, alone.FB = Draw2D->FB, alone.FC = Draw2D->FC;
        alone.ColR = Draw2D->ColR, alone.ColG = Draw2D->ColG, alone.ColB = Draw2D->ColB;
        widgettest::clearErrorBoxes();
        clickDraw();
        const std::vector<QString> windowErrors = errorTexts();

        std::array<QString, 10> texts;
        engine::BoxTexts views;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            texts[i] = Control_Panel->editBoxes()[i]->text();
            views[i] = platform::utf16(texts[i]);
        }
        std::optional<QString> fault;
        try {
            engine::draw(alone, views);
        } catch (const std::exception &e) {
            fault = Application::errorBoxText(QString::fromUtf8(e.what()));
        }

        ASSERT_EQ(windowErrors.size(), fault ? 1u : 0u);
        if (fault) {
            EXPECT_EQ(windowErrors.front(), *fault);
        }
        const raster::Bitmap &shown = Draw2D->bitmap();
        ASSERT_EQ(alone.bitmap().width(), shown.width());
        ASSERT_EQ(alone.bitmap().height(), shown.height());
        EXPECT_EQ(std::memcmp(alone.bitmap().bits(), shown.bits(), shown.stride() * std::size_t(shown.height())), 0);
        const double windowFields[] = {Draw2D->kx, Draw2D->ky, Draw2D->qx, Draw2D->qy, Draw2D->x1, Draw2D->x2,
                                       Draw2D->y1, Draw2D->y2, Draw2D->A.x, Draw2D->A.y, Draw2D->B.x, Draw2D->B.y,
                                       Draw2D->C.x, Draw2D->C.y, Draw2D->FA.x, Draw2D->FA.y, Draw2D->FB.x,
                                       Draw2D->FB.y, Draw2D->FC.x, Draw2D->FC.y};
        const double engineFields[] = {alone.kx, alone.ky, alone.qx, alone.qy, alone.x1, alone.x2, alone.y1,
                                       alone.y2, alone.A.x, alone.A.y, alone.B.x, alone.B.y, alone.C.x, alone.C.y,
                                       alone.FA.x, alone.FA.y, alone.FB.x, alone.FB.y, alone.FC.x, alone.FC.y};
        EXPECT_EQ(std::memcmp(windowFields, engineFields, sizeof windowFields), 0);
        EXPECT_EQ((std::array<int, 3>{Draw2D->ColR, Draw2D->ColG, Draw2D->ColB}),
                  (std::array<int, 3>{alone.ColR, alone.ColG, alone.ColB}));
    }
}

// The true image in the Draw action on the windows, against the exact curve on the table of
// triangles and windows that test_curve traces alone.
namespace {

using exact_curve::Real;
using exact_curve::Vec;
using true_image_windows::kWindows;
using true_image_windows::nameOf;
using true_image_windows::Window;

const Color kOrange = rgb(255, 128, 0);

// The real Draw action: with the switch on, the orange pixels follow the exact curves, drawn
// with a pen 2 pixels wide over rounded, rasterised chords; the rest of the picture is the one
// drawn with the switch off, which in turn is untouched by the switch having been on.
class TrueImageDraw : public widgettest::ProgramTest, public ::testing::WithParamInterface<Window> {
protected:
    static QImage draw(bool trueImage)
    {
        Draw2D->TrueImage = trueImage;
        clickDraw();
        return platform::imageOf(Draw2D->Image1->bitmap()).copy();
    }
    static void clickDraw() { Control_Panel->Start_Button->click(); }
    static void setInputs(const Window &w)
    {
        const auto boxes = Control_Panel->editBoxes();
        const double values[] = {w.A.x, w.A.y, w.B.x, w.B.y, w.C.x, w.C.y, w.x1, w.x2, w.y1, w.y2};
        for (std::size_t i = 0; i < boxes.size(); ++i)
            boxes[i]->setText(QString::number(values[i], 'g', 17));
    }
};

TEST_P(TrueImageDraw, OrangePixelsFollowTheExactCurves)
{
    if (!exact_curve::kHaveReference)
        GTEST_SKIP() << "needs a 64-bit mantissa for the reference";
    const Window &w = GetParam();
    setInputs(w);
    const QImage off = draw(false);
    const QImage on = draw(true);
    const QImage offAgain = draw(false);
    ASSERT_TRUE(widgettest::errorBoxes().empty()) << widgettest::errorBoxes().front().text.toStdString();
    EXPECT_EQ(offAgain, off);

    TDraw2D &d = *Draw2D;
    const curve::Mapping m{d.kx, d.qx, d.ky, d.qy, 500, 500};
    std::vector<Vec> reference;
    const std::pair<plane::Point, plane::Point> sides[] = {{w.A, w.B}, {w.B, w.C}, {w.A, w.C}};
    const auto exact = exact_curve::builtInPixel(m);
    for (const auto &[P, Q] : sides) {
        const std::vector<Vec> points =
            P == Q ? std::vector<Vec>{*exact(P.x, P.y)} : exact_curve::sampleExact(P, Q, m, exact, 0.05L);
        reference.insert(reference.end(), points.begin(), points.end());
    }
    // The pen's square on pixel p covers p - (1, 1) to p: its middle is half a pixel up and left.
    std::vector<Vec> shifted;
    for (const Vec &r : reference)
        shifted.push_back({r.x - 0.5L, r.y - 0.5L});
    const exact_curve::PointGrid grid(shifted);

    std::vector<Vec> orange;
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 500; ++x) {
            const Color c = rgb(on.pixelColor(x, y).red(), on.pixelColor(x, y).green(), on.pixelColor(x, y).blue());
            if (c == kOrange) {
                orange.push_back({Real(x), Real(y)});
                // Half a pixel of rasterising, the pen's half diagonal, and the chords' pixel.
                ASSERT_LE(grid.nearest({Real(x), Real(y)}, 4), 0.5L + 0.71L + 1 + 0.05L)
                    << "orange pixel (" << x << ", " << y << ") far from the exact curves";
            } else {
                ASSERT_EQ(on.pixel(x, y), off.pixel(x, y)) << "pixel (" << x << ", " << y << ") changed";
            }
        }
    const exact_curve::PointGrid drawn(orange);
    for (const Vec &r : shifted) {
        if (r.x >= 0 && r.y >= 0 && r.x <= 499 && r.y <= 499) {
            ASSERT_LE(drawn.nearest(r, 4), 0.71L + 0.75L + 1 + 0.05L)
                << "exact point (" << double(r.x) << ", " << double(r.y) << ") far from any orange pixel";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, TrueImageDraw, ::testing::ValuesIn(kWindows), nameOf);

TEST_F(TrueImageDraw, OffByDefaultAndThePictureUntouched)
{
    EXPECT_FALSE(Draw2D->TrueImage);
    clickDraw();
    const QImage first = platform::imageOf(Draw2D->Image1->bitmap()).copy();
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 500; ++x)
            ASSERT_NE(Draw2D->Image1->bitmap().pixel(x, y), kOrange);
    // On, then off again: the same picture, byte for byte, and the same fields.
    draw(true);
    EXPECT_EQ((std::array<int, 3>{Draw2D->ColR, Draw2D->ColG, Draw2D->ColB}), (std::array<int, 3>{255, 128, 0}));
    EXPECT_EQ(draw(false), first);
    EXPECT_EQ((std::array<int, 3>{Draw2D->ColR, Draw2D->ColG, Draw2D->ColB}), (std::array<int, 3>{160, 0, 160}));
    EXPECT_TRUE(widgettest::errorBoxes().empty());
}

// With the switch on, a failing Draw fails exactly as before: the same error, the same picture,
// and no orange; a vertex outside the domain never reaches the curves.
TEST_F(TrueImageDraw, FailuresAreTheSame)
{
    const char *cases[][2] = {{"EditA1", "-1"}, {"EditX2", "-2"}, {"EditC2", "1e400"}, {"EditB1", "1e200"}};
    for (const auto &[box, text] : cases) {
        SCOPED_TRACE(box);
        QLineEdit *edit = Control_Panel->findChild<QLineEdit *>(box);
        ASSERT_NE(edit, nullptr);
        const QString before = edit->text();
        edit->setText(text);
        widgettest::clearErrorBoxes();
        const QImage off = draw(false);
        const auto offBoxes = widgettest::errorBoxes();
        widgettest::clearErrorBoxes();
        const QImage on = draw(true);
        EXPECT_EQ(on, off);
        EXPECT_EQ(widgettest::errorBoxes(), offBoxes);
        EXPECT_EQ(offBoxes.size(), 1u);
        edit->setText(before);
    }
}

// Windows where the curves leave the 32-bit pixel range or the 64-bit range while the vertices'
// images stay inside: the Draw succeeds without the switch, so it must with it.
TEST_F(TrueImageDraw, NeverTurnsASuccessIntoAnError)
{
    const Window cases[] = {
        // The image of BC rises to about 4.5e8 pixels above the bitmap between its ends.
        {"far curve", {0, 0}, {4, 1}, {1, 4}, 1.99, 2.01, -1.01, -0.99},
        {"middle beyond the 64-bit range", {1e154, 1e-10}, {1e-10, 1e308}, {1e-10, 1e-10}, -1e308, 1e308, -1e308, 1e308},
        {"largest window", {1e154, 0}, {0, 1e154}, {1e154, 1e154}, -1.7e308, 1.7e308, -1.7e308, 1.7e308},
    };
    for (const Window &w : cases) {
        SCOPED_TRACE(w.name);
        setInputs(w);
        widgettest::clearErrorBoxes();
        draw(false);
        const auto offBoxes = widgettest::errorBoxes();
        EXPECT_TRUE(offBoxes.empty()) << "without the switch the Draw succeeds";
        widgettest::clearErrorBoxes();
        draw(true);
        EXPECT_EQ(widgettest::errorBoxes(), offBoxes);
    }
}

} // namespace
