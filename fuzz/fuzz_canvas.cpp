// Fuzz target of the canvas: sequences of move to, line to, rectangle, text out, pen widths, font
// heights and colours on a small bitmap with guard bytes around every row; each segment alone
// against the pixel rule; and, while the coordinates are small, the same sequence shifted onto
// a bitmap large enough to clip nothing. Text comes from the label table and, for everything
// else, from glyphs made up here for any height, some reaching outside their cells.
#include "raster/Canvas.h"
#include "support/SegmentRule.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kMaxSide = 40;
constexpr std::size_t kMaxOps = 64;
constexpr std::size_t kMaxTextLength = 7;
// Text in fonts this high is costly to draw; a few such calls per input are enough.
constexpr int kLargeFont = 128;
constexpr int kMaxLargeTexts = 4;
// The shift onto the large bitmap: small coordinates are within +-128, pens within 8 pixels
// and texts within 7 characters of at most 24-pixel fonts, so nothing there reaches its edge.
constexpr int kShift = 400;
constexpr int kLargeSide = kMaxSide + 2 * kShift;
constexpr std::size_t kGuard = 256;

// Characters beyond Latin-1 worth drawing: surrogates alone and in a pair, marks of zero width,
// other scripts, control characters.
constexpr std::array<char16_t, 16> kSpecialUnits{
    0xD800, 0xDC00, 0xD83D, 0xDE00, 0xFFFD, 0xFEFF, 0x200B, 0x0301,
    0x4E00, 0x0644, 0x05D0, 0x0E01, 0x00AD, 0x2028, 0x0009, 0x0000,
};
constexpr std::array<int, 16> kSpecialFontHeights{
    INT_MIN, INT_MAX, 1024, -1024, 1025, 5000, -5000, 0, 1, 2, 3, -1, -2, 100000, -INT_MAX, 500,
};

class Input {
public:
    Input(const std::uint8_t *data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return pos_ >= size_; }
    std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    std::int32_t int32()
    {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= std::uint32_t(byte()) << (8 * i);
        return std::int32_t(v);
    }

private:
    const std::uint8_t *data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

enum class Op { MoveTo, LineTo, Rectangle, TextOut, PenWidth, FontHeight, PenColor, BrushColor, FontColor };

struct Step {
    Op op;
    std::array<std::int32_t, 4> c{}; // coordinates, or the one value of a setting
    std::u16string text;
};

struct Program {
    bool wide = false; // any 32-bit coordinate, pen width and font height
    int width = 0;
    int height = 0;
    std::vector<Step> steps;
};

Program decode(const std::uint8_t *data, std::size_t size)
{
    Input in(data, size);
    Program p;
    p.wide = in.byte() & 1;
    p.width = in.byte() % (kMaxSide + 1);
    p.height = in.byte() % (kMaxSide + 1);
    int largeTexts = 0;
    int fontHeight = -11;
    auto coordinate = [&]() -> std::int32_t {
        if (!p.wide)
            return std::int8_t(in.byte());
        const std::uint8_t tag = in.byte();
        return (tag & 1) ? in.int32() : std::int8_t(in.byte());
    };
    while (!in.empty() && p.steps.size() < kMaxOps) {
        Step s;
        s.op = Op(in.byte() % 9);
        switch (s.op) {
        case Op::MoveTo:
        case Op::LineTo:
            s.c[0] = coordinate();
            s.c[1] = coordinate();
            break;
        case Op::Rectangle:
            for (auto &c : s.c)
                c = coordinate();
            break;
        case Op::TextOut: {
            s.c[0] = coordinate();
            s.c[1] = coordinate();
            const std::size_t length = in.byte() % (kMaxTextLength + 1);
            for (std::size_t i = 0; i < length; ++i) {
                const std::uint8_t b = in.byte();
                s.text += b >= 0xE0 ? kSpecialUnits[b % kSpecialUnits.size()] : char16_t(b);
            }
            if (std::abs(std::int64_t(fontHeight)) > kLargeFont && ++largeTexts > kMaxLargeTexts)
                continue;
            break;
        }
        case Op::PenWidth:
            s.c[0] = p.wide ? in.int32() : int(in.byte() % 10) - 1;
            break;
        case Op::FontHeight: {
            const std::uint8_t b = in.byte();
            if (!p.wide)
                s.c[0] = std::int8_t(b) % 25;
            else
                s.c[0] = b >= 0xF0 ? kSpecialFontHeights[b % kSpecialFontHeights.size()] : std::int8_t(b);
            fontHeight = s.c[0];
            break;
        }
        case Op::PenColor:
        case Op::BrushColor:
        case Op::FontColor:
            // Any 32-bit value: only the three low bytes may reach the pixels.
            s.c[0] = p.wide ? in.int32() : std::int32_t(raster::rgb(in.byte(), in.byte(), in.byte()));
            break;
        }
        p.steps.push_back(std::move(s));
    }
    return p;
}

[[noreturn]] void fail(const Program &p, const char *what)
{
    std::fprintf(stderr, "fuzz_canvas: %s (bitmap %d x %d, %s)\n", what, p.width, p.height, p.wide ? "wide" : "narrow");
    static const char *names[] = {"moveTo", "lineTo", "rectangle", "textOut", "penWidth", "fontHeight",
                                  "penColor", "brushColor", "fontColor"};
    for (const Step &s : p.steps) {
        std::fprintf(stderr, "  %s %d %d %d %d", names[int(s.op)], s.c[0], s.c[1], s.c[2], s.c[3]);
        for (const char16_t u : s.text)
            std::fprintf(stderr, " U+%04X", unsigned(u));
        std::fprintf(stderr, "\n");
    }
    std::abort();
}

// Glyphs for every height from -64 to 64 (none beyond), made up from the code point: widths from
// 0 to 8, some without pixels, some reaching a pixel or two outside their advance and cell.
class MadeUpGlyphs : public raster::GlyphSource {
public:
    int cellHeight(int height) override
    {
        return height < -64 || height > 64 ? -1 : std::abs(height);
    }
    const raster::Glyph *glyph(int height, char32_t c) override
    {
        if (cellHeight(height) < 0)
            return nullptr;
        const auto key = std::make_pair(height, c);
        auto it = made_.find(key);
        if (it == made_.end())
            it = made_.emplace(key, make(cellHeight(height), c)).first;
        return &it->second;
    }

private:
    static raster::Glyph make(int cell, char32_t c)
    {
        raster::Glyph g;
        g.advance = int(c % 9);
        if (c % 11 == 0)
            return g;
        const int shift = int(c >> 3) % 5 - 2;
        for (int dy = -1; dy <= cell; dy += 1 + int(c % 3)) {
            const raster::GlyphRun run{shift + (dy & 1), dy, 1 + int((c + char32_t(dy + 1)) % 4)};
            if (g.runs.empty()) {
                g.left = run.dx;
                g.right = run.dx + run.length - 1;
                g.top = run.dy;
            }
            g.left = std::min(g.left, run.dx);
            g.right = std::max(g.right, run.dx + run.length - 1);
            g.bottom = run.dy;
            g.runs.push_back(run);
        }
        return g;
    }
    std::map<std::pair<int, char32_t>, raster::Glyph> made_;
};

// A canvas kept from input to input; each input points it at its pixels and starts it from the
// same settings.
struct Surface {
    std::vector<std::uint8_t> pixels;
    raster::Canvas canvas{nullptr, 0, 0, 0};
    int changes = 0;
    Surface()
    {
        canvas.setFallbackGlyphs(std::make_unique<MadeUpGlyphs>());
        canvas.setOnChange([this] { ++changes; });
    }
    // Pixels of its own, width x height, rows without padding.
    std::uint8_t *own(int width, int height)
    {
        pixels.assign(std::size_t(width) * std::size_t(height) * 3, 0);
        canvas.setPixels(pixels.data(), width, height, std::ptrdiff_t(width) * 3);
        return pixels.data();
    }
    // The current position starts at (shift, shift): the origin of the shifted drawing.
    void reset(std::int32_t shift)
    {
        canvas.setPenColor(0);
        canvas.setPenWidth(1);
        canvas.setBrushColor(raster::rgb(255, 255, 255));
        canvas.setFontColor(0);
        canvas.setFontHeight(-11);
        canvas.moveTo(shift, shift);
        changes = 0;
    }
};

std::int32_t shifted(std::int32_t v, std::int32_t by)
{
    return std::int32_t(std::uint32_t(v) + std::uint32_t(by));
}

// Widths up to this are checked against the rule: the test costs the width per pixel.
constexpr int kMaxRuleWidth = 64;
Surface *scratch = nullptr;

// Draws one segment alone on a black copy of the bitmap's size and compares it with the rule.
void checkSegment(const Program &p, raster::Point from, raster::Point to, int width)
{
    if (p.width == 0 || p.height == 0 || width > kMaxRuleWidth)
        return;
    const std::uint8_t *image = scratch->own(p.width, p.height); // black
    raster::Canvas &c = scratch->canvas;
    c.setPenWidth(width);
    c.setPenColor(raster::rgb(255, 255, 255));
    c.moveTo(from.x, from.y);
    c.lineTo(to.x, to.y);
    for (int y = 0; y < p.height; ++y) {
        const std::uint8_t *row = image + std::size_t(y) * std::size_t(p.width) * 3;
        for (int x = 0; x < p.width; ++x) {
            const bool set = row[3 * x] != 0;
            if (set != support::onSegment(from, to, width, x, y)) {
                std::fprintf(stderr, "segment (%d, %d) to (%d, %d), width %d: pixel (%d, %d) %s\n", from.x, from.y,
                             to.x, to.y, width, x, y, set ? "set but not on it" : "on it but not set");
                fail(p, "a segment's pixels differ from the rule");
            }
        }
    }
}

// Runs the program on the canvas with every coordinate shifted by the given amount, checking the
// current position after each step.
void run(const Program &p, Surface &s, std::int32_t shift)
{
    s.reset(shift);
    int expectedChanges = 0;
    raster::Canvas &c = s.canvas;
    for (const Step &step : p.steps) {
        const raster::Point before = c.penPos();
        raster::Point expected = before;
        switch (step.op) {
        case Op::MoveTo:
            c.moveTo(shifted(step.c[0], shift), shifted(step.c[1], shift));
            expected = {shifted(step.c[0], shift), shifted(step.c[1], shift)};
            break;
        case Op::LineTo:
            if (shift == 0)
                checkSegment(p, before, {step.c[0], step.c[1]}, c.penWidth());
            c.lineTo(shifted(step.c[0], shift), shifted(step.c[1], shift));
            expected = {shifted(step.c[0], shift), shifted(step.c[1], shift)};
            ++expectedChanges;
            break;
        case Op::Rectangle:
            c.rectangle(shifted(step.c[0], shift), shifted(step.c[1], shift), shifted(step.c[2], shift),
                        shifted(step.c[3], shift));
            ++expectedChanges;
            break;
        case Op::TextOut: {
            const std::int32_t x = shifted(step.c[0], shift), y = shifted(step.c[1], shift);
            c.textOut(x, y, step.text);
            const std::int64_t width = c.textWidth(step.text);
            if (width < 0)
                fail(p, "negative text width");
            expected = {std::int32_t(std::min<std::int64_t>(std::int64_t(x) + width, INT32_MAX)), y};
            ++expectedChanges;
            break;
        }
        case Op::PenWidth:
            c.setPenWidth(step.c[0]);
            break;
        case Op::FontHeight:
            c.setFontHeight(step.c[0]);
            break;
        case Op::PenColor:
            c.setPenColor(raster::Color(step.c[0]));
            break;
        case Op::BrushColor:
            c.setBrushColor(raster::Color(step.c[0]));
            break;
        case Op::FontColor:
            c.setFontColor(raster::Color(step.c[0]));
            break;
        }
        if (!(c.penPos() == expected))
            fail(p, "the current position is not where the operation leaves it");
    }
    if (s.changes != expectedChanges)
        fail(p, "not one change notice per line, rectangle and text");
}

std::uint8_t canary(std::size_t i)
{
    return std::uint8_t(i * 131 + 7);
}
std::uint8_t background(int x, int y, int channel)
{
    return std::uint8_t(x * 37 + y * 11 + channel * 101);
}

Surface *small = nullptr;
Surface *large = nullptr;
std::vector<std::uint8_t> *buffer = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    small = new Surface;
    large = new Surface;
    scratch = new Surface;
    buffer = new std::vector<std::uint8_t>;
    large->own(kLargeSide, kLargeSide);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const Program p = decode(data, size);

    // The small bitmap lives in a buffer of ours: guard bytes before and after it and past the end
    // of every row, all of which must stay as they were.
    const std::ptrdiff_t stride = (std::ptrdiff_t(p.width) * 3 + 16 + 3) & ~std::ptrdiff_t(3);
    const std::size_t pixelBytes = std::size_t(stride) * std::size_t(p.height);
    buffer->assign(kGuard + pixelBytes + kGuard, 0);
    for (std::size_t i = 0; i < buffer->size(); ++i)
        (*buffer)[i] = canary(i);
    std::uint8_t *bits = buffer->data() + kGuard;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            for (int ch = 0; ch < 3; ++ch)
                bits[y * stride + x * 3 + ch] = background(x, y, ch);
    small->canvas.setPixels(bits, p.width, p.height, stride);
    run(p, *small, 0);
    small->canvas.setPixels(nullptr, 0, 0, 0);

    for (std::size_t i = 0; i < buffer->size(); ++i) {
        const bool inRowPadding = i >= kGuard && i < kGuard + pixelBytes && std::ptrdiff_t((i - kGuard) % std::size_t(stride)) >= p.width * 3;
        const bool outside = i < kGuard || i >= kGuard + pixelBytes;
        if ((outside || inRowPadding) && (*buffer)[i] != canary(i))
            fail(p, "a byte outside the bitmap's pixels was written");
    }

    if (p.wide)
        return 0;
    // Nothing of the shifted drawing reaches the large bitmap's edges, so it is drawn unclipped;
    // its part under the small bitmap must be exactly the small drawing.
    std::uint8_t *big = large->pixels.data();
    const std::size_t bigStride = std::size_t(kLargeSide) * 3;
    std::memset(big, 0xFF, large->pixels.size());
    for (int y = 0; y < p.height; ++y) {
        std::uint8_t *row = big + std::size_t(kShift + y) * bigStride;
        for (int x = 0; x < p.width; ++x)
            for (int ch = 0; ch < 3; ++ch)
                row[(kShift + x) * 3 + ch] = background(x, y, ch);
    }
    run(p, *large, kShift);
    for (int y = 0; y < p.height; ++y)
        if (std::memcmp(big + std::size_t(kShift + y) * bigStride + kShift * 3, bits + y * stride,
                        std::size_t(p.width) * 3) != 0)
            fail(p, "the clipped drawing differs from the unclipped one");
    return 0;
}
