// Tests of the number reader: well-formed and malformed texts, the edges of the extended range,
// the decimal scaling against exact references, and very long texts.
#include "ext/ReadNumber.h"
#include "support/ExtendedTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using ext::Extended;
using ext::NumberReading;
using ext::ReadNumber;
using namespace std::string_view_literals;

using ext_test::hex;
using ext_test::kInf;
using ext_test::X;

bool sameBits(Extended a, Extended b)
{
    return a == b;
}

// One rounded product or quotient as the x87 unit forms it; elsewhere the software type, which
// the arithmetic's own tests hold to the x87 bit for bit.
Extended referenceMul(Extended a, Extended b)
{
#if NT_HAVE_X87
    return X(ext_test::toLongDouble(a) * ext_test::toLongDouble(b));
#else
    return ext::mul(a, b);
#endif
}
Extended referenceDiv(Extended a, Extended b)
{
#if NT_HAVE_X87
    return X(ext_test::toLongDouble(a) / ext_test::toLongDouble(b));
#else
    return ext::div(a, b);
#endif
}

::testing::AssertionResult sameValue(const char *actualExpr, const char *expectedExpr,
                                     Extended actual, Extended expected)
{
    if (sameBits(actual, expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actualExpr << " is " << hex(actual) << ", but "
                                         << expectedExpr << " is " << hex(expected);
}

std::u16string widen(std::string_view text)
{
    std::u16string wide;
    wide.reserve(text.size());
    for (const char c : text)
        wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    return wide;
}

// Reads the text with both overloads, checks that they agree bit for bit and returns one.
NumberReading readBoth(std::string_view text)
{
    const NumberReading bytes = ReadNumber(text);
    const NumberReading wide = ReadNumber(widen(text));
    EXPECT_PRED_FORMAT2(sameValue, wide.value, bytes.value) << "UTF-16 and byte readings differ";
    EXPECT_EQ(wide.errorPosition, bytes.errorPosition) << "UTF-16 and byte readings differ";
    return bytes;
}

void expectOverflowBoth(std::string_view text)
{
    EXPECT_THROW(ReadNumber(text), ext::Overflow);
    EXPECT_THROW(ReadNumber(widen(text)), ext::Overflow);
}

std::string repeated(char c, std::size_t count)
{
    return std::string(count, c);
}

// A text as a trace line: short texts whole, long ones by their start and length.
std::string describe(std::string_view text)
{
    if (text.size() <= 40)
        return "text '" + std::string(text) + "'";
    return "text of " + std::to_string(text.size()) + " characters starting '" +
           std::string(text.substr(0, 12)) + "'";
}

// Exact non-negative integers in little-endian 32-bit words: just enough to form 10^k and
// round it to a 64-bit mantissa, independently of the reader's table.
class BigInt {
public:
    explicit BigInt(std::uint32_t value) : words_{value} {}

    void multiplyBy(std::uint32_t factor)
    {
        std::uint64_t carry = 0;
        for (std::uint32_t &word : words_) {
            const std::uint64_t product = std::uint64_t{word} * factor + carry;
            word = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
        if (carry != 0)
            words_.push_back(static_cast<std::uint32_t>(carry));
    }

    std::size_t bitLength() const
    {
        std::size_t length = words_.size() * 32;
        for (std::uint32_t top = words_.back(); (top & 0x80000000u) == 0 && length > 0; top <<= 1)
            --length;
        return length;
    }

    bool bit(std::size_t i) const
    {
        return i / 32 < words_.size() && ((words_[i / 32] >> (i % 32)) & 1u) != 0;
    }

    bool anyBitBelow(std::size_t i) const
    {
        for (std::size_t j = 0; j < i; ++j)
            if (bit(j))
                return true;
        return false;
    }

    // The 64 bits from bit `from` upwards.
    std::uint64_t bitsFrom(std::size_t from) const
    {
        std::uint64_t result = 0;
        for (std::size_t j = 0; j < 64; ++j)
            if (bit(from + j))
                result |= std::uint64_t{1} << j;
        return result;
    }

private:
    std::vector<std::uint32_t> words_;
};

// 10^k rounded once to extended: nearest, ties to even.
Extended roundedPowerOfTen(int k)
{
    BigInt power(1);
    for (int i = 0; i < k; ++i)
        power.multiplyBy(10);
    const std::size_t length = power.bitLength();
    if (length <= 64)
        return static_cast<Extended>(power.bitsFrom(0));
    std::size_t shift = length - 64;
    std::uint64_t mantissa = power.bitsFrom(shift);
    const bool half = power.bit(shift - 1);
    if (half && (power.anyBitBelow(shift - 1) || (mantissa & 1u) != 0)) {
        ++mantissa;
        if (mantissa == 0) {
            mantissa = std::uint64_t{1} << 63;
            ++shift;
        }
    }
    return Extended::fromBits(static_cast<std::uint16_t>(shift + 63 + Extended::kBias), mantissa);
}

struct Case {
    std::string_view text;
    Extended value;
    std::size_t position;
};

void checkCases(const std::vector<Case> &cases)
{
    for (const Case &c : cases) {
        SCOPED_TRACE(describe(c.text));
        const NumberReading r = readBoth(c.text);
        EXPECT_PRED_FORMAT2(sameValue, r.value, c.value);
        EXPECT_EQ(r.errorPosition, c.position);
    }
}

TEST(ReadNumber, WellFormedTexts)
{
    checkCases({
        // text         value            position
        {"0",           0.0,            0},
        {"-2",          -2.0,           0},
        {"-1.5",        -1.5,           0},
        {" 7",          7.0,            0},
        {"+3",          3.0,            0},
        {"   +42",      42.0,           0},
        // digits are needed neither before nor after the point
        {".5",          0.5,            0},
        {"5.",          5.0,            0},
        {".",           0.0,            0},
        {"-.",          -0.0,           0},
        {"-0",          -0.0,           0},
        {"-0.000",      -0.0,           0},
        {"007",         7.0,            0},
        // exponents, also straight after the sign or the point
        {"1e3",         1000.0,         0},
        {"1E-2",        X(0xa.3d70a3d70a3d70ap-10L) /* 1/100 */, 0},
        {"1e+2",        100.0,          0},
        {"e5",          0.0,            0},
        {"-e5",         -0.0,           0},
        {"+E5",         0.0,            0},
        {".e1",         0.0,            0},
        {"5.e1",        50.0,           0},
        {"-.25e+2",     -25.0,          0},
        // from an exponent of 5120 on: infinity or zero
        {"1e6000",      kInf,            0},
        {"-1e6000",     -kInf,           0},
        {"1e5120",      kInf,            0},
        {"1e-5120",     0.0,            0},
        {"-1e-5120",    -0.0,           0},
    });
}

TEST(ReadNumber, MalformedTextsKeepTheBareDigits)
{
    checkCases({
        // text         value    position
        // nothing to read
        {"",            0.0,    1},
        {" ",           0.0,    2},
        {"   ",         0.0,    4},
        {"-",           0.0,    2},
        {"+",           0.0,    2},
        {" -",          0.0,    3},
        {"abc",         0.0,    1},
        {"inf",         0.0,    1},
        {"nan",         0.0,    1},
        // only the space is a blank
        {"\t1",         0.0,    1},
        {"\n1",         0.0,    1},
        {"1\t",         1.0,    2},
        {"7 ",          7.0,    2},
        {"1 2",         1.0,    2},
        {" - 1",        0.0,    3},
        // one sign only
        {"+-1",         0.0,    2},
        {"--1",         0.0,    2},
        {"-2x",         2.0,    3},
        // the point is the only separator; the value ignores it and the sign
        {"1,5",         1.0,    2},
        {"1_000",       1.0,    2},
        {"1.5 ",        15.0,   4},
        {"-.5-",        5.0,    4},
        {"1..2",        1.0,    3},
        {"12.34.5",     1234.0, 6},
        {"0x10",        0.0,    2},
        // the exponent needs a digit and ends the number
        {"1e",          1.0,    3},
        {"E",           0.0,    2},
        {"-e",          0.0,    3},
        {".e",          0.0,    3},
        {"1e+",         1.0,    4},
        {"1e-",         1.0,    4},
        {"1e-x",        1.0,    4},
        {"1e+-3",       1.0,    4},
        {"1e3x",        1.0,    4},
        {"1e5e5",       1.0,    4},
        {"1e5.",        1.0,    4},
        {"1.5e3.",      15.0,   6},
        {"-2.5e3 ",     25.0,   7},
        // characters that are not ASCII, and a NUL inside the text
        {"\xE2\x88\x92" "1", 0.0, 1},
        {"1\xA0",       1.0,    2},
        {"1\0" "2"sv,   1.0,    2},
    });
}

TEST(ReadNumber, MalformedValueIsTheGatheredWholeNumber)
{
    // The digits of a long malformed text are gathered exactly as those of a well-formed one.
    const std::string digits = "1234567890123456789012345678901234567890";
    const NumberReading whole = readBoth(digits);
    ASSERT_EQ(whole.errorPosition, 0u);
    const std::string text = "-12345678901234567890.12345678901234567890e7,";
    const NumberReading broken = readBoth(text);
    EXPECT_PRED_FORMAT2(sameValue, broken.value, whole.value);
    EXPECT_EQ(broken.errorPosition, text.size());
}

TEST(ReadNumber, UnitsBeyondAsciiAreNotMistakenForTheirLowByte)
{
    const struct {
        std::u16string_view text;
        Extended value;
        std::size_t position;
    } cases[] = {
        // text               value   position
        {u"\u0130",           0.0,   1}, // low byte '0'
        {u"1\u012E5",         1.0,   2}, // low byte '.'
        {u"1\u0165",          1.0,   2}, // low byte 'e'
        {u"\u01201",          0.0,   1}, // low byte ' '
        {u"\u012D1",          0.0,   1}, // low byte '-'
        {u"1\u00A0",          1.0,   2}, // no-break space
        {u"1\u3000",          1.0,   2}, // ideographic space
        {u"\uFF11",           0.0,   1}, // full-width digit one
        {u"\u0661",           0.0,   1}, // Arabic-Indic digit one
        {u"\u22121",          0.0,   1}, // minus sign
        {u"12\U0001F600",     12.0,  3}, // a surrogate pair
        {u"3.5",              3.5,   0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << "case of value " << hex(c.value) << " at "
                                          << c.position);
        const NumberReading r = ReadNumber(c.text);
        EXPECT_PRED_FORMAT2(sameValue, r.value, c.value);
        EXPECT_EQ(r.errorPosition, c.position);
    }
}

TEST(ReadNumber, ZeroDigitsGiveZeroWhateverTheExponent)
{
    const struct {
        std::string_view text;
        bool negative;
    } cases[] = {
        {"0e6000",                    false},
        {"-0e6000",                   true},
        {"e6000",                     false},
        {"-e6000",                    true},
        {"0.000e9999",                false},
        {"-0.000e9999",               true},
        {"0e5120",                    false},
        {"-.e5120",                   true},
        {"0e99999999999999999999",    false},
        {"0e-6000",                   false},
        {"-0e-6000",                  true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(describe(c.text));
        const NumberReading r = readBoth(c.text);
        EXPECT_TRUE(r.value.isZero()) << hex(r.value);
        EXPECT_EQ(r.value.signBit(), c.negative);
        EXPECT_EQ(r.errorPosition, 0u);
    }
}

TEST(ReadNumber, ValuesAtTheEdgesOfTheSixtyFourBitRange)
{
    // 10^400 is an extended value, but too large for a 64-bit real.
    for (const std::string_view text : {"1e400"sv, "-1e400"sv}) {
        SCOPED_TRACE(describe(text));
        const NumberReading r = readBoth(text);
        EXPECT_EQ(r.errorPosition, 0u);
        EXPECT_TRUE(r.value.isFinite()) << hex(r.value);
        EXPECT_TRUE(ext::greater(r.value.signBit() ? -r.value : r.value, std::numeric_limits<double>::max()))
            << hex(r.value);
        EXPECT_THROW(ext::store(r.value), ext::Overflow);
    }
    // 10^-400 is a normal extended value that becomes zero when stored.
    const NumberReading tiny = readBoth("1e-400");
    EXPECT_EQ(tiny.errorPosition, 0u);
    EXPECT_TRUE(ext::greater(tiny.value, 0)) << hex(tiny.value);
    EXPECT_EQ(ext::store(tiny.value), 0.0);
    // Infinity is stored as it is.
    EXPECT_EQ(ext::store(readBoth("1e6000").value), std::numeric_limits<double>::infinity());
    EXPECT_EQ(ext::store(readBoth("-1e6000").value), -std::numeric_limits<double>::infinity());
}

TEST(ReadNumber, ScalingBeyondTheExtendedRangeOverflows)
{
    // Below an exponent of 5120 the scaling is carried out, and its overflow is an error.
    for (const std::string_view text :
         {"1e4933"sv, "-1e4933"sv, "1.19e4932"sv, "1e5119"sv, "1.0e5120"sv, "10e5119"sv}) {
        SCOPED_TRACE(describe(text));
        expectOverflowBoth(text);
    }
    // Just inside the range.
    EXPECT_TRUE(readBoth("1.18e4932").value.isFinite());
    // Downwards the scaling goes silently to zero.
    const NumberReading small = readBoth("1e-5119");
    EXPECT_PRED_FORMAT2(sameValue, small.value, 0.0);
    EXPECT_EQ(small.errorPosition, 0u);
}

TEST(ReadNumber, DigitsWhoseValueLeavesTheExtendedRangeOverflow)
{
    for (const std::string &text : {
             repeated('9', 5000),
             "-" + repeated('9', 5000),
             repeated('9', 5000) + "x",           // malformed: the bare digits leave the range
             repeated('9', 5000) + "e5",
             "12" + repeated('0', 4931),          // 1.2e4932
             "2" + repeated('0', 4932),           // 2e4932
             "2" + repeated('0', 5000) + "e-68",  // 2e4932 again, gathered beyond the range first
         }) {
        SCOPED_TRACE(describe(text));
        expectOverflowBoth(text);
    }
    // 1.1e4932 is still below the largest extended value.
    const NumberReading r = readBoth("11" + repeated('0', 4931));
    EXPECT_TRUE(r.value.isFinite());
    EXPECT_TRUE(ext::greater(r.value, X(0xa.c23c22116cbf8a4p+16377L) /* 1e4931 */));
}

// Decimal text of m * 2^twos * 5^fives, as an integer: the exact decimal form of extended
// values and of the points halfway between them, to build texts of thousands of digits.
std::string decimalText(std::uint64_t m, int twos, int fives)
{
    std::vector<std::uint32_t> limbs{static_cast<std::uint32_t>(m % 1000000000),
                                     static_cast<std::uint32_t>(m / 1000000000 % 1000000000),
                                     static_cast<std::uint32_t>(m / 1000000000 / 1000000000)};
    const auto multiply = [&](std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (std::uint32_t &limb : limbs) {
            const std::uint64_t p = std::uint64_t{limb} * factor + carry;
            limb = static_cast<std::uint32_t>(p % 1000000000);
            carry = p / 1000000000;
        }
        while (carry != 0) {
            limbs.push_back(static_cast<std::uint32_t>(carry % 1000000000));
            carry /= 1000000000;
        }
    };
    for (; twos > 0; --twos)
        multiply(2);
    for (; fives > 0; --fives)
        multiply(5);
    while (limbs.size() > 1 && limbs.back() == 0)
        limbs.pop_back();
    std::string text = std::to_string(limbs.back());
    for (std::size_t i = limbs.size() - 1; i-- > 0;) {
        const std::string part = std::to_string(limbs[i]);
        text += repeated('0', 9 - part.size()) + part;
    }
    return text;
}

// Texts whose digits alone pass the extended range read as the value they describe, rounded once.
TEST(ReadNumber, LongDigitStringsReadAtTheirValue)
{
    const std::string one64 = decimalText(1, 0, 64);               // 2^-64 = one64 * 10^-64
    const std::string three64 = decimalText(3, 0, 64);             // 3 * 2^-64
    const std::string halfOfMinDenormal = decimalText(1, 0, 16446); // 2^-16446 = that * 10^-16446
    const std::string maxDigits = decimalText(~std::uint64_t{0}, 16320, 0);
    // The tie above the largest value, kMax plus half its unit: (2^65 - 1) * 2^16319.
    const std::string halfUlp = decimalText(1, 16319, 0);
    std::string tieAboveMax = maxDigits;
    {
        // aboveMax + halfUlp, digit by digit.
        std::string sum;
        int carry = 0;
        for (std::size_t i = 0; i < tieAboveMax.size(); ++i) {
            const int a = tieAboveMax[tieAboveMax.size() - 1 - i] - '0';
            const int b = i < halfUlp.size() ? halfUlp[halfUlp.size() - 1 - i] - '0' : 0;
            const int d = a + b + carry;
            sum.insert(sum.begin(), static_cast<char>('0' + d % 10));
            carry = d / 10;
        }
        if (carry != 0)
            sum.insert(sum.begin(), '1');
        tieAboveMax = sum;
    }
    std::string belowTie = tieAboveMax; // the tie less one, whose last digit is never 0
    --belowTie.back();
    const std::string zeros5000 = repeated('0', 5000);
    checkCases({
        // the texts of a long paste: the point or the exponent scales the digits back
        {"2." + repeated('0', 4932),                         2,                 0},
        {"-2." + repeated('0', 4932),                        -2,                0},
        {"1" + zeros5000 + "e-5000",                         1,                 0},
        {"1." + zeros5000,                                   1,                 0},
        {"0." + repeated('1', 5000),                         X(0xe.38e38e38e38e38ep-7L) /* 1/9 */, 0},
        {repeated('9', 5000) + "e-5000",                     1,                 0},
        {repeated('9', 5000) + "e-9999",                     0,                 0},  // below the range
        {"-" + repeated('9', 5000) + "e-9999",               -0.0,              0},
        {"7" + zeros5000 + "e-5001",                         X(0xb.333333333333333p-4L) /* 0.7 */, 0},
        {"123" + zeros5000 + "e-4990",                       Extended(1230000000000u), 0},
        // ties at 64 bits, held by thousands of digits: to even; a last nonzero digit breaks them
        {"1." + repeated('0', 64 - one64.size()) + one64 + zeros5000,           1,                     0},
        {"1." + repeated('0', 64 - one64.size()) + one64 + repeated('0', 20000) + "1",
                                                                                X(0x1.0000000000000002p0L), 0},
        {"1." + repeated('0', 64 - three64.size()) + three64 + zeros5000,       X(0x1.0000000000000004p0L), 0},
        // the top of the range: the largest value, and the tie above it, which overflows below
        {maxDigits + repeated('0', 100) + "e-100",          ext_test::kMax,    0},
        {belowTie + repeated('9', 3000) + "e-3000",          ext_test::kMax,    0},
        // the bottom: half the smallest denormal is a tie that goes to zero; a hair more does not
        {halfOfMinDenormal + "e-16446",                      0,                 0},
        {halfOfMinDenormal + "1e-16447",                     ext_test::kMinDenormal, 0},
        {decimalText(3, 0, 16446) + "e-16446",               Extended::fromBits(0, 2), 0},
        {decimalText(1, 0, 16445) + "e-16445",               ext_test::kMinDenormal, 0},
    });
    expectOverflowBoth(tieAboveMax + "0e-1");
}

TEST(ReadNumber, ExponentsOfTenOrMoreDigitsAreReadAtTheirTrueValue)
{
    checkCases({
        // text                          value     position
        {"1e9999999999",                 kInf,     0},
        {"-1e9999999999",                -kInf,    0},
        {"1e-9999999999",                0.0,     0},
        {"-1e-9999999999",               -0.0,    0},
        // values that a 32-bit exponent would wrap to 0, 1, a negative or a positive number
        {"1e4294967296",                 kInf,     0},
        {"1e4294967297",                 kInf,     0},
        {"5e2147483648",                 kInf,     0},
        {"5e-2147483649",                0.0,     0},
        {"1e-4294967295",                0.0,     0},
        {"0.5e99999999999999999999",     kInf,     0},
        {"-7e-99999999999999999999999",  -0.0,    0},
        // many digits, small value
        {"1e000000000000000000000003",   1000.0,  0},
        {"1e-0000000000000000000002",    X(0xa.3d70a3d70a3d70ap-10L) /* 1/100 */, 0},
        // a long exponent in a malformed text
        {"1e99999999999x",               1.0,     14},
    });
    const NumberReading longest = readBoth("1e" + repeated('9', 100000));
    EXPECT_PRED_FORMAT2(sameValue, longest.value, kInf);
    const NumberReading longestDown = readBoth("-1e-" + repeated('9', 100000));
    EXPECT_PRED_FORMAT2(sameValue, longestDown.value, -0.0);
}

TEST(ReadNumber, ManyFractionDigitsWithAnExponentAreCountedInFull)
{
    for (const std::size_t count : {std::size_t{128}, std::size_t{129}, std::size_t{200},
                                    std::size_t{255}, std::size_t{256}, std::size_t{257},
                                    std::size_t{1000}, std::size_t{6000}}) {
        SCOPED_TRACE(::testing::Message() << count << " fraction digits");
        const std::string zeros = "0." + repeated('0', count - 1);
        const struct {
            std::string text;
            Extended value;
        } cases[] = {
            {zeros + "1e" + std::to_string(count),      1.0},
            {zeros + "7e+" + std::to_string(count + 3), 7000.0},
            {zeros + "3e" + std::to_string(count - 1),  X(0x9.99999999999999ap-5L) /* 3/10 */},
            {"-" + zeros + "9e" + std::to_string(count - 2), -X(0xb.851eb851eb851ecp-7L) /* 9/100 */},
        };
        for (const auto &c : cases) {
            const NumberReading r = readBoth(c.text);
            EXPECT_PRED_FORMAT2(sameValue, r.value, c.value);
            EXPECT_EQ(r.errorPosition, 0u);
        }
    }
}

TEST(ReadNumber, TextsOfAMillionCharacters)
{
    constexpr std::size_t million = 1'000'000;
    checkCases({
        {"0." + repeated('0', million) + "1",             0.0,  0},
        {"0." + repeated('0', million - 1) + "1e1000000", 1.0,  0},
        {repeated(' ', million) + "7",                    7.0,  0},
        {repeated('0', million) + "5",                    5.0,  0},
        {"-" + repeated('0', million),                    -0.0, 0},
        {repeated('0', million) + "x",                    0.0,  million + 1},
        {"3" + repeated('0', 20) + repeated(' ', million), X(0x8.21ab0d441498p+65L) /* 3e20 */, 22},
    });
    expectOverflowBoth(repeated('1', million));
}

TEST(ReadNumber, ScaledValuesMatchExactReferences)
{
    checkCases({
        // text                    value                          position
        {"0.1",                    X(0xc.ccccccccccccccdp-7L) /* 1/10 */, 0},
        {"1e-1",                   X(0xc.ccccccccccccccdp-7L),    0},
        {"0.3",                    X(0x9.99999999999999ap-5L) /* 3/10 */, 0},
        {"3.14159",                X(0xc.90fcf80dc33721dp-2L) /* 314159/100000 */, 0},
        {"2.5e-3",                 X(0xa.3d70a3d70a3d70ap-12L) /* 25/10000 */, 0},
        {"123.456e2",              X(0xc.0e6666666666666p+10L) /* 123456/10 */, 0},
        {"10e-1",                  1.0,                          0},
        {"0.0001e4",               1.0,                          0},
        {"1.e1",                   10.0,                         0},
        {"1e27",                   X(0xc.ecb8f27f4200f3ap+86L) /* 10^27, exact */, 0},
        // gathering: exact up to 2^64, then each step rounds, ties to even
        {"12345678901234567890",   Extended(12345678901234567890u), 0},
        {"18446744073709551617",   X(0x1p64L),                    0},
        {"18446744073709551619",   X(0x1.0000000000000004p64L),   0},
    });
}

// 1eK for every K that the scaling forms with a single power: 10^K rounded once.
TEST(ReadNumber, SinglePowersOfTenAreCorrectlyRounded)
{
    std::vector<int> exponents;
    for (int k = 0; k < 32; ++k)
        exponents.push_back(k);
    for (int k = 32; k < 512; k += 32)
        exponents.push_back(k);
    for (int k = 512; k < 5120; k += 512)
        exponents.push_back(k);
    for (const int k : exponents) {
        SCOPED_TRACE(::testing::Message() << "10^" << k);
        const Extended power = roundedPowerOfTen(k);
        const NumberReading up = readBoth("1e" + std::to_string(k));
        EXPECT_PRED_FORMAT2(sameValue, up.value, power);
        const NumberReading down = readBoth("1e-" + std::to_string(k));
        EXPECT_PRED_FORMAT2(sameValue, down.value, referenceDiv(1, power));
    }
}

// Other exponents multiply or divide by up to three powers, smallest first, each rounded.
TEST(ReadNumber, CompositeExponentsApplyThePowersInOrder)
{
    const struct {
        std::string_view text;
        Extended digits;
        bool divide;
        std::vector<int> powers;
    } cases[] = {
        // text           digits  divide  powers in order
        {"123e100",       123,    false,  {4, 96}},
        {"2.5e1000",      25,     false,  {7, 480, 512}},
        {"3e4700",        3,      false,  {28, 64, 4608}},
        {"9e4608",        9,      false,  {0, 4608}},
        {"1e544",         1,      false,  {0, 32, 512}},
        {"7e-4700",       7,      true,   {28, 64, 4608}},
        {"1.5e-330",      15,     true,   {11, 320}},
        {"-4.2e-1000",    42,     true,   {9, 480, 512}},
        {"0.000001",      1,      true,   {6}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(describe(c.text));
        Extended expected = c.digits;
        for (const int k : c.powers)
            expected = c.divide ? referenceDiv(expected, roundedPowerOfTen(k)) : referenceMul(expected, roundedPowerOfTen(k));
        if (c.text.front() == '-')
            expected = -expected;
        const NumberReading r = readBoth(c.text);
        EXPECT_PRED_FORMAT2(sameValue, r.value, expected);
        EXPECT_EQ(r.errorPosition, 0u);
    }
}

} // namespace
