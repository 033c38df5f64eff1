// The lines printed beneath the picture: what the last Draw drew, from the drawing itself (the
// values as the boxes were read, the map, the switches), the same on every front end's page.
#pragma once

#include "engine/Drawing.h"

#include <string>
#include <vector>

namespace describe {

// A number as a printout writes it: the shortest text that the boxes read back to the same
// 64-bit value (ext::numberText), no sign on zero. Example: 0.1 + 0.2 -> "0.30000000000000004";
// 100000 -> "100000"; 1e16 -> "1e16"; -0.0 -> "0".
std::string printedNumber(double v);

// The caption's lines, UTF-8, one a line. After a Draw that finished, with the defaults:
// "A = (0, 0)    B = (4, 1)    C = (1, 4)", "x from -2 to 17    y from -1.5 to 6",
// "F(x, y) = (x*x - 2*sqrt(y) + 2, sqrt(x) + x*y - 1)", and, only with a switch on, the
// switches by their menu names: "True image of the sides, grid and its image". A Draw that
// stopped at a fault once the boxes were read ends with a line saying so; one that stopped
// reading a box drew nothing, and its one line names the box: "Nothing drawn: the Draw stopped
// at an error reading y to." Before any Draw: "Nothing drawn yet."
std::vector<std::string> printLines(const engine::Drawing &drawing);

// printLines joined by '\n'.
std::string printText(const engine::Drawing &drawing);

} // namespace describe
