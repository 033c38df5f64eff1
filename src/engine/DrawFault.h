// Which box a failed Draw failed on, and why, in words: the Draw action notes each step as it
// begins, and from the step it stopped in and the fields it stored the box is found.
#pragma once

#include "engine/Drawing.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The boxes to blame (indices in the order the Draw action reads them: A1 A2 B1 B2 C1 C2 X1 X2
// Y1 Y2) and the reason, naming the boxes and quoting their texts.
struct FaultyBoxes {
    std::vector<int> boxes;
    std::u16string reason;
};

// The boxes a Draw that stopped at progress failed on; empty when it did not fail in a box's
// value (it finished, or the map's formulas did not read). Reads the fields the Draw stored and
// raises none of the arithmetic's faults, but forms texts, so it may run out of memory
// (std::bad_alloc). Examples, with the built-in map: A's y "-1" -> {1}, "√ of a negative
// number: A's y is -1"; x from = x to = "3" -> {6, 7}, "x from and x to are equal: both are 3";
// with the map (x, 1/y): B = (4, 0) -> {2, 3}, "Division by zero in F₂: B is (4, 0)".
std::optional<FaultyBoxes> faultyBoxes(const DrawProgress &progress, Drawing &d,
                                       const std::array<std::u16string_view, 10> &texts);

// The name of box i as a reason says it: "A's x" ... "C's y", "x from", "x to", "y from", "y to".
std::u16string boxName(int i);

} // namespace engine
