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

void draw(Drawing &d, const BoxTexts &texts)
{
    // A formula that does not read draws nothing and changes nothing.
    if (!d.map.readable())
        throw MapError(d.map.errorText());
    d.Background(255, 255, 255);

    // Each field is stored as soon as its box is read, so a fault in a later box leaves the
    // earlier fields new.
    d.A.x = readBox(texts[0]);
    d.A.y = readBox(texts[1]);
    d.B.x = readBox(texts[2]);
    d.B.y = readBox(texts[3]);
    d.C.x = readBox(texts[4]);
    d.C.y = readBox(texts[5]);
    d.x1 = readBox(texts[6]);
    d.x2 = readBox(texts[7]);
    d.y1 = readBox(texts[8]);
    d.y2 = readBox(texts[9]);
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
    d.XAxis(d.x1, d.x2, 0, d.ColR, d.ColG, d.ColB);
    d.YAxis(d.y1, d.y2, 0, d.ColR, d.ColG, d.ColB);

    d.ColR = 0;
    d.ColG = 160;
    d.ColB = 160;
    canvas.setPenWidth(2);
    d.Line(d.A, d.B, d.ColR, d.ColG, d.ColB);
    d.Line(d.B, d.C, d.ColR, d.ColG, d.ColB);
    d.Line(d.A, d.C, d.ColR, d.ColG, d.ColB);

    d.ColR = 160;
    d.ColG = 0;
    d.ColB = 160;
    // All three images are formed before any side is drawn: a vertex outside the map's domain
    // leaves the image triangle out entirely.
    d.map.transform(d.A, d.FA);
    d.map.transform(d.B, d.FB);
    d.map.transform(d.C, d.FC);
    d.Line(d.FA, d.FB, d.ColR, d.ColG, d.ColB);
    d.Line(d.FB, d.FC, d.ColR, d.ColG, d.ColB);
    d.Line(d.FA, d.FC, d.ColR, d.ColG, d.ColB);

    if (d.TrueImage) {
        d.ColR = 255;
        d.ColG = 128;
        d.ColB = 0;
        d.trueImageOfSide(d.A, d.B, d.ColR, d.ColG, d.ColB);
        d.trueImageOfSide(d.B, d.C, d.ColR, d.ColG, d.ColB);
        d.trueImageOfSide(d.A, d.C, d.ColR, d.ColG, d.ColB);
    }
}

void draw(Drawing &d, const BoxTexts &texts, const MapTexts &map)
{
    // Read again only when the texts change: most Draws (every step of a drag) keep the map.
    if (d.map.text(0) != map[0] || d.map.text(1) != map[1]) {
        Map typed;
        typed.setTexts(map[0], map[1]);
        if (!typed.readable())
            throw MapError(typed.errorText());
        d.map = std::move(typed);
    }
    draw(d, texts);
}

} // namespace engine
