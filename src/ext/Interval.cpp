// Directed rounding of the extended cores' exact results, and the interval operations on it.
#include "ext/Interval.h"

#include <cfloat>
#include <cmath>

namespace ext {

namespace {

constexpr Extended kPlusInf = Extended::fromBits(0x7FFF, Extended::kIntegerBit);
constexpr Extended kMinusInf = Extended::fromBits(0xFFFF, Extended::kIntegerBit);

Extended signed_(bool negative, Extended magnitude)
{
    return negative ? -magnitude : magnitude;
}

using detail::unpack;
using detail::Unpacked;

template <bool Up>
Extended addAny(Extended a, Extended b)
{
    if (a.isInf() || b.isInf()) {
        if (a.isInf() && b.isInf() && a.signBit() != b.signBit())
            return Up ? kPlusInf : kMinusInf;
        return a.isInf() ? a : b;
    }
    if (a.isZero())
        return b.isZero() ? Extended() : b;
    if (b.isZero())
        return a;
    const Unpacked pa = unpack(a), pb = unpack(b);
    return detail::addCore<detail::RoundDirected<Up>>(pa.sign, pa.exp, pa.sig, pb.sign, pb.exp, pb.sig);
}

template <bool Up>
Extended mulAny(Extended a, Extended b)
{
    const bool sign = a.signBit() != b.signBit();
    if (a.isZero() || b.isZero())
        return signed_(sign, Extended());
    if (a.isInf() || b.isInf())
        return signed_(sign, kPlusInf);
    const Unpacked pa = unpack(a), pb = unpack(b);
    return detail::mulCore<detail::RoundDirected<Up>>(sign, pa.exp, pa.sig, pb.exp, pb.sig);
}

template <bool Up>
Extended divAny(Extended a, Extended b)
{
    const bool sign = a.signBit() != b.signBit();
    if (a.isInf() && b.isInf())
        return Up != sign ? signed_(sign, kPlusInf) : signed_(sign, Extended());
    if (a.isInf())
        return signed_(sign, kPlusInf);
    if (b.isInf())
        return signed_(sign, Extended());
    if (b.isZero())
        return Up ? kPlusInf : kMinusInf;
    if (a.isZero())
        return signed_(sign, Extended());
    const Unpacked pa = unpack(a), pb = unpack(b);
    return detail::divCore<detail::RoundDirected<Up>>(sign, pa.exp, pa.sig, pb.exp, pb.sig);
}

// The neighbours of a positive normal value.
Extended stepUp(Extended v)
{
    std::uint64_t sig = v.significand() + 1;
    std::uint32_t exp = v.biasedExponent();
    if (sig == 0) {
        sig = Extended::kIntegerBit;
        if (++exp == 0x7FFF)
            return kPlusInf;
    }
    return Extended::fromBits(static_cast<std::uint16_t>(exp), sig);
}

Extended stepDown(Extended v)
{
    std::uint64_t sig = v.significand();
    std::uint32_t exp = v.biasedExponent();
    if (sig == Extended::kIntegerBit) {
        if (exp == 1)
            return Extended::fromBits(0, sig - 1);
        return Extended::fromBits(static_cast<std::uint16_t>(exp - 1), ~std::uint64_t{0});
    }
    return Extended::fromBits(static_cast<std::uint16_t>(exp), sig - 1);
}

// By the sign alone: no NaN takes part, and -0 counts as 0.
bool nonNegative(Extended v)
{
    return !v.signBit() || v.isZero();
}

bool nonPositive(Extended v)
{
    return v.signBit() || v.isZero();
}


Extended magnitudeOf(Extended v)
{
    return v.signBit() ? -v : v;
}

// m^n for m >= 0 as the map language forms it, ((m * m) * m) ... * m, each product rounded the
// same way, so the result is a bound of that side both of the exact power and of the one
// rounded to nearest at each step.
template <bool Up>
Extended powMagnitude(Extended m, unsigned n)
{
    Extended result = m;
    for (unsigned i = 1; i < n; ++i)
        result = detail::mulDirected<Up>(result, m);
    return result;
}

// The root rounded to nearest lies within half a unit of the exact one; its square, rounded the
// other way, tells on which side. Tiny values are compared scaled by an even power of two, so
// that the square stays in the normal range, where it is rounded finely enough.
template <bool Up>
Extended sqrtDirected(Extended a)
{
    if (a.isZero() || !nonNegative(a))
        return Extended();
    if (a.isInf())
        return a;
    const Extended r = ext::sqrt(a);
    Extended square = a, root = r;
    if (a.biasedExponent() < 0x1000) {
        square = ext::mul(a, Extended::fromBits(0x3FFF + 8192, Extended::kIntegerBit));
        root = ext::mul(r, Extended::fromBits(0x3FFF + 4096, Extended::kIntegerBit));
    }
    if (Up)
        return lessBound(mulDown(root, root), square) ? stepUp(r) : r;
    return lessBound(square, mulUp(root, root)) ? stepDown(r) : r;
}

} // namespace

namespace detail {

// Beyond the range: the largest finite value towards 0, an infinity away from it; below the
// normal range (exp < 1): 0 towards 0, the smallest normal value away from it, both of which
// enclose a value that small.
Extended directedOutOfRange(bool up, bool sign, std::int32_t exp)
{
    const bool awayFromZero = up != sign;
    if (exp > 0x7FFE)
        return signed_(sign, awayFromZero ? kPlusInf : kLargestExtended);
    return signed_(sign, awayFromZero ? Extended::fromBits(1, Extended::kIntegerBit) : Extended());
}

Extended addDirectedSpecial(Extended a, Extended b, bool up)
{
    return up ? addAny<true>(a, b) : addAny<false>(a, b);
}

Extended mulDirectedSpecial(Extended a, Extended b, bool up)
{
    return up ? mulAny<true>(a, b) : mulAny<false>(a, b);
}

Extended divDirectedSpecial(Extended a, Extended b, bool up)
{
    return up ? divAny<true>(a, b) : divAny<false>(a, b);
}

} // namespace detail

Extended sqrtDown(Extended a) { return sqrtDirected<false>(a); }
Extended sqrtUp(Extended a) { return sqrtDirected<true>(a); }

bool lessBound(Extended a, Extended b)
{
    return ext::less(a, b);
}

Extended minBound(Extended a, Extended b)
{
    return lessBound(b, a) ? b : a;
}

Extended maxBound(Extended a, Extended b)
{
    return lessBound(a, b) ? b : a;
}

Interval Interval::hull(Extended a, Extended b)
{
    return lessBound(b, a) ? Interval{b, a} : Interval{a, b};
}

Interval Interval::entire()
{
    return {kMinusInf, kPlusInf};
}

bool Interval::containsZero() const
{
    return nonPositive(lo) && nonNegative(hi);
}

bool Interval::bounded() const
{
    return lo.isFinite() && hi.isFinite();
}

bool Interval::isZero() const
{
    return lo.isZero() && hi.isZero();
}

Extended Interval::magnitude() const
{
    return maxBound(magnitudeOf(lo), magnitudeOf(hi));
}

Extended Interval::width() const
{
    return addUp(hi, -lo);
}

Interval add(const Interval &a, const Interval &b)
{
    return {addDown(a.lo, b.lo), addUp(a.hi, b.hi)};
}

Interval sub(const Interval &a, const Interval &b)
{
    return {addDown(a.lo, -b.hi), addUp(a.hi, -b.lo)};
}

Interval neg(const Interval &a)
{
    return {-a.hi, -a.lo};
}

// By the signs of the operands, so that each bound is one product.
Interval mul(const Interval &a, const Interval &b)
{
    if (nonNegative(a.lo)) {
        if (nonNegative(b.lo))
            return {mulDown(a.lo, b.lo), mulUp(a.hi, b.hi)};
        if (nonPositive(b.hi))
            return {mulDown(a.hi, b.lo), mulUp(a.lo, b.hi)};
        return {mulDown(a.hi, b.lo), mulUp(a.hi, b.hi)};
    }
    if (nonPositive(a.hi)) {
        if (nonNegative(b.lo))
            return {mulDown(a.lo, b.hi), mulUp(a.hi, b.lo)};
        if (nonPositive(b.hi))
            return {mulDown(a.hi, b.hi), mulUp(a.lo, b.lo)};
        return {mulDown(a.lo, b.hi), mulUp(a.lo, b.lo)};
    }
    if (nonNegative(b.lo))
        return {mulDown(a.lo, b.hi), mulUp(a.hi, b.hi)};
    if (nonPositive(b.hi))
        return {mulDown(a.hi, b.lo), mulUp(a.lo, b.lo)};
    return {minBound(mulDown(a.lo, b.hi), mulDown(a.hi, b.lo)), maxBound(mulUp(a.lo, b.lo), mulUp(a.hi, b.hi))};
}

Interval div(const Interval &a, const Interval &b)
{
    if (isPositive(b.lo)) {
        if (nonNegative(a.lo))
            return {divDown(a.lo, b.hi), divUp(a.hi, b.lo)};
        if (nonPositive(a.hi))
            return {divDown(a.lo, b.lo), divUp(a.hi, b.hi)};
        return {divDown(a.lo, b.lo), divUp(a.hi, b.lo)};
    }
    if (isNegative(b.hi)) {
        if (nonNegative(a.lo))
            return {divDown(a.hi, b.hi), divUp(a.lo, b.lo)};
        if (nonPositive(a.hi))
            return {divDown(a.hi, b.lo), divUp(a.lo, b.hi)};
        return {divDown(a.hi, b.hi), divUp(a.lo, b.hi)};
    }
    return Interval::entire(); // a divisor holding 0: nothing is known
}

Interval abs(const Interval &a)
{
    if (nonNegative(a.lo))
        return a;
    if (nonPositive(a.hi))
        return neg(a);
    return {Extended(), maxBound(-a.lo, a.hi)};
}

Interval sqr(const Interval &a)
{
    const Interval m = abs(a);
    return {mulDown(m.lo, m.lo), mulUp(m.hi, m.hi)};
}

Interval pow(const Interval &a, unsigned n)
{
    if (n == 0)
        return Interval::point(1);
    if (n % 2 == 0) {
        const Interval m = abs(a);
        return {powMagnitude<false>(m.lo, n), powMagnitude<true>(m.hi, n)};
    }
    // Odd powers rise everywhere: the bounds' own powers, each rounded its way.
    const Extended lo = nonNegative(a.lo) ? powMagnitude<false>(a.lo, n) : -powMagnitude<true>(-a.lo, n);
    const Extended hi = nonNegative(a.hi) ? powMagnitude<true>(a.hi, n) : -powMagnitude<false>(-a.hi, n);
    return {lo, hi};
}

Interval sqrt(const Interval &a)
{
    if (isNegative(a.hi))
        return Interval::point(0);
    return {sqrtDown(a.lo), sqrtUp(a.hi)};
}

double toDoubleDown(Extended v)
{
    // Below 2^1023 in magnitude (and normal or zero) the store cannot overflow.
    if (v.biasedExponent() < 0x3FFF + 1023 && (v.isZero() || (v.significand() & Extended::kIntegerBit) != 0)) {
        const double d = store(v);
        return less(v, d) ? std::nextafter(d, -HUGE_VAL) : d;
    }
    if (greater(v, DBL_MAX))
        return DBL_MAX;
    if (less(v, -DBL_MAX))
        return -HUGE_VAL;
    const double d = store(v);
    return greater(d, v) ? std::nextafter(d, -HUGE_VAL) : d;
}

double toDoubleUp(Extended v)
{
    return -toDoubleDown(-v);
}

} // namespace ext
