// The map language's operations on jets: values by interval arithmetic, rates by the rules of
// differentiation on the same intervals, flags by what each operation may do on the piece.
#include "curve/Jet.h"

#include <cfloat>
#include <utility>

namespace curve {

namespace {

using ext::Extended;
using ext::Interval;

const Interval kZero = Interval::point(0);

// The largest finite value or an infinity: where the bounds saturate.
bool atTop(Extended v)
{
    return v.isInf() || (v.biasedExponent() == 0x7FFE && v.significand() == ~std::uint64_t{0});
}

// A value that reaches the top of the extended range overflows there (on all of the piece when
// all of its values do).
Jet checked(Jet &&j)
{
    const Interval &v = j.value;
    if ((atTop(v.lo) && !v.lo.signBit()) || (atTop(v.hi) && v.hi.signBit()))
        j.flags |= kUndefined;
    else if (atTop(v.hi) || atTop(v.lo))
        j.flags |= kPartlyUndefined;
    return std::move(j);
}

Jet unknown(std::uint8_t flags)
{
    return {Interval::entire(), Interval::entire(), flags};
}

} // namespace

Jet constant(Extended c)
{
    return checked({Interval::point(c), kZero, 0});
}

Jet coordinate(double a, double b)
{
    return {Interval::hull(a, b), {ext::addDown(b, -Extended(a)), ext::addUp(b, -Extended(a))}, 0};
}

Jet add(const Jet &a, const Jet &b)
{
    return checked({ext::add(a.value, b.value), ext::add(a.rate, b.rate), std::uint8_t(a.flags | b.flags)});
}

Jet sub(const Jet &a, const Jet &b)
{
    return checked({ext::sub(a.value, b.value), ext::sub(a.rate, b.rate), std::uint8_t(a.flags | b.flags)});
}

Jet neg(const Jet &a)
{
    return {ext::neg(a.value), ext::neg(a.rate), a.flags};
}

Jet mul(const Jet &a, const Jet &b)
{
    const Interval rate = ext::add(ext::mul(a.rate, b.value), ext::mul(a.value, b.rate));
    return checked({ext::mul(a.value, b.value), rate, std::uint8_t(a.flags | b.flags)});
}

Jet div(const Jet &a, const Jet &b)
{
    const std::uint8_t flags = a.flags | b.flags;
    if (b.value.isZero())
        return unknown(flags | kUndefined);
    if (b.value.containsZero()) {
        // Towards a pole: a divisor of one sign that reaches 0 and a dividend without 0 still
        // bound the quotient on one side, far from a picture near the pole.
        const Interval &n = a.value, &d = b.value;
        const bool dividendPositive = ext::isPositive(n.lo), dividendNegative = ext::isNegative(n.hi);
        const bool divisorUp = !ext::isNegative(d.lo), divisorDown = !ext::isPositive(d.hi);
        Jet j = unknown(flags | kMayJump);
        if (dividendPositive && divisorUp)
            j.value.lo = ext::divDown(n.lo, d.hi);
        else if (dividendNegative && divisorUp)
            j.value.hi = ext::divUp(n.hi, d.hi);
        else if (dividendPositive && divisorDown)
            j.value.hi = ext::divUp(n.lo, d.lo);
        else if (dividendNegative && divisorDown)
            j.value.lo = ext::divDown(n.hi, d.lo);
        return j;
    }
    // (a / b)' = (a' - (a / b) b') / b, with the quotient's own interval for a / b.
    const Interval q = ext::div(a.value, b.value);
    return checked({q, ext::div(ext::sub(a.rate, ext::mul(q, b.rate)), b.value), flags});
}

Jet sqr(const Jet &a)
{
    return checked({ext::sqr(a.value), ext::mul(ext::add(a.value, a.value), a.rate), a.flags});
}

Jet pow(const Jet &a, int n)
{
    if (n == 0)
        return {Interval::point(1), kZero, a.flags};
    if (n < 0)
        return div(Jet{Interval::point(1), kZero, a.flags}, pow(a, -n));
    if (n == 1)
        return a;
    const auto u = static_cast<unsigned>(n);
    const Interval rate = ext::mul(ext::mul(Interval::point(n), ext::pow(a.value, u - 1)), a.rate);
    return checked({ext::pow(a.value, u), rate, a.flags});
}

Jet sqrt(const Jet &a)
{
    std::uint8_t flags = a.flags;
    if (ext::isNegative(a.value.hi))
        return unknown(flags | kUndefined);
    if (ext::isNegative(a.value.lo))
        flags |= kPartlyUndefined;
    const Interval root = ext::sqrt(a.value);
    // (sqrt u)' = u' / (2 sqrt u): unbounded where the root reaches 0, unless u stands still.
    Interval rate = kZero;
    if (!a.rate.isZero())
        rate = ext::isPositive(root.lo) ? ext::div(a.rate, ext::add(root, root)) : Interval::entire();
    return {root, rate, flags};
}

Jet abs(const Jet &a)
{
    const Interval value = ext::abs(a.value);
    if (!ext::isNegative(a.value.lo))
        return {value, a.rate, a.flags};
    if (!ext::isPositive(a.value.hi))
        return {value, ext::neg(a.rate), a.flags};
    const Extended m = a.rate.magnitude();
    return {value, {-m, m}, a.flags};
}

Jet stored(const Jet &a)
{
    Jet j = a;
    if (ext::greater(j.value.lo, DBL_MAX) || ext::less(j.value.hi, -DBL_MAX))
        j.flags |= kUndefined;
    else if (ext::greater(j.value.hi, DBL_MAX) || ext::less(j.value.lo, -DBL_MAX))
        j.flags |= kPartlyUndefined;
    return j;
}

} // namespace curve
