// The canvas: the pixel rules of lines, wide pens and rectangles, clipping of far-away
// coordinates, colour packing and change notification (its text with the desktop's glyphs is
// test_canvas_text's).
#include "support/BitmapPattern.h"
#include "support/CanvasSurface.h"
#include "support/SegmentRule.h"

#include "raster/Bitmap.h"
#include "raster/Canvas.h"
#include "raster/SegmentSteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

using raster::Bitmap;
using raster::Canvas;
using raster::Color;
using raster::Point;
using raster::rgb;

namespace {

// __int128 is a GCC and Clang extension; __extension__ keeps pedantic builds from warning about
// it. It is the wide type of the Segment and Interval comparisons below.
__extension__ typedef __int128 i128;

constexpr Color white = rgb(255, 255, 255);
constexpr Color ink = rgb(10, 20, 30);

using support::Pixels;

// A white bitmap of the given size; text only from the label table.
struct Surface : support::CanvasSurface {
    // The size is passed on to CanvasSurface, which holds the bitmap and its canvas.
    Surface(int w, int h) : CanvasSurface(w, h) {}

    // The colour and the width are set on each call, so every segment is drawn with its own pen;
    // after lineTo the pen position is q.
    void line(Point p, Point q, int width = 1, Color c = ink)
    {
        canvas().setPenColor(c);
        canvas().setPenWidth(width);
        canvas().moveTo(p.x, p.y);
        canvas().lineTo(q.x, q.y);
    }
};

// Strings are compared instead of the pixel sets so that a failing check prints the pixels
// themselves.
std::string str(const Pixels &pixels)
{
    std::string s;
    for (const auto &[x, y] : pixels)
        s += "(" + std::to_string(x) + "," + std::to_string(y) + ")";
    return s;
}

std::string str(Point p, Point q)
{
    return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")->(" + std::to_string(q.x)
           + "," + std::to_string(q.y) + ")";
}

// Whether (X, Y) belongs to the width-1 segment from p to q by the rule itself.
bool onThinSegment(Point p, Point q, int X, int Y)
{
    // The width-1 rule of support::onSegment is the reference every canvas stroke is measured
    // against.
    return support::onSegment(p, q, 1, X, Y);
}

// The pixels of the rule above that fall on a w x h bitmap, grown by `grow` on every side.
Pixels thinReference(Point p, Point q, int w, int h, int grow = 0)
{
    Pixels result;
    // Rows and columns reach `grow` pixels beyond the bitmap so that centres just outside it are
    // kept: a wide pen's square around such a centre can still cover pixels inside.
    for (int y = -grow; y < h + grow; ++y)
        for (int x = -grow; x < w + grow; ++x)
            if (onThinSegment(p, q, x, y))
                result.insert({x, y});
    return result;
}

// The union of the pen's square (w/2 up and left, w-1-w/2 down and right) on the given pixels,
// cut to a w x h bitmap.
Pixels stamp(const Pixels &centres, int penWidth, int w, int h)
{
    // For width 4, before is 2 and after is 1, so a centre at column 10 covers columns 8..11; for
    // width 1 both are 0 and the square is the pixel itself.
    const int before = penWidth / 2, after = penWidth - 1 - before;
    Pixels result;
    for (const auto &[cx, cy] : centres)
        for (int y = cy - before; y <= cy + after; ++y)
            for (int x = cx - before; x <= cx + after; ++x)
                if (x >= 0 && y >= 0 && x < w && y < h)
                    result.insert({x, y});
    return result;
}

Point randomPoint(std::mt19937 &rng, int lo, int hi)
{
    std::uniform_int_distribution<int> d(lo, hi);
    // x is drawn in its own statement before y, so the points a seed gives are the same on every
    // run.
    const int x = d(rng);
    return {x, d(rng)};
}

// ---------------------------------------------------------------------------------------------
// Colours

TEST(CanvasColor, PackedValueReachesThePixelUnchanged)
{
    // rgb packs red in the low byte, green in the next and blue in the third: rgb(1, 2, 3) is 1 +
    // 512 + 196608 = 197121, and that value must reach the pixel as it is.
    for (const support::ChannelCase &c : support::kChannelCases) {
        Surface s(4, 1);
        const Color value = rgb(c.r, c.g, c.b);
        EXPECT_EQ(value, Color(c.r) + 256 * Color(c.g) + 65536 * Color(c.b));
        s.line({0, 0}, {3, 0}, 1, value);
        EXPECT_EQ(s.bitmap.pixel(1, 0), value);
    }
}

// ---------------------------------------------------------------------------------------------
// Lines of width 1

TEST(CanvasLine, EndPixelIsLeftOutAndEachStepSetsOnePixel)
{
    // Each direction and each octant is tried both ways, so a rule that held for only one
    // direction of travel would show here.
    const std::pair<Point, Point> cases[] = {
        // the eight directions, and slopes in each octant
        {{10, 10}, {20, 10}}, {{20, 10}, {10, 10}}, {{10, 10}, {10, 20}}, {{10, 20}, {10, 10}},
        {{10, 10}, {20, 20}}, {{20, 20}, {10, 10}}, {{10, 20}, {20, 10}}, {{20, 10}, {10, 20}},
        {{3, 4}, {25, 11}},   {{25, 11}, {3, 4}},   {{3, 4}, {10, 27}},   {{10, 27}, {3, 4}},
        {{28, 2}, {1, 9}},    {{1, 9}, {28, 2}},    {{5, 29}, {9, 0}},    {{9, 0}, {5, 29}},
        // one pixel long
        {{7, 7}, {8, 7}},     {{7, 7}, {7, 6}},     {{7, 7}, {8, 8}},
    };
    for (const auto &[p, q] : cases) {
        SCOPED_TRACE(str(p, q));
        Surface s(30, 30);
        s.line(p, q);
        const Pixels set = s.painted();
        // The start pixel is set and the end pixel left out, so the count is the number of steps,
        // max(|dx|, |dy|): 22 for (3, 4) to (25, 11).
        EXPECT_EQ(set.size(), size_t(std::max(std::abs(q.x - p.x), std::abs(q.y - p.y))));
        EXPECT_TRUE(set.count({p.x, p.y}));
        EXPECT_FALSE(set.count({q.x, q.y}));
        EXPECT_EQ(s.canvas().penPos(), q);
    }
}

TEST(CanvasLine, SamePointDrawsNothingWhateverTheWidth)
{
    // A zero-length segment sets no pixel even for a wide pen, and the pen position stays where it
    // was.
    for (const int width : {1, 2, 5}) {
        Surface s(10, 10);
        s.line({4, 4}, {4, 4}, width);
        EXPECT_TRUE(s.painted().empty()) << "width " << width;
        EXPECT_EQ(s.canvas().penPos(), (Point{4, 4}));
    }
}

TEST(CanvasLine, KnownShapes)
{
    struct Case {
        const char *name;
        Point p, q;
        Pixels expected;
    };
    // Each expected set lists the pixels in drawing order, but str prints them in the order of
    // Pixels, so only the set matters; the ties say which way an exact half rounds.
    const Case cases[] = {
        {"horizontal", {2, 3}, {6, 3}, {{2, 3}, {3, 3}, {4, 3}, {5, 3}}},
        {"horizontal leftwards", {6, 3}, {2, 3}, {{6, 3}, {5, 3}, {4, 3}, {3, 3}}},
        {"vertical", {1, 0}, {1, 3}, {{1, 0}, {1, 1}, {1, 2}}},
        {"vertical upwards", {1, 3}, {1, 0}, {{1, 3}, {1, 2}, {1, 1}}},
        {"diagonal", {1, 1}, {4, 4}, {{1, 1}, {2, 2}, {3, 3}}},
        {"anti-diagonal", {4, 1}, {1, 4}, {{4, 1}, {3, 2}, {2, 3}}},
        // y = x/2: the exact halves at x = 1 and x = 3 go down to the larger row
        {"shallow with ties", {0, 0}, {4, 2}, {{0, 0}, {1, 1}, {2, 1}, {3, 2}}},
        {"shallow reversed", {4, 2}, {0, 0}, {{4, 2}, {3, 2}, {2, 1}, {1, 1}}},
        // y = 4 - x/2: the halves 3.5 and 2.5 go to rows 4 and 3
        {"shallow falling", {0, 4}, {4, 2}, {{0, 4}, {1, 4}, {2, 3}, {3, 3}}},
        // x = y/2, y-major: the halves go right
        {"steep with ties", {0, 0}, {2, 4}, {{0, 0}, {1, 1}, {1, 2}, {2, 3}}},
        // x = y/3: 1/3 -> 0, 2/3 -> 1
        {"steep without ties", {0, 0}, {1, 3}, {{0, 0}, {0, 1}, {1, 2}}},
        {"steep rising", {1, 3}, {0, 0}, {{1, 3}, {1, 2}, {0, 1}}},
    };
    for (const Case &c : cases) {
        Surface s(8, 8);
        s.line(c.p, c.q);
        EXPECT_EQ(str(s.painted()), str(c.expected)) << c.name;
    }
}

TEST(CanvasLine, EveryPixelIsTheNearestToTheIdealLine)
{
    // 300 random segments on a 40x40 bitmap, each compared pixel for pixel with the rule; rng
    // seeds keep the cases fixed.
    std::mt19937 rng(1);
    for (int i = 0; i < 300; ++i) {
        const Point p = randomPoint(rng, 0, 39), q = randomPoint(rng, 0, 39);
        SCOPED_TRACE(str(p, q));
        Surface s(40, 40);
        s.line(p, q);
        ASSERT_EQ(str(s.painted()), str(thinReference(p, q, 40, 40)));
    }
}

TEST(CanvasLine, ReversedSegmentSetsTheSamePixels)
{
    std::mt19937 rng(2);
    // Wide pens are drawn as well, where the end pixel belongs to the stroke, so the two
    // directions must set exactly the same pixels.
    for (const int width : {1, 2, 3, 6}) {
        for (int i = 0; i < 100; ++i) {
            const Point p = randomPoint(rng, 0, 39), q = randomPoint(rng, 0, 39);
            SCOPED_TRACE(str(p, q) + " width " + std::to_string(width));
            Surface forward(40, 40), backward(40, 40);
            forward.line(p, q, width);
            backward.line(q, p, width);
            Pixels a = forward.painted(), b = backward.painted();
            if (width == 1 && !(p == q)) { // the end pixels differ, the rest is shared
                // Adding to each set the end pixel its direction leaves out turns the comparison
                // into one of everything else.
                a.insert({q.x, q.y});
                b.insert({p.x, p.y});
            }
            ASSERT_EQ(str(a), str(b));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Wide pens

TEST(CanvasLine, WidePenOnStraightLines)
{
    struct Case {
        int width;
        int before, after; // rows (or columns) reached above and below the line's own
    };
    // before is width / 2 and after is width - 1 - before: for width 8 the stroke reaches 4 rows
    // above and 3 below.
    const Case cases[] = {{2, 1, 0}, {3, 1, 1}, {4, 2, 1}, {5, 2, 2}, {8, 4, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE("width " + std::to_string(c.width));
        Surface h(40, 40), v(40, 40);
        h.line({10, 20}, {30, 20}, c.width);
        v.line({15, 30}, {15, 5}, c.width);
        Pixels expectedH, expectedV;
        // The expected rectangle runs through column 30 plus after: a wide stroke includes its end
        // pixel, unlike the width-1 line.
        for (int y = 20 - c.before; y <= 20 + c.after; ++y)
            for (int x = 10 - c.before; x <= 30 + c.after; ++x)
                expectedH.insert({x, y});
        for (int x = 15 - c.before; x <= 15 + c.after; ++x)
            for (int y = 5 - c.before; y <= 30 + c.after; ++y)
                expectedV.insert({x, y});
        EXPECT_EQ(str(h.painted()), str(expectedH));
        EXPECT_EQ(str(v.painted()), str(expectedV));
        EXPECT_EQ(h.canvas().penPos(), (Point{30, 20}));
    }
}

TEST(CanvasLine, WidthTwoHorizontalCoversTheRowAndTheOneAbove)
{
    // Width 2 gives before 1 and after 0, so only row 4 above row 5 is added.
    Surface s(20, 10);
    s.line({3, 5}, {12, 5}, 2);
    for (int y = 0; y < 10; ++y)
        EXPECT_EQ(s.bitmap.pixel(8, y) == ink, y == 4 || y == 5) << "row " << y;
}

TEST(CanvasLine, WidthBelowTwoDrawsAsOne)
{
    // Widths of 1 and less, down to INT_MIN, all draw the width-1 line; no negative width may wrap
    // into a huge pen.
    for (const int width : {1, 0, -1, INT_MIN}) {
        Surface s(20, 20), reference(20, 20);
        s.line({2, 3}, {17, 11}, width);
        reference.line({2, 3}, {17, 11}, 1);
        EXPECT_EQ(str(s.painted()), str(reference.painted())) << "width " << width;
    }
}

TEST(CanvasLine, WideStrokeIsThePenSquareOnEveryPixelOfTheThinLine)
{
    std::mt19937 rng(3);
    for (const int width : {2, 3, 4, 7}) {
        for (int i = 0; i < 80; ++i) {
            const Point p = randomPoint(rng, 0, 35), q = randomPoint(rng, 0, 35);
            if (p == q)
                continue;
            SCOPED_TRACE(str(p, q) + " width " + std::to_string(width));
            Pixels centres = thinReference(p, q, 36, 36);
            // The end pixel q is added because a wide stroke stamps its square there too;
            // thinReference leaves it out.
            centres.insert({q.x, q.y});
            Surface s(36, 36);
            s.line(p, q, width);
            ASSERT_EQ(str(s.painted()), str(stamp(centres, width, 36, 36)));
        }
    }
}

// For width 1'000'000, before is 500'000 and after 499'999: a line at y = -400'000 reaches down to
// row 99'999 and covers the 40 rows, one at y = -600'000 stops at row -100'001 and misses them.
TEST(CanvasLine, HugePenWidthsCoverTheBitmap)
{
    struct Case {
        int width;
        Point p, q;
        bool covers; // else misses the bitmap altogether
    };
    // A width of INT_MAX reaches 2^30 - 1 pixels to either side.
    const Case cases[] = {
        {1'000'000, {-5, -400'000}, {5, -400'000}, true},
        {1'000'000, {-300'000, 100}, {300'000, 200}, true},
        {1'000'000, {-5, -600'000}, {5, -600'000}, false},
        {INT_MAX, {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, true},
        {INT_MAX, {INT_MAX, INT_MIN}, {INT_MIN, INT_MAX}, true},
        {INT_MAX, {INT_MIN / 2 + 100, 0}, {INT_MIN / 2 + 100, 1}, true},
        {INT_MAX, {INT_MIN, 0}, {INT_MIN, 1}, false},
    };
    // For INT_MAX both reaches are 2^30 - 1: a vertical line at x = INT_MIN / 2 + 100 reaches
    // column 99 and covers the 50 columns, one at INT_MIN stops at column -1'073'741'825.
    for (const Case &c : cases) {
        SCOPED_TRACE(str(c.p, c.q));
        Surface s(50, 40);
        s.line(c.p, c.q, c.width);
        EXPECT_EQ(s.painted().size(), c.covers ? 50u * 40u : 0u);
    }
}

// Every pen width from 1 to 9 in every direction, the segments crossing the bitmap's edges or
// passing beside them: the canvas sets exactly the pen squares on the thin line's pixels.
TEST(CanvasLine, StrokeAcrossTheEdgesIsThePenSquareOnEveryPixelOfTheThinLine)
{
    constexpr int W = 23, H = 17;
    std::mt19937 rng(11);
    for (int width = 1; width <= 9; ++width) {
        for (int i = 0; i < 250; ++i) {
            Point p = randomPoint(rng, -25, 45), q = randomPoint(rng, -25, 45);
            // Every fifth segment is made horizontal, vertical or diagonal by i % 3, the diagonal
            // going down or up by i % 2, so the straight cases are walked at every width.
            if (i % 5 == 0) { // axis-parallel and diagonal
                const Point diagonal{q.x, p.y + (q.x - p.x) * (i % 2 ? 1 : -1)};
                q = std::array<Point, 3>{Point{q.x, p.y}, Point{p.x, q.y}, diagonal}[i % 3];
            }
            if (p == q)
                continue;
            SCOPED_TRACE(str(p, q) + " width " + std::to_string(width));
            // Growing the reference by the width keeps every centre outside the bitmap whose
            // square can still reach into it.
            const int grow = width;
            Pixels centres = thinReference(p, q, W, H, grow);
            // Only wide strokes include the end pixel; at width 1 q stays out.
            if (width > 1)
                centres.insert({q.x, q.y});
            Surface s(W, H);
            s.line(p, q, width);
            ASSERT_EQ(str(s.painted()), str(stamp(centres, width, W, H)));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Clipping

TEST(CanvasClip, MatchesTheSameSegmentDrawnWhereNothingIsClipped)
{
    // The small bitmap sees the window (offset, offset) .. of the large one.
    constexpr int W = 48, H = 32, offset = 400, big = 900;
    // The small bitmap's ends go from -380 to 420, so in the large one they lie between 20 and
    // 820, inside its 900x900: nothing is clipped there, and the small bitmap must show the same
    // window of the stroke.
    std::mt19937 rng(4);
    for (const int width : {1, 2, 3, 7}) {
        for (int i = 0; i < 150; ++i) {
            // Mostly from far off to near the small window, so that they cross it.
            Point p = randomPoint(rng, -380, 420), q = randomPoint(rng, -8, 56);
            if (i % 3 == 0)
                q = randomPoint(rng, -380, 420);
            if (i % 2 == 0)
                std::swap(p, q);
            SCOPED_TRACE(str(p, q) + " width " + std::to_string(width));
            Surface small(W, H), large(big, big);
            small.line(p, q, width);
            large.line({p.x + offset, p.y + offset}, {q.x + offset, q.y + offset}, width);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    ASSERT_EQ(small.bitmap.pixel(x, y), large.bitmap.pixel(x + offset, y + offset))
                        << "at " << x << "," << y;
        }
    }
}

TEST(CanvasClip, FarEndpointsSetTheSamePixelsAsTheRule)
{
    constexpr int W = 40, H = 30;
    // near is the largest coordinate still walked in 64 bits, so the last cases sit just inside
    // and just outside that limit.
    constexpr int near = int(raster::detail::kNarrowLimit);
    const std::pair<Point, Point> cases[] = {
        {{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}},
        {{INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}},
        {{INT_MIN, 10}, {INT_MAX, 20}},
        {{INT_MAX, 20}, {INT_MIN, 10}},
        {{12, INT_MIN}, {25, INT_MAX}},
        {{INT_MIN, INT_MAX}, {INT_MAX, INT_MIN + 60}},
        {{-2'000'000'000, -1'999'999'990}, {2'000'000'000, 2'000'000'005}},
        {{2'000'000'000, -2'000'000'000}, {-1'999'999'980, 2'000'000'020}},
        {{20, 15}, {2'000'000'000, -2'000'000'000}},
        {{2'000'000'000, -2'000'000'000}, {20, 15}},
        {{-1'000'000'007, 3}, {1'000'000'009, 27}},
        {{5, -2'147'483'000}, {6, 2'147'483'000}},
        {{INT_MIN, -5}, {INT_MAX, -5}}, // passes above the bitmap
        {{INT_MIN, INT_MIN}, {INT_MIN + 1, INT_MAX}},
        {{-7, -3}, {INT_MAX, 1'000'000'000}},
        // the largest segments walked in 64 bits, and the smallest beyond them
        {{-near, -near}, {near, near - 3}},
        {{near, -near + 11}, {-near, near}},
        {{-near - 1, -near}, {near, near - 3}},
        {{near, -near + 11}, {-near, near + 1}},
        {{17, -near}, {12, near}},
        {{17, -near - 1}, {12, near}},
    };
    for (const auto &[p, q] : cases) {
        SCOPED_TRACE(str(p, q));
        Surface s(W, H);
        s.line(p, q);
        // Ends at the int limits must give the rule's pixels and leave the pen at q, with no
        // coordinate difference overflowing.
        EXPECT_EQ(str(s.painted()), str(thinReference(p, q, W, H)));
        EXPECT_EQ(s.canvas().penPos(), q);

        for (const int width : {2, 5}) {
            const int grow = width;
            Pixels centres = thinReference(p, q, W, H, grow);
            // The end pixel is a centre only when its square could reach the bitmap, that is when
            // it lies within grow of it, as the other centres do.
            if (q.x >= -grow && q.x < W + grow && q.y >= -grow && q.y < H + grow)
                centres.insert({q.x, q.y});
            Surface wide(W, H);
            wide.line(p, q, width);
            EXPECT_EQ(str(wide.painted()), str(stamp(centres, width, W, H))) << "width " << width;
        }
    }
}

// Segments near the image are walked and clipped in 64-bit arithmetic, all others in 128-bit:
// up to the limit of the near ones (ends, image sizes and pens as large as allowed, on the edges
// and at random) the 64-bit steps are the 128-bit ones, for every range the canvas asks about.
TEST(CanvasClip, NarrowArithmeticAgreesWithThe128Bit)
{
    using raster::detail::Interval;
    using raster::detail::Segment;
    using i64 = std::int64_t;
    // The 64-bit walk is only taken for segments within kNarrowLimit, so every coordinate, size
    // and pen is drawn up to that limit and the 128-bit results are the reference.
    constexpr i64 limit = raster::detail::kNarrowLimit;
    std::mt19937_64 rng(32);
    const auto pick = [&](i64 lo, i64 hi) { return lo + i64(rng() % std::uint64_t(hi - lo + 1)); };
    // The limits themselves, their neighbours, halves and the points around zero are where
    // rounding or overflow would first differ.
    const std::array<i64, 9> edges = {-limit, -limit + 1, -limit / 2, -1, 0, 1, limit / 2 + 1, limit - 1, limit};
    const auto coordinate = [&]() {
        switch (rng() % 4) {
        case 0: return edges[rng() % edges.size()];
        case 1: return pick(-limit, limit);
        // Two draws in four are small coordinates, about an image, where most real segments lie.
        default: return pick(-1000, 1000); // about a small image
        }
    };
    const auto extent = [&](i64 small) {
        switch (rng() % 3) {
        // An extent is 1, 2 or the limit, any size up to the limit, or a small one given by the
        // caller.
        case 0: return std::array<i64, 4>{1, 2, limit - 1, limit}[rng() % 4];
        case 1: return pick(1, limit);
        default: return pick(1, small);
        }
    };
    const auto same = [](Interval<i64> a, Interval<i128> b) { return a.lo == b.lo && a.hi == b.hi; };
    const auto text = [](Interval<i128> r) { return std::to_string(i64(r.lo)) + ".." + std::to_string(i64(r.hi)); };
    for (int i = 0; i < 200'000; ++i) {
        const Point p{std::int32_t(coordinate()), std::int32_t(coordinate())};
        const Point q{std::int32_t(coordinate()), std::int32_t(coordinate())};
        const i64 width = extent(700), height = extent(500), pen = extent(9);
        if (p == q)
            continue;
        // Every generated case must fit the narrow arithmetic, or the comparison below would test
        // nothing the canvas does.
        ASSERT_TRUE(raster::detail::fitsNarrow(p, q, width, height, pen));
        SCOPED_TRACE(str(p, q) + " on " + std::to_string(width) + "x" + std::to_string(height) + " pen "
                     + std::to_string(pen));
        const Segment<i64> narrow(p, q);
        const Segment<i128> wide(p, q);
        // A pen of 1 reaches nowhere beyond its pixel, so before and after are 0 for it.
        const i64 before = pen > 1 ? pen / 2 : 0, after = pen > 1 ? pen - 1 - before : 0;
        // A row and a column that some pen square on the grown image can touch.
        const i64 row = pick(-after, height - 1 + before), column = pick(-after, width - 1 + before);
        // The image, the image grown by the pen's reach, and the rows and columns one pen reaches.
        const std::array<Interval<i64>, 6> ranges = {Interval<i64>{0, width - 1}, Interval<i64>{0, height - 1},
                                                     Interval<i64>{-after, width - 1 + before},
                                                     Interval<i64>{-after, height - 1 + before},
                                                     Interval<i64>{row - after, row + before},
                                                     Interval<i64>{column - after, column + before}};
        for (const Interval<i64> &c : ranges) {
            const Interval<i128> c128{c.lo, c.hi};
            // minorIn and majorIn give the steps whose minor or major coordinate falls in the
            // range; both widths must give the same bounds.
            const Interval<i128> minor = wide.minorIn(c128), major = wide.majorIn(c128);
            ASSERT_TRUE(same(narrow.minorIn(c), minor)) << "minor steps in " << c.lo << ".." << c.hi << ": " << text(minor);
            ASSERT_TRUE(same(narrow.majorIn(c), major)) << "major steps in " << c.lo << ".." << c.hi << ": " << text(major);
            // Where the walk starts: the first and last visible steps, and any other.
            const Interval<i128> visible = Interval<i128>{0, wide.n} & minor & major;
            for (const i128 t : {visible.lo, visible.hi, i128(pick(0, wide.n))}) {
                // An empty intersection can give ends outside 0..n; those steps do not exist and
                // are skipped.
                if (t < 0 || t > wide.n)
                    continue;
                ASSERT_TRUE(narrow.minorAt(i64(t)) == wide.minorAt(t)) << "minor at step " << i64(t);
                ASSERT_TRUE(narrow.majorAt(i64(t)) == wide.majorAt(t)) << "major at step " << i64(t);
            }
        }
    }
    // The rounded quotients themselves, on the edges of 64 bits.
    const std::array<i64, 8> numerators = {INT64_MIN, INT64_MIN + 1, -limit * limit, -1, 0, 1, limit * limit, INT64_MAX};
    for (const i64 a : numerators) {
        for (const i64 b : {i64(1), i64(2), i64(3), limit, INT64_MAX}) {
            EXPECT_TRUE(raster::detail::floorDiv<i64>(a, b) == raster::detail::floorDiv<i128>(a, b)) << a << " / " << b;
            EXPECT_TRUE(raster::detail::ceilDiv<i64>(a, b) == raster::detail::ceilDiv<i128>(a, b)) << a << " / " << b;
        }
    }
}

// A wide stroke's spans are walked from row to row, each row's first and last step followed from
// the row before; the same rows found each by itself (in 128 bits) are the rule. Pen widths 1 to
// 9 and now and then far wider than the image, all directions, segments inside the image,
// crossing its edges or passing beside them, far ones through it, and ends anywhere.
TEST(CanvasClip, WalkedStrokeRowsAreTheRowsFoundOneByOne)
{
    using raster::detail::Interval;
    using raster::detail::Segment;
    using i64 = std::int64_t;
    struct Span {
        i64 y, lo, hi;
        // A span is the first and last step of the stroke on row y; the default comparison lets
        // equal rows be checked as a whole.
        bool operator==(const Span &) const = default;
    };
    const auto text = [](const std::vector<Span> &spans) {
        std::string t;
        for (const Span &s : spans)
            t += std::to_string(s.y) + ":" + std::to_string(s.lo) + ".." + std::to_string(s.hi) + " ";
        return t;
    };
    std::mt19937_64 rng(12);
    const auto pick = [&](i64 lo, i64 hi) { return lo + i64(rng() % std::uint64_t(hi - lo + 1)); };
    // Points from -2w to 3w and -2h to 3h put segments inside the image, across its edges and
    // beside it.
    const auto around = [&](i64 w, i64 h) {
        return Point{std::int32_t(pick(-2 * w, 3 * w)), std::int32_t(pick(-2 * h, 3 * h))};
    };
    int walkedFar = 0;
    for (int i = 0; i < 150'000; ++i) {
        const i64 w = pick(1, 60), h = pick(1, 60);
        // One case in sixteen uses a pen of 10 to 200, far wider than images of at most 60, so
        // spans covering whole rows occur.
        const int pen = i % 16 == 0 ? int(pick(10, 200)) : int(pick(1, 9));
        Point p = around(w, h), q = around(w, h);
        switch (i % 8) {
        case 0: q = {q.x, p.y}; break; // horizontal
        case 1: q = {p.x, q.y}; break; // vertical
        case 2: q = {q.x, std::int32_t(p.y + (i % 3 == 0 ? 1 : -1) * (q.x - p.x))}; break; // diagonal
        case 3: { // far, through the image
            const i64 dx = i64(q.x) - p.x, dy = i64(q.y) - p.y;
            // k stretches both ends along the same line; with k at most INT32_MAX / (max(|dx|,
            // |dy|) + 1) / 4, each end moves by less than a quarter of INT32_MAX and stays a
            // 32-bit coordinate.
            const i64 k = pick(1, INT32_MAX / (std::max(std::abs(dx), std::abs(dy)) + 1) / 4);
            p = {std::int32_t(p.x - dx * k), std::int32_t(p.y - dy * k)};
            q = {std::int32_t(q.x + dx * k), std::int32_t(q.y + dy * k)};
            break;
        }
        // Truncating rng to 32 bits puts p anywhere in the int range, so segments far beyond the
        // 64-bit limit appear.
        case 4: p = {std::int32_t(rng()), std::int32_t(rng())}; break; // anywhere
        default: break;
        }
        if (p == q)
            continue;
        SCOPED_TRACE(str(p, q) + " on " + std::to_string(w) + "x" + std::to_string(h) + " pen "
                     + std::to_string(pen));
        const i64 before = pen > 1 ? pen / 2 : 0, after = pen > 1 ? pen - 1 - before : 0;
        const Interval<i64> rows{0, h - 1};
        std::vector<Span> expected, walked;
        const Segment<i128> wide(p, q);
        const Interval<i128> reach = raster::detail::stepsInReach(wide, w, h, before, after);
        // No step's pen square reaches the image, so there are no rows to compare.
        if (reach.empty())
            continue;
        // The reference finds each row's span separately in 128 bits; the walk under test follows
        // each row from the one before.
        raster::detail::strokeRowsOneByOne(wide, reach, before, after, rows, [&](i64 y, i128 lo, i128 hi) {
            expected.push_back({y, i64(lo), i64(hi)});
        });
        const auto record = [&](i64 y, i64 lo, i64 hi) { walked.push_back({y, lo, hi}); };
        // The walk takes the same branch the canvas would: 64 bits when the case fits, 128 bits
        // otherwise.
        if (raster::detail::fitsNarrow(p, q, w, h, pen)) {
            const Segment<i64> narrow(p, q);
            const Interval<i64> narrowReach = raster::detail::stepsInReach(narrow, w, h, before, after);
            raster::detail::strokeRows(narrow, narrowReach, before, after, rows, record);
        } else {
            raster::detail::strokeRows(wide, reach, before, after, rows, record);
            ++walkedFar;
        }
        // The walk meets the rows in its own order: y down or up.
        std::sort(walked.begin(), walked.end(), [](const Span &a, const Span &b) { return a.y < b.y; });
        ASSERT_EQ(text(walked), text(expected));
    }
    // Far and random cases must reach the 128-bit branch often enough for the walk there to be
    // tested at all.
    EXPECT_GT(walkedFar, 5000); // the 128-bit walk was tried, not only the 64-bit one
}

TEST(CanvasClip, ShiftedSegmentShiftsItsPixels)
{
    // The walk is the same whichever step is the first visible one.
    constexpr int W = 40, H = 30;
    const std::pair<Point, Point> cases[] = {
        {{-1'000'003, -200'001}, {1'000'017, 400'013}},
        {{-300'001, 2'000'000'001}, {500'003, -2'000'000'011}},
        // far enough from INT_MAX that every shift below stays a 32-bit coordinate
        {{INT_MIN, -300}, {INT_MAX - 1'000'000, 900}},
    };
    for (const auto &[p, q] : cases) {
        for (const int shift : {1, 7, 1000, 999'983}) {
            SCOPED_TRACE(str(p, q) + " shift " + std::to_string(shift));
            Surface a(W, H), b(W, H);
            a.line(p, q);
            b.line({p.x + shift, p.y}, {q.x + shift, q.y});
            // a's pixels moved right by shift and still on the bitmap are what b must show from
            // column shift onward: for shift 7, a's columns 0..32 become b's columns 7..39.
            Pixels shifted;
            for (const auto &[x, y] : a.painted())
                if (x + shift < W)
                    shifted.insert({x + shift, y});
            Pixels seen;
            // b's columns left of shift come from the part of the segment a could not show, so
            // they are not compared.
            for (const auto &[x, y] : b.painted())
                if (x >= shift)
                    seen.insert({x, y});
            EXPECT_EQ(str(seen), str(shifted));
        }
    }
}

TEST(CanvasClip, NothingIsDrawnOnAnEmptyBitmap)
{
    // Lines of width 1 and 4, a rectangle and text are all tried on each empty size.
    for (const auto &[w, h] : {std::pair{0, 0}, std::pair{0, 7}, std::pair{7, 0}}) {
        Surface s(w, h);
        s.line({-5, -5}, {10, 10}, 1);
        s.line({-5, -5}, {10, 10}, 4);
        s.canvas().rectangle(0, 0, 10, 10);
        s.canvas().textOut(0, 0, u"12");
        EXPECT_EQ(s.bitmap.width(), w);
        EXPECT_EQ(s.bitmap.height(), h);
        // No drawing may resize the bitmap or give it pixel storage.
        EXPECT_EQ(s.bitmap.bits(), nullptr);
    }
}

// ---------------------------------------------------------------------------------------------
// Rectangles

// Pen where the pen square stamped on the border ring of columns l..r-1, rows t..b-1 reaches,
// brush on the rest of the inside, background elsewhere.
Color expectedRectanglePixel(int x, int y, int l, int t, int r, int b, int width)
{
    // A pixel is pen if some border centre's square covers it; the centres that can cover (x, y)
    // lie from x - after to x + before, the stamp's offsets turned round. Widths below 1 count as
    // 1.
    const int before = std::max(width, 1) / 2, after = std::max(width, 1) - 1 - before;
    for (int cy = y - after; cy <= y + before; ++cy)
        for (int cx = x - after; cx <= x + before; ++cx) {
            const bool inside = cx >= l && cx < r && cy >= t && cy < b;
            const bool ring = cx == l || cx == r - 1 || cy == t || cy == b - 1;
            if (inside && ring)
                return ink;
        }
    // The brush fills what is inside l..r-1 by t..b-1 and not reached by the pen.
    if (x >= l && x < r && y >= t && y < b)
        return rgb(200, 100, 0);
    return white;
}

TEST(CanvasRectangle, BorderInPenInsideInBrush)
{
    struct Case {
        int x1, y1, x2, y2, width;
    };
    // The corner cases give the same rectangle by each pair of opposite corners, since the corners
    // are put in order by min and max.
    const Case cases[] = {
        {2, 3, 9, 8, 1},     {9, 8, 2, 3, 1},    {2, 8, 9, 3, 1},     {9, 3, 2, 8, 1}, // corners
        {2, 3, 9, 8, 2},     {2, 3, 9, 8, 3},    {2, 3, 9, 8, 4},     {1, 1, 15, 12, 5},
        {5, 5, 6, 6, 1},     {5, 5, 6, 9, 1},    {5, 5, 7, 7, 1},     {5, 5, 8, 8, 3}, // tiny
        {-4, -6, 8, 5, 1},   {10, 9, 30, 40, 2}, {-50, 4, 50, 6, 3},  // partly outside
        {3, 3, 14, 13, 6},   {0, 0, 16, 14, 1},  {0, 0, 16, 14, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.x1) + "," + std::to_string(c.y1) + "," + std::to_string(c.x2)
                     + "," + std::to_string(c.y2) + " width " + std::to_string(c.width));
        Surface s(16, 14);
        // The pen is moved first so that the rectangle can be shown to leave the pen position
        // alone.
        s.canvas().moveTo(1, 2);
        s.canvas().setPenColor(ink);
        s.canvas().setBrushColor(rgb(200, 100, 0));
        s.canvas().setPenWidth(c.width);
        s.canvas().rectangle(c.x1, c.y1, c.x2, c.y2);
        // The right and bottom coordinates are exclusive: columns l..r-1 and rows t..b-1.
        const int l = std::min(c.x1, c.x2), r = std::max(c.x1, c.x2);
        const int t = std::min(c.y1, c.y2), b = std::max(c.y1, c.y2);
        for (int y = 0; y < 14; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(s.bitmap.pixel(x, y), expectedRectanglePixel(x, y, l, t, r, b, c.width))
                    << "at " << x << "," << y;
        EXPECT_EQ(s.canvas().penPos(), (Point{1, 2}));
    }
}

TEST(CanvasRectangle, OnePixelOutline)
{
    Surface s(10, 8);
    s.canvas().setPenColor(ink);
    s.canvas().setBrushColor(rgb(0, 0, 200));
    s.canvas().rectangle(2, 3, 7, 6); // columns 2..6, rows 3..5
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool inRect = x >= 2 && x <= 6 && y >= 3 && y <= 5;
            const bool border = inRect && (x == 2 || x == 6 || y == 3 || y == 5);
            const Color expected = border ? ink : inRect ? rgb(0, 0, 200) : white;
            EXPECT_EQ(s.bitmap.pixel(x, y), expected) << "at " << x << "," << y;
        }
}

TEST(CanvasRectangle, EmptyRangeDrawsNothing)
{
    // A zero width, a zero height, or both: no border and no inside, even with a wide pen.
    const int cases[][4] = {{3, 3, 3, 9}, {3, 3, 9, 3}, {5, 5, 5, 5}};
    for (const auto &c : cases) {
        Surface s(12, 12);
        s.canvas().setPenWidth(3);
        s.canvas().setBrushColor(ink);
        s.canvas().rectangle(c[0], c[1], c[2], c[3]);
        EXPECT_TRUE(s.painted().empty());
    }
}

TEST(CanvasRectangle, WholeBitmapIsCoveredWhateverThePenWidth)
{
    // With the rectangle equal to the bitmap, each pixel must be pen or brush whatever the width,
    // including huge and non-positive ones; at least the 2 * 25 + 2 * 18 = 86 pixels of the
    // one-pixel border are pen.
    for (const int width : {1, 2, 3, 4, 9, 250, 1'000'000, INT_MAX, 0, -3}) {
        SCOPED_TRACE("width " + std::to_string(width));
        Surface s(25, 20);
        const Color pen = rgb(1, 2, 3), brush = rgb(4, 5, 6);
        s.canvas().setPenColor(pen);
        s.canvas().setBrushColor(brush);
        s.canvas().setPenWidth(width);
        s.canvas().rectangle(0, 0, 25, 20);
        int pens = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 25; ++x) {
                const Color c = s.bitmap.pixel(x, y);
                ASSERT_TRUE(c == pen || c == brush) << "at " << x << "," << y;
                pens += c == pen;
            }
        EXPECT_EQ(s.bitmap.pixel(0, 0), pen);
        EXPECT_EQ(s.bitmap.pixel(24, 19), pen);
        EXPECT_GE(pens, 2 * 25 + 2 * 18);
    }
}

TEST(CanvasRectangle, FarCornersAreClipped)
{
    Surface s(20, 10);
    s.canvas().setPenColor(ink);
    s.canvas().setBrushColor(rgb(9, 9, 9));
    // With its corners at the int limits the rectangle holds the whole 20x10 bitmap while its
    // border lies far outside.
    s.canvas().rectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    EXPECT_TRUE(s.painted(rgb(9, 9, 9)).empty()); // the border lies far outside
    // Rows 3..3 make a rectangle one row tall, so every pixel of row 3 is border and drawn in ink.
    s.canvas().rectangle(INT_MIN, 3, INT_MAX, 4);  // a one-row rectangle is all border
    for (int x = 0; x < 20; ++x)
        EXPECT_EQ(s.bitmap.pixel(x, 3), ink);
}

// ---------------------------------------------------------------------------------------------
// Change notification

TEST(CanvasChange, EveryLineRectangleAndTextCallsIt)
{
    Surface s(10, 10);
    s.canvas().setFontHeight(10); // the label table's height: its "1" is drawn
    int calls = 0;
    // The counter is reset before each step so that each step's calls are counted alone.
    s.canvas().setOnChange([&] { ++calls; });
    struct Step {
        const char *name;
        std::function<void(Canvas &)> run;
        int calls;
    };
    // Each lineTo, rectangle and textOut calls the callback once even when it sets no pixel, as
    // with a repeated point, a segment off the bitmap, an empty rectangle or empty text; moveTo
    // and textWidth draw nothing and never call it.
    const Step steps[] = {
        {"moveTo", [](Canvas &c) { c.moveTo(3, 3); }, 0},
        {"lineTo", [](Canvas &c) { c.lineTo(5, 5); }, 1},
        {"lineTo same point", [](Canvas &c) { c.lineTo(5, 5); }, 1},
        {"lineTo outside", [](Canvas &c) { c.lineTo(-500, -500); }, 1},
        {"rectangle", [](Canvas &c) { c.rectangle(1, 1, 4, 4); }, 1},
        {"empty rectangle", [](Canvas &c) { c.rectangle(1, 1, 1, 4); }, 1},
        {"textOut", [](Canvas &c) { c.textOut(0, 0, u"1"); }, 1},
        {"empty textOut", [](Canvas &c) { c.textOut(0, 0, u""); }, 1},
        {"textWidth", [](Canvas &c) { c.textWidth(u"1"); }, 0},
    };
    for (const Step &step : steps) {
        calls = 0;
        step.run(s.canvas());
        EXPECT_EQ(calls, step.calls) << step.name;
    }
}

} // namespace
