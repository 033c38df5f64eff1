// The axes drawn by the program against the plain tick-by-tick drawing: identical bitmaps,
// current positions and faults on windows with up to about a million ticks.
#include "axis/AxisTicks.h"
#include "desktop/platform/Utf16.h"
#include "desktop/Graph2d_2005.h"
#include "raster/Bitmap.h"
#include "ext/Extended.h"
#include "desktop/platform/ImageView.h"

#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <memory>
#include <optional>
#include <random>
#include <string>

namespace {

std::int32_t offset(std::int32_t v, std::int32_t d)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) + static_cast<std::uint32_t>(d));
}

double tickValue(std::int64_t i, double step)
{
    return ext::store(ext::mul(static_cast<ext::Extended>(i), step));
}

// The axes as first written: every tick's mark and label in turn.
void plainXAxis(TDraw2D &d, double xa, double xb, double y)
{
    d.HLine(xa, xb, y, 255, 0, 0);
    raster::Canvas &c = d.canvas();
    c.setFontColor(raster::rgb(255, 0, 0));
    c.setPenColor(raster::rgb(255, 0, 0));
    const axis::TickRange r = axis::ticksBetween(xa, xb);
    for (std::int64_t i = r.from; i <= r.to; ++i) {
        const std::int32_t X = d.PixX(tickValue(i, r.scale.step));
        const std::int32_t Y0 = d.PixY(y);
        c.moveTo(X, offset(Y0, -3));
        c.lineTo(X, offset(Y0, 3));
        c.textOut(offset(X, 3), offset(Y0, 5), platform::utf16(QString::number(i)));
    }
    c.textOut(offset(d.PixX(xb), -40), offset(d.PixY(y), 5), u"*10");
    c.textOut(offset(d.PixX(xb), -20), offset(d.PixY(y), 1), platform::utf16(QString::number(r.scale.k)));
}

void plainYAxis(TDraw2D &d, double ya, double yb, double x)
{
    d.VLine(ya, yb, x, 255, 0, 0);
    raster::Canvas &c = d.canvas();
    c.setFontColor(raster::rgb(255, 0, 0));
    c.setPenColor(raster::rgb(255, 0, 0));
    const axis::TickRange r = axis::ticksBetween(ya, yb);
    for (std::int64_t i = r.from; i <= r.to; ++i) {
        const std::int32_t Y = d.PixY(tickValue(i, r.scale.step));
        const std::int32_t X0 = d.PixX(x);
        c.moveTo(offset(X0, -3), Y);
        c.lineTo(offset(X0, 3), Y);
        c.textOut(offset(X0, -25), offset(Y, -15), platform::utf16(QString::number(i)));
    }
    const std::int32_t X0 = d.PixX(x);
    c.textOut(offset(X0, 5), offset(d.PixY(yb), 10), u"    ");
    c.textOut(offset(X0, 5), offset(d.PixY(yb), 10), u"*10");
    c.textOut(offset(X0, 25), offset(d.PixY(yb), 3), platform::utf16(QString::number(r.scale.k)));
}

struct AxisCase {
    // the world window of the mapping
    double x1, x2, y1, y2;
    // the axis drawn: along x from a to b at height at, or along y from a to b at x = at
    bool alongX;
    double a, b, at;
};

std::string describe(const AxisCase &c)
{
    char text[256];
    std::snprintf(text, sizeof text, "window x %.17g..%.17g y %.17g..%.17g, %s axis %.17g..%.17g at %.17g", c.x1, c.x2,
                  c.y1, c.y2, c.alongX ? "x" : "y", c.a, c.b, c.at);
    return text;
}

// What is left of a drawing: its fault, if any.
std::optional<std::string> faultOf(const std::function<void()> &draw)
{
    try {
        draw();
        return std::nullopt;
    } catch (const ext::FloatingPointError &e) {
        return std::string(e.what());
    }
}

std::unique_ptr<TDraw2D> freshWindow(const AxisCase &c)
{
    auto d = std::make_unique<TDraw2D>();
    d->SetSize(500, 500);
    d->Background(255, 255, 255);
    d->canvas().setPenWidth(1);
    d->canvas().setFontHeight(10);
    d->SetWindow(c.x1, c.x2, c.y1, c.y2);
    return d;
}

void expectIdentical(const AxisCase &c)
{
    auto program = freshWindow(c);
    auto plain = freshWindow(c);
    const auto programFault = faultOf([&] {
        if (c.alongX)
            program->XAxis(c.a, c.b, c.at, 255, 0, 0);
        else
            program->YAxis(c.a, c.b, c.at, 255, 0, 0);
    });
    const auto plainFault = faultOf([&] {
        if (c.alongX)
            plainXAxis(*plain, c.a, c.b, c.at);
        else
            plainYAxis(*plain, c.a, c.b, c.at);
    });
    EXPECT_EQ(programFault, plainFault) << describe(c);
    EXPECT_EQ(program->canvas().penPos(), plain->canvas().penPos()) << describe(c);
    const QImage &got = platform::imageOf(program->Image1->bitmap());
    const QImage &want = platform::imageOf(plain->Image1->bitmap());
    int differing = 0;
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 500; ++x)
            differing += got.pixel(x, y) != want.pixel(x, y);
    EXPECT_EQ(differing, 0) << describe(c);
}

} // namespace

TEST(AxisIdentity, OrdinaryWindows)
{
    const AxisCase cases[] = {
        {-2, 17, -1.5, 6, true, -2, 17, 0},
        {-2, 17, -1.5, 6, false, -1.5, 6, 0},
        {0, 3, 0, 3, true, 0, 3, 0},
        {0.00007, 0.0001, 0.00007, 0.0001, false, 0.00007, 0.0001, 0.00008},
        {-3, -1, -3, -1, true, -3, -1, -2},
        {5.5, 30, 5.5, 30, false, 5.5, 30, 10},
        // the axis row or column just off the bitmap: labels still show
        {-2, 17, -5, -0.1, true, -2, 17, 0},
        {0.1, 5, -2, 17, false, -2, 17, 0},
        {-5, -0.05, -2, 17, false, -2, 17, 0},
    };
    for (const AxisCase &c : cases)
        expectIdentical(c);
}

TEST(AxisIdentity, HundredsOfTicksOnOnePixel)
{
    const AxisCase cases[] = {
        // positive indices: about a million ticks, 2000 to a column
        {0, 1e36, 0, 1e36, true, 0, 1e36, 5e35},
        // negative indices: label widths shrink as the index rises to zero
        {-1e36, 0, -1e36, 0, false, -1e36, 0, -5e35},
        // mixed, on the y axis whose wide labels reach under its marks
        {-3e35, 7e35, -6e35, 4e35, false, -6e35, 4e35, 0},
        {-6e35, 4e35, -3e35, 7e35, true, -6e35, 4e35, 0},
    };
    for (const AxisCase &c : cases)
        expectIdentical(c);
}

TEST(AxisIdentity, TicksBeyondTheBitmapAndThePixelRange)
{
    const AxisCase cases[] = {
        // an axis far wider than the window: ticks off the bitmap, then out of the pixel range
        {0, 100, 0, 100, true, -1e7, 1e7, 50},
        {0, 100, 0, 100, false, -1e7, 1e7, 50},
        {0, 1, 0, 1, true, 0, 1e7, 0.5},
        // a reversed mapping with an upright axis
        {17, -2, 6, -1.5, true, -2, 17, 0},
        {17, -2, 6, -1.5, false, -1.5, 6, 0},
        // indices beyond 32 bits
        {1e10, 1e10 + 10, 1e10, 1e10 + 10, true, 1e10 - 100, 1e10 + 10, 1e10 + 5},
        {-3e9, 3e9, -3e9, 3e9, false, -2147483660.0, 2147483660.0, 0},
    };
    for (const AxisCase &c : cases)
        expectIdentical(c);
}

TEST(AxisIdentity, RandomWindows)
{
    std::mt19937_64 random(1215);
    std::uniform_real_distribution<double> unit(-1, 1);
    std::uniform_int_distribution<int> exponent(-6, 8);
    for (int n = 0; n < 150; ++n) {
        const double scale = std::pow(10.0, exponent(random));
        AxisCase c;
        c.x1 = unit(random) * scale;
        c.x2 = c.x1 + (0.05 + std::abs(unit(random))) * scale;
        c.y1 = unit(random) * scale;
        c.y2 = c.y1 + (0.05 + std::abs(unit(random))) * scale;
        c.alongX = n % 2 == 0;
        // sometimes an axis range wider than the window, with up to a few thousand ticks
        const double widen = n % 3 == 0 ? 1 + 2000 * std::abs(unit(random)) : 1;
        const double lo = c.alongX ? c.x1 : c.y1, hi = c.alongX ? c.x2 : c.y2;
        c.a = lo - (hi - lo) * (widen - 1) * std::abs(unit(random));
        c.b = hi + (hi - lo) * (widen - 1) * std::abs(unit(random));
        c.at = c.alongX ? (c.y1 + c.y2) / 2 * std::abs(unit(random)) : (c.x1 + c.x2) / 2 * std::abs(unit(random));
        expectIdentical(c);
    }
}
