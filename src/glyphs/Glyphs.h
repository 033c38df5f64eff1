// The glyphs of the axis labels as plain data: monochrome row runs, advance widths and cell
// metrics, rendered once from the program's face by tools/glyphgen, so that labels look the same
// whatever font is installed. No Qt.
#pragma once

#include <cstddef>
#include <cstdint>

namespace glyphs {

// One row run of set pixels, relative to the top-left corner of the glyph's text cell.
struct Run {
    std::int16_t dx, dy, length;
};

struct Glyph {
    char32_t code;
    std::int16_t advance;
    const Run *runs; // top row first, left to right within a row
    std::uint16_t runCount;
    // Bounds of the runs, inclusive; right < left and bottom < top when there are none.
    std::int16_t left, right, top, bottom;
};

// The glyphs of one canvas font height, by ascending code.
struct Face {
    int height; // the canvas font height (positive: the text cell's height in pixels)
    int ascent;
    int descent;
    const Glyph *glyphs;
    std::size_t count;

    // Null when the face has no glyph for c.
    const Glyph *find(char32_t c) const;
};

// The table's face for a canvas font height, or null when the table has none for it.
const Face *labelFace(int height);

} // namespace glyphs
