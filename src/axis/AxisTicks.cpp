// Tick step search and tick index ranges, formed with the extended products the axes use.
#include "axis/AxisTicks.h"

#include "ext/Extended.h"

#include <algorithm>
#include <cmath>

namespace axis {
namespace {

using ext::Extended;

// Beyond this the exact index no longer matters: nothing past the 32-bit range is drawn.
constexpr std::int64_t kClamp = std::int64_t(1) << 40;

Extended product(std::int64_t i, double step)
{
    // Exact conversion (|i| <= 2^41), one rounding in the product; no fault is possible here.
    return ext::mul(Extended(i), step);
}

bool atMost(std::int64_t j, double step, double limit)
{
    return !ext::greater(product(j, step), limit);
}

// The largest j with product(j, step) <= limit, clamped to [-kClamp, kClamp].
std::int64_t largestAtMost(double limit, double step)
{
    // A guess in plain doubles, within a unit or two of the answer; the rounded extended products
    // decide exactly.
    const double estimate = std::floor(limit / step);
    if (std::isnan(estimate))
        return limit < 0 ? -kClamp : kClamp;
    if (estimate >= static_cast<double>(kClamp))
        return kClamp;
    if (estimate <= static_cast<double>(-kClamp))
        return -kClamp;
    auto j = static_cast<std::int64_t>(estimate);
    while (j < kClamp && atMost(j + 1, step, limit))
        ++j;
    while (j > -kClamp && !atMost(j, step, limit))
        --j;
    return j;
}

// The smallest j with product(j, step) >= limit, clamped to [-kClamp, kClamp].
std::int64_t smallestAtLeast(double limit, double step)
{
    // Rounding is symmetric, so product(-j, step) == -product(j, step).
    return -largestAtMost(-limit, step);
}

} // namespace

TickStep findTickStep(double a, double b)
{
    // One tenth held with a 64-bit mantissa; every step is rounded to a 64-bit real, so the steps
    // end slightly above the powers of ten.
    const Extended tenth = ext::kOneTenth;
    TickStep result;
    while (ext::less(ext::div(ext::sub(b, a), result.step), 3)) {
        result.step = ext::store(ext::mul(result.step, tenth));
        --result.k;
    }
    return result;
}

std::int64_t firstTick(double a, double step)
{
    if (a >= 0) {
        const std::int64_t j = largestAtMost(a, step);
        return j < 1 ? 1 : j;
    }
    const std::int64_t j = smallestAtLeast(a, step);
    return j > -1 ? -1 : j;
}

std::int64_t lastTick(double b, double step)
{
    const std::int64_t j = largestAtMost(b, step);
    return j <= -kClamp ? -kClamp : j - 1;
}

double tickValue(double step, std::int64_t i)
{
    // Exact conversion of the index (|i| < 2^63 fits the 64-bit significand), one rounding in the
    // product, one in the store.
    return ext::store(ext::mul(Extended(i), step));
}

TickRange ticksBetween(double a, double b)
{
    TickRange r;
    r.scale = findTickStep(a, b);
    const std::int64_t first = firstTick(a, r.scale.step);
    const std::int64_t last = std::max(lastTick(b, r.scale.step), first);
    r.from = std::max(first, kMinIndex);
    r.to = std::min(last, kMaxIndex);
    return r;
}

} // namespace axis
