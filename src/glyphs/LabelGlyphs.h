// The generated glyph table's entry point (defined in LabelGlyphs.cpp); only Glyphs.cpp reads it.
#pragma once

#include "glyphs/Glyphs.h"

#include <cstddef>

namespace glyphs::table {

extern const Face faces[];
extern const std::size_t faceCount;

} // namespace glyphs::table
