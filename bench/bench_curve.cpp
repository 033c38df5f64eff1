// The Draw action with and without the true image of the sides: the default picture, and
// windows zoomed so far in that the curves are hundreds of millions of pixels long, around the
// default triangle and around a triangle whose image lies near 10^150; with the grid and its
// image; the engine's Draw under typed maps.
#include "desktop/ControlPanel.h"
#include "desktop/Graph2d_2005.h"
#include "desktop/platform/Application.h"
#include "engine/Draw.h"

#include "ext/MapFormula.h"

#include <QLineEdit>
#include <QString>
#include <array>
#include <string_view>
#include <benchmark/benchmark.h>

namespace {

TControl_Panel &panel()
{
    if (!Control_Panel)
        Control_Panel = platform::Application::instance()->createForm<TControl_Panel>();
    return *Control_Panel;
}

// The texts of the ten boxes, A1 to Y2.
using Inputs = std::array<const char *, 10>;

const Inputs kDefaults{"0", "0", "4", "1", "1", "4", "-2", "17", "-1.5", "6"};
// 10^-5 wide around F(2, 0.5) = (6 - sqrt(2), sqrt(2)), the image of the middle of AB: every
// vertex's image some 10^8 pixels away.
const Inputs kDefaultZoomed{"0", "0", "4", "1", "1", "4", "4.585781", "4.585791", "1.414208", "1.414218"};
// A = (10^75, 0), B = (2*10^75, 10^75), C = (10^75, 2*10^75): the image of the middle of AB is
// (2.25, 0.75) * 10^150; the window is 10^144 wide around it.
const Inputs kFar{"1e75", "0", "2e75", "1e75", "1e75", "2e75", "2.2499995e150", "2.2500005e150", "7.499995e149", "7.500005e149"};

void BM_Draw(benchmark::State &state, const Inputs &inputs, bool trueImage, bool grid = false)
{
    TControl_Panel &p = panel();
    const auto boxes = p.editBoxes();
    for (std::size_t i = 0; i < boxes.size(); ++i)
        boxes[i]->setText(QString::fromLatin1(inputs[i]));
    Draw2D->TrueImage = trueImage;
    Draw2D->Grid = grid;
    // Not guarded: a fault would end the benchmark rather than pass for a fast picture.
    for (auto _ : state)
        p.Triangle(nullptr);
    Draw2D->TrueImage = false;
    Draw2D->Grid = false;
    for (std::size_t i = 0; i < boxes.size(); ++i)
        boxes[i]->setText(QString::fromLatin1(kDefaults[i]));
}
BENCHMARK_CAPTURE(BM_Draw, defaults, kDefaults, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Draw, defaults_true_image, kDefaults, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Draw, zoomed, kDefaultZoomed, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Draw, zoomed_true_image, kDefaultZoomed, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Draw, near_1e150, kFar, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Draw, near_1e150_true_image, kFar, true)->Unit(benchmark::kMicrosecond);
// With the grid and its image: at the defaults, zoomed in, zoomed far out (the image of each
// grid line mostly far off the picture) and with ticks too dense for a line each.
const Inputs kFarOut{"0", "0", "4", "1", "1", "4", "-1e6", "4e6", "-1e5", "1e6"};
const Inputs kDenseTicks{"0", "0", "4", "1", "1", "4", "0", "1e33", "-1e32", "1e32"};
BENCHMARK_CAPTURE(BM_Draw, defaults_grid, kDefaults, false, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Draw, defaults_grid_true_image, kDefaults, true, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Draw, zoomed_grid, kDefaultZoomed, false, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Draw, far_out_grid, kFarOut, false, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Draw, dense_ticks_grid, kDenseTicks, false, true)->Unit(benchmark::kMicrosecond);

// Typed maps at their example windows, with the grid and its image: the complex square, the
// inversion (two grid lines through its pole).
const Inputs kSquare{"0.5", "0.25", "1.5", "0.5", "1", "1.5", "-1", "3", "-0.5", "3.5"};
const Inputs kInversion{"0.5", "0.2", "1.5", "0.4", "0.6", "1.3", "-2", "2", "-2", "2"};
void BM_DrawTypedMap(benchmark::State &state, std::u16string_view f1, std::u16string_view f2, const Inputs &inputs,
                     bool trueImage, bool grid)
{
    panel();
    Draw2D->map.setTexts(f1, f2);
    BM_Draw(state, inputs, trueImage, grid);
    Draw2D->map.setTexts(ext::kBuiltInF1, ext::kBuiltInF2);
}
BENCHMARK_CAPTURE(BM_DrawTypedMap, square, u"x^2 - y^2", u"2*x*y", kSquare, false, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DrawTypedMap, square_grid, u"x^2 - y^2", u"2*x*y", kSquare, false, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DrawTypedMap, square_grid_true_image, u"x^2 - y^2", u"2*x*y", kSquare, true, true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DrawTypedMap, inversion_grid, u"x/(x^2 + y^2)", u"y/(x^2 + y^2)", kInversion, false, true)
    ->Unit(benchmark::kMicrosecond);

// The Draw action of the engine alone, with and without the true image, under the built-in map
// (its own bounds) and under typed maps at windows that show them (the general tracer, from the
// formulas' jets); the built-in formulas forced through the general tracer besides.
struct MapCase {
    engine::MapTexts map;
    engine::BoxTexts boxes;
    bool recogniseBuiltIn;
};

const MapCase kBuiltInDefaults{engine::kBuiltInMapTexts, engine::kDefaultTexts, true};
const MapCase kBuiltInTyped{engine::kBuiltInMapTexts, engine::kDefaultTexts, false};
const MapCase kComplexSquare{{u"x^2 - y^2", u"2*x*y"},
                             {u"0.5", u"0.25", u"1.5", u"0.5", u"1", u"1.5", u"-1", u"3", u"-0.5", u"3.5"},
                             true};
const MapCase kInversionCase{{u"x/(x^2 + y^2)", u"y/(x^2 + y^2)"},
                         {u"0.5", u"0.2", u"1.5", u"0.4", u"0.6", u"1.3", u"-2", u"2", u"-2", u"2"},
                         true};
const MapCase kZPlusOneOverZ{{u"x + x/(x^2 + y^2)", u"y - y/(x^2 + y^2)"},
                             {u"0.3", u"0.2", u"1.6", u"0.3", u"0.4", u"1.5", u"-3", u"3", u"-3", u"3"},
                             true};

void BM_EngineDraw(benchmark::State &state, const MapCase &c, bool trueImage)
{
    engine::Drawing d;
    d.SetSize(500, 500);
    d.map.setTexts(c.map[0], c.map[1], c.recogniseBuiltIn);
    d.TrueImage = trueImage;
    for (auto _ : state)
        engine::draw(d, c.boxes);
}
BENCHMARK_CAPTURE(BM_EngineDraw, defaults, kBuiltInDefaults, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_EngineDraw, defaults_true_image, kBuiltInDefaults, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_EngineDraw, built_in_typed_true_image, kBuiltInTyped, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_EngineDraw, complex_square, kComplexSquare, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_EngineDraw, complex_square_true_image, kComplexSquare, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_EngineDraw, inversion, kInversionCase, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_EngineDraw, inversion_true_image, kInversionCase, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_EngineDraw, z_plus_1_over_z_true_image, kZPlusOneOverZ, true)->Unit(benchmark::kMicrosecond);

} // namespace
