// The true image under any map, traced from the jets of its formulas: the chords against the
// exact curve for a table of maps, segments and windows (linear, polynomial, with poles, with
// square roots and kinks, the built-in map written as formulas); cuts at poles and where a root
// is undefined; the bounds of random pieces against densely sampled exact deviations; and no
// fault, hang or exception for inputs at the ends of every range; the orange pixels of the Draw
// action with a typed map.
#include "curve/MapImage.h"
#include "curve/MapJets.h"
#include "engine/Draw.h"
#include "ext/Extended.h"
#include "ext/MapFormula.h"
#include "support/ExactCurve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <utility>

namespace {

using exact_curve::kHaveReference;
using exact_curve::Real;
using exact_curve::Vec;
using ext::Extended;

// Each map is written twice: as the two formulas of the map language, which the tracer gets as
// programs (their jets for the bounds, the program's own arithmetic for the image of a point),
// and below in long double for the exact reference.
enum class Map { Shear, Square, Inversion, InversionByProducts, ZPlusOneOverZ, BuiltIn, Semicircle, Kinks, Cube, Reciprocal };

std::pair<const char16_t *, const char16_t *> formulas(Map map)
{
    switch (map) {
    case Map::Shear: return {u"x + y/2", u"y"};
    case Map::Square: return {u"x^2 - y^2", u"2*x*y"};
    case Map::Inversion: return {u"x/(x^2 + y^2)", u"y/(x^2 + y^2)"};
    case Map::InversionByProducts: return {u"x/(x*x + y*y)", u"y/(x*x + y*y)"};
    case Map::ZPlusOneOverZ: return {u"x + x/(x^2 + y^2)", u"y - y/(x^2 + y^2)"};
    case Map::BuiltIn: return {ext::kBuiltInF1.data(), ext::kBuiltInF2.data()};
    case Map::Semicircle: return {u"x", u"sqrt(1 - x^2) + y"}; // undefined for |x| > 1
    case Map::Kinks: return {u"abs(x) - y", u"x + abs(y - 1)"};
    case Map::Cube: return {u"x^3 - 3*x*y^2", u"3*x^2*y - y^3"};
    case Map::Reciprocal: return {u"x^-1", u"y + x^-2"}; // poles along x = 0
    }
    return {u"x", u"y"};
}

struct Programs {
    ext::MapProgram first, second;
};

const Programs &programs(Map map)
{
    static std::map<Map, Programs> parsed;
    auto it = parsed.find(map);
    if (it == parsed.end()) {
        const auto [f1, f2] = formulas(map);
        const ext::MapFormulaReading r1 = ext::readMapFormula(f1), r2 = ext::readMapFormula(f2);
        if (!r1.program || !r2.program)
            std::abort(); // a mistake in the test's formulas
        it = parsed.emplace(map, Programs{*r1.program, *r2.program}).first;
    }
    return it->second;
}

// The exact map, in the x87 unit's 64-bit mantissa without any store: NaN or an infinity where
// it has no value.
std::pair<Real, Real> exactMap(Map map, Real x, Real y)
{
    const Real r2 = x * x + y * y;
    switch (map) {
    case Map::Shear: return {x + y / 2, y};
    case Map::Square: return {x * x - y * y, 2 * x * y};
    case Map::Inversion:
    case Map::InversionByProducts: return {x / r2, y / r2};
    case Map::ZPlusOneOverZ: return {x + x / r2, y - y / r2};
    case Map::BuiltIn: return {x * x - 2 * std::sqrt(y) + 2, std::sqrt(x) + x * y - 1};
    case Map::Semicircle: return {x, std::sqrt(1 - x * x) + y};
    case Map::Kinks: return {std::fabs(x) - y, x + std::fabs(y - 1)};
    case Map::Cube: return {x * x * x - 3 * x * y * y, 3 * x * x * y - y * y * y};
    case Map::Reciprocal: return {1 / x, y + 1 / (x * x)};
    }
    return {x, y};
}

// The drawing window's mapping of a 500 x 500 picture onto a world window, formed as the
// drawing window forms it.
curve::Mapping mappingOf(double x1, double x2, double y1, double y2)
{
    const double kx = ext::store(ext::div(500, ext::sub(x2, x1)));
    const double ky = ext::store(ext::div(500, ext::sub(y2, y1)));
    const double qx = ext::store(ext::mul(-Extended(x1), kx));
    const double qy = ext::store(ext::mul(y2, ky));
    return {kx, qx, ky, qy, 500, 500};
}

// The map's own image of a point and its pixel, as a front end forms it: both formulas stored,
// then the pixel; empty wherever a step faults or the pixel is out of range.
std::optional<curve::Pixel> imagePixel(Map map, const curve::Mapping &m, plane::Point p)
{
    const std::optional<double> x = ext::tryEvaluateMapFormula(programs(map).first, p.x, p.y);
    const std::optional<double> y = x ? ext::tryEvaluateMapFormula(programs(map).second, p.x, p.y) : std::nullopt;
    if (!y || !std::isfinite(*x) || !std::isfinite(*y))
        return std::nullopt;
    const auto column = ext::tryRoundToInt32(ext::add(ext::mul(m.kx, *x), m.qx));
    const auto row = ext::tryRoundToInt32(ext::sub(m.qy, ext::mul(m.ky, *y)));
    if (!column || !row)
        return std::nullopt;
    return curve::Pixel{*column, *row};
}

curve::PieceImage enclose(Map map, plane::Point a, plane::Point b)
{
    curve::MapJets jets(programs(map).first, programs(map).second);
    return jets(a, b);
}

// The exact image in pixels, unrounded; empty where the map has no value.
auto exactPixel(Map map, const curve::Mapping &m)
{
    return [map, m](Real x, Real y) -> std::optional<Vec> {
        const auto [f1, f2] = exactMap(map, x, y);
        if (!std::isfinite(f1) || !std::isfinite(f2))
            return std::nullopt;
        return Vec{m.kx * f1 + m.qx, m.qy - m.ky * f2};
    };
}

struct Counts {
    int pieces = 0, images = 0;
};

exact_curve::Recorder trace(Map map, const curve::Mapping &m, plane::Point P, plane::Point Q, Counts *counts = nullptr)
{
    exact_curve::Recorder rec;
    curve::traceImageOfSegment(
        P, Q, m,
        [&](plane::Point a, plane::Point b) {
            if (counts)
                ++counts->pieces;
            return enclose(map, a, b);
        },
        [&](plane::Point p) {
            if (counts)
                ++counts->images;
            return imagePixel(map, m, p);
        },
        rec);
    return rec;
}

struct Case {
    const char *name;
    Map map;
    std::vector<std::pair<plane::Point, plane::Point>> segments;
    double x1, x2, y1, y2;
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

std::vector<std::pair<plane::Point, plane::Point>> triangle(plane::Point A, plane::Point B, plane::Point C)
{
    return {{A, B}, {B, C}, {A, C}};
}

const Case kCases[] = {
    {"shear", Map::Shear, triangle({0, 0}, {4, 1}, {1, 4}), -2, 17, -1.5, 6},
    {"complex square", Map::Square, triangle({0.5, 0.25}, {1.5, 0.5}, {1, 1.5}), -1, 3, -0.5, 3.5},
    // 10^-5 wide around the image of the middle of AB.
    {"complex square zoomed", Map::Square, triangle({0.5, 0.25}, {1.5, 0.5}, {1, 1.5}), 0.9299975, 0.9300075, 0.7499975,
     0.7500075},
    // Sides through 0, where the square's image turns back on itself.
    {"complex square through 0", Map::Square, triangle({-1, -1}, {1, 1}, {1, -0.5}), -2, 2, -2, 2},
    {"inversion", Map::Inversion, triangle({0.5, 0.2}, {1.5, 0.4}, {0.6, 1.3}), -2, 2, -2, 2},
    {"inversion by products", Map::InversionByProducts, triangle({0.5, 0.2}, {1.5, 0.4}, {0.6, 1.3}), -2, 2, -2, 2},
    {"inversion zoomed out", Map::Inversion, triangle({0.5, 0.2}, {1.5, 0.4}, {0.6, 1.3}), -20, 20, -20, 20},
    // The image of a side near the pole: a circle 10^6 wide of which an arc crosses the picture.
    {"inversion near the pole", Map::Inversion, {{{-1, 1e-6}, {1, 1e-6}}, {{-1, -1e-6}, {1, 1e-6}}}, -2, 2, -2, 2},
    // Through the pole: two rays out to infinity, never joined across.
    {"inversion through the pole", Map::Inversion, {{{-1, -0.5}, {1, 0.5}}, {{0, 0}, {1, 0.5}}, {{-2, 1}, {2, -1}}}, -2, 2,
     -2, 2},
    {"z + 1/z", Map::ZPlusOneOverZ, triangle({0.3, 0.2}, {1.6, 0.3}, {0.4, 1.5}), -3, 3, -3, 3},
    {"z + 1/z around the unit circle", Map::ZPlusOneOverZ, triangle({1.2, 0}, {-0.6, 1.0392}, {-0.6, -1.0392}), -3, 3,
     -3, 3},
    {"built-in map", Map::BuiltIn, triangle({0, 0}, {4, 1}, {1, 4}), -2, 17, -1.5, 6},
    {"built-in map zoomed near FA", Map::BuiltIn, triangle({0, 0}, {4, 1}, {1, 4}), 1.99999, 2.00001, -1.00001, -0.99999},
    {"built-in map on the axes", Map::BuiltIn, triangle({0, 0}, {3, 0}, {0, 3}), -8, 12, -4, 6},
    {"built-in map near 1e150", Map::BuiltIn, triangle({1e75, 0}, {2e75, 1e75}, {1e75, 2e75}), 2.2499995e150,
     2.2500005e150, 7.499995e149, 7.500005e149},
    // Undefined beyond |x| = 1, where the root's slope is vertical.
    {"semicircle", Map::Semicircle, {{{-2, 0}, {2, 0.5}}, {{-0.5, -1}, {1.5, 1}}, {{1.5, 0}, {3, 0}}}, -2, 2, -1.5, 2.5},
    {"kinks", Map::Kinks, triangle({-1, -1}, {2, 0.5}, {-0.5, 3}), -4, 5, -3, 6},
    {"cube", Map::Cube, triangle({0.2, 0.1}, {1.2, 0.4}, {0.5, 1.1}), -3, 3, -3, 3},
    {"reciprocal across its poles", Map::Reciprocal, {{{-1, 0}, {1, 0.5}}, {{-2, 1}, {3, -1}}}, -10, 10, -2, 30},
    // Images beyond the 64-bit range on most of the side, inside it near the middle.
    {"complex square beyond the range", Map::Square, {{{1e156, 1}, {-1e155, 2}}, {{1e154, 0}, {1e-10, 1e10}}}, -1e308,
     1e308, -1e308, 1e308},
};

std::string nameOf(const ::testing::TestParamInfo<Case> &info)
{
    std::string s;
    for (const char *c = info.param.name; *c; ++c)
        s += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return s;
}

class AnyMapTrace : public ::testing::TestWithParam<Case> {};

// Every sampled exact point on the bitmap lies within a pixel of the chords (their ends are
// rounded to pixels: within half a pixel each way, and a quarter of chord tolerance), and every
// point of the chords on the bitmap within a pixel of the exact curve; the sampling adds its own
// half spacing. A chord joined across a pole or a gap in the domain would stray from the curve.
TEST_P(AnyMapTrace, ChordsFollowTheExactCurve)
{
    if (!kHaveReference)
        GTEST_SKIP() << "needs a 64-bit mantissa for the reference";
    const Case &c = GetParam();
    const curve::Mapping m = mappingOf(c.x1, c.x2, c.y1, c.y2);
    constexpr Real spacing = 0.05L;
    constexpr Real tolerance = 1 + spacing;
    for (const auto &[P, Q] : c.segments) {
        SCOPED_TRACE(testing::Message() << "segment (" << P.x << ", " << P.y << ") - (" << Q.x << ", " << Q.y << ")");
        Counts counts;
        const exact_curve::Recorder rec = trace(c.map, m, P, Q, &counts);
        EXPECT_LE(counts.pieces, 20000);

        const std::vector<Vec> reference = exact_curve::sampleExact(P, Q, m, exactPixel(c.map, m), spacing);
        const exact_curve::PointGrid grid(reference);
        const auto segments = rec.segments();
        for (const auto &run : rec.runs)
            ASSERT_GE(run.size(), 2u) << "a move is always followed by a line";

        int onBitmap = 0;
        for (const Vec &r : reference) {
            if (!exact_curve::near(r, m, 0))
                continue;
            ++onBitmap;
            Real best = 1e30L;
            for (const auto &[a, b] : segments)
                best = std::min(best, exact_curve::distanceToSegment(r, a, b));
            ASSERT_LE(best, tolerance) << "exact point (" << double(r.x) << ", " << double(r.y) << ") far from the chords";
        }
        for (const auto &[a, b] : segments) {
            const Real len = exact_curve::distance(a, b);
            const int n = int(std::min<Real>(std::ceil(len / spacing), 1e6L));
            for (int i = 0; i <= n; ++i) {
                const Real s = n ? Real(i) / n : 0;
                const Vec p{a.x + s * (b.x - a.x), a.y + s * (b.y - a.y)};
                if (!exact_curve::near(p, m, 0))
                    continue;
                ASSERT_LE(grid.nearest(p, 4), tolerance)
                    << "chord point (" << double(p.x) << ", " << double(p.y) << ") far from the exact curve";
            }
        }
        if (onBitmap > 0) {
            EXPECT_FALSE(segments.empty());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Maps, AnyMapTrace, ::testing::ValuesIn(kCases), nameOf);

// A linear map keeps the sides straight: each is one chord, from the image of one vertex to the
// image of the other, and the bounds cost a handful of pieces.
TEST(AnyMapTraceShapes, LinearMapDrawsOneChordASide)
{
    const curve::Mapping m = mappingOf(-2, 17, -1.5, 6);
    Counts counts;
    const exact_curve::Recorder rec = trace(Map::Shear, m, {0, 0}, {4, 1}, &counts);
    ASSERT_EQ(rec.runs.size(), 1u);
    EXPECT_TRUE(rec.dots.empty());
    // Two halves, met in the middle: (0, 0) -> (53, 400), (4.5, 1) -> (171, 333).
    ASSERT_EQ(rec.runs[0].size(), 3u);
    EXPECT_EQ(rec.runs[0].front(), (curve::Pixel{53, 400}));
    EXPECT_EQ(rec.runs[0].back(), (curve::Pixel{171, 333}));
    EXPECT_LE(counts.pieces, 2);
}

// Through the pole of the inversion the image is two rays from (+-0.8, +-0.4) outwards: nothing
// is drawn near the origin, both rays are, and no run crosses from one to the other.
TEST(AnyMapTraceShapes, CutAtThePoleNotJoinedAcross)
{
    const curve::Mapping m = mappingOf(-2, 2, -2, 2);
    const exact_curve::Recorder rec = trace(Map::Inversion, m, {-1, -0.5}, {1, 0.5});
    bool left = false, right = false;
    for (const auto &run : rec.runs) {
        const bool runLeft = run.front().x < 250;
        for (const curve::Pixel &p : run) {
            EXPECT_GT(std::hypot(p.x - 250.0, p.y - 250.0), 100) << p.x << ", " << p.y;
            EXPECT_EQ(p.x < 250, runLeft) << "a run crosses the pole";
            (p.x < 250 ? left : right) = true;
        }
    }
    EXPECT_TRUE(left);
    EXPECT_TRUE(right);
}

// Where the root is undefined (|x| > 1) nothing is drawn; inside, the curve is.
TEST(AnyMapTraceShapes, NothingWhereTheMapIsUndefined)
{
    const curve::Mapping m = mappingOf(-2, 2, -1.5, 2.5);
    const exact_curve::Recorder rec = trace(Map::Semicircle, m, {-2, 0}, {2, 0.5});
    const auto column = [&](double x) { return m.kx * x + m.qx; };
    ASSERT_FALSE(rec.runs.empty());
    for (const auto &run : rec.runs)
        for (const curve::Pixel &p : run) {
            EXPECT_GE(p.x, column(-1) - 1);
            EXPECT_LE(p.x, column(1) + 1);
        }
    // Wholly outside the domain: nothing at all, and at once.
    Counts counts;
    const exact_curve::Recorder none = trace(Map::Semicircle, m, {1.5, 0}, {3, 0}, &counts);
    EXPECT_TRUE(none.runs.empty());
    EXPECT_TRUE(none.dots.empty());
    EXPECT_LE(counts.pieces, 2);
}

// The bounds of random pieces against the exact curve sampled densely along the piece: the chord
// deviation is never exceeded, a piece said not to reach the bitmap stays well away, and one said
// to be undefined has no point with a value.
TEST(AnyMapBounds, HoldOnRandomPieces)
{
    if (!kHaveReference)
        GTEST_SKIP() << "needs a 64-bit mantissa for the reference";
    std::mt19937_64 random(27);
    std::uniform_real_distribution<double> unit(0, 1);
    const Map maps[] = {Map::Shear, Map::Square, Map::Inversion, Map::InversionByProducts, Map::ZPlusOneOverZ,
                        Map::BuiltIn, Map::Semicircle, Map::Kinks, Map::Cube, Map::Reciprocal};
    const double scales[] = {1e-6, 1e-3, 1, 10, 1e3, 1e75};
    int checked = 0, missing = 0, undefined = 0;
    for (int i = 0; i < 9000; ++i) {
        const Map map = maps[i % std::size(maps)];
        const double s = scales[(i / std::size(maps)) % std::size(scales)];
        const auto coordinate = [&] { return unit(random) < 0.1 ? 0.0 : s * (2 * unit(random) - 1); };
        const plane::Point a{coordinate(), coordinate()};
        const plane::Point b{coordinate(), coordinate()};
        const auto f = [&](Real t) {
            return exactMap(map, a.x + t * (Real(b.x) - a.x), a.y + t * (Real(b.y) - a.y));
        };
        // A window around the image of a point of the piece (or around 0 where it has none),
        // between 10^-3 and 10^3 times its size.
        auto [cx, cy] = f(unit(random));
        if (!std::isfinite(cx) || !std::isfinite(cy) || std::fabs(cx) > 1e300L || std::fabs(cy) > 1e300L)
            cx = cy = 0;
        const double size = (std::fabs(double(cx)) + std::fabs(double(cy)) + 1e-3) * std::pow(10.0, -3 + 6 * unit(random));
        const double x1 = double(cx) - size * (2 * unit(random)), y1 = double(cy) - size * (2 * unit(random));
        const curve::Mapping m{500 / size, -x1 * (500 / size), 500 / size, (y1 + size) * (500 / size), 500, 500};
        const curve::PieceImage jets = enclose(map, a, b);
        const curve::PieceBound bound = curve::boundPiece(jets, m);
        const auto pixel = [&](Real t) -> std::optional<Vec> {
            const auto [x, y] = f(t);
            if (!std::isfinite(x) || !std::isfinite(y))
                return std::nullopt;
            return Vec{m.kx * x + m.qx, m.qy - m.ky * y};
        };
        const std::optional<Vec> p0 = pixel(0), p1 = pixel(1);
        Real worst = 0, closest = 1e30L;
        bool anyValue = false, allValues = true;
        for (int k = 0; k <= 2000; ++k) {
            const Real t = Real(k) / 2000;
            const std::optional<Vec> p = pixel(t);
            if (!p) {
                allValues = false;
                continue;
            }
            anyValue = true;
            if (p0 && p1)
                worst = std::max(worst, exact_curve::distance(*p, {p0->x + t * (p1->x - p0->x), p0->y + t * (p1->y - p0->y)}));
            const Real dx = std::max<Real>({-p->x, p->x - 499, 0}), dy = std::max<Real>({-p->y, p->y - 499, 0});
            closest = std::min(closest, std::hypot(dx, dy));
        }
        SCOPED_TRACE(testing::Message() << "map " << int(map) << " piece " << a.x << "," << a.y << " " << b.x << ","
                                        << b.y);
        if (((jets.first.flags | jets.second.flags) & curve::kUndefined) != 0) {
            ++undefined;
            EXPECT_FALSE(anyValue) << "a piece said to be undefined has a value";
        }
        if (!bound.mayReachBitmap) {
            ++missing;
            EXPECT_GT(closest, 2) << "piece said to miss the bitmap comes near it";
            continue;
        }
        if (!bound.joinable) {
            EXPECT_EQ(bound.chordDeviation, HUGE_VAL);
            continue;
        }
        EXPECT_TRUE(allValues) << "a joinable piece has points without a value";
        ++checked;
        EXPECT_LE(double(worst), bound.chordDeviation * (1 + 1e-9) + 1e-9);
    }
    // Every kind of piece was tried.
    EXPECT_GT(checked, 1500);
    EXPECT_GT(missing, 1500);
    EXPECT_GT(undefined, 50);
}

// The jets in 64-bit reals, which bound nearly every piece: on random pieces of every map at
// every scale, where they do not give up, they hold the map's own value at random points of the
// box the piece spans (the tracer's points are rounded off the line), and they never hide what
// the extended jets flag (a pole, a root of a negative value, a value beyond the range).
TEST(AnyMapJets, RealJetsHoldTheMapsOwnValuesAndGiveUpOnAnyFlag)
{
    std::mt19937_64 random(99);
    std::uniform_real_distribution<double> unit(0, 1);
    const Map maps[] = {Map::Shear, Map::Square, Map::Inversion, Map::InversionByProducts, Map::ZPlusOneOverZ,
                        Map::BuiltIn, Map::Semicircle, Map::Kinks, Map::Cube, Map::Reciprocal};
    const double scales[] = {1e-150, 1e-6, 1, 10, 1e75, 1e160};
    std::vector<curve::Jet> stack;
    std::vector<curve::RealJet> realStack;
    std::vector<std::size_t> starts;
    int bounded = 0, gaveUp = 0;
    for (int i = 0; i < 6000; ++i) {
        const Map map = maps[i % std::size(maps)];
        const double s = scales[(i / std::size(maps)) % std::size(scales)];
        const auto coordinate = [&] { return unit(random) < 0.1 ? 0.0 : s * (2 * unit(random) - 1); };
        const plane::Point a{coordinate(), coordinate()};
        // Pieces of every length down to a few units of the last place.
        const double length = std::pow(2.0, -60 * unit(random));
        const plane::Point b{a.x + length * (coordinate() - a.x), a.y + length * (coordinate() - a.y)};
        const curve::Jet x = curve::coordinate(a.x, b.x), y = curve::coordinate(a.y, b.y);
        const curve::RealJet rx = curve::realCoordinate(a.x, b.x), ry = curve::realCoordinate(a.y, b.y);
        const ext::MapProgram *formulas[] = {&programs(map).first, &programs(map).second};
        for (const ext::MapProgram *program : formulas) {
            const curve::Jet jet = curve::stored(curve::jetOf(*program, x, y, stack, starts));
            const curve::RealJet real = curve::jetOf(*program, rx, ry, curve::realConstants(*program), realStack, starts);
            SCOPED_TRACE(testing::Message() << "map " << int(map) << " piece " << a.x << "," << a.y << " " << b.x << ","
                                            << b.y);
            if (real.givesUp) {
                ++gaveUp;
                continue;
            }
            ++bounded;
            ASSERT_EQ(jet.flags, 0) << "the 64-bit jets hide a flag";
            for (int k = 0; k < 16; ++k) {
                const auto inBox = [&](double from, double to) {
                    const double v = k == 0 ? from : k == 1 ? to : from + unit(random) * (to - from);
                    return std::clamp(v, std::min(from, to), std::max(from, to));
                };
                const double px = inBox(a.x, b.x), py = inBox(a.y, b.y);
                const std::optional<double> v = ext::tryEvaluateMapFormula(*program, px, py);
                ASSERT_TRUE(v.has_value());
                ASSERT_LE(real.value.lo, *v) << "at " << px << ", " << py;
                ASSERT_GE(real.value.hi, *v) << "at " << px << ", " << py;
            }
        }
    }
    EXPECT_GT(bounded, 6000);
    EXPECT_GT(gaveUp, 300);
}

// Where the 64-bit jets must leave a piece to the extended ones, and a kink, where they keep it
// without a bend.
TEST(AnyMapJets, RealJetsGiveUpWhereTheyCannotBound)
{
    struct Row {
        const char16_t *formula;
        plane::Point a, b;
        bool givesUp, bendKnown;
    };
    const Row rows[] = {
        {u"x/(x^2 + y^2)", {-1, -1}, {1, 1}, true, false},          // through the pole
        {u"x/(x^2 + y^2)", {0.5, 0.2}, {1.5, 0.4}, false, true},
        {u"sqrt(1 - x^2)", {0.5, 0}, {1.5, 0}, true, false},        // undefined beyond 1
        {u"sqrt(1 - x^2)", {-0.5, 0}, {0.5, 0}, false, true},
        {u"sqrt(x)", {0, 0}, {1, 0}, true, false},                  // a vertical slope at 0
        {u"x + abs(y - 1)", {0, 0}, {0, 2}, false, false},          // a kink at y = 1
        {u"x^64", {1e10, 0}, {2e10, 0}, true, false},               // beyond the 64-bit range
        {u"x + 1e400", {0, 0}, {1, 0}, true, false},
        {u"x^-2", {1, 1}, {2, 1}, false, true},
        {u"x^0 + y^1", {-1, -1}, {1, 1}, false, true},
    };
    std::vector<curve::RealJet> stack;
    std::vector<std::size_t> starts;
    for (const Row &r : rows) {
        const ext::MapFormulaReading reading = ext::readMapFormula(r.formula);
        ASSERT_TRUE(reading.program.has_value());
        const curve::RealJet j = curve::jetOf(*reading.program, curve::realCoordinate(r.a.x, r.b.x),
                                              curve::realCoordinate(r.a.y, r.b.y),
                                              curve::realConstants(*reading.program), stack, starts);
        const std::u16string_view text(r.formula);
        SCOPED_TRACE(testing::Message() << std::string(text.begin(), text.end()) << " on the piece " << r.a.x << ","
                                        << r.a.y << " " << r.b.x << "," << r.b.y);
        EXPECT_EQ(j.givesUp, r.givesUp);
        if (!j.givesUp) {
            EXPECT_EQ(j.bendKnown, r.bendKnown);
        }
    }
}

// x^2 from x = 1 to 3: the values [1, 9], the rate 2x * 2 in [4, 12] and the bend 8, each a
// step or so wide of the exact bounds; the column strays by min(8, 8 / 4, 8 / 8) = 1 (exactly 1).
TEST(AnyMapJets, SquareOnAPiece)
{
    const ext::MapProgram program = *ext::readMapFormula(u"x^2").program;
    const ext::MapProgram zero = *ext::readMapFormula(u"0").program;
    std::vector<curve::RealJet> stack;
    std::vector<std::size_t> starts;
    const curve::RealJet j = curve::jetOf(program, curve::realCoordinate(1, 3), curve::realCoordinate(0, 0),
                                          curve::realConstants(program), stack, starts);
    ASSERT_FALSE(j.givesUp);
    EXPECT_NEAR(j.value.lo, 1, 1e-15);
    EXPECT_NEAR(j.value.hi, 9, 1e-14);
    EXPECT_NEAR(j.rate.lo, 4, 1e-14);
    EXPECT_NEAR(j.rate.hi, 12, 1e-14);
    EXPECT_NEAR(j.bend.lo, 8, 1e-14);
    EXPECT_NEAR(j.bend.hi, 8, 1e-14);
    EXPECT_LE(j.value.lo, 1);
    EXPECT_GE(j.value.hi, 9);
    EXPECT_LE(j.bend.lo, 8);
    EXPECT_GE(j.bend.hi, 8);
    curve::MapJets jets(program, zero);
    const curve::PieceBound bound = curve::boundPiece(jets({1, 0}, {3, 0}), {1, 0, 1, 0, 500, 500});
    EXPECT_NEAR(bound.chordDeviation, 1, 2e-9);
    EXPECT_GE(bound.chordDeviation, 1);
}

// Inputs at the ends of every range: huge, tiny, infinite and NaN ends, windows from 10^-300 to
// 10^308 wide, degenerate segments. Nothing may throw, and each trace ends within its budget.
TEST(AnyMapTraceEdges, NeverFaultsNorHangs)
{
    const double values[] = {0, -0.0, 1, -1, 1e-300, 5e-324, 1e154, -1e154, 1e308, -1.7e308, HUGE_VAL, -HUGE_VAL, NAN};
    const double windows[][4] = {{-2, 2, -2, 2}, {-1e308, 1e308, -1e308, 1e308}, {1, 1 + 1e-13, 1, 1 + 1e-13},
                                 {-1e-300, 1e-300, -1e-300, 1e-300}};
    const Map maps[] = {Map::Square, Map::InversionByProducts, Map::BuiltIn, Map::Semicircle, Map::Reciprocal, Map::Cube};
    std::mt19937_64 random(5);
    for (const auto &w : windows) {
        const curve::Mapping m = mappingOf(w[0], w[1], w[2], w[3]);
        for (const Map map : maps)
            for (int i = 0; i < 40; ++i) {
                const plane::Point P{values[random() % std::size(values)], values[random() % std::size(values)]};
                const plane::Point Q{values[random() % std::size(values)], values[random() % std::size(values)]};
                Counts counts;
                EXPECT_NO_THROW(trace(map, m, P, Q, &counts));
                EXPECT_LE(counts.pieces, 2 * curve::kPiecesPerHalf);
            }
    }
}

// The Draw action with a typed map and the true image: the orange pixels follow the exact curves,
// drawn with a pen 2 pixels wide over rounded, rasterised chords; the rest of the picture is the
// one drawn with the true image off. The built-in formulas are forced through the general path.
struct DrawCase {
    const char *name;
    Map map;
    std::array<const char16_t *, 10> boxes;
};

void PrintTo(const DrawCase &c, std::ostream *os)
{
    *os << c.name;
}

const DrawCase kDrawCases[] = {
    {"shear", Map::Shear, {u"0", u"0", u"4", u"1", u"1", u"4", u"-2", u"17", u"-1.5", u"6"}},
    {"complex square", Map::Square, {u"0.5", u"0.25", u"1.5", u"0.5", u"1", u"1.5", u"-1", u"3", u"-0.5", u"3.5"}},
    {"inversion", Map::Inversion, {u"0.5", u"0.2", u"1.5", u"0.4", u"0.6", u"1.3", u"-2", u"2", u"-2", u"2"}},
    {"z + 1/z", Map::ZPlusOneOverZ, {u"0.3", u"0.2", u"1.6", u"0.3", u"0.4", u"1.5", u"-3", u"3", u"-3", u"3"}},
    {"built-in map", Map::BuiltIn, {u"0", u"0", u"4", u"1", u"1", u"4", u"-2", u"17", u"-1.5", u"6"}},
    {"built-in map zoomed", Map::BuiltIn,
     {u"0", u"0", u"4", u"1", u"1", u"4", u"4.585781", u"4.585791", u"1.414208", u"1.414218"}},
};

std::string drawCaseName(const ::testing::TestParamInfo<DrawCase> &info)
{
    std::string s;
    for (const char *c = info.param.name; *c; ++c)
        s += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return s;
}

class TypedMapDraw : public ::testing::TestWithParam<DrawCase> {};

TEST_P(TypedMapDraw, OrangePixelsFollowTheExactCurves)
{
    if (!kHaveReference)
        GTEST_SKIP() << "needs a 64-bit mantissa for the reference";
    const DrawCase &c = GetParam();
    engine::BoxTexts boxes;
    for (std::size_t i = 0; i < boxes.size(); ++i)
        boxes[i] = c.boxes[i];
    const auto [f1, f2] = formulas(c.map);
    engine::Drawing d;
    d.SetSize(500, 500);
    d.map.setTexts(f1, f2, false);
    ASSERT_FALSE(d.map.isBuiltIn());
    const auto picture = [&](bool trueImage) {
        d.TrueImage = trueImage;
        engine::draw(d, boxes);
        std::vector<raster::Color> pixels;
        for (int y = 0; y < 500; ++y)
            for (int x = 0; x < 500; ++x)
                pixels.push_back(d.bitmap().pixel(x, y));
        return pixels;
    };
    const auto off = picture(false);
    const auto on = picture(true);
    EXPECT_EQ(picture(false), off);

    const curve::Mapping m{d.kx, d.qx, d.ky, d.qy, 500, 500};
    const plane::Point A = planePointOf(d.A), B = planePointOf(d.B), C = planePointOf(d.C);
    // The pen's square on pixel p covers p - (1, 1) to p: its middle is half a pixel up and left.
    std::vector<Vec> reference;
    for (const auto &[P, Q] : triangle(A, B, C))
        for (const Vec &r : exact_curve::sampleExact(P, Q, m, exactPixel(c.map, m), 0.05L))
            reference.push_back({r.x - 0.5L, r.y - 0.5L});
    const exact_curve::PointGrid grid(reference);
    const raster::Color orange = raster::rgb(255, 128, 0);
    std::vector<Vec> drawn;
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 500; ++x) {
            const std::size_t i = std::size_t(y) * 500 + x;
            if (on[i] == orange) {
                drawn.push_back({Real(x), Real(y)});
                // Half a pixel of rasterising, the pen's half diagonal, and the chords' pixel.
                ASSERT_LE(grid.nearest({Real(x), Real(y)}, 4), 0.5L + 0.71L + 1 + 0.05L)
                    << "orange pixel (" << x << ", " << y << ") far from the exact curves";
            } else {
                ASSERT_EQ(on[i], off[i]) << "pixel (" << x << ", " << y << ") changed";
            }
        }
    ASSERT_FALSE(drawn.empty());
    const exact_curve::PointGrid orangeGrid(drawn);
    for (const Vec &r : reference)
        if (r.x >= 0 && r.y >= 0 && r.x <= 499 && r.y <= 499) {
            ASSERT_LE(orangeGrid.nearest(r, 4), 0.71L + 0.75L + 1 + 0.05L)
                << "exact point (" << double(r.x) << ", " << double(r.y) << ") far from any orange pixel";
        }
}

INSTANTIATE_TEST_SUITE_P(Examples, TypedMapDraw, ::testing::ValuesIn(kDrawCases), drawCaseName);

} // namespace
