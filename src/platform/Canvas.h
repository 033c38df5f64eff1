// The canvas of a bitmap: pen, brush, font and current position, and the four drawing
// operations move to, line to, rectangle and text out, each with exact pixel rules.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

class QImage;

namespace platform {

// R + 256*G + 65536*B: red in the lowest byte.
using Color = std::uint32_t;
constexpr Color rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return Color(r) | Color(g) << 8 | Color(b) << 16;
}

struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const Point &, const Point &) = default;
};

class Canvas {
public:
    explicit Canvas(QImage &target);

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
    // without internal leading.
    void setFontHeight(int height);
    int fontHeight() const { return fontHeight_; }

    Point penPos() const { return pos_; }

    // Sets the current position; draws nothing.
    void moveTo(std::int32_t x, std::int32_t y);
    // Width 1: the pixels from the current position up to, not including, (x, y).
    // Wider: a stroke of that width centred on the segment. (x, y) becomes the current position.
    void lineTo(std::int32_t x, std::int32_t y);
    // Columns x1..x2-1, rows y1..y2-1: border in the pen colour, inside in the brush colour.
    void rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    // The text with its cell's top-left corner at (x, y) on an opaque brush-coloured box;
    // the current position moves to (x + textWidth(text), y).
    void textOut(std::int32_t x, std::int32_t y, const QString &text);
    int textWidth(const QString &text);
    int textHeight();

    // Called after every line, rectangle and text call, so the image shown can be repainted.
    void setOnChange(std::function<void()> callback) { onChange_ = std::move(callback); }

private:
    void changed();

    QImage &target_;
    Color penColor_ = 0;
    int penWidth_ = 1;
    Color brushColor_ = rgb(255, 255, 255);
    Color fontColor_ = 0;
    int fontHeight_ = -11;
    Point pos_;
    std::function<void()> onChange_;
};

} // namespace platform
