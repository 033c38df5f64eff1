// The gesture in progress, its steps in the history, and the fault held back until it ends.
#include "model/Session.h"

namespace model {

interact::Shown shownOf(const engine::Drawing &d, bool drawn, int width, int height)
{
    return {drawn, {d.x1, d.x2, d.y1, d.y2}, {planePointOf(d.A), planePointOf(d.B), planePointOf(d.C)}, width, height};
}

void Session::drawn(const Inputs &now)
{
    if (!gestures_.dragging() && formulasRead(now))
        history_.commit(now);
}

bool Session::press(const interact::Shown &shown, const Inputs &now, interact::Pixel at, interact::Button button,
                    int grabRadius)
{
    if (!gestures_.press(shown, now.boxes, at, button, grabRadius))
        return false;
    pressed_ = now;
    return true;
}

bool Session::pinch(const interact::Shown &shown, const Inputs &now, interact::Pixel a, interact::Pixel b)
{
    const bool panning = gestures_.dragging();
    if (!gestures_.pinch(shown, now.boxes, a, b))
        return false;
    if (!panning)
        pressed_ = now;
    return true;
}

namespace {

// The inputs with the boxes a gesture wrote, the map and the rest kept; empty when it wrote none.
std::optional<Inputs> withBoxes(const Inputs &now, const std::optional<interact::Texts> &texts)
{
    if (!texts)
        return std::nullopt;
    Inputs next = now;
    next.boxes = *texts;
    return next;
}

} // namespace

std::optional<Inputs> Session::pinchMove(const Inputs &now, interact::Pixel a, interact::Pixel b)
{
    return withBoxes(now, gestures_.pinchMove(now.boxes, a, b));
}

std::optional<Inputs> Session::move(const Inputs &now, interact::Pixel to)
{
    return withBoxes(now, gestures_.move(now.boxes, to));
}

void Session::release(const Inputs &now)
{
    if (!gestures_.dragging())
        return;
    gestures_.release();
    if (now == pressed_)
        return;
    history_.commit(pressed_);
    history_.commit(now);
}

std::optional<Inputs> Session::cancel(const Inputs &now)
{
    if (!gestures_.dragging())
        return std::nullopt;
    gestures_.release();
    if (now == pressed_)
        return std::nullopt;
    return pressed_;
}

std::optional<Inputs> Session::step(const Inputs &before, const std::optional<interact::Texts> &texts)
{
    const std::optional<Inputs> next = withBoxes(before, texts);
    if (next) {
        history_.commit(before);
        history_.commit(*next);
    }
    return next;
}

void Session::hold(std::optional<std::string> fault, const std::optional<engine::LastDraw> &last)
{
    // A box's value too large for a real number, or the map failing at a vertex, stays as it
    // is whatever the window; every other step fails on the window's scale or on a pixel
    // beyond the pixels' range, which magnifying only takes further out.
    const bool windowFree = last && (last->progress.step == engine::DrawStep::ReadBox || last->progress.step == engine::DrawStep::Image);
    heldStopsZoomIn_ = fault && !windowFree;
    held_ = std::move(fault);
}

std::optional<Inputs> Session::wheel(const interact::Shown &shown, const Inputs &now, interact::Pixel at, int notches)
{
    if (gestures_.dragging() || (heldStopsZoomIn_ && notches > 0))
        return std::nullopt;
    return step(now, gestures_.wheel(shown, now.boxes, at, notches));
}

std::optional<Inputs> Session::key(const interact::Shown &shown, const Inputs &now, interact::Key k)
{
    if (gestures_.dragging() || (heldStopsZoomIn_ && k == interact::Key::ZoomIn))
        return std::nullopt;
    return step(now, gestures_.key(shown, now.boxes, k));
}

std::optional<Inputs> Session::write(const Inputs &now, const Inputs &to)
{
    if (gestures_.dragging() || to == now)
        return std::nullopt;
    history_.commit(now);
    history_.commit(to);
    return to;
}

std::optional<Inputs> Session::undo(const Inputs &now)
{
    if (gestures_.dragging())
        return std::nullopt;
    return history_.undo(now);
}

std::optional<Inputs> Session::redo(const Inputs &now)
{
    if (gestures_.dragging())
        return std::nullopt;
    return history_.redo(now);
}

std::optional<std::string> Session::settle(bool keyOrWheelBusy)
{
    if (!held_ || gestures_.dragging() || keyOrWheelBusy)
        return std::nullopt;
    std::optional<std::string> fault = std::move(held_);
    held_.reset();
    heldStopsZoomIn_ = false;
    return fault;
}

} // namespace model
