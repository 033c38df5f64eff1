// The Draw action with a typed map: the purple triangle through the images under the typed
// formulas, the built-in pair recognised in any spelling, and a formula that does not read
// leaving the picture and the fields as they were.
#include "describe/DrawingScene.h"
#include "engine/Draw.h"
#include "engine/Map.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr raster::Color kPurple = raster::rgb(160, 0, 160);

struct Picture {
    std::vector<std::uint8_t> bytes;
    friend bool operator==(const Picture &, const Picture &) = default;
};

Picture pictureOf(const engine::Drawing &d)
{
    const raster::Bitmap &b = d.bitmap();
    const std::uint8_t *p = b.bits();
    return {std::vector<std::uint8_t>(p, p + b.stride() * std::size_t(b.height()))};
}

class MapDraw : public ::testing::Test {
protected:
    MapDraw() { d.SetSize(500, 500); }
    engine::Drawing d;
};

} // namespace

TEST_F(MapDraw, AShearsTriangleHasItsVerticesOnTheExactPixels)
{
    engine::draw(d, engine::kDefaultTexts, {u"x + y/2", u"y"});
    EXPECT_FALSE(d.map.isBuiltIn());
    const TPoint2D expected[] = {{0, 0, 0}, {4.5, 1, 0}, {3, 4, 0}};
    const TPoint2D *images[] = {&d.FA, &d.FB, &d.FC};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(images[i]->x, expected[i].x);
        EXPECT_EQ(images[i]->y, expected[i].y);
        // The purple side ends at the vertex pixel: the pen's square there is purple.
        const int column = d.PixX(expected[i].x), row = d.PixY(expected[i].y);
        EXPECT_EQ(d.bitmap().pixel(column, row), kPurple) << i;
    }
    // The image of B under F lies elsewhere: no purple is left there.
    const int column = d.PixX(16), row = d.PixY(5);
    EXPECT_NE(d.bitmap().pixel(column, row), kPurple);
}

TEST_F(MapDraw, TheBuiltInMapInAnySpellingDrawsTodaysPicture)
{
    engine::Drawing today;
    today.SetSize(500, 500);
    today.TrueImage = true;
    engine::draw(today, engine::kDefaultTexts);
    d.TrueImage = true;
    engine::draw(d, engine::kDefaultTexts, {u" x\u00B7x \u2212 2\u221Ay + 2 ", u"\u221Ax + x\u00D7y - 1"});
    EXPECT_TRUE(d.map.isBuiltIn());
    EXPECT_EQ(pictureOf(d), pictureOf(today));

    // The general evaluator on the same formulas draws the same purple triangle (the true image
    // needs the built-in map's bounds, so it is off here).
    engine::Drawing general, fast;
    for (engine::Drawing *g : {&general, &fast})
        g->SetSize(500, 500);
    general.map.setTexts(ext::kBuiltInF1, ext::kBuiltInF2, false);
    ASSERT_FALSE(general.map.isBuiltIn());
    const engine::BoxTexts boxes{u"0.5", u"0.25", u"3", u"2.5", u"1.25", u"4", u"-3", u"12", u"-2", u"9"};
    engine::draw(general, boxes);
    engine::draw(fast, boxes);
    EXPECT_EQ(pictureOf(general), pictureOf(fast));
    EXPECT_EQ(general.FB.x, fast.FB.x);
    EXPECT_EQ(general.FB.y, fast.FB.y);
}

TEST_F(MapDraw, AFormulaThatDoesNotReadChangesNothing)
{
    engine::draw(d, engine::kDefaultTexts, {u"x + y/2", u"y"});
    const Picture before = pictureOf(d);
    const double ax = d.A.x, fbx = d.FB.x, x2 = d.x2;
    const engine::BoxTexts moved{u"1", u"1", u"4", u"1", u"1", u"4", u"-2", u"30", u"-1.5", u"6"};
    try {
        engine::draw(d, moved, {u"x + y/2", u"(y + 1"});
        FAIL() << "no error";
    } catch (const engine::MapError &e) {
        EXPECT_STREQ(e.what(), "F\u2082: at 7: expected ')' after 'y + 1'");
    }
    EXPECT_EQ(pictureOf(d), before);
    EXPECT_EQ(d.A.x, ax);
    EXPECT_EQ(d.FB.x, fbx);
    EXPECT_EQ(d.x2, x2);
    EXPECT_EQ(d.map.text(1), u"y"); // the map drawn last stays
    // The first formula is named when both fail.
    EXPECT_THROW(engine::draw(d, moved, {u"z", u"("}), engine::MapError);
    engine::Map both;
    both.setTexts(u"z", u"(");
    EXPECT_EQ(both.errorText(), "F\u2081: at 1: unknown name 'z'");
    EXPECT_EQ(both.errorText(1), "at 2: expected a number, x, y or '(' after '('");
}

TEST_F(MapDraw, FaultsOfATypedMapComeInOrder)
{
    // F₁ is stored before F₂ is formed: 1/x at C = (1, 4) is 1, then sqrt(x - 2) fails.
    const engine::BoxTexts boxes{u"4", u"1", u"5", u"1", u"1", u"4", u"-2", u"17", u"-1.5", u"6"};
    EXPECT_THROW(engine::draw(d, boxes, {u"1/x", u"sqrt(x - 2)"}), ext::InvalidOperation);
    EXPECT_EQ(d.FA.x, 0.25);
    EXPECT_EQ(d.FC.x, 1);
    EXPECT_EQ(d.FC.y, 0); // untouched from the start
    EXPECT_THROW(engine::draw(d, {u"0", u"1", u"5", u"1", u"1", u"4", u"-2", u"17", u"-1.5", u"6"},
                              {u"1/x", u"y"}),
                 ext::DivisionByZero);
    // 10^320 is an extended value, but no 64-bit real.
    EXPECT_THROW(engine::draw(d, {u"100000", u"1", u"5", u"1", u"1", u"4", u"-2", u"17", u"-1.5", u"6"},
                              {u"x^64", u"y"}),
                 ext::Overflow);
    // Without a fault the non-faulting images agree; where a step faults there is no pixel.
    engine::draw(d, {u"4", u"1", u"5", u"1", u"1", u"4", u"-2", u"17", u"-1.5", u"6"}, {u"1/x", u"y"});
    EXPECT_EQ(d.imagePixel({0, 1, 0}), std::nullopt);
    ASSERT_TRUE(d.imagePixel({4, 1, 0}));
    EXPECT_EQ(d.imagePixel({4, 1, 0})->x, d.PixX(0.25));
}

TEST_F(MapDraw, TheDescriptionNamesATypedMap)
{
    engine::draw(d, engine::kDefaultTexts);
    EXPECT_NE(describe::picture(describe::sceneOf(d)).find("Its image under F in purple"), std::string::npos);
    engine::draw(d, engine::kDefaultTexts, {u"x + y/2", u"y"});
    const std::string text = describe::picture(describe::sceneOf(d));
    EXPECT_NE(text.find("Its image under the map (x + y/2, y) in purple"), std::string::npos) << text;
    EXPECT_NE(text.find("F(B) (4.5, 1)"), std::string::npos) << text;
    // Back to the built-in formulas, in another spelling: F again.
    engine::draw(d, engine::kDefaultTexts, {u"x*x - 2\u221Ay + 2", u"\u221Ax + x*y - 1"});
    EXPECT_NE(describe::picture(describe::sceneOf(d)).find("Its image under F in purple"), std::string::npos);
}
