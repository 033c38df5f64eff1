// Monochrome glyph masks of the canvas font, rendered once per character and font height, so
// that text is drawn as small copies of them, the same pixels wherever it lands.
#pragma once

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

// The glyphs of one font, rendered on first use.
class GlyphSet {
public:
    explicit GlyphSet(const QFont &font);

    int cellHeight() const { return ascent_ + descent_; }
    // A code point beyond the Unicode range draws as U+FFFD.
    const Glyph &glyph(char32_t codePoint);

private:
    Glyph render(char32_t codePoint) const;

    QFont font_;
    int ascent_ = 0;
    int descent_ = 0;
    std::array<std::optional<Glyph>, 256> latin_;
    std::unordered_map<char32_t, Glyph> others_;
};

// The glyph sets of one family by window-system height (see fontFromHeight).
class GlyphCache {
public:
    explicit GlyphCache(QString family) : family_(std::move(family)) {}

    // Null without a QGuiApplication: Qt has no fonts then.
    GlyphSet *glyphs(int height);

private:
    // At most this many heights are kept; one more clears them all and starts again (the program
    // draws with one height, so the bound only matters to callers that try ever new ones).
    static constexpr std::size_t maxSets = 8;

    QString family_;
    std::map<int, std::unique_ptr<GlyphSet>> sets_;
};

// The code points of a UTF-16 text; a lone surrogate stands for itself.
template <class Visit>
void forEachCodePoint(const QString &text, Visit visit)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            visit(QChar::surrogateToUcs4(c, text.at(i + 1)));
            ++i;
        } else {
            visit(char32_t(c.unicode()));
        }
    }
}

} // namespace platform
