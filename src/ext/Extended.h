// Extended (80-bit x87) arithmetic with the program's floating-point fault policy: invalid
// operation, division by zero and overflow raise errors; underflow, denormals and inexactness don't.
#pragma once

#include <cfloat>
#include <cstdint>
#include <optional>
#include <stdexcept>

static_assert(LDBL_MANT_DIG == 64, "the program needs long double to be the 80-bit extended format");

namespace ext {

// A value held with a 64-bit mantissa and a 15-bit exponent.
using Extended = long double;

// The three faults that abort an action. what() is the text shown in the error box.
class FloatingPointError : public std::runtime_error {
protected:
    explicit FloatingPointError(const char *message) : std::runtime_error(message) {}
};
class InvalidOperation : public FloatingPointError {
public:
    InvalidOperation() : FloatingPointError("Invalid floating point operation") {}
};
class DivisionByZero : public FloatingPointError {
public:
    DivisionByZero() : FloatingPointError("Floating point division by zero") {}
};
class Overflow : public FloatingPointError {
public:
    Overflow() : FloatingPointError("Floating point overflow") {}
};

// Raise the three faults; out of line, so the checks below stay small.
[[noreturn]] void throwInvalidOperation();
[[noreturn]] void throwDivisionByZero();
[[noreturn]] void throwOverflow();

namespace detail {

inline void requireNumbers(Extended a, Extended b)
{
    if (__builtin_isnan(a) || __builtin_isnan(b)) [[unlikely]]
        throwInvalidOperation();
}

// An invalid (NaN) result is InvalidOperation; an infinite result from finite operands Overflow.
inline Extended checked(Extended result, Extended a, Extended b)
{
    if (__builtin_isnan(result)) [[unlikely]]
        throwInvalidOperation();
    if (__builtin_isinf(result) && __builtin_isfinite(a) && __builtin_isfinite(b)) [[unlikely]]
        throwOverflow();
    return result;
}

} // namespace detail

// Each operation rounds its exact result once to the extended format (nearest, ties to even).
// Fails with InvalidOperation on a NaN operand, inf - inf, 0 * inf, 0 / 0 and inf / inf;
// with DivisionByZero for finite nonzero / 0; with Overflow when finite operands give an
// infinite result. Example: div(1, 0) throws DivisionByZero, div(1, 3) = 0x1.5555555555555556p-2.
inline Extended add(Extended a, Extended b)
{
    detail::requireNumbers(a, b);
    return detail::checked(a + b, a, b);
}
inline Extended sub(Extended a, Extended b)
{
    detail::requireNumbers(a, b);
    return detail::checked(a - b, a, b);
}
inline Extended mul(Extended a, Extended b)
{
    detail::requireNumbers(a, b);
    return detail::checked(a * b, a, b);
}
Extended div(Extended a, Extended b);
// Fails with InvalidOperation below zero; sqrt(-0) is -0.
Extended sqrt(Extended a);

// One tenth held with a 64-bit mantissa (0xCCCCCCCCCCCCCCCDp-67), the factor of the axes'
// step search.
inline constexpr Extended kOneTenth = 0.1L;

// Ordered comparisons; a NaN operand is InvalidOperation.
inline bool less(Extended a, Extended b)
{
    detail::requireNumbers(a, b);
    return a < b;
}
inline bool greater(Extended a, Extended b)
{
    detail::requireNumbers(a, b);
    return a > b;
}

// Rounds to the nearest 64-bit real (ties to even). A finite value beyond the 64-bit range is
// Overflow; values below it become denormals or zero silently; infinities pass unchanged.
// Example: store(0x1p1024L) throws Overflow, store(0x1p-1080L) = 0.
inline double store(Extended v)
{
    if (__builtin_isnan(v)) [[unlikely]]
        throwInvalidOperation();
    const double d = static_cast<double>(v);
    if (__builtin_isinf(d) && __builtin_isfinite(v)) [[unlikely]]
        throwOverflow();
    return d;
}

// The same rounding as roundToInt32 without the fault: nothing when the value is not finite or
// the rounded value does not fit. Example: tryRoundToInt32(2147483647.5) is empty.
inline std::optional<std::int32_t> tryRoundToInt32(Extended v)
{
    if (!__builtin_isfinite(v))
        return std::nullopt;
    Extended r;
    asm("frndint" : "=t"(r) : "0"(v));
    if (r < -2147483648.0L || r > 2147483647.0L)
        return std::nullopt;
    return static_cast<std::int32_t>(r);
}

// Rounds to the nearest 32-bit signed integer, an exact half going to the even neighbour.
// InvalidOperation when the rounded value does not fit, for infinities and NaN.
// Example: roundToInt32(2.5) = 2, roundToInt32(2147483647.5) throws InvalidOperation.
inline std::int32_t roundToInt32(Extended v)
{
    if (!__builtin_isfinite(v)) [[unlikely]]
        throwInvalidOperation();
    // frndint rounds in the x87 control word's mode, which the program never changes: to nearest,
    // ties to even. The range is checked after rounding, as the hardware's integer store does.
    Extended r;
    asm("frndint" : "=t"(r) : "0"(v));
    if (r < -2147483648.0L || r > 2147483647.0L) [[unlikely]]
        throwInvalidOperation();
    std::int32_t result;
    asm("fistpl %0" : "=m"(result) : "t"(r) : "st");
    return result;
}

} // namespace ext
