// The Draw action's whole sequence, as the panel's Draw button runs it.
#include "engine/Draw.h"

#include "ext/Extended.h"
#include "ext/ReadNumber.h"

namespace engine {

namespace {

// The value of a box's text, stored as a 64-bit real (a value beyond that range is an overflow,
// and the field it was meant for keeps its value).
double readBox(std::u16string_view text)
{
    return ext::store(ext::ReadNumber(text).value);
}

} // namespace

void startUp(Drawing &d)
{
    d.SetSize(kStartWidth, kStartHeight);
    d.Background(255, 255, 255);
}

void draw(Drawing &d, const BoxTexts &texts, DrawProgress *progress)
{
    DrawProgress ignored;
    DrawProgress &at = progress ? *progress : ignored;
    at = {};
    // A formula that does not read draws nothing and changes nothing.
    if (!d.map.readable())
        throw MapError(d.map.errorText());
    d.Background(255, 255, 255);
    // From here on the picture is this Draw's, and so is the record of how far it went.
    d.lastDraw = LastDraw{{}, d.TrueImage, d.Grid};
    const auto note = [&at, &d](DrawStep step, int index = 0) {
        at = {step, index};
        d.lastDraw->progress = at;
    };

    // Each field is stored as soon as its box is read, so a fault in a later box leaves the
    // earlier fields new.
    double *const fields[] = {&d.A.x, &d.A.y, &d.B.x, &d.B.y, &d.C.x, &d.C.y, &d.x1, &d.x2, &d.y1, &d.y2};
    for (int i = 0; i < 10; ++i) {
        note(DrawStep::ReadBox, i);
        *fields[i] = readBox(texts[static_cast<std::size_t>(i)]);
    }
    note(DrawStep::Window);
    d.SetWindow(d.x1, d.x2, d.y1, d.y2);

    raster::Canvas &canvas = d.canvas();
    if (d.Grid) {
        canvas.setPenWidth(1);
        d.ColR = 200;
        d.ColG = 200;
        d.ColB = 200;
        d.drawGridLines(d.ColR, d.ColG, d.ColB);
        // A light cornflower blue for the image of the grid: under simulated protanopia,
        // deuteranopia and tritanopia (Machado et al. 2009) it stays at least 15 CIEDE2000 units
        // from the teal triangle, the purple image, the orange true image, the red axes, the grey
        // grid and the white ground. Light olive, the other light colour that is not grey, turns
        // into the orange's yellow for red-green colour-blind viewers (8 to 10 units).
        d.ColR = 160;
        d.ColG = 180;
        d.ColB = 250;
        d.drawGridImage(d.ColR, d.ColG, d.ColB);
    }
    d.ColR = 255;
    d.ColG = 0;
    d.ColB = 0;
    canvas.setPenWidth(1);
    canvas.setFontHeight(10);
    note(DrawStep::XAxis);
    d.XAxis(d.x1, d.x2, 0, d.ColR, d.ColG, d.ColB);
    note(DrawStep::YAxis);
    d.YAxis(d.y1, d.y2, 0, d.ColR, d.ColG, d.ColB);

    d.ColR = 0;
    d.ColG = 160;
    d.ColB = 160;
    canvas.setPenWidth(2);
    note(DrawStep::Triangle, 0);
    d.Line(d.A, d.B, d.ColR, d.ColG, d.ColB);
    note(DrawStep::Triangle, 1);
    d.Line(d.B, d.C, d.ColR, d.ColG, d.ColB);
    note(DrawStep::Triangle, 2);
    d.Line(d.A, d.C, d.ColR, d.ColG, d.ColB);

    d.ColR = 160;
    d.ColG = 0;
    d.ColB = 160;
    // All three images are formed before any side is drawn: a vertex outside the map's domain
    // leaves the image triangle out entirely.
    note(DrawStep::Image, 0);
    d.map.transform(d.A, d.FA);
    note(DrawStep::Image, 1);
    d.map.transform(d.B, d.FB);
    note(DrawStep::Image, 2);
    d.map.transform(d.C, d.FC);
    note(DrawStep::ImageTriangle, 0);
    d.Line(d.FA, d.FB, d.ColR, d.ColG, d.ColB);
    note(DrawStep::ImageTriangle, 1);
    d.Line(d.FB, d.FC, d.ColR, d.ColG, d.ColB);
    note(DrawStep::ImageTriangle, 2);
    d.Line(d.FA, d.FC, d.ColR, d.ColG, d.ColB);

    note(DrawStep::TrueImage);
    if (d.TrueImage) {
        d.ColR = 255;
        d.ColG = 128;
        d.ColB = 0;
        d.trueImageOfSide(d.A, d.B, d.ColR, d.ColG, d.ColB);
        d.trueImageOfSide(d.B, d.C, d.ColR, d.ColG, d.ColB);
        d.trueImageOfSide(d.A, d.C, d.ColR, d.ColG, d.ColB);
    }
    note(DrawStep::Done);
}

void draw(Drawing &d, const BoxTexts &texts, const MapTexts &map, DrawProgress *progress)
{
    if (progress)
        *progress = {};
    // Read again only when the texts change: most Draws (every step of a drag) keep the map.
    if (d.map.text(0) != map[0] || d.map.text(1) != map[1]) {
        Map typed;
        typed.setTexts(map[0], map[1]);
        if (!typed.readable())
            throw MapError(typed.errorText());
        d.map = std::move(typed);
    }
    draw(d, texts, progress);
}

} // namespace engine
