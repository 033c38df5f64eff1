// Draws the ticks of an axis so that the cost follows the pixels touched, not the number of
// ticks: ticks on one pixel and labels that later labels cover are left out or cut.
#pragma once

#include "raster/Canvas.h"

#include <cstdint>
#include <optional>

namespace axis {

// The world-to-pixel mapping along the axis: pixel(v) = round(scale * v + offset), or
// round(offset - scale * v) when reversed (the rows of a y axis), each formed exactly as the
// drawing window's own mapping forms it.
struct Mapping {
    double scale = 0;
    double offset = 0;
    bool reversed = false;
};

// A pixel offset given along the axis and across it.
struct Offset {
    std::int32_t along = 0;
    std::int32_t across = 0;
};

// Everything that places the ticks of one axis. Tick i stands at the world value
// store(i * step), on the pixel mapping.pixel of it along the axis; its mark runs across the axis
// from crossing - 3 to crossing + 3 (the end pixel left out), and its label, the text of i, has
// its top-left corner at (tick pixel, crossing) + label.
struct TickLayout {
    double step = 1;
    Mapping mapping;
    // A vertical axis has its ticks on rows, and crossing is a column; a horizontal one the reverse.
    bool vertical = false;
    std::int32_t crossing = 0;
    Offset label;
    // Ticks whose pixel lies outside [lowest, highest] touch no pixel of the bitmap.
    std::int32_t lowest = 0;
    std::int32_t highest = 0;
};

// The pixel of a world value on the mapping. Throws ext::InvalidOperation when it does not fit
// 32 bits. Example: pixelOf({26.31578947368421, 52.63157894736842, false}, 15) = 447.
std::int32_t pixelOf(const Mapping &mapping, double v);
// The same without the fault: nothing where pixelOf would throw.
std::optional<std::int32_t> tryPixelOf(const Mapping &mapping, double v);

// Pixel coordinates wrap around as 32-bit integers do; only positions far off the bitmap are
// affected. Example: shifted(INT32_MAX, 1) = INT32_MIN.
constexpr std::int32_t shifted(std::int32_t v, std::int32_t d)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) + static_cast<std::uint32_t>(d));
}

// Draws ticks from..to (from <= to) on the canvas and leaves the bitmap and the current position
// exactly as drawing every tick in turn would; a tick outside the pixel range raises the same
// fault after the same ticks. Leaving labels out needs a font whose digits are equally wide and
// draw inside their boxes; with any other font every tick is drawn whole.
void drawTicks(raster::Canvas &canvas, std::int64_t from, std::int64_t to, const TickLayout &layout);

} // namespace axis
