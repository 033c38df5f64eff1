// Tick drawing whose cost is bounded by the bitmap: groups of ticks on one pixel are found by
// binary search over the tick index, and only the elements that stay visible are drawn.
#include "axis/TickPainter.h"

#include "axis/AxisTicks.h"
#include "raster/Decimal.h"
#include "ext/Extended.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string_view>

namespace axis {
namespace {

using ext::Extended;

std::int32_t position(const TickLayout &layout, std::int64_t i)
{
    return pixelOf(layout.mapping, tickValue(layout.step, i));
}

std::optional<std::int32_t> tryPosition(const TickLayout &layout, std::int64_t i)
{
    return tryPixelOf(layout.mapping, tickValue(layout.step, i));
}

// A point given along and across the axis, as a canvas point.
raster::Point pointOf(const TickLayout &layout, std::int32_t along, std::int32_t across)
{
    return layout.vertical ? raster::Point{across, along} : raster::Point{along, across};
}

void mark(raster::Canvas &canvas, const TickLayout &layout, std::int32_t p)
{
    const raster::Point from = pointOf(layout, p, shifted(layout.crossing, -3));
    const raster::Point to = pointOf(layout, p, shifted(layout.crossing, 3));
    canvas.moveTo(from.x, from.y);
    canvas.lineTo(to.x, to.y);
}

raster::Point labelOrigin(const TickLayout &layout, std::int32_t p)
{
    return pointOf(layout, shifted(p, layout.label.along), shifted(layout.crossing, layout.label.across));
}

// The (real) tick index at which the tick pixel reaches p: a guess, in plain doubles, that spares
// most of the search for where a run of ticks on one pixel ends. Never trusted: every index it
// suggests is checked with the exact pixels.
double indexAt(const TickLayout &layout, double p)
{
    const Mapping &m = layout.mapping;
    const double world = m.reversed ? (m.offset - p) / m.scale : (p - m.offset) / m.scale;
    return world / layout.step;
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

// lastWhere, starting from a guess of the answer: two probes when the guess is right.
template <class Predicate>
std::int64_t lastWhereNear(std::int64_t lo, std::int64_t hi, double guess, Predicate holds)
{
    if (!(guess > static_cast<double>(lo)) || !(guess < static_cast<double>(hi)))
        return lastWhere(lo, hi, holds);
    const auto g = static_cast<std::int64_t>(guess);
    if (holds(g))
        return lastWhere(g, hi, holds);
    // The answer lies below the guess: gallop down to an index that holds.
    std::int64_t failing = g;
    std::int64_t stride = 1;
    while (true) {
        const std::int64_t probe = failing - lo > stride ? failing - stride : lo;
        if (probe == lo || holds(probe))
            return lastWhere(probe, failing - 1, holds);
        failing = probe;
        stride *= 2;
    }
}

// Label sizes without a glyph look-up: with tabular digits a label's width follows from its sign
// and its number of digits.
struct LabelMetrics {
    explicit LabelMetrics(raster::Canvas &canvas)
        : digit(canvas.textWidth(u"0")), minus(canvas.textWidth(u"-")),
          height(canvas.textHeight())
    {
    }
    std::int64_t width(std::int64_t i) const
    {
        std::int64_t digits = 1;
        for (std::int64_t rest = i / 10; rest != 0; rest /= 10)
            ++digits;
        return (i < 0 ? minus : 0) + digits * digit;
    }
    std::int64_t digit, minus, height;
};

// Whether the width rule above holds for the canvas font, and labels of one sign and one number
// of digits cover each other exactly: every digit equally wide, widths that add up, and glyphs
// inside their boxes.
bool labelsCoverEachOther(raster::Canvas &canvas)
{
    const std::u16string_view chars = u"-0123456789";
    if (!canvas.glyphsInsideCells(chars))
        return false;
    const int digit = canvas.textWidth(u"0");
    int sum = 0;
    for (std::size_t n = 0; n < chars.size(); ++n) {
        const char16_t c = chars[n];
        const int w = canvas.textWidth(chars.substr(n, 1));
        if (c != u'-' && w != digit)
            return false;
        sum += w;
    }
    return canvas.textWidth(chars) == sum;
}

// The labels of a run [s, e] of ticks on one pixel that no later label of the run covers: the
// last one, and before it each one wider than all after it. With tabular digits only the
// powers of ten below zero can be wider than what follows them (-1000 after -999 in reverse).
// At most the run's last tick and the ten powers of ten from -1 to -10^9: held in place, since
// every run of every axis has its own.
struct VisibleLabels {
    std::array<std::int64_t, 11> index{};
    std::size_t count = 0;

    std::size_t size() const { return count; }
    std::int64_t operator[](std::size_t n) const { return index[n]; }
    std::int64_t front() const { return index[0]; }
};

VisibleLabels visibleLabels(const LabelMetrics &metrics, std::int64_t s, std::int64_t e)
{
    VisibleLabels kept;
    kept.index[kept.count++] = e;
    std::int64_t widest = metrics.width(e);
    for (std::int64_t power = 1; power <= (std::int64_t(1) << 31); power *= 10) {
        const std::int64_t c = -power;
        if (c >= e)
            continue;
        if (c < s)
            break;
        const std::int64_t w = metrics.width(c);
        if (w > widest) {
            widest = w;
            kept.index[kept.count++] = c;
        }
    }
    // Back to drawing order.
    std::reverse(kept.index.begin(), kept.index.begin() + std::ptrdiff_t(kept.count));
    return kept;
}

// A label's opaque box, inclusive, in 64 bits.
struct Box {
    std::int64_t left, top, right, bottom;
};

Box labelBox(const LabelMetrics &metrics, raster::Point origin, std::int64_t i)
{
    return {origin.x, origin.y, origin.x + metrics.width(i) - 1, origin.y + metrics.height - 1};
}

std::int32_t clamped(std::int64_t v)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// The part of box that the later box leaves uncovered, where that part is one rectangle;
// else the whole box.
raster::Canvas::ClipRect uncovered(const Box &box, const Box &later)
{
    Box part = box;
    const bool spansRows = later.top <= box.top && later.bottom >= box.bottom;
    const bool spansColumns = later.left <= box.left && later.right >= box.right;
    if (spansRows && later.left <= box.left && later.right >= box.left)
        part.left = later.right + 1;
    else if (spansRows && later.right >= box.right && later.left <= box.right)
        part.right = later.left - 1;
    else if (spansColumns && later.top <= box.top && later.bottom >= box.top)
        part.top = later.bottom + 1;
    else if (spansColumns && later.bottom >= box.bottom && later.top <= box.bottom)
        part.bottom = later.top - 1;
    return {clamped(part.left), clamped(part.top), clamped(part.right), clamped(part.bottom)};
}

void drawEveryTick(raster::Canvas &canvas, std::int64_t from, std::int64_t to, const TickLayout &layout)
{
    for (std::int64_t i = from; i <= to; ++i) {
        const std::int32_t p = position(layout, i);
        mark(canvas, layout, p);
        const raster::Point at = labelOrigin(layout, p);
        canvas.textOut(at.x, at.y, raster::Decimal(i).view());
    }
}

// A run of ticks on one pixel and the labels of it that stay visible, in drawing order.
struct Run {
    std::int64_t last;
    std::int32_t position;
    VisibleLabels labels;
};

} // namespace

std::int32_t pixelOf(const Mapping &mapping, double v)
{
    if (mapping.reversed)
        return ext::roundToInt32(ext::sub(mapping.offset, ext::mul(mapping.scale, v)));
    return ext::roundToInt32(ext::add(ext::mul(mapping.scale, v), mapping.offset));
}

std::optional<std::int32_t> tryPixelOf(const Mapping &mapping, double v)
{
    // With finite scale, offset and value the sum and product cannot fault: only the rounding can.
    if (!std::isfinite(v) || !std::isfinite(mapping.scale) || !std::isfinite(mapping.offset))
        return std::nullopt;
    if (mapping.reversed)
        return ext::tryRoundToInt32(ext::sub(mapping.offset, ext::mul(mapping.scale, v)));
    return ext::tryRoundToInt32(ext::add(ext::mul(mapping.scale, v), mapping.offset));
}

void drawTicks(raster::Canvas &canvas, std::int64_t from, std::int64_t to, const TickLayout &layout)
{
    if (from > to)
        return;
    if (!labelsCoverEachOther(canvas)) {
        drawEveryTick(canvas, from, to, layout);
        return;
    }
    // The first tick outside the pixel range fails, after every tick before it.
    const std::int32_t firstPosition = position(layout, from);
    const std::int64_t lastInRange =
        lastWhere(from, to, [&](std::int64_t i) { return tryPosition(layout, i).has_value(); });
    const std::int32_t lastPosition = position(layout, lastInRange);
    const bool rising = lastPosition >= firstPosition;

    // The ticks that may touch the bitmap form one run of indices, as positions are monotonic.
    auto beforeVisible = [&](std::int32_t p) { return rising ? p < layout.lowest : p > layout.highest; };
    auto afterVisible = [&](std::int32_t p) { return rising ? p > layout.highest : p < layout.lowest; };
    std::int64_t start = from;
    if (beforeVisible(firstPosition)) {
        const std::int64_t lastBefore =
            lastWhere(from, lastInRange, [&](std::int64_t i) { return beforeVisible(position(layout, i)); });
        start = lastBefore + 1;
    }
    std::int64_t stop = start - 1;
    if (start <= lastInRange && !afterVisible(position(layout, start)))
        stop = lastWhere(start, lastInRange, [&](std::int64_t i) { return !afterVisible(position(layout, i)); });

    const LabelMetrics metrics(canvas);
    auto runFrom = [&](std::int64_t s) {
        Run run;
        run.position = position(layout, s);
        const double guess = indexAt(layout, rising ? run.position + 0.5 : run.position - 0.5);
        run.last = lastWhereNear(s, stop, guess, [&](std::int64_t i) { return position(layout, i) == run.position; });
        run.labels = visibleLabels(metrics, s, run.last);
        return run;
    };

    // Marks of one run are identical, so only the last is drawn. Each label is drawn only where
    // the next label drawn leaves it uncovered: the final pixels are the same.
    std::optional<Run> run;
    if (start <= stop)
        run = runFrom(start);
    while (run) {
        std::optional<Run> next;
        if (run->last < stop)
            next = runFrom(run->last + 1);
        const raster::Point at = labelOrigin(layout, run->position);
        for (std::size_t n = 0; n < run->labels.size(); ++n) {
            const bool lastOfRun = n + 1 == run->labels.size();
            if (lastOfRun)
                mark(canvas, layout, run->position);
            const raster::Decimal label(run->labels[n]);
            const std::u16string_view text = label.view();
            const Box box = labelBox(metrics, at, run->labels[n]);
            if (!lastOfRun) {
                canvas.textOut(at.x, at.y, text, uncovered(box, labelBox(metrics, at, run->labels[n + 1])));
            } else if (next) {
                const Box later = labelBox(metrics, labelOrigin(layout, next->position), next->labels.front());
                canvas.textOut(at.x, at.y, text, uncovered(box, later));
            } else {
                canvas.textOut(at.x, at.y, text);
            }
        }
        run = std::move(next);
    }

    // The last tick's label is drawn last, as in the tick-by-tick order: the current position
    // ends up after it even when it lies off the bitmap.
    if (stop != lastInRange) {
        const raster::Point at = labelOrigin(layout, lastPosition);
        canvas.textOut(at.x, at.y, raster::Decimal(lastInRange).view());
    }
    if (lastInRange < to)
        position(layout, lastInRange + 1); // raises the fault of the first tick out of range
}

} // namespace axis
