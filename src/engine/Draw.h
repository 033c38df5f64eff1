// The Draw action: from the ten edit-box texts to the finished picture.
#pragma once

#include "engine/DrawFault.h"
#include "engine/Drawing.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace engine {

// The texts of the boxes A1, A2, B1, B2, C1, C2, X1, X2, Y1, Y2, in the order they are read.
using BoxTexts = std::array<std::u16string_view, 10>;

// The drawing window's bitmap at start-up: 500 x 500 pixels.
inline constexpr std::int32_t kStartWidth = 500;
inline constexpr std::int32_t kStartHeight = 500;

// The drawing as the program starts it: the bitmap at kStartWidth x kStartHeight, all white,
// nothing drawn.
void startUp(Drawing &d);

// The boxes' texts at start-up: A = (0, 0), B = (4, 1), C = (1, 4), x from -2 to 17, y from -1.5
// to 6.
inline constexpr BoxTexts kDefaultTexts{u"0", u"0", u"4", u"1", u"1", u"4", u"-2", u"17", u"-1.5", u"6"};

// Clears the picture, reads the boxes into A, B, C and the world window, fixes the mapping, and
// draws, when d.Grid, the grid through the ticks in light grey and its image under d.map in
// light blue (never a fault), then the axes in red, the triangle in teal, the triangle through
// the images of its vertices under d.map in purple and, when d.TrueImage, the true images of its
// sides in orange. Raises ext's faults where the arithmetic does: the fields stored before the
// fault and the picture drawn so far stay as they are. When a formula of d.map does not read,
// raises MapError first, before any field or pixel changes. With progress, each step is noted
// there as it begins (Done at the end), so faultyBoxes can tell which box a fault came from.
void draw(Drawing &d, const BoxTexts &texts, DrawProgress *progress = nullptr);

// The texts of the formulas F₁ and F₂ of the map.
using MapTexts = std::array<std::u16string_view, 2>;
inline constexpr MapTexts kBuiltInMapTexts{ext::kBuiltInF1, ext::kBuiltInF2};

// The same with the map's formulas read first: when both read, they become d.map and the Draw
// goes on as above; otherwise MapError (whose message names the formula, the place and the
// reason) is raised with nothing changed, d.map included.
void draw(Drawing &d, const BoxTexts &texts, const MapTexts &map, DrawProgress *progress = nullptr);

} // namespace engine
