// The picture's gestures on the desktop: the drawing window's mouse, wheel and keys fed to
// interact's rules, the boxes written and drawn as a click on Draw would, and the error box held
// back while a button, a key or the wheel is still busy.
#pragma once

#include "interact/Gestures.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>
#include <optional>

class QAction;
class QLabel;
class QMouseEvent;
class QKeyEvent;
class QWheelEvent;
class TControl_Panel;
class TDraw2D;

class PictureGestures : public QObject {
    Q_OBJECT
public:
    // Watches the drawing window and its image control; owned by the drawing window.
    PictureGestures(TDraw2D *draw, TControl_Panel *panel);

    // "Undo" (Ctrl+Z) and "Redo" (Ctrl+Shift+Z, Ctrl+Y): their keys work in the drawing window
    // from the start; the picture's menu lists them once there is a step in the history.
    QAction *undoAction = nullptr;
    QAction *redoAction = nullptr;

    // The ten texts the Draw action reads, from the boxes, and into them.
    interact::Texts texts() const;
    void setTexts(const interact::Texts &t);

    // Undoes or redoes one step and draws at once; false when there is none.
    bool undo();
    bool redo();

    // A wheel turn ends when no notch has come for this long; only then may an error box show.
    static constexpr int kWheelSettleMs = 400;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool mousePress(QMouseEvent *e);
    bool mouseMove(QMouseEvent *e);
    bool mouseRelease(QMouseEvent *e);
    void endDrag(interact::Pixel at);
    bool wheel(QWheelEvent *e);
    bool keyPress(QKeyEvent *e);

    // The bitmap pixel under a position of the image control.
    interact::Pixel pixelAt(const QPointF &position) const;
    // The picture on show, from the drawing window's fields.
    interact::Shown shown() const;
    void showCursor(interact::Cursor c);

    // Writes the texts, if any, and runs the Draw action from the boxes as a click on Draw
    // would, but keeps a fault for later instead of its error box (settle shows it).
    void show(const std::optional<interact::Texts> &t);
    // Shows the kept fault's error box, once, unless a button, a key or the wheel is still busy.
    void settle();
    void updateActions();
    // The label beside the pointer: the world point under it, or while a vertex is dragged the
    // vertex's name and coordinates; hidden when the pointer leaves the picture.
    void showPointerLabel(const QPointF &at, interact::Pixel p);

    QPointer<TDraw2D> draw_;
    QObject *drawObject_ = nullptr; // the same window, for comparisons that must not cast
    QPointer<TControl_Panel> panel_;
    interact::Gestures gestures_;
    Qt::MouseButton button_ = Qt::NoButton; // the button of the drag going on

    std::optional<QString> fault_; // the message of the last Draw's fault, not yet shown
    QSet<int> keysDown_;
    QTimer wheelSettle_;
    int wheelRemainder_ = 0; // eighths of a degree short of a whole notch
    bool inMenu_ = false;
    QLabel *pointerLabel_ = nullptr; // a child of the drawing window, above the image control
};
