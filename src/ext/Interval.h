// Intervals of extended values with bounds rounded outward (directed rounding of the exact
// result, so exact results stay exact), so that an interval surely holds the exact result of the
// operation on any values of its operands. Never a fault and never a NaN: beyond the range a
// lower bound is the largest finite value and an upper bound an infinity.
#pragma once

#include "ext/Extended.h"

namespace ext {

// An interval [lo, hi] of extended values, lo <= hi, neither a NaN, lo never +inf and hi never
// -inf; -0 counts as 0. An infinite bound means "no bound on that side".
struct Interval {
    Extended lo, hi;

    // The interval of one value. Example: Interval::point(2) is [2, 2].
    static constexpr Interval point(Extended v) { return {v, v}; }
    // The smallest interval holding two values. Example: hull(3, -1) is [-1, 3].
    static Interval hull(Extended a, Extended b);
    // (-inf, +inf): nothing is known.
    static Interval entire();

    bool containsZero() const;
    // Both bounds finite.
    bool bounded() const;
    // Exactly the one value 0 (either sign).
    bool isZero() const;
    // The largest magnitude of a value in the interval (+inf when unbounded).
    Extended magnitude() const;
    // hi - lo, rounded up; +inf when a bound is infinite.
    Extended width() const;
};

// The operations on intervals, each holding every exact result. div needs a divisor that does
// not hold 0 (ask containsZero first); sqrt takes the part at or above 0 ([0, 0] for an interval
// wholly below 0); pow's exponent is a whole number, a^0 being [1, 1], formed by n - 1 products
// from the left as the map language forms it, so that it also holds the power rounded at each
// of those steps. Examples: mul([-1, 2],
// [3, 4]) = [-4, 8]; div([1, 1], [3, 3]) = [0x1.5555555555555555p-2, 0x1.5555555555555556p-2];
// sqrt([4, 9]) = [2, 3]; pow([-2, 1], 2) = [0, 4].
Interval add(const Interval &a, const Interval &b);
Interval sub(const Interval &a, const Interval &b);
Interval neg(const Interval &a);
Interval mul(const Interval &a, const Interval &b);
Interval div(const Interval &a, const Interval &b);
Interval sqr(const Interval &a);
Interval pow(const Interval &a, unsigned n);
Interval sqrt(const Interval &a);
Interval abs(const Interval &a);

// Single bounds rounded down or up, without a fault, for operands that are never NaN. Beyond
// the range: the largest finite value towards 0, an infinity away from it; below the normal
// range: 0 towards 0, the smallest normal value away from it. As in interval arithmetic a bound
// at infinity is never reached: 0 * inf is 0 and x / inf is 0; inf / inf is the widest value of
// its sign (0 or an infinity, whichever the direction allows) and x / 0 an infinity of the
// direction. Example: addUp(1, 2^-70) = 1 + 2^-63, addDown(1, 2^-70) = 1.
Extended addDown(Extended a, Extended b);
Extended addUp(Extended a, Extended b);
Extended mulDown(Extended a, Extended b);
Extended mulUp(Extended a, Extended b);
Extended divDown(Extended a, Extended b);
Extended divUp(Extended a, Extended b);
// For a >= 0 (or +inf). Example: sqrtDown(4) = sqrtUp(4) = 2.
Extended sqrtDown(Extended a);
Extended sqrtUp(Extended a);

// The sign of a bound, -0 counting as 0, read from its bits.
inline bool isPositive(Extended v) { return !v.signBit() && !v.isZero(); }
inline bool isNegative(Extended v) { return v.signBit() && !v.isZero(); }

// The order of bounds; no NaN ever takes part, so these never fault.
bool lessBound(Extended a, Extended b);
Extended minBound(Extended a, Extended b);
Extended maxBound(Extended a, Extended b);

// The largest finite extended value, (2 - 2^-63) * 2^16383.
inline constexpr Extended kLargestExtended = Extended::fromBits(0x7FFE, ~std::uint64_t{0});

// A 64-bit real at or below (at or above) v; beyond the 64-bit range an infinity or the largest
// finite real, whichever the direction allows. Example: toDoubleUp(kLargestExtended) is +inf,
// toDoubleDown(kLargestExtended) is DBL_MAX.
double toDoubleDown(Extended v);
double toDoubleUp(Extended v);

} // namespace ext
