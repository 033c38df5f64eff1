// File names made printable on one line.
#include "files/Printable.h"

#include <cstdio>

namespace files {

namespace {

// The length of the valid UTF-8 sequence at bytes[i], and its code point; 0 when none starts
// there (overlong forms, surrogates and values beyond U+10FFFF are not valid).
std::size_t sequenceAt(std::string_view bytes, std::size_t i, char32_t &c)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned b = byte(i);
    std::size_t n = 0;
    char32_t least = 0;
    if (b < 0x80)
        n = 1, c = b;
    else if (b >= 0xC2 && b < 0xE0)
        n = 2, c = b & 0x1F, least = 0x80;
    else if (b >= 0xE0 && b < 0xF0)
        n = 3, c = b & 0x0F, least = 0x800;
    else if (b >= 0xF0 && b < 0xF5)
        n = 4, c = b & 0x07, least = 0x10000;
    if (n == 0 || i + n > bytes.size())
        return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    if (c < least || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        return 0;
    return n;
}

bool isControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

void appendHex(std::string &to, unsigned char b)
{
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02X", b);
    to += hex;
}

} // namespace

std::string printable(std::string_view bytes)
{
    std::string shown;
    shown.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        char32_t c = 0;
        const std::size_t n = sequenceAt(bytes, i, c);
        if (n == 0) {
            appendHex(shown, static_cast<unsigned char>(bytes[i]));
            ++i;
            continue;
        }
        if (c == '\n')
            shown += "\\n";
        else if (c == '\t')
            shown += "\\t";
        else if (c == '\r')
            shown += "\\r";
        else if (isControl(c))
            for (std::size_t k = 0; k < n; ++k)
                appendHex(shown, static_cast<unsigned char>(bytes[i + k]));
        else
            shown.append(bytes.substr(i, n));
        i += n;
    }
    return shown;
}

} // namespace files
