// The map language: what formulas read to (values and faults at points), where and why a text
// does not read, and the built-in map written as formulas against Transform, bit for bit.
#include "engine/Transform.h"
#include "ext/MapFormula.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

namespace {

using ext::Extended;

std::string utf8Of(std::u16string_view s)
{
    std::string r;
    for (char16_t c : s)
        r += c < 0x80 ? std::string(1, static_cast<char>(c)) : "\\u" + std::to_string(c);
    return r;
}

// Records a test failure carrying the reader's message when the text does not read, then returns
// an empty MapProgram so the calling loop still runs to its other cases.
ext::MapProgram programOf(std::u16string_view text)
{
    const ext::MapFormulaReading r = ext::readMapFormula(text);
    EXPECT_TRUE(r.program) << utf8Of(text) << ": " << (r.error ? r.error->message : "");
    return r.program ? *r.program : ext::MapProgram{};
}

// One value per exception type that evaluateMapFormula can throw here, so an outcome can be
// compared with the table's expectation instead of caught.
enum class Fault { None, Invalid, DivideByZero, Overflow };

struct Outcome {
    Fault fault = Fault::None;
    // Only meaningful when fault is None; otherwise left default-constructed.
    Extended value;
};

// Catches each of the three ext faults and turns it into its Fault; any other exception is not
// caught and leaves the test.
Outcome evaluate(const ext::MapProgram &p, double x, double y)
{
    try {
        return {Fault::None, ext::evaluateMapFormula(p, x, y)};
    } catch (const ext::InvalidOperation &) {
        return {Fault::Invalid, {}};
    } catch (const ext::DivisionByZero &) {
        return {Fault::DivideByZero, {}};
    } catch (const ext::Overflow &) {
        return {Fault::Overflow, {}};
    }
}

// Builds an Extended from its raw sign-and-exponent word and 64-bit significand, for expected
// values that no double spells exactly, such as 0.1 rounded to a 64-bit mantissa.
Extended bits(std::uint16_t se, std::uint64_t sig)
{
    return Extended::fromBits(se, sig);
}

} // namespace

// Each case is read, evaluated at (x, y), and checked for the fault it raises or, failing none,
// for the exact Extended it yields.
TEST(MapFormula, ValuesAndFaults)
{
    struct Case {
        std::u16string_view text;
        double x, y;
        Fault fault;
        Extended value; // when no fault
    } cases[] = {
        // numbers, read by the number reader exactly (0.1 with a 64-bit mantissa, not a double's)
        {u"2", 0, 0, Fault::None, 2},
        {u"0.1", 0, 0, Fault::None, bits(0x3FFB, 0xCCCCCCCCCCCCCCCD)},
        {u".5", 0, 0, Fault::None, 0.5},
        {u"5.", 0, 0, Fault::None, 5},
        {u"1e3", 0, 0, Fault::None, 1000},
        {u"2.5E-1", 0, 0, Fault::None, 0.25},
        {u"x", 3, 4, Fault::None, 3},
        {u"y", 3, 4, Fault::None, 4},
        // precedence: * and / above + and -, left to right; ^ above unary minus
        {u"1 + 2*3", 0, 0, Fault::None, 7},
        {u"(1 + 2)*3", 0, 0, Fault::None, 9},
        {u"8/4/2", 0, 0, Fault::None, 1},
        {u"8 - 4 - 2", 0, 0, Fault::None, 2},
        {u"-x^2", 3, 0, Fault::None, -9},
        {u"(-x)^2", 3, 0, Fault::None, 9},
        {u"2*-x", 3, 0, Fault::None, -6},
        {u"x - -y", 3, 4, Fault::None, 7},
        {u"-(x - y)", 3, 4, Fault::None, 1},
        // powers: repeated products from the left; 0 gives 1; negative ones are 1 / x^n
        {u"x^3", 2, 0, Fault::None, 8},
        {u"x^0", 0, 0, Fault::None, 1},
        {u"x^-2", 2, 0, Fault::None, 0.25},
        {u"x^(-2)", 2, 0, Fault::None, 0.25},
        {u"x^64", 2, 0, Fault::None, 0x1p64},
        {u"x^-64", 2, 0, Fault::None, 0x1p-64},
        {u"x^-1", 0, 0, Fault::DivideByZero, {}},
        {u"x^0", -1, 0, Fault::None, 1},
        {u"sqrt(x)^0", -1, 0, Fault::Invalid, {}}, // the base still counts
        {u"x^64", 1e300, 0, Fault::Overflow, {}},
        // x^3 = (x*x)*x, each product rounded: 3 ulps of (1 + 2^-63)
        {u"x^3", 1 + 0x1p-52, 0, Fault::None, bits(0x3FFF, 0x8000000000001800)},
        // functions
        {u"sqrt(x)", 4, 0, Fault::None, 2},
        {u"sqrt(x)", -1, 0, Fault::Invalid, {}},
        {u"sqrt(x)", -0.0, 0, Fault::None, -0.0},
        {u"abs(x - y)", 3, 4, Fault::None, 1},
        {u"abs(x)", -0.0, 0, Fault::None, 0},
        {u"x/y", 1, 0, Fault::DivideByZero, {}},
        {u"x/y", 0, 0, Fault::Invalid, {}},
        {u"x*y", 1e300, 1e300, Fault::None, bits(0x47C8, 0x8EB39714297EFF60)},
        // spellings: superscripts, other times signs, the minus sign, the root sign
        {u"x\u00B2", 3, 0, Fault::None, 9},
        {u"x\u00B3", 2, 0, Fault::None, 8},
        {u"x\u207B\u00B9", 4, 0, Fault::None, 0.25},
        {u"x\u00B7y", 3, 4, Fault::None, 12},
        {u"x\u00D7y", 3, 4, Fault::None, 12},
        {u"x\u22C5y", 3, 4, Fault::None, 12},
        {u"x \u2212 y", 3, 4, Fault::None, -1},
        {u"\u2212x", 3, 4, Fault::None, -3},
        {u"\u221Ay", 3, 4, Fault::None, 2},
        {u"\u221A(x + 1)", 3, 4, Fault::None, 2},
        {u"\u221Ax\u00B2", 4, 0, Fault::None, 4}, // the root of x, squared
        {u" x\t*\u00A0y ", 3, 4, Fault::None, 12},
        // a number directly before a name, a parenthesis or a root multiplies
        {u"2x", 3, 4, Fault::None, 6},
        {u"2 x", 3, 4, Fault::None, 6},
        {u"2(x + 1)", 3, 4, Fault::None, 8},
        {u"2\u221Ay", 3, 4, Fault::None, 4},
        {u"2sqrt(y)", 3, 4, Fault::None, 4},
        {u"2x^2", 3, 4, Fault::None, 18},
        {u"-2x", 3, 4, Fault::None, -6},
        {u"1/2x", 3, 4, Fault::None, 1.5}, // as if 1/2*x
        {u"x*2y", 3, 4, Fault::None, 24},
    };
    // The fault is compared as an int so a mismatch prints both numbers.
    for (const Case &c : cases) {
        const ext::MapProgram p = programOf(c.text);
        const Outcome o = evaluate(p, c.x, c.y);
        EXPECT_EQ(static_cast<int>(o.fault), static_cast<int>(c.fault)) << utf8Of(c.text) << " at " << c.x << ", " << c.y;
        // Values are compared only when neither side faulted, and by sign-and-exponent and
        // significand separately, so the check is bit for bit: sqrt(-0.0) must keep its minus sign
        // while abs(-0.0) must not.
        if (c.fault == Fault::None && o.fault == Fault::None) {
            EXPECT_EQ(o.value.signAndExponent(), c.value.signAndExponent()) << utf8Of(c.text);
            EXPECT_EQ(o.value.significand(), c.value.significand()) << utf8Of(c.text);
        }
    }
}

// Equality of programs shows that the spellings are unified while reading, not merely that they
// give equal values.
TEST(MapFormula, SpellingsReadToTheSameProgram)
{
    struct Case {
        std::u16string_view a, b;
    } cases[] = {
        {u"x^2", u"x\u00B2"},
        {u"x^2", u"x ^ 2"},
        {u"x*y", u"x\u00B7y"},
        {u"x*y", u"x \u00D7 y"},
        {u"x - y", u"x\u2212y"},
        {u"sqrt(y)", u"\u221Ay"},
        {u"sqrt(y)", u"\u221A(y)"},
        {u"2*x", u"2x"},
        {u"2*(x+1)", u"2(x+1)"},
        {u"2*sqrt(y)", u"2\u221Ay"},
        {u"x^-1", u"x^(\u22121)"},
        {u"x^12", u"x\u00B9\u00B2"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(programOf(c.a), programOf(c.b)) << utf8Of(c.a) << " vs " << utf8Of(c.b);
    // Different formulas give different programs, even when their values agree.
    EXPECT_FALSE(programOf(u"x*x") == programOf(u"x^2"));
    // Operand order is kept in the program, so 2*x and x*2 read to different programs.
    EXPECT_FALSE(programOf(u"2*x") == programOf(u"x*2"));
}

// Positions count from 1 in characters of the text: "(x + 1" has six, so the missing ')' is
// reported at 7, one past the end, and an empty text at 1.
TEST(MapFormula, ErrorsTellWhereAndWhy)
{
    struct Case {
        std::u16string_view text;
        std::size_t position;
        std::string_view message;
    } cases[] = {
        {u"", 1, "the formula is empty"},
        {u"   ", 1, "the formula is empty"},
        {u"(x + 1", 7, "expected ')' after 'x + 1'"},
        {u"sqrt(x", 7, "expected ')' after 'x'"},
        {u"x + 1)", 6, "')' without a matching '('"},
        {u"z", 1, "unknown name 'z'"},
        {u"x + Y", 5, "unknown name 'Y'"},
        {u"xy", 1, "'xy' is not a product: write x*y"},
        {u"2 + yxx", 5, "'yxx' is not a product: write y*x*x"},
        {u"sqrtx", 1, "unknown name 'sqrtx': write sqrt(x)"},
        {u"sqrt x", 6, "expected '(' after 'sqrt'"},
        {u"x y", 3, "expected an operator between 'x' and 'y'"},
        {u"(x)(y)", 4, "expected an operator between '(x)' and '('"},
        {u"2 3", 3, "expected an operator between '2' and '3'"},
        {u"x2", 2, "expected an operator between 'x' and '2'"},
        {u"x^2x", 4, "expected an operator between 'x^2' and 'x'"},
        {u"x +", 4, "expected a number, x, y or '(' after 'x +'"},
        {u"x * / y", 5, "expected a number, x, y or '(' after 'x *'"},
        {u"*x", 1, "expected a number, x, y or '(' before '*'"},
        {u"+x", 1, "expected a number, x, y or '(' before '+'"},
        {u"()", 2, "expected a number, x, y or '(' after '('"},
        {u"x # y", 3, "unexpected character '#'"},
        {u"x = y", 3, "unexpected character '='"},
        {u"\u221A", 2, "expected a number, x, y or '(' after '\u221A'"},
        {u"x^", 3, "the power must be a whole number from \u221264 to 64"},
        {u"x^0.5", 3, "the power must be a whole number from \u221264 to 64"},
        {u"x^y", 3, "the power must be a whole number from \u221264 to 64"},
        {u"x^65", 3, "the power must be a whole number from \u221264 to 64"},
        {u"x^-65", 3, "the power must be a whole number from \u221264 to 64"},
        {u"x^(2", 5, "expected ')' after '2'"},
        {u"x^(2 ", 6, "expected ')' after '2'"},
        // More than a whole number in the parentheses: the power is what is wrong, not them.
        {u"x^(1/2)", 4, "the power must be a whole number from \u221264 to 64"},
        {u"y^(-1 + 3)", 4, "the power must be a whole number from \u221264 to 64"},
        {u"x^(2x)", 4, "the power must be a whole number from \u221264 to 64"},
        {u"x^2^3", 4, "a power of a power needs parentheses, as in (x^2)^3"},
        {u"x\u00B2^2", 3, "a power of a power needs parentheses, as in (x^2)^3"},
        {u"2e", 3, "expected the digits of the exponent after '2e'"},
        {u"2e+x", 4, "expected the digits of the exponent after '2e+'"},
        {u"1e5000", 1, "the number '1e5000' is too large"},
        {u"1e9999999", 1, "the number '1e9999999' is too large"},
        {u"x + (1 + 2 + 3 + 4 + 5 + 6 + 7 + 8", 35, "expected ')' after '\u2026 + 3 + 4 + 5 + 6 + 7 + 8'"},
    };
    // ASSERT stops the test at the first text that reads; a reading must also carry no program
    // beside its error.
    for (const Case &c : cases) {
        const ext::MapFormulaReading r = ext::readMapFormula(c.text);
        ASSERT_TRUE(r.error) << utf8Of(c.text);
        EXPECT_FALSE(r.program) << utf8Of(c.text);
        EXPECT_EQ(r.error->position, c.position) << utf8Of(c.text);
        EXPECT_EQ(r.error->message, c.message) << utf8Of(c.text);
    }
}

TEST(MapFormula, DeepNestingIsRefusedNotRecursed)
{
    // 100000 opening parentheses with no closing ones: the reader has to refuse on depth before it
    // gets to complain about the missing ')'.
    std::u16string deep(100000, u'(');
    deep += u"x";
    const ext::MapFormulaReading r = ext::readMapFormula(deep);
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->message, "the formula is nested too deeply");
    // A long flat formula is fine, and so is nesting well below the limit.
    std::u16string flat = u"x";
    for (int i = 0; i < 20000; ++i)
        flat += u" + x";
    const ext::MapProgram p = programOf(flat);
    // The 20000 additions fold from the left, so the program's depth stays at 2 however long the
    // sum.
    EXPECT_EQ(p.depth, 2u);
    // store turns the Extended result into a double; 20001 terms of x at x = 1 give 20001.
    EXPECT_EQ(ext::store(ext::evaluateMapFormula(p, 1, 0)), 20001);
    // 150 levels still read, so the nesting limit lies somewhere between 150 and 100000.
    const ext::MapProgram nested = programOf(std::u16string(150, u'(') + u"x" + std::u16string(150, u')'));
    EXPECT_EQ(ext::store(ext::evaluateMapFormula(nested, 5, 0)), 5);
    // A deep stack (more than the evaluator keeps on hand) still evaluates right.
    std::u16string right = u"x";
    // Builds x + (x + (... x)) 100 levels deep; every level keeps its left x pending, so the depth
    // passes 64 and the value at x = 1 is 101.
    for (int i = 0; i < 100; ++i)
        right = u"x + (" + right + u")";
    const ext::MapProgram deepStack = programOf(right);
    EXPECT_GT(deepStack.depth, 64u);
    EXPECT_EQ(ext::store(ext::evaluateMapFormula(deepStack, 1, 0)), 101);
}

namespace {

// The built-in formulas evaluated as the Draw action evaluates a typed map: the first stored
// before the second is formed.
struct PairOutcome {
    // Set to the fault raised by the first step that failed, or None.
    Fault fault = Fault::None;
    // Starts at (9, 9, 9) so a component never written before a fault is seen as 9.
    TPoint2D q{9, 9, 9};
};

// Runs any callable and maps the three ext faults to Fault; None means the step ran to its end.
template <class Step>
Fault faultOf(Step step)
{
    try {
        step();
        return Fault::None;
    } catch (const ext::InvalidOperation &) {
        return Fault::Invalid;
    } catch (const ext::DivisionByZero &) {
        return Fault::DivideByZero;
    } catch (const ext::Overflow &) {
        return Fault::Overflow;
    }
}

// F₁ is evaluated and stored into q.x before F₂ is evaluated, so a fault in F₂, or in storing its
// value, leaves q.x written and q.y at 9.
PairOutcome byFormulas(const ext::MapProgram &f1, const ext::MapProgram &f2, double x, double y)
{
    PairOutcome o;
    o.fault = faultOf([&] {
        o.q.x = ext::store(ext::evaluateMapFormula(f1, x, y));
        o.q.y = ext::store(ext::evaluateMapFormula(f2, x, y));
    });
    return o;
}

// Whatever Transform writes into o.q before it throws is kept, so its partial results can be
// compared with those of byFormulas.
PairOutcome byTransform(double x, double y)
{
    PairOutcome o;
    o.fault = faultOf([&] { Transform(TPoint2D{x, y, 0}, o.q); });
    return o;
}

// Compares the faults and both components by bit pattern, so -0.0 differs from 0.0 and a NaN must
// match exactly; the inputs are printed in hexfloat so they can be reproduced.
void expectSame(const PairOutcome &a, const PairOutcome &b, double x, double y)
{
    EXPECT_EQ(static_cast<int>(a.fault), static_cast<int>(b.fault)) << std::hexfloat << x << ", " << y;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(a.q.x), std::bit_cast<std::uint64_t>(b.q.x)) << std::hexfloat << x << ", " << y;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(a.q.y), std::bit_cast<std::uint64_t>(b.q.y)) << std::hexfloat << x << ", " << y;
}

} // namespace

TEST(MapFormula, BuiltInFormulasAreTransformAtTheEdges)
{
    const ext::MapProgram f1 = programOf(ext::kBuiltInF1);
    const ext::MapProgram f2 = programOf(ext::kBuiltInF2);
    const double inf = INFINITY;
    // Both zeros, the smallest subnormal and normal, the largest finite values, the infinities and
    // NaN, and 1e154, 1.34e154 and 1e155, whose squares fall just under, near and past the largest
    // double.
    const double edges[] = {0.0,     -0.0,   1,        -1,        4,       0.25,   2,
                            1e154,   1e155,  1.34e154, -1e155,    1e300,   -1e300, 0x1p-1074,
                            -0x1p-1074, 0x1p-1022, 0x1.fffffffffffffp1023, -0x1.fffffffffffffp1023, inf,
                            -inf,    NAN,    3e-200,   0x1.6a09e667f3bcdp511};
    // Every ordered pair of the 23 edges, 529 in all, is run through both paths.
    for (double x : edges)
        for (double y : edges)
            expectSame(byFormulas(f1, f2, x, y), byTransform(x, y), x, y);
    // The cases that tell the order apart: a negative y fails before Q.x is stored, a negative
    // x after it, and a first component beyond the 64-bit range overflows on its store.
    const PairOutcome negativeX = byFormulas(f1, f2, -1, 1);
    // At (-1, 1), F₁ is 1 - 2·1 + 2 = 1 and is stored; then sqrt(-1) in F₂ fails, so q.y stays 9.
    EXPECT_EQ(negativeX.fault, Fault::Invalid);
    EXPECT_EQ(negativeX.q.x, 1);
    EXPECT_EQ(negativeX.q.y, 9);
    // At (1, -1), sqrt(y) fails inside F₁, before anything is stored.
    const PairOutcome negativeY = byFormulas(f1, f2, 1, -1);
    EXPECT_EQ(negativeY.fault, Fault::Invalid);
    EXPECT_EQ(negativeY.q.x, 9);
    // x*x = 1e600 fits the extended range but overflows when stored into a double.
    EXPECT_EQ(byFormulas(f1, f2, 1e300, 0).fault, Fault::Overflow);
    // At (1e100, 1e300), F₁ is about 1e200 and stores fine; F₂'s x*y is about 1e400 and overflows
    // on its store, after q.x has been written as Transform writes it.
    const PairOutcome secondOverflows = byFormulas(f1, f2, 1e100, 1e300);
    EXPECT_EQ(secondOverflows.fault, Fault::Overflow);
    EXPECT_EQ(secondOverflows.q.x, byTransform(1e100, 1e300).q.x);
    EXPECT_NE(secondOverflows.q.x, 9);
}

TEST(MapFormula, BuiltInFormulasAreTransformForAMillionInputs)
{
    const ext::MapProgram f1 = programOf(ext::kBuiltInF1);
    const ext::MapProgram f2 = programOf(ext::kBuiltInF2);
    // A fixed seed makes every run draw the same million inputs, so a mismatch can be reproduced.
    std::mt19937_64 random(27);
    // Half the inputs are any bit pattern (NaNs, infinities, denormals, both zeros and every
    // exponent); the others are moderate positive values, where nothing faults and the bits
    // of the result must agree.
    const auto anyBits = [&] { return std::bit_cast<double>(random()); };
    const auto moderate = [&] {
        const std::uint64_t b = random();
        // The top 12 bits, taken modulo 81, pick a biased exponent from 983 to 1063, i.e. 2^-40 to
        // 2^40; the low 52 bits become a random mantissa.
        const std::uint64_t exponent = 1023 - 40 + (b >> 52) % 81; // 2^-40 .. 2^40
        return std::bit_cast<double>((exponent << 52) | (b & ((std::uint64_t{1} << 52) - 1)));
    };
    // kind % 4 picks any bits, a positive moderate value, a negative one, or a moderate value that
    // is replaced by 0.0 one time in eight.
    const auto pick = [&](std::uint64_t kind) {
        switch (kind % 4) {
        case 0: return anyBits();
        case 1: return moderate();
        case 2: return -moderate();
        default: return random() % 8 == 0 ? 0.0 : moderate();
        }
    };
    // The loop stops after 10 mismatches so that a broken evaluator does not print a million
    // failures.
    int mismatches = 0;
    for (int i = 0; i < 1'000'000 && mismatches < 10; ++i) {
        const std::uint64_t kinds = random();
        // y takes its kind from bits 8 and up of the same random word, so the kinds of x and y
        // vary independently.
        const double x = pick(kinds), y = pick(kinds >> 8);
        const PairOutcome a = byFormulas(f1, f2, x, y), b = byTransform(x, y);
        if (a.fault != b.fault || std::bit_cast<std::uint64_t>(a.q.x) != std::bit_cast<std::uint64_t>(b.q.x) ||
            std::bit_cast<std::uint64_t>(a.q.y) != std::bit_cast<std::uint64_t>(b.q.y)) {
            ++mismatches;
            // expectSame is called only on a mismatch, to report its details; passing pairs add no
            // assertions.
            expectSame(a, b, x, y);
        }
    }
    // Zero here is the verdict over all inputs that were drawn.
    EXPECT_EQ(mismatches, 0);
}
