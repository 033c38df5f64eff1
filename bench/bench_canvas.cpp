// Speed of the drawing surface: filling the 500 x 500 bitmap, random lines near and far, labels.
#include "raster/Bitmap.h"
#include "raster/Decimal.h"
#include "desktop/platform/GlyphCache.h"

#include <benchmark/benchmark.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

namespace {

using raster::Bitmap;
using raster::Point;
using raster::rgb;

struct Picture {
    Bitmap bitmap;
    Picture()
    {
        // As the desktop draws: the label table first, Qt's font for the rest.
        platform::useQtGlyphs(bitmap.canvas());
        bitmap.setWidth(500);
        bitmap.setHeight(500);
    }
};

std::vector<Point> randomPoints(int lo, int hi, std::size_t count)
{
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> d(lo, hi);
    std::vector<Point> points(count);
    for (Point &p : points) {
        p.x = d(rng);
        p.y = d(rng);
    }
    return points;
}

// Background: the whole bitmap as one rectangle. Items are pixels.
void BM_FillBitmap(benchmark::State &state)
{
    Picture picture;
    auto &canvas = picture.bitmap.canvas();
    canvas.setPenWidth(int(state.range(0)));
    std::uint8_t shade = 0;
    for (auto _ : state) {
        ++shade;
        canvas.setPenColor(rgb(shade, 255, 0));
        canvas.setBrushColor(rgb(shade, 255, 0));
        canvas.rectangle(0, 0, 500, 500);
        benchmark::DoNotOptimize(picture.bitmap.bits());
    }
    state.SetItemsProcessed(state.iterations() * 500 * 500);
}
BENCHMARK(BM_FillBitmap)->Arg(1)->Arg(2);

// Joined random segments; items are segments. Args: pen width, and whether the points lie far
// outside the bitmap (anywhere in the 32-bit range) or inside it.
void BM_Lines(benchmark::State &state)
{
    Picture picture;
    auto &canvas = picture.bitmap.canvas();
    canvas.setPenWidth(int(state.range(0)));
    canvas.setPenColor(rgb(0, 160, 160));
    const bool far = state.range(1) != 0;
    const std::vector<Point> points = far ? randomPoints(INT_MIN, INT_MAX, 4096)
                                          : randomPoints(0, 499, 4096);
    std::size_t i = 0;
    for (auto _ : state) {
        const Point p = points[i++ & 4095];
        canvas.lineTo(p.x, p.y);
    }
    benchmark::DoNotOptimize(picture.bitmap.bits());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Lines)
    ->ArgNames({"width", "far"})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({1, 1})
    ->Args({2, 1})
    ->Args({7, 0});

// Far segments that cross the bitmap: each one's visible part is about a diagonal long.
void BM_CrossingLines(benchmark::State &state)
{
    Picture picture;
    auto &canvas = picture.bitmap.canvas();
    canvas.setPenWidth(int(state.range(0)));
    const std::vector<Point> near = randomPoints(100, 400, 4096);
    std::size_t i = 0;
    for (auto _ : state) {
        const Point a = near[i++ & 4095], b = near[i++ & 4095];
        // Through a and b, stretched 4000 times beyond both.
        const long long dx = b.x - a.x, dy = b.y - a.y;
        canvas.moveTo(int(a.x - dx * 4000), int(a.y - dy * 4000));
        canvas.lineTo(int(b.x + dx * 4000), int(b.y + dy * 4000));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CrossingLines)->Arg(1)->Arg(2);

// Axis labels: short integers at random places, part of them cut by the edges. Items are labels.
void BM_TextOut(benchmark::State &state)
{
    Picture picture;
    auto &canvas = picture.bitmap.canvas();
    canvas.setFontHeight(10);
    canvas.setFontColor(rgb(255, 0, 0));
    const std::vector<Point> places = randomPoints(-20, 510, 4096);
    std::vector<std::u16string> labels;
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> value(-999, 9999);
    for (int i = 0; i < 256; ++i)
        labels.emplace_back(raster::Decimal(value(rng)).view());
    std::size_t i = 0;
    for (auto _ : state) {
        const Point p = places[i & 4095];
        canvas.textOut(p.x, p.y, labels[i & 255]);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TextOut);

} // namespace
