// The picture's gestures on the desktop: the drawing window's mouse, wheel and keys fed to the
// program's model, the boxes written and drawn as a click on Draw would, and the error box held
// back while a button, a key or the wheel is still busy.
#pragma once

#include "model/Session.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>
#include <array>
#include <functional>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QMouseEvent;
class QKeyEvent;
class QWheelEvent;
class MapWindow;
class TDraw2D;

class PictureGestures : public QObject {
    Q_OBJECT
public:
    // Watches the drawing window and its image control; owned by the drawing window. boxes are
    // the ten edit boxes in the order the Draw action reads them; drawBoxes runs the Draw action
    // on them, raising its fault.
    PictureGestures(TDraw2D *draw, const std::array<QLineEdit *, 10> &boxes, std::function<void()> drawBoxes);

    // "Undo" (Ctrl+Z) and "Redo" (Ctrl+Shift+Z, Ctrl+Y): their keys work in the drawing window
    // from the start; the picture's menu lists them once there is a step in the history.
    QAction *undoAction = nullptr;
    QAction *redoAction = nullptr;

    // The Map window, once it is made: its boxes hold the map's formulas. Until then the map is
    // the built-in one (no other can be in the history before the window exists).
    void setMapWindow(MapWindow *window);

    // What the boxes hold (the ten, and the Map window's), and into them.
    model::Inputs inputs() const;
    void setInputs(const model::Inputs &in);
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

    // Whether the boxes are all still there (the panel goes first when the program ends).
    bool boxesLive() const;
    // The bitmap pixel under a position of the image control.
    interact::Pixel pixelAt(const QPointF &position) const;
    // The picture on show, from the drawing window's fields.
    interact::Shown shown() const;
    void showCursor(interact::Cursor c);

    // Writes the texts, if any, and runs the Draw action from the boxes as a click on Draw
    // would, but keeps a fault for later instead of its error box (settle shows it).
    void show(const std::optional<model::Inputs> &in);
    // Shows the kept fault's error box, once, unless a button, a key or the wheel is still busy.
    void settle();
    void updateActions();
    // The label beside the pointer: the world point under it, or while a vertex is dragged the
    // vertex's name and coordinates; hidden when the pointer leaves the picture.
    void showPointerLabel(const QPointF &at, interact::Pixel p);

    QPointer<TDraw2D> draw_;
    QObject *drawObject_ = nullptr; // the same window, for comparisons that must not cast
    std::array<QPointer<QLineEdit>, 10> boxes_;
    QPointer<MapWindow> mapWindow_;
    std::function<void()> drawBoxes_;
    model::Session session_;
    Qt::MouseButton button_ = Qt::NoButton; // the button of the drag going on

    QSet<int> keysDown_;
    QTimer wheelSettle_;
    int wheelRemainder_ = 0; // eighths of a degree short of a whole notch
    bool inMenu_ = false;
    QLabel *pointerLabel_ = nullptr; // a child of the drawing window, above the image control
    QPointF pointerAt_; // where the pointer last moved, in the image control's coordinates
};
