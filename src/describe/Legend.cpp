// The picture's legend, in the order the colours matter to a reader: what is always drawn
// first, then what the switches add.
#include "describe/Legend.h"

namespace describe {

std::string legend(bool trueImage, bool grid)
{
    std::string out = "Red: the axes.\nTeal: the triangle ABC.\nPurple: the triangle through the images of A, B and C.";
    if (trueImage)
        out += "\nOrange: the true images of the sides.";
    // The colours the Draw action gives the grid and its image (light grey and a light blue).
    if (grid)
        out += "\nLight grey: the grid.\nLight blue: the image of the grid.";
    return out;
}

} // namespace describe
