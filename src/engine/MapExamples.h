// The maps a lesson starts from, each with a triangle and a world window that show it well:
// the examples of the desktop's Map window and of the page, one list for both.
#pragma once

#include "engine/Draw.h"

#include <array>
#include <string_view>

namespace engine {

struct MapExample {
    std::u16string_view name; // as the list shows it
    MapTexts map;             // F₁ and F₂
    BoxTexts boxes;           // A1 A2 B1 B2 C1 C2 X1 X2 Y1 Y2
};

inline constexpr std::array<MapExample, 5> kMapExamples{{
    {u"The built-in map", kBuiltInMapTexts, kDefaultTexts},
    // Linear: the image of a side is straight, the purple and the true image coincide.
    {u"A shear (x + y/2, y)", {u"x + y/2", u"y"}, {u"0", u"0", u"3", u"0", u"0", u"3", u"-1", u"5", u"-1", u"4"}},
    // z\u00B2: the sides bend, the angles at the vertices stay.
    {u"The complex square z\u00B2 = (x\u00B2 \u2212 y\u00B2, 2xy)", {u"x^2 - y^2", u"2*x*y"},
     {u"0.5", u"0.2", u"1.5", u"0.2", u"1", u"1.2", u"-1", u"3", u"-0.5", u"3"}},
    // Lines not through 0 become circles through 0.
    {u"The inversion (x/(x\u00B2 + y\u00B2), y/(x\u00B2 + y\u00B2))", {u"x/(x^2 + y^2)", u"y/(x^2 + y^2)"},
     {u"0.5", u"0.5", u"2", u"0.5", u"0.5", u"2", u"-0.5", u"2.5", u"-0.5", u"2.5"}},
    // The Joukowski map: circles through 1 and -1 become wing profiles.
    {u"z + 1/z = (x + x/(x\u00B2 + y\u00B2), y \u2212 y/(x\u00B2 + y\u00B2))",
     {u"x + x/(x^2 + y^2)", u"y - y/(x^2 + y^2)"},
     {u"0.5", u"0.5", u"2", u"0.5", u"1", u"2", u"-1", u"3.5", u"-1", u"2.5"}},
}};

} // namespace engine
