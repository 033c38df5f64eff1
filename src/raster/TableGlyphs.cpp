// The label glyph table as a glyph source: each glyph converted once into the canvas's form.
#include "raster/TableGlyphs.h"

#include "glyphs/Glyphs.h"

#include <array>
#include <deque>
#include <vector>

namespace raster {

namespace {

class TableGlyphs : public GlyphSource {
public:
    int cellHeight(int fontHeight) override
    {
        const glyphs::Face *face = glyphs::labelFace(fontHeight);
        return face ? face->ascent + face->descent : -1;
    }

    const Glyph *glyph(int fontHeight, char32_t codePoint) override
    {
        const ConvertedFace *face = converted(fontHeight);
        if (!face)
            return nullptr;
        // Labels are digits, signs and blanks: those are one index away.
        if (codePoint < kDirect) {
            const int i = face->direct[codePoint];
            return i < 0 ? nullptr : &face->glyphs[std::size_t(i)];
        }
        const glyphs::Glyph *g = face->table->find(codePoint);
        return g ? &face->glyphs[std::size_t(g - face->table->glyphs)] : nullptr;
    }

private:
    static constexpr char32_t kDirect = 128;

    // A face of the table with every glyph in the canvas's form, by the table's order.
    struct ConvertedFace {
        const glyphs::Face *table = nullptr;
        std::vector<Glyph> glyphs;
        std::array<int, kDirect> direct{}; // index into glyphs, -1 for none
    };

    const ConvertedFace *converted(int fontHeight)
    {
        for (const ConvertedFace &f : faces_)
            if (f.table->height == fontHeight)
                return &f;
        const glyphs::Face *table = glyphs::labelFace(fontHeight);
        if (!table)
            return nullptr;
        ConvertedFace &f = faces_.emplace_back();
        f.table = table;
        f.direct.fill(-1);
        for (std::size_t i = 0; i < table->count; ++i) {
            f.glyphs.push_back(convert(table->glyphs[i]));
            if (table->glyphs[i].code < kDirect)
                f.direct[table->glyphs[i].code] = int(i);
        }
        return &f;
    }

    static Glyph convert(const glyphs::Glyph &g)
    {
        Glyph r;
        r.advance = g.advance;
        r.left = g.left;
        r.right = g.right;
        r.top = g.top;
        r.bottom = g.bottom;
        r.runs.reserve(g.runCount);
        for (std::uint16_t i = 0; i < g.runCount; ++i)
            r.runs.push_back({g.runs[i].dx, g.runs[i].dy, g.runs[i].length});
        return r;
    }

    // One entry per height asked for; a deque keeps the entries (and their glyphs) in place.
    std::deque<ConvertedFace> faces_;
};

} // namespace

GlyphSource *labelGlyphs()
{
    static TableGlyphs table;
    return &table;
}

} // namespace raster
