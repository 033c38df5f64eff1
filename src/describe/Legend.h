// The picture's legend: one short line for each colour the picture can show with the switches
// as they are, for a tooltip or a key beside the picture. No Qt: the web page may use it too.
#pragma once

#include <string>

namespace describe {

// The lines, joined by '\n' (none after the last), in UTF-8: the axes, the triangle and its
// image always; the true image of the sides only when trueImage; the grid and its image only
// when grid. Example: legend(false, false) ->
// "Red: the axes.\nTeal: the triangle ABC.\nPurple: the triangle through the images of A, B and C."
std::string legend(bool trueImage, bool grid);

} // namespace describe
