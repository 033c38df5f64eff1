// The drawing window: mapping, clearing, world segments and decimal axes, read off its bitmap.
#include "desktop/Graph2d_2005.h"
#include "desktop/platform/Utf16.h"
#include "raster/Bitmap.h"
#include "ext/Extended.h"
#include "desktop/platform/ImageView.h"

#include <gtest/gtest.h>

#include <QString>
#include <cmath>
#include <memory>
#include <vector>

using raster::Color;
using raster::rgb;

namespace {

const Color kWhite = rgb(255, 255, 255);
const Color kRed = rgb(255, 0, 0);

// Each test starts with a 500 by 500 white window, pen width 1 and font height 10.
class DrawWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<TDraw2D>();
        window->SetSize(500, 500);
        window->Background(255, 255, 255);
        window->canvas().setPenWidth(1);
        window->canvas().setFontHeight(10);
    }

    // x from -2 to 17 and y from -1.5 to 6 give kx = 500/19, ky = 500/7.5 ≈ 66.67, qx = 2·kx ≈
    // 52.63 and qy = 6·ky = 400, with column kx·x + qx and row qy − ky·y.
    void setDefaultWindow() { window->SetWindow(-2, 17, -1.5, 6); }

    raster::Bitmap &bitmap() { return window->Image1->bitmap(); }

    // Pixels of the given colour, as (x, y) pairs in reading order.
    std::vector<raster::Point> pixelsOf(Color c)
    {
        std::vector<raster::Point> found;
        for (int y = 0; y < bitmap().height(); ++y)
            for (int x = 0; x < bitmap().width(); ++x)
                if (bitmap().pixel(x, y) == c)
                    found.push_back({x, y});
        return found;
    }

    // `width` limits the columns counted, so a row can be checked left of the end labels.
    int countInRow(int y, Color c, int width = 500)
    {
        int n = 0;
        for (int x = 0; x < width; ++x)
            n += bitmap().pixel(x, y) == c;
        return n;
    }

    int countInColumn(int x, Color c)
    {
        int n = 0;
        for (int y = 0; y < bitmap().height(); ++y)
            n += bitmap().pixel(x, y) == c;
        return n;
    }

    bool anyInRows(int from, int to, Color c)
    {
        for (int y = from; y <= to; ++y)
            if (countInRow(y, c) > 0)
                return true;
        return false;
    }

    std::unique_ptr<TDraw2D> window;
};

// A reference picture drawn straight on a canvas: text at a place, on a white bitmap.
class Reference {
public:
    // Same size, font height and pen width as the fixture's window, so the two bitmaps compare
    // pixel for pixel.
    Reference()
    {
        view.bitmap().setWidth(500);
        view.bitmap().setHeight(500);
        canvas().setFontHeight(10);
        canvas().setPenWidth(1);
    }
    raster::Canvas &canvas() { return view.bitmap().canvas(); }
    raster::Bitmap &bitmap() { return view.bitmap(); }

private:
    platform::ImageView view;
};

// Walks a's dimensions; b must be at least as large.
int differingPixels(raster::Bitmap &a, raster::Bitmap &b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

} // namespace

TEST_F(DrawWindow, FieldsAreZeroAtCreation)
{
    // A window of its own, not the fixture's, which SetUp has already sized and painted.
    TDraw2D fresh;
    for (double v : {fresh.kx, fresh.ky, fresh.qx, fresh.qy, fresh.x1, fresh.x2, fresh.y1, fresh.y2, fresh.A.x,
                     fresh.A.y, fresh.B.x, fresh.C.y, fresh.FA.x, fresh.FB.y, fresh.FC.x})
        EXPECT_EQ(v, 0);
    EXPECT_EQ(fresh.ColR + fresh.ColG + fresh.ColB, 0);
}

TEST_F(DrawWindow, SetSizeMakesAWhite24BitBitmap)
{
    EXPECT_EQ(bitmap().width(), 500);
    EXPECT_EQ(bitmap().height(), 500);
    EXPECT_EQ(window->Image1->width(), 500);
    EXPECT_EQ(window->Image1->height(), 500);
    EXPECT_EQ(pixelsOf(kWhite).size(), 500u * 500u);
}

// Worked: PixX(-1) = 52.63 − 26.32 = 26.32 → 26, PixX(15) = 394.74 + 52.63 = 447.37 → 447, and
// PixY(4) = 400 − 266.67 = 133.33 → 133.
TEST_F(DrawWindow, DefaultWindowMapping)
{
    setDefaultWindow();
    EXPECT_EQ(window->kx, 500.0 / 19);
    EXPECT_EQ(window->kx, 26.31578947368421);
    EXPECT_EQ(window->ky, 66.66666666666667);
    EXPECT_EQ(window->qx, 52.63157894736842);
    EXPECT_EQ(window->qy, 400);
    struct {
        double x;
        int column;
    } columns[] = {{-2, 0}, {0, 53}, {-1, 26}, {15, 447}, {17, 500}};
    for (auto c : columns)
        EXPECT_EQ(window->PixX(c.x), c.column) << c.x;
    struct {
        double y;
        int row;
    } rows[] = {{6, 0}, {4, 133}, {0, 400}, {-1.5, 500}};
    for (auto r : rows)
        EXPECT_EQ(window->PixY(r.y), r.row) << r.y;
}

// kx = 500/200 = 2.5, so 1, 3 and 5 map to 2.5, 7.5 and 12.5, and each tie goes to the even
// neighbour: 2, 8 and 12.
TEST_F(DrawWindow, ExactHalvesRoundToEven)
{
    window->SetWindow(0, 200, 0, 1);
    EXPECT_EQ(window->kx, 2.5);
    EXPECT_EQ(window->qx, 0);
    EXPECT_EQ(window->PixX(1), 2);
    EXPECT_EQ(window->PixX(3), 8);
    EXPECT_EQ(window->PixX(5), 12);
}

// The x scale is computed and stored first, the y scale next, the offsets last: equal x bounds
// throw before anything is stored, and equal y bounds throw after kx = 500/1 is already in place.
TEST_F(DrawWindow, FailedSetWindowKeepsWhatItDidNotReach)
{
    setDefaultWindow();
    // x2 == x1: nothing changes.
    EXPECT_THROW(window->SetWindow(3, 3, 0, 1), ext::DivisionByZero);
    EXPECT_EQ(window->kx, 500.0 / 19);
    EXPECT_EQ(window->ky, 66.66666666666667);
    EXPECT_EQ(window->qx, 52.63157894736842);
    EXPECT_EQ(window->qy, 400);
    // y2 == y1: only kx is new.
    EXPECT_THROW(window->SetWindow(0, 1, 2, 2), ext::DivisionByZero);
    EXPECT_EQ(window->kx, 500);
    EXPECT_EQ(window->ky, 66.66666666666667);
    EXPECT_EQ(window->qx, 52.63157894736842);
    EXPECT_EQ(window->qy, 400);
    // A window so narrow that its coefficient leaves the 64-bit range.
    EXPECT_THROW(window->SetWindow(0, 1e-320, 0, 1), ext::Overflow);
    EXPECT_EQ(window->kx, 500);
    EXPECT_THROW(window->SetWindow(0, 1, 0, 1e-307), ext::Overflow);
    EXPECT_EQ(window->kx, 500);
    EXPECT_EQ(window->ky, 66.66666666666667);
    // An infinite bound.
    EXPECT_THROW(window->SetWindow(-INFINITY, 1, 0, 1), ext::InvalidOperation);
}

// 1e9 maps to about 2.6e10 columns, past the int range; 8e7 maps to about 2.1e9, still inside it,
// and must round like the long double result.
TEST_F(DrawWindow, PixelsOutsideThe32BitRangeAreInvalid)
{
    setDefaultWindow();
    EXPECT_THROW(window->PixX(1e9), ext::InvalidOperation);
    EXPECT_THROW(window->PixY(-1e9), ext::InvalidOperation);
    EXPECT_THROW(window->PixX(INFINITY), ext::InvalidOperation);
    EXPECT_EQ(window->PixX(8e7), std::lround(26.31578947368421L * 8e7L + 52.63157894736842L));
}

// A wide pen and a line drawn first must not leave any pixel unpainted; the pen width is kept and
// the brush takes the new colour.
TEST_F(DrawWindow, BackgroundCoversEveryPixelWhateverThePenWidth)
{
    setDefaultWindow();
    window->canvas().setPenWidth(2);
    window->HLine(-2, 17, 0, 0, 0, 0);
    window->Background(0, 0, 255);
    EXPECT_EQ(pixelsOf(rgb(0, 0, 255)).size(), 500u * 500u);
    EXPECT_EQ(window->canvas().penWidth(), 2);
    EXPECT_EQ(window->canvas().brushColor(), rgb(0, 0, 255));
}

TEST_F(DrawWindow, HorizontalLineLeavesOutItsEndPixel)
{
    setDefaultWindow();
    // From column PixX(-2) = 0 to PixX(17) = 500 on row PixY(0) = 400: columns 0 to 499 are set,
    // 500 is not, and the pen rests on it.
    window->HLine(-2, 17, 0, 255, 0, 0);
    const std::vector<raster::Point> red = pixelsOf(kRed);
    ASSERT_EQ(red.size(), 500u);
    for (int x = 0; x < 500; ++x)
        EXPECT_EQ(red[x], (raster::Point{x, 400}));
    EXPECT_EQ(window->canvas().penPos(), (raster::Point{500, 400}));
}

TEST_F(DrawWindow, VerticalLineLeavesOutItsEndPixel)
{
    setDefaultWindow();
    // The ends map to rows 133 and 400 at column PixX(0) = 53; rows 134 to 400 are set, so row 133
    // is the end left out.
    window->VLine(0, 4, 0, 0, 160, 160);
    const std::vector<raster::Point> teal = pixelsOf(rgb(0, 160, 160));
    ASSERT_EQ(teal.size(), 400u - 133u);
    EXPECT_EQ(teal.front(), (raster::Point{53, 134}));
    EXPECT_EQ(teal.back(), (raster::Point{53, 400}));
}

TEST_F(DrawWindow, SegmentOnOnePixelDrawsNothing)
{
    setDefaultWindow();
    // Both ends map to column 79 and row 333, so the segment has no length in pixels; the pen
    // colour is still set.
    const TPoint2D P{1, 1, 0}, Q{1.001, 1.001, 0};
    window->Line(P, Q, 255, 0, 0);
    EXPECT_TRUE(pixelsOf(kRed).empty());
    EXPECT_EQ(window->canvas().penColor(), kRed);
}

TEST_F(DrawWindow, FaultAtAnEndOfASegment)
{
    setDefaultWindow();
    window->canvas().moveTo(7, 7);
    const TPoint2D inside{0, 0, 0}, far{1e300, 0, 0};
    // With the bad end first the pen never moves; with it second the pen has already gone to the
    // good end's pixel (53, 400) before the throw; no pixel is drawn either way.
    EXPECT_THROW(window->Line(far, inside, 255, 0, 0), ext::InvalidOperation);
    EXPECT_EQ(window->canvas().penPos(), (raster::Point{7, 7}));
    EXPECT_THROW(window->Line(inside, far, 255, 0, 0), ext::InvalidOperation);
    EXPECT_EQ(window->canvas().penPos(), (raster::Point{53, 400}));
    EXPECT_TRUE(pixelsOf(kRed).empty());
}

// The default axes against a picture drawn element by element at the places worked out here.
TEST_F(DrawWindow, DefaultXAxisPicture)
{
    setDefaultWindow();
    window->XAxis(-2, 17, 0, 255, 0, 0);

    Reference ref;
    raster::Canvas &c = ref.canvas();
    c.setPenColor(kRed);
    c.setFontColor(kRed);
    c.moveTo(0, 400);
    c.lineTo(500, 400);
    // Tick values are i times this step, rounded to double, then mapped with the window's
    // coefficients and rounded by nearbyint.
    const long double step = 1.0000000000000004L;
    for (int i = -1; i <= 15; ++i) {
        const double v = static_cast<double>(i * step);
        const int X = static_cast<int>(std::nearbyint(26.31578947368421L * v + 52.63157894736842L));
        // Ticks run from three rows above the axis row to three below; labels start three columns
        // right of the tick and five rows below the axis.
        c.moveTo(X, 397);
        c.lineTo(X, 403);
        c.textOut(X + 3, 405, platform::utf16(QString::number(i)));
    }
    // The exponent marker and, raised four rows, its exponent sit at the right end.
    c.textOut(460, 405, u"*10");
    c.textOut(480, 401, u"0");
    EXPECT_EQ(differingPixels(bitmap(), ref.bitmap()), 0);
    // 17 ticks, each rows 397..402 (the end pixel is left out); the end labels start at
    // column 460 and row 401.
    EXPECT_EQ(countInRow(396, kRed), 0);
    EXPECT_EQ(countInRow(397, kRed), 17);
    // Counting only left of column 460 keeps the end labels out of the count.
    EXPECT_EQ(countInRow(402, kRed, 460), 17);
    EXPECT_EQ(countInRow(403, kRed, 460), 0);
}

TEST_F(DrawWindow, DefaultYAxisPicture)
{
    setDefaultWindow();
    window->YAxis(-1.5, 6, 0, 255, 0, 0);

    Reference ref;
    raster::Canvas &c = ref.canvas();
    c.setPenColor(kRed);
    c.setFontColor(kRed);
    c.moveTo(53, 500);
    c.lineTo(53, 0);
    const long double step = 1.0000000000000004L;
    for (int i = -1; i <= 4; ++i) {
        const double v = static_cast<double>(i * step);
        // Rows come from qy − ky·v, the same mapping as PixY.
        const int Y = static_cast<int>(std::nearbyint(400.0L - 66.66666666666667L * v));
        c.moveTo(50, Y);
        c.lineTo(56, Y);
        c.textOut(28, Y - 15, platform::utf16(QString::number(i)));
    }
    // The reference paints the four-space label first and then "*10" over it at the same place, as
    // the window is expected to.
    c.textOut(58, 10, u"    ");
    c.textOut(58, 10, u"*10");
    c.textOut(78, 3, u"0");
    EXPECT_EQ(differingPixels(bitmap(), ref.bitmap()), 0);
}

TEST_F(DrawWindow, TickCountsOnTheBitmap)
{
    struct Case {
        double a, b;
        int ticks;
    } cases[] = {
        {0, 3, 28},          // exactly 3 gets the step 0.1
        {0, 10, 8},          //
        {5, 30, 25},         //
        {0.00007, 0.0001, 30}, // k = -6, ticks 69 to 98
    };
    for (const Case &c : cases) {
        window->Background(255, 255, 255);
        window->SetWindow(c.a, c.b, -1.5, 6);
        window->XAxis(c.a, c.b, 0, 255, 0, 0);
        // The first tick of a window that starts between two multiples lies left of it, off the bitmap.
        const int expected = c.a == 5 || c.a == 0.00007 ? c.ticks - 1 : c.ticks;
        EXPECT_EQ(countInRow(397, kRed), expected) << c.a << " " << c.b;
    }
}

TEST_F(DrawWindow, LabelsShowWhenTheAxisRowIsJustOffTheBitmap)
{
    // ky = 500/4.9 ≈ 102.04, so the axis row 0 lands at −0.1·ky ≈ −10.2 → −10, above the bitmap.
    window->SetWindow(-2, 17, -5, -0.1);
    ASSERT_EQ(window->PixY(0), -10);
    window->XAxis(-2, 17, 0, 255, 0, 0);
    // The labels, five rows below the axis row, start at row −5 and reach into rows 0 to 4 only.
    EXPECT_TRUE(anyInRows(0, 4, kRed));
    EXPECT_FALSE(anyInRows(5, 499, kRed));
}

TEST_F(DrawWindow, AxisRowOutsideThe32BitRangeDrawsNothing)
{
    // qy = (1e7 + 1)·500 ≈ 5e9, so the axis row cannot be an int and nothing is drawn before the
    // throw.
    window->SetWindow(-2, 17, 1e7, 1e7 + 1);
    EXPECT_THROW(window->XAxis(-2, 17, 0, 255, 0, 0), ext::InvalidOperation);
    EXPECT_TRUE(pixelsOf(kRed).empty());
}

TEST_F(DrawWindow, ReversedAxisDrawsItsLineThenFails)
{
    setDefaultWindow();
    EXPECT_THROW(window->XAxis(17, -2, 0, 255, 0, 0), ext::DivisionByZero);
    // The axis line on row 400 is already drawn when the reversed bounds throw, and nothing else
    // is.
    EXPECT_GT(countInRow(400, kRed), 400);
    EXPECT_FALSE(anyInRows(0, 399, kRed));
    EXPECT_FALSE(anyInRows(401, 499, kRed));
    EXPECT_THROW(window->YAxis(6, -1.5, 0, 255, 0, 0), ext::DivisionByZero);
}

TEST_F(DrawWindow, WindowsFarFromTheOriginDrawNoWrappedTicks)
{
    // 10^10 steps from the origin: no tick index fits 32 bits, so only line and end labels.
    for (double a : {1e10, -1e10 - 10}) {
        window->Background(255, 255, 255);
        // A window 10 wide gives kx = ky = 50, so a + 5 maps to column 250 and row 250.
        window->SetWindow(a, a + 10, a, a + 10);
        window->XAxis(a, a + 10, a + 5, 255, 0, 0);
        window->YAxis(a, a + 10, a + 5, 255, 0, 0);
        // Three pixels above and left of the crossing only the other axis' line is red.
        EXPECT_EQ(countInRow(247, kRed), 1) << a;
        EXPECT_EQ(countInColumn(247, kRed), 1) << a;
        // The horizontal axis fills the whole of row 250, columns 0 to 499.
        EXPECT_EQ(countInRow(250, kRed), 500) << a;
    }
}
