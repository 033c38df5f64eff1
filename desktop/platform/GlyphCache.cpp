// Glyphs rendered without antialiasing through QPainter once, then kept as runs of set pixels.
#include "desktop/platform/GlyphCache.h"

#include "raster/Canvas.h"
#include "desktop/platform/Fonts.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

namespace platform {

// Ascent and descent are read once here; they fix the cell height and where each later glyph's
// baseline sits in its render.
GlyphSet::GlyphSet(const QFont &font) : font_(font)
{
    const QFontMetrics metrics(font_);
    ascent_ = metrics.ascent();
    descent_ = metrics.descent();
}

const raster::Glyph &GlyphSet::glyph(char32_t codePoint)
{
    // Code points past U+10FFFF become U+FFFD before either lookup, so they all share one cached
    // glyph.
    if (codePoint > 0x10FFFF)
        codePoint = 0xFFFD;
    // Code points below 256 index a fixed array directly, where an empty slot means not yet
    // rendered; the rest go to the hash map.
    if (codePoint < latin_.size()) {
        auto &slot = latin_[codePoint];
        if (!slot)
            slot = render(codePoint);
        return *slot;
    }
    auto it = others_.find(codePoint);
    if (it == others_.end())
        it = others_.emplace(codePoint, render(codePoint)).first;
    return it->second;
}

raster::Glyph GlyphSet::render(char32_t codePoint) const
{
    const QString text = QString::fromUcs4(&codePoint, 1);
    const QFontMetrics metrics(font_);
    raster::Glyph glyph;
    glyph.advance = std::max(metrics.horizontalAdvance(text), 0);

    // Room around the cell for overhanging strokes; whatever reaches further is cut off.
    const int cell = ascent_ + descent_;
    // Example: a 13-pixel cell gives pad 8, so a glyph of advance 7 renders in a 23 x 29 image.
    const int pad = cell / 2 + 2;
    const int width = glyph.advance + 2 * pad;
    const int height = cell + 2 * pad;
    QImage image(width, height, QImage::Format_RGB32);
    // A glyph that cannot be rendered keeps its advance and no runs.
    if (image.isNull())
        return glyph;
    // White text on black, so a pixel's red channel at or above 128 counts as set.
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setFont(font_);
        painter.setPen(Qt::white);
        painter.drawText(QPoint(pad, pad + ascent_), text);
    }

    // Rows are scanned top down, so the first run sets top and each later run's row is the new
    // bottom; left and right are the extremes over all runs.
    for (int y = 0; y < height; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < width;) {
            if (qRed(row[x]) < 128) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < width && qRed(row[x]) >= 128)
                ++x;
            // dx is measured from the pen's start and dy from the top of the cell, so dy equals
            // ascent on the baseline.
            const raster::GlyphRun run{start - pad, y - pad, x - start};
            if (glyph.runs.empty()) {
                glyph.left = run.dx;
                glyph.right = run.dx + run.length - 1;
                glyph.top = glyph.bottom = run.dy;
            } else {
                glyph.left = std::min(glyph.left, run.dx);
                glyph.right = std::max(glyph.right, run.dx + run.length - 1);
                glyph.bottom = run.dy;
            }
            glyph.runs.push_back(run);
        }
    }
    return glyph;
}

GlyphSet *GlyphCache::glyphs(int height)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return nullptr;
    auto it = sets_.find(height);
    if (it != sets_.end())
        return it->second.get();
    // Clearing frees every set held, so a GlyphSet pointer from an earlier call must not be kept
    // across a call for a new height.
    if (sets_.size() >= maxSets)
        sets_.clear();
    // Metrics come from the same monochrome font that renders, so the cell matches the glyphs.
    auto set = std::make_unique<GlyphSet>(fontFromHeight(family_, height, QFont::NoAntialias));
    return sets_.emplace(height, std::move(set)).first->second.get();
}

int GlyphCache::cellHeight(int fontHeight)
{
    const GlyphSet *set = glyphs(fontHeight);
    // -1 stands for no face at all.
    return set ? set->cellHeight() : -1;
}

const raster::Glyph *GlyphCache::glyph(int fontHeight, char32_t codePoint)
{
    GlyphSet *set = glyphs(fontHeight);
    return set ? &set->glyph(codePoint) : nullptr;
}

void useQtGlyphs(raster::Canvas &canvas)
{
    canvas.setFallbackGlyphs(std::make_unique<GlyphCache>(QStringLiteral("MS Sans Serif")));
}

} // namespace platform
