// The picture's geometry: SetWindow's arithmetic as a probe, pixels of world points, the grab test.
#include "interact/View.h"

#include "ext/Extended.h"
#include "axis/TickPainter.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace interact {

namespace {

using ext::Extended;

// Within the 64-bit range, so a store cannot overflow. The few values just above the largest
// real that a store would still round down count as beyond: a view there is not worth having.
bool storable(Extended v)
{
    return v.isFinite() && !ext::less(v, -DBL_MAX) && !ext::greater(v, DBL_MAX);
}


} // namespace

std::optional<View> viewOf(const Window &w, int width, int height)
{
    if (std::isnan(w.x1) || std::isnan(w.x2) || std::isnan(w.y1) || std::isnan(w.y2))
        return std::nullopt;
    // An infinite x1 (or y2) ends in inf * 0 or inf - inf: invalid. An infinite x2 (or y1)
    // gives a zero coefficient and no fault.
    if (std::isinf(w.x1) || std::isinf(w.y2))
        return std::nullopt;
    // Now the differences cannot fault, and neither can the quotients once the divisor is
    // nonzero; only the stores can.
    const Extended dx = ext::sub(w.x2, w.x1);
    const Extended dy = ext::sub(w.y2, w.y1);
    if (dx.isZero() || dy.isZero())
        return std::nullopt;
    const Extended kx = ext::div(width, dx);
    const Extended ky = ext::div(height, dy);
    if (!storable(kx) || !storable(ky))
        return std::nullopt;
    View v;
    v.width = width;
    v.height = height;
    v.kx = ext::store(kx);
    v.ky = ext::store(ky);
    const Extended qx = ext::mul(-Extended(w.x1), v.kx);
    const Extended qy = ext::mul(w.y2, v.ky);
    if (!storable(qx) || !storable(qy))
        return std::nullopt;
    v.qx = ext::store(qx);
    v.qy = ext::store(qy);
    return v;
}

std::optional<std::int32_t> columnOf(const View &v, double x)
{
    return axis::tryPixelOf(axis::columnsOf(v.kx, v.qx), x);
}

std::optional<std::int32_t> rowOf(const View &v, double y)
{
    return axis::tryPixelOf(axis::rowsOf(v.ky, v.qy), y);
}

std::optional<Pixel> pixelOf(const View &v, plane::Point p)
{
    const auto x = columnOf(v, p.x);
    const auto y = rowOf(v, p.y);
    if (!x || !y)
        return std::nullopt;
    return Pixel{*x, *y};
}

plane::Point worldOf(const View &v, Pixel p)
{
    return {(p.x - v.qx) / v.kx, (v.qy - p.y) / v.ky};
}

int grabRadius(Pointer pointer, double bitmapPixelsPerScreenPixel)
{
    if (pointer != Pointer::Touch || !(bitmapPixelsPerScreenPixel > 0) || !std::isfinite(bitmapPixelsPerScreenPixel))
        return kGrabRadius;
    // Beyond the bitmap's size every vertex would be in reach anyway.
    const double reach = std::min(kTouchGrabReach * bitmapPixelsPerScreenPixel, 4096.0);
    return std::max(kGrabRadius, static_cast<int>(std::lround(reach)));
}

std::optional<int> grabbedVertex(const View &v, const std::array<plane::Point, 3> &vertices, Pixel pointer, int radius)
{
    radius = std::max(radius, 0);
    std::optional<int> best;
    std::int64_t bestDistance = std::int64_t{radius} * radius;
    for (int i = 0; i < 3; ++i) {
        const auto at = pixelOf(v, vertices[i]);
        if (!at)
            continue;
        const std::int64_t dx = std::int64_t{at->x} - pointer.x;
        const std::int64_t dy = std::int64_t{at->y} - pointer.y;
        if (dx < -radius || dx > radius || dy < -radius || dy > radius)
            continue;
        const std::int64_t distance = dx * dx + dy * dy;
        if (distance <= bestDistance && (!best || distance < bestDistance)) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace interact
