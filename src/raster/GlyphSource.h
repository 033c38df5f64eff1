// Where the canvas takes its glyphs from: monochrome masks as row runs, per font height.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace raster {

// One row run of a glyph's set pixels, relative to the top-left corner of its text cell.
struct GlyphRun {
    int dx = 0;
    int dy = 0;
    int length = 0;
};

struct Glyph {
    int advance = 0;
    std::vector<GlyphRun> runs;
    // Bounds of the runs (inclusive), for a quick test whether the glyph is visible at all.
    int left = 0, right = -1, top = 0, bottom = -1;
};

// A font by canvas font height (see Canvas::setFontHeight). A source may know some heights and
// some characters only; the canvas asks the next source for the rest.
class GlyphSource {
public:
    virtual ~GlyphSource() = default;
    // Ascent plus descent of the face for the height, or -1 when the source has none for it.
    virtual int cellHeight(int fontHeight) = 0;
    // The glyph of a code point, or null when the source has no face for the height or no glyph
    // for the character. Valid until the source is next asked about another height.
    virtual const Glyph *glyph(int fontHeight, char32_t codePoint) = 0;
};

// The code points of a UTF-16 text; a lone surrogate stands for itself.
template <class Visit>
void forEachCodePoint(std::u16string_view text, Visit visit)
{
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t c = text[i];
        const bool high = c >= 0xD800 && c <= 0xDBFF;
        if (high && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            visit(char32_t(0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00)));
            ++i;
        } else {
            visit(char32_t(c));
        }
    }
}

} // namespace raster
