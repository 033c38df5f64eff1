// The picture's gestures as a front end sees them: a press, moves and a release, a wheel turn, a
// key, each turned into the ten box texts to write and draw. The rules of which gesture a press
// starts and what each step writes are here, so every front end behaves alike; the program's
// model keeps the history of the steps.
#pragma once

#include "interact/Navigate.h"
#include "interact/View.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace interact {

// The ten box texts in the order the Draw action reads them: A1 A2 B1 B2 C1 C2 X1 X2 Y1 Y2.
using Texts = std::array<std::u16string, 10>;

// The picture on show, from the drawing's fields: whether anything was drawn, its world window,
// its vertices and the bitmap's size.
struct Shown {
    bool drawn = false;
    Window window;
    std::array<plane::Point, 3> vertices;
    int width = 0, height = 0;
};

enum class Cursor { Normal, OpenHand, ClosedHand };
enum class Button { Left, Middle };
enum class Key { ZoomIn, ZoomOut, Left, Right, Up, Down, Home };

// The window the boxes hold (X1 X2 Y1 Y2 as the Draw action reads them), and the view it forms.
std::optional<Window> windowOf(const Texts &texts);
std::optional<View> viewOf(const Texts &texts, int width, int height);

class Gestures {
public:
    // Over the picture with no button down: an open hand where a press would grab a vertex.
    Cursor hover(const Shown &shown, Pixel at) const;
    // Whether a press, move or release gesture is going on.
    bool dragging() const { return mode_ != Mode::None; }
    Cursor dragCursor() const { return Cursor::ClosedHand; }
    // The vertex being dragged (0 A, 1 B, 2 C), or -1.
    int draggedVertex() const { return mode_ == Mode::Vertex ? vertex_ : -1; }

    // The left button on a drawn vertex (within grabRadius pixels, the nearest) grabs it; the
    // left button elsewhere, or the middle button anywhere, starts a pan. Nothing is written
    // yet. False when nothing starts: a drag goes on, or there is no window to pan. A finger
    // or a pen presses as the left button, with the grab radius of interact::grabRadius.
    bool press(const Shown &shown, const Texts &texts, Pixel at, Button button, int grabRadius = kGrabRadius);
    // Two fingers at a and b: a pinch starts, alone or out of the one-finger pan under way (it
    // ends with release, as the pan would). False during a vertex drag, with the fingers on one
    // pixel, or without a window.
    bool pinch(const Shown &shown, const Texts &texts, Pixel a, Pixel b);
    // The fingers at new pixels: the window zoomed about their middle by the ratio of their
    // distances, the world point under the first middle under the new one (interact::pinched).
    std::optional<Texts> pinchMove(const Texts &texts, Pixel a, Pixel b);
    // The pointer at a new pixel with the button held: the texts to write and draw, if they
    // change. A grabbed vertex gets the short texts of the pixel in the view of the boxes'
    // window (the one the next Draw forms); a pan moves the window so that the world point
    // pressed follows the pointer. For a vertex the pointer's pixel is held inside the bitmap
    // first, so it never leaves the picture. Example: in a 500 x 500 picture a vertex dragged to
    // (640, -3) goes to (499, 0).
    std::optional<Texts> move(const Texts &texts, Pixel to);
    // The button let go: the drag ends.
    void release();

    // A wheel turn of whole notches at the pointer (positive magnifies), a key: the texts to
    // write and draw, when they change. Nothing during a drag.
    std::optional<Texts> wheel(const Shown &shown, const Texts &texts, Pixel at, int notches) const;
    std::optional<Texts> key(const Shown &shown, const Texts &texts, Key k) const;

private:
    enum class Mode { None, Vertex, Pan, Pinch };
    static std::optional<Texts> windowStep(const Texts &texts, const std::optional<WindowTexts> &w);

    Mode mode_ = Mode::None;
    int vertex_ = -1;
    Pixel pressPixel_;
    View pressView_;
    Pixel pinchA_, pinchB_;
};

// The view of the picture shown: the drawn window's, or before anything is drawn the boxes'.
std::optional<View> shownView(const Shown &shown, const Texts &texts);

} // namespace interact
