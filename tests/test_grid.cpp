// The grid and its image: the lines stand on the axes' own tick marks and at least 8 pixels apart
// at every zoom; the image of each line follows the exact curve within a pixel, under the built-in
// map and typed ones; with the switch
// off every picture is the one drawn without the grid, and with it on everything else is drawn
// over the grid unchanged. The exact curves are sampled with the x87 unit's 64-bit mantissa.
#include "engine/Draw.h"
#include "engine/Drawing.h"
#include "axis/AxisTicks.h"
#include "axis/GridLines.h"
#include "raster/Color.h"
#include "support/ExactCurve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using raster::Color;
using raster::rgb;

const Color kWhite = rgb(255, 255, 255);
const Color kRed = rgb(255, 0, 0);
const Color kGridGrey = rgb(200, 200, 200);
const Color kGridImage = rgb(160, 180, 250);

Color pixel(const engine::Drawing &d, int x, int y)
{
    return d.bitmap().pixel(x, y);
}

// A fresh 500 x 500 drawing, white, as every front end starts.
struct Picture {
    Picture()
    {
        d.SetSize(500, 500);
        d.Background(255, 255, 255);
    }
    void setWindow(double x1, double x2, double y1, double y2)
    {
        d.x1 = x1;
        d.x2 = x2;
        d.y1 = y1;
        d.y2 = y2;
        d.SetWindow(x1, x2, y1, y2);
    }
    engine::Drawing d;
};

std::vector<std::int64_t> indicesOf(const axis::GridLines &lines)
{
    std::vector<std::int64_t> r;
    for (std::int64_t i = lines.first; i <= lines.last; i += lines.stride)
        r.push_back(i);
    return r;
}

// ---------------------------------------------------------------------------------------------
// Where the lines stand

struct AxisWindow {
    const char *name;
    double a, b;
    bool dense; // tick marks closer than 8 pixels
};

void PrintTo(const AxisWindow &w, std::ostream *os)
{
    *os << w.name;
}

const AxisWindow kAxisWindows[] = {
    {"default x", -2, 17, false},
    {"default y", -1.5, 6, false},
    {"0 to 3, 28 ticks", 0, 3, false},
    {"5 to 30, first tick left of the window", 5, 30, false},
    {"-0.5 to 0.5", -0.5, 0.5, false},
    {"100 to 1000", 100, 1000, false},
    {"0.00007 to 0.0001, 30 ticks", 0.00007, 0.0001, false},
    {"far from the origin", 1e6, 1e6 + 10, false},
    {"-3 to -1", -3, -1, false},
    // Past 3e30 the step stays 1e30 and the ticks crowd together.
    {"35 ticks", 0, 3.5e31, false},
    {"65 ticks, 7.7 pixels apart", 0, 6.5e31, true},
    {"998 ticks, half a pixel apart", 0, 1e33, true},
    {"200 ticks around 0", -1e32, 1e32, true},
    {"-1e300 to 1e300", -1e300, 1e300, true},
    {"ticks up to the 32-bit index", 0, 2e39, true},
};

class GridPositions : public ::testing::TestWithParam<AxisWindow> {};

// The axis drawn alone on a white bitmap: the columns of its tick marks, read at the top row of
// the marks, where neither the axis line nor a label reaches.
std::set<int> tickMarkColumns(Picture &p, double a, double b)
{
    p.d.canvas().setPenWidth(1);
    p.d.canvas().setFontHeight(10);
    p.d.XAxis(a, b, 0, 255, 0, 0);
    const int row = p.d.PixY(0) - 3;
    std::set<int> columns;
    for (int x = 0; x < 500; ++x)
        if (pixel(p.d, x, row) == kRed)
            columns.insert(x);
    return columns;
}

// The grid's vertical lines stand exactly on the x axis's tick marks: all of them where those are
// 8 pixels apart or more, and otherwise every stride-th, the lines then at least 8 and at most
// 2.5 x 8 pixels apart (a stride of 1, 2 or 5 times a power of ten, no larger than needed).
TEST_P(GridPositions, LinesStandOnTheTickMarksAtLeastEightPixelsApart)
{
    const AxisWindow &w = GetParam();
    Picture p;
    p.setWindow(w.a, w.b, -1, 1);
    const axis::GridLines lines = p.d.gridLines().x;
    std::vector<int> columns;
    for (std::int64_t i : indicesOf(lines)) {
        const double v = axis::tickValue(lines.step, i);
        EXPECT_TRUE(v >= w.a && v <= w.b) << "line at " << v << " outside the window";
        columns.push_back(*p.d.tryPixX(v));
    }
    ASSERT_FALSE(columns.empty());
    EXPECT_LE(columns.size(), 500u / 8 + 1);
    for (std::size_t n = 1; n < columns.size(); ++n) {
        EXPECT_GE(columns[n] - columns[n - 1], 8) << "lines " << n - 1 << " and " << n;
        if (lines.stride > 1) {
            EXPECT_LE(columns[n] - columns[n - 1], 21) << "lines " << n - 1 << " and " << n;
        }
    }

    const std::set<int> marks = tickMarkColumns(p, w.a, w.b);
    for (int c : columns) {
        if (c < 500) {
            EXPECT_TRUE(marks.count(c)) << "line at column " << c << " has no tick mark";
        }
    }
    if (!w.dense) {
        EXPECT_EQ(lines.stride, 1);
        // Every mark inside the picture has its line (a mark on the last column stands for a tick
        // on the window's end).
        std::set<int> drawn(columns.begin(), columns.end());
        for (int c : marks)
            EXPECT_TRUE(drawn.count(c)) << "tick mark at column " << c << " has no line";
    } else {
        EXPECT_GT(lines.stride, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, GridPositions, ::testing::ValuesIn(kAxisWindows),
                         [](const ::testing::TestParamInfo<AxisWindow> &info) {
                             std::string s;
                             for (const char *c = info.param.name; *c; ++c)
                                 s += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return s;
                         });

// The horizontal lines stand on the y axis's marks (rows), and a reversed or empty window, where
// the axis itself faults, has no line and raises nothing.
TEST(GridPositions, HorizontalLinesAndWindowsWithoutLines)
{
    Picture p;
    p.setWindow(-2, 17, -1.5, 6);
    const axis::GridLines lines = p.d.gridLines().y;
    EXPECT_EQ(indicesOf(lines), (std::vector<std::int64_t>{-1, 0, 1, 2, 3, 4}));
    p.d.canvas().setPenWidth(1);
    p.d.canvas().setFontHeight(10);
    p.d.YAxis(-1.5, 6, 0, 255, 0, 0);
    const int column = p.d.PixX(0) - 3;
    for (std::int64_t i : indicesOf(lines))
        EXPECT_EQ(pixel(p.d, column, *p.d.tryPixY(axis::tickValue(lines.step, i))), kRed);

    Picture reversed;
    reversed.setWindow(17, -2, 6, -1.5);
    EXPECT_EQ(reversed.d.gridLines().x.count(), 0);
    EXPECT_EQ(reversed.d.gridLines().y.count(), 0);
    EXPECT_NO_THROW(reversed.d.drawGridLines(200, 200, 200));
    EXPECT_NO_THROW(reversed.d.drawGridImage(160, 180, 250));
}

// ---------------------------------------------------------------------------------------------
// The image of the grid against the exact curves

using exact_curve::distance;
using exact_curve::kHaveReference;
using exact_curve::PointGrid;
using exact_curve::Real;
using exact_curve::Vec;

// The built-in map and two typed ones: the complex square and the inversion in the unit circle.
enum class Formula { BuiltIn, Square, Inversion };

// The exact image, in unrounded pixels, of the straight piece from P to Q under the map; a point
// where it is undefined (the inversion's pole) is far off the bitmap.
struct ExactLine {
    Vec P, Q;
    double kx, qx, ky, qy;
    Formula f = Formula::BuiltIn;
    Vec at(Real t) const
    {
        Real x = P.x + t * (Q.x - P.x);
        Real y = P.y + t * (Q.y - P.y);
        Real fx = 0, fy = 0;
        switch (f) {
        case Formula::BuiltIn:
            x = std::max<Real>(x, 0);
            y = std::max<Real>(y, 0);
            fx = x * x - 2 * std::sqrt(y) + 2;
            fy = std::sqrt(x) + x * y - 1;
            break;
        case Formula::Square:
            fx = x * x - y * y;
            fy = 2 * x * y;
            break;
        case Formula::Inversion: {
            const Real r2 = x * x + y * y;
            if (r2 == 0)
                return {1e30L, 1e30L};
            fx = x / r2;
            fy = y / r2;
            break;
        }
        }
        return {kx * fx + qx, qy - ky * fy};
    }
};

bool onBitmap(Vec p, Real margin)
{
    return p.x >= -margin && p.y >= -margin && p.x <= 499 + margin && p.y <= 499 + margin;
}

// Points of the exact curve at most `spacing` pixels apart wherever it comes near the bitmap.
void sample(const ExactLine &line, Real spacing, std::vector<Vec> &out)
{
    struct Job {
        Real a, b;
        Vec pa, pb;
        int depth;
    };
    std::vector<Job> jobs;
    const int steps = 4096;
    for (int i = steps - 1; i >= 0; --i) {
        const Real a = Real(i) / steps, b = Real(i + 1) / steps;
        jobs.push_back({a, b, line.at(a), line.at(b), 0});
    }
    while (!jobs.empty()) {
        const Job j = jobs.back();
        jobs.pop_back();
        const Real len = distance(j.pa, j.pb);
        const Vec lo{std::min(j.pa.x, j.pb.x) - len, std::min(j.pa.y, j.pb.y) - len};
        const Vec hi{std::max(j.pa.x, j.pb.x) + len, std::max(j.pa.y, j.pb.y) + len};
        if (hi.x < -5 || hi.y < -5 || lo.x > 505 || lo.y > 505)
            continue;
        // Deep enough for curves that leave the bitmap at t of 2^-1000 (the window near 10^150).
        if (len > spacing && j.depth < 2000) {
            const Real t = (j.a + j.b) / 2;
            const Vec pt = line.at(t);
            jobs.push_back({t, j.b, pt, j.pb, j.depth + 1});
            jobs.push_back({j.a, t, j.pa, pt, j.depth + 1});
            continue;
        }
        if (onBitmap(j.pa, 5))
            out.push_back(j.pa);
    }
    const Vec end = line.at(1);
    if (onBitmap(end, 5))
        out.push_back(end);
}

struct Window {
    const char *name;
    double x1, x2, y1, y2;
    bool shows = true; // whether some of the image lies on the bitmap
    Formula f = Formula::BuiltIn;
};

void PrintTo(const Window &w, std::ostream *os)
{
    *os << w.name;
}

const Window kWindows[] = {
    {"default", -2, 17, -1.5, 6},
    // Around (1, 1), which F keeps in place: the grid's lines near it and their images.
    {"zoomed in", 0.9, 1.1, 0.9, 1.1},
    {"zoomed in further", 0.99999, 1.00001, 0.99999, 1.00001},
    // Around F(2, 0.5), far from the window's own lines: nothing of the image shows.
    {"zoomed in off the image", 4.585781, 4.585791, 1.414208, 1.414218, false},
    {"zoomed out", -100, 400, -20, 120},
    {"zoomed far out", -1e6, 4e6, -1e5, 1e6},
    {"the domain's corner and its image", -1, 3, -1.5, 1.5},
    {"near 1e150", 0, 5e150, -1e150, 3e150},
    // Typed maps, each line's image traced over the whole line, cut where the map is undefined.
    {"complex square at its example window", -1, 3, -0.5, 3.5, true, Formula::Square},
    {"complex square through 0", -2, 2, -2, 2, true, Formula::Square},
    {"inversion, lines through its pole", -2, 2, -2, 2, true, Formula::Inversion},
};

class GridImage : public ::testing::TestWithParam<Window> {};

// On a white bitmap, the grid's image alone: every point of the exact images of the grid lines
// (their parts inside the window and the map's domain) that lies on the bitmap has a light blue
// pixel within 1.5 pixels (a chord within a pixel of the curve, the pixel within half a pixel
// of its chord), and every light blue pixel lies that close to an exact point.
TEST_P(GridImage, FollowsTheExactCurvesWithinAPixel)
{
    if (!kHaveReference)
        GTEST_SKIP() << "needs a 64-bit mantissa for the reference";
    const Window &w = GetParam();
    Picture p;
    if (w.f == Formula::Square)
        p.d.map.setTexts(u"x^2 - y^2", u"2*x*y");
    else if (w.f == Formula::Inversion)
        p.d.map.setTexts(u"x/(x^2 + y^2)", u"y/(x^2 + y^2)");
    ASSERT_EQ(p.d.map.isBuiltIn(), w.f == Formula::BuiltIn);
    p.setWindow(w.x1, w.x2, w.y1, w.y2);
    p.d.canvas().setPenWidth(1);
    p.d.drawGridImage(160, 180, 250);

    const engine::Drawing::GridLines lines = p.d.gridLines();
    std::vector<Vec> exact;
    // The built-in map is defined on x >= 0, y >= 0 only; a typed map's curves are sampled
    // over the whole line.
    const bool builtIn = w.f == Formula::BuiltIn;
    const Real lowY = builtIn ? std::max(w.y1, 0.0) : w.y1, lowX = builtIn ? std::max(w.x1, 0.0) : w.x1;
    for (std::int64_t i : indicesOf(lines.x)) {
        const Real x = axis::tickValue(lines.x.step, i);
        if ((x >= 0 && w.y2 >= 0) || !builtIn)
            sample({{x, lowY}, {x, w.y2}, p.d.kx, p.d.qx, p.d.ky, p.d.qy, w.f}, 0.1L, exact);
    }
    for (std::int64_t i : indicesOf(lines.y)) {
        const Real y = axis::tickValue(lines.y.step, i);
        if ((y >= 0 && w.x2 >= 0) || !builtIn)
            sample({{lowX, y}, {w.x2, y}, p.d.kx, p.d.qx, p.d.ky, p.d.qy, w.f}, 0.1L, exact);
    }
    const PointGrid exactPoints(exact);
    constexpr Real kTolerance = 1.5L + 0.1L;

    std::vector<Vec> blue;
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 500; ++x) {
            const Color c = pixel(p.d, x, y);
            if (c == kGridImage)
                blue.push_back({Real(x), Real(y)});
            else
                ASSERT_EQ(c, kWhite) << "at " << x << ", " << y;
        }
    const PointGrid bluePixels(blue);
    int shown = 0;
    for (const Vec &e : exact) {
        if (!onBitmap(e, 0))
            continue;
        ++shown;
        ASSERT_LE(bluePixels.nearest(e, kTolerance), kTolerance)
            << "exact point (" << double(e.x) << ", " << double(e.y) << ") has no pixel near it";
    }
    for (const Vec &b : blue)
        ASSERT_LE(exactPoints.nearest(b, kTolerance), kTolerance)
            << "pixel (" << double(b.x) << ", " << double(b.y) << ") far from every exact curve";
    EXPECT_EQ(shown > 0, w.shows) << shown << " exact points on the bitmap";
}

INSTANTIATE_TEST_SUITE_P(Windows, GridImage, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<Window> &info) {
                             std::string s;
                             for (const char *c = info.param.name; *c; ++c)
                                 s += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return s;
                         });

// ---------------------------------------------------------------------------------------------
// The switch in the Draw action

struct Scene {
    const char *name;
    engine::BoxTexts texts;
    bool gridShows = true; // false where the Draw fails before the mapping is set
};

const Scene kScenes[] = {
    {"defaults", engine::kDefaultTexts},
    {"zoomed in", {u"0", u"0", u"4", u"1", u"1", u"4", u"1.9", u"2.1", u"-0.9", u"-0.7"}},
    {"zoomed far out", {u"0", u"0", u"4", u"1", u"1", u"4", u"-1e6", u"4e6", u"-1e5", u"1e6"}},
    {"dense ticks", {u"0", u"0", u"4", u"1", u"1", u"4", u"0", u"1e33", u"-1e32", u"1e32"}},
    {"huge window", {u"0", u"0", u"4", u"1", u"1", u"4", u"-1e300", u"1e300", u"-1e300", u"1e300"}},
    // Faults: after the axes and the triangle, in the axes, in SetWindow, in the reader.
    {"negative vertex", {u"-1", u"0", u"4", u"1", u"1", u"4", u"-2", u"17", u"-1.5", u"6"}},
    {"reversed x", {u"0", u"0", u"4", u"1", u"1", u"4", u"17", u"-2", u"-1.5", u"6"}},
    {"reversed y", {u"0", u"0", u"4", u"1", u"1", u"4", u"-2", u"17", u"6", u"-1.5"}},
    {"empty window", {u"0", u"0", u"4", u"1", u"1", u"4", u"5", u"5", u"-1.5", u"6"}, false},
    {"ticks beyond the pixels", {u"0", u"0", u"4", u"1", u"1", u"4", u"1e10", u"10000000010", u"-1.5", u"6"}},
    {"overflow in a box", {u"0", u"0", u"1e5000", u"1", u"1", u"4", u"-2", u"17", u"-1.5", u"6"}, false},
};

void PrintTo(const Scene &s, std::ostream *os)
{
    *os << s.name;
}

class GridSwitch : public ::testing::TestWithParam<Scene> {};

struct Outcome {
    std::vector<std::uint8_t> bits;
    std::optional<std::string> error;
    std::vector<double> fields;
};

Outcome drawOn(engine::Drawing &d, const engine::BoxTexts &texts)
{
    Outcome o;
    try {
        engine::draw(d, texts);
    } catch (const std::exception &e) {
        o.error = e.what();
    }
    const raster::Bitmap &b = d.bitmap();
    o.bits.assign(b.bits(), b.bits() + std::size_t(b.height()) * b.stride());
    o.fields = {d.kx, d.ky, d.qx, d.qy, d.A.x, d.A.y, d.B.x, d.B.y, d.C.x, d.C.y, d.FA.x, d.FA.y,
                d.FB.x, d.FB.y, d.FC.x, d.FC.y, d.x1, d.x2, d.y1, d.y2, double(d.ColR), double(d.ColG),
                double(d.ColB)};
    return o;
}

bool sameBits(const std::vector<double> &a, const std::vector<double> &b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// Switched on, drawn, and off again: the picture, the fields and the fault are those of a drawing
// whose switch was never touched, with the true image off and on.
TEST_P(GridSwitch, OffDrawsTheSamePictureAsNeverSwitched)
{
    for (const bool trueImage : {false, true}) {
        Picture untouched, switched;
        untouched.d.TrueImage = switched.d.TrueImage = trueImage;
        const Outcome expected = drawOn(untouched.d, GetParam().texts);
        switched.d.Grid = true;
        drawOn(switched.d, GetParam().texts);
        switched.d.Grid = false;
        const Outcome got = drawOn(switched.d, GetParam().texts);
        EXPECT_TRUE(got.bits == expected.bits) << "true image " << trueImage;
        EXPECT_EQ(got.error, expected.error);
        EXPECT_TRUE(sameBits(got.fields, expected.fields));
    }
}

// Switched on: the same fault and fields as without the grid, and every pixel that the picture
// without the grid has drawn (not white) is the same colour, so everything else is drawn over the
// grid as it was; what the grid adds is grey or light blue only.
TEST_P(GridSwitch, OnDrawsEverythingElseOverTheGrid)
{
    for (const bool trueImage : {false, true}) {
        Picture plain, gridded;
        plain.d.TrueImage = gridded.d.TrueImage = trueImage;
        gridded.d.Grid = true;
        const Outcome without = drawOn(plain.d, GetParam().texts);
        const Outcome with = drawOn(gridded.d, GetParam().texts);
        EXPECT_EQ(with.error, without.error);
        EXPECT_TRUE(sameBits(with.fields, without.fields));
        int added = 0;
        for (int y = 0; y < 500; ++y)
            for (int x = 0; x < 500; ++x) {
                const Color a = pixel(plain.d, x, y), b = pixel(gridded.d, x, y);
                if (a != kWhite) {
                    ASSERT_EQ(b, a) << "at " << x << ", " << y << ", true image " << trueImage;
                } else if (b != kWhite) {
                    ASSERT_TRUE(b == kGridGrey || b == kGridImage) << "at " << x << ", " << y;
                    ++added;
                }
            }
        // The grid shows wherever the mapping could be set.
        EXPECT_EQ(added > 0, GetParam().gridShows) << added << " pixels of the grid";
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, GridSwitch, ::testing::ValuesIn(kScenes),
                         [](const ::testing::TestParamInfo<Scene> &info) {
                             std::string s;
                             for (const char *c = info.param.name; *c; ++c)
                                 s += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return s;
                         });

// With the defaults both parts show: the grey lines along the tick columns and rows (x = 1 is
// column 79, y = 3 row 200), and the image, curved, between them.
TEST(GridDraw, DefaultsShowTheGridAndItsImage)
{
    Picture p;
    p.d.Grid = true;
    engine::draw(p.d, engine::kDefaultTexts);
    int column79 = 0, row200 = 0, image = 0;
    for (int n = 0; n < 500; ++n) {
        column79 += pixel(p.d, 79, n) == kGridGrey;
        row200 += pixel(p.d, n, 200) == kGridGrey;
    }
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 500; ++x)
            image += pixel(p.d, x, y) == kGridImage;
    EXPECT_GT(column79, 400);
    EXPECT_GT(row200, 400);
    EXPECT_EQ(pixel(p.d, 78, 250), kWhite);
    EXPECT_GT(image, 2000);
}

} // namespace
