// The number reader: one left-to-right scan shared by the UTF-16 and the byte overloads, then
// the decimal scaling by at most three extended powers of ten.
#include "ReadNumber.h"

#include <cmath>
#include <cstdint>
#include <type_traits>

namespace ext {
namespace {

// Correctly rounded 80-bit powers of ten. Up to 10^27 they are exact (5^27 < 2^64); the hex
// literals are the 64-bit mantissas of the exact integers, rounded to nearest with ties to even.
constexpr Extended kPowersOfTen[32] = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
    1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
    1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L,
    0x813F3978F8940984p+30L, // 1e28
    0xA18F07D736B90BE5p+33L, // 1e29
    0xC9F2C9CD04674EDFp+36L, // 1e30
    0xFC6F7C4045812296p+39L, // 1e31
};

// 10^(32 k) for k = 1 .. 15; index 0 is never used.
constexpr Extended kPowersOfTen32[16] = {
    1e0L,
    0x9DC5ADA82B70B59Ep+43L,   // 1e32
    0xC2781F49FFCFA6D5p+149L,  // 1e64
    0xEFB3AB16C59B14A3p+255L,  // 1e96
    0x93BA47C980E98CE0p+362L,  // 1e128
    0xB616A12B7FE617AAp+468L,  // 1e160
    0xE070F78D3927556Bp+574L,  // 1e192
    0x8A5296FFE33CC930p+681L,  // 1e224
    0xAA7EEBFB9DF9DE8Ep+787L,  // 1e256
    0xD226FC195C6A2F8Cp+893L,  // 1e288
    0x81842F29F2CCE376p+1000L, // 1e320
    0x9FA42700DB900AD2p+1106L, // 1e352
    0xC4C5E310AEF8AA17p+1212L, // 1e384
    0xF28A9C07E9B09C59p+1318L, // 1e416
    0x957A4AE1EBF7F3D4p+1425L, // 1e448
    0xB83ED8DC0795A262p+1531L, // 1e480
};

// 10^(512 k) for k = 1 .. 9; index 0 is never used.
constexpr Extended kPowersOfTen512[10] = {
    1e0L,
    0xE319A0AEA60E91C7p+1637L,  // 1e512
    0xC976758681750C17p+3338L,  // 1e1024
    0xB2B8353B3993A7E4p+5039L,  // 1e1536
    0x9E8B3B5DC53D5DE5p+6740L,  // 1e2048
    0x8CA554C020A1F0A6p+8441L,  // 1e2560
    0xF9895D25D88B5A8Bp+10141L, // 1e3072
    0xDD5DC8A2BF27F3F8p+11842L, // 1e3584
    0xC46052028A20979Bp+13543L, // 1e4096
    0xAE3511626ED559F0p+15244L, // 1e4608
};

// From this decimal exponent on the scaling gives infinity or zero without computing.
constexpr std::uint64_t kScaleLimit = 5120;

// Counters of exponent digits and fraction digits stop here: any count this large already lies
// far beyond kScaleLimit, and limit * 10 + 9 and the difference of two counts still fit 64 bits.
constexpr std::int64_t kCountLimit = 1'000'000'000'000'000;

std::int64_t appendDecimalDigit(std::int64_t count, unsigned digit)
{
    if (count >= kCountLimit / 10)
        return kCountLimit;
    return count * 10 + static_cast<std::int64_t>(digit);
}

// value * 10 + digit, both steps rounded to extended; leaving the range is Overflow.
Extended gatherDigit(Extended value, unsigned digit)
{
    return add(mul(value, 10.0L), static_cast<Extended>(digit));
}

// value * 10^n for a non-negative value.
Extended scale(Extended value, std::int64_t n)
{
    // Zero stays zero whatever the exponent, so "0e6000" is 0 and not infinity.
    if (n == 0 || value == 0)
        return value;
    const std::uint64_t magnitude = n < 0 ? 0 - static_cast<std::uint64_t>(n)
                                          : static_cast<std::uint64_t>(n);
    if (magnitude >= kScaleLimit)
        return n > 0 ? HUGE_VALL : 0.0L;
    Extended (*const apply)(Extended, Extended) = n > 0 ? mul : div;
    value = apply(value, kPowersOfTen[magnitude % 32]);
    if (const std::uint64_t k = (magnitude / 32) % 16; k != 0)
        value = apply(value, kPowersOfTen32[k]);
    if (const std::uint64_t k = magnitude / 512; k != 0)
        value = apply(value, kPowersOfTen512[k]);
    return value;
}

template <typename Char>
NumberReading readNumber(std::basic_string_view<Char> text)
{
    const std::size_t length = text.size();
    // Characters are compared by their full code, so no UTF-16 unit passes for an ASCII one.
    const auto code = [&](std::size_t i) -> std::uint32_t {
        return static_cast<std::make_unsigned_t<Char>>(text[i]);
    };
    const auto is = [&](std::size_t i, char c) {
        return i < length && code(i) == static_cast<std::uint32_t>(c);
    };
    const auto isDigit = [&](std::size_t i) { return i < length && code(i) - '0' < 10u; };
    const auto digitAt = [&](std::size_t i) { return static_cast<unsigned>(code(i) - '0'); };

    std::size_t i = 0;
    while (is(i, ' '))
        ++i;
    bool negative = false;
    if (is(i, '-')) {
        negative = true;
        ++i;
    } else if (is(i, '+')) {
        ++i;
    }
    if (i == length)
        return {0, length + 1};

    Extended value = 0;
    for (; isDigit(i); ++i)
        value = gatherDigit(value, digitAt(i));

    std::int64_t fractionDigits = 0;
    if (is(i, '.')) {
        for (++i; isDigit(i); ++i) {
            value = gatherDigit(value, digitAt(i));
            if (fractionDigits < kCountLimit)
                ++fractionDigits;
        }
    }

    std::int64_t exponent = 0;
    if (is(i, 'E') || is(i, 'e')) {
        ++i;
        bool negativeExponent = false;
        if (is(i, '-')) {
            negativeExponent = true;
            ++i;
        } else if (is(i, '+')) {
            ++i;
        }
        // At least one exponent digit; at the end of the text this reports length + 1.
        if (!isDigit(i))
            return {value, i + 1};
        for (; isDigit(i); ++i)
            exponent = appendDecimalDigit(exponent, digitAt(i));
        if (negativeExponent)
            exponent = -exponent;
    }

    // A malformed text keeps the bare digits: no sign, no scaling.
    if (i != length)
        return {value, i + 1};

    value = scale(value, exponent - fractionDigits);
    return {negative ? -value : value, 0};
}

} // namespace

NumberReading ReadNumber(std::u16string_view text)
{
    return readNumber(text);
}

NumberReading ReadNumber(std::string_view text)
{
    return readNumber(text);
}

} // namespace ext
