// The web page's door into the engine: a handful of plain C functions over one drawing. The
// page writes the ten box texts as UTF-16, asks for the Draw action, and reads back the bitmap,
// the fields, the error box's text and the boxes a failed Draw failed on. The engine's faults
// are caught here: no exception reaches JavaScript.
#include "describe/Printout.h"
#include "engine/Draw.h"
#include "engine/DrawFault.h"
#include "engine/Drawing.h"
#include "engine/Fields.h"
#include "engine/Map.h"
#include "engine/MapExamples.h"
#include "ext/Utf8.h"
#include "ext/ReadingHint.h"
#include "interact/Gestures.h"
#include "model/Inputs.h"
#include "model/Session.h"
#include "model/Texts.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Session {
    engine::Drawing drawing;
    // The box texts the page wrote last, or a gesture wrote: empty until the page writes them
    // (the history starts from the boxes' texts at start-up, which the page shows); the map's
    // formulas F₁ and F₂ as EditF1 and EditF2 hold them, the built-in ones until then.
    model::Inputs inputs{model::Boxes{}};
    model::Switches switches;
    model::Session model; // the picture's drag, wheel, keys, undo history and held fault
    std::string message;    // the last nt_formula_message or example text asked for
    std::string errorText;  // the error box's text of the last Draw, empty when it drew
    int faultBoxes = 0;      // the boxes the last Draw failed on, bit i for box i
    std::string faultReason; // why it failed on them (UTF-8), empty with no box
    std::string shownFault; // the held fault's text, while the page shows it
    std::string description;
    std::string printLines; // the print caption asked for last
    std::u16string hint; // the reading hint asked for last
    std::vector<std::uint8_t> rgba; // the bitmap with an alpha byte per pixel, for the canvas
    bool drawn = false;
    bool failed = false;

    // The desktop program's bitmap: white until the first Draw.
    Session() { engine::startUp(drawing); }
};

std::unique_ptr<Session> current;

Session &session()
{
    if (!current)
        current = std::make_unique<Session>();
    return *current;
}

// What the picture shows, in words, for its text alternative: the desktop's description.
std::string descriptionOf(const Session &s)
{
    return model::description(s.drawing, s.drawn, s.failed ? std::optional<std::string>(s.errorText) : std::nullopt);
}

// The picture on show, as the gestures see it.
interact::Shown shownOf(const Session &s)
{
    return model::shownOf(s.drawing, s.drawn, s.drawing.bitmap().width(), s.drawing.bitmap().height());
}

// Inputs a gesture wrote become the session's, for the page to put into the boxes and draw.
// The rules throw nothing; should one ever do, the gesture does nothing rather than let the
// exception reach JavaScript.
template <class Gesture>
int took(Session &s, Gesture gesture)
{
    std::optional<model::Inputs> inputs;
    try {
        inputs = gesture();
    } catch (...) {
        return 0;
    }
    if (!inputs)
        return 0;
    s.inputs = *inputs;
    return 1;
}

// Every export's body runs inside this boundary: whatever escapes it (a fault, an allocation
// that fails for a text of any length) gives the page the fallback, never an exception.
template <class R, class Body>
R boundary(R fallback, Body &&body) noexcept
{
    try {
        return body();
    } catch (...) {
        return fallback;
    }
}

template <class Body>
void boundary(Body &&body) noexcept
{
    try {
        body();
    } catch (...) {
    }
}

// The text t made room for the page to write `units` UTF-16 units into; when there is no memory
// for them, t is left empty and the failure goes on to the boundary.
char16_t *bufferOf(std::u16string &t, int units)
{
    try {
        t.assign(static_cast<std::size_t>(units), u'\0');
    } catch (...) {
        std::u16string().swap(t);
        throw;
    }
    return t.data();
}

// Pixels of R, G, B bytes to R, G, B and an opaque alpha. The bitmap is a megabyte: byte by byte
// this took three times as long as the Draw, so where words are little-endian (WebAssembly's
// always are) four pixels go as three words in and four out.
void withAlpha(const std::uint8_t *from, std::uint8_t *to, std::size_t pixels)
{
    std::size_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        const auto load = [](const std::uint8_t *at) {
            std::uint32_t w;
            std::memcpy(&w, at, 4);
            return w;
        };
        const auto store = [](std::uint8_t *at, std::uint32_t w) { std::memcpy(at, &w, 4); };
        constexpr std::uint32_t opaque = 0xFF000000u;
        for (; i + 4 <= pixels; i += 4, from += 12, to += 16) {
            // a = R0 G0 B0 R1, b = G1 B1 R2 G2, c = B2 R3 G3 B3, lowest byte first.
            const std::uint32_t a = load(from), b = load(from + 4), c = load(from + 8);
            store(to, (a & 0xFFFFFFu) | opaque);
            store(to + 4, (a >> 24) | ((b & 0xFFFFu) << 8) | opaque);
            store(to + 8, (b >> 16) | ((c & 0xFFu) << 16) | opaque);
            store(to + 12, (c >> 8) | opaque);
        }
    }
    for (; i < pixels; ++i, from += 3, to += 4) {
        to[0] = from[0];
        to[1] = from[1];
        to[2] = from[2];
        to[3] = 255;
    }
}

} // namespace

// Exported by name through the list in web/CMakeLists.txt, and nothing else.
extern "C" {

// A buffer for box i's text of the given number of UTF-16 units, kept until the next call for
// the same box; the page writes the text into it. Null for a box that does not exist, or a text
// longer than the memory holds (the box's text is then empty).
char16_t *nt_text_buffer(int box, int units)
{
    if (box < 0 || box >= 10 || units < 0)
        return nullptr;
    return boundary<char16_t *>(nullptr, [&] {
        return bufferOf(session().inputs.boxes[static_cast<std::size_t>(box)], units);
    });
}

// The Draw action on the texts written last. 0 when it drew, 1 when it failed: the error box's
// text is then nt_error_text(), and the picture keeps what was drawn before the fault.
int nt_draw()
{
    return boundary(1, [] {
        Session &s = session();
        s.drawn = true;
        s.failed = false;
        s.errorText.clear();
        s.faultBoxes = 0;
        s.faultReason.clear();
        s.model.hold(std::nullopt);
        // Told while the fault leaves the Draw, so nothing may escape it: with no memory for the
        // reason the boxes go unmarked.
        const auto seen = [&s](const engine::FaultyBoxes &faulty) noexcept {
            try {
                s.faultReason = ext::toUtf8(faulty.reason);
                for (const int box : faulty.boxes)
                    s.faultBoxes |= 1 << box;
            } catch (...) {
                s.faultReason.clear();
            }
        };
        try {
            model::draw(s.drawing, s.inputs, s.switches, seen);
        } catch (const std::exception &e) {
            // The floating-point faults (ext::FloatingPointError) with their own texts, as the
            // desktop's guard shows them.
            s.failed = true;
            s.errorText = model::errorBoxText(e.what());
        } catch (...) {
            s.failed = true;
        }
        s.description = descriptionOf(s);
        return s.failed ? 1 : 0;
    });
}

// The boxes the last nt_draw failed on, as the desktop marks them: bit i for box i (A1 .. Y2).
// 0 when it drew, or failed where no box is to blame (a formula that does not read).
int nt_fault_boxes()
{
    return boundary(0, [] { return session().faultBoxes; });
}

// Why the last nt_draw failed on those boxes (UTF-8), "√ of a negative number: A's y is -1";
// empty when no box is marked. Valid until the next nt_draw.
const char *nt_fault_reason()
{
    return boundary<const char *>("", [] { return session().faultReason.c_str(); });
}

// A buffer for formula i's text (0 for F₁, 1 for F₂), as nt_text_buffer does for the boxes.
char16_t *nt_formula_buffer(int formula, int units)
{
    if (formula < 0 || formula >= 2 || units < 0)
        return nullptr;
    return boundary<char16_t *>(nullptr, [&] {
        return bufferOf(session().inputs.formulas[static_cast<std::size_t>(formula)], units);
    });
}

// What is wrong with formula i as written last (UTF-8), "at 7: expected ')' after 'x + 1'", or
// empty when it reads; valid until the next call.
const char *nt_formula_message(int formula)
{
    if (formula < 0 || formula >= 2)
        return "";
    return boundary<const char *>("", [&] {
        Session &s = session();
        s.message = engine::formulaMessage(s.inputs.formulas[static_cast<std::size_t>(formula)]);
        return s.message.c_str();
    });
}

// Formula i's text as the engine holds it (a gesture or an undo may have written it): UTF-16
// units, valid until the next call into the engine.
const char16_t *nt_formula_units(int formula)
{
    if (formula < 0 || formula >= 2)
        return nullptr;
    return boundary<const char16_t *>(nullptr,
                                      [formula] { return session().inputs.formulas[static_cast<std::size_t>(formula)].data(); });
}

int nt_formula_length(int formula)
{
    if (formula < 0 || formula >= 2)
        return 0;
    return boundary(0, [formula] { return static_cast<int>(session().inputs.formulas[static_cast<std::size_t>(formula)].size()); });
}

int nt_example_count()
{
    return static_cast<int>(engine::kMapExamples.size());
}

// Example e's texts (UTF-8), valid until the next call: part 0 its name, 1 .. 10 the boxes A1 ..
// Y2, 11 and 12 the formulas F₁ and F₂. Empty for what does not exist.
const char *nt_example_text(int example, int part)
{
    if (example < 0 || example >= nt_example_count() || part < 0 || part > 12)
        return "";
    return boundary<const char *>("", [&] {
        const engine::MapExample &e = engine::kMapExamples[static_cast<std::size_t>(example)];
        const std::u16string_view text = part == 0   ? e.name
                                         : part <= 10 ? e.boxes[static_cast<std::size_t>(part - 1)]
                                                      : e.map[static_cast<std::size_t>(part - 11)];
        Session &s = session();
        s.message = ext::toUtf8(text);
        return s.message.c_str();
    });
}

// Example e chosen, on the texts written last: its formulas, triangle and window are written, one
// step of the undo history (after the texts typed since the last step). 1 when that wrote new
// texts (read them back, then draw), 0 when the boxes held them already or a drag goes on.
int nt_example(int example)
{
    if (example < 0 || example >= nt_example_count())
        return 0;
    return boundary(0, [example] {
        Session &s = session();
        return took(s, [&] {
            return s.model.write(s.inputs, model::inputsOf(engine::kMapExamples[static_cast<std::size_t>(example)]));
        });
    });
}

// A new session, as the program starts: white picture, true image off, nothing drawn.
void nt_restart()
{
    boundary([] { current = std::make_unique<Session>(); });
}

const char *nt_error_text()
{
    return boundary<const char *>("", [] { return session().errorText.c_str(); });
}

const char *nt_description()
{
    return boundary<const char *>("", [] {
        Session &s = session();
        if (!s.drawn)
            s.description = descriptionOf(s);
        return s.description.c_str();
    });
}

// The lines printed beneath the picture, UTF-8, joined by '\n': what the last Draw drew (the
// desktop's printout's). Valid until the next call.
const char *nt_print_lines()
{
    return boundary<const char *>("", [] {
        Session &s = session();
        s.printLines = describe::printText(s.drawing);
        return s.printLines.c_str();
    });
}

// A Draw the user asked for (Draw, its keys, the switch), of the texts written last: a step of
// the undo history when they changed since the last step. Call it before nt_draw.
void nt_step()
{
    boundary([] {
        Session &s = session();
        s.model.drawn(s.inputs);
    });
}

// The last nt_draw was made for a gesture: its fault, if any, waits until nt_settle finds the
// gesture ended.
void nt_hold()
{
    boundary([] {
        Session &s = session();
        s.model.hold(s.failed ? std::optional<std::string>(s.errorText) : std::nullopt, s.drawing.lastDraw);
    });
}

// The held fault's error box text when the gesture has ended (no drag, and busy 0: the wheel
// has rested), once; null while there is none to show.
const char *nt_settle(int busy)
{
    return boundary<const char *>(nullptr, [busy]() -> const char * {
        Session &s = session();
        const auto fault = s.model.settle(busy != 0);
        if (!fault)
            return nullptr;
        s.shownFault = *fault;
        return s.shownFault.c_str();
    });
}

// How long a wheel turn rests before it has ended, in milliseconds.
int nt_wheel_settle_ms()
{
    return model::kWheelSettleMs;
}

void nt_set_true_image(int on)
{
    boundary([on] { session().switches.trueImage = on != 0; });
}

int nt_true_image()
{
    return boundary(0, [] { return session().switches.trueImage ? 1 : 0; });
}

void nt_set_grid(int on)
{
    boundary([on] { session().switches.grid = on != 0; });
}

int nt_grid()
{
    return boundary(0, [] { return session().switches.grid ? 1 : 0; });
}

// The bitmap as the canvas takes it: rows of width * 4 bytes R, G, B and an opaque alpha, valid
// until the next call into the engine. Null when the memory does not hold it.
const std::uint8_t *nt_rgba()
{
    return boundary<const std::uint8_t *>(nullptr, [] {
        Session &s = session();
        const raster::Bitmap &b = s.drawing.bitmap();
        const std::size_t pixels = static_cast<std::size_t>(b.width()) * static_cast<std::size_t>(b.height());
        s.rgba.resize(pixels * 4);
        withAlpha(b.bits(), s.rgba.data(), pixels);
        return static_cast<const std::uint8_t *>(s.rgba.data());
    });
}

int nt_width()
{
    return boundary(0, [] { return session().drawing.bitmap().width(); });
}

int nt_height()
{
    return boundary(0, [] { return session().drawing.bitmap().height(); });
}

// The scene's fields as engine::kShownNumbers (20) doubles in engine::kShownFields' order: kx,
// ky, qx, qy, x1, x2, y1, y2, then A, B, C, FA, FB, FC as x, y pairs (the renderer's report's).
const double *nt_fields()
{
    static engine::ShownNumbers f;
    boundary([] { f = engine::shownNumbers(session().drawing); });
    return f.data();
}

// How many doubles nt_fields gives.
int nt_field_count()
{
    return engine::kShownNumbers;
}

// The picture's gestures, on the texts written last, at bitmap pixels. Those that return an
// int return 1 when they wrote new texts (read them with nt_text_units / nt_text_length and
// nt_formula_units / nt_formula_length, then draw them) and 0 when nothing changed.

// 0 for the normal cursor, 1 for an open hand (a press would grab a vertex), 2 for a closed one.
int nt_hover(int x, int y)
{
    return boundary(0, [&] {
        Session &s = session();
        if (s.model.dragging())
            return 2;
        switch (s.model.hover(shownOf(s), {x, y})) {
        case interact::Cursor::OpenHand:
            return 1;
        case interact::Cursor::ClosedHand:
            return 2;
        case interact::Cursor::Normal:
            break;
        }
        return 0;
    });
}

// button 0 is the left one, a finger or a pen (grabs a vertex, or pans), 1 the middle one
// (pans); pointer 0 a mouse, 1 a finger, 2 a pen; scale the bitmap pixels one CSS pixel spans,
// for a finger's grab radius. 1 when a drag starts.
int nt_press(int x, int y, int button, int pointer, double scale)
{
    if ((button != 0 && button != 1) || pointer < 0 || pointer > 2)
        return 0;
    return boundary(0, [&] {
        Session &s = session();
        const auto which = button == 0 ? interact::Button::Left : interact::Button::Middle;
        static constexpr interact::Pointer pointers[] = {interact::Pointer::Mouse, interact::Pointer::Touch,
                                                         interact::Pointer::Pen};
        const int radius = interact::grabRadius(pointers[pointer], scale);
        return s.model.press(shownOf(s), s.inputs, {x, y}, which, radius) ? 1 : 0;
    });
}

// A second finger at (bx, by) beside the first at (ax, ay): 1 when a pinch starts.
int nt_pinch(int ax, int ay, int bx, int by)
{
    return boundary(0, [&] {
        Session &s = session();
        return s.model.pinch(shownOf(s), s.inputs, {ax, ay}, {bx, by}) ? 1 : 0;
    });
}

int nt_pinch_move(int ax, int ay, int bx, int by)
{
    return boundary(0, [&] {
        Session &s = session();
        return took(s, [&] { return s.model.pinchMove(s.inputs, {ax, ay}, {bx, by}); });
    });
}

int nt_move(int x, int y)
{
    return boundary(0, [&] {
        Session &s = session();
        return took(s, [&] { return s.model.move(s.inputs, {x, y}); });
    });
}

// The drag from the press to now becomes one undo step.
void nt_release()
{
    boundary([] {
        Session &s = session();
        s.model.release(s.inputs);
    });
}

// The drag taken back (Escape, or a touch the browser takes back): no step, and 1 when the texts
// from before its press come back (write and draw them).
int nt_cancel()
{
    return boundary(0, [] {
        Session &s = session();
        return took(s, [&] { return s.model.cancel(s.inputs); });
    });
}

int nt_dragging()
{
    return boundary(0, [] { return session().model.dragging() ? 1 : 0; });
}

// Whole notches at a pixel, positive magnifies.
int nt_wheel(int x, int y, int notches)
{
    return boundary(0, [&] {
        Session &s = session();
        return took(s, [&] { return s.model.wheel(shownOf(s), s.inputs, {x, y}, notches); });
    });
}

// 0 zoom in, 1 zoom out, 2 left, 3 right, 4 up, 5 down, 6 home.
int nt_key(int key)
{
    static constexpr interact::Key keys[] = {interact::Key::ZoomIn, interact::Key::ZoomOut, interact::Key::Left,
                                             interact::Key::Right,  interact::Key::Up,      interact::Key::Down,
                                             interact::Key::Home};
    if (key < 0 || key >= 7)
        return 0;
    return boundary(0, [&] {
        Session &s = session();
        return took(s, [&] { return s.model.key(shownOf(s), s.inputs, keys[key]); });
    });
}

int nt_undo()
{
    return boundary(0, [] {
        Session &s = session();
        return took(s, [&] { return s.model.undo(s.inputs); });
    });
}

int nt_redo()
{
    return boundary(0, [] {
        Session &s = session();
        return took(s, [&] { return s.model.redo(s.inputs); });
    });
}

// Bit 0: a step to undo; bit 1: a step to redo.
int nt_history()
{
    return boundary(0, [] {
        const model::Session &g = session().model;
        return (g.canUndo() ? 1 : 0) | (g.canRedo() ? 2 : 0);
    });
}

// Box i's text as the engine holds it: UTF-16 units, valid until the next call into the engine.
const char16_t *nt_text_units(int box)
{
    if (box < 0 || box >= 10)
        return nullptr;
    return boundary<const char16_t *>(nullptr, [box] { return session().inputs.boxes[static_cast<std::size_t>(box)].data(); });
}

int nt_text_length(int box)
{
    if (box < 0 || box >= 10)
        return 0;
    return boundary(0, [box] { return static_cast<int>(session().inputs.boxes[static_cast<std::size_t>(box)].size()); });
}

// How box i's text (as written last) is read, as the desktop's tooltip says it: UTF-16 units,
// nt_reading_hint_length() of them, empty for a well-formed number; valid until the next call.
const char16_t *nt_reading_hint(int box)
{
    return boundary<const char16_t *>(u"", [box] {
        Session &s = session();
        s.hint.clear();
        if (box >= 0 && box < 10)
            s.hint = ext::readingHint(s.inputs.boxes[static_cast<std::size_t>(box)]);
        return s.hint.c_str();
    });
}

int nt_reading_hint_length()
{
    return boundary(0, [] { return static_cast<int>(session().hint.size()); });
}

} // extern "C"
