// The picture in words: what a screen reader says for the drawing, composed from plain data of
// the last Draw (the world window, the triangle, the images of its vertices, the true-image
// switch, or the error that stopped it). No Qt, no drawing code: the web page uses it too.
#pragma once

#include "plane/Point.h"

#include <optional>
#include <string>

namespace describe {

// What the last Draw drew, in world coordinates.
struct Scene {
    double x1 = 0, x2 = 0; // the world window: x from x1 to x2 ...
    double y1 = 0, y2 = 0; // ... and y from y1 to y2
    plane::Point A, B, C;         // the triangle
    plane::Point FA, FB, FC;      // the images of its vertices under the map
    bool trueImage = false;
    bool grid = false; // the grid through the ticks and its image
    // The map's two formulas, "(F₁, F₂)" in UTF-8, when it is not the built-in one; else empty.
    std::string map;
    // The error box's text when the Draw stopped at a fault (possibly empty); then the rest is
    // not told: which fields the Draw stored before the fault is not known here.
    std::optional<std::string> error;
};

// A number as it is spoken: at most six significant digits, a full stop as the decimal point
// whatever the locale, no sign on zero; "infinity", "minus infinity", "not a number".
// Example: 0.1 -> "0.1"; -2 -> "-2"; 1.0 / 3 -> "0.333333"; -0.0 -> "0"; 1e300 -> "1e+300".
std::string number(double v);

// The description of the picture after a Draw, in UTF-8. Example (the defaults):
// "Picture of x from -2 to 17 and y from -1.5 to 6, with the axes in red. Triangle ABC in teal:
// A (0, 0); B (4, 1); C (1, 4). Its image under F in purple, the images of the vertices joined
// by straight lines: F(A) (2, -1); F(B) (16, 5); F(C) (-1, 4). The true image of the sides is
// not shown." A typed map is named by its formulas: "Its image under the map (x + y/2, y) in
// purple, ..." With the grid on, "The grid through the tick marks is shown in light grey, and
// its image under F in light blue." follows (under "the map" for a typed one). A point outside the world window is followed by
// ", outside the picture". After a fault only the error is told: "Draw stopped with the error:
// Invalid floating point operation.
// The picture keeps what was drawn before the error."
std::string picture(const Scene &scene);

// The description of the picture before any Draw.
std::string blank();

} // namespace describe
