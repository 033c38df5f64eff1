// Tick drawing whose cost is bounded by the bitmap: groups of ticks on one pixel are found by
// binary search over the tick index, and only the elements that stay visible are drawn.
#include "TickPainter.h"

#include "platform/Extended.h"

#include <optional>
#include <vector>

namespace axis {
namespace {

QString labelText(std::int64_t i)
{
    return QString::number(i);
}

std::optional<std::int32_t> tryPosition(const TickLayout &layout, std::int64_t i)
{
    try {
        return layout.position(i);
    } catch (const ext::InvalidOperation &) {
        return std::nullopt;
    }
}

// The largest i in [lo, hi] for which holds(i), given holds(lo) and that holds is true up to
// some index and false after it.
template <class Predicate>
std::int64_t lastWhere(std::int64_t lo, std::int64_t hi, Predicate holds)
{
    // Galloping first: most runs are short.
    std::int64_t good = lo;
    std::int64_t stride = 1;
    while (good < hi) {
        const std::int64_t probe = hi - good > stride ? good + stride : hi;
        if (!holds(probe)) {
            hi = probe - 1;
            break;
        }
        good = probe;
        stride *= 2;
    }
    while (good < hi) {
        const std::int64_t mid = good + (hi - good + 1) / 2;
        if (holds(mid))
            good = mid;
        else
            hi = mid - 1;
    }
    return good;
}

// The labels of a run [s, e] of ticks on one pixel that no later label of the run covers: the
// last one, and before it each one wider than all after it. With tabular digits only the
// powers of ten below zero can be wider than what follows them (-1000 after -999 in reverse).
std::vector<std::int64_t> visibleLabels(std::int64_t s, std::int64_t e, const std::function<int(const QString &)> &textWidth)
{
    std::vector<std::int64_t> kept{e};
    int widest = textWidth(labelText(e));
    for (std::int64_t power = 1; power <= (std::int64_t(1) << 31); power *= 10) {
        const std::int64_t c = -power;
        if (c >= e)
            continue;
        if (c < s)
            break;
        const int w = textWidth(labelText(c));
        if (w > widest) {
            widest = w;
            kept.push_back(c);
        }
    }
    // Back to drawing order.
    return {kept.rbegin(), kept.rend()};
}

void drawEveryTick(std::int64_t from, std::int64_t to, const TickLayout &layout)
{
    for (std::int64_t i = from; i <= to; ++i) {
        const std::int32_t p = layout.position(i);
        layout.mark(p);
        layout.label(p, labelText(i));
    }
}

} // namespace

void DrawTicks(std::int64_t from, std::int64_t to, const TickLayout &layout, const std::function<int(const QString &)> &textWidth,
               bool digitsTabular)
{
    if (from > to)
        return;
    if (!digitsTabular) {
        drawEveryTick(from, to, layout);
        return;
    }
    // The first tick outside the pixel range fails, after every tick before it.
    const std::int32_t firstPosition = layout.position(from);
    const std::int64_t lastInRange =
        lastWhere(from, to, [&](std::int64_t i) { return tryPosition(layout, i).has_value(); });
    const std::int32_t lastPosition = layout.position(lastInRange);
    const bool rising = lastPosition >= firstPosition;

    // The ticks that may touch the bitmap form one run of indices, as positions are monotonic.
    auto beforeVisible = [&](std::int32_t p) { return rising ? p < layout.lowest : p > layout.highest; };
    auto afterVisible = [&](std::int32_t p) { return rising ? p > layout.highest : p < layout.lowest; };
    std::int64_t start = from;
    if (beforeVisible(firstPosition)) {
        const std::int64_t lastBefore =
            lastWhere(from, lastInRange, [&](std::int64_t i) { return beforeVisible(layout.position(i)); });
        start = lastBefore + 1;
    }
    std::int64_t stop = start - 1;
    if (start <= lastInRange && !afterVisible(layout.position(start)))
        stop = lastWhere(start, lastInRange, [&](std::int64_t i) { return !afterVisible(layout.position(i)); });

    for (std::int64_t s = start; s <= stop;) {
        const std::int32_t p = layout.position(s);
        const std::int64_t e = lastWhere(s, stop, [&](std::int64_t i) { return layout.position(i) == p; });
        // Marks of one run are identical, so only the last is drawn; earlier labels are drawn
        // only where no later one of the run covers them.
        const std::vector<std::int64_t> labels = visibleLabels(s, e, textWidth);
        for (std::size_t n = 0; n + 1 < labels.size(); ++n)
            layout.label(p, labelText(labels[n]));
        layout.mark(p);
        layout.label(p, labelText(e));
        s = e + 1;
    }

    // The last tick's label is drawn last, as in the tick-by-tick order: the current position
    // ends up after it even when it lies off the bitmap.
    if (stop != lastInRange)
        layout.label(lastPosition, labelText(lastInRange));
    if (lastInRange < to)
        layout.position(lastInRange + 1); // raises the fault of the first tick out of range
}

} // namespace axis
