// Intervals with outward rounding: the directed bounds against the x87 unit rounding down and
// up, bit for bit wherever the result is in the normal range, and every interval operation
// against the exact results of points inside its operands (bracketed by the x87 unit's downward
// and upward results), with the conventions at infinity and the saturation beyond the range.
#include "ext/Interval.h"
#include "support/ExtendedTesting.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <random>
#include <vector>

namespace {

using ext::Extended;
using ext::Interval;
using ext_test::hex;
using ext_test::kInf;
using ext_test::kMax;
using ext_test::kMinDenormal;
using ext_test::kMinNormal;
using ext_test::X;

bool same(Extended a, Extended b)
{
    // Values, not bits: -0 and +0 are one bound.
    return a == b || (a.isZero() && b.isZero());
}

bool le(Extended a, Extended b)
{
    return !ext::less(b, a);
}

#if NT_HAVE_X87
using ext_test::x87::in;
using ext_test::x87::opaque;
using ext_test::x87::out;

enum class Op { Add, Mul, Div, Sqrt };

// The x87 unit's result under a rounding mode; the mode is restored before anything else runs.
Extended x87(Op op, Extended a, Extended b, int mode)
{
    const long double x = opaque(in(a)), y = opaque(in(b));
    std::fesetround(mode);
    long double r = 0;
    switch (op) {
    case Op::Add: r = opaque(x + y); break;
    case Op::Mul: r = opaque(x * y); break;
    case Op::Div: r = opaque(x / y); break;
    case Op::Sqrt: r = opaque(std::sqrt(x)); break;
    }
    std::fesetround(FE_TONEAREST);
    return out(r);
}

Extended ours(Op op, Extended a, Extended b, bool up)
{
    switch (op) {
    case Op::Add: return up ? ext::addUp(a, b) : ext::addDown(a, b);
    case Op::Mul: return up ? ext::mulUp(a, b) : ext::mulDown(a, b);
    case Op::Div: return up ? ext::divUp(a, b) : ext::divDown(a, b);
    case Op::Sqrt: return up ? ext::sqrtUp(a) : ext::sqrtDown(a);
    }
    return {};
}

// Normal or zero or infinite: where our rounding is the unit's, bit for bit.
bool inNormalRange(Extended v)
{
    return v.isZero() || v.isInf() || v.biasedExponent() != 0;
}

Extended randomValue(std::mt19937_64 &random)
{
    const std::uint64_t r = random();
    switch (r % 16) {
    case 0: return Extended();
    case 1: return kMinDenormal;
    case 2: return kMax;
    case 3: return Extended::fromBits(0, random() >> 1); // a denormal
    case 4: return Extended::fromBits(static_cast<std::uint16_t>(1 + random() % 40), random() | Extended::kIntegerBit);
    case 5: return Extended::fromBits(static_cast<std::uint16_t>(0x7FFE - random() % 40), random() | Extended::kIntegerBit);
    case 6: return Extended(static_cast<std::int64_t>(random() % 2001) - 1000); // exact small integers
    default: {
        // Mixed magnitudes around 1, the significand's low bits often 0, so that some results are exact.
        std::uint64_t sig = random() | Extended::kIntegerBit;
        if (r % 3 == 0)
            sig &= ~std::uint64_t{0} << 40;
        return Extended::fromBits(static_cast<std::uint16_t>(0x3FFF + static_cast<int>(random() % 161) - 80), sig);
    }
    }
}

TEST(DirectedRounding, MatchesTheUnitRoundingDownAndUp)
{
    std::mt19937_64 random(27);
    int compared = 0, enclosed = 0;
    for (int i = 0; i < 400000; ++i) {
        const Op op = static_cast<Op>(i % 4);
        Extended a = randomValue(random);
        Extended b = randomValue(random);
        if (random() % 2)
            a = -a;
        if (random() % 2)
            b = -b;
        if (op == Op::Sqrt && a.signBit())
            a = -a;
        if (op == Op::Div && b.isZero())
            continue;
        for (const bool up : {false, true}) {
            const Extended expected = x87(op, a, b, up ? FE_UPWARD : FE_DOWNWARD);
            const Extended got = ours(op, a, b, up);
            SCOPED_TRACE(testing::Message() << "op " << int(op) << (up ? " up " : " down ") << hex(a) << ", " << hex(b));
            if (inNormalRange(expected)) {
                ++compared;
                ASSERT_TRUE(same(got, expected)) << "got " << hex(got) << ", the unit " << hex(expected);
            } else {
                // Below the normal range we round to 0 or to the smallest normal value: further out.
                ++enclosed;
                ASSERT_TRUE(up ? le(expected, got) : le(got, expected)) << "got " << hex(got) << ", the unit " << hex(expected);
            }
        }
    }
    EXPECT_GT(compared, 600000);
    EXPECT_GT(enclosed, 1000);
}

// Interval operations against points inside their operands: the point's exact result, between the
// unit's downward and upward results, lies in the interval, and so does the nearest one (which is
// what the map's own arithmetic gives).
TEST(IntervalOperations, HoldTheResultsOfEveryPointInside)
{
    std::mt19937_64 random(2027);
    std::uniform_real_distribution<double> unit(0, 1);
    const auto randomInterval = [&] {
        const double scale = std::pow(10.0, -30 + 60 * unit(random));
        double a = scale * (2 * unit(random) - 1), b = scale * (2 * unit(random) - 1);
        switch (random() % 8) {
        case 0: a = 0; break;           // touching 0
        case 1: b = a; break;           // a point
        case 2: a = -HUGE_VAL; break;   // unbounded below
        case 3: b = HUGE_VAL; break;    // unbounded above
        default: break;
        }
        return Interval::hull(a, b);
    };
    const auto pointIn = [&](const Interval &v) -> Extended {
        const long double lo = std::isinf(ext_test::toLongDouble(v.lo)) ? -1e300L : ext_test::toLongDouble(v.lo);
        const long double hi = std::isinf(ext_test::toLongDouble(v.hi)) ? 1e300L : ext_test::toLongDouble(v.hi);
        const long double s = unit(random) < 0.2 ? (unit(random) < 0.5 ? 0 : 1) : unit(random);
        const long double p = std::clamp(lo + s * (hi - lo), lo, hi);
        return out(p);
    };
    const auto holds = [&](const Interval &r, Op op, Extended x, Extended y) {
        const Extended down = x87(op, x, y, FE_DOWNWARD), up = x87(op, x, y, FE_UPWARD);
        const Extended nearest = x87(op, x, y, FE_TONEAREST);
        return le(r.lo, down) && le(up, r.hi) && le(r.lo, nearest) && le(nearest, r.hi);
    };
    int checked = 0;
    for (int i = 0; i < 20000; ++i) {
        const Interval a = randomInterval(), b = randomInterval();
        SCOPED_TRACE(testing::Message() << "[" << hex(a.lo) << ", " << hex(a.hi) << "] [" << hex(b.lo) << ", " << hex(b.hi) << "]");
        const Interval sum = ext::add(a, b), difference = ext::sub(a, b), product = ext::mul(a, b);
        const Interval root = ext::sqrt(a), absolute = ext::abs(a), square = ext::sqr(a);
        ASSERT_TRUE(le(sum.lo, sum.hi) && le(product.lo, product.hi) && le(square.lo, square.hi));
        for (int k = 0; k < 8; ++k) {
            const Extended x = pointIn(a), y = pointIn(b);
            if (!x.isFinite() || !y.isFinite())
                continue;
            ++checked;
            ASSERT_TRUE(holds(sum, Op::Add, x, y)) << hex(x) << " + " << hex(y);
            ASSERT_TRUE(holds(difference, Op::Add, x, -y)) << hex(x) << " - " << hex(y);
            ASSERT_TRUE(holds(product, Op::Mul, x, y)) << hex(x) << " * " << hex(y);
            ASSERT_TRUE(holds(square, Op::Mul, x, x)) << hex(x) << "^2";
            if (!b.containsZero()) {
                ASSERT_TRUE(holds(ext::div(a, b), Op::Div, x, y)) << hex(x) << " / " << hex(y);
            }
            if (!x.signBit()) {
                ASSERT_TRUE(holds(root, Op::Sqrt, x, x)) << "sqrt " << hex(x);
            }
            const Extended m = x.signBit() ? -x : x;
            ASSERT_TRUE(le(absolute.lo, m) && le(m, absolute.hi)) << "abs " << hex(x);
            // Powers: the exact power lies between the products one after the other all rounded
            // down and all rounded up, which the unit gives in its directed modes; the interval,
            // formed in another order, must reach both and be about as narrow.
            for (const unsigned n : {0u, 1u, 2u, 3u, 5u, 8u, 31u, 64u}) {
                const Interval p = ext::pow(a, n);
                std::fesetround(FE_DOWNWARD);
                long double lo = 1, hi = 1;
                const long double xm = std::fabs(in(x));
                for (unsigned j = 0; j < n; ++j)
                    lo = opaque(lo * xm);
                std::fesetround(FE_UPWARD);
                for (unsigned j = 0; j < n; ++j)
                    hi = opaque(hi * xm);
                std::fesetround(FE_TONEAREST);
                if (x.signBit() && n % 2 == 1) {
                    const long double t = lo;
                    lo = -hi;
                    hi = -t;
                }
                ASSERT_TRUE(le(p.lo, out(hi)) && le(out(lo), p.hi)) << hex(x) << "^" << n;
                const long double plo = ext_test::toLongDouble(p.lo), phi = ext_test::toLongDouble(p.hi);
                if (a.lo == a.hi && std::isfinite(phi) && std::isfinite(plo) && std::fabs(phi) < 1e4900L) {
                    ASSERT_LE(phi - plo, std::fabs(phi) * 2 * (n + 1) * 0x1p-63L) << hex(x) << "^" << n;
                }
            }
        }
    }
    EXPECT_GT(checked, 100000);
}
#endif

TEST(IntervalOperations, KnownResults)
{
    EXPECT_TRUE(same(ext::mul(Interval{-1, 2}, Interval{3, 4}).lo, -4));
    EXPECT_TRUE(same(ext::mul(Interval{-1, 2}, Interval{3, 4}).hi, 8));
    // Exact results stay exact: no widening where nothing was rounded.
    EXPECT_TRUE(same(ext::sqrt(Interval{4, 9}).lo, 2));
    EXPECT_TRUE(same(ext::sqrt(Interval{4, 9}).hi, 3));
    EXPECT_TRUE(same(ext::sub(Interval::point(1), Interval::point(1)).lo, 0));
    EXPECT_TRUE(same(ext::pow(Interval{-2, 1}, 2).lo, 0));
    EXPECT_TRUE(same(ext::pow(Interval{-2, 1}, 2).hi, 4));
    EXPECT_TRUE(same(ext::pow(Interval{-2, 1}, 3).lo, -8));
    EXPECT_TRUE(same(ext::pow(Interval{-2, 1}, 0).hi, 1));
    // 1/3: the two neighbours of the exact value.
    const Interval third = ext::div(Interval::point(1), Interval::point(3));
    EXPECT_EQ(third.lo, X(0x1.5555555555555554p-2L));
    EXPECT_EQ(third.hi, X(0x1.5555555555555556p-2L));
    // A square of an interval across 0 never goes below 0, whatever the rounding.
    EXPECT_TRUE(same(ext::sqr(Interval{X(-0x1p-9966L), X(0x1p-9966L)}).lo, 0));
    EXPECT_TRUE((Interval{-1, 0}.containsZero()));
    EXPECT_TRUE((Interval{-0.0, 2}.containsZero()));
    EXPECT_FALSE((Interval{1e-300, 2}.containsZero()));
}

// Where a bound is infinite or beyond the range: the conventions, and never a NaN or a fault.
TEST(IntervalOperations, InfinitiesAndTheEndsOfTheRange)
{
    EXPECT_TRUE(same(ext::mulDown(0, kInf), 0));
    EXPECT_TRUE(same(ext::mulUp(-kInf, 0), 0));
    EXPECT_TRUE(same(ext::divUp(1, kInf), 0));
    EXPECT_TRUE(same(ext::divUp(kInf, kInf), kInf));
    EXPECT_TRUE(same(ext::divDown(kInf, kInf), 0));
    EXPECT_TRUE(same(ext::divDown(kInf, -kInf), -kInf));
    EXPECT_TRUE(same(ext::addUp(kInf, -kInf), kInf));
    EXPECT_TRUE(same(ext::addDown(kInf, -kInf), -kInf));
    // Overflow: the largest value towards 0, an infinity away from it.
    EXPECT_EQ(ext::mulDown(kMax, 2), kMax);
    EXPECT_EQ(ext::mulUp(kMax, 2), kInf);
    EXPECT_EQ(ext::mulUp(kMax, -2), -kMax);
    EXPECT_EQ(ext::addUp(kMax, kMax), kInf);
    EXPECT_EQ(ext::divDown(kMax, 0.5), kMax);
    // Below the normal range: 0 towards 0, the smallest normal value away from it.
    EXPECT_TRUE(same(ext::mulDown(kMinNormal, 0.5), 0));
    EXPECT_EQ(ext::mulUp(kMinNormal, 0.5), kMinNormal);
    EXPECT_EQ(ext::mulDown(kMinNormal, -0.5), -kMinNormal);

    const Interval all = Interval::entire();
    const Interval results[] = {ext::add(all, all), ext::sub(all, all), ext::mul(all, all), ext::mul(all, Interval::point(0)),
                                ext::div(all, Interval{1, 2}), ext::div(Interval{1, 2}, Interval{1, kInf}),
                                ext::sqrt(all), ext::sqr(all), ext::pow(all, 7), ext::abs(all),
                                ext::mul(Interval{kMax, kInf}, Interval{kMax, kInf}), ext::div(all, Interval{0, 1})};
    for (const Interval &r : results) {
        EXPECT_FALSE(r.lo.isNaN() || r.hi.isNaN());
        EXPECT_TRUE(le(r.lo, r.hi)) << hex(r.lo) << " " << hex(r.hi);
        EXPECT_FALSE(r.lo == kInf || r.hi == -kInf);
    }
    EXPECT_TRUE(same(ext::mul(all, Interval::point(0)).hi, 0));
    EXPECT_EQ(ext::mul(Interval{kMax, kInf}, Interval{kMax, kInf}).lo, kMax);
}

TEST(IntervalOperations, ToDoubleOnEachSide)
{
    const Extended third = ext::div(1, 3);
    // 1/3 rounded to 53 bits is below it, and the 64-bit 1/3 is above.
    EXPECT_EQ(ext::toDoubleDown(third), 1.0 / 3);
    EXPECT_GT(ext::toDoubleUp(third), 1.0 / 3);
    EXPECT_EQ(std::nextafter(ext::toDoubleDown(third), 1.0), ext::toDoubleUp(third));
    EXPECT_EQ(ext::toDoubleDown(0.1), 0.1);
    EXPECT_EQ(ext::toDoubleUp(0.1), 0.1);
    EXPECT_EQ(ext::toDoubleUp(kMax), HUGE_VAL);
    EXPECT_EQ(ext::toDoubleDown(kMax), DBL_MAX);
    EXPECT_EQ(ext::toDoubleDown(-kMax), -HUGE_VAL);
    EXPECT_EQ(ext::toDoubleUp(-kInf), -DBL_MAX);
    EXPECT_EQ(ext::toDoubleUp(kMinDenormal), 0x1p-1074);
    EXPECT_EQ(ext::toDoubleDown(kMinDenormal), 0);
}

} // namespace
