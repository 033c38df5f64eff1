// The label glyph table as a glyph source: the canvas's first source of glyphs.
#pragma once

#include "raster/GlyphSource.h"

namespace raster {

// The table's glyphs for the heights and characters it holds (src/glyphs), shared by every canvas.
GlyphSource *labelGlyphs();

} // namespace raster
