// The engine's rule that finds the box a failed Draw failed on, and the reason it gives, for the
// built-in map and for typed ones.
#include "support/FaultCases.h"

#include "engine/Draw.h"
#include "engine/DrawFault.h"
#include "engine/Drawing.h"
#include "ext/MapFormula.h"
#include "ext/Utf8.h"

#include <gtest/gtest.h>

#include <exception>
#include <optional>
#include <set>
#include <string>

using fault_cases::FaultCase;
using fault_cases::kCases;
using fault_cases::textsOf;
using fault_cases::_;

namespace {

TEST(DrawFault, TheRuleNamesTheBoxAndWhy)
{
    for (const FaultCase &c : kCases) {
        SCOPED_TRACE(c.what);
        engine::Drawing d;
        d.SetSize(500, 500);
        engine::DrawProgress progress;
        const engine::BoxTexts texts = textsOf(c);
        bool faulted = false;
        try {
            engine::draw(d, texts, &progress);
        } catch (const std::exception &) {
            faulted = true;
        }
        ASSERT_TRUE(faulted);
        const auto faulty = engine::faultyBoxes(progress, d, texts);
        ASSERT_TRUE(faulty.has_value());
        EXPECT_EQ(std::set<int>(faulty->boxes.begin(), faulty->boxes.end()), c.marked);
        EXPECT_EQ(faulty->reason, c.reason);
    }
    // A Draw that finishes names nothing.
    engine::Drawing d;
    d.SetSize(500, 500);
    engine::DrawProgress progress;
    engine::draw(d, engine::kDefaultTexts, &progress);
    EXPECT_EQ(progress.step, engine::DrawStep::Done);
    EXPECT_FALSE(engine::faultyBoxes(progress, d, engine::kDefaultTexts).has_value());
}

// A reason quotes a long box text cut short with an ellipsis: the whole of it is in the box,
// and the reason shows beside it in a tooltip.
TEST(DrawFault, AReasonCutsALongTextShort)
{
    const std::u16string zeros(2'000'000, u'0');
    const std::u16string minusOne = u"-1." + zeros, two = u"2." + zeros;
    const std::u16string head = u"-1." + std::u16string(37, u'0') + u"\u2026"; // 40 units, then …
    struct Case {
        const char *what;
        engine::MapTexts map;
        std::array<std::u16string_view, 10> texts;
        std::u16string reason;
    };
    engine::BoxTexts aNegative = engine::kDefaultTexts, equal = engine::kDefaultTexts;
    aNegative[1] = minusOne;
    equal[6] = equal[7] = two;
    const Case cases[] = {
        {"one box quoted", engine::kBuiltInMapTexts, aNegative, u"\u221a of a negative number: A's y is " + head},
        {"a vertex quoted", {u"x", u"sqrt(y)"}, aNegative, u"\u221a of a negative number in F\u2082: A is (0, " + head + u")"},
        {"equal bounds", engine::kBuiltInMapTexts, equal,
         u"x from and x to are equal: both are 2." + std::u16string(38, u'0') + u"\u2026"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        engine::Drawing d;
        d.SetSize(500, 500);
        engine::DrawProgress progress;
        EXPECT_ANY_THROW(engine::draw(d, c.texts, c.map, &progress));
        const auto faulty = engine::faultyBoxes(progress, d, c.texts);
        ASSERT_TRUE(faulty.has_value());
        EXPECT_EQ(faulty->reason, c.reason);
    }
    // A short text is quoted whole; the cut never splits a surrogate pair.
    EXPECT_EQ(ext::cutWithEllipsis(u"-1", 40), u"-1");
    EXPECT_EQ(ext::cutWithEllipsis(std::u16string(40, u'7'), 40), std::u16string(40, u'7'));
    EXPECT_EQ(ext::cutWithEllipsis(std::u16string(39, u'7') + u"\U0001D465y", 40), std::u16string(39, u'7') + u"\u2026");
}

// A typed map names the formula and what failed in it, at which vertex; both of the vertex's
// boxes are marked. The fault raised is the one the error box shows, unchanged.
struct TypedMapCase {
    const char *what;
    engine::MapTexts map;
    std::array<const char16_t *, 10> texts; // nullptr: the default text
    const char *raised;                     // the fault's own text
    std::set<int> marked;
    const char16_t *reason;
};

const TypedMapCase kTypedMapCases[] = {
    // F₁ is formed and stored before F₂, vertex by vertex from A.
    {"√ of a negative x in F₁", {u"sqrt(x)", u"y"}, {_, _, u"-2", _, _, _, _, _, _, _},
     "Invalid floating point operation", {2, 3}, u"\u221a of a negative number in F\u2081: B is (-2, 1)"},
    {"√ of a negative in F₂", {u"x", u"\u221a(y \u2212 2)"}, {}, "Invalid floating point operation", {0, 1},
     u"\u221a of a negative number in F\u2082: A is (0, 0)"},
    {"0/0", {u"x/y", u"y"}, {}, "Invalid floating point operation", {0, 1}, u"0 divided by 0 in F\u2081: A is (0, 0)"},
    {"a division by zero in F₂", {u"x", u"1/(x - y - 3)"}, {},
     "Floating point division by zero", {2, 3}, u"Division by zero in F\u2082: B is (4, 1)"},
    {"a negative power of 0", {u"x^-2 + y", u"y"}, {}, "Floating point division by zero", {0, 1}, u"Division by zero in F\u2081: A is (0, 0)"},
    {"an overflowing step", {u"x", u"y + 1e4000*1e4000"}, {}, "Floating point overflow", {0, 1},
     u"F\u2082 overflows: A is (0, 0)"},
    {"an overflowing store", {u"x*1e308*10", u"y"}, {}, "Floating point overflow", {2, 3},
     u"F\u2081 is too large for a real number: B is (4, 1)"},
};

TEST(DrawFault, ATypedMapNamesTheFormulaAndWhatFailed)
{
    for (const TypedMapCase &c : kTypedMapCases) {
        SCOPED_TRACE(c.what);
        engine::Drawing d;
        d.SetSize(500, 500);
        engine::DrawProgress progress;
        const engine::BoxTexts texts = textsOf({c.what, c.texts, {}, nullptr});
        std::string raised;
        try {
            engine::draw(d, texts, c.map, &progress);
        } catch (const ext::FloatingPointError &e) {
            raised = e.what();
        }
        EXPECT_EQ(raised, c.raised);
        ASSERT_EQ(progress.step, engine::DrawStep::Image);
        const auto faulty = engine::faultyBoxes(progress, d, texts);
        ASSERT_TRUE(faulty.has_value());
        EXPECT_EQ(std::set<int>(faulty->boxes.begin(), faulty->boxes.end()), c.marked);
        EXPECT_EQ(faulty->reason, c.reason);
    }
}

// The search for the failing step takes the evaluation's own steps: it fails exactly where
// tryEvaluateMapFormula has no value, and at the step the text says.
TEST(DrawFault, TheFailingStepOfAFormula)
{
    using Kind = ext::MapFormulaFault::Kind;
    const struct {
        const char16_t *formula;
        double x, y;
        std::optional<ext::MapFormulaFault> fault;
    } cases[] = {
        {u"x/(y - 1)", 2, 1, ext::MapFormulaFault{4, Kind::DivisionByZero}}, // x y 1 - /
        {u"x/(y - 1)", 2, 3, std::nullopt},
        {u"sqrt(x) + sqrt(y)", 1, -1, ext::MapFormulaFault{3, Kind::InvalidOperation}}, // x √ y √ +
        {u"x*x*x/(x*x)", 1e200, 1, std::nullopt}, // beyond a real number only on the way
        {u"x*x", 1e200, 1, ext::MapFormulaFault{3, Kind::Overflow}},                    // the store
        {u"(x*1e4000)*1e4000", 1, 0, ext::MapFormulaFault{4, Kind::Overflow}},          // x c * c *
        {u"abs(x)^-3", 0, 0, ext::MapFormulaFault{2, Kind::DivisionByZero}},           // x abs ^
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.formula, c.formula + std::char_traits<char16_t>::length(c.formula)));
        const ext::MapFormulaReading r = ext::readMapFormula(c.formula);
        ASSERT_TRUE(r.program);
        EXPECT_EQ(ext::mapFormulaFault(*r.program, c.x, c.y), c.fault);
        EXPECT_EQ(ext::tryEvaluateMapFormula(*r.program, c.x, c.y).has_value(), !c.fault.has_value());
    }
}

} // namespace
