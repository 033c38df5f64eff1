// The picture's gestures on the desktop: the drawing window's mouse, wheel and keys fed to the
// program's model, the boxes written and drawn as a click on Draw would, and the error box held
// back while a button, a key or the wheel is still busy.
#pragma once

#include "model/Session.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>

class QAction;
class QHelpEvent;
class QLabel;
class QMouseEvent;
class QKeyEvent;
class QWheelEvent;
class TDraw2D;

class PictureGestures : public QObject {
    Q_OBJECT
public:
    // Where the inputs the gestures work on are held (the control panel's boxes and the Map
    // window's): read reads them, write writes them as the program writes a box, and draw runs
    // the Draw action on them, raising its fault.
    struct Holder {
        std::function<model::Inputs()> read;
        std::function<void(const model::Inputs &)> write;
        std::function<void()> draw;
    };

    // Watches the drawing window and its image control; owned by the drawing window.
    PictureGestures(TDraw2D *draw, Holder holder);

    // The holder is going (the panel goes first when the program ends): from now on the
    // gestures neither read, write nor draw.
    void detach();

    // "Undo" (Ctrl+Z) and "Redo" (Ctrl+Shift+Z, Ctrl+Y): their keys work in the drawing window
    // from the start; the picture's menu lists them once there is a step in the history.
    QAction *undoAction = nullptr;
    QAction *redoAction = nullptr;

    // Inputs set at once (an example): one step above what was typed, written into the boxes,
    // not drawn; nothing during a drag.
    void write(const model::Inputs &to);

    // A Draw the user asked for, of what the boxes hold: a step when they changed since the last.
    void drawn();

    // Undoes or redoes one step and draws at once; false when there is none.
    bool undo();
    bool redo();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool mousePress(QMouseEvent *e);
    bool mouseMove(QMouseEvent *e);
    bool mouseRelease(QMouseEvent *e);
    void endDrag(interact::Pixel at);
    bool wheel(QWheelEvent *e);
    bool keyPress(QKeyEvent *e);

    // Whether there is still a holder of the inputs, and what it holds (nothing without one).
    bool attached() const;
    model::Inputs inputs() const;
    // The bitmap pixel under a position of the image control.
    interact::Pixel pixelAt(const QPointF &position) const;
    // The picture on show, from the drawing window's fields.
    interact::Shown shown() const;
    void showCursor(interact::Cursor c);

    // Writes the texts, if any, and runs the Draw action from the boxes as a click on Draw
    // would, but keeps a fault for later instead of its error box (settle shows it); returns
    // whether it ran.
    bool redraw(const std::optional<model::Inputs> &in);
    // redraw, then the pointer's label, if shown, says what is under the pointer now.
    void show(const std::optional<model::Inputs> &in);
    // Shows the kept fault's error box, once, unless a button, a key or the wheel is still busy.
    void settle();
    void updateActions();
    // The label beside the pointer: the world point under it, or while a vertex is dragged the
    // vertex's name and coordinates; hidden when the pointer leaves the picture; placed
    // away from the picture's tooltip where that shows.
    void showPointerLabel(const QPointF &at, interact::Pixel p);
    // Where a tooltip shows, in the drawing window's coordinates; null when none does.
    QRect toolTipRect() const;
    // The picture's tooltip, its legend up to date, and the label out of its way.
    bool showToolTip(QHelpEvent *e);
    // The label, if shown, again for the pointer's last place: the picture under it has
    // changed, or a tooltip has come where it stood.
    void updatePointerLabel();
    // After a redraw: the label, if shown, at the pointer's place in the new picture; after the
    // picture's menu, at the pointer's place now, or hidden unless that is over the picture.
    void refreshPointerLabel();
    // How far the drawing window's last Draw went, for the session to judge its fault.
    std::optional<engine::LastDraw> lastDraw() const;

    QPointer<TDraw2D> draw_;
    QObject *drawObject_ = nullptr; // the same window, for comparisons that must not cast
    Holder holder_;
    model::Session session_;
    Qt::MouseButton button_ = Qt::NoButton; // the button of the drag going on

    QSet<int> keysDown_;
    QTimer wheelSettle_;
    int wheelRemainder_ = 0; // eighths of a degree short of a whole notch
    bool inMenu_ = false;
    QLabel *pointerLabel_ = nullptr; // a child of the drawing window, above the image control
    QPointF pointerAt_; // where the pointer last moved, in the image control's coordinates
    bool pointerInMenu_ = false; // the menu has had the pointer since its last move here
};
