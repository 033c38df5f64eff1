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

// The words are appended to one text by functions that hold nothing to destroy: in the web
// page's engine, whose exceptions are JavaScript's, every call that may throw while a string
// is alive to be destroyed goes through JavaScript, and the description took a fifth of a Draw.

void appendNumber(std::string &out, double v)
{
    if (std::isnan(v)) {
        out += "not a number";
        return;
    }
    if (std::isinf(v)) {
        out += v > 0 ? "infinity" : "minus infinity";
        return;
    }
    if (v == 0) {
        out += '0';
        return;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    // The program's locale may write a decimal comma; the boxes read a full stop. (printf rather
    // than a stream: streams and locales would double the size of the web page's engine.)
    const char *point = std::localeconv()->decimal_point;
    const char *at = point && *point && std::strcmp(point, ".") != 0 ? std::strstr(buf, point) : nullptr;
    if (!at) {
        out += buf;
        return;
    }
    out.append(buf, std::size_t(at - buf));
    out += '.';
    out += at + std::strlen(point);
}

// "A (0, 0)", with a note when the point lies outside the world window.
void appendPoint(std::string &out, const char *name, plane::Point p, const Scene &s)
{
    out += name;
    out += " (";
    appendNumber(out, p.x);
    out += ", ";
    appendNumber(out, p.y);
    out += ')';
    if (!within(p.x, s.x1, s.x2) || !within(p.y, s.y1, s.y2))
        out += ", outside the picture";
}

// "A (0, 0); B (4, 1); C (1, 4)", each as appendPoint writes it.
void appendTriangle(std::string &out, const char *const (&names)[3], const plane::Point (&points)[3], const Scene &s)
{
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            out += "; ";
        appendPoint(out, names[i], points[i], s);
    }
}

// Not inlined into picture(), whose result string would make every append here a call through
// JavaScript again.
[[gnu::noinline]] void appendPicture(std::string &out, const Scene &s)
{
    if (s.error) {
        if (s.error->empty()) {
            out += "Draw stopped with an error.";
        } else {
            out += "Draw stopped with the error: ";
            out += *s.error;
        }
        out += " The picture keeps what was drawn before the error.";
        return;
    }
    out += "Picture of x from ";
    appendNumber(out, s.x1);
    out += " to ";
    appendNumber(out, s.x2);
    out += " and y from ";
    appendNumber(out, s.y1);
    out += " to ";
    appendNumber(out, s.y2);
    out += ", with the axes in red. Triangle ABC in teal: ";
    appendTriangle(out, {"A", "B", "C"}, {s.A, s.B, s.C}, s);
    out += ". ";
    if (s.map.empty()) {
        out += "Its image under F";
    } else {
        out += "Its image under the map ";
        out += s.map;
    }
    out += " in purple, the images of the vertices joined by straight lines: ";
    appendTriangle(out, {"F(A)", "F(B)", "F(C)"}, {s.FA, s.FB, s.FC}, s);
    out += ". ";
    out += s.trueImage ? "The true image of the sides is shown in orange: curves through the same corners."
                       : "The true image of the sides is not shown.";
    if (s.grid) {
        out += " The grid through the tick marks is shown in light grey, and its image under ";
        out += s.map.empty() ? "F" : "the map";
        out += " in light blue.";
    }
}

} // namespace

std::string number(double v)
{
    std::string text;
    appendNumber(text, v);
    return text;
}

std::string picture(const Scene &s)
{
    std::string text;
    text.reserve(400);
    appendPicture(text, s);
    return text;
}

std::string blank()
{
    return "Blank picture: nothing drawn yet.";
}

} // namespace describe
