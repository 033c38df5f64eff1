// Moving the world window: zoom by the wheel or the keys, pan by a drag or the arrow keys, and
// the default window; each result as the four short texts written into the window's boxes.
#pragma once

#include "interact/View.h"

#include <optional>
#include <string>

namespace interact {

// One wheel notch, or one press of + or -, scales the picture by this factor.
constexpr double kZoomStep = 1.25;

// The four boxes' texts of a world window.
struct WindowTexts {
    std::string x1, x2, y1, y2;
    friend bool operator==(const WindowTexts &, const WindowTexts &) = default;
};

// The window the program starts with.
WindowTexts defaultWindow();

// The window of the view scaled by factor (above 1 magnifies) with the world point anchor
// brought to pixel `at`, as short texts: each bound within a tenth of a pixel of the exact
// window (closer where needed), and the view of the texts' values puts anchor on pixel `at`.
// Empty when no such texts exist or their window has no view.
// Example: moved(view, worldOf(view, p), p, kZoomStep) zooms in about the pointer's pixel p.
std::optional<WindowTexts> moved(const View &view, plane::Point anchor, Pixel at, double factor);

// A wheel turn of `notches` (positive away from the user: magnify) about the pointer's pixel.
std::optional<WindowTexts> zoomedAt(const View &view, Pixel pointer, int notches);
// + and - : one step about the middle of the picture.
std::optional<WindowTexts> zoomedAtCentre(const View &view, int notches);
// A pan: the world point under pixel `from` in view follows the pointer to pixel `to`.
std::optional<WindowTexts> panned(const View &view, Pixel from, Pixel to);
// A pinch: the world point under the middle of the fingers at fromA and fromB in view follows
// the middle of toA and toB, and the window scales by the ratio of the fingers' distances
// (apart magnifies). Empty when the fingers started on one pixel, or as moved().
std::optional<WindowTexts> pinched(const View &view, Pixel fromA, Pixel fromB, Pixel toA, Pixel toB);
// An arrow key: the window moves a tenth of its width (dx = +1 right, -1 left) or of its
// height (dy = +1 up, -1 down); the picture moves the other way.
std::optional<WindowTexts> stepped(const View &view, int dx, int dy);

} // namespace interact
