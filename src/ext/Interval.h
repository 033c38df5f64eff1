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
namespace detail {

// The cores' rounding towards +inf (Up) or -inf, inline for results in the normal range.
Extended directedOutOfRange(bool up, bool sign, std::int32_t exp);
template <bool Up>
struct RoundDirected {
    static Extended pack(bool sign, std::int32_t exp, std::uint64_t sig, std::uint64_t extra)
    {
        if (static_cast<std::uint32_t>(exp - 1) < 0x7FFEu) [[likely]] {
            if (extra != 0 && Up != sign && ++sig == 0) {
                sig = Extended::kIntegerBit;
                if (++exp == 0x7FFF)
                    return directedOutOfRange(Up, sign, exp);
            }
            return Extended::fromBits(static_cast<std::uint16_t>((sign ? 0x8000 : 0) | exp), sig);
        }
        return directedOutOfRange(Up, sign, exp);
    }
};

// Everything that is not two normal operands.
Extended addDirectedSpecial(Extended a, Extended b, bool up);
Extended mulDirectedSpecial(Extended a, Extended b, bool up);
Extended divDirectedSpecial(Extended a, Extended b, bool up);

template <bool Up>
inline Extended addDirected(Extended a, Extended b)
{
    if (bothNormal(a, b)) [[likely]]
        return addCore<RoundDirected<Up>>(a.signBit(), static_cast<std::int32_t>(a.biasedExponent()), a.significand(),
                                          b.signBit(), static_cast<std::int32_t>(b.biasedExponent()), b.significand());
    return addDirectedSpecial(a, b, Up);
}
template <bool Up>
inline Extended mulDirected(Extended a, Extended b)
{
    if (bothNormal(a, b)) [[likely]]
        return mulCore<RoundDirected<Up>>(a.signBit() != b.signBit(), static_cast<std::int32_t>(a.biasedExponent()),
                                          a.significand(), static_cast<std::int32_t>(b.biasedExponent()), b.significand());
    return mulDirectedSpecial(a, b, Up);
}
template <bool Up>
inline Extended divDirected(Extended a, Extended b)
{
    if (bothNormal(a, b)) [[likely]]
        return divCore<RoundDirected<Up>>(a.signBit() != b.signBit(), static_cast<std::int32_t>(a.biasedExponent()),
                                          a.significand(), static_cast<std::int32_t>(b.biasedExponent()), b.significand());
    return divDirectedSpecial(a, b, Up);
}

} // namespace detail

inline Extended addDown(Extended a, Extended b) { return detail::addDirected<false>(a, b); }
inline Extended addUp(Extended a, Extended b) { return detail::addDirected<true>(a, b); }
inline Extended mulDown(Extended a, Extended b) { return detail::mulDirected<false>(a, b); }
inline Extended mulUp(Extended a, Extended b) { return detail::mulDirected<true>(a, b); }
inline Extended divDown(Extended a, Extended b) { return detail::divDirected<false>(a, b); }
inline Extended divUp(Extended a, Extended b) { return detail::divDirected<true>(a, b); }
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
