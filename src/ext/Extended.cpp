// The out-of-line part of the extended arithmetic: the faults, the special operands (NaN,
// infinities, zeros, denormals), rounding beyond the normal range, and the square root.
#include "ext/Extended.h"

#include <array>
#include <cstddef>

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

namespace detail {
namespace {

enum class Kind { Zero, Finite, Infinite, NaN };

Kind kindOf(Extended v)
{
    if (v.isNaN())
        return Kind::NaN;
    if (v.isInf())
        return Kind::Infinite;
    return v.isZero() ? Kind::Zero : Kind::Finite;
}

Extended signedZero(bool negative)
{
    return Extended::fromBits(negative ? 0x8000 : 0, 0);
}

Extended signedInfinity(bool negative)
{
    return Extended::fromBits(negative ? 0xFFFF : 0x7FFF, Extended::kIntegerBit);
}

// The same value in its one encoding (a pseudo-denormal becomes a normal value).
Extended canonical(Extended v)
{
    const Unpacked u = unpack(v);
    return roundPack(u.sign, u.exp, u.sig, 0);
}

} // namespace

Extended roundPackOutOfRange(bool sign, std::int32_t exp, std::uint64_t sig, std::uint64_t extra)
{
    if (exp >= 0x7FFF)
        throwOverflow();
    if (exp >= 1)
        return roundPack(sign, exp, sig, extra);
    // Tiny: shift down to the denormal grid first, so that the rounding happens once, there.
    const std::int32_t shift = 1 - exp;
    u128 x = (static_cast<u128>(sig) << 64) | extra;
    if (shift >= 128) {
        x = x != 0 ? 1 : 0;
    } else {
        const bool lost = (x << (128 - shift)) != 0;
        x = (x >> shift) | static_cast<u128>(lost);
    }
    auto s = static_cast<std::uint64_t>(x >> 64);
    const auto rest = static_cast<std::uint64_t>(x);
    if (rest > Extended::kIntegerBit || (rest == Extended::kIntegerBit && (s & 1) != 0))
        ++s; // the value rounded up to the smallest normal takes exponent 1 below
    const std::uint16_t field = (s & Extended::kIntegerBit) != 0 ? 1 : 0;
    return Extended::fromBits(static_cast<std::uint16_t>((sign ? 0x8000 : 0) | field), s);
}

Extended addSpecial(Extended a, Extended b)
{
    const Kind ka = kindOf(a);
    const Kind kb = kindOf(b);
    if (ka == Kind::NaN || kb == Kind::NaN)
        throwInvalidOperation();
    if (ka == Kind::Infinite) {
        if (kb == Kind::Infinite && a.signBit() != b.signBit())
            throwInvalidOperation();
        return a;
    }
    if (kb == Kind::Infinite)
        return b;
    if (ka == Kind::Zero)
        return kb == Kind::Zero ? signedZero(a.signBit() && b.signBit()) : canonical(b);
    if (kb == Kind::Zero)
        return canonical(a);
    const Unpacked ua = unpack(a);
    const Unpacked ub = unpack(b);
    return addCore(ua.sign, ua.exp, ua.sig, ub.sign, ub.exp, ub.sig);
}

Extended mulSpecial(Extended a, Extended b)
{
    const Kind ka = kindOf(a);
    const Kind kb = kindOf(b);
    const bool sign = a.signBit() != b.signBit();
    if (ka == Kind::NaN || kb == Kind::NaN)
        throwInvalidOperation();
    if (ka == Kind::Infinite || kb == Kind::Infinite) {
        if (ka == Kind::Zero || kb == Kind::Zero)
            throwInvalidOperation();
        return signedInfinity(sign);
    }
    if (ka == Kind::Zero || kb == Kind::Zero)
        return signedZero(sign);
    const Unpacked ua = unpack(a);
    const Unpacked ub = unpack(b);
    return mulCore(sign, ua.exp, ua.sig, ub.exp, ub.sig);
}

Extended divSpecial(Extended a, Extended b)
{
    const Kind ka = kindOf(a);
    const Kind kb = kindOf(b);
    const bool sign = a.signBit() != b.signBit();
    if (ka == Kind::NaN || kb == Kind::NaN)
        throwInvalidOperation();
    if (ka == Kind::Infinite) {
        if (kb == Kind::Infinite)
            throwInvalidOperation();
        return signedInfinity(sign); // inf / 0 included: an exact infinity, no fault
    }
    if (kb == Kind::Infinite)
        return signedZero(sign);
    if (kb == Kind::Zero) {
        if (ka == Kind::Zero)
            throwInvalidOperation();
        throwDivisionByZero();
    }
    if (ka == Kind::Zero)
        return signedZero(sign);
    const Unpacked ua = unpack(a);
    const Unpacked ub = unpack(b);
    return divCore(sign, ua.exp, ua.sig, ub.exp, ub.sig);
}

bool lessSpecial(Extended a, Extended b)
{
    const Kind ka = kindOf(a);
    const Kind kb = kindOf(b);
    if (ka == Kind::NaN || kb == Kind::NaN)
        throwInvalidOperation();
    if (ka == Kind::Zero && kb == Kind::Zero)
        return false;
    const bool na = ka != Kind::Zero && a.signBit();
    const bool nb = kb != Kind::Zero && b.signBit();
    if (na != nb)
        return na;
    // Same sign (a zero counting as positive): order by magnitude, zeros and infinities included.
    const auto magnitude = [](Kind k, Extended v) -> u128 {
        if (k == Kind::Zero)
            return 0;
        if (k == Kind::Infinite)
            return ~static_cast<u128>(0);
        const Unpacked u = unpack(v);
        // Exponents of denormals go below 1; offset them so the key stays unsigned.
        return (static_cast<u128>(static_cast<std::uint32_t>(u.exp + 128)) << 64) | u.sig;
    };
    const u128 ma = magnitude(ka, a);
    const u128 mb = magnitude(kb, b);
    return na ? mb < ma : ma < mb;
}

double storeSpecial(Extended v)
{
    const Kind k = kindOf(v);
    const std::uint64_t sign = static_cast<std::uint64_t>(v.signBit()) << 63;
    if (k == Kind::NaN)
        throwInvalidOperation();
    if (k == Kind::Infinite)
        return __builtin_bit_cast(double, sign | 0x7FF0000000000000);
    if (k == Kind::Zero)
        return __builtin_bit_cast(double, sign);
    const Unpacked u = unpack(v);
    if (u.exp > 15360 + 2046)
        throwOverflow();
    if (u.exp >= 15361)
        return store(canonical(v)); // a pseudo-denormal cannot get here; kept for safety
    // Below 2^-1022: the 64-bit denormal grid of 2^-1074, rounded once.
    const std::int32_t shift = 15372 - u.exp; // 12 or more
    if (shift > 64)
        return __builtin_bit_cast(double, sign);
    const std::uint64_t whole = shift == 64 ? 0 : u.sig >> shift;
    const std::uint64_t rest = shift == 64 ? u.sig : u.sig << (64 - shift);
    std::uint64_t mantissa = whole;
    if (rest > Extended::kIntegerBit || (rest == Extended::kIntegerBit && (mantissa & 1) != 0))
        ++mantissa; // 2^52 is the smallest normal, whose bits follow from the carry
    return __builtin_bit_cast(double, sign | mantissa);
}

} // namespace detail

namespace {

constexpr std::uint64_t floorRoot(detail::u128 n)
{
    detail::u128 remainder = 0;
    std::uint64_t root = 0;
    for (int i = 0; i < 64; ++i) {
        remainder = (remainder << 2) | (n >> 126);
        n <<= 2;
        const detail::u128 trial = (static_cast<detail::u128>(root) << 2) | 1;
        root <<= 1;
        if (remainder >= trial) {
            remainder -= trial;
            root |= 1;
        }
    }
    return root;
}

// For the top eight bits t (64 .. 255) of a 128-bit n of 127 or 128 bits: a start at or above
// sqrt(n), within 2^-7 of it, from which Newton's iteration needs no more than five steps.
constexpr auto kRootEstimates = [] {
    std::array<std::uint64_t, 192> table{};
    for (std::size_t t = 64; t < 256; ++t) {
        const detail::u128 bound = static_cast<detail::u128>(t + 1) << 120;
        const std::uint64_t root = t == 255 ? ~std::uint64_t{0} : floorRoot(bound) + 1;
        table[t - 64] = root;
    }
    return table;
}();

} // namespace

Extended sqrt(Extended a)
{
    using detail::u128;
    if (a.isNaN() || (a.signBit() && !a.isZero()))
        throwInvalidOperation();
    if (a.isZero() || a.isInf())
        return a;
    const detail::Unpacked u = detail::unpack(a);
    // An even power of two outside, a 127- or 128-bit integer inside whose root has 64 bits.
    const std::int32_t e = u.exp - Extended::kBias;
    const bool odd = (e & 1) != 0;
    u128 n = static_cast<u128>(u.sig) << (odd ? 64 : 63);
    const std::int32_t exp = (odd ? (e - 1) / 2 : e / 2) + Extended::kBias;
    // Newton's iteration from above, which falls to floor(sqrt(n)) and stops there.
    std::uint64_t root = kRootEstimates[static_cast<std::size_t>(n >> 120) - 64];
    for (;;) {
        const auto next = static_cast<std::uint64_t>((static_cast<u128>(root) + n / root) >> 1);
        if (next >= root)
            break;
        root = next;
    }
    const u128 remainder = n - static_cast<u128>(root) * root;
    // The exact root lies above root + 1/2 exactly when the remainder exceeds root; never on it.
    std::uint64_t extra = 0;
    if (remainder != 0)
        extra = remainder > root ? Extended::kIntegerBit | 1 : 1;
    return detail::roundPack(false, exp, root, extra);
}

} // namespace ext
