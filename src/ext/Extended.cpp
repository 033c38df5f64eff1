// The out-of-line part of the extended arithmetic: the faults, division and square root. Every
// check is explicit (no hardware traps), so Qt's own floating-point work is unaffected.
#include "Extended.h"

#include <cmath>

namespace ext {

void throwInvalidOperation()
{
    throw InvalidOperation();
}

void throwDivisionByZero()
{
    throw DivisionByZero();
}

void throwOverflow()
{
    throw Overflow();
}

Extended div(Extended a, Extended b)
{
    detail::requireNumbers(a, b);
    if (b == 0) {
        if (a == 0)
            throw InvalidOperation();
        if (std::isfinite(a))
            throw DivisionByZero();
        // inf / 0 is an exact infinity, no fault.
        return std::signbit(a) != std::signbit(b) ? -HUGE_VALL : HUGE_VALL;
    }
    return detail::checked(a / b, a, b);
}

Extended sqrt(Extended a)
{
    if (std::isnan(a) || a < 0)
        throw InvalidOperation();
    return std::sqrt(a);
}

} // namespace ext
