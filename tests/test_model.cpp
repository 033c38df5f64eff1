// The program's model without windows: the undo history of the inputs (a Draw of changed texts,
// texts typed since the last step, what a new step clears), the gestures' steps, the map as an
// input, the fault held until a gesture ends, the error box's text and the file type a name asks
// for.
#include "engine/Map.h"
#include "ext/Extended.h"
#include "model/History.h"
#include "model/Session.h"
#include "model/Texts.h"
#include "raster/Bitmap.h"
#include "support/FaultCases.h"

#include <gtest/gtest.h>

#include <cstring>
#include <exception>
#include <new>
#include <set>
#include <string>
#include <vector>

namespace {

using model::History;
using model::Inputs;
using model::Session;

// Inputs whose first box holds `tag`, the others the defaults.
Inputs state(const std::u16string &tag)
{
    Inputs in;
    in.boxes[0] = tag;
    return in;
}

// The drawing's pixels, row by row.
std::vector<std::uint8_t> pixelsOf(const engine::Drawing &d)
{
    const raster::Bitmap &b = d.bitmap();
    return {b.bits(), b.bits() + b.stride() * std::size_t(b.height())};
}

// The picture of the inputs as drawn on the program's 500 x 500 bitmap.
interact::Shown drawnFrom(const Inputs &in)
{
    engine::Drawing d;
    d.SetSize(500, 500);
    model::draw(d, in, {});
    return model::shownOf(d, true, 500, 500);
}

} // namespace

TEST(ModelHistory, DrawsOfChangedInputsAreStepsAndANewStepClearsRedo)
{
    History h;
    EXPECT_FALSE(h.undo(state(u"0"))) << "the start-up inputs drawn: no step";
    h.commit(state(u"a"));
    h.commit(state(u"a")); // drawn again unchanged: no step
    h.commit(state(u"b"));
    EXPECT_EQ(h.undo(state(u"b")), state(u"a"));
    EXPECT_EQ(h.undo(state(u"a")), state(u"0"));
    EXPECT_FALSE(h.undo(state(u"0")));
    EXPECT_EQ(h.redo(state(u"0")), state(u"a"));
    EXPECT_TRUE(h.canRedo());
    h.commit(state(u"c"));
    EXPECT_FALSE(h.canRedo());
    EXPECT_FALSE(h.redo(state(u"c")));
    EXPECT_EQ(h.undo(state(u"c")), state(u"a"));
}

// Texts typed and not drawn are a step of their own before the history moves: an undo takes
// back the typing first, and a redo returns to it.
TEST(ModelHistory, TextsTypedSinceTheLastStepBecomeAStepFirst)
{
    History h;
    h.commit(state(u"dragged"));
    EXPECT_EQ(h.undo(state(u"typed")), state(u"dragged"));
    EXPECT_EQ(h.undo(state(u"dragged")), state(u"0"));
    EXPECT_EQ(h.redo(state(u"0")), state(u"dragged"));
    EXPECT_EQ(h.redo(state(u"dragged")), state(u"typed"));
    EXPECT_FALSE(h.canRedo());
    // Typed after an undo: a new step, and what the undo left is gone.
    EXPECT_EQ(h.undo(state(u"typed")), state(u"dragged"));
    EXPECT_FALSE(h.redo(state(u"retyped")));
    EXPECT_EQ(h.at(), state(u"retyped"));
    EXPECT_EQ(h.undo(state(u"retyped")), state(u"dragged"));
}

TEST(ModelHistory, KeepsTheLatestStepsUpToItsLimit)
{
    History h;
    const auto numbered = [](std::size_t i) { return state(u"s" + std::u16string(1, static_cast<char16_t>(0x100 + i))); };
    const std::size_t steps = History::kLimit + 5;
    for (std::size_t i = 1; i <= steps; ++i)
        h.commit(numbered(i));
    Inputs now = numbered(steps);
    std::size_t undone = 0;
    while (auto back = h.undo(now)) {
        EXPECT_EQ(*back, numbered(steps - 1 - undone));
        now = *back;
        ++undone;
    }
    EXPECT_EQ(undone, History::kLimit);
}

// A drag is one step however many moves it makes; a wheel turn and each key one step each; the
// release where the press was, no step.
TEST(ModelSession, AGestureIsOneStep)
{
    Session s;
    const Inputs start;
    const interact::Shown shown = drawnFrom(start);
    const auto v = interact::viewOf(shown.window, 500, 500);
    ASSERT_TRUE(v);
    const interact::Pixel b = *interact::pixelOf(*v, shown.vertices[1]);

    ASSERT_TRUE(s.press(shown, start, b, interact::Button::Left));
    s.release(start);
    EXPECT_FALSE(s.canUndo());

    ASSERT_TRUE(s.press(shown, start, b, interact::Button::Left));
    Inputs now = start;
    for (const interact::Pixel to : {interact::Pixel{200, 300}, interact::Pixel{210, 280}}) {
        const auto next = s.move(now, to);
        ASSERT_TRUE(next);
        now = *next;
        s.drawn(now); // Draw asked for in the middle of the drag: the drag makes the step
    }
    EXPECT_FALSE(s.undo(now)) << "nothing during a drag";
    s.release(now);
    const Inputs dragged = now;
    const auto zoomed = s.wheel(drawnFrom(now), now, {100, 100}, 1);
    ASSERT_TRUE(zoomed);
    const auto home = s.key(drawnFrom(*zoomed), *zoomed, interact::Key::Home);
    ASSERT_TRUE(home);
    EXPECT_EQ(s.undo(*home), *zoomed);
    EXPECT_EQ(s.undo(*zoomed), dragged);
    EXPECT_EQ(s.undo(dragged), start);
    EXPECT_FALSE(s.canUndo());
    EXPECT_EQ(s.redo(start), dragged);
}

// A second finger turns the one-finger pan into a pinch: one step from the first touch.
TEST(ModelSession, APinchAfterAPanIsOneStep)
{
    Session s;
    const Inputs start;
    const interact::Shown shown = drawnFrom(start);
    const int touch = interact::grabRadius(interact::Pointer::Touch, 1);
    ASSERT_TRUE(s.press(shown, start, {300, 200}, interact::Button::Left, touch));
    const auto panned = s.move(start, {320, 210});
    ASSERT_TRUE(panned);
    ASSERT_TRUE(s.pinch(shown, *panned, {320, 210}, {420, 210}));
    const auto zoomed = s.pinchMove(*panned, {270, 210}, {470, 210});
    ASSERT_TRUE(zoomed);
    s.release(*zoomed);
    EXPECT_FALSE(s.dragging());
    EXPECT_EQ(s.undo(*zoomed), start);
    EXPECT_FALSE(s.canUndo());

    // A pinch on its own is a step of its own too.
    Session k;
    ASSERT_TRUE(k.pinch(shown, start, {100, 100}, {200, 200}));
    const auto out = k.pinchMove(start, {125, 125}, {175, 175});
    ASSERT_TRUE(out);
    k.release(*out);
    EXPECT_EQ(k.undo(*out), start);
}

// Drag B, type 2 into A's x without drawing, undo: the typing goes back alone (B stays
// dragged), and redo brings the 2 back, also after the drag is undone and redone.
TEST(ModelSession, UndoAfterTypingKeepsTheTypedTextsForRedo)
{
    Session s;
    const Inputs start;
    const interact::Shown shown = drawnFrom(start);
    const interact::Pixel b = *interact::pixelOf(*interact::viewOf(shown.window, 500, 500), shown.vertices[1]);
    ASSERT_TRUE(s.press(shown, start, b, interact::Button::Left));
    const auto dragged = s.move(start, {b.x + 40, b.y - 30});
    ASSERT_TRUE(dragged);
    s.release(*dragged);

    Inputs typed = *dragged;
    typed.boxes[0] = u"2";
    EXPECT_EQ(s.undo(typed), *dragged);
    EXPECT_EQ(s.undo(*dragged), start);
    EXPECT_EQ(s.redo(start), *dragged);
    EXPECT_EQ(s.redo(*dragged), typed);
    // A gesture after the typing: the typing is a step of its own beneath it.
    const auto panned = s.key(drawnFrom(typed), typed, interact::Key::Right);
    ASSERT_TRUE(panned);
    EXPECT_EQ(s.undo(*panned), typed);
    EXPECT_EQ(s.undo(typed), *dragged);
}

// Drag B twice, undo both, type A = (0.5, 0.25) and Draw, then redo: nothing to redo, A stays.
TEST(ModelSession, ADrawOfTypedTextsClearsRedo)
{
    Session s;
    Inputs now;
    for (const int dx : {40, 80}) {
        const interact::Shown shown = drawnFrom(now);
        const interact::Pixel b = *interact::pixelOf(*interact::viewOf(shown.window, 500, 500), shown.vertices[1]);
        ASSERT_TRUE(s.press(shown, now, b, interact::Button::Left));
        const auto next = s.move(now, {b.x + dx, b.y});
        ASSERT_TRUE(next);
        now = *next;
        s.release(now);
    }
    now = *s.undo(now);
    now = *s.undo(now);
    EXPECT_EQ(now, Inputs{});
    EXPECT_TRUE(s.canRedo());
    now.boxes[0] = u"0.5";
    now.boxes[1] = u"0.25";
    s.drawn(now);
    EXPECT_FALSE(s.canRedo());
    EXPECT_FALSE(s.redo(now));
    EXPECT_EQ(s.undo(now), Inputs{});
}

// The map is an input like the boxes: a Draw with changed formulas is a step, the gestures carry
// the map along, undo brings the old formulas back, and formulas typed and not drawn become a
// step before an undo takes anything back.
TEST(ModelSession, AMapChangeIsAStepAndTheGesturesKeepTheMap)
{
    Session s;
    const Inputs start;
    EXPECT_EQ(start.formulas, (model::Formulas{u"x*x - 2*sqrt(y) + 2", u"sqrt(x) + x*y - 1"}));
    Inputs sheared = start;
    sheared.formulas = {u"x + y/2", u"y"};
    s.drawn(sheared);
    ASSERT_TRUE(s.canUndo());

    const interact::Shown shown = drawnFrom(sheared);
    const interact::Pixel b = *interact::pixelOf(*interact::viewOf(shown.window, 500, 500), shown.vertices[1]);
    ASSERT_TRUE(s.press(shown, sheared, b, interact::Button::Left));
    const auto dragged = s.move(sheared, {b.x + 40, b.y - 30});
    ASSERT_TRUE(dragged);
    EXPECT_EQ(dragged->formulas, sheared.formulas);
    s.release(*dragged);
    const auto zoomed = s.wheel(drawnFrom(*dragged), *dragged, {100, 100}, 1);
    ASSERT_TRUE(zoomed);
    EXPECT_EQ(zoomed->formulas, sheared.formulas);

    Inputs typed = *zoomed;
    typed.formulas[1] = u"y + 1";
    EXPECT_EQ(s.undo(typed), *zoomed) << "the typed formula is a step of its own";
    EXPECT_EQ(s.undo(*zoomed), *dragged);
    EXPECT_EQ(s.undo(*dragged), sheared);
    EXPECT_EQ(s.undo(sheared), start);
    EXPECT_FALSE(s.canUndo());
    EXPECT_EQ(s.redo(start), sheared);
    EXPECT_EQ(s.redo(sheared), *dragged);
    EXPECT_EQ(s.redo(*dragged), *zoomed);
    EXPECT_EQ(s.redo(*zoomed), typed);
    EXPECT_FALSE(s.canRedo());
}

// A Draw whose formula does not read draws nothing, so it is no step: one undo after the
// mended formula's Draw goes back to the map drawn before, and the unread text is not replayed.
TEST(ModelSession, ADrawOfAFormulaThatDoesNotReadIsNoStep)
{
    Session s;
    const Inputs start;
    Inputs broken = start;
    broken.formulas[0] = u"x + (y";
    s.drawn(broken);
    EXPECT_FALSE(s.canUndo());
    Inputs mended = broken;
    mended.formulas[0] = u"x + y^2";
    s.drawn(mended);
    EXPECT_EQ(s.undo(mended), start);
    EXPECT_FALSE(s.canUndo());
    EXPECT_EQ(s.redo(start), mended);
    EXPECT_FALSE(s.canRedo());

    // Typed and never drawn, it is still kept by an undo, as any typed text is.
    Inputs typed = mended;
    typed.formulas[1] = u"sqrt(";
    EXPECT_EQ(s.undo(typed), mended);
    EXPECT_EQ(s.redo(mended), typed);
}

// An example sets the formulas, the triangle and the window in one step, above what was typed.
TEST(ModelSession, AnExampleIsOneStep)
{
    Session s;
    Inputs typed;
    typed.boxes[0] = u"0.5";
    const engine::MapExample &square = engine::kMapExamples[2];
    const Inputs example = model::inputsOf(square);
    EXPECT_EQ(example.formulas, (model::Formulas{u"x^2 - y^2", u"2*x*y"}));
    EXPECT_EQ(example.boxes[7], u"3");
    const auto written = s.write(typed, example);
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, example);
    EXPECT_FALSE(s.write(example, example)) << "the example is there already";
    EXPECT_EQ(s.undo(example), typed);
    EXPECT_EQ(s.undo(typed), Inputs{});
    EXPECT_EQ(s.redo(Inputs{}), typed);
    EXPECT_EQ(s.redo(typed), example);
    // The first example is the program's start: its map and boxes are the defaults.
    EXPECT_EQ(model::inputsOf(engine::kMapExamples[0]), Inputs{});
}

// model::draw draws the inputs' map: the built-in formulas give the picture of the built-in map,
// typed ones their own, and one that does not read changes nothing.
TEST(ModelDraw, DrawsUnderTheInputsMap)
{
    engine::Drawing plain, d;
    for (engine::Drawing *x : {&plain, &d})
        x->SetSize(500, 500);
    engine::draw(plain, engine::kDefaultTexts);
    model::draw(d, Inputs{}, {});
    EXPECT_TRUE(d.map.isBuiltIn());
    EXPECT_EQ(d.FB.x, plain.FB.x);
    EXPECT_EQ(pixelsOf(d), pixelsOf(plain));

    Inputs sheared;
    sheared.formulas = {u"x + y/2", u"y"};
    model::draw(d, sheared, {});
    EXPECT_EQ(d.map.text(0), u"x + y/2");
    EXPECT_EQ(d.FB.x, 4.5); // B = (4, 1)
    EXPECT_EQ(d.FB.y, 1);

    const std::vector<std::uint8_t> before = pixelsOf(d);
    Inputs broken = sheared;
    broken.boxes[0] = u"3";
    broken.formulas[0] = u"x + (y";
    EXPECT_THROW(model::draw(d, broken, {}), engine::MapError);
    EXPECT_EQ(d.map.text(0), u"x + y/2");
    EXPECT_EQ(d.A.x, 0);
    EXPECT_EQ(pixelsOf(d), before);
}

// A Draw that stops in a box's value tells the boxes and the reason once, and the fault still
// reaches the caller; a Draw that finishes, or a map that does not read, tells nothing.
TEST(ModelDraw, AFaultTellsItsBoxesAndPassesOn)
{
    for (const fault_cases::FaultCase &c : fault_cases::kCases) {
        SCOPED_TRACE(c.what);
        engine::Drawing d;
        d.SetSize(500, 500);
        Inputs in;
        const engine::BoxTexts texts = fault_cases::textsOf(c);
        for (std::size_t i = 0; i < texts.size(); ++i)
            in.boxes[i] = std::u16string(texts[i]);
        int told = 0;
        std::set<int> boxes;
        std::u16string reason;
        bool faulted = false;
        try {
            model::draw(d, in, {}, [&](const engine::FaultyBoxes &f) {
                ++told;
                boxes = std::set<int>(f.boxes.begin(), f.boxes.end());
                reason = f.reason;
            });
        } catch (const std::exception &) {
            faulted = true;
        }
        EXPECT_TRUE(faulted);
        EXPECT_EQ(told, 1);
        EXPECT_EQ(boxes, c.marked);
        EXPECT_EQ(reason, c.reason);
    }
    engine::Drawing d;
    d.SetSize(500, 500);
    int told = 0;
    const auto count = [&told](const engine::FaultyBoxes &) { ++told; };
    model::draw(d, Inputs{}, {.trueImage = true, .grid = true}, count);
    EXPECT_EQ(told, 0);
    Inputs broken;
    broken.boxes[1] = u"-1";
    broken.formulas[0] = u"x + (y";
    EXPECT_THROW(model::draw(d, broken, {}, count), engine::MapError);
    EXPECT_EQ(told, 0);
}

// The boxes are told while the fault unwinds: whatever fails there (out of memory forming the
// reason, or in whoever is told) leaves the boxes untold and the fault goes on unchanged,
// rather than ending the program.
TEST(ModelDraw, AFailureTellingTheBoxesLeavesTheFaultAsItIs)
{
    engine::Drawing d;
    d.SetSize(500, 500);
    Inputs in;
    in.boxes[1] = u"-1";
    std::string raised;
    try {
        model::draw(d, in, {}, [](const engine::FaultyBoxes &) { throw std::bad_alloc(); });
    } catch (const ext::FloatingPointError &e) {
        raised = e.what();
    }
    EXPECT_EQ(raised, "Invalid floating point operation");
}

// A fault of a Draw made for a gesture shows once, when nothing is busy any more.
TEST(ModelSession, AHeldFaultShowsOnceTheGestureEnds)
{
    Session s;
    const Inputs start;
    const interact::Shown shown = drawnFrom(start);
    ASSERT_TRUE(s.press(shown, start, {400, 100}, interact::Button::Left));
    s.hold(std::string("Invalid floating point operation."));
    EXPECT_FALSE(s.settle(false)) << "the drag goes on";
    s.release(start);
    EXPECT_FALSE(s.settle(true)) << "a key is held";
    EXPECT_EQ(s.settle(false), std::string("Invalid floating point operation."));
    EXPECT_FALSE(s.settle(false)) << "once";
    // A later Draw that drew lets go of it.
    s.hold(std::string("Overflow."));
    s.hold(std::nullopt);
    EXPECT_FALSE(s.settle(false));
}

// A wheel turned on past the last window that can be drawn (the origin's pixel grows beyond
// the pixels' range) stops there: one failing step, which one Undo takes back, as the front ends
// draw and hold each notch's fault until the wheel rests.
TEST(ModelSession, NoZoomInPastAPictureThatFailed)
{
    Session s;
    engine::Drawing d;
    d.SetSize(500, 500);
    Inputs now;
    model::draw(d, now, {});
    const auto drawAndHold = [&](const Inputs &in) {
        try {
            model::draw(d, in, {});
            s.hold(std::nullopt);
            return true;
        } catch (const std::exception &e) {
            s.hold(std::string(e.what()));
            return false;
        }
    };
    const interact::Pixel far{450, 50}; // near (15, 5.25): 0 leaves the pixels' range after some 70 notches
    int drawn = 0, failed = 0;
    for (int notch = 0; notch < 120; ++notch) {
        const auto next = s.wheel(model::shownOf(d, true, 500, 500), now, far, 1);
        if (!next)
            continue;
        now = *next;
        ++(drawAndHold(now) ? drawn : failed);
    }
    EXPECT_GT(drawn, 50);
    EXPECT_EQ(failed, 1);
    // Nor the zoom key; the fault shows once, when the wheel rests.
    EXPECT_FALSE(s.key(model::shownOf(d, true, 500, 500), now, interact::Key::ZoomIn));
    EXPECT_EQ(s.settle(false), std::string("Invalid floating point operation"));
    // One Undo brings back the last window that drew.
    const auto drawable = s.undo(now);
    ASSERT_TRUE(drawable);
    EXPECT_TRUE(drawAndHold(*drawable));
    // Out of a failed picture the wheel and the keys go on: zooming out, panning.
    const auto again = s.redo(*drawable);
    ASSERT_TRUE(again);
    EXPECT_FALSE(drawAndHold(*again));
    EXPECT_TRUE(s.key(model::shownOf(d, true, 500, 500), *again, interact::Key::Left));
    EXPECT_TRUE(s.wheel(model::shownOf(d, true, 500, 500), *again, far, -1));
    EXPECT_TRUE(s.key(model::shownOf(d, true, 500, 500), *again, interact::Key::ZoomOut));
}

TEST(ModelTexts, ErrorBoxTextEndsInAFullStop)
{
    const struct {
        const char *message, *shown;
    } cases[] = {
        {"Division by zero", "Division by zero."},
        {"Overflow.", "Overflow."},
        {"Ends in a comma,", "Ends in a comma,"},
        {"Ends in a space ", "Ends in a space "},
        {"Ends in a slash/", "Ends in a slash/."},
        {"", ""},
        {"caf\xc3\xa9", "caf\xc3\xa9."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(model::errorBoxText(c.message), c.shown) << c.message;
}

TEST(ModelTexts, FileTypeOfANameAndAlone)
{
    const struct {
        const char *path, *type;
    } cases[] = {
        {"a.png", "PNG"}, {"A.PNG", "PNG"}, {"a.Bmp", "BMP"}, {"x.gif.ppm", "PPM"}, {"dir.png/a", nullptr},
        {"dir.png/", nullptr}, {"a.", nullptr}, {"picture", nullptr}, {".png", "PNG"}, {"a.jpg", nullptr},
        {"a.png.txt", nullptr}, {"a.pngx", nullptr}, {"", nullptr}, {"dir.png/picture.Bmp", "BMP"},
    };
    for (const auto &c : cases) {
        const char *got = model::fileTypeFor(c.path);
        EXPECT_TRUE((!got && !c.type) || (got && c.type && std::strcmp(got, c.type) == 0)) << c.path;
    }
    EXPECT_STREQ(model::fileTypeNamed("pPm"), "PPM");
    EXPECT_EQ(model::fileTypeNamed("jpeg"), nullptr);
}
