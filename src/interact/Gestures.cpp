// The picture's gestures: which one a press starts and what each event writes into the boxes.
#include "interact/Gestures.h"

#include "interact/ShortText.h"

#include <algorithm>
#include <string>

namespace interact {

namespace {

std::u16string widened(const std::string &s)
{
    return std::u16string(s.begin(), s.end()); // the texts are ASCII
}

std::optional<double> boxValue(const std::u16string &text)
{
    return valueOf(std::u16string_view(text));
}

// Boxes 6 to 9 hold x1, x2, y1, y2, the same order windowOf reads them in.
void putWindow(Texts &t, const WindowTexts &w)
{
    t[6] = widened(w.x1);
    t[7] = widened(w.x2);
    t[8] = widened(w.y1);
    t[9] = widened(w.y2);
}

} // namespace

// If any single box fails to parse, there is no window at all.
std::optional<Window> windowOf(const Texts &texts)
{
    const auto x1 = boxValue(texts[6]), x2 = boxValue(texts[7]), y1 = boxValue(texts[8]), y2 = boxValue(texts[9]);
    if (!x1 || !x2 || !y1 || !y2)
        return std::nullopt;
    return Window{*x1, *x2, *y1, *y2};
}

std::optional<View> viewOf(const Texts &texts, int width, int height)
{
    const auto w = windowOf(texts);
    if (!w)
        return std::nullopt;
    return viewOf(*w, width, height);
}

// Before the first drawing the boxes decide the view; after it, the window actually drawn does, so
// a gesture acts on what is visible even if the boxes have been edited since.
std::optional<View> shownView(const Shown &shown, const Texts &texts)
{
    if (!shown.drawn)
        return viewOf(texts, shown.width, shown.height);
    return viewOf(shown.window, shown.width, shown.height);
}

namespace {

std::optional<int> vertexAt(const Shown &shown, Pixel at, int radius)
{
    // Only vertices that are drawn can be grabbed.
    if (!shown.drawn)
        return std::nullopt;
    const auto view = viewOf(shown.window, shown.width, shown.height);
    if (!view)
        return std::nullopt;
    return grabbedVertex(*view, shown.vertices, at, radius);
}

} // namespace

// While dragging, the drag's cursor is shown. Hover tests with kGrabRadius, while press uses the
// radius its caller passes.
Cursor Gestures::hover(const Shown &shown, Pixel at) const
{
    if (dragging())
        return dragCursor();
    return vertexAt(shown, at, kGrabRadius) ? Cursor::OpenHand : Cursor::Normal;
}

// Refused while a gesture is under way or when there is no view. A left press on a vertex drags
// that vertex; any other press pans. The press pixel and view are kept so that each move is
// computed from them rather than added to the last move.
bool Gestures::press(const Shown &shown, const Texts &texts, Pixel at, Button button, int grabRadius)
{
    if (dragging())
        return false;
    const auto view = shownView(shown, texts);
    if (!view)
        return false;
    const auto vertex = button == Button::Left ? vertexAt(shown, at, grabRadius) : std::nullopt;
    mode_ = vertex ? Mode::Vertex : Mode::Pan;
    vertex_ = vertex.value_or(-1);
    pressPixel_ = at;
    pressView_ = *view;
    return true;
}

// Refused while dragging a vertex, while already pinching, or when both touches are on one pixel,
// which gives no distance to scale by. A pinch may take over from a pan.
bool Gestures::pinch(const Shown &shown, const Texts &texts, Pixel a, Pixel b)
{
    if (mode_ == Mode::Vertex || mode_ == Mode::Pinch || a == b)
        return false;
    // The window on show now: the pan so far is in the boxes and was drawn from them.
    auto view = viewOf(texts, shown.width, shown.height);
    // Falls back to shownView when the boxes do not parse.
    if (!view)
        view = shownView(shown, texts);
    if (!view)
        return false;
    mode_ = Mode::Pinch;
    vertex_ = -1;
    pressView_ = *view;
    pinchA_ = a;
    pinchB_ = b;
    return true;
}

std::optional<Texts> Gestures::pinchMove(const Texts &texts, Pixel a, Pixel b)
{
    if (mode_ != Mode::Pinch)
        return std::nullopt;
    // Each step is computed from the view and touch points at the start of the pinch, so steps do
    // not add up.
    return windowStep(texts, pinched(pressView_, pinchA_, pinchB_, a, b));
}

std::optional<Texts> Gestures::move(const Texts &texts, Pixel to)
{
    if (mode_ == Mode::Pan)
        return windowStep(texts, panned(pressView_, pressPixel_, to));
    if (mode_ != Mode::Vertex)
        return std::nullopt;
    // Clamping keeps the vertex inside the picture; the max with 0 keeps the upper bound from
    // falling below the lower one for an empty view, which std::clamp requires.
    to.x = std::clamp(to.x, 0, std::max(0, pressView_.width - 1));
    to.y = std::clamp(to.y, 0, std::max(0, pressView_.height - 1));
    // Uses the current boxes' window with the size recorded at the press.
    const auto view = viewOf(texts, pressView_.width, pressView_.height);
    if (!view)
        return std::nullopt;
    const auto x = columnText(*view, to.x);
    const auto y = rowText(*view, to.y);
    if (!x || !y)
        return std::nullopt;
    Texts t = texts;
    // Vertex i owns boxes 2i (x) and 2i+1 (y).
    t[2 * vertex_] = widened(*x);
    t[2 * vertex_ + 1] = widened(*y);
    // Gives no result when the texts would be unchanged.
    if (t == texts)
        return std::nullopt;
    return t;
}

// The pinch points and press data stay as they are; the next press or pinch overwrites them.
void Gestures::release()
{
    mode_ = Mode::None;
    vertex_ = -1;
}

// Shared by pan, pinch, wheel and keys: gives no result when w is empty or the window texts come
// out the same.
std::optional<Texts> Gestures::windowStep(const Texts &texts, const std::optional<WindowTexts> &w)
{
    if (!w)
        return std::nullopt;
    Texts t = texts;
    putWindow(t, *w);
    if (t == texts)
        return std::nullopt;
    return t;
}

std::optional<Texts> Gestures::wheel(const Shown &shown, const Texts &texts, Pixel at, int notches) const
{
    // Zero notches zoom nothing.
    if (dragging() || notches == 0)
        return std::nullopt;
    const auto view = shownView(shown, texts);
    if (!view)
        return std::nullopt;
    return windowStep(texts, zoomedAt(*view, at, notches));
}

std::optional<Texts> Gestures::key(const Shown &shown, const Texts &texts, Key k) const
{
    if (dragging())
        return std::nullopt;
    // Home needs no view, so the default window is written even when the boxes do not parse.
    if (k == Key::Home)
        return windowStep(texts, defaultWindow());
    const auto view = shownView(shown, texts);
    if (!view)
        return std::nullopt;
    switch (k) {
    case Key::ZoomIn:
        return windowStep(texts, zoomedAtCentre(*view, 1));
    case Key::ZoomOut:
        return windowStep(texts, zoomedAtCentre(*view, -1));
    case Key::Left:
        return windowStep(texts, stepped(*view, -1, 0));
    case Key::Right:
        return windowStep(texts, stepped(*view, 1, 0));
    case Key::Up:
        // Up moves by +1 in y and Down by -1.
        return windowStep(texts, stepped(*view, 0, 1));
    case Key::Down:
        return windowStep(texts, stepped(*view, 0, -1));
    // Handled before the view is taken; listed so that the switch names every key.
    case Key::Home:
        break;
    }
    return std::nullopt;
}

} // namespace interact
