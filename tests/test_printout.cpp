// The printed caption: the values as the boxes were read (not as typed), the map's formulas, the
// switches, and what a failed Draw leaves on the picture; numbers in their shortest form that the
// boxes read back.
#include "describe/Printout.h"

#include "engine/Draw.h"
#include "engine/Drawing.h"
#include "ext/Extended.h"
#include "ext/ReadNumber.h"
#include "model/Inputs.h"
#include "support/DecimalCommaLocale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// The third line for a map left as model::Inputs holds it, with no formula typed.
const std::string kBuiltInMapLine = "F(x, y) = (x*x - 2*sqrt(y) + 2, sqrt(x) + x*y - 1)";
// The last line when a Draw failed after it had started drawing; a Draw that failed before drawing
// gets a "Nothing drawn: …" line instead.
const std::string kStopped = "The Draw stopped at an error: the picture shows what was drawn before it.";

struct Drawn {
    engine::Drawing d;
    // Before any Draw, a Drawing put through startUp prints only "Nothing drawn yet.".
    Drawn() { engine::startUp(d); }
};

// The boxes with some texts changed: index and text.
model::Inputs inputsWith(std::initializer_list<std::pair<int, const char16_t *>> changes, const char16_t *f1 = nullptr,
                         const char16_t *f2 = nullptr)
{
    // Starts from the default boxes; as these tests use them, index 0 and 1 are A's x and y, 3 is
    // B's y, 6 and 7 are x from and to, and 9 is y to.
    model::Inputs in;
    for (const auto &[i, text] : changes)
        in.boxes[static_cast<std::size_t>(i)] = text;
    // A null formula leaves that formula as Inputs holds it, which prints as the built-in map
    // line.
    if (f1)
        in.formulas[0] = f1;
    if (f2)
        in.formulas[1] = f2;
    return in;
}

bool allWhite(const engine::Drawing &d)
{
    const raster::Bitmap &b = d.bitmap();
    // Reads width × height × 3 bytes from bits(), so a 100 × 50 bitmap is 15000 bytes, each of
    // which must be 255.
    const std::size_t bytes = static_cast<std::size_t>(b.width()) * static_cast<std::size_t>(b.height()) * 3;
    for (std::size_t i = 0; i < bytes; ++i)
        if (b.bits()[i] != 255)
            return false;
    return true;
}

TEST(PrintLines, BeforeAnyDrawNothingIsDrawn)
{
    Drawn s;
    EXPECT_EQ(describe::printLines(s.d), Lines{"Nothing drawn yet."});
}

TEST(PrintLines, TheDefaultsAreTheValuesTheMapAndNoSwitch)
{
    Drawn s;
    // Default boxes and no switch give exactly three lines; printText joins them with '\n' and
    // adds none at the end.
    model::draw(s.d, model::Inputs{}, {});
    EXPECT_EQ(describe::printLines(s.d),
              (Lines{"A = (0, 0)    B = (4, 1)    C = (1, 4)", "x from -2 to 17    y from -1.5 to 6", kBuiltInMapLine}));
    EXPECT_EQ(describe::printText(s.d),
              "A = (0, 0)    B = (4, 1)    C = (1, 4)\nx from -2 to 17    y from -1.5 to 6\n" + kBuiltInMapLine);
}

// What the boxes read, whatever was typed: a comma stops the reader, a typographic minus is no
// sign, and a value that is no short decimal is written in full.
TEST(PrintLines, TheValuesAreAsReadNotAsTyped)
{
    Drawn s;
    // Traced: "1,5" stops at the comma and reads 1, "0.1e0" is 0.1, a U+2212 minus reads as 0,
    // "17.000" prints as 17, and "1e1" prints as 10.
    model::draw(s.d, inputsWith({{0, u"1,5"}, {1, u"0.1e0"}, {4, u" 1"}, {6, u"\u22122"}, {7, u"17.000"}, {9, u"1e1"}}), {});
    EXPECT_EQ(describe::printLines(s.d),
              (Lines{"A = (1, 0.1)    B = (4, 1)    C = (1, 4)", "x from 0 to 17    y from -1.5 to 10", kBuiltInMapLine}));
}

TEST(PrintLines, ATypedMapIsNamedByItsFormulas)
{
    Drawn s;
    model::draw(s.d, inputsWith({}, u"x + y/2", u"y"), {});
    const Lines lines = describe::printLines(s.d);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], "F(x, y) = (x + y/2, y)");

    // Cut where the formula runs long, and kept on one line.
    const std::u16string longFormula = u"x +\ty" + std::u16string(300, u' ') + u"+ 1";
    // The tab and the 300 spaces stay on one line; the cut is marked with "…" before ", y)" and
    // keeps the line under 250 bytes.
    model::draw(s.d, inputsWith({}, longFormula.c_str(), u"y"), {});
    const std::string mapLine = describe::printLines(s.d)[2];
    // rfind at position 0 returning 0 is a starts-with test.
    EXPECT_EQ(mapLine.rfind("F(x, y) = (x + y   ", 0), 0u) << mapLine;
    EXPECT_NE(mapLine.find("\u2026, y)"), std::string::npos) << mapLine;
    EXPECT_LT(mapLine.size(), 250u);
}

TEST(PrintLines, ASwitchOnHasALineOfItsOwn)
{
    struct Case {
        // The first flag is the true image of the sides and the second is the grid; both on share
        // one line.
        model::Switches switches;
        const char *line; // nullptr: no fourth line
    };
    const Case cases[] = {
        {{false, false}, nullptr},
        {{true, false}, "True image of the sides"},
        {{false, true}, "Grid and its image"},
        {{true, true}, "True image of the sides, grid and its image"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line ? c.line : "none");
        // A fresh Drawing for each case, so no earlier Draw's lines carry over.
        Drawn s;
        model::draw(s.d, model::Inputs{}, c.switches);
        const Lines lines = describe::printLines(s.d);
        ASSERT_EQ(lines.size(), c.line ? 4u : 3u);
        if (c.line) {
            EXPECT_EQ(lines[3], c.line);
        }
    }
}

// A failed Draw keeps what it drew: the caption says what the picture then shows.
TEST(PrintLines, AFailedDrawPrintsWhatThePictureShows)
{
    {
        SCOPED_TRACE("stopped at the image of A: the values and the map it drew with");
        Drawn s;
        // A's y of -1 fails at the square root in the image of A, after the axes and triangle are
        // drawn, so the switch line stays and kStopped follows it.
        EXPECT_ANY_THROW(model::draw(s.d, inputsWith({{1, u"-1"}}), {true, false}));
        EXPECT_FALSE(allWhite(s.d)) << "the axes and the triangle are drawn";
        EXPECT_EQ(describe::printLines(s.d),
                  (Lines{"A = (0, -1)    B = (4, 1)    C = (1, 4)", "x from -2 to 17    y from -1.5 to 6", kBuiltInMapLine,
                         "True image of the sides", kStopped}));
    }
    {
        SCOPED_TRACE("stopped reading a box: nothing drawn, and no value of half-read boxes");
        Drawn s;
        model::draw(s.d, model::Inputs{}, {});
        // Box 3 overflows on reading, so even box 0, read before it, is not printed, and the
        // earlier picture is cleared to white.
        EXPECT_ANY_THROW(model::draw(s.d, inputsWith({{0, u"3"}, {3, u"1e400"}}), {}));
        EXPECT_TRUE(allWhite(s.d));
        EXPECT_EQ(describe::printLines(s.d), Lines{"Nothing drawn: the Draw stopped at an error reading B's y."});
    }
    {
        SCOPED_TRACE("stopped at the window: nothing drawn, the values read");
        Drawn s;
        // A window from 3 to 3 fails after every box is read, so the values are printed and the
        // fourth line says nothing was drawn.
        EXPECT_ANY_THROW(model::draw(s.d, inputsWith({{6, u"3"}, {7, u"3"}}), {}));
        EXPECT_TRUE(allWhite(s.d));
        EXPECT_EQ(describe::printLines(s.d),
                  (Lines{"A = (0, 0)    B = (4, 1)    C = (1, 4)", "x from 3 to 3    y from -1.5 to 6", kBuiltInMapLine,
                         "Nothing drawn: the Draw stopped at an error in the window."}));
    }
    {
        SCOPED_TRACE("a formula that does not read changes nothing: the picture before it stays, and so do its lines");
        Drawn s;
        model::draw(s.d, inputsWith({}, u"x + y/2", u"y"), {false, true});
        const Lines before = describe::printLines(s.d);
        // "x +" fails before the Draw changes anything: the earlier grid switch line stays even
        // though the new switches differ.
        EXPECT_ANY_THROW(model::draw(s.d, inputsWith({{0, u"5"}}, u"x +", u"y"), {true, false}));
        EXPECT_EQ(describe::printLines(s.d), before);
        EXPECT_EQ(before.back(), "Grid and its image");
    }
}

struct NumberCase {
    double value;
    const char *printed;
};

// -0.0 prints as "0", plain form runs from 0.00001 to 1e15, and the smallest subnormal prints as
// its shortest text, "5e-324".
const NumberCase kPrinted[] = {
    {0, "0"},
    {-0.0, "0"},
    {-2, "-2"},
    {-1.5, "-1.5"},
    {0.1, "0.1"},
    {0.1 + 0.2, "0.30000000000000004"},
    {1.0 / 3, "0.3333333333333333"},
    {100000, "100000"},
    {1e15, "1000000000000000"},
    {1e16, "1e16"},
    {0.00001, "0.00001"},
    {1e-6, "1e-6"},
    {-1.7976931348623157e308, "-1.7976931348623157e308"},
    {4.9e-324, "5e-324"},
};

TEST(PrintedNumber, ShortestTextInAnyLocale)
{
    for (const NumberCase &c : kPrinted)
        EXPECT_EQ(describe::printedNumber(c.value), c.printed) << c.printed;
    const support::DecimalCommaLocale comma;
    // An empty name means no decimal-comma locale is available; otherwise the same texts, with
    // '.', are expected there.
    if (comma.name().empty())
        GTEST_SKIP() << support::kNoDecimalCommaLocale;
    for (const NumberCase &c : kPrinted)
        EXPECT_EQ(describe::printedNumber(c.value), c.printed) << c.printed << " in " << comma.name();
}

// Typed back into a box, a printed value draws the same picture: the boxes read it to the same
// 64-bit value, for doubles of every size.
TEST(PrintedNumber, TheBoxesReadItBack)
{
    // A fixed seed makes every run test the same values.
    std::mt19937_64 random(20261218);
    for (int i = 0; i < 20000; ++i) {
        double v;
        // Even rounds take any 64-bit pattern that is a finite double, including subnormals and
        // extreme exponents; odd rounds take a 53-bit fraction in [0, 1) times 10^k, with k from
        // -4 to 7.
        if (i % 2 == 0) {
            const std::uint64_t bits = random();
            std::memcpy(&v, &bits, sizeof v);
            if (!std::isfinite(v))
                continue;
        } else {
            v = std::ldexp(static_cast<double>(random() >> 11), -53) * std::pow(10.0, static_cast<int>(random() % 12) - 4);
        }
        const std::string text = describe::printedNumber(v);
        const ext::NumberReading read = ext::ReadNumber(text);
        // An error position of 0 means the whole text was read, and the stored 64-bit value must
        // equal v exactly.
        ASSERT_EQ(read.errorPosition, 0) << text;
        ASSERT_EQ(ext::store(read.value), v) << text;
    }
}

} // namespace
