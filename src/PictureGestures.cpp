// The picture's gestures on the desktop: mouse, wheel and keys of the drawing window turned into
// box texts by interact's rules, then the Draw action, as a click on Draw would run it.
#include "PictureGestures.h"

#include "Application.h"
#include "ControlPanel.h"
#include "Graph2d_2005.h"
#include "ImageView.h"
#include "Navigate.h"
#include "ShortText.h"

#include <QAction>
#include <QCursor>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QWheelEvent>
#include <cmath>
#include <exception>

using interact::Pixel;
using interact::Texts;
using interact::View;

PictureGestures::PictureGestures(TDraw2D *draw, TControl_Panel *panel) : QObject(draw), draw_(draw), panel_(panel)
{
    UndoAction = new QAction(QStringLiteral("Undo"), this);
    UndoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    RedoAction = new QAction(QStringLiteral("Redo"), this);
    RedoAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    // Added to the drawing window, their shortcuts work there before either action is put in any
    // menu.
    draw->addActions({UndoAction, RedoAction});
    connect(UndoAction, &QAction::triggered, this, [this] { Undo(); });
    connect(RedoAction, &QAction::triggered, this, [this] { Redo(); });
    // Sets both actions' enabled state from the history before any gesture has run.
    updateActions();

    // A single-shot timer that each wheel event restarts; its timeout calls settle, so a kept
    // fault waits until the wheel has been still for kWheelSettleMs.
    wheelSettle_.setSingleShot(true);
    wheelSettle_.setInterval(kWheelSettleMs);
    connect(&wheelSettle_, &QTimer::timeout, this, &PictureGestures::settle);

    // Tracking delivers moves with no button held, so hovering over a grabbable vertex can show
    // the open hand.
    draw->Image1->setMouseTracking(true);
    draw->Image1->installEventFilter(this);
    // Image1 is watched for mouse and wheel events; the drawing window itself for keys, focus loss
    // and deactivation.
    draw->installEventFilter(this);
}

// Box i becomes text i. Elsewhere texts 0 to 5 are the vertex coordinates and 6 to 9 the window's
// x1, x2, y1 and y2. Without a panel every text stays empty.
Texts PictureGestures::texts() const
{
    Texts t;
    if (!panel_)
        return t;
    const auto boxes = panel_->editBoxes();
    for (std::size_t i = 0; i < boxes.size(); ++i)
        t[i] = boxes[i]->text().toStdU16String();
    return t;
}

void PictureGestures::setTexts(const Texts &t)
{
    if (!panel_)
        return;
    const auto boxes = panel_->editBoxes();
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const QString text = QString::fromStdU16String(t[i]);
        // Only boxes whose text differs are set; the others are left untouched.
        if (boxes[i]->text() != text)
            boxes[i]->setText(text);
    }
}

Pixel PictureGestures::pixelAt(const QPointF &position) const
{
    // Each bitmap pixel is a block of wholeFactor(ratio) device pixels (see ImageView).
    const qreal ratio = draw_->Image1->devicePixelRatioF();
    // Logical position times ratio gives device pixels; dividing by wholeFactor gives bitmap
    // pixels. floor, not truncation, keeps x = -0.5 at column -1 rather than 0.
    const qreal scale = ratio / platform::ImageView::wholeFactor(ratio);
    return {static_cast<std::int32_t>(std::floor(position.x() * scale)),
            static_cast<std::int32_t>(std::floor(position.y() * scale))};
}

std::optional<View> PictureGestures::shownView() const
{
    // Before the first Draw no picture is shown, so the boxes' window stands in for it.
    if (!draw_->Drawn)
        return boxView();
    // Once drawn, this is the window the last Draw used, which can differ from the boxes while
    // they are being edited.
    return interact::viewOf({draw_->x1, draw_->x2, draw_->y1, draw_->y2}, draw_->Image1->width(),
                            draw_->Image1->height());
}

std::optional<View> PictureGestures::boxView() const
{
    const Texts t = texts();
    // Texts 6 to 9 are x1, x2, y1, y2; if any of them does not parse, there is no view.
    auto value = [&](std::size_t i) { return interact::valueOf(QString::fromStdU16String(t[i]).toStdString()); };
    const auto x1 = value(6), x2 = value(7), y1 = value(8), y2 = value(9);
    if (!x1 || !x2 || !y1 || !y2)
        return std::nullopt;
    return interact::viewOf({*x1, *x2, *y1, *y2}, draw_->Image1->width(), draw_->Image1->height());
}

std::optional<int> PictureGestures::vertexAt(Pixel p) const
{
    // Only vertices that are drawn can be grabbed.
    if (!draw_->Drawn)
        return std::nullopt;
    const auto view = shownView();
    if (!view)
        return std::nullopt;
    // Vertices A, B and C are hit-tested in the pixels of the view that is shown.
    return interact::grabbedVertex(*view, {{{draw_->A.x, draw_->A.y}, {draw_->B.x, draw_->B.y}, {draw_->C.x, draw_->C.y}}},
                                   p);
}

void PictureGestures::draw()
{
    auto *app = platform::Application::instance();
    // Nothing is drawn without a panel or an application, or once the application has terminated.
    if (!panel_ || !app || app->terminated())
        return;
    try {
        // Runs the handler a click on Draw runs, with the Draw button as its sender.
        panel_->Triangle(panel_->Start_Button);
        // A successful Draw drops any older fault, so only the last Draw's fault can ever show.
        fault_.reset();
    } catch (const std::exception &e) {
        fault_ = QString::fromUtf8(e.what());
    } catch (...) {
        // A fault that is not a std::exception is kept with an empty message.
        fault_ = QString();
    }
}

void PictureGestures::settle()
{
    // Shows only when a fault is kept and nothing is busy: no drag, no key held, and no wheel turn
    // still settling.
    if (!fault_ || mode_ != Mode::None || !keysDown_.isEmpty() || wheelSettle_.isActive())
        return;
    // Copied and cleared before the box shows, so the same fault can never be shown twice.
    const QString message = *fault_;
    fault_.reset();
    if (auto *app = platform::Application::instance())
        app->showError(message);
}

void PictureGestures::updateActions()
{
    UndoAction->setEnabled(history_.canUndo());
    RedoAction->setEnabled(history_.canRedo());
    // The menu lists them once they have something to do; until then it is as it always was.
    if (!inMenu_ && (history_.canUndo() || history_.canRedo()) && draw_ && draw_->Menu) {
        draw_->Menu->addSeparator();
        draw_->Menu->addActions({UndoAction, RedoAction});
        inMenu_ = true;
    }
}

void PictureGestures::record(const Texts &before)
{
    history_.record(before, texts());
    updateActions();
}

void PictureGestures::setWindowTexts(const interact::WindowTexts &w)
{
    // Starts from the current texts, so the vertex boxes 0 to 5 stay as they are.
    Texts t = texts();
    t[6] = QString::fromStdString(w.x1).toStdU16String();
    t[7] = QString::fromStdString(w.x2).toStdU16String();
    t[8] = QString::fromStdString(w.y1).toStdU16String();
    t[9] = QString::fromStdString(w.y2).toStdU16String();
    setTexts(t);
}

void PictureGestures::apply(const std::optional<interact::WindowTexts> &w)
{
    if (!w)
        return;
    // The texts before the change are taken first; the step is recorded after the Draw, so each
    // notch or key press makes one step.
    const Texts before = texts();
    setWindowTexts(*w);
    draw();
    record(before);
}

bool PictureGestures::Undo()
{
    // Refused during a drag, which records its own step from pressTexts_ when it ends.
    if (mode_ != Mode::None)
        return false;
    const auto back = history_.undo(texts());
    if (!back)
        return false;
    setTexts(*back);
    draw();
    updateActions();
    // Chosen from the menu nothing is held, and a fault shows at once; from the keys, on release.
    settle();
    return true;
}

bool PictureGestures::Redo()
{
    if (mode_ != Mode::None)
        return false;
    const auto forward = history_.redo(texts());
    if (!forward)
        return false;
    setTexts(*forward);
    draw();
    updateActions();
    settle();
    return true;
}

bool PictureGestures::mousePress(QMouseEvent *e)
{
    // A release that went elsewhere (a popup took the mouse) ends the drag all the same.
    if (mode_ != Mode::None && !(e->buttons() & button_))
        endDrag(pixelAt(e->position()));
    // Only the left or the middle button starts a gesture; the filter routes double-clicks here
    // too.
    if (mode_ != Mode::None || (e->button() != Qt::LeftButton && e->button() != Qt::MiddleButton))
        return false;
    const auto view = shownView();
    if (!view)
        return false;
    const Pixel p = pixelAt(e->position());
    // The middle button always pans. The left button grabs a vertex under the pointer, and pans
    // otherwise.
    const auto vertex = e->button() == Qt::LeftButton ? vertexAt(p) : std::nullopt;
    mode_ = vertex ? Mode::Vertex : Mode::Pan;
    vertex_ = vertex.value_or(-1);
    button_ = e->button();
    // Every pan move is computed from the press pixel and press view, not accumulated. pressTexts_
    // is the "before" of the drag's one step.
    pressPixel_ = p;
    pressView_ = *view;
    pressTexts_ = texts();
    draw_->Image1->setCursor(Qt::ClosedHandCursor);
    return true;
}

bool PictureGestures::mouseMove(QMouseEvent *e)
{
    const Pixel p = pixelAt(e->position());
    if (mode_ == Mode::None) {
        // Hovering: the cursor follows vertices only while no button is held.
        if (e->buttons() == Qt::NoButton) {
            if (vertexAt(p))
                draw_->Image1->setCursor(Qt::OpenHandCursor);
            else
                draw_->Image1->unsetCursor();
        }
        return false;
    }
    // The drag's button is no longer down although no release arrived here, so the drag ends now.
    if (!(e->buttons() & button_)) {
        endDrag(p);
        return true;
    }
    Texts t = texts();
    if (mode_ == Mode::Vertex) {
        // The view the next Draw forms, so that the vertex lands on the pointer's pixel.
        const auto view = boxView();
        if (!view)
            return true;
        const auto x = interact::columnText(*view, p.x);
        const auto y = interact::rowText(*view, p.y);
        if (!x || !y)
            return true;
        // Vertex v writes boxes 2v and 2v+1; for example, B (v = 1) writes boxes 2 and 3.
        t[2 * vertex_] = QString::fromStdString(*x).toStdU16String();
        t[2 * vertex_ + 1] = QString::fromStdString(*y).toStdU16String();
    } else {
        // The offset from the press pixel is restated on every move, so rounding does not build up
        // over a long pan.
        const auto w = interact::panned(pressView_, pressPixel_, p);
        if (!w)
            return true;
        t[6] = QString::fromStdString(w->x1).toStdU16String();
        t[7] = QString::fromStdString(w->x2).toStdU16String();
        t[8] = QString::fromStdString(w->y1).toStdU16String();
        t[9] = QString::fromStdString(w->y2).toStdU16String();
    }
    // A move that leaves the texts unchanged, such as one within the same pixel, draws nothing.
    if (t == texts())
        return true;
    setTexts(t);
    // No step is recorded here; the whole drag becomes a single step in endDrag.
    draw();
    return true;
}

bool PictureGestures::mouseRelease(QMouseEvent *e)
{
    if (mode_ == Mode::None || e->button() != button_)
        return false;
    endDrag(pixelAt(e->position()));
    return true;
}

void PictureGestures::endDrag(Pixel at)
{
    // Taken before mode_ is reset, because the cursor choice below needs it.
    const bool onVertex = mode_ == Mode::Vertex;
    mode_ = Mode::None;
    button_ = Qt::NoButton;
    vertex_ = -1;
    record(pressTexts_);
    // After a vertex drag the vertex lies under the pointer, so the open hand stays.
    if (onVertex || vertexAt(at))
        draw_->Image1->setCursor(Qt::OpenHandCursor);
    else
        draw_->Image1->unsetCursor();
    // The drag ends here: a fault of where it ended shows now, once.
    settle();
}

bool PictureGestures::wheel(QWheelEvent *e)
{
    // Wheel events are swallowed during a drag, which leaves the view alone.
    if (mode_ != Mode::None)
        return true;
    // 120 eighths of a degree to a notch; finer wheels add up to whole notches.
    wheelRemainder_ += e->angleDelta().y();
    // Deltas of 40, 40 and 50 add up to 130: one notch, remainder 10. Division truncates toward
    // zero, so -130 gives -1 notch and remainder -10.
    const int notches = wheelRemainder_ / 120;
    wheelRemainder_ -= notches * 120;
    // Restarted even by a part of a notch, since the wheel is still turning.
    wheelSettle_.start();
    if (notches == 0)
        return true;
    const auto view = shownView();
    if (view)
        apply(interact::zoomedAt(*view, pixelAt(e->position()), notches));
    return true;
}

bool PictureGestures::keyPress(QKeyEvent *e)
{
    // One gesture at a time: the keys wait for the drag to end.
    if (mode_ != Mode::None)
        return false;
    // Shift and the keypad flag are ignored, so keypad + and Shift+= still zoom; Ctrl and the
    // other modifiers are left to the shortcuts.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (mods != Qt::NoModifier)
        return false;
    const auto view = shownView();
    std::optional<interact::WindowTexts> w;
    switch (e->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal: // + without Shift on most keyboards
        if (view)
            w = interact::zoomedAtCentre(*view, 1);
        break;
    case Qt::Key_Minus:
        if (view)
            w = interact::zoomedAtCentre(*view, -1);
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (view) {
            const int dx = e->key() == Qt::Key_Right ? 1 : e->key() == Qt::Key_Left ? -1 : 0;
            const int dy = e->key() == Qt::Key_Up ? 1 : e->key() == Qt::Key_Down ? -1 : 0;
            w = interact::stepped(*view, dx, dy);
        }
        break;
    case Qt::Key_Home:
        // Home needs no view, so it works even when the window boxes do not parse.
        w = interact::defaultWindow();
        break;
    default:
        return false;
    }
    // Marked as held before the Draw, so a fault it raises waits until the key's release calls
    // settle.
    keysDown_.insert(e->key());
    apply(w);
    return true;
}

bool PictureGestures::eventFilter(QObject *watched, QEvent *event)
{
    if (!draw_ || !panel_)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // A double-click is handled as a press. Events on the drawing window itself pass on.
        return watched == draw_->Image1 && mousePress(static_cast<QMouseEvent *>(event));
    case QEvent::MouseMove:
        return watched == draw_->Image1 && mouseMove(static_cast<QMouseEvent *>(event));
    case QEvent::MouseButtonRelease:
        return watched == draw_->Image1 && mouseRelease(static_cast<QMouseEvent *>(event));
    case QEvent::Wheel:
        return watched == draw_->Image1 && wheel(static_cast<QWheelEvent *>(event));
    case QEvent::ContextMenu:
        // No menu in the middle of a drag: it would take the mouse away from it.
        return watched == draw_->Image1 && mode_ != Mode::None;
    case QEvent::ShortcutOverride: {
        // Keys that reach a shortcut (Ctrl+Z held down) are held too.
        auto *k = static_cast<QKeyEvent *>(event);
        // Auto-repeats are skipped, since the first press already marked the key as held.
        if (!k->isAutoRepeat())
            keysDown_.insert(k->key());
        // Returns false so that the shortcut still fires.
        return false;
    }
    case QEvent::KeyPress:
        return watched == draw_.data() && keyPress(static_cast<QKeyEvent *>(event));
    case QEvent::KeyRelease: {
        auto *k = static_cast<QKeyEvent *>(event);
        // Only a real release lets the key go, and then a held-back fault may show.
        if (!k->isAutoRepeat()) {
            keysDown_.remove(k->key());
            settle();
        }
        return false;
    }
    case QEvent::FocusOut:
    case QEvent::WindowDeactivate:
        // Releases seen by no one: whatever was held is let go.
        if (watched == draw_.data()) {
            keysDown_.clear();
            settle();
        }
        return false;
    default:
        return false;
    }
}
