// The label glyph table as a glyph source: the canvas's first source of glyphs.
#pragma once

#include "Glyphs.h"

namespace raster {

// The table's glyphs for the heights and characters it holds; null when the build has no table.
GlyphSource *labelGlyphs();

} // namespace raster
