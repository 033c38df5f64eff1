// One step of a vertex drag as the user makes it: a mouse move over the picture with the button
// held, the short texts written into B's boxes, the Draw action, and the image control repainted.
// The picture follows the pointer only if this stays well under a millisecond.
#include "desktop/ControlPanel.h"
#include "desktop/Graph2d_2005.h"
#include "desktop/platform/Application.h"
#include "desktop/platform/ImageView.h"
#include "interact/ShortText.h"
#include "interact/View.h"
#include "ext/MapFormula.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStringList>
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

// The complex square's example: the triangle (0.5, 0.25), (1.5, 0.5), (1, 1.5) in x from -1 to 3
// and y from -0.5 to 3.5.
const char *const kSquareTexts[10] = {"0.5", "0.25", "1.5", "0.5", "1", "1.5", "-1", "3", "-0.5", "3.5"};

void BM_DragStep(benchmark::State &state, bool trueImage, bool grid = false, bool square = false)
{
    TControl_Panel &panel = windows();
    const auto boxes = panel.editBoxes();
    QStringList before;
    for (QLineEdit *box : boxes)
        before << box->text();
    if (square) {
        Draw2D->map.setTexts(u"x^2 - y^2", u"2*x*y");
        for (std::size_t i = 0; i < boxes.size(); ++i)
            boxes[i]->setText(QString::fromLatin1(kSquareTexts[i]));
    }
    Draw2D->TrueImage = trueImage;
    Draw2D->Grid = grid;
    panel.Start_Button->click();
    QWidget *image = Draw2D->Image1;
    // B's pixel: (158, 333) with the defaults.
    const QPoint b(Draw2D->PixX(Draw2D->B.x), Draw2D->PixY(Draw2D->B.y));
    const QString windowX1 = panel.EditX1->text();
    send(image, QEvent::MouseButtonPress, b, Qt::LeftButton, Qt::LeftButton);
    int step = 0;
    for (auto _ : state) {
        // Back and forth over a few pixels, so that every step writes new texts.
        const QPoint to = b + QPoint(2 + step % 7, -3 - step % 5);
        ++step;
        send(image, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        QCoreApplication::sendPostedEvents();
        image->repaint();
    }
    send(image, QEvent::MouseButtonRelease, b, Qt::LeftButton, Qt::NoButton);
    // The steps moved B, not the window: a press beside B would have panned.
    if (panel.EditB1->text() == before[2] || panel.EditX1->text() != windowX1)
        state.SkipWithError("the press did not grab B");
    for (std::size_t i = 0; i < boxes.size(); ++i)
        boxes[i]->setText(before[int(i)]);
    Draw2D->map.setTexts(ext::kBuiltInF1, ext::kBuiltInF2);
    Draw2D->TrueImage = false;
    Draw2D->Grid = false;
}
BENCHMARK_CAPTURE(BM_DragStep, defaults, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DragStep, true_image, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DragStep, grid, false, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DragStep, grid_true_image, true, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DragStep, square_true_image, true, false, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DragStep, square_grid, false, true, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DragStep, square_grid_true_image, true, true, true)->Unit(benchmark::kMicrosecond);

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
