// File names made printable on one line.
#include "files/Printable.h"

#include "ext/Utf8.h"

#include <cstdio>

namespace files {

namespace {

// Tests C0 codes, DEL with C1 (0x7F..0x9F), and U+2028 and U+2029.
bool isControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

void appendHex(std::string &to, unsigned char b)
{
    // "\xHH" takes four characters plus the terminator.
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02X", b);
    to += hex;
}

} // namespace

std::string printable(std::string_view bytes)
{
    // Decoded with the bytes that are no UTF-8 kept, each of them a lone low surrogate.
    const std::u16string units = ext::fromUtf8KeepingBytes(bytes);
    std::string shown;
    shown.reserve(bytes.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        // A high surrogate is taken together with the unit after it; from the decoder, that unit
        // is always its low half.
        const std::size_t n = units[i] >= 0xD800 && units[i] <= 0xDBFF && i + 1 < units.size() ? 2 : 1;
        const std::u16string_view unit = std::u16string_view(units).substr(i, n);
        // For a kept byte this yields the single raw byte, and for anything else the character's
        // UTF-8.
        const std::string utf8 = ext::bytesOf(unit);
        i += n - 1;
        // A pair sets c to 0x10000, which none of the tests below match, so its bytes are copied
        // unchanged.
        const char32_t c = n == 1 ? unit[0] : 0x10000;
        // Example: byte 0xFF was kept as DCFF and is printed as \xFF; U+0085 is printed as
        // \xC2\x85.
        if (n == 1 && c >= 0xDC80 && c <= 0xDCFF)
            appendHex(shown, static_cast<unsigned char>(utf8[0]));
        else if (c == '\n')
            shown += "\\n";
        else if (c == '\t')
            shown += "\\t";
        else if (c == '\r')
            shown += "\\r";
        else if (isControl(c))
            for (char b : utf8)
                appendHex(shown, static_cast<unsigned char>(b));
        else
            shown += utf8;
    }
    return shown;
}

} // namespace files
