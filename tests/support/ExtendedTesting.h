// Test helpers for the extended type: values written as long double literals, exact hex text
// for failure messages, named edge values, and on amd64 and i386 the x87 unit as the reference,
// with the fault checks the program made when it computed on that unit.
#pragma once

#include "ext/Extended.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>

#if defined(__x86_64__) || defined(__i386__)
#define NT_HAVE_X87 1
#else
#define NT_HAVE_X87 0
#endif

namespace ext_test {

using ext::Extended;

inline constexpr Extended kInf = Extended::fromBits(0x7FFF, Extended::kIntegerBit);
inline constexpr Extended kNaN = Extended::fromBits(0x7FFF, 0xC000000000000000);
inline constexpr Extended kMax = Extended::fromBits(0x7FFE, ~std::uint64_t{0});
inline constexpr Extended kMinNormal = Extended::fromBits(0x0001, Extended::kIntegerBit);
inline constexpr Extended kMinDenormal = Extended::fromBits(0x0000, 1);

// "0x1.8000000000000000p+0 (3fff c000000000000000)": the value and its bits.
inline std::string hex(Extended v)
{
    char buffer[96];
    const std::uint32_t e = v.biasedExponent();
    const char *sign = v.signBit() ? "-" : "";
    if (v.isInf())
        std::snprintf(buffer, sizeof buffer, "%sinf", sign);
    else if (v.isNaN())
        std::snprintf(buffer, sizeof buffer, "nan");
    else
        std::snprintf(buffer, sizeof buffer, "%s0x%" PRIx64 "p%+d", sign, v.significand(),
                      static_cast<int>(e == 0 ? 1 : e) - Extended::kBias - 63);
    std::string text = buffer;
    std::snprintf(buffer, sizeof buffer, " (%04x %016" PRIx64 ")", v.signAndExponent(), v.significand());
    return text + buffer;
}

// A long double that is an extended value (any literal on the x87; on a 128-bit quad one with
// at most 64 significant bits and in the extended range), taken exactly. Anything else is a
// mistake in the test and ends it.
inline Extended X(long double v)
{
    if (std::isnan(v))
        return kNaN;
    const bool negative = std::signbit(v);
    if (std::isinf(v))
        return negative ? -kInf : kInf;
    if (v == 0)
        return negative ? -Extended() : Extended();
    int e = 0;
    const long double fraction = std::frexp(std::fabs(v), &e); // [0.5, 1) * 2^e
    const long double scaled = std::ldexp(fraction, 64);
    std::int32_t field = e + Extended::kBias - 1;
    auto sig = static_cast<std::uint64_t>(scaled);
    bool exact = static_cast<long double>(sig) == scaled && field < 0x7FFF;
    if (field <= 0) {
        const int shift = 1 - field;
        exact = exact && shift < 64 && (sig & ((std::uint64_t{1} << shift) - 1)) == 0;
        sig = shift < 64 ? sig >> shift : 0;
        field = 0;
    }
    if (!exact) {
        std::fprintf(stderr, "not an extended value: %La\n", v);
        std::abort();
    }
    return Extended::fromBits(static_cast<std::uint16_t>((negative ? 0x8000 : 0) | field), sig);
}

// The same value as a long double: exact on the x87 and on a 128-bit quad.
inline long double toLongDouble(Extended v)
{
    if (v.isNaN())
        return NAN;
    const long double sign = v.signBit() ? -1.0L : 1.0L;
    if (v.isInf())
        return sign * INFINITY;
    const std::uint32_t e = v.biasedExponent();
    return sign * std::ldexp(static_cast<long double>(v.significand()),
                             static_cast<int>(e == 0 ? 1 : e) - Extended::kBias - 63);
}

enum class Fault { None, Invalid, DivByZero, Overflow };

inline const char *name(Fault f)
{
    switch (f) {
    case Fault::None: return "none";
    case Fault::Invalid: return "invalid";
    case Fault::DivByZero: return "division by zero";
    case Fault::Overflow: return "overflow";
    }
    return "?";
}

// Runs op and tells which fault it raised; on success stores its result.
template <typename Op, typename Result>
Fault faultOf(Op &&op, Result &result)
{
    try {
        result = op();
        return Fault::None;
    } catch (const ext::InvalidOperation &) {
        return Fault::Invalid;
    } catch (const ext::DivisionByZero &) {
        return Fault::DivByZero;
    } catch (const ext::Overflow &) {
        return Fault::Overflow;
    }
}

#if NT_HAVE_X87
// The x87 unit in its default state (round to nearest, 64-bit precision, exceptions masked) with
// explicit checks after each operation; throws the program's fault types.
namespace x87 {

static_assert(sizeof(long double) >= 10 && __LDBL_MANT_DIG__ == 64, "the x87 extended format");

// The x87 format in memory: the significand's eight bytes, then sign and exponent, little-endian.
inline long double in(Extended v)
{
    long double x = 0;
    const std::uint64_t sig = v.significand();
    const std::uint16_t se = v.signAndExponent();
    std::memcpy(reinterpret_cast<unsigned char *>(&x), &sig, 8);
    std::memcpy(reinterpret_cast<unsigned char *>(&x) + 8, &se, 2);
    return x;
}
inline Extended out(long double x)
{
    std::uint64_t sig = 0;
    std::uint16_t se = 0;
    std::memcpy(&sig, reinterpret_cast<const unsigned char *>(&x), 8);
    std::memcpy(&se, reinterpret_cast<const unsigned char *>(&x) + 8, 2);
    return Extended::fromBits(se, sig);
}

inline void requireNumbers(long double a, long double b)
{
    if (std::isnan(a) || std::isnan(b))
        throw ext::InvalidOperation();
}

inline Extended checked(long double result, long double a, long double b)
{
    if (std::isnan(result))
        throw ext::InvalidOperation();
    if (std::isinf(result) && std::isfinite(a) && std::isfinite(b))
        throw ext::Overflow();
    return out(result);
}

// Each step apart, through memory, so the compiler cannot fold or reorder them.
inline long double opaque(long double v)
{
    volatile long double x = v;
    return x;
}

inline Extended add(Extended a, Extended b)
{
    const long double x = opaque(in(a)), y = opaque(in(b));
    requireNumbers(x, y);
    return checked(opaque(x + y), x, y);
}
inline Extended sub(Extended a, Extended b)
{
    const long double x = opaque(in(a)), y = opaque(in(b));
    requireNumbers(x, y);
    return checked(opaque(x - y), x, y);
}
inline Extended mul(Extended a, Extended b)
{
    const long double x = opaque(in(a)), y = opaque(in(b));
    requireNumbers(x, y);
    return checked(opaque(x * y), x, y);
}
inline Extended div(Extended a, Extended b)
{
    const long double x = opaque(in(a)), y = opaque(in(b));
    requireNumbers(x, y);
    if (y == 0) {
        if (x == 0)
            throw ext::InvalidOperation();
        if (std::isfinite(x))
            throw ext::DivisionByZero();
        return std::signbit(x) != std::signbit(y) ? -kInf : kInf;
    }
    return checked(opaque(x / y), x, y);
}
inline Extended sqrt(Extended a)
{
    const long double x = opaque(in(a));
    if (std::isnan(x) || x < 0)
        throw ext::InvalidOperation();
    return out(opaque(std::sqrt(x)));
}
inline bool less(Extended a, Extended b)
{
    const long double x = opaque(in(a)), y = opaque(in(b));
    requireNumbers(x, y);
    return x < y;
}
inline bool greater(Extended a, Extended b)
{
    const long double x = opaque(in(a)), y = opaque(in(b));
    requireNumbers(x, y);
    return x > y;
}
inline double store(Extended v)
{
    const long double x = opaque(in(v));
    if (std::isnan(x))
        throw ext::InvalidOperation();
    volatile double d = static_cast<double>(x);
    if (std::isinf(d) && std::isfinite(x))
        throw ext::Overflow();
    return d;
}
inline std::optional<std::int32_t> tryRoundToInt32(Extended v)
{
    const long double x = opaque(in(v));
    if (!std::isfinite(x))
        return std::nullopt;
    const long double r = opaque(std::nearbyint(x)); // frndint, to nearest with ties to even
    if (r < -2147483648.0L || r > 2147483647.0L)
        return std::nullopt;
    return static_cast<std::int32_t>(r);
}
inline std::int32_t roundToInt32(Extended v)
{
    const std::optional<std::int32_t> r = x87::tryRoundToInt32(v);
    if (!r)
        throw ext::InvalidOperation();
    return *r;
}

} // namespace x87
#endif

} // namespace ext_test

namespace ext {
// GoogleTest prints values through this.
inline void PrintTo(const Extended &v, std::ostream *os)
{
    *os << ext_test::hex(v);
}
} // namespace ext
