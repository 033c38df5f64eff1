// The box a failed Draw failed on: from the step it stopped in, the fields stored and the texts.
#include "engine/DrawFault.h"

#include "ext/Utf8.h"

#include <cfloat>
#include <cmath>

namespace engine {

namespace {

const char16_t *const kVertexNames[] = {u"A", u"B", u"C"};

// A box's text as a reason quotes it: a long one is cut, for the reason shows beside the box
// in a tooltip, where the whole text is in the box itself.
constexpr std::size_t kQuotedUnits = 40;

std::u16string textOf(int box, const std::array<std::u16string_view, 10> &texts)
{
    return ext::cutWithEllipsis(texts[static_cast<std::size_t>(box)], kQuotedUnits);
}

std::u16string quoted(int box, const std::array<std::u16string_view, 10> &texts)
{
    return boxName(box) + u" is " + textOf(box, texts);
}

std::u16string vertexIs(int v, const std::array<std::u16string_view, 10> &texts)
{
    return std::u16string(kVertexNames[v]) + u" is (" + textOf(2 * v, texts) + u", " + textOf(2 * v + 1, texts) + u")";
}

const TPoint2D &vertex(const Drawing &d, int v)
{
    return v == 0 ? d.A : v == 1 ? d.B : d.C;
}

const TPoint2D &image(const Drawing &d, int v)
{
    return v == 0 ? d.FA : v == 1 ? d.FB : d.FC;
}

// The vertices at the ends of side s: AB, BC, AC.
std::array<int, 2> ends(int side)
{
    return side == 0 ? std::array<int, 2>{0, 1} : side == 1 ? std::array<int, 2>{1, 2} : std::array<int, 2>{0, 2};
}

// The bounds a and b (boxes i and i + 1) of one direction of the window, with the picture's size
// along it, as SetWindow forms the scale from them: the reason it fails there, or empty.
std::optional<FaultyBoxes> windowPair(int i, double a, double b, double size, const std::array<std::u16string_view, 10> &texts)
{
    if (a == b)
        return FaultyBoxes{{i, i + 1}, boxName(i) + u" and " + boxName(i + 1) + u" are equal: both are " + textOf(i, texts)};
    const double span = b - a; // exact where it is small enough to matter
    if (std::isfinite(span) && std::fabs(span) * DBL_MAX < size)
        return FaultyBoxes{{i, i + 1}, boxName(i) + u" and " + boxName(i + 1) + u" are too close together: " +
                                           quoted(i, texts) + u", " + quoted(i + 1, texts)};
    return std::nullopt;
}

// Why a typed map's image of p fails, as Map::transform forms it (F₁ evaluated and stored, then
// F₂): "√ of a negative number in F₁", "Division by zero in F₂", "F₁ overflows", "F₂ is too
// large for a real number"; empty when neither formula fails there.
std::optional<std::u16string> typedMapFault(const Map &map, const TPoint2D &p)
{
    if (!map.readable())
        return std::nullopt;
    for (int f = 0; f < 2; ++f) {
        const ext::MapProgram &program = map.program(f);
        const std::optional<ext::MapFormulaFault> fault = ext::mapFormulaFault(program, p.x, p.y);
        if (!fault)
            continue;
        const std::u16string name = f == 0 ? u"F\u2081" : u"F\u2082";
        const bool stored = fault->step == program.steps.size();
        const ext::MapOp op = stored ? ext::MapOp::Constant : program.steps[fault->step].op;
        switch (fault->kind) {
        case ext::MapFormulaFault::Kind::InvalidOperation:
            if (op == ext::MapOp::Sqrt)
                return u"\u221a of a negative number in " + name;
            if (op == ext::MapOp::Divide)
                return u"0 divided by 0 in " + name;
            return u"An invalid operation in " + name;
        case ext::MapFormulaFault::Kind::DivisionByZero:
            // x^-n is 1/x^n: at 0 a division by zero as well.
            return u"Division by zero in " + name;
        case ext::MapFormulaFault::Kind::Overflow:
            return stored ? name + u" is too large for a real number" : name + u" overflows";
        }
    }
    return std::nullopt;
}

} // namespace

std::u16string boxName(int i)
{
    static const char16_t *const names[] = {u"A's x", u"A's y", u"B's x", u"B's y", u"C's x",
                                            u"C's y", u"x from", u"x to", u"y from", u"y to"};
    return i >= 0 && i < 10 ? names[i] : u"";
}

std::optional<FaultyBoxes> faultyBoxes(const DrawProgress &progress, Drawing &d, const std::array<std::u16string_view, 10> &texts)
{
    const int i = progress.index;
    switch (progress.step) {
    case DrawStep::Start:
    case DrawStep::Done:
    case DrawStep::TrueImage:
        return std::nullopt;
    case DrawStep::ReadBox:
        return FaultyBoxes{{i}, u"Too large for a real number: " + quoted(i, texts)};
    case DrawStep::Window: {
        // In the order SetWindow forms its coefficients: the x scale, the y scale, then where
        // world 0 falls (a bound far out for the window's size).
        const double w = d.pictureSize().first, h = d.pictureSize().second;
        if (auto x = windowPair(6, d.x1, d.x2, w, texts))
            return x;
        if (auto y = windowPair(8, d.y1, d.y2, h, texts))
            return y;
        const double kx = w / (d.x2 - d.x1);
        if (!(std::fabs(d.x1) <= DBL_MAX / std::fabs(kx)))
            return FaultyBoxes{{6, 7}, u"x from is too far out for the window's width: " + quoted(6, texts) + u", " + quoted(7, texts)};
        return FaultyBoxes{{8, 9}, u"y to is too far out for the window's height: " + quoted(8, texts) + u", " + quoted(9, texts)};
    }
    // An axis runs from the smaller bound to the larger: bounds the other way round are what
    // to change. The x axis lies on y = 0, the y axis on x = 0: a window too far from 0 for
    // its size puts the axis out of the pixels' range, and the other pair of bounds is at fault.
    case DrawStep::XAxis:
        if (d.x1 > d.x2)
            return FaultyBoxes{{6, 7}, u"The x axis cannot be drawn: x from is larger than x to: " + quoted(6, texts) + u", " + quoted(7, texts)};
        if (!d.tryPixY(0))
            return FaultyBoxes{{8, 9}, u"The x axis (y = 0) is too far outside the window to draw: " + quoted(8, texts) + u", " + quoted(9, texts)};
        return FaultyBoxes{{6, 7}, u"The x axis cannot be drawn in this window: " + quoted(6, texts) + u", " + quoted(7, texts)};
    case DrawStep::YAxis:
        if (d.y1 > d.y2)
            return FaultyBoxes{{8, 9}, u"The y axis cannot be drawn: y from is larger than y to: " + quoted(8, texts) + u", " + quoted(9, texts)};
        if (!d.tryPixX(0))
            return FaultyBoxes{{6, 7}, u"The y axis (x = 0) is too far outside the window to draw: " + quoted(6, texts) + u", " + quoted(7, texts)};
        return FaultyBoxes{{8, 9}, u"The y axis cannot be drawn in this window: " + quoted(8, texts) + u", " + quoted(9, texts)};
    case DrawStep::Triangle: {
        // A value read as infinite (beyond even the extended range) is stored as it is.
        for (const int v : ends(i)) {
            const TPoint2D &p = vertex(d, v);
            if (!std::isfinite(p.x))
                return FaultyBoxes{{2 * v}, u"An infinite value: " + quoted(2 * v, texts)};
            if (!std::isfinite(p.y))
                return FaultyBoxes{{2 * v + 1}, u"An infinite value: " + quoted(2 * v + 1, texts)};
        }
        for (const int v : ends(i)) {
            const TPoint2D &p = vertex(d, v);
            if (!d.tryPixX(p.x))
                return FaultyBoxes{{2 * v}, u"Too far outside the window to draw: " + quoted(2 * v, texts)};
            if (!d.tryPixY(p.y))
                return FaultyBoxes{{2 * v + 1}, u"Too far outside the window to draw: " + quoted(2 * v + 1, texts)};
        }
        const auto [p, q] = ends(i);
        return FaultyBoxes{{2 * p, 2 * p + 1, 2 * q, 2 * q + 1}, u"The side cannot be drawn: " + vertexIs(p, texts) + u", " + vertexIs(q, texts)};
    }
    case DrawStep::Image: {
        const TPoint2D &p = vertex(d, i);
        // The built-in map takes √y first, then √x.
        if (d.map.isBuiltIn() && p.y < 0)
            return FaultyBoxes{{2 * i + 1}, u"\u221a of a negative number: " + quoted(2 * i + 1, texts)};
        if (d.map.isBuiltIn() && p.x < 0)
            return FaultyBoxes{{2 * i}, u"\u221a of a negative number: " + quoted(2 * i, texts)};
        if (auto why = typedMapFault(d.map, p))
            return FaultyBoxes{{2 * i, 2 * i + 1}, *why + u": " + vertexIs(i, texts)};
        return FaultyBoxes{{2 * i, 2 * i + 1}, u"The map fails at " + vertexIs(i, texts)};
    }
    case DrawStep::ImageTriangle: {
        for (const int v : ends(i)) {
            const TPoint2D &p = image(d, v);
            if (!d.tryPixX(p.x) || !d.tryPixY(p.y))
                return FaultyBoxes{{2 * v, 2 * v + 1}, std::u16string(u"The image of ") + kVertexNames[v] +
                                                           u" is too far outside the window to draw: " + vertexIs(v, texts)};
        }
        const auto [p, q] = ends(i);
        return FaultyBoxes{{2 * p, 2 * p + 1, 2 * q, 2 * q + 1}, u"The image of the side cannot be drawn: " +
                                                                     vertexIs(p, texts) + u", " + vertexIs(q, texts)};
    }
    }
    return std::nullopt;
}

} // namespace engine
