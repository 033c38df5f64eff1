// Intervals of 64-bit reals rounded outward by one step after each operation, and the map
// language's operations on jets of them with their values, rates and bends.
#include "curve/RealJet.h"

#include "ext/Interval.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace curve {

namespace {

using R = RealRange;

// The next 64-bit real above v (v rounded to nearest from an exact result, so the exact result
// lies at or below it); infinities and NaN stay, and are given up on by the jets.
double up(double v)
{
    if (v == 0)
        return std::numeric_limits<double>::denorm_min();
    if (!std::isfinite(v))
        return v;
    const auto bits = __builtin_bit_cast(std::uint64_t, v);
    return __builtin_bit_cast(double, v > 0 ? bits + 1 : bits - 1);
}

double down(double v)
{
    return -up(-v);
}

// The lower bound of a result that is exactly at or above 0 (a square, a product of values at
// or above 0, a root): never below 0.
double downFromZero(double v)
{
    return v > 0 ? down(v) : 0;
}

bool finite(R r)
{
    return r.lo - r.lo == 0 && r.hi - r.hi == 0;
}

R add(R a, R b)
{
    return {down(a.lo + b.lo), up(a.hi + b.hi)};
}

R sub(R a, R b)
{
    return {down(a.lo - b.hi), up(a.hi - b.lo)};
}

R neg(R a)
{
    return {-a.hi, -a.lo};
}

// 2a is exact (an overflow gives an infinity, which is given up on).
R twice(R a)
{
    return {2 * a.lo, 2 * a.hi};
}

R mul(R a, R b)
{
    const double p1 = a.lo * b.lo, p2 = a.lo * b.hi, p3 = a.hi * b.lo, p4 = a.hi * b.hi;
    return {down(std::min({p1, p2, p3, p4})), up(std::max({p1, p2, p3, p4}))};
}

// For a divisor without 0.
R div(R a, R b)
{
    const double q1 = a.lo / b.lo, q2 = a.lo / b.hi, q3 = a.hi / b.lo, q4 = a.hi / b.hi;
    return {down(std::min({q1, q2, q3, q4})), up(std::max({q1, q2, q3, q4}))};
}

R sqr(R a)
{
    if (a.lo >= 0)
        return {downFromZero(a.lo * a.lo), up(a.hi * a.hi)};
    if (a.hi <= 0)
        return {downFromZero(a.hi * a.hi), up(a.lo * a.lo)};
    return {0, up(std::max(a.lo * a.lo, a.hi * a.hi))};
}

// m^n for m >= 0 formed as the map language forms it, ((m * m) * m) ... * m, each product moved
// the same way, so that the bound holds for the map's power rounded at each of those steps too.
double powDown(double m, unsigned n)
{
    double r = m;
    for (unsigned i = 1; i < n; ++i)
        r = downFromZero(r * m);
    return r;
}

double powUp(double m, unsigned n)
{
    double r = m;
    for (unsigned i = 1; i < n; ++i)
        r = up(r * m);
    return r;
}

// As ext::pow: even powers from the magnitudes, odd ones from the bounds' own powers.
R pow(R a, unsigned n)
{
    if (n == 0)
        return {1, 1};
    if (n % 2 == 0) {
        if (a.lo >= 0)
            return {powDown(a.lo, n), powUp(a.hi, n)};
        if (a.hi <= 0)
            return {powDown(-a.hi, n), powUp(-a.lo, n)};
        return {0, powUp(std::max(-a.lo, a.hi), n)};
    }
    const double lo = a.lo >= 0 ? powDown(a.lo, n) : -powUp(-a.lo, n);
    const double hi = a.hi >= 0 ? powUp(a.hi, n) : -powDown(-a.hi, n);
    return {lo, hi};
}

RealJet gaveUp()
{
    RealJet j;
    j.givesUp = true;
    return j;
}

// A jet from its parts: given up when a value or rate bound is not finite, without a bend when
// the bend's is not.
RealJet made(R value, R rate, R bend, bool bendKnown)
{
    RealJet j{value, rate, bend, bendKnown, false};
    if (!finite(value) || !finite(rate))
        j.givesUp = true;
    else if (!bendKnown || !finite(bend))
        j.bendKnown = false;
    return j;
}

} // namespace

RealJet realConstant(ext::Extended c)
{
    return made({ext::toDoubleDown(c), ext::toDoubleUp(c)}, {}, {}, true);
}

RealJet realCoordinate(double a, double b)
{
    const double d = b - a;
    return made({std::min(a, b), std::max(a, b)}, {down(d), up(d)}, {}, true);
}

RealJet add(const RealJet &a, const RealJet &b)
{
    if (a.givesUp || b.givesUp)
        return gaveUp();
    const bool known = a.bendKnown && b.bendKnown;
    return made(add(a.value, b.value), add(a.rate, b.rate), known ? add(a.bend, b.bend) : R{}, known);
}

RealJet sub(const RealJet &a, const RealJet &b)
{
    if (a.givesUp || b.givesUp)
        return gaveUp();
    const bool known = a.bendKnown && b.bendKnown;
    return made(sub(a.value, b.value), sub(a.rate, b.rate), known ? sub(a.bend, b.bend) : R{}, known);
}

RealJet neg(const RealJet &a)
{
    RealJet j = a;
    j.value = neg(a.value);
    j.rate = neg(a.rate);
    j.bend = neg(a.bend);
    return j;
}

RealJet mul(const RealJet &a, const RealJet &b)
{
    if (a.givesUp || b.givesUp)
        return gaveUp();
    const R rate = add(mul(a.rate, b.value), mul(a.value, b.rate));
    const bool known = a.bendKnown && b.bendKnown;
    const R bend =
        known ? add(add(mul(a.bend, b.value), twice(mul(a.rate, b.rate))), mul(a.value, b.bend)) : R{};
    return made(mul(a.value, b.value), rate, bend, known);
}

RealJet div(const RealJet &a, const RealJet &b)
{
    if (a.givesUp || b.givesUp || !(b.value.lo > 0 || b.value.hi < 0))
        return gaveUp();
    // q = a / b: q' = (a' - q b') / b, q'' = (a'' - 2 q' b' - q b'') / b, with q's own interval.
    const R q = div(a.value, b.value);
    const R rate = div(sub(a.rate, mul(q, b.rate)), b.value);
    const bool known = a.bendKnown && b.bendKnown;
    const R bend =
        known ? div(sub(sub(a.bend, twice(mul(rate, b.rate))), mul(q, b.bend)), b.value) : R{};
    return made(q, rate, bend, known);
}

RealJet sqr(const RealJet &a)
{
    if (a.givesUp)
        return gaveUp();
    const R bend = a.bendKnown ? twice(add(sqr(a.rate), mul(a.value, a.bend))) : R{};
    return made(sqr(a.value), mul(twice(a.value), a.rate), bend, a.bendKnown);
}

RealJet pow(const RealJet &a, int n)
{
    if (a.givesUp)
        return gaveUp();
    if (n == 0)
        return made({1, 1}, {}, {}, true);
    if (n < 0)
        return div(made({1, 1}, {}, {}, true), pow(a, -n));
    if (n == 1)
        return a;
    if (n == 2)
        return sqr(a);
    const auto u = static_cast<unsigned>(n);
    const R n1 = mul(R{double(n), double(n)}, pow(a.value, u - 1));
    const R rate = mul(n1, a.rate);
    const R bend = a.bendKnown ? add(mul(mul(R{double(n) * (n - 1), double(n) * (n - 1)}, pow(a.value, u - 2)),
                                         sqr(a.rate)),
                                     mul(n1, a.bend))
                               : R{};
    return made(pow(a.value, u), rate, bend, a.bendKnown);
}

RealJet sqrt(const RealJet &a)
{
    if (a.givesUp || !(a.value.lo > 0))
        return gaveUp();
    // r = sqrt(a): r' = a' / (2r), r'' = (a'' - 2 r'^2) / (2r).
    const R root = {downFromZero(std::sqrt(a.value.lo)), up(std::sqrt(a.value.hi))};
    if (!(root.lo > 0))
        return gaveUp();
    const R rate = div(a.rate, twice(root));
    const R bend = a.bendKnown ? div(sub(a.bend, twice(sqr(rate))), twice(root)) : R{};
    return made(root, rate, bend, a.bendKnown);
}

RealJet abs(const RealJet &a)
{
    if (a.givesUp || a.value.lo >= 0)
        return a;
    if (a.value.hi <= 0)
        return neg(a);
    // A kink inside the piece: the rate takes both signs, the bend has no bound.
    const double m = std::max(std::fabs(a.rate.lo), std::fabs(a.rate.hi));
    return made({0, std::max(-a.value.lo, a.value.hi)}, {-m, m}, {}, false);
}

} // namespace curve
