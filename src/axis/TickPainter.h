// Draws the ticks of an axis so that the cost follows the pixels touched, not the number of
// ticks: ticks on one pixel and labels that later labels cover are left out or cut.
#pragma once

#include "Canvas.h"

#include <cstdint>
#include <functional>

namespace axis {

// How one axis places its ticks. Tick i stands at position(i), a pixel column or row that is
// monotonic in i; its mark is drawn by mark, then its label, the text of i, at labelOrigin.
struct TickLayout {
    // May throw ext::InvalidOperation for a tick outside the 32-bit pixel range.
    std::function<std::int32_t(std::int64_t)> position;
    std::function<void(std::int32_t)> mark;
    std::function<platform::Point(std::int32_t)> labelOrigin;
    // Optional: the (real) tick index at which the tick position reaches a pixel coordinate,
    // a guess that spares most of the search for where a run of ticks on one pixel ends.
    std::function<long double(long double)> indexAt;
    // Ticks whose position lies outside [lowest, highest] touch no pixel of the bitmap.
    std::int32_t lowest = 0;
    std::int32_t highest = 0;
};

// Draws ticks from..to (from <= to) on the canvas and leaves the bitmap and the current position
// exactly as drawing every tick in turn would; a tick outside the pixel range raises the same
// fault after the same ticks. Leaving labels out needs a font whose digits are equally wide and
// draw inside their boxes; with any other font every tick is drawn whole.
void DrawTicks(platform::Canvas &canvas, std::int64_t from, std::int64_t to, const TickLayout &layout);

} // namespace axis
