// The picture's gestures on the desktop: dragging a vertex, zooming with the wheel and the keys,
// panning, the default window, and undo and redo; wired to the drawing window and the panel's
// boxes, with the rules themselves in interact.
#pragma once

#include "History.h"
#include "Navigate.h"
#include "View.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>
#include <optional>

class QAction;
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
    QAction *UndoAction = nullptr;
    QAction *RedoAction = nullptr;

    // The ten texts the Draw action reads, from the boxes, and into them.
    interact::Texts texts() const;
    void setTexts(const interact::Texts &t);

    // Undoes or redoes one step and draws at once; false when there is none.
    bool Undo();
    bool Redo();

    // A wheel turn ends when no notch has come for this long; only then may an error box show.
    static constexpr int kWheelSettleMs = 400;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Mode { None, Vertex, Pan };

    bool mousePress(QMouseEvent *e);
    bool mouseMove(QMouseEvent *e);
    bool mouseRelease(QMouseEvent *e);
    void endDrag(interact::Pixel at);
    bool wheel(QWheelEvent *e);
    bool keyPress(QKeyEvent *e);

    // The bitmap pixel under a position of the image control.
    interact::Pixel pixelAt(const QPointF &position) const;
    // The view of the picture shown (once drawn), else of the window the boxes hold.
    std::optional<interact::View> shownView() const;
    // The view of the window the boxes hold: the one the next Draw forms.
    std::optional<interact::View> boxView() const;
    // A vertex of the picture shown that a press at the pixel would grab.
    std::optional<int> vertexAt(interact::Pixel p) const;

    // The Draw action from the boxes, as a click on Draw, but a fault is kept for later instead
    // of its error box: the box may only show once nothing is held (settle).
    void draw();
    // Shows the kept fault's error box, once, unless a button, a key or the wheel is still busy.
    void settle();
    // One step from the gesture's start to now, and the menu's entries kept up to date.
    void record(const interact::Texts &before);
    void updateActions();
    void setWindowTexts(const interact::WindowTexts &w);
    // A whole gesture at once (wheel notch, key): the boxes changed, drawn, one step.
    void apply(const std::optional<interact::WindowTexts> &w);

    QPointer<TDraw2D> draw_;
    QPointer<TControl_Panel> panel_;
    interact::History history_;

    Mode mode_ = Mode::None;
    Qt::MouseButton button_ = Qt::NoButton;
    int vertex_ = -1;
    interact::Pixel pressPixel_;
    interact::View pressView_;
    interact::Texts pressTexts_;

    std::optional<QString> fault_; // the message of the last Draw's fault, not yet shown
    QSet<int> keysDown_;
    QTimer wheelSettle_;
    int wheelRemainder_ = 0; // eighths of a degree short of a whole notch
    bool inMenu_ = false;
};
