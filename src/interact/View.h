// The picture's geometry as the drawing window forms it: the world window, the mapping SetWindow
// computes from it, pixels of world points, and which vertex a press on the picture grabs.
#pragma once

#include "plane/Point.h"

#include <array>
#include <cstdint>
#include <optional>

namespace interact {

// The world window: x from x1 to x2, y from y1 to y2.
struct Window {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

// The mapping of a window onto a bitmap of width x height pixels: column = round(kx * x + qx),
// row = round(qy - ky * y), as the drawing window's PixX and PixY.
struct View {
    double kx = 0, ky = 0, qx = 0, qy = 0;
    int width = 0, height = 0;
};

struct Pixel {
    std::int32_t x = 0, y = 0;
    friend bool operator==(const Pixel &, const Pixel &) = default;
};

// The view SetWindow forms for the window on a width x height bitmap, with the same arithmetic;
// empty wherever SetWindow would fault (a bound not finite, x1 == x2 or y1 == y2, a coefficient
// beyond the 64-bit range). Example: ({-2, 17, -1.5, 6}, 500, 500) -> kx 26.31578947368421,
// ky 66.66666666666667, qx 52.63157894736842, qy 400.
std::optional<View> viewOf(const Window &w, int width, int height);

// PixX and PixY without the fault: empty where those would raise it.
// Example: with the default view columnOf(15) = 447, rowOf(4) = 133.
std::optional<std::int32_t> columnOf(const View &v, double x);
std::optional<std::int32_t> rowOf(const View &v, double y);
std::optional<Pixel> pixelOf(const View &v, plane::Point p);

// The world point at the middle of a pixel: the point whose pixel it is with the least margin.
// Example: with the default view worldOf({53, 400}) is about (0.0139, 0).
plane::Point worldOf(const View &v, Pixel p);

// The radius, in bitmap pixels, within which a mouse's press grabs a vertex.
constexpr int kGrabRadius = 6;

// What presses on the picture: a mouse or a pen points at a pixel, a fingertip covers many.
enum class Pointer { Mouse, Touch, Pen };

// How far from a vertex a fingertip still grabs it, in the screen's device-independent pixels
// (CSS pixels on the page): about half a fingertip's width.
constexpr double kTouchGrabReach = 24;

// The grab radius in bitmap pixels for a pointer, where one device-independent screen pixel
// spans `bitmapPixelsPerScreenPixel` bitmap pixels: kGrabRadius for a mouse or a pen, a
// fingertip's reach for touch but never less than a mouse's. Example: (Touch, 1) -> 24,
// (Touch, 0.5) -> 12 (the picture shown at two screen pixels per bitmap pixel), (Mouse, 0.5) -> 6.
int grabRadius(Pointer pointer, double bitmapPixelsPerScreenPixel);

// The vertex (0, 1 or 2 for A, B, C) whose drawn pixel lies nearest to the pointer's pixel and
// at most `radius` pixels away (Euclidean); of two as near, the earlier. Empty when none is
// that near, or a vertex has no pixel. Example: with the defaults and the pointer at (160, 330)
// -> 1 (B is drawn at (158, 333)).
std::optional<int> grabbedVertex(const View &v, const std::array<plane::Point, 3> &vertices, Pixel pointer,
                                 int radius = kGrabRadius);

} // namespace interact
