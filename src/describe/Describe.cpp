// The picture in words, from plain data of the last Draw.
#include "describe/Describe.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace describe {

namespace {

bool within(double v, double a, double b)
{
    return (a <= v && v <= b) || (b <= v && v <= a);
}

// "A (0, 0)", with a note when the point lies outside the world window.
std::string point(const char *name, plane::Point p, const Scene &s)
{
    std::string text = std::string(name) + " (" + number(p.x) + ", " + number(p.y) + ")";
    if (!within(p.x, s.x1, s.x2) || !within(p.y, s.y1, s.y2))
        text += ", outside the picture";
    return text;
}

} // namespace

std::string number(double v)
{
    if (std::isnan(v))
        return "not a number";
    if (std::isinf(v))
        return v > 0 ? "infinity" : "minus infinity";
    if (v == 0)
        return "0";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    std::string text = buf;
    // The program's locale may write a decimal comma; the boxes read a full stop. (printf rather
    // than a stream: streams and locales would double the size of the web page's engine.)
    const char *point = std::localeconv()->decimal_point;
    if (point && *point && std::strcmp(point, ".") != 0) {
        const std::size_t at = text.find(point);
        if (at != std::string::npos)
            text.replace(at, std::strlen(point), ".");
    }
    return text;
}

std::string picture(const Scene &s)
{
    if (s.error) {
        const std::string what = s.error->empty() ? "Draw stopped with an error." : "Draw stopped with the error: " + *s.error;
        return what + " The picture keeps what was drawn before the error.";
    }
    std::string text = "Picture of x from " + number(s.x1) + " to " + number(s.x2) + " and y from " +
                       number(s.y1) + " to " + number(s.y2) + ", with the axes in red. ";
    text += "Triangle ABC in teal: " + point("A", s.A, s) + "; " + point("B", s.B, s) + "; " +
            point("C", s.C, s) + ". ";
    text += (s.map.empty() ? std::string("Its image under F") : "Its image under the map " + s.map) +
            " in purple, the images of the vertices joined by straight lines: " +
            point("F(A)", s.FA, s) + "; " + point("F(B)", s.FB, s) + "; " + point("F(C)", s.FC, s) + ". ";
    text += s.trueImage ? "The true image of the sides is shown in orange: curves through the same corners."
                        : "The true image of the sides is not shown.";
    if (s.grid)
        text += std::string(" The grid through the tick marks is shown in light grey, and its image under ") +
                (s.map.empty() ? "F" : "the map") + " in light blue.";
    return text;
}

std::string blank()
{
    return "Blank picture: nothing drawn yet.";
}

} // namespace describe
