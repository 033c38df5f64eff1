// The arithmetic of decimal axes: the tick step, its exponent and the range of tick indices.
// Free of drawing, so it can be checked against the tick-by-tick definition directly.
#pragma once

#include <cstdint>

namespace axis {

// Tick indices are 32-bit integers; ticks whose index would leave that range are not drawn.
constexpr std::int64_t kMinIndex = INT32_MIN;
constexpr std::int64_t kMaxIndex = INT32_MAX;

struct TickStep {
    double step = 1e30;  // the tick step, the 64-bit real just above 10^k
    std::int32_t k = 30; // its decimal exponent
};

// From 1e30 down by an extended one tenth until (b - a) / step is no longer below 3.
// Throws ext::DivisionByZero when b < a (the step sinks to zero) and ext::InvalidOperation
// when b == a (0 / 0). Example: findTickStep(-2, 17) = {1.0000000000000004, 0}.
TickStep findTickStep(double a, double b);

// The first tick index: for a >= 0 the largest i with i * step <= a, at least 1; for a < 0 the
// smallest i with i * step >= a, at most -1 (products rounded once to the extended format).
// The result is clamped to a little beyond the 32-bit range. Example: firstTick(5.5, 1.0000000000000004) = 5.
std::int64_t firstTick(double a, double step);

// The last tick index: one less than the largest j with j * step <= b. Tick i after the first is
// drawn while i <= lastTick. Clamped like firstTick. Example: lastTick(17, 1.0000000000000004) = 15.
std::int64_t lastTick(double b, double step);

// The ticks an axis from a to b draws: the step, and the indices from..to that lie inside the
// 32-bit range. The first tick is always drawn, then each later one up to the last; where the
// first lies beyond the last, from..to holds the first alone; where the indices leave the 32-bit
// range, from > to or a shortened range. Throws as findTickStep.
// Example: ticksBetween(-2, 17) = {{1.0000000000000004, 0}, -1, 15}.
struct TickRange {
    TickStep scale;
    std::int64_t from = 0;
    std::int64_t to = -1;
};
TickRange ticksBetween(double a, double b);

// The world value of tick i: i * step rounded once to the extended format and stored as a 64-bit
// real, where the tick mark and every line through it stand. Never faults for |i| < 2^63.
// Example: tickValue(1.0000000000000004, 15) = 15.000000000000007.
double tickValue(double step, std::int64_t i);

} // namespace axis
