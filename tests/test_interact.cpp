// The rules of touching the picture, without windows: the view SetWindow forms, the grab test,
// the short texts, zooming and panning the window; the model keeps the history (test_model).
#include "interact/Gestures.h"
#include "interact/Navigate.h"
#include "interact/ShortText.h"
#include "interact/View.h"

#include "ext/Extended.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace interact;
using plane::Point;

namespace {

// Windows of every kind a user reaches: the default, zoomed far in and out, off the origin,
// negative, mirrored, and on a bitmap that is not square.
struct ViewCase {
    const char *name;
    Window window;
    int width, height;
};
const ViewCase kViews[] = {
    {"default", {-2, 17, -1.5, 6}, 500, 500},
    {"unit", {0, 1, 0, 1}, 500, 500},
    {"far in", {3.14159, 3.14160, -2.71829, -2.71828}, 500, 500},
    {"far out", {-4e12, 9e12, -1e15, 3e15}, 500, 500},
    {"tiny values", {1e-9, 3e-9, -7e-9, -2e-9}, 500, 500},
    {"off the origin", {1234.5, 1300, 88, 91.25}, 500, 500},
    {"mirrored", {17, -2, 6, -1.5}, 500, 500},
    {"wide", {-2, 17, -1.5, 6}, 640, 240},
};

View viewOfCase(const ViewCase &c)
{
    const auto v = viewOf(c.window, c.width, c.height);
    EXPECT_TRUE(v) << c.name;
    return v.value_or(View{});
}

// Columns and rows across the bitmap, its edges and a little beyond.
std::vector<std::int32_t> samples(int size)
{
    std::vector<std::int32_t> s;
    for (int p = -20; p <= size + 20; p += 7)
        s.push_back(p);
    s.push_back(0);
    s.push_back(size);
    s.push_back(size / 2);
    return s;
}

// Whether some decimal written with fewer than `length` characters, plain, has a value the
// reader takes to the pixel: all multiples of 10^-n near the pixel's world interval, written by
// printf, for each n. An independent search for what shortestText must not have missed.
bool shorterExists(double around, double halfWidth, std::size_t length, const std::function<bool(double)> &onPixel)
{
    for (int n = 0; n <= 20; ++n) {
        const double unit = std::pow(10.0, -n);
        const double from = std::floor((around - 2 * halfWidth) / unit);
        const double to = std::ceil((around + 2 * halfWidth) / unit);
        if (to - from > 10000)
            break; // every shorter text with n digits would need more characters than allowed
        for (double m = from; m <= to; ++m) {
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "%.*f", n, m * unit);
            std::string text = buffer;
            if (text.find('.') != std::string::npos) {
                while (text.back() == '0')
                    text.pop_back();
                if (text.back() == '.')
                    text.pop_back();
            }
            if (text == "-0")
                text = "0";
            if (text.size() < length && onPixel(*valueOf(text)))
                return true;
        }
    }
    return false;
}

} // namespace

TEST(InteractView, BoundsLandOnTheEdgesOfTheBitmap)
{
    for (const ViewCase &c : kViews) {
        const View v = viewOfCase(c);
        EXPECT_EQ(columnOf(v, c.window.x1), 0) << c.name;
        EXPECT_EQ(columnOf(v, c.window.x2), c.width) << c.name;
        EXPECT_EQ(rowOf(v, c.window.y2), 0) << c.name;
        EXPECT_EQ(rowOf(v, c.window.y1), c.height) << c.name;
        // The middle of a pixel is that pixel's own point.
        for (std::int32_t p : samples(c.width))
            EXPECT_EQ(pixelOf(v, worldOf(v, {p, p})), (Pixel{p, p})) << c.name << " pixel " << p;
    }
}

// SetWindow's steps written out with the faulting operations: the view, or nothing at a fault.
std::optional<View> setWindowSteps(const Window &w, int width, int height)
{
    try {
        View v{0, 0, 0, 0, width, height};
        v.kx = ext::store(ext::div(width, ext::sub(w.x2, w.x1)));
        v.ky = ext::store(ext::div(height, ext::sub(w.y2, w.y1)));
        v.qx = ext::store(ext::mul(-ext::Extended(w.x1), v.kx));
        v.qy = ext::store(ext::mul(w.y2, v.ky));
        return v;
    } catch (const ext::FloatingPointError &) {
        return std::nullopt;
    }
}

TEST(InteractView, TheViewIsSetWindowsAndNoneWhereItFaults)
{
    const Window windows[] = {
        {-2, 17, -1.5, 6},
        {1, 1, 0, 1},               // x1 == x2: division by zero
        {0, 1, 2, 2},               // y1 == y2
        {0, INFINITY, 0, 1},        // an infinite upper x: a zero kx, no fault yet
        {-INFINITY, 1, 0, 1},       // an infinite lower x: inf * 0
        {0, 1, 0, -INFINITY},       // an infinite upper y: inf * 0
        {0, 1, -INFINITY, 1},
        {INFINITY, INFINITY, 0, 1}, // inf - inf
        {NAN, 1, 0, 1},             // not a number
        {0, 1e-320, 0, 1},          // 500 / 1e-320 beyond the 64-bit range
        {0, 1, 0, 1e-320},
        {-1.7e308, 1.7e308, 0, 1},  // a width beyond the 64-bit range is still fine in extended
        {17, -2, 6, -1.5},          // mirrored: accepted here, the axes fail later
        {1e300, 1e300 * (1 + 4e-16), -3, 1e-300},
    };
    for (const Window &w : windows) {
        const auto expected = setWindowSteps(w, 500, 400);
        const auto v = viewOf(w, 500, 400);
        ASSERT_EQ(v.has_value(), expected.has_value()) << w.x1 << " " << w.x2 << " " << w.y1 << " " << w.y2;
        if (!v)
            continue;
        EXPECT_EQ(v->kx, expected->kx);
        EXPECT_EQ(v->ky, expected->ky);
        EXPECT_EQ(v->qx, expected->qx);
        EXPECT_EQ(v->qy, expected->qy);
        EXPECT_EQ(v->width, 500);
        EXPECT_EQ(v->height, 400);
    }
}

TEST(InteractGrab, NearestVertexWithinTheRadius)
{
    const View v = *viewOf({-2, 17, -1.5, 6}, 500, 500);
    const std::array<Point, 3> triangle{{{0, 0}, {4, 1}, {1, 4}}};
    for (int i = 0; i < 3; ++i) {
        const Pixel at = *pixelOf(v, triangle[i]);
        struct Offset {
            int dx, dy;
            bool grabs;
        };
        const Offset offsets[] = {{0, 0, true},  {6, 0, true},   {0, -6, true}, {4, 4, true},
                                  {-4, 4, true}, {7, 0, false},  {0, 7, false}, {5, 5, false},
                                  {-5, -4, false}};
        for (const Offset &o : offsets) {
            const auto grabbed = grabbedVertex(v, triangle, {at.x + o.dx, at.y + o.dy});
            if (o.grabs)
                EXPECT_EQ(grabbed, i) << "vertex " << i << " offset " << o.dx << "," << o.dy;
            else
                EXPECT_FALSE(grabbed) << "vertex " << i << " offset " << o.dx << "," << o.dy;
        }
    }
}

TEST(InteractGrab, TheNearerOfTwoCloseVerticesWins)
{
    const View v = *viewOf({0, 500, 0, 500}, 500, 500); // one world unit to a pixel
    // A at column 100, B four pixels to its right, C far away.
    const std::array<Point, 3> triangle{{{100, 250}, {104, 250}, {400, 400}}};
    struct Case {
        std::int32_t x;
        std::optional<int> vertex;
    };
    const Case cases[] = {{99, 0}, {101, 0}, {102, 0} /* as near to both: the earlier */,
                          {103, 1}, {108, 1}, {110, 1}, {111, std::nullopt}, {93, std::nullopt}};
    for (const Case &c : cases)
        EXPECT_EQ(grabbedVertex(v, triangle, {c.x, 250}), c.vertex) << "column " << c.x;
    // A vertex with no pixel (beyond the 32-bit range) is never grabbed, and does not hide others.
    const std::array<Point, 3> far{{{1e300, 250}, {104, 250}, {400, 400}}};
    EXPECT_EQ(grabbedVertex(v, far, {104, 250}), 1);
}

// A fingertip's radius follows the screen pixels a bitmap pixel takes; a mouse's and a pen's stay
// the desktop's few bitmap pixels.
TEST(InteractGrab, TheRadiusSuitsThePointer)
{
    struct Case {
        Pointer pointer;
        double bitmapPixelsPerScreenPixel;
        int radius;
    };
    const Case cases[] = {
        {Pointer::Mouse, 1, kGrabRadius}, {Pointer::Mouse, 0.5, kGrabRadius}, {Pointer::Pen, 3, kGrabRadius},
        {Pointer::Touch, 1, 24},          {Pointer::Touch, 0.5, 12},          {Pointer::Touch, 1.5, 36},
        // A picture shown far larger than its bitmap: never below a mouse's radius.
        {Pointer::Touch, 0.1, kGrabRadius},
        // No scale to go by: a mouse's radius.
        {Pointer::Touch, 0, kGrabRadius}, {Pointer::Touch, -1, kGrabRadius},
        {Pointer::Touch, NAN, kGrabRadius}, {Pointer::Touch, INFINITY, kGrabRadius},
    };
    for (const Case &c : cases)
        EXPECT_EQ(grabRadius(c.pointer, c.bitmapPixelsPerScreenPixel), c.radius)
            << static_cast<int>(c.pointer) << " at " << c.bitmapPixelsPerScreenPixel;
    EXPECT_LE(grabRadius(Pointer::Touch, 1e300), 4096);

    const View v = *viewOf({-2, 17, -1.5, 6}, 500, 500);
    const std::array<Point, 3> triangle{{{0, 0}, {4, 1}, {1, 4}}};
    const Pixel b = *pixelOf(v, triangle[1]);
    EXPECT_FALSE(grabbedVertex(v, triangle, {b.x + 20, b.y - 10}));
    EXPECT_EQ(grabbedVertex(v, triangle, {b.x + 20, b.y - 10}, 24), 1);
    EXPECT_FALSE(grabbedVertex(v, triangle, {b.x + 20, b.y - 15}, 24));
    EXPECT_EQ(grabbedVertex(v, triangle, b, 0), 1);
    EXPECT_FALSE(grabbedVertex(v, triangle, {b.x + 1, b.y}, -5));
}

TEST(InteractShortText, TextsReadBackToTheirPixelAndNoShorterOneDoes)
{
    for (const ViewCase &c : kViews) {
        const View v = viewOfCase(c);
        for (std::int32_t p : samples(std::max(c.width, c.height))) {
            const auto x = columnText(v, p);
            ASSERT_TRUE(x) << c.name << " column " << p;
            EXPECT_EQ(columnOf(v, *valueOf(*x)), p) << c.name << " column " << p << ": " << *x;
            const auto y = rowText(v, p);
            ASSERT_TRUE(y) << c.name << " row " << p;
            EXPECT_EQ(rowOf(v, *valueOf(*y)), p) << c.name << " row " << p << ": " << *y;

            const double halfX = 0.5 / std::fabs(v.kx);
            const double halfY = 0.5 / std::fabs(v.ky);
            EXPECT_FALSE(shorterExists(worldOf(v, {p, p}).x, halfX, x->size(),
                                       [&](double value) { return columnOf(v, value) == p; }))
                << c.name << " column " << p << ": " << *x;
            EXPECT_FALSE(shorterExists(worldOf(v, {p, p}).y, halfY, y->size(),
                                       [&](double value) { return rowOf(v, value) == p; }))
                << c.name << " row " << p << ": " << *y;
        }
    }
}

TEST(InteractShortText, ShortestOfARangeAndTheNearestOfEquals)
{
    struct Case {
        double target, low, high;
        const char *text;
    };
    const Case cases[] = {
        {2.3684210526315788, 2.36, 2.38, "2.37"}, // the nearest of 2.36, 2.37 and 2.38
        {0.7, 0.3, 1.1, "1"},                     // 0 and 1 are as short: 1 is nearer
        {0.2, -0.1, 0.3, "0"},
        {-12.49, -12.6, -12.4, "-12.5"},
        {1234567, 1234000, 1235000, "1234567"},   // plain where the exponent form is no shorter
        {3e-9, 2.9e-9, 3.1e-9, "3e-9"},           // the exponent form where it is shorter
        {1.5e20, 1.4e20, 1.6e20, "1.5e20"},
        // As near as each other: the one the target rounds to, halfway to the even digit.
        {2.5, 2, 3, "2"},
        {3.5, 3, 4, "4"},
        {-2.5, -3, -2, "-2"},
        {0.5, -1, 1, "0"},                        // zero before 1
        // As many digits as the value needs to read back, up to seventeen.
        {0.1 + 0.2, 0.1 + 0.2, 0.1 + 0.2, "0.30000000000000004"},
        {1.0 / 3, 1.0 / 3, 1.0 / 3, "0.3333333333333333"},
        {1 + 0x1p-52, 1 + 0x1p-52, 1 + 0x1p-52, "1.0000000000000002"},
    };
    for (const Case &c : cases) {
        const auto text = shortestText(c.target, [&](double v) { return v >= c.low && v <= c.high; });
        ASSERT_TRUE(text) << c.target;
        EXPECT_EQ(*text, c.text) << c.target;
    }
    EXPECT_FALSE(shortestText(1, [](double) { return false; }));
    EXPECT_FALSE(shortestText(NAN, [](double) { return true; }));
}

TEST(InteractNavigate, ZoomKeepsTheWorldPointUnderThePointer)
{
    for (const ViewCase &c : kViews) {
        const View v = viewOfCase(c);
        const Pixel pointers[] = {{0, 0}, {c.width / 2, c.height / 2}, {37, c.height - 11}, {c.width, 3}};
        for (const Pixel &p : pointers) {
            for (const int notches : {1, -1, 3, -4}) {
                const auto texts = zoomedAt(v, p, notches);
                ASSERT_TRUE(texts) << c.name;
                const Window w{*valueOf(texts->x1), *valueOf(texts->x2), *valueOf(texts->y1), *valueOf(texts->y2)};
                const auto after = viewOf(w, c.width, c.height);
                ASSERT_TRUE(after) << c.name;
                EXPECT_EQ(pixelOf(*after, worldOf(v, p)), p) << c.name << " notches " << notches;
                // The scale changed by the zoom step per notch, to far better than a pixel.
                const double factor = std::pow(kZoomStep, notches);
                // Each bound within a tenth of a pixel: the width within a quarter of one.
                EXPECT_NEAR(after->kx / v.kx, factor, factor * 0.25 / c.width) << c.name;
                EXPECT_NEAR(after->ky / v.ky, factor, factor * 0.25 / c.height) << c.name;
            }
        }
    }
}

// Two fingers: the world point under their first middle stays under their middle, and the scale
// follows their distance.
TEST(InteractNavigate, APinchZoomsAboutTheFingersMiddle)
{
    for (const ViewCase &c : kViews) {
        const View v = viewOfCase(c);
        struct Pinch {
            Pixel fromA, fromB, toA, toB;
            double factor;
        };
        const Pinch pinches[] = {
            {{100, 200}, {200, 200}, {50, 200}, {250, 200}, 2},      // apart: magnified twice
            {{100, 100}, {300, 300}, {150, 150}, {250, 250}, 0.5},   // together: half
            {{100, 100}, {200, 100}, {140, 180}, {240, 180}, 1},     // both moved alike: a pan
            {{10, 20}, {10, 120}, {30, 60}, {90, 140}, 1},           // turned as well: the distance counts
        };
        for (const Pinch &p : pinches) {
            const auto texts = pinched(v, p.fromA, p.fromB, p.toA, p.toB);
            ASSERT_TRUE(texts) << c.name;
            const Window w{*valueOf(texts->x1), *valueOf(texts->x2), *valueOf(texts->y1), *valueOf(texts->y2)};
            const auto after = viewOf(w, c.width, c.height);
            ASSERT_TRUE(after) << c.name;
            const Pixel from{(p.fromA.x + p.fromB.x) / 2, (p.fromA.y + p.fromB.y) / 2};
            const Pixel to{(p.toA.x + p.toB.x) / 2, (p.toA.y + p.toB.y) / 2};
            EXPECT_EQ(pixelOf(*after, worldOf(v, from)), to) << c.name;
            EXPECT_NEAR(after->kx / v.kx, p.factor, p.factor * 0.25 / c.width) << c.name;
            EXPECT_NEAR(after->ky / v.ky, p.factor, p.factor * 0.25 / c.height) << c.name;
        }
        // Fingers that start on one pixel, or meet, give no window.
        EXPECT_FALSE(pinched(v, {5, 5}, {5, 5}, {0, 0}, {100, 100})) << c.name;
        EXPECT_FALSE(pinched(v, {0, 0}, {100, 100}, {50, 50}, {50, 50})) << c.name;
    }
}

// Zooming in about one pixel again and again goes on, the point under the pointer kept on its
// pixel, until a pixel is narrower than the spacing of the 64-bit reals there.
TEST(InteractNavigate, ZoomGoesOnDownToWindowsAFewUlpsWide)
{
    struct Start {
        Window window;
        Pixel pointer;
    } starts[] = {{{-2, 17, -1.5, 6}, {153, 311}}, {{1, 2, 1, 2}, {250, 250}}, {{-1e-9, 3e-9, 7e5, 7.5e5}, {17, 480}}};
    for (const Start &s : starts) {
        View v = *viewOf(s.window, 500, 500);
        int notches = 0;
        for (; notches < 400; ++notches) {
            const Point anchor = worldOf(v, s.pointer);
            const auto texts = zoomedAt(v, s.pointer, 1);
            if (!texts)
                break;
            const Window w{*valueOf(texts->x1), *valueOf(texts->x2), *valueOf(texts->y1), *valueOf(texts->y2)};
            const auto after = viewOf(w, 500, 500);
            ASSERT_TRUE(after) << notches;
            ASSERT_EQ(pixelOf(*after, anchor), s.pointer) << notches << " notches in: " << texts->x1 << " " << texts->x2;
            v = *after;
        }
        ASSERT_LT(notches, 400) << "the zoom never stops";
        // Where it stops, a pixel of one of the axes is a few ulps of the point zoomed about wide.
        const Point at = worldOf(v, s.pointer);
        const double ulpsX = 1 / std::fabs(v.kx) / (std::nextafter(std::fabs(at.x), INFINITY) - std::fabs(at.x));
        const double ulpsY = 1 / std::fabs(v.ky) / (std::nextafter(std::fabs(at.y), INFINITY) - std::fabs(at.y));
        EXPECT_LE(std::min(ulpsX, ulpsY), 4) << s.window.x1 << " after " << notches << " notches";
    }
}

TEST(InteractNavigate, PanAndArrowKeysMoveTheWindow)
{
    for (const ViewCase &c : kViews) {
        const View v = viewOfCase(c);
        struct Drag {
            Pixel from, to;
        };
        const Drag drags[] = {{{100, 100}, {130, 90}}, {{250, 250}, {-300, 700}}, {{3, 4}, {3, 4}}};
        for (const Drag &d : drags) {
            const auto texts = panned(v, d.from, d.to);
            ASSERT_TRUE(texts) << c.name;
            const Window w{*valueOf(texts->x1), *valueOf(texts->x2), *valueOf(texts->y1), *valueOf(texts->y2)};
            const auto after = viewOf(w, c.width, c.height);
            ASSERT_TRUE(after) << c.name;
            EXPECT_EQ(pixelOf(*after, worldOf(v, d.from)), d.to) << c.name;
        }
        // An arrow key moves the window by a tenth of its size, the picture the other way.
        struct Step {
            int dx, dy;
        };
        for (const Step s : {Step{1, 0}, Step{-1, 0}, Step{0, 1}, Step{0, -1}}) {
            const auto texts = stepped(v, s.dx, s.dy);
            ASSERT_TRUE(texts) << c.name;
            const double width = c.window.x2 - c.window.x1;
            const double height = c.window.y2 - c.window.y1;
            EXPECT_NEAR(*valueOf(texts->x1), c.window.x1 + s.dx * width / 10, std::fabs(width) * 0.002) << c.name;
            EXPECT_NEAR(*valueOf(texts->x2), c.window.x2 + s.dx * width / 10, std::fabs(width) * 0.002) << c.name;
            EXPECT_NEAR(*valueOf(texts->y1), c.window.y1 + s.dy * height / 10, std::fabs(height) * 0.002) << c.name;
            EXPECT_NEAR(*valueOf(texts->y2), c.window.y2 + s.dy * height / 10, std::fabs(height) * 0.002) << c.name;
        }
    }
}

TEST(InteractNavigate, TextsAreShortAndTheDefaultWindowIsTheProgramsOwn)
{
    const View v = *viewOf({-2, 17, -1.5, 6}, 500, 500);
    // About the middle of the default picture, one notch in: no bound needs more than a few
    // digits, where the exact window would need seventeen.
    const auto in = zoomedAtCentre(v, 1);
    ASSERT_TRUE(in);
    for (const std::string &t : {in->x1, in->x2, in->y1, in->y2})
        EXPECT_LE(t.size(), 6u) << t;
    const WindowTexts d = defaultWindow();
    const auto back = viewOf({*valueOf(d.x1), *valueOf(d.x2), *valueOf(d.y1), *valueOf(d.y2)}, 500, 500);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->kx, v.kx);
    EXPECT_EQ(back->qy, v.qy);
}

namespace {

Texts defaults()
{
    return {u"0", u"0", u"4", u"1", u"1", u"4", u"-2", u"17", u"-1.5", u"6"};
}

// The default picture as drawn: the boxes' values in the drawing's fields.
Shown drawnFrom(const Texts &t)
{
    const auto value = [&](int i) { return *valueOf(std::u16string_view(t[i])); };
    return {true, {value(6), value(7), value(8), value(9)}, {{{value(0), value(1)}, {value(2), value(3)}, {value(4), value(5)}}}, 500, 500};
}

} // namespace

TEST(InteractGestures, AVertexDragWritesItsBoxes)
{
    Gestures g;
    Texts t = defaults();
    const Shown shown = drawnFrom(t);
    const View v = *viewOf(shown.window, 500, 500);
    const Pixel b = *pixelOf(v, shown.vertices[1]);
    EXPECT_EQ(g.hover(shown, b), Cursor::OpenHand);
    EXPECT_EQ(g.hover(shown, {b.x + 20, b.y}), Cursor::Normal);
    ASSERT_TRUE(g.press(shown, t, {b.x + 2, b.y + 1}, Button::Left));
    EXPECT_EQ(g.hover(shown, {400, 400}), Cursor::ClosedHand);
    // Nothing else runs in the middle of a drag.
    EXPECT_FALSE(g.press(shown, t, {10, 10}, Button::Middle));
    EXPECT_FALSE(g.wheel(shown, t, {10, 10}, 1));
    EXPECT_FALSE(g.key(shown, t, Key::Home));
    // Beyond the picture the pointer's pixel is held on its edge.
    const std::pair<Pixel, Pixel> moves[] = {{{200, 300}, {200, 300}}, {{201, 300}, {201, 300}}, {{-30, 520}, {0, 499}}};
    for (const auto &[pointer, to] : moves) {
        const auto next = g.move(t, pointer);
        ASSERT_TRUE(next);
        for (int i : {0, 1, 4, 5, 6, 7, 8, 9})
            EXPECT_EQ((*next)[i], t[i]) << i;
        const Point moved{*valueOf(std::u16string_view((*next)[2])), *valueOf(std::u16string_view((*next)[3]))};
        EXPECT_EQ(pixelOf(v, moved), to);
        t = *next;
    }
    // The same pixel again writes nothing new, nor does another beyond the same edge corner.
    EXPECT_FALSE(g.move(t, {-30, 520}));
    EXPECT_FALSE(g.move(t, {-300, 900}));
    g.release();
    EXPECT_FALSE(g.dragging());
}

TEST(InteractGestures, PressesThatPan)
{
    const Texts start = defaults();
    const Shown drawn = drawnFrom(start);
    Shown white = drawn;
    white.drawn = false;
    const View v = *viewOf(drawn.window, 500, 500);
    const Pixel b = *pixelOf(v, drawn.vertices[1]);
    struct Case {
        const char *name;
        const Shown *shown;
        Pixel at;
        Button button;
    };
    const Case cases[] = {{"beside the vertices", &drawn, {400, 100}, Button::Left},
                          {"the middle button on a vertex", &drawn, b, Button::Middle},
                          {"a vertex not drawn yet", &white, b, Button::Left}};
    for (const Case &c : cases) {
        Gestures g;
        ASSERT_TRUE(g.press(*c.shown, start, c.at, c.button)) << c.name;
        // Let go where it was pressed: nothing written.
        EXPECT_FALSE(g.move(start, c.at)) << c.name;
        g.release();

        ASSERT_TRUE(g.press(*c.shown, start, c.at, c.button)) << c.name;
        const Pixel to{c.at.x - 40, c.at.y + 25};
        const auto next = g.move(start, to);
        ASSERT_TRUE(next) << c.name;
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ((*next)[i], start[i]) << c.name << " box " << i;
        const auto after = viewOf(*next, 500, 500);
        ASSERT_TRUE(after) << c.name;
        EXPECT_EQ(pixelOf(*after, worldOf(v, c.at)), to) << c.name;
        g.release();
    }
}

// A second finger turns the one-finger pan into a pinch, zoomed about the fingers' middle.
TEST(InteractGestures, APinchFollowsAPanAndZoomsAboutTheFingers)
{
    const Texts start = defaults();
    const Shown drawn = drawnFrom(start);
    const View v = *viewOf(drawn.window, 500, 500);
    const int touch = grabRadius(Pointer::Touch, 1);
    Gestures g;
    ASSERT_TRUE(g.press(drawn, start, {300, 200}, Button::Left, touch));
    const auto panned = g.move(start, {320, 210});
    ASSERT_TRUE(panned);
    const View after = *viewOf(*panned, 500, 500);
    ASSERT_TRUE(g.pinch(drawn, *panned, {320, 210}, {420, 210}));
    EXPECT_FALSE(g.move(*panned, {10, 10})) << "one finger no longer pans";
    const auto zoomed = g.pinchMove(*panned, {270, 210}, {470, 210});
    ASSERT_TRUE(zoomed);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ((*zoomed)[i], start[i]) << "the triangle stays, box " << i;
    const View z = *viewOf(*zoomed, 500, 500);
    EXPECT_NEAR(z.kx / after.kx, 2, 2 * 0.25 / 500);
    EXPECT_EQ(pixelOf(z, worldOf(after, {370, 210})), (Pixel{370, 210}));
    EXPECT_FALSE(g.pinchMove(*zoomed, {270, 210}, {470, 210})) << "the same fingers again: nothing new";
    g.release();
    EXPECT_FALSE(g.dragging());

    // A vertex held by one finger stays held: a second finger starts nothing.
    Gestures h;
    const Pixel b = *pixelOf(v, drawn.vertices[1]);
    ASSERT_TRUE(h.press(drawn, start, {b.x + 15, b.y + 10}, Button::Left, touch));
    EXPECT_FALSE(h.pinch(drawn, start, {b.x + 15, b.y + 10}, {400, 100}));
    EXPECT_TRUE(h.move(start, {200, 200}));
    // Without a drag a pinch starts on its own; fingers on one pixel start none.
    Gestures k;
    EXPECT_FALSE(k.pinch(drawn, start, {100, 100}, {100, 100}));
    EXPECT_FALSE(k.pinchMove(start, {0, 0}, {200, 200}));
    ASSERT_TRUE(k.pinch(drawn, start, {100, 100}, {200, 200}));
    const auto out = k.pinchMove(start, {125, 125}, {175, 175});
    ASSERT_TRUE(out);
    k.release();
    EXPECT_FALSE(k.dragging());
}

TEST(InteractGestures, WheelAndKeysMoveTheWindowAndHomeOnlyWhereItMoves)
{
    Gestures g;
    Texts t = defaults();
    const Key keys[] = {Key::ZoomIn, Key::Right, Key::Up, Key::ZoomOut, Key::Left, Key::Down};
    std::vector<Texts> seen{t};
    for (const Key k : keys) {
        const auto next = g.key(drawnFrom(t), t, k);
        ASSERT_TRUE(next);
        t = *next;
        seen.push_back(t);
    }
    const auto notch = g.wheel(drawnFrom(t), t, {120, 380}, -2);
    ASSERT_TRUE(notch);
    seen.push_back(*notch);
    t = *notch;
    const auto home = g.key(drawnFrom(t), t, Key::Home);
    ASSERT_TRUE(home);
    EXPECT_EQ(*home, defaults());
    EXPECT_FALSE(g.key(drawnFrom(*home), *home, Key::Home)); // already there: nothing
    // Each key and the wheel wrote a window of its own, and only the window's boxes.
    for (std::size_t i = 1; i < seen.size(); ++i) {
        EXPECT_NE(seen[i], seen[i - 1]) << i;
        for (int box = 0; box < 6; ++box)
            EXPECT_EQ(seen[i][box], seen[0][box]) << i;
    }
}

// A box text beyond the extended range (the Draw action's overflow box) has no value: a window
// box of that kind leaves the boxes' window empty, and no gesture throws.
TEST(InteractGestures, TextsBeyondTheExtendedRangeThrowNothing)
{
    const Texts start = defaults();
    const Shown drawn = drawnFrom(start);
    const View v = *viewOf(drawn.window, 500, 500);
    const Pixel b = *pixelOf(v, drawn.vertices[1]);
    for (const int box : {2, 7}) {
        for (const char16_t *huge : {u"1e5000", u"-1e5000", u"9999e4930"}) {
            Texts t = start;
            t[box] = huge;
            Gestures g;
            EXPECT_NO_THROW({
                EXPECT_FALSE(valueOf(std::u16string_view(t[box])));
                EXPECT_EQ(windowOf(t).has_value(), box != 7);
                g.hover(drawn, b);
                g.wheel(drawn, t, {300, 200}, 1);
                g.key(drawn, t, Key::Right);
                g.key(drawn, t, Key::Home);
                // The picture shown has a view whatever the boxes hold: both presses grab.
                EXPECT_TRUE(g.press(drawn, t, b, Button::Left));
                // B dragged in the boxes' window, which has no view without x2.
                EXPECT_EQ(g.move(t, {b.x + 30, b.y - 20}).has_value(), box != 7);
                g.release();
                EXPECT_TRUE(g.press(drawn, t, {400, 100}, Button::Left));
                // A pan moves the window shown and writes all four of its boxes.
                const auto afterPan = g.move(t, {380, 120});
                EXPECT_TRUE(afterPan && windowOf(*afterPan));
                g.release();
            }) << "box " << box << " holding " << std::string(t[box].begin(), t[box].end());
        }
    }
}
