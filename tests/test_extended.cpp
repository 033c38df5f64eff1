// The extended arithmetic and its fault policy: results, the fault raised and its message.
#include "Extended.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>

using ext::Extended;

namespace {

enum class Fault { None, Invalid, DivByZero, Overflow };

const Extended kInf = std::numeric_limits<Extended>::infinity();
const Extended kNaN = std::numeric_limits<Extended>::quiet_NaN();
const Extended kMax = LDBL_MAX;
const Extended kMinNormal = LDBL_MIN;
const Extended kMinDenormal = std::numeric_limits<Extended>::denorm_min();

std::string hex(Extended v)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%La", v);
    return buffer;
}

// Runs op and reports which fault it raised; on success stores the result.
Fault faultOf(const std::function<Extended()> &op, Extended &result)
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

// Bitwise equality, so that -0 and +0 are told apart.
bool sameValue(Extended a, Extended b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    return a == b && std::signbit(a) == std::signbit(b);
}

struct BinaryCase {
    const char *name;
    Extended (*op)(Extended, Extended);
    Extended a, b;
    Fault fault;
    Extended expected; // when no fault
};

} // namespace

TEST(Extended, FaultMessagesAreTheErrorBoxTexts)
{
    EXPECT_STREQ(ext::InvalidOperation().what(), "Invalid floating point operation");
    EXPECT_STREQ(ext::DivisionByZero().what(), "Floating point division by zero");
    EXPECT_STREQ(ext::Overflow().what(), "Floating point overflow");
}

TEST(Extended, BinaryOperations)
{
    const BinaryCase cases[] = {
        // ordinary results, rounded once to a 64-bit mantissa
        {"1/3", ext::div, 1, 3, Fault::None, 0x1.5555555555555556p-2L},
        {"1/10", ext::div, 1, 10, Fault::None, 0x1.999999999999999ap-4L},
        {"2^63+1 exact", ext::add, 0x1p63L, 1, Fault::None, 0x1.0000000000000002p63L},
        {"2^64+1 rounds to even", ext::add, 0x1p64L, 1, Fault::None, 0x1p64L},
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
        {"-0/0", ext::div, -0.0L, 0, Fault::Invalid, 0},
        {"inf/inf", ext::div, kInf, -kInf, Fault::Invalid, 0},
        {"nan+1", ext::add, kNaN, 1, Fault::Invalid, 0},
        {"1*nan", ext::mul, 1, kNaN, Fault::Invalid, 0},
        // division by zero
        {"1/0", ext::div, 1, 0, Fault::DivByZero, 0},
        {"-1/-0", ext::div, -1, -0.0L, Fault::DivByZero, 0},
        {"denormal/0", ext::div, kMinDenormal, 0, Fault::DivByZero, 0},
        // overflow of the extended range
        {"max+max", ext::add, kMax, kMax, Fault::Overflow, 0},
        {"-max-max", ext::sub, -kMax, kMax, Fault::Overflow, 0},
        {"max*2", ext::mul, kMax, 2, Fault::Overflow, 0},
        {"max/0.5", ext::div, kMax, 0.5L, Fault::Overflow, 0},
        {"1/denormal", ext::div, 1, kMinDenormal, Fault::Overflow, 0},
        // underflow and denormals are silent
        {"min*min", ext::mul, kMinNormal, kMinNormal, Fault::None, 0},
        {"min/4", ext::div, kMinNormal, 4, Fault::None, 0x1p-16384L},
        {"denormal*1", ext::mul, kMinDenormal, 1, Fault::None, kMinDenormal},
        {"denormal/2", ext::div, kMinDenormal, 2, Fault::None, 0},
    };
    for (const BinaryCase &c : cases) {
        Extended result = 0;
        const Fault fault = faultOf([&] { return c.op(c.a, c.b); }, result);
        EXPECT_EQ(fault, c.fault) << c.name;
        if (fault == Fault::None && c.fault == Fault::None) {
            EXPECT_TRUE(sameValue(result, c.expected)) << c.name << ": " << hex(result) << " != " << hex(c.expected);
        }
    }
}

TEST(Extended, SquareRoot)
{
    struct Case {
        Extended a;
        Fault fault;
        Extended expected;
    } cases[] = {
        {4, Fault::None, 2},
        {0, Fault::None, 0},
        {-0.0L, Fault::None, -0.0L}, // negative zero is not negative
        {kInf, Fault::None, kInf},
        {2, Fault::None, 0x1.6a09e667f3bcc908p0L},
        {0x1p-16444L, Fault::None, 0x1p-8222L}, // a denormal operand
        {-1, Fault::Invalid, 0},
        {-kMinDenormal, Fault::Invalid, 0},
        {-kInf, Fault::Invalid, 0},
        {kNaN, Fault::Invalid, 0},
    };
    for (const Case &c : cases) {
        Extended result = 0;
        const Fault fault = faultOf([&] { return ext::sqrt(c.a); }, result);
        EXPECT_EQ(fault, c.fault) << hex(c.a);
        if (fault == Fault::None && c.fault == Fault::None) {
            EXPECT_TRUE(sameValue(result, c.expected)) << hex(c.a) << " -> " << hex(result);
        }
    }
}

TEST(Extended, ComparisonsRejectNaN)
{
    EXPECT_TRUE(ext::less(1, 2));
    EXPECT_FALSE(ext::less(-0.0L, 0));
    EXPECT_TRUE(ext::greater(kInf, kMax));
    EXPECT_THROW(ext::less(kNaN, 1), ext::InvalidOperation);
    EXPECT_THROW(ext::greater(1, kNaN), ext::InvalidOperation);
}

TEST(Extended, StoreToDouble)
{
    // The largest extended value that still rounds down to DBL_MAX: half an ulp above it, less a bit.
    const Extended belowHalfUlp = 0x1.fffffffffffff7fep1023L;
    const Extended halfUlp = 0x1.fffffffffffff8p1023L; // the tie rounds to even: up to infinity
    struct Case {
        const char *name;
        Extended v;
        Fault fault;
        double expected;
    } cases[] = {
        {"one tenth", 0x1.999999999999999ap-4L, Fault::None, 0.1},
        {"tie to even", 0x1.00000000000008p0L, Fault::None, 1.0},
        {"largest finite", DBL_MAX, Fault::None, DBL_MAX},
        {"rounds down to largest", belowHalfUlp, Fault::None, DBL_MAX},
        {"half ulp above largest", halfUlp, Fault::Overflow, 0},
        {"2^1024", 0x1p1024L, Fault::Overflow, 0},
        {"-2^1024", -0x1p1024L, Fault::Overflow, 0},
        {"largest extended", kMax, Fault::Overflow, 0},
        {"denormal result", 0x1p-1070L, Fault::None, 0x1p-1070},
        {"underflows to zero", 0x1p-1080L, Fault::None, 0.0},
        {"underflows to -0", -0x1p-1080L, Fault::None, -0.0},
        {"smallest extended", kMinDenormal, Fault::None, 0.0},
        {"infinity passes", kInf, Fault::None, std::numeric_limits<double>::infinity()},
        {"-infinity passes", -kInf, Fault::None, -std::numeric_limits<double>::infinity()},
        {"NaN", kNaN, Fault::Invalid, 0},
    };
    for (const Case &c : cases) {
        Extended result = 0;
        const Fault fault = faultOf([&] { return ext::store(c.v); }, result);
        EXPECT_EQ(fault, c.fault) << c.name;
        if (fault == Fault::None && c.fault == Fault::None) {
            EXPECT_TRUE(sameValue(result, c.expected)) << c.name << ": " << hex(result);
        }
    }
}

TEST(Extended, RoundToInt32)
{
    struct Case {
        Extended v;
        bool fits;
        std::int32_t expected;
    } cases[] = {
        // exact halves go to the even neighbour
        {0.5L, true, 0},
        {1.5L, true, 2},
        {2.5L, true, 2},
        {-0.5L, true, 0},
        {-1.5L, true, -2},
        {-2.5L, true, -2},
        {52.63157894736842L, true, 53},
        {2.4999999999999999999L, true, 2},
        // the edges of the 32-bit range, checked after rounding
        {2147483647.0L, true, INT32_MAX},
        {2147483647.4L, true, INT32_MAX},
        {2147483647.5L, false, 0},
        {2147483648.0L, false, 0},
        {-2147483648.0L, true, INT32_MIN},
        {-2147483648.5L, true, INT32_MIN},
        {-2147483648.6L, false, 0},
        {1e10L, false, 0},
        {kInf, false, 0},
        {-kInf, false, 0},
        {kNaN, false, 0},
    };
    for (const Case &c : cases) {
        if (c.fits) {
            EXPECT_EQ(ext::roundToInt32(c.v), c.expected) << hex(c.v);
        } else {
            EXPECT_THROW(ext::roundToInt32(c.v), ext::InvalidOperation) << hex(c.v);
        }
    }
}
