// The label glyph table as a glyph source. Until the table is part of the build there is none,
// and every glyph comes from the canvas's fallback.
#include "LabelGlyphs.h"

namespace raster {

GlyphSource *labelGlyphs() { return nullptr; }

} // namespace raster
