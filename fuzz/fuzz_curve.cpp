// Fuzz target of the true image under a typed map: two formulas and a segment with a window (the
// input split at '\n': F1, F2, then P.x, P.y, Q.x, Q.y, x1, x2, y1, y2, read as C numbers),
// traced by the general tracer from the formulas' jets, and the engine's Draw action with the
// true image under that map. The trace must end within its budget, send the pen only to pixels
// the map itself gave, always move before it draws, and give the same moves twice.
#include "curve/MapJets.h"
#include "engine/Draw.h"
#include "ext/MapFormula.h"
#include "ext/Utf8.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "fuzz_curve: %s\n", what);
    std::abort();
}

std::vector<std::string> linesOf(const std::uint8_t *data, std::size_t size)
{
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\n')
            lines.emplace_back();
        else
            lines.back() += static_cast<char>(data[i]);
    }
    return lines;
}

double numberOr(const std::vector<std::string> &lines, std::size_t i, double fallback)
{
    if (i >= lines.size() || lines[i].empty())
        return fallback;
    return std::strtod(lines[i].c_str(), nullptr);
}

struct Move {
    char kind;
    curve::Pixel p;
    friend bool operator==(const Move &, const Move &) = default;
};

struct Sink {
    std::vector<Move> moves;
    bool drawing = false;
    void moveTo(curve::Pixel p)
    {
        moves.push_back({'m', p});
        drawing = true;
    }
    void lineTo(curve::Pixel p)
    {
        if (!drawing)
            fail("a line without a move");
        moves.push_back({'l', p});
    }
    void dot(curve::Pixel p) { moves.push_back({'d', p}); }
};

std::vector<Move> trace(const ext::MapProgram &f1, const ext::MapProgram &f2, plane::Point P, plane::Point Q,
                        const curve::Mapping &m)
{
    std::set<std::pair<std::int32_t, std::int32_t>> given;
    long pieces = 0;
    curve::MapJets jets(f1, f2);
    Sink sink;
    curve::traceImageOfSegment(
        P, Q, m,
        [&](plane::Point a, plane::Point b) {
            ++pieces;
            return jets(a, b);
        },
        [&](plane::Point p) -> std::optional<curve::Pixel> {
            const std::optional<double> x = ext::tryEvaluateMapFormula(f1, p.x, p.y);
            const std::optional<double> y = x ? ext::tryEvaluateMapFormula(f2, p.x, p.y) : std::nullopt;
            if (!y)
                return std::nullopt;
            const auto column = ext::tryRoundToInt32(ext::add(ext::mul(m.kx, *x), m.qx));
            const auto row = ext::tryRoundToInt32(ext::sub(m.qy, ext::mul(m.ky, *y)));
            if (!column || !row)
                return std::nullopt;
            given.insert({*column, *row});
            return curve::Pixel{*column, *row};
        },
        sink);
    if (pieces > 2 * curve::kPiecesPerHalf)
        fail("more pieces than the budget");
    for (const Move &move : sink.moves)
        if (!given.count({move.p.x, move.p.y}))
            fail("the pen went to a pixel the map did not give");
    return sink.moves;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::vector<std::string> lines = linesOf(data, size);
    const std::u16string f1 = ext::fromUtf8(lines[0]);
    const std::u16string f2 = ext::fromUtf8(lines.size() > 1 ? lines[1] : std::string("y"));
    const ext::MapFormulaReading r1 = ext::readMapFormula(f1), r2 = ext::readMapFormula(f2);
    if (!r1.program || !r2.program)
        return 0;
    const plane::Point P{numberOr(lines, 2, 0), numberOr(lines, 3, 0)};
    const plane::Point Q{numberOr(lines, 4, 4), numberOr(lines, 5, 1)};
    const double x1 = numberOr(lines, 6, -2), x2 = numberOr(lines, 7, 17);
    const double y1 = numberOr(lines, 8, -1.5), y2 = numberOr(lines, 9, 6);

    // The mapping as the drawing window forms it, when it can be formed.
    engine::Drawing d;
    d.SetSize(500, 500);
    try {
        d.SetWindow(x1, x2, y1, y2);
    } catch (const ext::FloatingPointError &) {
        return 0;
    }
    const curve::Mapping m{d.kx, d.qx, d.ky, d.qy, 500, 500};
    if (trace(*r1.program, *r2.program, P, Q, m) != trace(*r1.program, *r2.program, P, Q, m))
        fail("two traces of the same segment differ");

    // The Draw action with the true image: a fault of the vertices' images is the action's own.
    const auto text = [](double v) {
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "%.17g", v);
        return ext::fromUtf8(buffer);
    };
    const std::array<std::u16string, 10> boxes{text(P.x), text(P.y), text(Q.x), text(Q.y), text(0.5 * (P.x + Q.x)),
                                               text(P.y + 1), text(x1), text(x2), text(y1), text(y2)};
    engine::BoxTexts views;
    for (std::size_t i = 0; i < boxes.size(); ++i)
        views[i] = boxes[i];
    d.TrueImage = true;
    try {
        engine::draw(d, views, {f1, f2});
    } catch (const ext::FloatingPointError &) {
    }
    return 0;
}
