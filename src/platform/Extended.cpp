// Extended arithmetic with explicit fault checks on operands and results (no hardware traps,
// so Qt's own floating-point work is unaffected and every fault is deterministic).
#include "platform/Extended.h"

#include <cmath>

namespace ext {
namespace {

void requireNumbers(Extended a, Extended b)
{
    if (std::isnan(a) || std::isnan(b))
        throw InvalidOperation();
}

// Turns an invalid (NaN) result into InvalidOperation and an infinite result from finite
// operands into Overflow.
Extended checked(Extended result, Extended a, Extended b)
{
    if (std::isnan(result))
        throw InvalidOperation();
    if (std::isinf(result) && std::isfinite(a) && std::isfinite(b))
        throw Overflow();
    return result;
}

} // namespace

Extended add(Extended a, Extended b)
{
    requireNumbers(a, b);
    return checked(a + b, a, b);
}

Extended sub(Extended a, Extended b)
{
    requireNumbers(a, b);
    return checked(a - b, a, b);
}

Extended mul(Extended a, Extended b)
{
    requireNumbers(a, b);
    return checked(a * b, a, b);
}

Extended div(Extended a, Extended b)
{
    requireNumbers(a, b);
    if (b == 0) {
        if (a == 0)
            throw InvalidOperation();
        if (std::isfinite(a))
            throw DivisionByZero();
        // inf / 0 is an exact infinity, no fault.
        return std::signbit(a) != std::signbit(b) ? -HUGE_VALL : HUGE_VALL;
    }
    return checked(a / b, a, b);
}

Extended sqrt(Extended a)
{
    if (std::isnan(a) || a < 0)
        throw InvalidOperation();
    return std::sqrt(a);
}

bool less(Extended a, Extended b)
{
    requireNumbers(a, b);
    return a < b;
}

bool greater(Extended a, Extended b)
{
    requireNumbers(a, b);
    return a > b;
}

double store(Extended v)
{
    if (std::isnan(v))
        throw InvalidOperation();
    const double d = static_cast<double>(v);
    if (std::isinf(d) && std::isfinite(v))
        throw Overflow();
    return d;
}

std::int32_t roundToInt32(Extended v)
{
    if (!std::isfinite(v))
        throw InvalidOperation();
    // nearbyint uses the current rounding mode, which the program never changes: to nearest,
    // ties to even. The range is checked after rounding, as the hardware's integer store does.
    const Extended r = std::nearbyint(v);
    if (r < -2147483648.0L || r > 2147483647.0L)
        throw InvalidOperation();
    return static_cast<std::int32_t>(r);
}

} // namespace ext
