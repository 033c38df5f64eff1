// The number reader: one left-to-right scan shared by the UTF-16 and the byte overloads, then
// the decimal scaling by at most three extended powers of ten.
#include "ext/ReadNumber.h"

#include <bit>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace ext {
namespace {

// sig * 2^binaryExponent as an extended value; sig's top bit is set.
constexpr Extended power(std::uint64_t sig, int binaryExponent)
{
    return Extended::fromBits(static_cast<std::uint16_t>(binaryExponent + Extended::kBias + 63), sig);
}

// 10^k = 5^k * 2^k exactly, for k <= 27 (5^27 < 2^64).
constexpr Extended exactPowerOfTen(int k)
{
    std::uint64_t five = 1;
    for (int i = 0; i < k; ++i)
        five *= 5;
    const Extended v(five);
    return Extended::fromBits(static_cast<std::uint16_t>(v.signAndExponent() + k), v.significand());
}

// Correctly rounded 80-bit powers of ten. Up to 10^27 they are exact; the hex significands of
// the larger ones are the 64-bit mantissas of the exact integers, rounded to nearest with ties
// to even.
constexpr Extended kPowersOfTen[32] = {
    exactPowerOfTen(0),  exactPowerOfTen(1),  exactPowerOfTen(2),  exactPowerOfTen(3),
    exactPowerOfTen(4),  exactPowerOfTen(5),  exactPowerOfTen(6),  exactPowerOfTen(7),
    exactPowerOfTen(8),  exactPowerOfTen(9),  exactPowerOfTen(10), exactPowerOfTen(11),
    exactPowerOfTen(12), exactPowerOfTen(13), exactPowerOfTen(14), exactPowerOfTen(15),
    exactPowerOfTen(16), exactPowerOfTen(17), exactPowerOfTen(18), exactPowerOfTen(19),
    exactPowerOfTen(20), exactPowerOfTen(21), exactPowerOfTen(22), exactPowerOfTen(23),
    exactPowerOfTen(24), exactPowerOfTen(25), exactPowerOfTen(26), exactPowerOfTen(27),
    power(0x813F3978F8940984, 30), // 1e28
    power(0xA18F07D736B90BE5, 33), // 1e29
    power(0xC9F2C9CD04674EDF, 36), // 1e30
    power(0xFC6F7C4045812296, 39), // 1e31
};

// 10^(32 k) for k = 1 .. 15; index 0 is never used.
constexpr Extended kPowersOfTen32[16] = {
    exactPowerOfTen(0),
    power(0x9DC5ADA82B70B59E, 43),   // 1e32
    power(0xC2781F49FFCFA6D5, 149),  // 1e64
    power(0xEFB3AB16C59B14A3, 255),  // 1e96
    power(0x93BA47C980E98CE0, 362),  // 1e128
    power(0xB616A12B7FE617AA, 468),  // 1e160
    power(0xE070F78D3927556B, 574),  // 1e192
    power(0x8A5296FFE33CC930, 681),  // 1e224
    power(0xAA7EEBFB9DF9DE8E, 787),  // 1e256
    power(0xD226FC195C6A2F8C, 893),  // 1e288
    power(0x81842F29F2CCE376, 1000), // 1e320
    power(0x9FA42700DB900AD2, 1106), // 1e352
    power(0xC4C5E310AEF8AA17, 1212), // 1e384
    power(0xF28A9C07E9B09C59, 1318), // 1e416
    power(0x957A4AE1EBF7F3D4, 1425), // 1e448
    power(0xB83ED8DC0795A262, 1531), // 1e480
};

// 10^(512 k) for k = 1 .. 9; index 0 is never used.
constexpr Extended kPowersOfTen512[10] = {
    exactPowerOfTen(0),
    power(0xE319A0AEA60E91C7, 1637),  // 1e512
    power(0xC976758681750C17, 3338),  // 1e1024
    power(0xB2B8353B3993A7E4, 5039),  // 1e1536
    power(0x9E8B3B5DC53D5DE5, 6740),  // 1e2048
    power(0x8CA554C020A1F0A6, 8441),  // 1e2560
    power(0xF9895D25D88B5A8B, 10141), // 1e3072
    power(0xDD5DC8A2BF27F3F8, 11842), // 1e3584
    power(0xC46052028A20979B, 13543), // 1e4096
    power(0xAE3511626ED559F0, 15244), // 1e4608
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
// A value below 2^16380 (biased exponent below 0x3FFF + 16380) gives at most 10 * 2^16380 + 9,
// well below the largest finite value even rounded up: that step never overflows.
constexpr std::uint32_t kGatherSafeExponent = 0x3FFF + 16380;

Extended gatherDigit(Extended value, unsigned digit)
{
    return add(mul(value, 10), digit);
}

// value * 10^n for a non-negative value.
Extended scale(Extended value, std::int64_t n)
{
    // Zero stays zero whatever the exponent, so "0e6000" is 0 and not infinity.
    if (n == 0 || value.isZero())
        return value;
    const std::uint64_t magnitude = n < 0 ? 0 - static_cast<std::uint64_t>(n)
                                          : static_cast<std::uint64_t>(n);
    if (magnitude >= kScaleLimit)
        return n > 0 ? Extended::fromBits(0x7FFF, Extended::kIntegerBit) : Extended();
    Extended (*const apply)(Extended, Extended) = n > 0 ? mul : div;
    value = apply(value, kPowersOfTen[magnitude % 32]);
    if (const std::uint64_t k = (magnitude / 32) % 16; k != 0)
        value = apply(value, kPowersOfTen32[k]);
    if (const std::uint64_t k = magnitude / 512; k != 0)
        value = apply(value, kPowersOfTen512[k]);
    return value;
}

// Exact non-negative integers, little-endian 64-bit limbs: what the correctly rounded reading of
// very long digit strings needs, and no more.
class Natural {
public:
    explicit Natural(std::uint64_t v) : limbs_{v} {}

    void multiplyAdd(std::uint64_t factor, std::uint64_t addend)
    {
        std::uint64_t carry = addend;
        for (std::uint64_t &limb : limbs_) {
            const detail::u128 p = static_cast<detail::u128>(limb) * factor + carry;
            limb = static_cast<std::uint64_t>(p);
            carry = static_cast<std::uint64_t>(p >> 64);
        }
        if (carry != 0)
            limbs_.push_back(carry);
    }

    // this * 5^k (as 5^27 per step, the largest power of five below 2^64).
    void multiplyByPowerOfFive(std::int64_t k)
    {
        for (; k >= 27; k -= 27)
            multiplyAdd(7450580596923828125u, 0);
        std::uint64_t rest = 1;
        for (; k > 0; --k)
            rest *= 5;
        multiplyAdd(rest, 0);
    }

    void shiftLeft(std::int64_t bits)
    {
        const auto words = static_cast<std::size_t>(bits / 64);
        const int shift = static_cast<int>(bits % 64);
        if (shift != 0) {
            std::uint64_t carry = 0;
            for (std::uint64_t &limb : limbs_) {
                const std::uint64_t next = limb >> (64 - shift);
                limb = (limb << shift) | carry;
                carry = next;
            }
            if (carry != 0)
                limbs_.push_back(carry);
        }
        limbs_.insert(limbs_.begin(), words, 0);
    }

    std::int64_t bitLength() const
    {
        std::size_t n = limbs_.size();
        while (n > 0 && limbs_[n - 1] == 0)
            --n;
        if (n == 0)
            return 0;
        return static_cast<std::int64_t>(n * 64) - std::countl_zero(limbs_[n - 1]);
    }

    bool bit(std::int64_t i) const
    {
        if (i < 0)
            return false;
        const auto word = static_cast<std::size_t>(i / 64);
        return word < limbs_.size() && ((limbs_[word] >> (i % 64)) & 1) != 0;
    }

    bool anyBitBelow(std::int64_t i) const
    {
        for (std::int64_t j = 0; j < i; ++j)
            if (bit(j))
                return true;
        return false;
    }

    bool isZero() const { return bitLength() == 0; }

    std::size_t significantLimbs() const
    {
        std::size_t n = limbs_.size();
        while (n > 0 && limbs_[n - 1] == 0)
            --n;
        return n;
    }

    // Subtracts other when it does not exceed this; tells whether it did.
    bool subtractIfAtMost(const Natural &other)
    {
        const std::size_t n = significantLimbs();
        const std::size_t m = other.significantLimbs();
        if (m > n)
            return false;
        if (m == n) {
            for (std::size_t i = n; i-- > 0;) {
                if (limbs_[i] != other.limbs_[i]) {
                    if (limbs_[i] < other.limbs_[i])
                        return false;
                    break;
                }
            }
        }
        std::uint64_t borrow = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint64_t o = i < m ? other.limbs_[i] : 0;
            const std::uint64_t d = limbs_[i] - o - borrow;
            borrow = (limbs_[i] < o || limbs_[i] - o < borrow) ? 1 : 0;
            limbs_[i] = d;
        }
        return true;
    }

private:
    std::vector<std::uint64_t> limbs_;
};

// Significant digits kept of a very long text; the rest only tells whether it is zero. Every
// point halfway between two extended values has fewer significant digits than this, so the
// digits dropped cannot move the rounding.
constexpr std::size_t kKeptDigits = 12000;

// The decimal digits' value times 10^n, rounded once to extended: the reading of texts whose
// digits alone would overflow. Overflow when the value lies above the extended range; below it
// the value becomes a denormal or zero silently.
Extended exactDecimal(const std::vector<std::uint8_t> &allDigits, std::int64_t n)
{
    std::size_t first = 0;
    while (first < allDigits.size() && allDigits[first] == 0)
        ++first;
    if (first == allDigits.size())
        return Extended();
    std::size_t count = allDigits.size() - first;
    bool sticky = false;
    if (count > kKeptDigits) {
        for (std::size_t i = first + kKeptDigits; i < allDigits.size() && !sticky; ++i)
            sticky = allDigits[i] != 0;
        n += static_cast<std::int64_t>(count - kKeptDigits);
        count = kKeptDigits;
    }
    // The value lies in [10^E, 10^(E+1)): beyond these bounds the answer needs no arithmetic.
    const std::int64_t E = static_cast<std::int64_t>(count) - 1 + n;
    if (E > 4933)
        throwOverflow();
    if (E < -4952)
        return Extended();

    Natural d(0);
    std::size_t i = 0;
    for (; i + 19 <= count; i += 19) {
        std::uint64_t chunk = 0;
        for (std::size_t j = 0; j < 19; ++j)
            chunk = chunk * 10 + allDigits[first + i + j];
        d.multiplyAdd(10'000'000'000'000'000'000u, chunk);
    }
    for (; i < count; ++i)
        d.multiplyAdd(10, allDigits[first + i]);
    if (sticky) {
        // A digit 1 after the kept ones stands for whatever nonzero digits followed.
        d.multiplyAdd(10, 1);
        --n;
    }

    const auto round = [](const Natural &q, std::int64_t binaryExponent, bool inexact) {
        // q * 2^binaryExponent, with inexact telling that a nonzero fraction was cut off below q.
        const std::int64_t length = q.bitLength();
        std::uint64_t sig = 0;
        std::uint64_t extra = 0;
        for (std::int64_t j = 0; j < 64; ++j)
            if (q.bit(length - 1 - j))
                sig |= std::uint64_t{1} << (63 - j);
        for (std::int64_t j = 0; j < 63; ++j)
            if (q.bit(length - 65 - j))
                extra |= std::uint64_t{1} << (63 - j);
        if (inexact || q.anyBitBelow(length - 127))
            extra |= 1;
        const std::int64_t exp = binaryExponent + length - 1 + Extended::kBias;
        return detail::roundPack(false, static_cast<std::int32_t>(exp), sig, extra);
    };

    if (n >= 0) {
        d.multiplyByPowerOfFive(n);
        return round(d, n, false);
    }
    // d / (5^k 2^k): a quotient of 66 or 67 bits by long division, the remainder as stickiness.
    const std::int64_t k = -n;
    Natural divisor(1);
    divisor.multiplyByPowerOfFive(k);
    const std::int64_t s = divisor.bitLength() - d.bitLength() + 66;
    if (s > 0)
        d.shiftLeft(s);
    else
        divisor.shiftLeft(-s);
    Natural q(0);
    for (std::int64_t bit = 67; bit >= 0; --bit) {
        Natural shifted = divisor;
        shifted.shiftLeft(bit);
        q.multiplyAdd(2, d.subtractIfAtMost(shifted) ? 1 : 0);
    }
    return round(q, -k - s, !d.isZero());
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

    // The digits are gathered one rounded step at a time; once that leaves the range, the scan
    // goes on and a well-formed text is read exactly from its digits instead.
    Extended value = 0;
    bool gatheringOverflowed = false;
    const auto gather = [&](std::size_t at) {
        if (gatheringOverflowed)
            return;
        // Below 2^16380 the step cannot leave the range; skipping the handler there keeps the
        // common digit free of the web build's exception trampoline.
        if (value.biasedExponent() < kGatherSafeExponent) {
            value = gatherDigit(value, digitAt(at));
            return;
        }
        try {
            value = gatherDigit(value, digitAt(at));
        } catch (const Overflow &) {
            gatheringOverflowed = true;
        }
    };
    const std::size_t wholeBegin = i;
    for (; isDigit(i); ++i)
        gather(i);
    const std::size_t wholeEnd = i;

    std::size_t fractionBegin = i;
    std::int64_t fractionDigits = 0;
    if (is(i, '.')) {
        fractionBegin = i + 1;
        for (++i; isDigit(i); ++i) {
            gather(i);
            if (fractionDigits < kCountLimit)
                ++fractionDigits;
        }
    }
    const std::size_t fractionEnd = i;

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
        if (!isDigit(i)) {
            if (gatheringOverflowed)
                throwOverflow();
            return {value, i + 1};
        }
        for (; isDigit(i); ++i)
            exponent = appendDecimalDigit(exponent, digitAt(i));
        if (negativeExponent)
            exponent = -exponent;
    }

    // A malformed text keeps the bare digits: no sign, no scaling. Those alone leave the range.
    if (i != length) {
        if (gatheringOverflowed)
            throwOverflow();
        return {value, i + 1};
    }

    if (gatheringOverflowed) {
        std::vector<std::uint8_t> digits;
        digits.reserve(wholeEnd - wholeBegin + fractionEnd - fractionBegin);
        for (std::size_t j = wholeBegin; j < wholeEnd; ++j)
            digits.push_back(static_cast<std::uint8_t>(digitAt(j)));
        for (std::size_t j = fractionBegin; j < fractionEnd; ++j)
            digits.push_back(static_cast<std::uint8_t>(digitAt(j)));
        value = exactDecimal(digits, exponent - fractionDigits);
    } else {
        value = scale(value, exponent - fractionDigits);
    }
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
