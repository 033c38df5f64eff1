// The renderer's --report as one JSON object.
#include "render/Report.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace render {

std::string formatReal(double v)
{
    // The library's own spelling of a NaN carries its sign ("-nan"); the report has one NaN.
    if (std::isnan(v))
        return "nan";
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    if (ec != std::errc())
        return "nan"; // cannot happen: 64 characters hold every double's shortest form
    return std::string(buf, end);
}

std::string jsonString(std::string_view text)
{
    std::string r = "\"";
    for (char ch : text) {
        // Bytes are read as unsigned so that UTF-8 lead and continuation bytes (0x80 and up) miss
        // the control test and pass through unchanged.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': r += "\\\""; break;
        case '\\': r += "\\\\"; break;
        case '\n': r += "\\n"; break;
        case '\r': r += "\\r"; break;
        case '\t': r += "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7F) {
                char esc[8];
                std::snprintf(esc, sizeof esc, "\\u%04x", c);
                r += esc;
            } else {
                r += ch;
            }
        }
    }
    return r + "\"";
}

std::string reportJson(const ReportFields &f)
{
    std::string r = "{";
    bool first = true;
    // Puts a comma before every name but the first, then the quoted name and a colon.
    auto key = [&](const char *name) {
        if (!first)
            r += ',';
        first = false;
        r += jsonString(name);
        r += ':';
    };
    std::size_t i = 0;
    // i walks numbers as the fields go by: one slot for a number, two (x then y) for a point, so a
    // number then a point take slots 0, then 1 and 2.
    for (const engine::ShownField &field : engine::kShownFields) {
        key(field.name);
        if (field.number) {
            // Numbers go out as JSON strings, so inf, nan and -0 stay valid JSON.
            r += jsonString(formatReal(f.numbers[i++]));
        } else {
            r += '[' + jsonString(formatReal(f.numbers[i])) + ',' + jsonString(formatReal(f.numbers[i + 1])) + ']';
            i += 2;
        }
    }
    key("map");
    r += '[' + jsonString(f.map[0]) + ',' + jsonString(f.map[1]) + ']';
    key("error");
    // No error is JSON null, not an empty string.
    r += f.error ? jsonString(*f.error) : std::string("null");
    return r + "}";
}

} // namespace render
