// Whole Draw actions and single axes: the default picture against windows with up to
// 2*10^9 ticks on an axis, whose cost must follow the pixels rather than the ticks.
#include "desktop/Accessible.h"
#include "desktop/ControlPanel.h"
#include "desktop/Graph2d_2005.h"
#include "desktop/platform/Application.h"

#include <QLineEdit>
#include <benchmark/benchmark.h>

namespace {

// The program's two windows, created once as at start-up.
TControl_Panel &panel()
{
    if (!Control_Panel)
        Control_Panel = platform::Application::instance()->createForm<TControl_Panel>();
    return *Control_Panel;
}

void setWindow(const char *x1, const char *x2, const char *y1, const char *y2)
{
    TControl_Panel &p = panel();
    p.EditX1->setText(x1);
    p.EditX2->setText(x2);
    p.EditY1->setText(y1);
    p.EditY2->setText(y2);
}

void BM_DrawAction(benchmark::State &state, const char *x1, const char *x2, const char *y1, const char *y2)
{
    setWindow(x1, x2, y1, y2);
    for (auto _ : state)
        panel().Triangle(nullptr);
    setWindow("-2", "17", "-1.5", "6");
}
BENCHMARK_CAPTURE(BM_DrawAction, defaults, "-2", "17", "-1.5", "6")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DrawAction, x_0_to_2e39, "0", "2e39", "-1.5", "6")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DrawAction, y_minus2e39_to_0, "-2", "17", "-2e39", "0")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DrawAction, both_2e39, "0", "2e39", "-2e39", "0")->Unit(benchmark::kMicrosecond);

// What a click on Draw does behind the button: the Draw action and the picture's description for
// screen readers, made after every Draw. The page's Draw makes it too, so this is the native
// figure the page's is held against.
void BM_DescribedDrawAction(benchmark::State &state)
{
    panel();
    for (auto _ : state)
        describedDraw(Draw2D, [] { panel().Triangle(nullptr); });
}
BENCHMARK(BM_DescribedDrawAction)->Unit(benchmark::kMicrosecond);

void BM_Axis(benchmark::State &state, bool alongX, double a, double b)
{
    panel();
    TDraw2D &d = *Draw2D;
    d.SetWindow(a, b, a, b);
    d.canvas().setPenWidth(1);
    d.canvas().setFontHeight(10);
    for (auto _ : state) {
        if (alongX)
            d.XAxis(a, b, (a + b) / 2, 255, 0, 0);
        else
            d.YAxis(a, b, (a + b) / 2, 255, 0, 0);
    }
}
BENCHMARK_CAPTURE(BM_Axis, x_default, true, -2, 17)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Axis, y_default, false, -1.5, 6)->Unit(benchmark::kMicrosecond);
// About 10^6 ticks: step 10^30, 2000 ticks to a pixel.
BENCHMARK_CAPTURE(BM_Axis, x_million_ticks, true, 0, 1e36)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Axis, y_million_ticks, false, -1e36, 0)->Unit(benchmark::kMicrosecond);

} // namespace
