// The printed caption, from what the drawing holds after its last Draw.
#include "describe/Printout.h"

#include "engine/DrawFault.h"
#include "ext/ReadingHint.h"
#include "ext/Utf8.h"

#include <cmath>

namespace describe {

namespace {

// A formula as one short line: controls become spaces, and a text past this many UTF-16 units
// is cut with an ellipsis (the whole of it is in the map's boxes, not for a caption).
constexpr std::size_t kFormulaUnits = 200;

std::string formulaLine(const std::u16string &text)
{
    std::u16string shown = ext::cutWithEllipsis(text, kFormulaUnits);
    for (char16_t &c : shown)
        if (c < 0x20 || c == 0x7F)
            c = u' ';
    return ext::toUtf8(shown);
}

std::string point(const TPoint2D &p)
{
    return "(" + printedNumber(p.x) + ", " + printedNumber(p.y) + ")";
}

} // namespace

std::string printedNumber(double v)
{
    if (std::isnan(v))
        return "not a number";
    if (std::isinf(v))
        return v > 0 ? "infinity" : "minus infinity";
    if (v == 0)
        return "0";
    return ext::toUtf8(ext::numberText(v));
}

std::vector<std::string> printLines(const engine::Drawing &d)
{
    if (!d.lastDraw)
        return {"Nothing drawn yet."};
    const engine::LastDraw &last = *d.lastDraw;
    using engine::DrawStep;
    // Stopped in a box's value: the picture was cleared and nothing drawn, and the fields from
    // that box on keep older values, so none of them is printed.
    if (last.progress.step == DrawStep::Start || last.progress.step == DrawStep::ReadBox)
        return {"Nothing drawn: the Draw stopped at an error reading " + ext::toUtf8(engine::boxName(last.progress.index)) +
                "."};

    std::vector<std::string> lines;
    lines.push_back("A = " + point(d.A) + "    B = " + point(d.B) + "    C = " + point(d.C));
    lines.push_back("x from " + printedNumber(d.x1) + " to " + printedNumber(d.x2) + "    y from " + printedNumber(d.y1) +
                    " to " + printedNumber(d.y2));
    lines.push_back("F(x, y) = (" + formulaLine(d.map.text(0)) + ", " + formulaLine(d.map.text(1)) + ")");
    if (last.trueImage && last.grid)
        lines.push_back("True image of the sides, grid and its image");
    else if (last.trueImage)
        lines.push_back("True image of the sides");
    else if (last.grid)
        lines.push_back("Grid and its image");
    if (last.progress.step == DrawStep::Window)
        lines.push_back("Nothing drawn: the Draw stopped at an error in the window.");
    else if (last.progress.step != DrawStep::Done)
        lines.push_back("The Draw stopped at an error: the picture shows what was drawn before it.");
    return lines;
}

std::string printText(const engine::Drawing &d)
{
    std::string text;
    for (const std::string &line : printLines(d)) {
        if (!text.empty())
            text += '\n';
        text += line;
    }
    return text;
}

} // namespace describe
