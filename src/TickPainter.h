// Draws the ticks of an axis so that the cost follows the pixels touched, not the number of
// ticks: ticks on one pixel and labels that a later label covers completely are left out.
#pragma once

#include "platform/Canvas.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace axis {

// How one axis places its ticks. Tick i stands at position(i), a pixel column or row that is
// monotonic in i; its mark and its label are drawn by mark and label, in that order.
struct TickLayout {
    // May throw ext::InvalidOperation for a tick outside the 32-bit pixel range.
    std::function<std::int32_t(std::int64_t)> position;
    std::function<void(std::int32_t)> mark;
    std::function<void(std::int32_t, const QString &)> label;
    // Ticks whose position lies outside [lowest, highest] touch no pixel of the bitmap.
    std::int32_t lowest = 0;
    std::int32_t highest = 0;
};

// Draws ticks from..to (from <= to) and leaves the bitmap and the current position exactly as
// drawing every tick in turn would; a tick outside the pixel range raises the same fault after
// the same ticks. digitsTabular: every digit has the same advance and draws inside its box, so
// labels of one sign and one number of digits cover each other (otherwise every tick is drawn).
void DrawTicks(std::int64_t from, std::int64_t to, const TickLayout &layout, const std::function<int(const QString &)> &textWidth,
               bool digitsTabular);

} // namespace axis
