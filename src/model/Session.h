// What the program knows between two events of the picture, for every front end: the gesture in
// progress, the undo history of the inputs, and the fault of a Draw made during a gesture, held
// back until the gesture ends. The front end feeds in events with the inputs its boxes hold,
// writes the inputs that come out into its boxes and draws them.
#pragma once

#include "engine/Drawing.h"
#include "interact/Gestures.h"
#include "model/History.h"
#include "model/Inputs.h"

#include <optional>
#include <string>

namespace model {

// A wheel turn ends when no notch has come for this long; only then may its fault show.
inline constexpr int kWheelSettleMs = 400;

// The picture on show, as the gestures see it: the drawing's world window and vertices, whether
// anything was drawn, and the size the picture is shown at.
interact::Shown shownOf(const engine::Drawing &d, bool drawn, int width, int height);

class Session {
public:
    // A Draw the user asked for (the Draw button, its keys, a switch): inputs that differ from
    // the history's last step are a step of their own. During a drag the drag makes the step; a
    // Draw under formulas that do not read draws nothing and is no step.
    void drawn(const Inputs &now);

    interact::Cursor hover(const interact::Shown &shown, interact::Pixel at) const { return gestures_.hover(shown, at); }
    bool dragging() const { return gestures_.dragging(); }
    // The vertex being dragged (0 A, 1 B, 2 C), or -1.
    int draggedVertex() const { return gestures_.draggedVertex(); }
    // A press starts a drag (see interact::Gestures::press); moves give the inputs to write and
    // draw; the release makes the drag from press to there one step.
    // A finger or a pen presses with the grab radius of interact::grabRadius.
    bool press(const interact::Shown &shown, const Inputs &now, interact::Pixel at, interact::Button button,
               int grabRadius = interact::kGrabRadius);
    // Two fingers (see interact::Gestures::pinch): alone, or out of the one-finger pan under
    // way, whose press the step starts from; the release ends it as one step.
    bool pinch(const interact::Shown &shown, const Inputs &now, interact::Pixel a, interact::Pixel b);
    std::optional<Inputs> pinchMove(const Inputs &now, interact::Pixel a, interact::Pixel b);
    std::optional<Inputs> move(const Inputs &now, interact::Pixel to);
    void release(const Inputs &now);
    // Escape during a drag: the drag ends without a step, and the inputs from before its press
    // come back (empty when the boxes hold them still).
    std::optional<Inputs> cancel(const Inputs &now);
    // A wheel turn or a key: the inputs to write and draw, one step. Nothing during a drag, and
    // no zoom in while a fault of this gesture's last Draw that magnifying makes worse is held:
    // a window too small, an axis, a vertex or an image too far out for the pixels goes further
    // out, and each notch would be one more failing step to undo. Zooming out and panning go
    // on, and so does zooming in past a fault the window does not change (the map fails at a
    // vertex, a value too large for a real number).
    std::optional<Inputs> wheel(const interact::Shown &shown, const Inputs &now, interact::Pixel at, int notches);
    std::optional<Inputs> key(const interact::Shown &shown, const Inputs &now, interact::Key k);
    // The inputs set at once (the default triangle and window, an example): one step, after
    // what was typed since the last step; nothing during a drag or when the boxes hold them
    // already.
    std::optional<Inputs> write(const Inputs &now, const Inputs &to);
    // One step back or forward from the inputs the boxes hold; nothing during a drag.
    std::optional<Inputs> undo(const Inputs &now);
    std::optional<Inputs> redo(const Inputs &now);
    bool canUndo() const { return history_.canUndo(); }
    bool canRedo() const { return history_.canRedo(); }

    // The fault of the last Draw made for a gesture (its message), or none when that
    // Draw drew: kept until the gesture ends. last: how far that Draw went (the drawing's
    // lastDraw), which tells whether zooming in is to stop; unknown, it stops.
    void hold(std::optional<std::string> fault, const std::optional<engine::LastDraw> &last = std::nullopt);
    // The fault to show now, once: when one is held and nothing is busy any more (no drag, and
    // no key held or wheel turning, as the front end says).
    std::optional<std::string> settle(bool keyOrWheelBusy);

private:
    // A step made by a gesture from `before`: texts typed since the last step become one first.
    std::optional<Inputs> step(const Inputs &before, const std::optional<interact::Texts> &texts);

    interact::Gestures gestures_;
    History history_;
    Inputs pressed_; // the inputs when the drag began
    std::optional<std::string> held_;
    bool heldStopsZoomIn_ = false;
};

} // namespace model
