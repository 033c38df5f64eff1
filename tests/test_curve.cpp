// The true image of the sides: the bounds of a piece against the exact curve, and the traced
// chords against a dense exact sampling on a table of windows (the orange pixels of the Draw
// action on the windows are test_draw's). The exact curve is sampled with the x87 unit's 64-bit mantissa, independent of the
// program's own arithmetic and of its bounds.
#include "support/ExactCurve.h"
#include "support/TrueImageWindows.h"

#include "curve/TrueImage.h"
#include "engine/Drawing.h"
#include "ext/Extended.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iomanip>
#include <random>
#include <unordered_map>
#include <vector>

using true_image_windows::kWindows;
using true_image_windows::nameOf;
using true_image_windows::Window;

namespace plane {
// A point as a failed comparison shows it.
void PrintTo(const Point &p, std::ostream *os)
{
    *os << std::setprecision(17) << "(" << p.x << ", " << p.y << ")";
}
} // namespace plane

namespace {

// The reference is the x87 unit's 64-bit mantissa; elsewhere long double is a software quad, far
// too slow for dense sampling, and the curve's bits are the same on every architecture anyway
// (the cross check of the arm64 build compares whole pictures with the true image).
#if defined(__x86_64__) || defined(__i386__)
constexpr bool kHaveReference = true;
#else
constexpr bool kHaveReference = false;
#endif
using exact_curve::distance;
using exact_curve::distanceToSegment;
using exact_curve::near;
using exact_curve::PointGrid;
using exact_curve::Real;
using exact_curve::Recorder;
using exact_curve::Vec;

// The exact image of the side P + t(Q - P) in pixels, unrounded.
struct ExactSide {
    plane::Point P, Q;
    curve::Mapping m;

    Vec at(Real t) const
    {
        const Real x = std::max<Real>(P.x + t * (Real(Q.x) - P.x), 0);
        const Real y = std::max<Real>(P.y + t * (Real(Q.y) - P.y), 0);
        const Real fx = x * x - 2 * std::sqrt(y) + 2;
        const Real fy = std::sqrt(x) + x * y - 1;
        return {m.kx * fx + m.qx, m.qy - m.ky * fy};
    }
};

// Points of the exact curve no further apart than `spacing` pixels wherever the curve comes
// near the bitmap: uniform steps, each split while its ends are far apart and the piece, grown
// by its own length, could come near.
std::vector<Vec> sampleHalf(const ExactSide &side, Real spacing)
{
    std::vector<Vec> points;
    const curve::Mapping &m = side.m;
    struct Job {
        Real a, b;
        Vec pa, pb;
        int depth;
    };
    std::vector<Job> jobs;
    const int steps = 2048;
    for (int i = steps - 1; i >= 0; --i) {
        const Real a = Real(i) / steps / 2, b = Real(i + 1) / steps / 2;
        jobs.push_back({a, b, side.at(a), side.at(b), 0});
    }
    while (!jobs.empty()) {
        const Job j = jobs.back();
        jobs.pop_back();
        const Real len = distance(j.pa, j.pb);
        const Vec lo{std::min(j.pa.x, j.pb.x) - len, std::min(j.pa.y, j.pb.y) - len};
        const Vec hi{std::max(j.pa.x, j.pb.x) + len, std::max(j.pa.y, j.pb.y) + len};
        const bool couldBeNear = hi.x >= -5 && hi.y >= -5 && lo.x <= m.width + 5 && lo.y <= m.height + 5;
        if (!couldBeNear)
            continue;
        if (len > spacing && j.depth < 600) {
            const Real t = (j.a + j.b) / 2;
            const Vec pt = side.at(t);
            jobs.push_back({t, j.b, pt, j.pb, j.depth + 1});
            jobs.push_back({j.a, t, j.pa, pt, j.depth + 1});
            continue;
        }
        if (near(j.pa, m, 5))
            points.push_back(j.pa);
        if (near(j.pb, m, 5))
            points.push_back(j.pb);
    }
    return points;
}

// Points of the exact curve no further apart than `spacing` pixels wherever the curve comes
// near the bitmap: uniform steps, each split while its ends are far apart and the piece, grown
// by its own length, could come near. Each half is sampled from its own end, where the
// parameter is finest.
std::vector<Vec> sampleExact(const ExactSide &side, Real spacing)
{
    std::vector<Vec> points = sampleHalf(side, spacing);
    const std::vector<Vec> other = sampleHalf({side.Q, side.P, side.m}, spacing);
    points.insert(points.end(), other.begin(), other.end());
    return points;
}

Vec vec(curve::Pixel p)
{
    return {Real(p.x), Real(p.y)};
}

// The drawing window's picture without the window, on a bitmap of the program's size.
class TrueImageGeometry : public ::testing::TestWithParam<Window> {
protected:
    void SetUp() override { d.SetSize(500, 500); }
    engine::Drawing d;
};

std::string nameOf(const ::testing::TestParamInfo<Window> &info)
{
    std::string s;
    for (const char *c = info.param.name; *c; ++c)
        s += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return s;
}

// Every sampled exact point on the bitmap lies within a pixel of the chords (their ends are
// rounded to pixels: within half a pixel each way, and a quarter of chord tolerance), and every
// point of the chords on the bitmap within a pixel of the exact curve; the sampling adds its own
// half spacing. The work stays within a few thousand images of points.
TEST_P(TrueImageGeometry, ChordsFollowTheExactCurve)
{
    if (!kHaveReference)
        GTEST_SKIP() << "needs a 64-bit mantissa for the reference";
    const Window &w = GetParam();
    d.SetWindow(w.x1, w.x2, w.y1, w.y2);
    const curve::Mapping m{d.kx, d.qx, d.ky, d.qy, d.bitmap().width(), d.bitmap().height()};
    constexpr Real spacing = 0.05L;
    constexpr Real tolerance = 1 + spacing;

    const std::pair<plane::Point, plane::Point> sides[] = {{w.A, w.B}, {w.B, w.C}, {w.A, w.C}};
    for (const auto &[P, Q] : sides) {
        SCOPED_TRACE(testing::Message() << "side (" << P.x << ", " << P.y << ") - (" << Q.x << ", " << Q.y << ")");
        int images = 0;
        Recorder rec;
        curve::traceImageOfSide(
            P, Q, m,
            [&](plane::Point p) {
                ++images;
                return d.imagePixel(point2DOf(p));
            },
            rec);
        EXPECT_LE(images, 5000);

        const ExactSide exact{P, Q, m};
        std::vector<Vec> reference = sampleExact(exact, spacing);
        if (P == Q)
            reference = {exact.at(0)};
        const PointGrid grid(reference);

        // The chords as segments, and each dot as a segment of one point.
        std::vector<std::pair<Vec, Vec>> segments;
        for (const auto &run : rec.runs) {
            ASSERT_GE(run.size(), 2u) << "a move is always followed by a line";
            for (std::size_t i = 1; i < run.size(); ++i)
                segments.push_back({vec(run[i - 1]), vec(run[i])});
        }
        for (const curve::Pixel &p : rec.dots)
            segments.push_back({vec(p), vec(p)});

        int onBitmap = 0;
        for (const Vec &r : reference) {
            if (!near(r, m, 0))
                continue;
            ++onBitmap;
            Real best = 1e30L;
            for (const auto &[a, b] : segments)
                best = std::min(best, distanceToSegment(r, a, b));
            ASSERT_LE(best, tolerance) << "exact point (" << double(r.x) << ", " << double(r.y) << ") far from the chords";
        }
        for (const auto &[a, b] : segments) {
            const Real len = distance(a, b);
            const int n = int(std::min<Real>(std::ceil(len / spacing), 1e6L));
            for (int i = 0; i <= n; ++i) {
                const Real s = n ? Real(i) / n : 0;
                const Vec p{a.x + s * (b.x - a.x), a.y + s * (b.y - a.y)};
                if (!near(p, m, 0))
                    continue;
                ASSERT_LE(grid.nearest(p, 4), tolerance)
                    << "chord point (" << double(p.x) << ", " << double(p.y) << ") far from the exact curve";
            }
        }
        // Something of every side that shows is drawn.
        if (onBitmap > 0) {
            EXPECT_FALSE(segments.empty());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, TrueImageGeometry, ::testing::ValuesIn(kWindows), nameOf);

// The bounds of random pieces against the exact curve sampled densely along the piece: the
// chord deviation is never exceeded, and a piece said not to reach the bitmap stays well away.
TEST(TrueImageBounds, HoldOnRandomPieces)
{
    if (!kHaveReference)
        GTEST_SKIP() << "needs a 64-bit mantissa for the reference";
    std::mt19937_64 random(12);
    std::uniform_real_distribution<double> unit(0, 1);
    const double scales[] = {1e-6, 1e-3, 1, 10, 1e3, 1e75};
    int checked = 0, missing = 0;
    for (int i = 0; i < 4000; ++i) {
        const double s = scales[i % std::size(scales)];
        // Pieces touching the edges of the domain now and then, where the roots are steepest.
        const auto coordinate = [&] { return unit(random) < 0.15 ? 0.0 : s * unit(random); };
        const plane::Point a{coordinate(), coordinate()};
        const plane::Point b{coordinate(), coordinate()};
        // A window around the image of a point of the piece, between 10^-3 and 10^3 times the
        // size of the image.
        const Vec centre = ExactSide{a, b, {1, 0, -1, 0, 1, 1}}.at(unit(random));
        const double size = (std::abs(double(centre.x)) + std::abs(double(centre.y)) + 1e-3) *
                            std::pow(10.0, -3 + 6 * unit(random));
        const double x1 = double(centre.x) - size * (2 * unit(random)), y1 = double(centre.y) - size * (2 * unit(random));
        curve::Mapping m{500 / size, -x1 * (500 / size), 500 / size, (y1 + size) * (500 / size), 500, 500};
        const curve::PieceBound bound = curve::boundPiece(a, b, m);
        const ExactSide exact{a, b, m};
        const Vec p0 = exact.at(0), p1 = exact.at(1);
        Real worst = 0, closest = 1e30L;
        for (int k = 0; k <= 2000; ++k) {
            const Real t = Real(k) / 2000;
            const Vec p = exact.at(t);
            worst = std::max(worst, distance(p, {p0.x + t * (p1.x - p0.x), p0.y + t * (p1.y - p0.y)}));
            const Real dx = std::max<Real>({-p.x, p.x - 499, 0}), dy = std::max<Real>({-p.y, p.y - 499, 0});
            closest = std::min(closest, std::hypot(dx, dy));
        }
        if (!bound.mayReachBitmap) {
            ++missing;
            EXPECT_GT(closest, 2) << "piece said to miss the bitmap comes near it: " << a.x << "," << a.y << " " << b.x
                                  << "," << b.y;
            continue;
        }
        ++checked;
        EXPECT_LE(double(worst), bound.chordDeviation * (1 + 1e-9) + 1e-9)
            << "piece " << a.x << "," << a.y << " " << b.x << "," << b.y;
    }
    // Both kinds of piece were tried.
    EXPECT_GT(checked, 500);
    EXPECT_GT(missing, 500);
}

// The bounds on pieces whose answer is known in closed form: they are not only sound but close.
TEST(TrueImageBounds, KnownPieces)
{
    const curve::Mapping unit{1, 0, 1, 250, 500, 500};
    const double rootDev3 = (std::sqrt(3.0) - 1) * (std::sqrt(3.0) - 1) / (4 * (1 + std::sqrt(3.0)));
    const struct {
        plane::Point a, b;
        curve::Mapping m;
        bool reaches;
        double deviation;
    } cases[] = {
        // x^2 along x, and sqrt(x) beside it.
        {{1, 1}, {3, 1}, unit, true, std::hypot(1.0, rootDev3)},
        // y alone: 2 sqrt(y) across, nothing along the rows.
        {{1, 1}, {1, 3}, unit, true, 2 * rootDev3},
        // A point: no chord to stray from.
        {{2, 5}, {2, 5}, unit, true, 0},
        // Scaled by the mapping, each axis by its own factor.
        {{1, 1}, {3, 1}, {10, 0, 100, 250, 500, 500}, true, std::hypot(10.0, 100 * rootDev3)},
        // Columns from -999 to -991: left of the bitmap.
        {{1, 1}, {3, 1}, {1, -1000, 1, 250, 500, 500}, false, 0},
        // Far below it, and far to the right.
        {{1, 1}, {3, 1}, {1, 0, 1, 1e6, 500, 500}, false, 0},
        {{1, 1}, {3, 1}, {1, 520, 1, 250, 500, 500}, false, 0},
        // A point two columns left of the bitmap is within the margin, twenty are not.
        {{1, 1}, {1, 1}, {1, -3, 1, 250, 500, 500}, true, 0},
        {{1, 1}, {1, 1}, {1, -21, 1, 250, 500, 500}, false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y << " qx " << c.m.qx);
        const curve::PieceBound bound = curve::boundPiece(c.a, c.b, c.m);
        EXPECT_EQ(bound.mayReachBitmap, c.reaches);
        if (c.reaches) {
            EXPECT_GE(bound.chordDeviation, c.deviation);
            EXPECT_LE(bound.chordDeviation, c.deviation * (1 + 1e-9) + 1e-6);
        }
    }
}

TEST(TrueImageBounds, PointsOnASideStayInTheDomain)
{
    // Between the ends: ends far apart in size, where a + t (b - a) rounds hardest.
    const plane::Point ends[][2] = {
        {{1, 1e-300}, {1e-300, 1}}, {{1e300, 0}, {0, 1e-300}}, {{3, 0}, {0.1, 7}}, {{-0.0, 5}, {5, -0.0}}};
    for (const auto &e : ends)
        for (double t = 0; t <= 1; t += 1.0 / 1024) {
            const plane::Point p = curve::pointOnSide(e[0], e[1], t);
            EXPECT_GE(p.x, 0);
            EXPECT_GE(p.y, 0);
        }
    // Between the ends the rounding alone never goes below 0; beyond them a + t (b - a) does,
    // and a coordinate whose ends are both >= 0 is held at 0, one with an end below 0 is not.
    EXPECT_EQ(curve::pointOnSide({1, 2}, {0, 3}, 2), (plane::Point{0, 4}));
    EXPECT_EQ(curve::pointOnSide({0, 1}, {1e-300, 0}, -0.5), (plane::Point{0, 1.5}));
    EXPECT_EQ(curve::pointOnSide({1e300, 5}, {0, 5}, 1.0000000000000002), (plane::Point{0, 5}));
    EXPECT_EQ(curve::pointOnSide({1, -1}, {0, -2}, 2), (plane::Point{0, -3}));
    EXPECT_EQ(curve::pointOnSide({-1, 1}, {3, 1}, -0.25), (plane::Point{-2, 1}));
    EXPECT_EQ(curve::pointOnSide({0, 1}, {2, 1}, 0.5), (plane::Point{1, 1}));
    EXPECT_EQ(curve::pointOnSide({0.1, 0.2}, {0.3, 0.7}, 1), (plane::Point{0.3, 0.7}));
}

// The map and the mapping without faults agree with the faulting ones wherever those succeed,
// and answer "no" exactly where those raise.
TEST_F(TrueImageGeometry, NonFaultingMapAndPixelsAgree)
{
    const TPoint2D points[] = {{0, 0, 0},    {4, 1, 0},     {1, 4, 0},      {-0.0, 1, 0},     {2, -0.0, 0},
                               {1e-300, 5e-324, 0}, {1e154, 0, 0}, {1.34e154, 1e10, 0}, {1e150, 1e158, 0},
                               {1e-10, 1e308, 0}, {1.35e154, 0, 0}, {1e155, 0, 0}, {1e100, 1e300, 0},
                               {-1, 1, 0}, {1, -1, 0}, {-1e-300, 0, 0}, {INFINITY, 1, 0}, {1, INFINITY, 0},
                               {NAN, 1, 0}};
    for (const TPoint2D &p : points) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        TPoint2D expected{7, 7, 7};
        bool faults = false;
        try {
            Transform(p, expected);
        } catch (const ext::FloatingPointError &) {
            faults = true;
        }
        TPoint2D got{7, 7, 7};
        const bool ok = tryTransform(p, got);
        // An infinite coordinate maps without a fault, to an image beyond every 64-bit real.
        EXPECT_EQ(ok, !faults && std::isfinite(p.x) && std::isfinite(p.y));
        if (ok) {
            EXPECT_EQ(got.x, expected.x);
            EXPECT_EQ(got.y, expected.y);
        } else {
            EXPECT_EQ(got.x, 7);
            EXPECT_EQ(got.y, 7);
        }
        EXPECT_EQ(got.z, 7);
    }

    d.SetWindow(-2, 17, -1.5, 6);
    const double values[] = {0, -2, 15, 17, 1e6, -1e6, 8.1e7, -8.1e7, 1e8, -1e8, 1e300, -1e300, INFINITY, NAN};
    for (double v : values) {
        SCOPED_TRACE(v);
        for (bool column : {true, false}) {
            std::optional<std::int32_t> expected;
            try {
                expected = column ? d.PixX(v) : d.PixY(v);
            } catch (const ext::InvalidOperation &) {
            }
            EXPECT_EQ(column ? d.tryPixX(v) : d.tryPixY(v), expected);
        }
    }
    EXPECT_EQ(d.tryPixX(15), 447);
    EXPECT_EQ(d.imagePixel({4, 1, 0}), (curve::Pixel{474, 67}));
    EXPECT_EQ(d.imagePixel({-1, 1, 0}), std::nullopt);
}

} // namespace
