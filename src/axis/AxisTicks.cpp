// Tick step search and tick index ranges, formed with the extended products the axes use.
#include "AxisTicks.h"

#include "Extended.h"

#include <cmath>

namespace axis {
namespace {

using ext::Extended;

// Beyond this the exact index no longer matters: nothing past the 32-bit range is drawn.
constexpr std::int64_t kClamp = std::int64_t(1) << 40;

Extended product(std::int64_t i, double step)
{
    // Exact conversion (|i| <= 2^41), one rounding in the product; no fault is possible here.
    return static_cast<Extended>(i) * static_cast<Extended>(step);
}

// The largest j with product(j, step) <= limit, clamped to [-kClamp, kClamp].
std::int64_t largestAtMost(double limit, double step)
{
    const Extended estimate = std::floor(static_cast<Extended>(limit) / static_cast<Extended>(step));
    if (std::isnan(estimate))
        return limit < 0 ? -kClamp : kClamp;
    if (estimate >= kClamp)
        return kClamp;
    if (estimate <= -kClamp)
        return -kClamp;
    // The quotient is within one unit of the answer; the rounded products decide exactly.
    auto j = static_cast<std::int64_t>(estimate);
    while (j < kClamp && product(j + 1, step) <= limit)
        ++j;
    while (j > -kClamp && product(j, step) > limit)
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

TickStep FindTickStep(double a, double b)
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

std::int64_t FirstTick(double a, double step)
{
    if (a >= 0) {
        const std::int64_t j = largestAtMost(a, step);
        return j < 1 ? 1 : j;
    }
    const std::int64_t j = smallestAtLeast(a, step);
    return j > -1 ? -1 : j;
}

std::int64_t LastTick(double b, double step)
{
    const std::int64_t j = largestAtMost(b, step);
    return j <= -kClamp ? -kClamp : j - 1;
}

} // namespace axis
