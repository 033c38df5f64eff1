// The canvas of a bitmap: pen, brush, font and current position, and the four drawing
// operations move to, line to, rectangle and text out, each with exact pixel rules.
#pragma once

#include "raster/Color.h"
#include "raster/GlyphSource.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace raster {

class Bitmap;

// Draws straight into its bitmap's bytes; whatever falls outside the bitmap is clipped before it
// is rasterised, so far-away coordinates cost only what their visible part costs.
class Canvas {
public:
    explicit Canvas(Bitmap &target);
    // A canvas on pixels held elsewhere: rows of stride bytes (at least 3 * width), R, G, B. For
    // checks of exactly which bytes the operations write; a bitmap's own canvas is the rule.
    Canvas(std::uint8_t *bits, int width, int height, std::ptrdiff_t stride);
    // Points a canvas made on outside pixels at other ones; its settings stay.
    void setPixels(std::uint8_t *bits, int width, int height, std::ptrdiff_t stride);
    ~Canvas();
    Canvas(const Canvas &) = delete;
    Canvas &operator=(const Canvas &) = delete;

    void setPenColor(Color c) { penColor_ = c; }
    Color penColor() const { return penColor_; }
    // Widths below 1 draw as 1.
    void setPenWidth(int width) { penWidth_ = width; }
    int penWidth() const { return penWidth_; }
    void setBrushColor(Color c) { brushColor_ = c; }
    Color brushColor() const { return brushColor_; }
    void setFontColor(Color c) { fontColor_ = c; }
    Color fontColor() const { return fontColor_; }
    // Positive: height of the text cell in pixels; negative: height of the characters
    // without internal leading. The face is "MS Sans Serif" (or its stand-in), regular.
    void setFontHeight(int height) { fontHeight_ = height; }
    int fontHeight() const { return fontHeight_; }

    // Where text takes its glyphs: first the label table (the characters of the axis labels at
    // the height the program draws them), then the fallback for everything the table lacks.
    // Without a fallback, a height the table lacks has no font (text is 0 x 0 and draws
    // nothing) and a character it lacks has no pixels and no width.
    void setFallbackGlyphs(std::unique_ptr<GlyphSource> fallback);
    // The table alone, or nothing at all (null), in place of the label table; for tests.
    void setPrimaryGlyphs(GlyphSource *primary) { primary_ = primary; }

    Point penPos() const { return pos_; }

    // Sets the current position; draws nothing.
    void moveTo(std::int32_t x, std::int32_t y) { pos_ = {x, y}; }
    // Width 1: the pixels from the current position up to, not including, (x, y): one pixel per
    // step along the longer axis (x when both are equally long), the one nearest to the ideal
    // line, an exact half going to the larger coordinate. The rule depends only on the two end
    // points, so a segment and its reverse set the same pixels. Nothing when both are equal.
    // Wider: the pen's w x w square stamped on every pixel of the width-1 segment, (x, y)
    // included; the square reaches w/2 pixels up and left and w-1-w/2 down and right, so width 2
    // on row y covers rows y-1 and y. (x, y) becomes the current position.
    void lineTo(std::int32_t x, std::int32_t y);
    // Columns x1..x2-1, rows y1..y2-1 (corners in either order; nothing if either range is
    // empty): the border ring in the pen colour, stamped with the pen's square as lineTo does,
    // so a wider outline also reaches outside; the rest of the inside in the brush colour.
    void rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    // The text with its cell's top-left corner at (x, y) on an opaque brush-coloured box of
    // textWidth(text) x textHeight(); glyphs are monochrome, in the font colour. The current
    // position moves to (x + textWidth(text), y), held at the largest 32-bit value.
    void textOut(std::int32_t x, std::int32_t y, std::u16string_view text);
    // The same, but only the pixels inside clip (inclusive bounds) are set; the current position
    // moves as for the whole text. For drawing the part of a label that a later one won't cover.
    struct ClipRect {
        std::int32_t left, top, right, bottom;
    };
    void textOut(std::int32_t x, std::int32_t y, std::u16string_view text, const ClipRect &clip);
    // The sum of the characters' advance widths (no kerning), at most the largest 32-bit value.
    int textWidth(std::u16string_view text);
    // Whether every glyph of the text sets pixels only inside its own advance and text cell, so
    // that its opaque box covers all it draws.
    bool glyphsInsideCells(std::u16string_view text);
    // Ascent plus descent of the font; 0 when no glyph source has a face for the height.
    int textHeight();

    // Called after every line, rectangle and text call, so the image shown can be repainted.
    void setOnChange(std::function<void()> callback) { onChange_ = std::move(callback); }

private:
    class Font;
    struct Pixels {
        std::uint8_t *bits;
        int width, height;
        std::ptrdiff_t stride;
    };
    Pixels pixels() const;
    void changed();
    void drawText(std::int32_t x, std::int32_t y, std::u16string_view text, std::int32_t clipLeft,
                  std::int32_t clipRight, std::int32_t clipTop, std::int32_t clipBottom);

    // The bitmap drawn on, or null for outside pixels.
    Bitmap *target_ = nullptr;
    std::uint8_t *bits_ = nullptr;
    int width_ = 0, height_ = 0;
    std::ptrdiff_t stride_ = 0;
    GlyphSource *primary_ = nullptr;
    std::unique_ptr<GlyphSource> fallback_;
    Color penColor_ = 0;
    int penWidth_ = 1;
    Color brushColor_ = rgb(255, 255, 255);
    Color fontColor_ = 0;
    int fontHeight_ = -11;
    Point pos_;
    std::function<void()> onChange_;
};

} // namespace raster
