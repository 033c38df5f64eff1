// Zoom and pan: the exact new window first, then the shortest texts near each bound that keep
// the anchor on its pixel, from a tenth of a pixel of slack down to none.
#include "interact/Navigate.h"

#include "interact/ShortText.h"

#include <cmath>
#include <cstdint>

namespace interact {

WindowTexts defaultWindow()
{
    return {"-2", "17", "-1.5", "6"};
}

namespace {

std::optional<std::string> near(double exact, double slack)
{
    return shortestText(exact, [&](double v) { return std::fabs(v - exact) <= slack; });
}

} // namespace

std::optional<WindowTexts> moved(const View &view, plane::Point anchor, Pixel at, double factor)
{
    if (!(factor > 0) || !std::isfinite(factor) || !std::isfinite(anchor.x) || !std::isfinite(anchor.y))
        return std::nullopt;
    const double kx = view.kx * factor;
    const double ky = view.ky * factor;
    // kx (anchor.x - x1) = at.x and ky (y2 - anchor.y) = at.y, as PixX and PixY form them.
    Window exact;
    exact.x1 = anchor.x - at.x / kx;
    exact.x2 = exact.x1 + view.width / kx;
    exact.y2 = anchor.y + at.y / ky;
    exact.y1 = exact.y2 - view.height / ky;
    const double pixelX = 1 / std::fabs(kx);
    const double pixelY = 1 / std::fabs(ky);
    for (const double slack : {0.1, 0.01, 0.001, 0.0}) {
        const auto x1 = near(exact.x1, slack * pixelX);
        const auto x2 = near(exact.x2, slack * pixelX);
        const auto y1 = near(exact.y1, slack * pixelY);
        const auto y2 = near(exact.y2, slack * pixelY);
        if (!x1 || !x2 || !y1 || !y2)
            continue;
        const Window w{*valueOf(*x1), *valueOf(*x2), *valueOf(*y1), *valueOf(*y2)};
        const auto v = viewOf(w, view.width, view.height);
        if (v && pixelOf(*v, anchor) == at)
            return WindowTexts{*x1, *x2, *y1, *y2};
    }
    return std::nullopt;
}

std::optional<WindowTexts> zoomedAt(const View &view, Pixel pointer, int notches)
{
    return moved(view, worldOf(view, pointer), pointer, std::pow(kZoomStep, notches));
}

std::optional<WindowTexts> zoomedAtCentre(const View &view, int notches)
{
    return zoomedAt(view, {view.width / 2, view.height / 2}, notches);
}

std::optional<WindowTexts> panned(const View &view, Pixel from, Pixel to)
{
    return moved(view, worldOf(view, from), to, 1);
}

namespace {

Pixel middle(Pixel a, Pixel b)
{
    return {static_cast<std::int32_t>((std::int64_t{a.x} + b.x) / 2), static_cast<std::int32_t>((std::int64_t{a.y} + b.y) / 2)};
}

double distance(Pixel a, Pixel b)
{
    return std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y);
}

} // namespace

std::optional<WindowTexts> pinched(const View &view, Pixel fromA, Pixel fromB, Pixel toA, Pixel toB)
{
    const double apart = distance(fromA, fromB);
    if (!(apart >= 1))
        return std::nullopt;
    return moved(view, worldOf(view, middle(fromA, fromB)), middle(toA, toB), distance(toA, toB) / apart);
}

std::optional<WindowTexts> stepped(const View &view, int dx, int dy)
{
    const Pixel centre{view.width / 2, view.height / 2};
    // Rows grow downwards: moving the window up brings the point above the middle to it.
    const Pixel from{centre.x + dx * view.width / 10, centre.y - dy * view.height / 10};
    return panned(view, from, centre);
}

} // namespace interact
