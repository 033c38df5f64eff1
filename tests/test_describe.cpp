// The picture in words: how numbers are spoken, which facts of a drawing its description tells,
// the note on points outside the window, the true-image and grid switches, and a failed Draw.
#include "describe/Describe.h"
#include "describe/Legend.h"

#include "support/DecimalCommaLocale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

using plane::Point;
using describe::Scene;

bool contains(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

int occurrences(const std::string &text, const std::string &part)
{
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

struct NumberCase {
    double value;
    const char *spoken;
};

// Numbers as the description speaks them, in any locale.
const NumberCase kSpoken[] = {
    // whole numbers and short decimals as typed
    {0, "0"},
    {-0.0, "0"},
    {4, "4"},
    {-2, "-2"},
    {-1.5, "-1.5"},
    {0.1, "0.1"},
    {0.1 + 0.2, "0.3"},
    // rounded to six significant digits
    {1.0 / 3, "0.333333"},
    {2.0 / 3, "0.666667"},
    {1234567, "1.23457e+06"},
    {123456, "123456"},
    {0.0001, "0.0001"},
    {0.00001, "1e-05"},
    {1e300, "1e+300"},
    {-4.9e-324, "-4.94066e-324"},
    // what a box can never give but a field may hold
    {std::numeric_limits<double>::infinity(), "infinity"},
    {-std::numeric_limits<double>::infinity(), "minus infinity"},
    {std::nan(""), "not a number"},
};

TEST(DescribeNumber, SpokenWithSixSignificantDigitsAndAFullStop)
{
    for (const NumberCase &c : kSpoken)
        EXPECT_EQ(describe::number(c.value), c.spoken) << "value " << c.value;
}

// Where printf writes a decimal comma, the description still speaks the full stop the boxes
// read.
TEST(DescribeNumber, DecimalPointIsAFullStopInAnyLocale)
{
    const support::DecimalCommaLocale comma;
    if (comma.name().empty())
        GTEST_SKIP() << support::kNoDecimalCommaLocale;
    char written[16];
    std::snprintf(written, sizeof written, "%g", -1.5);
    ASSERT_STREQ(written, "-1,5") << comma.name() << " writes no decimal comma: nothing would be tested";
    for (const NumberCase &c : kSpoken)
        EXPECT_EQ(describe::number(c.value), c.spoken) << comma.name() << ", value " << c.value;
}

Scene defaultScene()
{
    Scene s;
    s.x1 = -2;
    s.x2 = 17;
    s.y1 = -1.5;
    s.y2 = 6;
    s.A = {0, 0};
    s.B = {4, 1};
    s.C = {1, 4};
    s.FA = {2, -1};
    s.FB = {16, 5};
    s.FC = {-1, 4};
    return s;
}

TEST(DescribePicture, TellsTheWindowTheVerticesAndTheirImages)
{
    Scene s = defaultScene();
    // Distinct numbers everywhere, so each must stand in its own place.
    s.x1 = -3.5;
    s.x2 = 21;
    s.y1 = -2.25;
    s.y2 = 7;
    s.A = {0.5, 0.75};
    s.B = {4.5, 1.25};
    s.C = {1.5, 4.25};
    s.FA = {2.5, -0.25};
    s.FB = {16.5, 5.5};
    s.FC = {-1.75, 3.75};
    const std::string text = describe::picture(s);
    for (const std::string &part : {
             std::string("x from -3.5 to 21 and y from -2.25 to 7"),
             std::string("A (0.5, 0.75)"),
             std::string("B (4.5, 1.25)"),
             std::string("C (1.5, 4.25)"),
             std::string("F(A) (2.5, -0.25)"),
             std::string("F(B) (16.5, 5.5)"),
             std::string("F(C) (-1.75, 3.75)"),
         })
        EXPECT_TRUE(contains(text, part)) << "no \"" << part << "\" in: " << text;
    // In the order drawn: the triangle before its image, A before B before C.
    EXPECT_LT(text.find("A ("), text.find("B ("));
    EXPECT_LT(text.find("B ("), text.find("C ("));
    EXPECT_LT(text.find("C ("), text.find("F(A)"));
    EXPECT_FALSE(contains(text, "outside"));
    EXPECT_FALSE(contains(text, "error"));
}

struct OutsideCase {
    const char *what;
    Point Scene::*field;
    Point at;
    const char *name;
};

TEST(DescribePicture, PointsOutsideTheWindowAreNoted)
{
    // The default window is x from -2 to 17 and y from -1.5 to 6; its edges count as inside.
    const OutsideCase cases[] = {
        {"left of the window", &Scene::A, {-2.5, 1}, "A (-2.5, 1), outside the picture"},
        {"right of it", &Scene::B, {17.5, 1}, "B (17.5, 1), outside the picture"},
        {"below it", &Scene::FA, {2, -1.75}, "F(A) (2, -1.75), outside the picture"},
        {"above it", &Scene::FC, {-1, 6.5}, "F(C) (-1, 6.5), outside the picture"},
        {"not a number", &Scene::FB, {std::nan(""), 5}, "F(B) (not a number, 5), outside the picture"},
    };
    for (const OutsideCase &c : cases) {
        Scene s = defaultScene();
        s.*c.field = c.at;
        const std::string text = describe::picture(s);
        EXPECT_TRUE(contains(text, c.name)) << c.what << ": " << text;
        EXPECT_EQ(occurrences(text, "outside the picture"), 1) << c.what << ": " << text;
    }
    // A mirrored window holds the same points.
    Scene mirrored = defaultScene();
    std::swap(mirrored.x1, mirrored.x2);
    std::swap(mirrored.y1, mirrored.y2);
    EXPECT_FALSE(contains(describe::picture(mirrored), "outside")) << describe::picture(mirrored);
    // The edges themselves.
    Scene edges = defaultScene();
    edges.A = {-2, -1.5};
    edges.B = {17, 6};
    EXPECT_FALSE(contains(describe::picture(edges), "outside")) << describe::picture(edges);
}

TEST(DescribePicture, SaysWhetherTheTrueImageIsShown)
{
    Scene s = defaultScene();
    s.trueImage = false;
    const std::string off = describe::picture(s);
    s.trueImage = true;
    const std::string on = describe::picture(s);
    EXPECT_TRUE(contains(off, "true image of the sides is not shown")) << off;
    EXPECT_TRUE(contains(on, "true image of the sides is shown")) << on;
    EXPECT_FALSE(contains(on, "not shown")) << on;
    // Nothing else changes.
    EXPECT_EQ(off.substr(0, off.find("The true image")), on.substr(0, on.find("The true image")));
}

// The grid is told only when it is on, after everything else, with either true-image setting;
// a failed Draw tells its error alone, grid or not.
TEST(DescribePicture, SaysWhenTheGridAndItsImageAreShown)
{
    for (const bool trueImage : {false, true}) {
        Scene s = defaultScene();
        s.trueImage = trueImage;
        const std::string off = describe::picture(s);
        s.grid = true;
        const std::string on = describe::picture(s);
        EXPECT_FALSE(contains(off, "grid")) << off;
        EXPECT_EQ(occurrences(on, "grid"), 1) << on;
        EXPECT_TRUE(contains(on, "its image under F in light blue")) << on;
        EXPECT_EQ(on.substr(0, off.size()), off);
        s.error = "Floating point overflow.";
        EXPECT_FALSE(contains(describe::picture(s), "grid")) << describe::picture(s);
    }
}

TEST(DescribePicture, AFailedDrawTellsItsErrorInsteadOfTheScene)
{
    for (const char *message : {"Invalid floating point operation.", "Floating point division by zero.",
                                "Floating point overflow."}) {
        Scene s = defaultScene();
        s.error = message;
        const std::string text = describe::picture(s);
        EXPECT_TRUE(contains(text, message)) << text;
        // The fields may be half new, half old: none of them is told.
        EXPECT_FALSE(contains(text, "A (")) << text;
        EXPECT_FALSE(contains(text, "x from")) << text;
        EXPECT_NE(text, describe::picture(defaultScene()));
    }
    Scene unnamed = defaultScene();
    unnamed.error = "";
    EXPECT_TRUE(contains(describe::picture(unnamed), "error")) << describe::picture(unnamed);
    EXPECT_FALSE(contains(describe::picture(unnamed), "A (")) << describe::picture(unnamed);
}

TEST(DescribePicture, BlankIsNotADrawing)
{
    EXPECT_FALSE(describe::blank().empty());
    EXPECT_NE(describe::blank(), describe::picture(defaultScene()));
    EXPECT_FALSE(contains(describe::blank(), "A ("));
}

// The legend names exactly the colours the switches let the picture show, one line each, and
// keeps its lines short.
TEST(DescribeLegend, ListsTheColoursTheSwitchesShow)
{
    for (const bool trueImage : {false, true})
        for (const bool grid : {false, true}) {
            SCOPED_TRACE(testing::Message() << "true image " << trueImage << ", grid " << grid);
            const std::string legend = describe::legend(trueImage, grid);
            std::vector<std::string> lines;
            std::istringstream in(legend);
            for (std::string line; std::getline(in, line);)
                lines.push_back(line);
            // Each colour the picture may show, whether it shows now, and a word of what has it.
            const struct {
                const char *colour, *what;
                bool shown;
            } colours[] = {
                {"Red", "axes", true},
                {"Teal", "triangle", true},
                {"Purple", "images", true},
                {"Orange", "true image", trueImage},
                {"grey", "grid", grid},
                {"blue", "image of the grid", grid},
            };
            std::size_t named = 0;
            for (const auto &c : colours) {
                SCOPED_TRACE(c.colour);
                const auto line = std::find_if(lines.begin(), lines.end(),
                                               [&](const std::string &l) { return contains(l, c.colour); });
                EXPECT_EQ(line != lines.end(), c.shown);
                if (line != lines.end()) {
                    EXPECT_TRUE(contains(*line, c.what)) << *line;
                    ++named;
                }
            }
            EXPECT_EQ(lines.size(), named) << "one line for each colour, no other";
            EXPECT_NE(legend.back(), '\n');
            // Short lines: a tooltip of long ones would cross the screen.
            for (const std::string &line : lines)
                EXPECT_LE(line.size(), 60u) << line;
        }
}

} // namespace
