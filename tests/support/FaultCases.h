// Draws that fail on a box, each with the boxes the engine names and the reason it gives: the
// same table for the engine's rule and for the desktop's marks.
#pragma once

#include "engine/Draw.h"

#include <array>
#include <cstddef>
#include <set>

namespace fault_cases {

struct FaultCase {
    const char *what;
    std::array<const char16_t *, 10> texts; // nullptr: the default text
    std::set<int> marked;
    const char16_t *reason;
};

// The defaults with some boxes replaced.
inline engine::BoxTexts textsOf(const FaultCase &c)
{
    engine::BoxTexts t = engine::kDefaultTexts;
    for (std::size_t i = 0; i < 10; ++i)
        if (c.texts[i])
            t[i] = c.texts[i];
    return t;
}

inline constexpr const char16_t *_ = nullptr;
inline const FaultCase kCases[] = {
    // The map's square roots, √y before √x.
    {"a negative y", {_, u"-1", _, _, _, _, _, _, _, _}, {1}, u"\u221a of a negative number: A's y is -1"},
    {"a negative x", {_, _, u"-2", _, _, _, _, _, _, _}, {2}, u"\u221a of a negative number: B's x is -2"},
    {"both negative: y first", {_, _, _, _, u"-1", u"-0.5", _, _, _, _}, {5}, u"\u221a of a negative number: C's y is -0.5"},
    // The window.
    {"x from = x to", {_, _, _, _, _, _, u"3", u"3", _, _}, {6, 7}, u"x from and x to are equal: both are 3"},
    {"y from = y to", {_, _, _, _, _, _, _, _, u"2", u"2.0"}, {8, 9}, u"y from and y to are equal: both are 2"},
    {"x bounds too close", {_, _, _, _, _, _, u"1e-320", u"2e-320", _, _}, {6, 7},
     u"x from and x to are too close together: x from is 1e-320, x to is 2e-320"},
    // Bounds the other way round, and a window too small for how far out it lies.
    {"x from above x to", {_, _, _, _, _, _, u"17", u"-2", _, _}, {6, 7},
     u"The x axis cannot be drawn: x from is larger than x to: x from is 17, x to is -2"},
    {"y from above y to", {_, _, _, _, _, _, _, _, u"6", u"-1.5"}, {8, 9},
     u"The y axis cannot be drawn: y from is larger than y to: y from is 6, y to is -1.5"},
    {"both the other way round: x first", {_, _, _, _, _, _, u"17", u"-2", u"6", u"-1.5"}, {6, 7},
     u"The x axis cannot be drawn: x from is larger than x to: x from is 17, x to is -2"},
    {"a narrow window far right: the y axis", {_, _, _, _, _, _, u"107541820.41344352", u"107541820.41345544", _, _}, {6, 7},
     u"The y axis (x = 0) is too far outside the window to draw: x from is 107541820.41344352, x to is 107541820.41345544"},
    {"a low window far up: the x axis", {_, _, _, _, _, _, _, _, u"42487312.941263154", u"42487312.94126786"}, {8, 9},
     u"The x axis (y = 0) is too far outside the window to draw: y from is 42487312.941263154, y to is 42487312.94126786"},
    // A value that does not fit a real number.
    {"an overflowing store", {_, _, _, _, _, _, _, u"1e400", _, _}, {7}, u"Too large for a real number: x to is 1e400"},
    {"an infinite value", {_, _, _, u"1e99999", _, _, _, _, _, _}, {3}, u"An infinite value: B's y is 1e99999"},
    // A vertex too far out to draw.
    {"a vertex far out", {u"1e300", _, _, _, _, _, _, _, _, _}, {0}, u"Too far outside the window to draw: A's x is 1e300"},
};

} // namespace fault_cases
