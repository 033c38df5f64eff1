// Tick step search and tick index ranges, against the tick-by-tick definition.
#include "axis/AxisTicks.h"
#include "ext/Extended.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

using ext::Extended;

namespace {

// The definitions, one product at a time, as the axes were first written.
std::int64_t firstTickByLoop(double a, double step)
{
    std::int64_t i = 0;
    if (a >= 0) {
        do
            ++i;
        while (!ext::greater(ext::mul(i + 1, step), a));
    } else {
        do
            --i;
        while (!ext::less(ext::mul(i - 1, step), a));
    }
    return i;
}

// The index after the last tick drawn: the loop draws i, steps on, and stops once
// (i + 1) * step > b.
std::int64_t lastTickByLoop(std::int64_t first, double b, double step)
{
    std::int64_t i = first;
    do
        ++i;
    while (!ext::greater(ext::mul(i + 1, step), b));
    return i - 1;
}

} // namespace

TEST(AxisTicks, StepsEndSlightlyAboveThePowersOfTen)
{
    struct Case {
        double a, b;
        double step;
        int k;
    } cases[] = {
        {100, 1000, 100.00000000000003, 2},
        {-2, 17, 1.0000000000000004, 0},
        {0, 1, 0.10000000000000005, -1},
        {0, 3.5, 1.0000000000000004, 0}, // 3.5 steps of 1 are not below 3
        {0, 4e30, 1e30, 30},
        {0, 1e40, 1e30, 30},
    };
    for (const Case &c : cases) {
        const axis::TickStep s = axis::findTickStep(c.a, c.b);
        EXPECT_EQ(s.step, c.step) << c.a << " " << c.b;
        EXPECT_EQ(s.k, c.k) << c.a << " " << c.b;
    }
}

TEST(AxisTicks, IndexTable)
{
    struct Case {
        double a, b;
        int k;
        std::int64_t first, last, count;
    } cases[] = {
        {-2, 17, 0, -1, 15, 17},
        {-1.5, 6, 0, -1, 4, 6},
        {0, 10, 0, 1, 8, 8},
        {0, 3, -1, 1, 28, 28}, // a range of exactly 3 gets the smaller step
        {0, 3.5, 0, 1, 2, 2},  // 3.5 steps of the larger one keep it
        {20, 55, 1, 1, 4, 4},  // as here 3.5 steps of 10
        {0, 1, -1, 1, 8, 8},
        {100, 1000, 2, 1, 8, 8},
        {5, 30, 0, 4, 28, 25},
        {5.5, 30, 0, 5, 28, 24}, // the first tick stands left of the window
        {-0.5, 0.5, -1, -4, 3, 8},
        {-3, -1, -1, -29, -11, 19},
        // the test (b - a) / step < 3 is made with a 64-bit mantissa
        {0.00007, 0.0001, -6, 69, 98, 30},
    };
    for (const Case &c : cases) {
        const axis::TickStep s = axis::findTickStep(c.a, c.b);
        EXPECT_EQ(s.k, c.k) << c.a << " " << c.b;
        const std::int64_t first = axis::firstTick(c.a, s.step);
        const std::int64_t last = axis::lastTick(c.b, s.step);
        EXPECT_EQ(first, c.first) << c.a << " " << c.b;
        EXPECT_EQ(last, c.last) << c.a << " " << c.b;
        EXPECT_EQ(last - first + 1, c.count) << c.a << " " << c.b;
    }
}

TEST(AxisTicks, NeverZeroAsFirstIndex)
{
    const double step = 1.0000000000000004;
    EXPECT_EQ(axis::firstTick(0, step), 1);
    EXPECT_EQ(axis::firstTick(-0.0, step), 1);
    EXPECT_EQ(axis::firstTick(0.5, step), 1);
    EXPECT_EQ(axis::firstTick(-0.5, step), -1);
    // -2 * step falls just below -2
    EXPECT_EQ(axis::firstTick(-2, step), -1);
    EXPECT_EQ(axis::firstTick(-0.5, 0.10000000000000005), -4);
}

TEST(AxisTicks, DirectComputationEqualsTheLoop)
{
    struct Window {
        double a, b;
    } windows[] = {
        {1e6, 1e6 + 10}, {-1e6 - 10, -1e6}, {123.456, 789.1}, {-0.3, 0.2},
        {1e-300, 3e-300}, {-5e-310, 5e-310}, {0.1, 0.3}, {1e15, 1e15 + 1e14},
    };
    for (const Window &w : windows) {
        const double step = axis::findTickStep(w.a, w.b).step;
        const std::int64_t first = firstTickByLoop(w.a, step);
        EXPECT_EQ(axis::firstTick(w.a, step), first) << w.a;
        EXPECT_EQ(axis::lastTick(w.b, step), lastTickByLoop(first, w.b, step)) << w.a << " " << w.b;
    }

    std::mt19937_64 random(20261215);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    std::uniform_int_distribution<int> exponent(-12, 12);
    std::uniform_real_distribution<double> width(0.001, 40);
    for (int n = 0; n < 20000; ++n) {
        const double scale = std::pow(10.0, exponent(random));
        const double a = mantissa(random) * scale;
        const double b = a + width(random) * scale;
        const double step = axis::findTickStep(a, b).step;
        if (std::abs(a) / step > 1e5)
            continue; // keep the reference loop short
        const std::int64_t first = firstTickByLoop(a, step);
        ASSERT_EQ(axis::firstTick(a, step), first) << std::hexfloat << a << " " << b;
        ASSERT_EQ(axis::lastTick(b, step), lastTickByLoop(first, b, step)) << std::hexfloat << a << " " << b;
    }
}

TEST(AxisTicks, ReversedAndEmptyWindowsFail)
{
    // b < a: the step sinks through the denormals to zero, then the division fails.
    EXPECT_THROW(axis::findTickStep(17, -2), ext::DivisionByZero);
    EXPECT_THROW(axis::findTickStep(0, -1e-300), ext::DivisionByZero);
    // b == a: 0 / 0 once the step is zero.
    EXPECT_THROW(axis::findTickStep(3, 3), ext::InvalidOperation);

    // The sinking takes 354 rounds from 1e30.
    double step = 1e30;
    int rounds = 0;
    while (step != 0) {
        step = ext::store(ext::mul(step, ext::kOneTenth));
        ++rounds;
    }
    EXPECT_EQ(rounds, 354);
}

TEST(AxisTicks, IndicesFarFromTheOriginAreClampedNotWrapped)
{
    const double step = 1.0000000000000004;
    EXPECT_GT(axis::firstTick(1e10, step), axis::kMaxIndex);
    EXPECT_LT(axis::firstTick(-1e10, step), axis::kMinIndex);
    EXPECT_GT(axis::firstTick(1e300, step), axis::kMaxIndex);
    EXPECT_LT(axis::firstTick(-1e300, step), axis::kMinIndex);
    EXPECT_GT(axis::lastTick(1e300, step), axis::kMaxIndex);
    EXPECT_EQ(axis::firstTick(2147483646.5, 1.0), 2147483646);
}
