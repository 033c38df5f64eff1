// Typed maps: the Draw action with the built-in map typed as formulas (recognised, and forced
// through the general evaluator) against today's, the true image under the examples' maps, one
// drag step with a typed map and the true image, and one evaluation of a formula.
#include "engine/Draw.h"
#include "engine/MapExamples.h"
#include "ext/MapFormula.h"

#include <benchmark/benchmark.h>

namespace {

struct Picture {
    engine::Drawing d;
    explicit Picture(bool trueImage)
    {
        d.SetSize(500, 500);
        d.TrueImage = trueImage;
    }
};

// Today's Draw: the drawing's map is the built-in one and no formula is read.
void BM_MapDraw_Today(benchmark::State &state, bool trueImage)
{
    Picture p(trueImage);
    for (auto _ : state)
        engine::draw(p.d, engine::kDefaultTexts);
}
BENCHMARK_CAPTURE(BM_MapDraw_Today, lines, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MapDraw_Today, true_image, true)->Unit(benchmark::kMicrosecond);

// The built-in formulas as typed texts: compared with the map's texts on each Draw, recognised
// as the built-in map, drawn through Transform.
void BM_MapDraw_TypedBuiltIn(benchmark::State &state, bool trueImage)
{
    Picture p(trueImage);
    for (auto _ : state)
        engine::draw(p.d, engine::kDefaultTexts, engine::kBuiltInMapTexts);
}
BENCHMARK_CAPTURE(BM_MapDraw_TypedBuiltIn, lines, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MapDraw_TypedBuiltIn, true_image, true)->Unit(benchmark::kMicrosecond);

// The same formulas through the general evaluator (and, with the true image, the general tracer).
void BM_MapDraw_ForcedGeneral(benchmark::State &state, bool trueImage)
{
    Picture p(trueImage);
    p.d.map.setTexts(ext::kBuiltInF1, ext::kBuiltInF2, false);
    for (auto _ : state)
        engine::draw(p.d, engine::kDefaultTexts);
}
BENCHMARK_CAPTURE(BM_MapDraw_ForcedGeneral, lines, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MapDraw_ForcedGeneral, true_image, true)->Unit(benchmark::kMicrosecond);

// Each example at its own triangle and window, with the true image.
void BM_MapDraw_Example(benchmark::State &state)
{
    const engine::MapExample &e = engine::kMapExamples[static_cast<std::size_t>(state.range(0))];
    Picture p(true);
    for (auto _ : state)
        engine::draw(p.d, e.boxes, e.map);
}
BENCHMARK(BM_MapDraw_Example)->DenseRange(0, int(engine::kMapExamples.size()) - 1)->Unit(benchmark::kMicrosecond);

// One step of a drag of B under a typed map with the true image: B one pixel further each time
// (0.04 world units at the complex square's window), the whole Draw.
void BM_MapDragStep(benchmark::State &state)
{
    const engine::MapExample &e = engine::kMapExamples[static_cast<std::size_t>(state.range(0))];
    Picture p(true);
    engine::BoxTexts a = e.boxes, b = e.boxes;
    b[2] = u"1.54";
    bool flip = false;
    for (auto _ : state) {
        engine::draw(p.d, flip ? b : a, e.map);
        flip = !flip;
    }
}
BENCHMARK(BM_MapDragStep)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMicrosecond);

// One formula at one point: the general evaluator on F₁ of the built-in map.
void BM_EvaluateBuiltInF1(benchmark::State &state)
{
    const ext::MapProgram f1 = *ext::readMapFormula(ext::kBuiltInF1).program;
    double x = 4, y = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(ext::evaluateMapFormula(f1, x, y));
    }
}
BENCHMARK(BM_EvaluateBuiltInF1);

void BM_ReadFormula(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ext::readMapFormula(u"x + x/(x^2 + y^2)"));
}
BENCHMARK(BM_ReadFormula);

} // namespace
