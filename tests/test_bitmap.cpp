// The bitmap: resizing that keeps the overlap, and pixels outside it (saving it in each format
// is the desktop's, test_bitmap_files).
#include "support/BitmapPattern.h"

#include "raster/Bitmap.h"
#include "raster/Canvas.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <utility>

using raster::Bitmap;
using raster::Canvas;
using raster::Color;
using raster::rgb;
using support::paintPattern;
using support::patternColor;

namespace {

constexpr Color white = rgb(255, 255, 255);

// The 4x3 pattern is painted first and then the width and the height change one after the other,
// so every case passes through a mixed size; pixels with x < 4 and y < 3 must keep their pattern
// colour and all others must be white. For 6x2, columns 0..3 of rows 0..1 keep the pattern and
// columns 4..5 are new and white.
TEST(BitmapResize, KeepsTheOverlapAndWhitensNewPixels)
{
    struct Case {
        int w, h;
    };
    const Case cases[] = {{6, 2}, {3, 5}, {9, 9}, {2, 1}, {4, 3}, {1, 7}};
    for (const Case &c : cases) {
        Bitmap b;
        b.setWidth(4);
        b.setHeight(3);
        paintPattern(b);
        b.setWidth(c.w);
        b.setHeight(c.h);
        ASSERT_EQ(b.width(), c.w);
        ASSERT_EQ(b.height(), c.h);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                EXPECT_EQ(b.pixel(x, y), x < 4 && y < 3 ? patternColor(x, y) : white)
                    << c.w << "x" << c.h << " at " << x << "," << y;
    }
}

// A fresh bitmap is 0x0, and setting one side alone leaves the other at zero; a negative width
// ends as width 0 while the height of 5 stays.
TEST(BitmapResize, ZeroSizesAreValid)
{
    Bitmap b;
    EXPECT_EQ(b.width(), 0);
    EXPECT_EQ(b.height(), 0);
    b.setHeight(5);
    EXPECT_EQ(b.height(), 5);
    EXPECT_EQ(b.width(), 0);
    b.setWidth(3);
    EXPECT_EQ(b.width(), 3);
    // After setWidth(3) the bitmap is 3x5, so (2, 4) is its last pixel and is newly white.
    EXPECT_EQ(b.pixel(2, 4), white);
    b.setWidth(-8);
    EXPECT_EQ(b.width(), 0);
    EXPECT_EQ(b.height(), 5);
}

TEST(BitmapResize, TooLargeIsRefused)
{
    Bitmap b;
    b.setWidth(10);
    b.setHeight(10);
    // A request of INT_MAX is refused as a whole: the old 10x10 size and its pixels remain.
    b.setWidth(INT_MAX);
    EXPECT_EQ(b.width(), 10);
    b.setHeight(INT_MAX);
    EXPECT_EQ(b.height(), 10);
    EXPECT_EQ(b.pixel(9, 9), white);
}

TEST(BitmapResize, CallbackFollowsEveryChange)
{
    Bitmap b;
    std::vector<std::pair<int, int>> seen;
    // The callback reads the size from inside the call, so it sees the state after each change:
    // 500x0 after the first setter.
    b.setOnResize([&] { seen.push_back({b.width(), b.height()}); });
    b.setWidth(500);
    b.setHeight(500);
    b.setHeight(500); // no change, no call
    b.setWidth(20);
    const std::vector<std::pair<int, int>> expected = {{500, 0}, {500, 500}, {20, 500}};
    EXPECT_EQ(seen, expected);
}

TEST(BitmapPixel, OutsideIsInvalid)
{
    Bitmap b;
    b.setWidth(3);
    b.setHeight(2);
    // Any x outside 0..2 or y outside 0..1 reads as raster::invalidColor, including the pair at
    // both ends of the int range.
    for (const auto &[x, y] : {std::pair{-1, 0}, {0, -1}, {3, 0}, {0, 2}, {INT_MIN, INT_MAX}})
        EXPECT_EQ(b.pixel(x, y), raster::invalidColor);
    EXPECT_EQ(b.pixel(2, 1), white);
}

} // namespace
