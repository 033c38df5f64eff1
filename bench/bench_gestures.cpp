// One step of a vertex drag as the user makes it: a mouse move over the picture with the button
// held, the short texts written into B's boxes, the Draw action, and the image control repainted.
// The picture follows the pointer only if this stays well under a millisecond.
#include "desktop/ControlPanel.h"
#include "desktop/Graph2d_2005.h"
#include "desktop/platform/Application.h"
#include "desktop/platform/ImageView.h"
#include "interact/ShortText.h"
#include "interact/View.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <benchmark/benchmark.h>

namespace {

TControl_Panel &windows()
{
    if (!Control_Panel)
        Control_Panel = platform::Application::instance()->createForm<TControl_Panel>();
    return *Control_Panel;
}

void send(QWidget *w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void BM_DragStep(benchmark::State &state, bool trueImage, bool grid = false)
{
    TControl_Panel &panel = windows();
    Draw2D->TrueImage = trueImage;
    Draw2D->Grid = grid;
    panel.Start_Button->click();
    QWidget *image = Draw2D->Image1;
    // B is drawn at (158, 333) with the defaults.
    send(image, QEvent::MouseButtonPress, {158, 333}, Qt::LeftButton, Qt::LeftButton);
    int step = 0;
    for (auto _ : state) {
        // Back and forth over a few pixels, so that every step writes new texts.
        const QPoint to(160 + step % 7, 330 - step % 5);
        ++step;
        send(image, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        QCoreApplication::sendPostedEvents();
        image->repaint();
    }
    send(image, QEvent::MouseButtonRelease, {158, 333}, Qt::LeftButton, Qt::NoButton);
    // The steps moved B, not the window: a press beside B would have panned.
    if (panel.EditB1->text() == "4" || panel.EditX1->text() != "-2")
        state.SkipWithError("the press did not grab B");
    panel.EditB1->setText("4");
    panel.EditB2->setText("1");
    Draw2D->TrueImage = false;
    Draw2D->Grid = false;
}
BENCHMARK_CAPTURE(BM_DragStep, defaults, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DragStep, true_image, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DragStep, grid, false, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DragStep, grid_true_image, true, true)->Unit(benchmark::kMicrosecond);

// The short texts of one pointer position alone.
void BM_ShortTexts(benchmark::State &state)
{
    const interact::View v = *interact::viewOf({-2, 17, -1.5, 6}, 500, 500);
    int step = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(interact::columnText(v, 100 + step % 300));
        benchmark::DoNotOptimize(interact::rowText(v, 100 + step % 300));
        ++step;
    }
}
BENCHMARK(BM_ShortTexts)->Unit(benchmark::kMicrosecond);

} // namespace
