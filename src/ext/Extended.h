// Extended (80-bit) arithmetic in software, identical on every architecture, with the program's
// floating-point fault policy: invalid operation, division by zero and overflow raise errors;
// underflow, denormals and inexactness don't. Values and faults are those of an x87 unit rounding
// to nearest with a 64-bit mantissa and every exception masked, checked after each operation.
#pragma once

#include <bit>
#include <concepts>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <utility>

namespace ext {

// A value held as a sign, a 15-bit biased exponent and a 64-bit significand whose integer bit is
// explicit: the x87 extended format, bit for bit. Exponent field 0 holds zero and the denormals,
// 0x7FFF the infinities (significand 0x8000000000000000) and NaNs (any other significand).
// Encodings the x87 unit calls unsupported (an exponent field of 1 .. 0x7FFE without the integer
// bit) count as NaN. Example: Extended(1.5) has the bits 0x3FFF, 0xC000000000000000.
class Extended {
public:
    constexpr Extended() = default; // +0

    // Exact: every 64-bit real is an extended value. A NaN stays a NaN, which every operation refuses.
    constexpr Extended(double v)
    {
        const auto bits = __builtin_bit_cast(std::uint64_t, v);
        const auto sign = static_cast<std::uint16_t>((bits >> 63) << 15);
        const auto exponent = static_cast<std::uint32_t>(bits >> 52) & 0x7FF;
        const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
        if (exponent == 0x7FF) {
            signExp_ = sign | 0x7FFF;
            significand_ = fraction == 0 ? kIntegerBit : kIntegerBit | (std::uint64_t{1} << 62) | (fraction << 11);
        } else if (exponent == 0) {
            signExp_ = sign;
            if (fraction != 0) {
                // A 64-bit denormal is a normal extended value: fraction * 2^-1074.
                const int shift = std::countl_zero(fraction);
                significand_ = fraction << shift;
                signExp_ = static_cast<std::uint16_t>(sign | (kBias + 63 - 1074 - shift));
            }
        } else {
            significand_ = (fraction | (std::uint64_t{1} << 52)) << 11;
            signExp_ = static_cast<std::uint16_t>(sign | (exponent - 1023 + kBias));
        }
    }

    // Exact for every integer type of up to 64 bits. Example: Extended(-3) == -Extended(3.0).
    template <std::integral I>
    constexpr Extended(I v)
    {
        if (v == 0)
            return;
        const bool negative = v < 0;
        const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
        const int shift = std::countl_zero(magnitude);
        significand_ = magnitude << shift;
        signExp_ = static_cast<std::uint16_t>((negative ? 0x8000 : 0) | (kBias + 63 - shift));
    }

    // Wider reals would be rounded on the way in; say Extended::fromBits instead.
    template <std::floating_point F>
        requires(sizeof(F) > sizeof(double))
    Extended(F) = delete;

    // Any bit pattern, taken as it is. Example: fromBits(0x3FFB, 0xCCCCCCCCCCCCCCCD) is kOneTenth.
    static constexpr Extended fromBits(std::uint16_t signAndExponent, std::uint64_t significand)
    {
        Extended v;
        v.signExp_ = signAndExponent;
        v.significand_ = significand;
        return v;
    }
    constexpr std::uint16_t signAndExponent() const { return signExp_; }
    constexpr std::uint64_t significand() const { return significand_; }
    constexpr std::uint32_t biasedExponent() const { return signExp_ & 0x7FFFu; }
    constexpr bool signBit() const { return (signExp_ & 0x8000u) != 0; }

    constexpr bool isNaN() const
    {
        const std::uint32_t e = biasedExponent();
        return e == 0x7FFF ? significand_ != kIntegerBit : e != 0 && (significand_ & kIntegerBit) == 0;
    }
    constexpr bool isInf() const { return biasedExponent() == 0x7FFF && significand_ == kIntegerBit; }
    constexpr bool isFinite() const { return biasedExponent() != 0x7FFF && !isNaN(); }
    constexpr bool isZero() const { return biasedExponent() == 0 && significand_ == 0; }

    // The sign flipped, exactly and without a fault (also for NaN, which stays a NaN).
    constexpr Extended operator-() const { return fromBits(signExp_ ^ 0x8000u, significand_); }

    // Equality of the bit patterns: -0 differs from +0 and a NaN equals its own bits. The
    // arithmetic's comparisons are less and greater.
    friend constexpr bool operator==(const Extended &, const Extended &) = default;

    static constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
    static constexpr std::int32_t kBias = 16383;

private:
    std::uint64_t significand_ = 0;
    std::uint16_t signExp_ = 0;
};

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

__extension__ typedef unsigned __int128 u128; // both gcc and clang have it on every 64-bit target

// 64-bit targets multiply to 128 bits in one instruction and divide 128 by 64 bits in the
// runtime's few instructions; 32-bit ones (WebAssembly) emulate every 128-bit product and
// quotient through general runtime calls, so there the cores use the 64-bit halves below.
inline constexpr bool kNative128 = sizeof(void *) >= 8;

// a * b as two 64-bit words, from 32-bit halves.
constexpr void mulWideHalves(std::uint64_t a, std::uint64_t b, std::uint64_t &hi, std::uint64_t &lo)
{
    const std::uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32, b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
    const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const std::uint64_t mid = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
    lo = (mid << 32) | (p00 & 0xFFFFFFFFu);
    hi = p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32);
}

constexpr void mulWide(std::uint64_t a, std::uint64_t b, std::uint64_t &hi, std::uint64_t &lo)
{
    if constexpr (kNative128) {
        const u128 p = static_cast<u128>(a) * b;
        hi = static_cast<std::uint64_t>(p >> 64);
        lo = static_cast<std::uint64_t>(p);
    } else {
        mulWideHalves(a, b, hi, lo);
    }
}

// (hi * 2^64 + lo) / d with d's top bit set and hi < d, so that the quotient has 64 bits: the
// schoolbook division in 32-bit digits, each digit estimated from the divisor's top half and
// corrected at most twice.
constexpr std::uint64_t divWideHalves(std::uint64_t hi, std::uint64_t lo, std::uint64_t d, std::uint64_t &rem)
{
    constexpr std::uint64_t base = std::uint64_t(1) << 32;
    const std::uint64_t d1 = d >> 32, d0 = d & 0xFFFFFFFFu;
    const std::uint64_t lo1 = lo >> 32, lo0 = lo & 0xFFFFFFFFu;
    std::uint64_t q1 = hi / d1;
    std::uint64_t r = hi - q1 * d1;
    while (q1 >= base || q1 * d0 > ((r << 32) | lo1)) {
        --q1;
        r += d1;
        if (r >= base)
            break;
    }
    const std::uint64_t mid = (hi << 32) + lo1 - q1 * d; // the partial remainder, below d
    std::uint64_t q0 = mid / d1;
    r = mid - q0 * d1;
    while (q0 >= base || q0 * d0 > ((r << 32) | lo0)) {
        --q0;
        r += d1;
        if (r >= base)
            break;
    }
    rem = (mid << 32) + lo0 - q0 * d;
    return (q1 << 32) | q0;
}

constexpr std::uint64_t divWide(std::uint64_t hi, std::uint64_t lo, std::uint64_t d, std::uint64_t &rem)
{
    if constexpr (kNative128) {
        const u128 n = (static_cast<u128>(hi) << 64) | lo;
        const auto q = static_cast<std::uint64_t>(n / d);
        rem = lo - q * d;
        return q;
    } else {
        return divWideHalves(hi, lo, d, rem);
    }
}

// Both operands normal: exponent field 1 .. 0x7FFE with the integer bit. Everything else (zeros,
// denormals, infinities, NaNs) takes the out-of-line path.
constexpr bool bothNormal(Extended a, Extended b)
{
    return a.biasedExponent() - 1u < 0x7FFEu && b.biasedExponent() - 1u < 0x7FFEu &&
           (a.significand() & b.significand() & Extended::kIntegerBit) != 0;
}

// A finite nonzero value with its significand shifted up to the integer bit; a denormal gets
// an exponent below 1. A pseudo-denormal (field 0 with the integer bit) is read as the x87 reads
// it, with exponent 1. The form the slow paths of the operations and the directed roundings of
// the intervals work on.
struct Unpacked {
    bool sign;
    std::int32_t exp;
    std::uint64_t sig;
};

inline Unpacked unpack(Extended v)
{
    std::int32_t exp = static_cast<std::int32_t>(v.biasedExponent());
    std::uint64_t sig = v.significand();
    if (exp == 0) {
        const int shift = std::countl_zero(sig);
        sig <<= shift;
        exp = 1 - shift;
    }
    return {v.signBit(), exp, sig};
}

// The exact value (-1)^sign * (sig + extra / 2^64) * 2^(exp - 16383 - 63) with sig's top bit set,
// rounded once to nearest, ties to even. extra's top bit is the half bit, the others are sticky.
// Results beyond the range are Overflow; below it they become denormals or zero silently.
Extended roundPackOutOfRange(bool sign, std::int32_t exp, std::uint64_t sig, std::uint64_t extra);

inline Extended roundPack(bool sign, std::int32_t exp, std::uint64_t sig, std::uint64_t extra)
{
    if (static_cast<std::uint32_t>(exp - 1) < 0x7FFEu) [[likely]] {
        if (extra > Extended::kIntegerBit || (extra == Extended::kIntegerBit && (sig & 1) != 0)) {
            if (++sig == 0) {
                sig = Extended::kIntegerBit;
                if (++exp == 0x7FFF) [[unlikely]]
                    throwOverflow();
            }
        }
        return Extended::fromBits(static_cast<std::uint16_t>((sign ? 0x8000 : 0) | exp), sig);
    }
    return roundPackOutOfRange(sign, exp, sig, extra);
}

// How the cores round their exact results: to nearest with the fault policy, unless a caller
// asks for another rule (the intervals round outward, without faults).
struct RoundToNearest {
    static Extended pack(bool sign, std::int32_t exp, std::uint64_t sig, std::uint64_t extra)
    {
        return roundPack(sign, exp, sig, extra);
    }
};

// The cores take finite nonzero operands with normalized significands (top bit set) and
// exponents that may lie below 1 (denormals, normalized).
template <class Round = RoundToNearest>
inline Extended addCore(bool sa, std::int32_t ea, std::uint64_t ma, bool sb, std::int32_t eb, std::uint64_t mb)
{
    if (ea < eb || (ea == eb && ma < mb)) {
        std::swap(sa, sb);
        std::swap(ea, eb);
        std::swap(ma, mb);
    }
    // The exact operands as 128-bit fixed point, two 64-bit words each (wasm32 has no 128-bit
    // shifts but runtime calls): a = ma:0, b = mb:0 shifted right by d, its lost bits kept sticky.
    const std::int32_t d = ea - eb;
    std::uint64_t bh = mb, bl = 0;
    if (d >= 128) {
        bh = 0;
        bl = 1; // only its stickiness is left
    } else if (d > 64) {
        bh = 0;
        bl = (mb >> (d - 64)) | static_cast<std::uint64_t>((mb << (128 - d)) != 0);
    } else if (d == 64) {
        bh = 0;
        bl = mb;
    } else if (d > 0) {
        bh = mb >> d;
        bl = mb << (64 - d);
    }
    std::int32_t e = ea;
    if (sa == sb) {
        std::uint64_t hi = ma + bh;
        std::uint64_t lo = bl;
        if (hi < ma) { // carried out of 128 bits
            lo = (lo >> 1) | (lo & 1) | (hi << 63);
            hi = (hi >> 1) | (std::uint64_t(1) << 63);
            ++e;
        }
        return Round::pack(sa, e, hi, lo);
    }
    if (d == 0 && ma == mb)
        return Extended(); // exact cancellation is +0 when rounding to nearest (and for intervals)
    std::uint64_t hi = ma - bh - static_cast<std::uint64_t>(bl != 0);
    std::uint64_t lo = std::uint64_t(0) - bl;
    const int shift = hi != 0 ? std::countl_zero(hi) : 64 + std::countl_zero(lo);
    if (shift >= 64) {
        hi = lo << (shift - 64);
        lo = 0;
    } else if (shift > 0) {
        hi = (hi << shift) | (lo >> (64 - shift));
        lo <<= shift;
    }
    e -= shift;
    return Round::pack(sa, e, hi, lo);
}

template <class Round = RoundToNearest>
inline Extended mulCore(bool sign, std::int32_t ea, std::uint64_t ma, std::int32_t eb, std::uint64_t mb)
{
    std::uint64_t hi = 0, lo = 0;
    mulWide(ma, mb, hi, lo);
    std::int32_t e = ea + eb - Extended::kBias + 1;
    if ((hi >> 63) == 0) {
        hi = (hi << 1) | (lo >> 63);
        lo <<= 1;
        --e;
    }
    return Round::pack(sign, e, hi, lo);
}

template <class Round = RoundToNearest>
inline Extended divCore(bool sign, std::int32_t ea, std::uint64_t ma, std::int32_t eb, std::uint64_t mb)
{
    // The quotient gets exactly 64 bits; the remainder decides the half bit and the sticky bit.
    std::uint64_t hi, lo;
    std::int32_t e;
    if (ma < mb) {
        hi = ma;
        lo = 0;
        e = ea - eb + Extended::kBias - 1;
    } else {
        hi = ma >> 1;
        lo = ma << 63;
        e = ea - eb + Extended::kBias;
    }
    std::uint64_t r = 0;
    const std::uint64_t q = divWide(hi, lo, mb, r);
    std::uint64_t extra = 0;
    if (r != 0) {
        const std::uint64_t rest = mb - r; // r > rest: above the half; r == rest: the half itself
        extra = r > rest ? Extended::kIntegerBit | 1 : r == rest ? Extended::kIntegerBit : 1;
    }
    return Round::pack(sign, e, q, extra);
}

// The cases that are not two normal operands: NaN, infinities, zeros, denormals.
Extended addSpecial(Extended a, Extended b);
Extended mulSpecial(Extended a, Extended b);
Extended divSpecial(Extended a, Extended b);
bool lessSpecial(Extended a, Extended b);
double storeSpecial(Extended v);

// Rounds to an integer (nearest, ties to even); nothing when v is not finite or the result does
// not fit 32 bits.
constexpr std::optional<std::int32_t> roundedInt32(Extended v)
{
    const std::uint32_t e = v.biasedExponent();
    const std::uint64_t sig = v.significand();
    if (e == 0x7FFF || (e != 0 && (sig & Extended::kIntegerBit) == 0))
        return std::nullopt;
    if (e < Extended::kBias - 1) // below one half, denormals and zeros included
        return 0;
    if (e > Extended::kBias + 31)
        return std::nullopt;
    const int shift = Extended::kBias + 63 - static_cast<int>(e); // 32 .. 64
    std::uint64_t whole = shift == 64 ? 0 : sig >> shift;
    const std::uint64_t fraction = shift == 64 ? sig : sig << (64 - shift);
    if (fraction > Extended::kIntegerBit || (fraction == Extended::kIntegerBit && (whole & 1) != 0))
        ++whole;
    if (v.signBit()) {
        if (whole > std::uint64_t{1} << 31)
            return std::nullopt;
        return static_cast<std::int32_t>(-static_cast<std::int64_t>(whole));
    }
    if (whole > 0x7FFFFFFFu)
        return std::nullopt;
    return static_cast<std::int32_t>(whole);
}

} // namespace detail

// Each operation rounds its exact result once to the extended format (nearest, ties to even).
// Fails with InvalidOperation on a NaN operand, inf - inf, 0 * inf, 0 / 0 and inf / inf;
// with DivisionByZero for finite nonzero / 0; with Overflow when finite operands give an
// infinite result. x - x is +0; inf / 0 is an infinity without a fault.
// Example: div(1, 0) throws DivisionByZero, div(1, 3) = 0x1.5555555555555556p-2.
inline Extended add(Extended a, Extended b)
{
    if (detail::bothNormal(a, b)) [[likely]]
        return detail::addCore(a.signBit(), static_cast<std::int32_t>(a.biasedExponent()), a.significand(),
                               b.signBit(), static_cast<std::int32_t>(b.biasedExponent()), b.significand());
    return detail::addSpecial(a, b);
}
inline Extended sub(Extended a, Extended b)
{
    return add(a, -b);
}
inline Extended mul(Extended a, Extended b)
{
    if (detail::bothNormal(a, b)) [[likely]]
        return detail::mulCore(a.signBit() != b.signBit(), static_cast<std::int32_t>(a.biasedExponent()),
                               a.significand(), static_cast<std::int32_t>(b.biasedExponent()), b.significand());
    return detail::mulSpecial(a, b);
}
inline Extended div(Extended a, Extended b)
{
    if (detail::bothNormal(a, b)) [[likely]]
        return detail::divCore(a.signBit() != b.signBit(), static_cast<std::int32_t>(a.biasedExponent()),
                               a.significand(), static_cast<std::int32_t>(b.biasedExponent()), b.significand());
    return detail::divSpecial(a, b);
}
// Fails with InvalidOperation below zero (and for NaN); sqrt(-0) is -0, sqrt(inf) is inf.
// Example: sqrt(2) = 0x1.6a09e667f3bcc908p0.
Extended sqrt(Extended a);

// One tenth held with a 64-bit mantissa (0xCCCCCCCCCCCCCCCDp-67), the factor of the axes'
// step search.
inline constexpr Extended kOneTenth = Extended::fromBits(0x3FFB, 0xCCCCCCCCCCCCCCCD);

// Ordered comparisons; -0 and +0 are equal; a NaN operand is InvalidOperation.
// Example: less(-0.0, 0) is false, less(1, 2) is true.
inline bool less(Extended a, Extended b)
{
    if (detail::bothNormal(a, b)) [[likely]] {
        if (a.signBit() != b.signBit())
            return a.signBit();
        const auto key = [](Extended v) {
            return (static_cast<detail::u128>(v.biasedExponent()) << 64) | v.significand();
        };
        return a.signBit() ? key(b) < key(a) : key(a) < key(b);
    }
    return detail::lessSpecial(a, b);
}
inline bool greater(Extended a, Extended b)
{
    return less(b, a);
}

// Rounds to the nearest 64-bit real (ties to even), denormal results once at their own
// precision. A finite value beyond the 64-bit range is Overflow; values below it become
// denormals or zero silently; infinities pass unchanged; NaN is InvalidOperation.
// Example: store(Extended::fromBits(0x43FF, 1ull << 63)) (2^1024) throws Overflow.
inline double store(Extended v)
{
    const std::uint32_t e = v.biasedExponent();
    const std::uint64_t sig = v.significand();
    // Results in the normal 64-bit range: exponent field 15361 .. 17406 (2^-1022 .. 2^1023).
    if (e - 15361u <= 2045u && (sig & Extended::kIntegerBit) != 0) [[likely]] {
        std::uint64_t mantissa = sig >> 11;
        const std::uint64_t rest = sig << 53;
        if (rest > Extended::kIntegerBit || (rest == Extended::kIntegerBit && (mantissa & 1) != 0))
            ++mantissa; // a carry to 2^53 moves on into the exponent below
        const std::uint64_t bits = (static_cast<std::uint64_t>(e - 15361u) << 52) + mantissa;
        if ((bits >> 52) == 0x7FF) [[unlikely]]
            throwOverflow();
        return __builtin_bit_cast(double, bits | (static_cast<std::uint64_t>(v.signBit()) << 63));
    }
    return detail::storeSpecial(v);
}

// The same rounding as roundToInt32 without the fault: nothing when the value is not finite or
// the rounded value does not fit. Example: tryRoundToInt32(2147483647.5) is empty.
inline std::optional<std::int32_t> tryRoundToInt32(Extended v)
{
    return detail::roundedInt32(v);
}

// Rounds to the nearest 32-bit signed integer, an exact half going to the even neighbour.
// InvalidOperation when the rounded value does not fit, for infinities and NaN.
// Example: roundToInt32(2.5) = 2, roundToInt32(2147483647.5) throws InvalidOperation.
inline std::int32_t roundToInt32(Extended v)
{
    const std::optional<std::int32_t> r = detail::roundedInt32(v);
    if (!r) [[unlikely]]
        throwInvalidOperation();
    return *r;
}

} // namespace ext
