// The label glyph table against what the canvas renders through Qt from the installed font: the
// same metrics, advances and pixels, glyph by glyph and in drawn labels; and the table's look-ups.
#include "raster/Bitmap.h"
#include "raster/Canvas.h"
#include "desktop/platform/Fonts.h"
#include "desktop/platform/GlyphCache.h"
#include "glyphs/Glyphs.h"

#include <QFont>
#include <QFontMetrics>
#include <QString>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// The face the canvas names, and the height the program draws its axis labels with.
const QString canvasFamily = QStringLiteral("MS Sans Serif");
constexpr int labelHeight = 10;

using Pixels = std::set<std::pair<int, int>>; // (x, y) within the text cell

// Expands each run, a horizontal span of `length` pixels starting at (dx, dy), into single pixels:
// a run with dx 2, dy 5 and length 3 gives (2,5), (3,5) and (4,5), and a zero-length run adds
// nothing. As a set, two glyphs compare equal on their pixels even when their runs are split
// differently.
Pixels pixelsOf(const glyphs::Glyph &g)
{
    Pixels p;
    for (std::uint16_t i = 0; i < g.runCount; ++i)
        for (int x = g.runs[i].dx; x < g.runs[i].dx + g.runs[i].length; ++x)
            p.insert({x, g.runs[i].dy});
    return p;
}

// The same expansion for Qt's glyph, whose runs are a container walked directly rather than a
// count and an array.
Pixels pixelsOf(const raster::Glyph &g)
{
    Pixels p;
    for (const raster::GlyphRun &run : g.runs)
        for (int x = run.dx; x < run.dx + run.length; ++x)
            p.insert({x, run.dy});
    return p;
}

// Hex code point, plus the character itself when printable ASCII: '5' gives "U+35 '5'", while
// controls and anything past '~' show the hex alone.
std::string glyphName(char32_t c)
{
    std::ostringstream s;
    s << "U+" << std::hex << std::uppercase << unsigned(c);
    if (c >= 0x20 && c < 0x7F)
        s << " '" << char(c) << "'";
    return s.str();
}

// Both glyphs as rows over the union of their extents, table on the left: '#' set in both, 'T'
// only in the table, 'Q' only in Qt's rendering.
std::string sideBySide(const Pixels &table, const Pixels &qt, int cell, int advance)
{
    // The bounds start as the whole text cell, columns 0 to advance-1 and rows 0 to cell-1, so the
    // picture always shows the full cell, then widen to any pixel outside it: with a cell of 13,
    // an advance of 6 and a pixel at (-1, 3), the columns run from -1 to 5.
    int left = 0, right = advance - 1, top = 0, bottom = cell - 1;
    for (const Pixels *p : {&table, &qt})
        for (const auto &[x, y] : *p) {
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    std::string out;
    for (int y = top; y <= bottom; ++y) {
        out += "  ";
        for (int x = left; x <= right; ++x) {
            const bool t = table.count({x, y}) != 0;
            const bool q = qt.count({x, y}) != 0;
            out += t && q ? '#' : t ? 'T' : q ? 'Q' : '.';
        }
        out += '\n';
    }
    return out;
}

// The heights glyphgen accepts.
constexpr int lowestHeight = -200, highestHeight = 200;

// Every face the table has, for whatever heights it was generated with.
std::vector<const glyphs::Face *> tableFaces()
{
    // labelFace gives null for a height the table was not generated with, so this yields one face
    // per generated height, in rising order of height.
    std::vector<const glyphs::Face *> faces;
    for (int h = lowestHeight; h <= highestHeight; ++h)
        if (const glyphs::Face *f = glyphs::labelFace(h))
            faces.push_back(f);
    return faces;
}

TEST(Glyphs, TableIsWhatQtRendersForTheCanvas)
{
    const std::vector<const glyphs::Face *> faces = tableFaces();
    // Without this an empty table would pass every loop below without checking anything.
    ASSERT_FALSE(faces.empty());
    for (const glyphs::Face *face : faces) {
        SCOPED_TRACE("canvas font height " + std::to_string(face->height));
        const QFontMetrics metrics(platform::fontFromHeight(canvasFamily, face->height, QFont::NoAntialias));
        EXPECT_EQ(face->ascent, metrics.ascent());
        EXPECT_EQ(face->descent, metrics.descent());
        platform::GlyphCache cache(canvasFamily);
        platform::GlyphSet *qt = cache.glyphs(face->height);
        ASSERT_NE(qt, nullptr);
        // Qt's cell must be exactly ascent plus descent high, the height the drawing test gives
        // each label's box.
        EXPECT_EQ(face->ascent + face->descent, qt->cellHeight());

        for (std::size_t i = 0; i < face->count; ++i) {
            const glyphs::Glyph &t = face->glyphs[i];
            // Qt's glyph is looked up by the table's code, so only characters the table holds are
            // compared.
            const raster::Glyph &q = qt->glyph(t.code);
            const std::string name = glyphName(t.code);
            EXPECT_EQ(t.advance, q.advance) << name << ": advance";
            const Pixels tp = pixelsOf(t);
            const Pixels qp = pixelsOf(q);
            // Pixels are compared first; on a mismatch each differing pixel is listed and drawn,
            // and the run and bound checks are skipped, since they would only repeat the same
            // failure.
            if (tp != qp) {
                std::string where;
                for (const auto &[x, y] : tp)
                    if (!qp.count({x, y}))
                        where += " (" + std::to_string(x) + "," + std::to_string(y) + ") only in the table;";
                for (const auto &[x, y] : qp)
                    if (!tp.count({x, y}))
                        where += " (" + std::to_string(x) + "," + std::to_string(y) + ") only in Qt's;";
                ADD_FAILURE() << name << ": pixels differ at (x, y) in the text cell:" << where << "\n"
                              << sideBySide(tp, qp, qt->cellHeight(), std::max<int>(t.advance, q.advance));
                continue;
            }
            // The same pixels: the runs must be Qt's too, in its order, and the bounds theirs.
            EXPECT_EQ(t.runCount, q.runs.size()) << name << ": runs";
            // Stops at the shorter run list so a count mismatch, already reported above, never
            // indexes past either list.
            for (std::size_t r = 0; r < std::min<std::size_t>(t.runCount, q.runs.size()); ++r) {
                EXPECT_EQ(t.runs[r].dx, q.runs[r].dx) << name << ": run " << r;
                EXPECT_EQ(t.runs[r].dy, q.runs[r].dy) << name << ": run " << r;
                EXPECT_EQ(t.runs[r].length, q.runs[r].length) << name << ": run " << r;
            }
            EXPECT_EQ(t.left, q.left) << name << ": left";
            EXPECT_EQ(t.right, q.right) << name << ": right";
            EXPECT_EQ(t.top, q.top) << name << ": top";
            EXPECT_EQ(t.bottom, q.bottom) << name << ": bottom";
        }
    }
}

// The labels as the canvas draws them, pixel for pixel: an opaque box of the cell's height and the
// advances' width in the brush colour, the glyphs in the font colour.
TEST(Glyphs, CanvasDrawsLabelsAsTheTableSays)
{
    // The same height is set on the canvas below, so the canvas and this face describe one font.
    const glyphs::Face *face = glyphs::labelFace(labelHeight);
    ASSERT_NE(face, nullptr);
    constexpr raster::Color paper = raster::rgb(255, 255, 255);
    constexpr raster::Color brush = raster::rgb(200, 210, 0);
    constexpr raster::Color ink = raster::rgb(255, 0, 0);
    // An origin off (0, 0) catches a canvas that ignores or misplaces the text position.
    constexpr int x0 = 3, y0 = 2;

    // The longest 32-bit integer label, an exponent marker, a label of spaces only (a box with no
    // ink), every digit, and mixes of these.
    for (const char *label : {"-2147483648", "*10", "    ", "0123456789", "-7", " 5*"}) {
        SCOPED_TRACE(label);
        raster::Bitmap bitmap;
        bitmap.setWidth(80);
        bitmap.setHeight(16);
        raster::Canvas &canvas = bitmap.canvas();
        canvas.setFontHeight(labelHeight);
        canvas.setBrushColor(brush);
        canvas.setFontColor(ink);
        canvas.textOut(x0, y0, std::u16string(label, label + std::strlen(label)));

        // The expected picture starts as paper everywhere, so the test requires a fresh bitmap to
        // be white outside the text.
        std::vector<raster::Color> expected(std::size_t(bitmap.width() * bitmap.height()), paper);
        const auto at = [&](int x, int y) -> raster::Color & { return expected[std::size_t(y * bitmap.width() + x)]; };
        int pen = x0;
        std::vector<std::pair<int, char>> starts;
        for (const char *c = label; *c; ++c) {
            const glyphs::Glyph *g = face->find(char32_t(*c));
            ASSERT_NE(g, nullptr) << glyphName(char32_t(*c)) << " is not in the table";
            // Each glyph's box is the cell's height (ascent plus descent) by its advance, placed
            // at the pen.
            for (int y = 0; y < face->ascent + face->descent; ++y)
                for (int x = 0; x < g->advance; ++x)
                    at(pen + x, y0 + y) = brush;
            starts.push_back({pen, *c});
            pen += g->advance;
        }
        // Ink goes in a second pass after all boxes, so a glyph pixel reaching into a neighbour's
        // box, for instance at a negative dx, is not painted over by the later box.
        pen = x0;
        for (const char *c = label; *c; ++c) {
            const glyphs::Glyph *g = face->find(char32_t(*c));
            for (const auto &[x, y] : pixelsOf(*g))
                at(pen + x, y0 + y) = ink;
            pen += g->advance;
        }
        // The canvas pen must end just past the last advance, at x0 plus the sum of the advances.
        EXPECT_EQ(canvas.penPos().x, pen) << "the text's width";

        int wrong = 0;
        for (int y = 0; y < bitmap.height(); ++y)
            for (int x = 0; x < bitmap.width(); ++x)
                if (bitmap.pixel(x, y) != at(x, y) && ++wrong <= 5) {
                    char under = '?';
                    // Starts are in rising pen order, so the last start at or left of x is the
                    // glyph whose box holds that column; columns left of x0 stay '?'.
                    for (const auto &[start, c] : starts)
                        if (x >= start)
                            under = c;
                    ADD_FAILURE() << "pixel (" << x << ", " << y << "), near '" << under << "': canvas "
                                  << std::hex << bitmap.pixel(x, y) << ", table " << at(x, y);
                }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(Glyphs, LookUps)
{
    const glyphs::Face *face = glyphs::labelFace(labelHeight);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->height, labelHeight);
    // Every character an axis label can hold, and some it never does.
    for (const char32_t c : std::u32string(U"0123456789-* ")) {
        const glyphs::Glyph *g = face->find(c);
        ASSERT_NE(g, nullptr) << glyphName(c);
        EXPECT_EQ(g->code, c);
    }
    // Characters a label never holds, plus codes past the Unicode range up to the largest 32-bit
    // value, must all give null rather than a glyph.
    for (const char32_t c : {char32_t(0), char32_t('+'), char32_t('.'), char32_t('e'), char32_t('/'),
                             char32_t(0xFFFD), char32_t(0x10FFFF), char32_t(0x110000), char32_t(0xFFFFFFFF)})
        EXPECT_EQ(face->find(c), nullptr) << glyphName(c);
    // Each glyph must be found at its own address, so a code stored twice in one face fails for
    // one of its copies.
    for (const glyphs::Face *f : tableFaces())
        for (std::size_t i = 0; i < f->count; ++i)
            EXPECT_EQ(f->find(f->glyphs[i].code), &f->glyphs[i]) << glyphName(f->glyphs[i].code);
    // Heights just outside the accepted range and the int extremes must give null.
    for (const int h : {INT_MIN, lowestHeight - 1, highestHeight + 1, INT_MAX})
        EXPECT_EQ(glyphs::labelFace(h), nullptr) << h;
}

} // namespace
