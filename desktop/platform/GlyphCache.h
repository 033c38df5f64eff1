// Monochrome glyph masks of the canvas font rendered by Qt, once per character and font height:
// the desktop's source for the text the label table lacks.
#pragma once

#include "raster/GlyphSource.h"

#include <QFont>
#include <QString>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace platform {

// The glyphs of one font, rendered on first use.
class GlyphSet {
public:
    explicit GlyphSet(const QFont &font);

    int cellHeight() const { return ascent_ + descent_; }
    // A code point beyond the Unicode range draws as U+FFFD.
    const raster::Glyph &glyph(char32_t codePoint);

private:
    raster::Glyph render(char32_t codePoint) const;

    QFont font_;
    int ascent_ = 0;
    int descent_ = 0;
    std::array<std::optional<raster::Glyph>, 256> latin_;
    std::unordered_map<char32_t, raster::Glyph> others_;
};

// The glyph sets of one family by window-system height (see fontFromHeight).
class GlyphCache : public raster::GlyphSource {
public:
    explicit GlyphCache(QString family) : family_(std::move(family)) {}

    // Null without a QGuiApplication: Qt has no fonts then.
    GlyphSet *glyphs(int height);

    // As a glyph source: a face for every height while there is a QGuiApplication, none without.
    int cellHeight(int fontHeight) override;
    const raster::Glyph *glyph(int fontHeight, char32_t codePoint) override;

private:
    // At most this many heights are kept; one more clears them all and starts again (the program
    // draws with one height, so the bound only matters to callers that try ever new ones).
    static constexpr std::size_t maxSets = 8;

    QString family_;
    std::map<int, std::unique_ptr<GlyphSet>> sets_;
};

} // namespace platform

namespace raster {
class Canvas;
}

namespace platform {

// Gives the canvas Qt's rendering of its font ("MS Sans Serif", or its stand-in) for the text
// the label table lacks.
void useQtGlyphs(raster::Canvas &canvas);

} // namespace platform
