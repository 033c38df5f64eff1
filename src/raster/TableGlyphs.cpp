// The label glyph table as a glyph source: each glyph converted once into the canvas's form.
#include "TableGlyphs.h"

#include "Glyphs.h"

#include <map>
#include <utility>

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
        const glyphs::Face *face = glyphs::labelFace(fontHeight);
        const glyphs::Glyph *g = face ? face->find(codePoint) : nullptr;
        if (!g)
            return nullptr;
        auto it = converted_.find(g);
        if (it == converted_.end())
            it = converted_.emplace(g, convert(*g)).first;
        return &it->second;
    }

private:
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

    // By the table's own glyph: the table is constant data, so the entries never move.
    std::map<const glyphs::Glyph *, Glyph> converted_;
};

} // namespace

GlyphSource *labelGlyphs()
{
    static TableGlyphs table;
    return &table;
}

} // namespace raster
