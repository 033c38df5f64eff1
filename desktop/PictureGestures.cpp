// The picture's gestures on the desktop: mouse, wheel and keys of the drawing window turned into
// box texts by interact's rules, then the Draw action, as a click on Draw would run it.
#include "desktop/PictureGestures.h"

#include "desktop/platform/Application.h"
#include "desktop/BoxHints.h"
#include "desktop/ControlPanel.h"
#include "desktop/Graph2d_2005.h"
#include "desktop/platform/ImageView.h"
#include "engine/Draw.h"
#include "interact/ShortText.h"

#include <QAction>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QScopeGuard>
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

PictureGestures::PictureGestures(TDraw2D *draw, TControl_Panel *panel) : QObject(draw), draw_(draw), drawObject_(draw), panel_(panel)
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
            Texts defaults;
            for (std::size_t i = 0; i < defaults.size(); ++i)
                defaults[i] = std::u16string(engine::kDefaultTexts[i]);
            show(gestures_.write(texts(), defaults));
            settle();
        });

    wheelSettle_.setSingleShot(true);
    wheelSettle_.setInterval(kWheelSettleMs);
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

    draw->Image1->setMouseTracking(true);
    draw->Image1->installEventFilter(this);
    draw->installEventFilter(this);
}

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
        if (boxes[i]->text() != text)
            writeBox(boxes[i], text);
    }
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
    return {d.drawn, {d.x1, d.x2, d.y1, d.y2}, {{{d.A.x, d.A.y}, {d.B.x, d.B.y}, {d.C.x, d.C.y}}},
            d.Image1->width() / d.Image1->pictureFactor(), d.Image1->height() / d.Image1->pictureFactor()};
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

void PictureGestures::show(const std::optional<Texts> &t)
{
    updateActions();
    if (!t)
        return;
    setTexts(*t);
    auto *app = platform::Application::instance();
    if (!panel_ || !app || app->terminated())
        return;
    try {
        panel_->Triangle(panel_->Start_Button);
        fault_.reset();
    } catch (const std::exception &e) {
        fault_ = QString::fromUtf8(e.what());
    } catch (...) {
        fault_ = QString();
    }
}

void PictureGestures::settle()
{
    if (!fault_ || gestures_.dragging() || !keysDown_.isEmpty() || wheelSettle_.isActive())
        return;
    const QString message = *fault_;
    fault_.reset();
    if (auto *app = platform::Application::instance())
        app->showError(message);
}

void PictureGestures::updateActions()
{
    undoAction->setEnabled(gestures_.canUndo());
    redoAction->setEnabled(gestures_.canRedo());
    // The menu lists them once they have something to do; until then it is as it always was.
    if (!inMenu_ && (gestures_.canUndo() || gestures_.canRedo()) && draw_ && draw_->menu) {
        draw_->menu->addSeparator();
        draw_->menu->addActions({undoAction, redoAction});
        inMenu_ = true;
    }
}

bool PictureGestures::undo()
{
    const auto back = gestures_.undo(texts());
    if (!back)
        return false;
    show(back);
    // Chosen from the menu nothing is held, and a fault shows at once; from the keys, on release.
    settle();
    return true;
}

bool PictureGestures::redo()
{
    const auto forward = gestures_.redo(texts());
    if (!forward)
        return false;
    show(forward);
    settle();
    return true;
}

bool PictureGestures::mousePress(QMouseEvent *e)
{
    // A release that went elsewhere (a popup took the mouse) ends the drag all the same.
    if (gestures_.dragging() && !(e->buttons() & button_))
        endDrag(pixelAt(e->position()));
    if (e->button() != Qt::LeftButton && e->button() != Qt::MiddleButton)
        return false;
    const auto button = e->button() == Qt::LeftButton ? interact::Button::Left : interact::Button::Middle;
    if (!gestures_.press(shown(), texts(), pixelAt(e->position()), button))
        return gestures_.dragging();
    button_ = e->button();
    showCursor(gestures_.dragCursor());
    return true;
}

void PictureGestures::showPointerLabel(const QPointF &at, Pixel p)
{
    const TDraw2D &d = *draw_;
    QString text;
    const int vertex = gestures_.draggedVertex();
    if (vertex >= 0) {
        const Texts t = texts();
        static const char *const names[] = {"A", "B", "C"};
        text = QStringLiteral("%1 (%2, %3)").arg(QLatin1String(names[vertex]), QString::fromStdU16String(t[2 * vertex]),
                                                 QString::fromStdU16String(t[2 * vertex + 1]));
    } else if (const auto view = interact::shownView(shown(), texts())) {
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
    QPoint place = d.Image1->mapTo(draw_.data(), at.toPoint()) + QPoint(14, 18);
    if (place.x() + pointerLabel_->width() > d.width())
        place.rx() -= pointerLabel_->width() + 20;
    if (place.y() + pointerLabel_->height() > d.height())
        place.ry() -= pointerLabel_->height() + 26;
    pointerLabel_->move(place);
    pointerLabel_->raise();
    pointerLabel_->show();
}

bool PictureGestures::mouseMove(QMouseEvent *e)
{
    const Pixel p = pixelAt(e->position());
    const auto label = qScopeGuard([this, e, p] {
        if (!draw_.isNull())
            showPointerLabel(e->position(), p);
    });
    if (!gestures_.dragging()) {
        if (e->buttons() == Qt::NoButton)
            showCursor(gestures_.hover(shown(), p));
        return false;
    }
    if (!(e->buttons() & button_)) {
        endDrag(p);
        return true;
    }
    show(gestures_.move(texts(), p));
    return true;
}

bool PictureGestures::mouseRelease(QMouseEvent *e)
{
    if (!gestures_.dragging() || e->button() != button_)
        return false;
    endDrag(pixelAt(e->position()));
    return true;
}

void PictureGestures::endDrag(Pixel at)
{
    gestures_.release(texts());
    button_ = Qt::NoButton;
    updateActions();
    showCursor(gestures_.hover(shown(), at));
    // The drag ends here: a fault of where it ended shows now, once.
    settle();
}

bool PictureGestures::wheel(QWheelEvent *e)
{
    if (gestures_.dragging())
        return true;
    // 120 eighths of a degree to a notch; finer wheels add up to whole notches.
    wheelRemainder_ += e->angleDelta().y();
    const int notches = wheelRemainder_ / 120;
    wheelRemainder_ -= notches * 120;
    wheelSettle_.start();
    show(gestures_.wheel(shown(), texts(), pixelAt(e->position()), notches));
    return true;
}

bool PictureGestures::keyPress(QKeyEvent *e)
{
    // Escape takes back the drag going on: the texts and the picture from before its press.
    if (e->key() == Qt::Key_Escape && gestures_.dragging()) {
        show(gestures_.cancel(texts()));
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
    show(gestures_.key(shown(), texts(), k));
    return true;
}

bool PictureGestures::eventFilter(QObject *watched, QEvent *event)
{
    // isNull and drawObject_ never cast: while the drawing window is being destroyed it is no
    // longer a TDraw2D, and it still sends events (focus out, deactivation) on the way.
    if (draw_.isNull() || panel_.isNull())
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
        if (watched == draw_->Image1 && !gestures_.dragging())
            pointerLabel_->hide();
        return false;
    case QEvent::ContextMenu:
        // No menu in the middle of a drag: it would take the mouse away from it.
        return watched == draw_->Image1 && gestures_.dragging();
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
