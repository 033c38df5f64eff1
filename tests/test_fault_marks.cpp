// The box a failed Draw failed on is marked: a red frame, and the reason first in its tooltip and
// accessible description, until the next Draw; the error box is the one it always was. And the
// engine's rule that finds the box, on its own, for the built-in map and for typed ones.
#include "support/WidgetTest.h"

#include "desktop/BoxHints.h"
#include "desktop/ControlPanel.h"
#include "desktop/Graph2d_2005.h"
#include "engine/Draw.h"
#include "engine/DrawFault.h"
#include "ext/MapFormula.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <exception>
#include <optional>
#include <set>
#include <string>

namespace {

struct FaultCase {
    const char *what;
    std::array<const char16_t *, 10> texts; // nullptr: the default text
    std::set<int> marked;
    const char16_t *reason;
};

// The defaults with some boxes replaced.
engine::BoxTexts textsOf(const FaultCase &c)
{
    engine::BoxTexts t = engine::kDefaultTexts;
    for (std::size_t i = 0; i < 10; ++i)
        if (c.texts[i])
            t[i] = c.texts[i];
    return t;
}

constexpr const char16_t *_ = nullptr;
const FaultCase kCases[] = {
    // The map's square roots, √y before √x.
    {"a negative y", {_, u"-1", _, _, _, _, _, _, _, _}, {1}, u"\u221a of a negative number: A's y is -1"},
    {"a negative x", {_, _, u"-2", _, _, _, _, _, _, _}, {2}, u"\u221a of a negative number: B's x is -2"},
    {"both negative: y first", {_, _, _, _, u"-1", u"-0.5", _, _, _, _}, {5}, u"\u221a of a negative number: C's y is -0.5"},
    // The window.
    {"x from = x to", {_, _, _, _, _, _, u"3", u"3", _, _}, {6, 7}, u"x from and x to are equal: both are 3"},
    {"y from = y to", {_, _, _, _, _, _, _, _, u"2", u"2.0"}, {8, 9}, u"y from and y to are equal: both are 2"},
    {"x bounds too close", {_, _, _, _, _, _, u"1e-320", u"2e-320", _, _}, {6, 7},
     u"x from and x to are too close together: x from is 1e-320, x to is 2e-320"},
    // A value that does not fit a real number.
    {"an overflowing store", {_, _, _, _, _, _, _, u"1e400", _, _}, {7}, u"Too large for a real number: x to is 1e400"},
    {"an infinite value", {_, _, _, u"1e99999", _, _, _, _, _, _}, {3}, u"An infinite value: B's y is 1e99999"},
    // A vertex too far out to draw.
    {"a vertex far out", {u"1e300", _, _, _, _, _, _, _, _, _}, {0}, u"Too far outside the window to draw: A's x is 1e300"},
};

// What a plain engine Draw of the texts raises, or an empty text.
std::string faultOf(const engine::BoxTexts &texts)
{
    engine::Drawing d;
    d.SetSize(500, 500);
    try {
        engine::draw(d, texts);
    } catch (const std::exception &e) {
        return e.what();
    }
    return {};
}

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
    {"a division by zero in F₂", {u"x", u"1/(x - y - 3)"}, {_, _, _, _, _, _, _, _, _, _},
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

class FaultMarks : public widgettest::ProgramTest {};

TEST_F(FaultMarks, TheFaultyBoxIsMarkedUntilTheNextDraw)
{
    TControl_Panel &panel = windows().panel();
    const auto boxes = panel.editBoxes();
    for (const FaultCase &c : kCases) {
        SCOPED_TRACE(c.what);
        const engine::BoxTexts texts = textsOf(c);
        for (std::size_t i = 0; i < 10; ++i)
            support::type(boxes[i], QString::fromStdU16String(std::u16string(texts[i])));
        widgettest::clearErrorBoxes();
        QTest::mouseClick(panel.Start_Button, Qt::LeftButton);
        // The error box is the one a Draw of these texts always showed.
        ASSERT_EQ(widgettest::errorBoxes().size(), 1u);
        EXPECT_EQ(widgettest::errorBoxes()[0].text, platform::Application::errorBoxText(QString::fromStdString(faultOf(texts))));

        const QString reason = QString::fromStdU16String(c.reason);
        for (int i = 0; i < 10; ++i) {
            QLineEdit *box = boxes[static_cast<std::size_t>(i)];
            SCOPED_TRACE(box->objectName().toStdString());
            if (c.marked.count(i)) {
                EXPECT_EQ(faultMark(box), reason);
                EXPECT_TRUE(box->toolTip().startsWith(reason)) << box->toolTip().toStdString();
                EXPECT_TRUE(box->accessibleDescription().startsWith(reason)) << box->accessibleDescription().toStdString();
                // The frame is red where the box's edge is.
                const QImage look = box->grab().toImage();
                const QRgb edge = look.pixel(0, look.height() / 2);
                EXPECT_TRUE(qRed(edge) > 200 && qGreen(edge) < 60 && qBlue(edge) < 60) << std::hex << edge;
            } else {
                EXPECT_TRUE(faultMark(box).isEmpty()) << faultMark(box).toStdString();
                EXPECT_FALSE(box->toolTip().contains(reason));
            }
        }
        // Typed back to the defaults and drawn: no box is marked, no error box, the frames plain.
        for (std::size_t i = 0; i < 10; ++i)
            support::type(boxes[i], QString::fromStdU16String(std::u16string(engine::kDefaultTexts[i])));
        widgettest::clearErrorBoxes();
        QTest::mouseClick(panel.Start_Button, Qt::LeftButton);
        EXPECT_TRUE(widgettest::errorBoxes().empty());
        for (QLineEdit *box : boxes) {
            EXPECT_TRUE(faultMark(box).isEmpty());
            EXPECT_TRUE(box->toolTip().isEmpty()) << box->toolTip().toStdString();
            EXPECT_TRUE(box->styleSheet().isEmpty());
        }
    }
}

} // namespace
