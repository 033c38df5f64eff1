// The extended arithmetic and its fault policy: results, the fault raised and its message; on
// amd64 every operation also against the x87 unit, on tables of hard cases and on random operands.
#include "ext/Extended.h"
#include "support/ExtendedTesting.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

using ext::Extended;
using namespace ext_test;

namespace {

// Bitwise equality, so that -0 and +0 are told apart.
bool sameValue(Extended a, Extended b)
{
    // Extended's == compares bits (0.0 and -0.0 are unequal further down), so this helper tells
    // the signed zeros apart and gives the tables a single place to change if exact comparison
    // ever needs to differ from ==.
    return a == b;
}

// One row of the binary table: op is one of ext::add, sub, mul or div applied as op(a, b);
// expected is read only when fault is Fault::None, so faulting rows carry a placeholder 0.
struct BinaryCase {
    const char *name;
    Extended (*op)(Extended, Extended);
    Extended a, b;
    Fault fault;
    Extended expected; // when no fault
};

} // namespace

// The draw-fault tests compare a caught fault's what() with these same strings, so changing a
// message here also breaks those expectations.
TEST(Extended, FaultMessagesAreTheErrorBoxTexts)
{
    EXPECT_STREQ(ext::InvalidOperation().what(), "Invalid floating point operation");
    EXPECT_STREQ(ext::DivisionByZero().what(), "Floating point division by zero");
    EXPECT_STREQ(ext::Overflow().what(), "Floating point overflow");
}

TEST(Extended, BinaryOperations)
{
    // Worked ties: at 2^63 the ulp is 1, so 2^63+1 is exact; at 2^64 the ulp is 2, so 2^64+1 lies
    // exactly halfway and rounds to the even significand, 2^64. Infinity divided by zero stays
    // infinite with no fault, while a finite nonzero value over zero raises DivByZero.
    const BinaryCase cases[] = {
        // ordinary results, rounded once to a 64-bit mantissa
        {"1/3", ext::div, 1, 3, Fault::None, X(0x1.5555555555555556p-2L)},
        {"1/10", ext::div, 1, 10, Fault::None, X(0x1.999999999999999ap-4L)},
        {"2^63+1 exact", ext::add, X(0x1p63L), 1, Fault::None, X(0x1.0000000000000002p63L)},
        {"2^64+1 rounds to even", ext::add, X(0x1p64L), 1, Fault::None, X(0x1p64L)},
        {"inf+1", ext::add, kInf, 1, Fault::None, kInf},
        {"inf*2", ext::mul, kInf, 2, Fault::None, kInf},
        {"inf/0", ext::div, kInf, 0, Fault::None, kInf},
        {"-inf/0", ext::div, -kInf, 0, Fault::None, -kInf},
        {"1/inf", ext::div, 1, kInf, Fault::None, 0},
        // invalid operations
        {"inf-inf", ext::sub, kInf, kInf, Fault::Invalid, 0},
        {"inf+-inf", ext::add, kInf, -kInf, Fault::Invalid, 0},
        {"0*inf", ext::mul, 0, kInf, Fault::Invalid, 0},
        {"-inf*0", ext::mul, -kInf, 0, Fault::Invalid, 0},
        {"0/0", ext::div, 0, 0, Fault::Invalid, 0},
        {"-0/0", ext::div, X(-0.0L), 0, Fault::Invalid, 0},
        {"inf/inf", ext::div, kInf, -kInf, Fault::Invalid, 0},
        {"nan+1", ext::add, kNaN, 1, Fault::Invalid, 0},
        {"1*nan", ext::mul, 1, kNaN, Fault::Invalid, 0},
        // division by zero
        {"1/0", ext::div, 1, 0, Fault::DivByZero, 0},
        {"-1/-0", ext::div, -1, X(-0.0L), Fault::DivByZero, 0},
        {"denormal/0", ext::div, kMinDenormal, 0, Fault::DivByZero, 0},
        // overflow of the extended range
        {"max+max", ext::add, kMax, kMax, Fault::Overflow, 0},
        {"-max-max", ext::sub, -kMax, kMax, Fault::Overflow, 0},
        {"max*2", ext::mul, kMax, 2, Fault::Overflow, 0},
        {"max/0.5", ext::div, kMax, X(0.5L), Fault::Overflow, 0},
        {"1/denormal", ext::div, 1, kMinDenormal, Fault::Overflow, 0},
        // underflow and denormals are silent
        {"min*min", ext::mul, kMinNormal, kMinNormal, Fault::None, 0},
        {"min/4", ext::div, kMinNormal, 4, Fault::None, X(0x1p-16384L)},
        {"denormal*1", ext::mul, kMinDenormal, 1, Fault::None, kMinDenormal},
        {"denormal/2", ext::div, kMinDenormal, 2, Fault::None, 0},
    };
    // Each row runs through faultOf, which reports the Fault the call raised and fills result; a
    // mismatch in fault alone is reported before any value check.
    for (const BinaryCase &c : cases) {
        Extended result = 0;
        const Fault fault = faultOf([&] { return c.op(c.a, c.b); }, result);
        EXPECT_EQ(fault, c.fault) << c.name;
        // The value is compared only when neither the call nor the row faulted, since a faulting
        // row's expected is a placeholder and result then holds nothing meaningful.
        if (fault == Fault::None && c.fault == Fault::None) {
            EXPECT_TRUE(sameValue(result, c.expected)) << c.name << ": " << hex(result) << " != " << hex(c.expected);
        }
    }
}

// sqrt raises Invalid for any operand below zero, down to -kMinDenormal, and for NaN; -0 is
// returned as -0. The denormal 2^-16444 has the normal root 2^-8222, exactly half the exponent.
TEST(Extended, SquareRoot)
{
    struct Case {
        Extended a;
        Fault fault;
        Extended expected;
    } cases[] = {
        {4, Fault::None, 2},
        {0, Fault::None, 0},
        {X(-0.0L), Fault::None, X(-0.0L)}, // negative zero is not negative
        {kInf, Fault::None, kInf},
        {2, Fault::None, X(0x1.6a09e667f3bcc908p0L)},
        {X(0x1p-16444L), Fault::None, X(0x1p-8222L)}, // a denormal operand
        {-1, Fault::Invalid, 0},
        {-kMinDenormal, Fault::Invalid, 0},
        {-kInf, Fault::Invalid, 0},
        {kNaN, Fault::Invalid, 0},
    };
    // Same pattern as the binary table: the row's hex operand labels any failure, and values are
    // compared only on a fault-free pair.
    for (const Case &c : cases) {
        Extended result = 0;
        const Fault fault = faultOf([&] { return ext::sqrt(c.a); }, result);
        EXPECT_EQ(fault, c.fault) << hex(c.a);
        if (fault == Fault::None && c.fault == Fault::None) {
            EXPECT_TRUE(sameValue(result, c.expected)) << hex(c.a) << " -> " << hex(result);
        }
    }
}

// A comparison with a NaN operand throws InvalidOperation instead of returning false; -0 is not
// less than +0 because they are numerically equal, although == tells them apart.
TEST(Extended, ComparisonsRejectNaN)
{
    EXPECT_TRUE(ext::less(1, 2));
    EXPECT_FALSE(ext::less(X(-0.0L), 0));
    EXPECT_TRUE(ext::greater(kInf, kMax));
    EXPECT_THROW(ext::less(kNaN, 1), ext::InvalidOperation);
    EXPECT_THROW(ext::greater(1, kNaN), ext::InvalidOperation);
}

// Worked threshold: DBL_MAX is 0x1.fffffffffffffp1023, so its half ulp above,
// 0x1.fffffffffffff8p1023, is a tie whose even neighbour is 2^1024 and overflows, while anything
// below it rounds down. Underflow is silent: 2^-1080 is under half of 2^-1074 and becomes a zero
// of the same sign.
TEST(Extended, StoreToDouble)
{
    // The largest extended value that still rounds down to DBL_MAX: half an ulp above it, less a bit.
    const Extended belowHalfUlp = X(0x1.fffffffffffff7fep1023L);
    const Extended halfUlp = X(0x1.fffffffffffff8p1023L); // the tie rounds to even: up to infinity
    struct Case {
        const char *name;
        Extended v;
        Fault fault;
        double expected;
    } cases[] = {
        {"one tenth", X(0x1.999999999999999ap-4L), Fault::None, 0.1},
        {"tie to even", X(0x1.00000000000008p0L), Fault::None, 1.0},
        {"largest finite", DBL_MAX, Fault::None, DBL_MAX},
        {"rounds down to largest", belowHalfUlp, Fault::None, DBL_MAX},
        {"half ulp above largest", halfUlp, Fault::Overflow, 0},
        {"2^1024", X(0x1p1024L), Fault::Overflow, 0},
        {"-2^1024", X(-0x1p1024L), Fault::Overflow, 0},
        {"largest extended", kMax, Fault::Overflow, 0},
        {"denormal result", X(0x1p-1070L), Fault::None, 0x1p-1070},
        {"underflows to zero", X(0x1p-1080L), Fault::None, 0.0},
        {"underflows to -0", X(-0x1p-1080L), Fault::None, -0.0},
        {"smallest extended", kMinDenormal, Fault::None, 0.0},
        {"infinity passes", kInf, Fault::None, std::numeric_limits<double>::infinity()},
        {"-infinity passes", -kInf, Fault::None, -std::numeric_limits<double>::infinity()},
        {"NaN", kNaN, Fault::Invalid, 0},
    };
    // store returns a double that faultOf writes into an Extended, so the bitwise comparison also
    // checks the sign of the zero rows.
    for (const Case &c : cases) {
        Extended result = 0;
        const Fault fault = faultOf([&] { return ext::store(c.v); }, result);
        EXPECT_EQ(fault, c.fault) << c.name;
        if (fault == Fault::None && c.fault == Fault::None) {
            EXPECT_TRUE(sameValue(result, c.expected)) << c.name << ": " << hex(result);
        }
    }
}

// Rounding is to nearest with ties to even, and the 32-bit range is checked on the rounded value.
// Worked: 2147483647.4 rounds to INT32_MAX and fits, 2147483647.5 rounds to the even 2147483648
// and does not, and -2147483648.5 rounds to the even -2147483648 and fits.
TEST(Extended, RoundToInt32)
{
    struct Case {
        Extended v;
        bool fits;
        std::int32_t expected;
    } cases[] = {
        // exact halves go to the even neighbour
        {X(0.5L), true, 0},
        {X(1.5L), true, 2},
        {X(2.5L), true, 2},
        {X(-0.5L), true, 0},
        {X(-1.5L), true, -2},
        {X(-2.5L), true, -2},
        {X(0xd.286bca1af286a9bp+2L) /* 52.63157894736842 */, true, 53},
        {X(0xap-2L) /* 2.4999999999999999999, which rounds to 2.5 */, true, 2},
        // the edges of the 32-bit range, checked after rounding
        {X(2147483647.0L), true, INT32_MAX},
        {X(0xf.ffffffecccccccdp+27L) /* 2147483647.4 */, true, INT32_MAX},
        {X(2147483647.5L), false, 0},
        {X(2147483648.0L), false, 0},
        {X(-2147483648.0L), true, INT32_MIN},
        {X(-2147483648.5L), true, INT32_MIN},
        {X(-0x8.00000009999999ap+28L) /* -2147483648.6 */, false, 0},
        {X(1e10L), false, 0},
        {kInf, false, 0},
        {-kInf, false, 0},
        {kNaN, false, 0},
    };
    // Out-of-range, infinite and NaN operands must throw InvalidOperation; the fits flag picks
    // which of the two checks a row gets.
    for (const Case &c : cases) {
        if (c.fits) {
            EXPECT_EQ(ext::roundToInt32(c.v), c.expected) << hex(c.v);
        } else {
            EXPECT_THROW(ext::roundToInt32(c.v), ext::InvalidOperation) << hex(c.v);
        }
    }
}

namespace {

// Edge values built from their bits: sign and exponent field, then the significand.
constexpr std::uint64_t kTop = Extended::kIntegerBit;
// All 64 bits set; shifted or masked, it builds the runs of ones the edge values need.
constexpr std::uint64_t kAll = ~std::uint64_t{0};
// Exponent field 0 with the integer bit clear and every lower bit set: the largest denormal, one
// unit below kMinNormal.
const Extended kLargestDenormal = Extended::fromBits(0x0000, kAll >> 1);
// The biased exponent 0x3FFF stands for 2^0, and the explicit integer bit gives the significand
// 1.0, so this is exactly 1.
const Extended kOne = Extended::fromBits(0x3FFF, kTop);
const Extended kOneUp = Extended::fromBits(0x3FFF, kTop | 1);         // 1 + 2^-63
const Extended kOneDown = Extended::fromBits(0x3FFE, kAll);           // 1 - 2^-64
const Extended kHalfUlpOfOne = Extended::fromBits(0x3FFF - 64, kTop); // 2^-64
// Field 0x3FFF+63 with only the integer bit set is 2^63, and +64 gives 2^64, the points where the
// ulp becomes 1 and then 2.
const Extended kTwo63 = Extended::fromBits(0x3FFF + 63, kTop);
const Extended kTwo64 = Extended::fromBits(0x3FFF + 64, kTop);
// The top finite exponent field with significand 1.0: 2^16383, the largest power of two below
// kMax.
const Extended kMaxPowerOfTwo = Extended::fromBits(0x7FFE, kTop);
const Extended kHalfUlpOfMax = Extended::fromBits(0x7FFE - 64, kTop);     // 2^16319: a tie above kMax
const Extended kBelowHalfUlpOfMax = Extended::fromBits(0x7FFE - 65, kAll); // just below that tie

// Negation returns a value of the opposite sign; edgeOperands uses it to add the mirrored half of
// the list.
Extended negate(Extended v)
{
    return -v;
}

// The operands every binary operation is tried on, in every pair and both orders.
[[maybe_unused]] std::vector<Extended> edgeOperands() // used only where the x87 unit is the reference
{
    // Positive values only: zero, denormals, the normal boundary, values around one and its ulps,
    // the 32-bit and 64-bit integer edges, the double limits, the extended overflow ties, infinity
    // and NaN.
    std::vector<Extended> values = {
        0, kMinDenormal, Extended::fromBits(0, 2), Extended::fromBits(0, 3), kLargestDenormal,
        Extended::fromBits(0, kTop >> 1), kMinNormal, Extended::fromBits(1, kTop | 1), Extended::fromBits(2, kTop),
        Extended::fromBits(0x2000, kTop), // about the square root of the smallest normal
        kHalfUlpOfOne, X(0x1p-63L), kOneDown, kOne, kOneUp, 0.5, 1.5, 2, 3, 10, ext::kOneTenth, 0.1,
        Extended::fromBits(0x3FFF, kAll), // 2 - 2^-63
        2147483647, 2147483648.0, X(0x1.fffffffp30L) /* 2^31 - 0.5 */, X(-0x1.00000001p31L) /* -2^31 - 0.5 */,
        kTwo63, kTwo64, Extended(kAll), DBL_MAX, DBL_MIN, 0x1p-1074, X(0x1.fffffffffffff8p1023L),
        Extended::fromBits(0x5FFF, kTop), // about the square root of the largest value
        kHalfUlpOfMax, kBelowHalfUlpOfMax, kMaxPowerOfTwo, kMax, kInf, kNaN,
    };
    // The count is taken before the loop appends, so only the original entries are negated; a
    // bound of values.size() would grow with every push_back and never end. negate returns its
    // copy before push_back can reallocate the vector.
    const std::size_t positives = values.size();
    for (std::size_t i = 0; i < positives; ++i)
        values.push_back(negate(values[i]));
    return values;
}

#if NT_HAVE_X87
// Faults are compared by name so a mismatch prints readable text; doubles are compared by their
// bits so -0 against +0 fails, and other results use ==, which for Extended is already bitwise.
template <typename Result>
void expectSame(const char *what, Fault fault, Result result, Fault reference, Result expected)
{
    EXPECT_EQ(name(fault), std::string(name(reference))) << what;
    if (fault == Fault::None && reference == Fault::None) {
        if constexpr (std::is_same_v<Result, double>)
            EXPECT_EQ(std::bit_cast<std::uint64_t>(result), std::bit_cast<std::uint64_t>(expected))
                << what << ": " << result << " != " << expected;
        else
            EXPECT_EQ(result, expected) << what;
    }
}

// Runs one operand pair through the software operation and through its x87 counterpart, each under
// faultOf, and labels any mismatch with the operation and both operands in hex.
void compareBinary(const char *op, Extended (*soft)(Extended, Extended), Extended (*hard)(Extended, Extended),
                   Extended a, Extended b)
{
    Extended got = 0, expected = 0;
    const Fault fault = faultOf([&] { return soft(a, b); }, got);
    const Fault reference = faultOf([&] { return hard(a, b); }, expected);
    const std::string what = std::string(op) + "(" + hex(a) + ", " + hex(b) + ")";
    expectSame(what.c_str(), fault, got, reference, expected);
}

// Checks every one-operand operation against the x87 unit on the same value: sqrt, the store to
// double, roundToInt32 with its fault, and tryRoundToInt32 by its return alone.
void compareUnary(Extended a)
{
    const std::string operand = "(" + hex(a) + ")";
    Extended root = 0, rootRef = 0;
    expectSame(("sqrt" + operand).c_str(), faultOf([&] { return ext::sqrt(a); }, root), root,
               faultOf([&] { return x87::sqrt(a); }, rootRef), rootRef);
    double stored = 0, storedRef = 0;
    expectSame(("store" + operand).c_str(), faultOf([&] { return ext::store(a); }, stored), stored,
               faultOf([&] { return x87::store(a); }, storedRef), storedRef);
    std::int32_t rounded = 0, roundedRef = 0;
    expectSame(("roundToInt32" + operand).c_str(), faultOf([&] { return ext::roundToInt32(a); }, rounded), rounded,
               faultOf([&] { return x87::roundToInt32(a); }, roundedRef), roundedRef);
    EXPECT_EQ(ext::tryRoundToInt32(a), x87::tryRoundToInt32(a)) << "tryRoundToInt32" << operand;
}

// Pairs a software operation with its x87 reference under one name; the hard-case table selects
// rows by this name.
struct Operation {
    const char *name;
    Extended (*soft)(Extended, Extended);
    Extended (*hard)(Extended, Extended);
};
const Operation kOperations[] = {
    {"add", ext::add, x87::add},
    {"sub", ext::sub, x87::sub},
    {"mul", ext::mul, x87::mul},
    {"div", ext::div, x87::div},
};

// The comparisons return bool; turning that into the Extended 1 or 0 lets them share
// compareBinary, so a NaN fault is matched like any other fault.
Extended lessAsValue(Extended a, Extended b)
{
    return ext::less(a, b) ? 1 : 0;
}
Extended lessAsValueX87(Extended a, Extended b)
{
    return x87::less(a, b) ? 1 : 0;
}
Extended greaterAsValue(Extended a, Extended b)
{
    return ext::greater(a, b) ? 1 : 0;
}
Extended greaterAsValueX87(Extended a, Extended b)
{
    return x87::greater(a, b) ? 1 : 0;
}
#endif

} // namespace

#if NT_HAVE_X87
// The nested loops visit every ordered pair, so (a, b) and (b, a) are both tried for all four
// operations and both comparisons; the unary checks run once per operand.
TEST(ExtendedAgainstX87, EveryPairOfEdgeOperands)
{
    const std::vector<Extended> values = edgeOperands();
    for (const Extended a : values) {
        for (const Extended b : values) {
            for (const Operation &op : kOperations)
                compareBinary(op.name, op.soft, op.hard, a, b);
            compareBinary("less", lessAsValue, lessAsValueX87, a, b);
            compareBinary("greater", greaterAsValue, greaterAsValueX87, a, b);
        }
        compareUnary(a);
    }
}

// Hand-picked operands where rounding, overflow or underflow is decided by a single bit. Worked
// tie: 2^64+3 lies between 2^64+2 and 2^64+4, and the latter has the even significand, so it
// rounds up.
TEST(ExtendedAgainstX87, HardCasesPerOperation)
{
    // A short alias for the smallest denormal.
    const Extended u = kMinDenormal;
    const struct {
        const char *op;
        Extended a, b;
    } cases[] = {
        // ties to even at 64 bits, both ways
        {"add", kTwo64, 1},                        // down to 2^64
        {"add", kTwo64, 3},                        // up to 2^64 + 4
        {"add", kOne, kHalfUlpOfOne},              // down to 1
        {"add", kOneUp, kHalfUlpOfOne},            // up to 1 + 2^-62
        {"sub", kOne, X(0x1p-65L)},                // a tie below 1, where the ulp halves
        {"sub", kTwo64, X(0x1p-1L)},
        {"add", kAll, 1},                          // 2^64 exactly, one more bit
        // far apart: the smaller operand is only sticky
        {"add", kOne, kMinDenormal},
        {"sub", kOne, kMinDenormal},
        {"sub", kMinNormal, kMax},
        {"sub", kTwo63, X(0x1p-200L)},
        // exact cancellation and signed zeros
        {"sub", 3, 3},
        {"add", -3, 3},
        {"add", -0.0, -0.0},
        {"sub", -0.0, 0},
        {"sub", 0, 0},
        {"add", kMinDenormal, -kMinDenormal},
        {"sub", kOneUp, kOne},                     // exact, 2^-63
        {"sub", kOne, kOneDown},                   // exact, 2^-64
        // the overflow threshold
        {"add", kMax, kHalfUlpOfMax},              // the tie goes up: overflow
        {"add", kMax, kBelowHalfUlpOfMax},         // stays at kMax
        {"sub", -kMax, kHalfUlpOfMax},
        {"mul", kMaxPowerOfTwo, 2},
        {"mul", kMax, kOneDown},
        {"mul", Extended::fromBits(0x5FFF, kAll), Extended::fromBits(0x5FFF, kAll)},
        {"div", kMax, kOneDown},
        {"div", kMaxPowerOfTwo, 0.5},
        {"div", kMax, kOneUp},
        {"mul", kMax, kOneUp},
        // the underflow threshold and denormal results, rounded once on the denormal grid
        {"sub", kMinNormal, kMinDenormal},         // exact: the largest denormal
        {"add", kLargestDenormal, kMinDenormal},   // exact: the smallest normal
        {"mul", kLargestDenormal, kOneUp},         // rounds up into the normals
        {"mul", kMinDenormal, 0.5},                // tie: down to 0
        {"mul", kMinDenormal, 1.5},                // tie: up to 2 units
        {"mul", kMinDenormal, 2.5},                // tie: down to 2 units
        {"mul", kMinDenormal, 0.75},
        {"mul", kMinDenormal, X(0x1.0000000000000002p-1L)},
        {"mul", kMinNormal, kMinNormal},           // to zero
        {"mul", kMinNormal, kOneDown},
        {"mul", kMinNormal, X(0x1p-63L)},
        {"mul", kMinNormal, X(0x1p-64L)},          // exactly half the smallest denormal: 0
        {"mul", kMinNormal, X(0x1.8p-64L)},
        {"div", kMinNormal, 3},
        {"div", kMinNormal, kOneUp},
        {"div", u, 2},
        {"div", Extended::fromBits(0, 3), 2},
        {"div", 1, kMax},
        {"div", kMinNormal, kMax},
        {"mul", -kMinNormal, X(0x1p-70L)},
        {"sub", Extended::fromBits(1, kTop | 5), kMinNormal},
        // denormal operands
        {"mul", kLargestDenormal, kLargestDenormal},
        {"mul", kMinDenormal, kTwo64},
        {"div", kMinDenormal, kMinDenormal},
        {"div", kLargestDenormal, kMinDenormal},
        {"div", 1, kMinDenormal},                  // overflow
        {"div", X(0x1p-100L), kMinDenormal},
        {"add", kMinDenormal, kLargestDenormal},
        // quotients with every remainder position
        {"div", 1, 3},
        {"div", 2, 3},
        {"div", kAll, kTwo63},
        {"div", Extended(kAll), Extended(kAll - 1)},
        {"div", Extended(kAll - 1), Extended(kAll)},
        {"div", 7, kOneUp},
        // infinity arithmetic
        {"add", kInf, -kMax},
        {"sub", kInf, kInf},
        {"sub", -kInf, kInf},
        {"mul", kInf, kMinDenormal},
        {"mul", -kInf, -0.0},
        {"div", kInf, -0.0},
        {"div", kMinDenormal, kInf},
        {"div", -kInf, kInf},
        {"div", -0.0, kInf},
        {"div", kMinDenormal, 0},
        {"div", -0.0, -0.0},
    };
    // Each row runs only against the entry of kOperations whose name equals its op string.
    for (const auto &c : cases) {
        for (const Operation &op : kOperations)
            if (std::string(op.name) == c.op)
                compareBinary(op.name, op.soft, op.hard, c.a, c.b);
    }

    // One operand: square roots, stores to 64 bits and the 32-bit rounding edges.
    const Extended unary[] = {
        // square roots: both exponent parities, the ends of the range, a root just off a tie
        2, 3, 4, 0.5, kOneUp, kOneDown, kMax, kMinNormal, kMinDenormal, kLargestDenormal,
        Extended::fromBits(0, 2), Extended::fromBits(0x3FFF, kAll), Extended(kAll), -0.0, kInf, -kInf, -kMinDenormal,
        // stores: the 64-bit overflow threshold, ties at 53 bits, the denormal grid of 2^-1074
        X(0x1.fffffffffffff7fffffffffffffep1023L), X(0x1.fffffffffffff8p1023L), X(0x1p1024L), X(0x1.00000000000008p0L),
        X(0x1.00000000000018p0L), X(0x1.000000000000080000000000002p0L), X(0x1p-1075L), X(0x1.8p-1074L),
        X(0x1.0000000000000002p-1075L), X(0x1.4p-1074L), X(0x1.8p-1073L), X(0x1.fffffffffffffp-1023L),
        X(0x1.fffffffffffff8p-1023L), X(0x1.fffffffffffff7fep-1023L), X(0x1p-1022L), X(0x1.ffffffffffffffp-1076L),
        X(0x1p-1076L), X(0x1.0000000000001p-1070L), X(0x1.0000000000000002p-1040L), X(0x1p-16000L),
        // the 32-bit rounding edges, checked after rounding
        X(0x1.fffffffp30L), X(0x1.fffffffcp30L), X(0x1.fffffffdp30L), X(0x1.fffffffep30L), X(0x1p31L),
        X(-0x1p31L), X(-0x1.00000001p31L), X(-0x1.00000002p31L), X(-0x1.00000003p31L),
        X(-0x1.000000008p31L), X(0x1p32L), X(0x1p33L), X(0x1.fffffffffffffffep62L), X(0x1.fffffffffffffffep-2L),
        X(0x1.0000000000000002p-1L), X(0x1p-1L), X(0x1.8p0L), X(0x1.4p1L), X(0x1.cp1L), X(-0x1.8p0L), X(-0x1p-1L),
        X(0x1.8p52L), X(0x1.0000000000000002p52L),
    };
    // Every unary operand is tried with both signs, so the negative half exercises sqrt's Invalid
    // path and the negative rounding and store edges without being listed twice.
    for (const Extended a : unary) {
        compareUnary(a);
        compareUnary(-a);
    }
}

// Conversions are checked against the compiler's own long double conversion; every int64 and
// uint64 fits the 64-bit significand exactly, and 2^53+1 is included because a double could not
// hold it.
TEST(ExtendedAgainstX87, ConversionsFromDoublesAndIntegers)
{
    const double doubles[] = {0.0, -0.0, 1.0, 0.1, DBL_MAX, -DBL_MAX, DBL_MIN, 0x1p-1074, -0x1p-1074,
                              0x1.fffffffffffffp-1023, 0x1.23456789abcdep-1050, INFINITY, -INFINITY};
    for (const double d : doubles)
        EXPECT_EQ(Extended(d), X(static_cast<long double>(d))) << d;
    // A converted NaN is checked by class and not by ==, because == compares bits.
    EXPECT_TRUE(Extended(std::numeric_limits<double>::quiet_NaN()).isNaN());
    const std::int64_t integers[] = {0, 1, -1, 3, INT32_MAX, INT32_MIN, INT64_MAX, INT64_MIN, INT64_MAX - 1,
                                     (std::int64_t{1} << 53) + 1};
    for (const std::int64_t i : integers)
        EXPECT_EQ(Extended(i), X(static_cast<long double>(i))) << i;
    const std::uint64_t unsignedIntegers[] = {0, 1, kAll, kAll - 1, kTop, kTop + 1};
    for (const std::uint64_t i : unsignedIntegers)
        EXPECT_EQ(Extended(i), X(static_cast<long double>(i))) << i;
}

// Random operands with a bias to the interesting ones: both ends of the exponent range, the
// denormals, near-ties (long runs of equal bits) and the specials.
TEST(ExtendedAgainstX87, RandomOperands)
{
    // A fixed seed makes any failing operand pair come back on every run.
    std::mt19937_64 random(20261216);
    const std::vector<Extended> edges = edgeOperands();
    const auto operand = [&]() -> Extended {
        const std::uint64_t r = random();
        std::uint64_t sig = random();
        // One draw in eight takes an edge operand outright. One in eight turns the significand
        // into a near-tie: with bit 8 set, it ORs in a run of ones just below the integer bit;
        // otherwise it clears every bit from position k up, leaving a run of zeros there.
        switch (r % 8) {
        case 0:
            return edges[(r >> 8) % edges.size()];
        case 1:
            sig = (r & 0x100) ? sig | ((kAll << (r >> 9) % 64) >> 1) : sig & ~(kAll << (r >> 9) % 64);
            break;
        default:
            break;
        }
        // Bit 3 gives the sign and bits 4 to 6 the exponent class; the rest of r sizes the shift
        // or the offset.
        const bool sign = (r >> 3) & 1;
        std::uint32_t field;
        // Classes: 0 gives a denormal or zero (shifted right and with the integer bit cleared), 1
        // the lowest 80 normal exponents, 2 the top 80 up to 0x7FFE, 3 the fields from 0x3FFF-65
        // to 0x3FFF+64 around one, and the other four any finite normal field. Field 0x7FFF is
        // never drawn, so infinities and NaN come only from the edges.
        switch ((r >> 4) % 8) {
        case 0: field = 0; sig >>= (r >> 16) % 64; sig &= kAll >> 1; break;
        case 1: field = 1 + (r >> 16) % 80; break;
        case 2: field = 0x7FFE - (r >> 16) % 80; break;
        case 3: field = 0x3FFF + static_cast<std::uint32_t>((r >> 16) % 130) - 65; break;
        default: field = 1 + (r >> 16) % 0x7FFE; break;
        }
        // Any nonzero field gets the integer bit, because a clear integer bit there would make an
        // unnormal, which every operation refuses.
        if (field != 0)
            sig |= kTop;
        // The sign goes into the top bit of the 16-bit sign-and-exponent field.
        return Extended::fromBits(static_cast<std::uint16_t>((sign ? 0x8000 : 0) | field), sig);
    };
    for (int i = 0; i < 20000; ++i) {
        const Extended a = operand();
        const Extended b = operand();
        for (const Operation &op : kOperations)
            compareBinary(op.name, op.soft, op.hard, a, b);
        compareBinary("less", lessAsValue, lessAsValueX87, a, b);
        compareUnary(a);
        // Products and quotients near one, so that the stores and roundings meet their ties.
        compareBinary("mul", ext::mul, x87::mul, a, Extended::fromBits(0x3FFF - b.biasedExponent() % 2, b.significand() | kTop));
        // Stops at the first failure so that one broken case does not report thousands of times.
        if (::testing::Test::HasFailure())
            return;
    }
}
#endif

TEST(Extended, BitsAndConstants)
{
    // 1.5 is 1.1 in binary times 2^0: field 0x3FFF and a significand of the integer bit plus the
    // next bit, 0xC000000000000000.
    EXPECT_EQ(Extended(1.5).signAndExponent(), 0x3FFF);
    EXPECT_EQ(Extended(1.5).significand(), 0xC000000000000000);
    EXPECT_EQ(ext::kOneTenth, X(0xc.ccccccccccccccdp-7L));
    EXPECT_EQ(Extended(-3), -Extended(3.0));
    EXPECT_NE(Extended(0.0), Extended(-0.0)); // equality is by bits
    EXPECT_TRUE(kNaN.isNaN() && !kNaN.isFinite());
    // An integer bit of zero with a nonzero exponent is an unnormal, which isNaN reports as NaN.
    EXPECT_TRUE(Extended::fromBits(0x3FFF, 0).isNaN()); // an unnormal is no number
    EXPECT_TRUE(kInf.isInf() && !kInf.isNaN());
    // 2^-1074 is the smallest double denormal, yet it is a normal Extended, because the extended
    // range reaches down to 2^-16382.
    EXPECT_EQ(Extended(0x1p-1074).signAndExponent(), 0x3FFF - 1074);
    EXPECT_EQ(Extended(UINT64_MAX).significand(), UINT64_MAX);
    // INT64_MIN is -2^63: the sign bit 0x8000 over the field for 2^63.
    EXPECT_EQ(Extended(INT64_MIN).signAndExponent(), 0x8000 | (0x3FFF + 63));
    // Every operation refuses an unnormal as the x87 unit does.
    const Extended unnormal = Extended::fromBits(0x4000, 1);
    EXPECT_THROW(ext::add(unnormal, 1), ext::InvalidOperation);
    EXPECT_THROW(ext::sqrt(unnormal), ext::InvalidOperation);
    EXPECT_THROW(ext::store(unnormal), ext::InvalidOperation);
    EXPECT_THROW(ext::roundToInt32(unnormal), ext::InvalidOperation);
}

// On every architecture: on every pair of edge operands no NaN escapes, and the operations keep
// the symmetries of exact arithmetic that one rounding preserves.
TEST(Extended, EdgePairsKeepTheSymmetries)
{
    // This test sits outside the x87 guard, so every architecture checks the software arithmetic
    // against its own symmetries.
    const std::vector<Extended> values = edgeOperands();
    // Two outcomes agree when they raised the same fault, or when neither faulted and the results
    // match bitwise.
    const auto same = [](Fault fa, Extended ra, Fault fb, Extended rb) {
        return fa == fb && (fa != Fault::None || ra == rb);
    };
    for (const Extended a : values) {
        for (const Extended b : values) {
            Extended r1 = 0, r2 = 0;
            const Fault f1 = faultOf([&] { return ext::add(a, b); }, r1);
            const Fault f2 = faultOf([&] { return ext::add(b, a); }, r2);
            EXPECT_TRUE(same(f1, r1, f2, r2)) << "add(" << hex(a) << ", " << hex(b) << ")";
            EXPECT_FALSE(f1 == Fault::None && r1.isNaN());
            const Fault f3 = faultOf([&] { return ext::mul(a, b); }, r1);
            // (-b)(-a) equals ab exactly, and rounding to nearest is symmetric in sign, so the two
            // results must match bit for bit.
            const Fault f4 = faultOf([&] { return ext::mul(-b, -a); }, r2);
            EXPECT_TRUE(same(f3, r1, f4, r2)) << "mul(" << hex(a) << ", " << hex(b) << ")";
            EXPECT_FALSE(f3 == Fault::None && r1.isNaN());
            const Fault f5 = faultOf([&] { return ext::div(a, b); }, r1);
            // Negating the dividend and then the quotient must give back div(a, b), signed zeros
            // included.
            const Fault f6 = faultOf([&] { return -ext::div(-a, b); }, r2);
            EXPECT_TRUE(same(f5, r1, f6, r2)) << "div(" << hex(a) << ", " << hex(b) << ")";
            EXPECT_FALSE(f5 == Fault::None && r1.isNaN());
            bool lt = false, gt = false;
            // less(a, b) must equal greater(b, a), and a NaN operand must make both raise the same
            // fault.
            const Fault f7 = faultOf([&] { return ext::less(a, b); }, lt);
            const Fault f8 = faultOf([&] { return ext::greater(b, a); }, gt);
            EXPECT_EQ(f7, f8);
            EXPECT_EQ(lt, gt) << "less(" << hex(a) << ", " << hex(b) << ")";
        }
    }
}

// The 32-bit halves that WebAssembly multiplies and divides with must give what the 128-bit
// arithmetic gives, on the carries' edges and on random operands (the quotient's digits are
// estimated and corrected, so divisors just above a power of two and dividends just below the
// divisor are the hard ones).
TEST(Extended, WideHalvesAgreeWithThe128BitArithmetic)
{
    using ext::detail::u128;
    // The first 14 entries are fixed carry edges; the random entries appended after them are used
    // three at a time.
    std::vector<std::uint64_t> edges = {0, 1, 2, 0xFFFFFFFFu, 0x100000000u, 0x100000001u, 0x7FFFFFFFFFFFFFFFu,
                                        0x8000000000000000u, 0x8000000000000001u, 0x80000000FFFFFFFFu,
                                        0xFFFFFFFF00000000u, 0xFFFFFFFF00000001u, 0xFFFFFFFFFFFFFFFEu,
                                        0xFFFFFFFFFFFFFFFFu};
    std::mt19937_64 random(20261217);
    for (int i = 0; i < 20000; ++i)
        edges.push_back(random() >> (random() % 64));
    // The two 64-bit halves of the product must match the high and low words of the 128-bit
    // product.
    const auto checkMul = [](std::uint64_t a, std::uint64_t b) {
        std::uint64_t hi = 0, lo = 0;
        ext::detail::mulWideHalves(a, b, hi, lo);
        const u128 p = static_cast<u128>(a) * b;
        ASSERT_EQ(hi, static_cast<std::uint64_t>(p >> 64)) << a << " * " << b;
        ASSERT_EQ(lo, static_cast<std::uint64_t>(p)) << a << " * " << b;
    };
    // The divisor's top bit is forced, and the high half is folded into [0, d-1] so the 128-by-64
    // quotient fits in 64 bits. Worked: for d = 2^63 and hi = 2^64-1, hi-d is 2^63-1, which leaves
    // hi = 0.
    const auto checkDiv = [](std::uint64_t hi, std::uint64_t lo, std::uint64_t d) {
        d |= 0x8000000000000000u;
        if (hi >= d)
            hi = d - 1 - (hi - d) % d;
        std::uint64_t rem = 0;
        const std::uint64_t q = ext::detail::divWideHalves(hi, lo, d, rem);
        const u128 n = (static_cast<u128>(hi) << 64) | lo;
        ASSERT_EQ(q, static_cast<std::uint64_t>(n / d)) << hi << ":" << lo << " / " << d;
        ASSERT_EQ(rem, static_cast<std::uint64_t>(n % d)) << hi << ":" << lo << " / " << d;
    };
    // All 14x14 pairs of fixed edges are multiplied, and all 14^3 triples are divided.
    for (std::size_t i = 0; i < 14; ++i) {
        for (std::size_t j = 0; j < 14; ++j) {
            checkMul(edges[i], edges[j]);
            for (std::size_t k = 0; k < 14; ++k)
                checkDiv(edges[i], edges[j], edges[k]);
        }
    }
    // Each step uses three fresh random values, from the first entry after the fixed edges; the
    // bound keeps i+2 inside the vector.
    for (std::size_t i = 14; i + 2 < edges.size(); i += 3) {
        checkMul(edges[i], edges[i + 1]);
        checkDiv(edges[i], edges[i + 1], edges[i + 2]);
        // The dividend's high half equals the divisor once its top bit is forced, so checkDiv
        // folds it to d-1, the largest allowed high half, and the quotient comes out near 2^64-1.
        checkDiv(edges[i + 2] | 0x8000000000000000u, edges[i], edges[i + 2]); // the largest quotients
    }
}
