// Look-ups in the generated glyph table.
#include "glyphs/Glyphs.h"

#include "glyphs/LabelGlyphs.h"

#include <algorithm>

namespace glyphs {

// The binary search relies on the glyphs being sorted by ascending code: lower_bound finds the
// first code at or above c, and anything other than an exact match gives null.
const Glyph *Face::find(char32_t c) const
{
    const Glyph *end = glyphs + count;
    const Glyph *g = std::lower_bound(glyphs, end, c, [](const Glyph &a, char32_t b) { return a.code < b; });
    return g != end && g->code == c ? g : nullptr;
}

// A linear scan that returns the first face whose height is equal.
const Face *labelFace(int height)
{
    for (std::size_t i = 0; i < table::faceCount; ++i)
        if (table::faces[i].height == height)
            return &table::faces[i];
    return nullptr;
}

} // namespace glyphs
