// The canvas's text with the desktop's glyphs (the label table first, Qt's font for the rest): an
// opaque box of the advance width and the cell height, no antialiasing, clipping, far positions,
// and font heights.
#include "support/CanvasSurface.h"

#include "desktop/platform/Fonts.h"
#include "desktop/platform/GlyphCache.h"
#include "desktop/platform/Utf16.h"
#include "raster/Canvas.h"

#include <QString>
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <string_view>

using raster::Canvas;
using raster::Color;
using raster::Point;
using raster::rgb;

namespace {

// Background of every fresh Surface, so any pixel a draw call did not touch still compares equal
// to this.
constexpr Color white = rgb(255, 255, 255);

// A white bitmap of the given size, its text from the label table and Qt's font.
struct Surface : support::CanvasSurface {
    // Each test builds its own Surface, so bitmap pixels and canvas state such as pen position and
    // font height start over.
    Surface(int w, int h) : CanvasSurface(w, h, platform::useQtGlyphs) {}
};

// Origin and Latin-1 text for one draw in the opaque-box test.
struct TextCase {
    int x, y;
    const char *text;
};

TEST(CanvasText, OpaqueBoxOfTheAdvanceWidthAndTheCellHeight)
{
    const Color font = rgb(220, 0, 0), brush = rgb(0, 0, 90);
    // The cases cover a sign, an asterisk, a single digit, spaces only (which should give brush
    // but no font pixels) and five digits, at the corner and inside the bitmap.
    const TextCase cases[] = {{5, 7, "-123"}, {0, 0, "*10"}, {30, 12, "0"}, {2, 20, "  "},
                              {10, 3, "98765"}};
    for (const int height : {10, -10, 13}) {
        for (const TextCase &c : cases) {
            SCOPED_TRACE(std::string(c.text) + " height " + std::to_string(height));
            Surface s(120, 60);
            Canvas &canvas = s.canvas();
            canvas.setFontHeight(height);
            canvas.setFontColor(font);
            canvas.setBrushColor(brush);
            const QString text = QString::fromLatin1(c.text);
            // Width and height are measured before drawing, and they define the expected box. For
            // example, if "-123" at (5,7) is 20 wide and 12 high, the box is columns 5..24 and
            // rows 7..18.
            const int w = canvas.textWidth(platform::utf16(text)), h = canvas.textHeight();
            canvas.textOut(c.x, c.y, platform::utf16(text));
            // Drawing advances the pen by exactly the measured width and leaves its row unchanged.
            EXPECT_EQ(canvas.penPos(), (Point{c.x + w, c.y}));

            int fontPixels = 0;
            for (int y = 0; y < 60; ++y)
                for (int x = 0; x < 120; ++x) {
                    // The box is half-open: c.x + w and c.y + h are the first column and row
                    // outside it.
                    const bool inBox = x >= c.x && x < c.x + w && y >= c.y && y < c.y + h;
                    const Color p = s.bitmap.pixel(x, y);
                    if (inBox) {
                        // Opaque means no pixel in the box stays white and none is a blend. Each
                        // one is either font or brush colour.
                        ASSERT_TRUE(p == font || p == brush) << "at " << x << "," << y;
                        fontPixels += p == font;
                    } else {
                        // Nothing may be painted outside the box, not even one pixel of overhang.
                        ASSERT_EQ(p, white) << "at " << x << "," << y;
                    }
                }
            EXPECT_GT(w, 0);
            // For the spaces-only case, trimmed() is empty, so no font pixel may appear. Every
            // other case needs at least one.
            EXPECT_EQ(fontPixels > 0, text.trimmed().size() > 0);
        }
    }
}

TEST(CanvasText, WidthIsTheSumOfTheAdvances)
{
    Surface s(10, 10);
    Canvas &canvas = s.canvas();
    canvas.setFontHeight(10);
    EXPECT_EQ(canvas.textWidth(u""), 0);
    const std::u16string_view texts[] = {u"12", u"-7", u"*10", u"    "};
    for (const std::u16string_view t : texts) {
        int sum = 0;
        // Each one-unit substring is one character here because the texts are ASCII. Equality with
        // the whole-text width rules out kerning or any other width that depends on neighbouring
        // characters.
        for (std::size_t i = 0; i < t.size(); ++i)
            sum += canvas.textWidth(t.substr(i, 1));
        EXPECT_EQ(canvas.textWidth(t), sum) << QString::fromUtf16(t.data(), qsizetype(t.size())).toStdString();
    }
    EXPECT_EQ(canvas.textWidth(u"    "), 4 * canvas.textWidth(u" "));
}

TEST(CanvasText, EmptyTextDrawsNothingAndKeepsTheColumn)
{
    Surface s(20, 20);
    s.canvas().setFontHeight(10);
    s.canvas().textOut(4, 5, u"");
    // An empty string leaves the bitmap untouched, with no brush box of zero width.
    EXPECT_TRUE(s.painted().empty());
    EXPECT_EQ(s.canvas().penPos(), (Point{4, 5}));
}

TEST(CanvasText, PositiveHeightIsTheCellHeight)
{
    Surface s(10, 10);
    int previous = 0;
    for (const int height : {8, 10, 12, 16, 24}) {
        s.canvas().setFontHeight(height);
        const int cell = s.canvas().textHeight();
        // The cell may fall at most 2 below the requested height, so height 10 allows 8 to 10. It
        // must also never shrink as the height grows.
        EXPECT_LE(cell, height);
        EXPECT_GE(cell, height - 2) << "height " << height;
        EXPECT_GE(cell, previous);
        previous = cell;
    }
    s.canvas().setFontHeight(-10); // character height 10: the cell adds the internal leading
    EXPECT_GT(s.canvas().textHeight(), 10);
}

TEST(CanvasText, SamePixelsWhereverTheTextIsDrawn)
{
    // The same label fully inside a large bitmap and partly off a small one.
    const std::u16string_view text = u"*10 -42";
    const Color font = rgb(0, 0, 255), brush = rgb(255, 255, 0);
    Surface whole(200, 80);
    whole.canvas().setFontHeight(10);
    whole.canvas().setFontColor(font);
    whole.canvas().setBrushColor(brush);
    whole.canvas().textOut(100, 40, text);
    // Negative and large origins push the text partly off the 32×12 bitmap. Part pixel (x,y) is
    // compared with whole pixel (x - o.x + 100, y - o.y + 40), so for o = (-3,-4), part (0,0) must
    // match whole (103,44).
    const Point origins[] = {{-3, -4}, {-15, 2}, {20, 5}, {25, -6}, {0, 0}, {-30, 9}};
    for (const Point o : origins) {
        SCOPED_TRACE(std::to_string(o.x) + "," + std::to_string(o.y));
        Surface part(32, 12);
        part.canvas().setFontHeight(10);
        part.canvas().setFontColor(font);
        part.canvas().setBrushColor(brush);
        part.canvas().textOut(o.x, o.y, text);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 32; ++x)
                ASSERT_EQ(part.bitmap.pixel(x, y), whole.bitmap.pixel(x - o.x + 100, y - o.y + 40))
                    << "at " << x << "," << y;
    }
}

TEST(CanvasText, OnlyFontAndBrushColoursAppear)
{
    // No antialiasing anywhere, letters and other scripts included.
    Surface s(400, 30);
    s.canvas().setFontHeight(-14);
    s.canvas().setFontColor(rgb(255, 0, 0));
    s.canvas().setBrushColor(rgb(0, 255, 0));
    // The text mixes Latin letters, punctuation, Greek, accented letters, a surrogate-pair emoji
    // and a tab.
    const std::u16string_view text = u"Wag &%@ \u03b1\u03b2\u03c0 \u00e9\u00df \U0001F600 \t";
    s.canvas().textOut(1, 1, text);
    int font = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 400; ++x) {
            const Color c = s.bitmap.pixel(x, y);
            ASSERT_TRUE(c == rgb(255, 0, 0) || c == rgb(0, 255, 0) || c == white)
                << "at " << x << "," << y;
            font += c == rgb(255, 0, 0);
        }
    // More than 50 font pixels shows the glyphs were really drawn, not just the brush box.
    EXPECT_GT(font, 50);
}

TEST(CanvasText, FarPositionsMoveThePenWithoutOverflow)
{
    Surface s(20, 20);
    s.canvas().setFontHeight(10);
    const int w = s.canvas().textWidth(u"123");
    s.canvas().textOut(INT_MAX - 2, 3, u"123");
    // INT_MAX - 2 plus the width would overflow, and the pen is expected to stop at INT_MAX
    // instead of wrapping.
    EXPECT_EQ(s.canvas().penPos(), (Point{INT_MAX, 3}));
    s.canvas().textOut(INT_MIN, INT_MIN, u"123");
    EXPECT_EQ(s.canvas().penPos(), (Point{INT_MIN + w, INT_MIN}));
    // This call asserts nothing about the pen. It only has to run without painting.
    s.canvas().textOut(INT_MAX, INT_MAX, u"123");
    // Columns on the bitmap, rows at the ends of the range: the glyphs' rows are far off.
    s.canvas().textOut(0, INT_MAX, u"123");
    EXPECT_EQ(s.canvas().penPos(), (Point{w, INT_MAX}));
    s.canvas().textOut(0, INT_MIN, u"123");
    EXPECT_EQ(s.canvas().penPos(), (Point{w, INT_MIN}));
    // None of the draws above reached the 20×20 bitmap.
    EXPECT_TRUE(s.painted().empty());
}

TEST(CanvasText, HugeFontHeightsAreBounded)
{
    Surface s(50, 50);
    // Extremes, zero and ±1 must all give a text height between 0 and twice the largest pixel
    // size, and drawing "8" at each must not fail.
    for (const int height : {INT_MAX, INT_MIN, 5000, -5000, 0, 1, -1}) {
        s.canvas().setFontHeight(height);
        s.canvas().textOut(0, 0, u"8");
        EXPECT_GE(s.canvas().textHeight(), 0);
        EXPECT_LE(s.canvas().textHeight(), 2 * platform::maxFontPixelSize) << height;
    }
}

} // namespace
