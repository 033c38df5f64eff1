// The picture's gestures on the desktop: mouse, wheel and keys of the drawing window turned into
// box texts by the model's rules, then the Draw action, as a click on Draw would run it.
#include "desktop/PictureGestures.h"

#include "desktop/platform/Application.h"
#include "desktop/Graph2d_2005.h"
#include "desktop/platform/ImageView.h"
#include "interact/ShortText.h"

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QScopeGuard>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>
#include <cmath>
#include <exception>

using interact::Pixel;

PictureGestures::PictureGestures(TDraw2D *draw, Holder holder)
    : QObject(draw), draw_(draw), drawObject_(draw), holder_(std::move(holder))
{
    undoAction = new QAction(QStringLiteral("Undo"), this);
    undoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    redoAction = new QAction(QStringLiteral("Redo"), this);
    redoAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    draw->addActions({undoAction, redoAction});
    connect(undoAction, &QAction::triggered, this, [this] { undo(); });
    connect(redoAction, &QAction::triggered, this, [this] { redo(); });
    updateActions();
    if (draw->defaultsAction)
        connect(draw->defaultsAction, &QAction::triggered, this, [this] {
            model::Inputs defaults = inputs();
            defaults.boxes = model::defaultBoxes();
            show(session_.write(inputs(), defaults));
            settle();
        });

    wheelSettle_.setSingleShot(true);
    wheelSettle_.setInterval(model::kWheelSettleMs);
    connect(&wheelSettle_, &QTimer::timeout, this, &PictureGestures::settle);

    // Shown above the picture, never in it: the bitmap stays the picture the Draw action drew.
    pointerLabel_ = new QLabel(draw);
    pointerLabel_->setObjectName(QStringLiteral("pointerLabel"));
    pointerLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
    pointerLabel_->setForegroundRole(QPalette::ToolTipText);
    pointerLabel_->setBackgroundRole(QPalette::ToolTipBase);
    pointerLabel_->setAutoFillBackground(true);
    pointerLabel_->setFrameShape(QFrame::Box);
    pointerLabel_->setMargin(2);
    pointerLabel_->hide();

    // Whatever the picture's menu runs (a Draw, a switch, the default window, an undo) the label
    // says what is under the pointer afterwards, wherever the pointer went meanwhile.
    if (draw->menu)
        connect(draw->menu, &QMenu::triggered, this, [this] { refreshPointerLabel(); });

    draw->Image1->setMouseTracking(true);
    draw->Image1->installEventFilter(this);
    draw->installEventFilter(this);
}

void PictureGestures::detach()
{
    holder_ = {};
}

std::optional<engine::LastDraw> PictureGestures::lastDraw() const
{
    return draw_ ? draw_->lastDraw : std::nullopt;
}

bool PictureGestures::attached() const
{
    return holder_.read && holder_.write && holder_.draw;
}

model::Inputs PictureGestures::inputs() const
{
    return attached() ? holder_.read() : model::Inputs{};
}

void PictureGestures::write(const model::Inputs &to)
{
    if (!attached())
        return;
    if (const auto written = session_.write(inputs(), to))
        holder_.write(*written);
    updateActions();
}

void PictureGestures::drawn()
{
    if (!attached())
        return;
    session_.drawn(inputs());
    updateActions();
}

Pixel PictureGestures::pixelAt(const QPointF &position) const
{
    // Each bitmap pixel is a block of blockSize() device pixels (see ImageView).
    const qreal scale = draw_->Image1->devicePixelRatioF() / draw_->Image1->blockSize();
    return {static_cast<std::int32_t>(std::floor(position.x() * scale)),
            static_cast<std::int32_t>(std::floor(position.y() * scale))};
}

interact::Shown PictureGestures::shown() const
{
    const TDraw2D &d = *draw_;
    return model::shownOf(d, d.drawn, d.Image1->width() / d.Image1->pictureFactor(),
                          d.Image1->height() / d.Image1->pictureFactor());
}

void PictureGestures::showCursor(interact::Cursor c)
{
    switch (c) {
    case interact::Cursor::OpenHand:
        draw_->Image1->setCursor(Qt::OpenHandCursor);
        break;
    case interact::Cursor::ClosedHand:
        draw_->Image1->setCursor(Qt::ClosedHandCursor);
        break;
    case interact::Cursor::Normal:
        draw_->Image1->unsetCursor();
        break;
    }
}

bool PictureGestures::redraw(const std::optional<model::Inputs> &in)
{
    updateActions();
    if (!in || !attached())
        return false;
    holder_.write(*in);
    auto *app = platform::Application::instance();
    if (!app || app->terminated())
        return false;
    try {
        holder_.draw();
        session_.hold(std::nullopt);
    } catch (const std::exception &e) {
        session_.hold(std::string(e.what()), lastDraw());
    } catch (...) {
        session_.hold(std::string(), lastDraw());
    }
    return true;
}

void PictureGestures::show(const std::optional<model::Inputs> &in)
{
    // A key, an undo or Escape moves the world under a pointer that stays where it was (and
    // Escape sends a dragged vertex home): the label says what is under it now.
    if (redraw(in))
        refreshPointerLabel();
}

void PictureGestures::refreshPointerLabel()
{
    if (draw_.isNull())
        return;
    if (!pointerInMenu_) {
        updatePointerLabel();
        return;
    }
    // The menu had the pointer's moves, and the image control saw none of them: it asks where
    // the pointer is now, and the label shows only over the picture. (Where another window
    // covers the picture there, it covers the label too: the label is a child of the drawing
    // window.)
    const QPointF at = draw_->Image1->mapFromGlobal(QPointF(QCursor::pos()));
    if (!draw_->Image1->isVisible() || !draw_->Image1->rect().contains(at.toPoint())) {
        pointerLabel_->hide();
        return;
    }
    pointerAt_ = at;
    pointerInMenu_ = false;
    showPointerLabel(pointerAt_, pixelAt(pointerAt_));
}

void PictureGestures::settle()
{
    const auto fault = session_.settle(!keysDown_.isEmpty() || wheelSettle_.isActive());
    if (!fault)
        return;
    if (auto *app = platform::Application::instance())
        app->showError(QString::fromStdString(*fault));
}

void PictureGestures::updateActions()
{
    undoAction->setEnabled(session_.canUndo());
    redoAction->setEnabled(session_.canRedo());
    // The menu lists them once they have something to do; until then it is as it always was.
    if (!inMenu_ && (session_.canUndo() || session_.canRedo()) && draw_ && draw_->menu) {
        draw_->menu->addSeparator();
        draw_->menu->addActions({undoAction, redoAction});
        inMenu_ = true;
    }
}

bool PictureGestures::undo()
{
    const auto back = session_.undo(inputs());
    if (!back)
        return false;
    show(back);
    // Chosen from the menu nothing is held, and a fault shows at once; from the keys, on release.
    settle();
    return true;
}

bool PictureGestures::redo()
{
    const auto forward = session_.redo(inputs());
    if (!forward)
        return false;
    show(forward);
    settle();
    return true;
}

bool PictureGestures::mousePress(QMouseEvent *e)
{
    // A release that went elsewhere (a popup took the mouse) ends the drag all the same.
    if (session_.dragging() && !(e->buttons() & button_))
        endDrag(pixelAt(e->position()));
    if (e->button() != Qt::LeftButton && e->button() != Qt::MiddleButton)
        return false;
    const auto button = e->button() == Qt::LeftButton ? interact::Button::Left : interact::Button::Middle;
    if (!session_.press(shown(), inputs(), pixelAt(e->position()), button))
        return session_.dragging();
    button_ = e->button();
    showCursor(interact::Cursor::ClosedHand);
    return true;
}

void PictureGestures::showPointerLabel(const QPointF &at, Pixel p)
{
    const TDraw2D &d = *draw_;
    QString text;
    const int vertex = session_.draggedVertex();
    if (vertex >= 0) {
        const model::Boxes t = inputs().boxes;
        static const char *const names[] = {"A", "B", "C"};
        text = QStringLiteral("%1 (%2, %3)").arg(QLatin1String(names[vertex]), QString::fromStdU16String(t[2 * vertex]),
                                                 QString::fromStdU16String(t[2 * vertex + 1]));
    } else if (const auto view = interact::shownView(shown(), inputs().boxes)) {
        const auto x = interact::columnText(*view, p.x);
        const auto y = interact::rowText(*view, p.y);
        if (x && y)
            text = QStringLiteral("(%1, %2)").arg(QString::fromStdString(*x), QString::fromStdString(*y));
    }
    if (text.isEmpty()) {
        pointerLabel_->hide();
        return;
    }
    pointerLabel_->setText(text);
    pointerLabel_->adjustSize();
    // Below and right of the pointer, turned to the other side near the window's edges.
    const QPoint pointer = d.Image1->mapTo(draw_.data(), at.toPoint());
    const QSize size = pointerLabel_->size();
    const auto placed = [&](bool left, bool above) {
        return QRect(pointer + QPoint(left ? -size.width() - 6 : 14, above ? -size.height() - 8 : 18), size);
    };
    const bool left = pointer.x() + 14 + size.width() > d.width();
    const bool above = pointer.y() + 18 + size.height() > d.height();
    QRect place = placed(left, above);
    // The picture's tooltip is a window of its own, above this one: the label goes to another
    // side of the pointer, or else beside the tooltip, inside the window, rather than under it.
    const QRect tip = toolTipRect();
    if (!tip.isNull() && tip.intersects(place)) {
        const QRect others[] = {placed(left, !above), placed(!left, above), placed(!left, !above),
                                place.translated(0, tip.bottom() + 3 - place.top()),
                                place.translated(0, tip.top() - 3 - place.bottom()),
                                place.translated(tip.right() + 3 - place.left(), 0),
                                place.translated(tip.left() - 3 - place.right(), 0)};
        for (const QRect &other : others) {
            if (d.rect().contains(other) && !tip.intersects(other)) {
                place = other;
                break;
            }
        }
    }
    pointerLabel_->move(place.topLeft());
    pointerLabel_->raise();
    pointerLabel_->show();
}

QRect PictureGestures::toolTipRect() const
{
    for (const QWidget *w : QApplication::topLevelWidgets())
        if (w->windowType() == Qt::ToolTip && w->isVisible())
            return {draw_->mapFromGlobal(w->geometry().topLeft()), w->size()};
    return {};
}

bool PictureGestures::showToolTip(QHelpEvent *e)
{
    // Shown as the image control would show it, with the legend of the switches as they are
    // now; then the label moves out of its way.
    draw_->updateLegend();
    QToolTip::showText(e->globalPos(), draw_->Image1->toolTip(), draw_->Image1);
    updatePointerLabel();
    return true;
}

void PictureGestures::updatePointerLabel()
{
    if (pointerLabel_->isVisible())
        showPointerLabel(pointerAt_, pixelAt(pointerAt_));
}

bool PictureGestures::mouseMove(QMouseEvent *e)
{
    const Pixel p = pixelAt(e->position());
    pointerAt_ = e->position();
    pointerInMenu_ = false;
    // The label, once per move, after whatever the move draws.
    const auto label = qScopeGuard([this, e, p] {
        if (!draw_.isNull())
            showPointerLabel(e->position(), p);
    });
    if (!session_.dragging()) {
        if (e->buttons() == Qt::NoButton)
            showCursor(session_.hover(shown(), p));
        return false;
    }
    if (!(e->buttons() & button_)) {
        endDrag(p);
        return true;
    }
    redraw(session_.move(inputs(), p));
    return true;
}

bool PictureGestures::mouseRelease(QMouseEvent *e)
{
    if (!session_.dragging() || e->button() != button_)
        return false;
    endDrag(pixelAt(e->position()));
    return true;
}

void PictureGestures::endDrag(Pixel at)
{
    session_.release(inputs());
    button_ = Qt::NoButton;
    updateActions();
    showCursor(session_.hover(shown(), at));
    // The drag ends here: a fault of where it ended shows now, once.
    settle();
}

bool PictureGestures::wheel(QWheelEvent *e)
{
    if (session_.dragging())
        return true;
    // 120 eighths of a degree to a notch; finer wheels add up to whole notches.
    wheelRemainder_ += e->angleDelta().y();
    const int notches = wheelRemainder_ / 120;
    wheelRemainder_ -= notches * 120;
    wheelSettle_.start();
    // The wheel turns over the picture: the label shows there, whatever hid it before.
    pointerAt_ = e->position();
    pointerInMenu_ = false;
    if (redraw(session_.wheel(shown(), inputs(), pixelAt(e->position()), notches)))
        showPointerLabel(pointerAt_, pixelAt(pointerAt_));
    return true;
}

bool PictureGestures::keyPress(QKeyEvent *e)
{
    // Escape takes back the drag going on: the texts and the picture from before its press.
    if (e->key() == Qt::Key_Escape && session_.dragging()) {
        show(session_.cancel(inputs()));
        button_ = Qt::NoButton;
        showCursor(interact::Cursor::Normal);
        settle();
        return true;
    }
    const Qt::KeyboardModifiers mods = e->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (mods != Qt::NoModifier)
        return false;
    interact::Key k;
    switch (e->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal: // + without Shift on most keyboards
        k = interact::Key::ZoomIn;
        break;
    case Qt::Key_Minus:
        k = interact::Key::ZoomOut;
        break;
    case Qt::Key_Left:
        k = interact::Key::Left;
        break;
    case Qt::Key_Right:
        k = interact::Key::Right;
        break;
    case Qt::Key_Up:
        k = interact::Key::Up;
        break;
    case Qt::Key_Down:
        k = interact::Key::Down;
        break;
    case Qt::Key_Home:
        k = interact::Key::Home;
        break;
    default:
        return false;
    }
    keysDown_.insert(e->key());
    show(session_.key(shown(), inputs(), k));
    return true;
}

bool PictureGestures::eventFilter(QObject *watched, QEvent *event)
{
    // isNull and drawObject_ never cast: while the drawing window is being destroyed it is no
    // longer a TDraw2D, and it still sends events (focus out, deactivation) on the way.
    if (draw_.isNull())
        return false;
    // The tooltip's legend needs no holder: it stays up to date once the panel has gone.
    if (event->type() == QEvent::ToolTip)
        return watched == draw_->Image1 && showToolTip(static_cast<QHelpEvent *>(event));
    if (!attached())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return watched == draw_->Image1 && mousePress(static_cast<QMouseEvent *>(event));
    case QEvent::MouseMove:
        return watched == draw_->Image1 && mouseMove(static_cast<QMouseEvent *>(event));
    case QEvent::MouseButtonRelease:
        return watched == draw_->Image1 && mouseRelease(static_cast<QMouseEvent *>(event));
    case QEvent::Wheel:
        return watched == draw_->Image1 && wheel(static_cast<QWheelEvent *>(event));
    case QEvent::Leave:
        if (watched == draw_->Image1 && !session_.dragging())
            pointerLabel_->hide();
        return false;
    case QEvent::Resize:
        // Another picture size: the pointer stands over another point now, and the label waits
        // for its next move.
        if (watched == draw_->Image1 && !session_.dragging())
            pointerLabel_->hide();
        return false;
    case QEvent::ContextMenu:
        // No menu in the middle of a drag: it would take the mouse away from it. Otherwise the
        // menu has the pointer from now on, and the image control sees none of its moves.
        if (watched != draw_->Image1)
            return false;
        if (session_.dragging())
            return true;
        pointerInMenu_ = true;
        pointerLabel_->hide();
        return false;
    case QEvent::ShortcutOverride: {
        // Keys that reach a shortcut (Ctrl+Z held down) are held too.
        auto *k = static_cast<QKeyEvent *>(event);
        if (!k->isAutoRepeat())
            keysDown_.insert(k->key());
        return false;
    }
    case QEvent::KeyPress:
        return watched == drawObject_ && keyPress(static_cast<QKeyEvent *>(event));
    case QEvent::KeyRelease: {
        auto *k = static_cast<QKeyEvent *>(event);
        if (!k->isAutoRepeat()) {
            keysDown_.remove(k->key());
            settle();
        }
        return false;
    }
    case QEvent::FocusOut:
    case QEvent::WindowDeactivate:
        // Releases seen by no one: whatever was held is let go.
        if (watched == drawObject_) {
            keysDown_.clear();
            settle();
        }
        return false;
    default:
        return false;
    }
}
