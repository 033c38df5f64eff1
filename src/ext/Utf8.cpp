// UTF-8 to UTF-16 and back, for texts that come from a command line or a web page.
#include "ext/Utf8.h"

namespace ext {

namespace {

// Reads one sequence per pass: the lead byte sets its length n and the smallest value it may
// encode (least), and the continuation bytes add six bits each. A byte that starts no valid
// sequence becomes one unit, and only that byte is consumed, so the next byte is tried again as a
// lead.
std::u16string decoded(std::string_view text, bool keepBytes)
{
    std::u16string r;
    // The count of bytes is an upper bound on the units: one to three bytes give one unit, and
    // four bytes give two.
    r.reserve(text.size());
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    for (std::size_t i = 0; i < text.size();) {
        const unsigned b = byte(i);
        std::size_t n = 0;
        char32_t c = 0, least = 0;
        if (b < 0x80) {
            n = 1, c = b;
        } else if (b >= 0xC2 && b < 0xE0) {
            // 0xC0 and 0xC1 are excluded because they could only start overlong two-byte forms;
            // 0x80..0xBF as a lead leave n at 0, so they are invalid.
            n = 2, c = b & 0x1F, least = 0x80;
        } else if (b >= 0xE0 && b < 0xF0) {
            n = 3, c = b & 0x0F, least = 0x800;
        } else if (b >= 0xF0 && b < 0xF5) {
            // F5..FF are excluded because they would encode values above U+10FFFF.
            n = 4, c = b & 0x07, least = 0x10000;
        }
        // A sequence cut short by the end of the text is invalid.
        bool valid = n > 0 && i + n <= text.size();
        for (std::size_t k = 1; valid && k < n; ++k) {
            valid = (byte(i + k) & 0xC0) == 0x80;
            c = (c << 6) | (byte(i + k) & 0x3F);
        }
        // No overlong forms, no surrogates, nothing beyond U+10FFFF.
        valid = valid && c >= least && !(c >= 0xD800 && c <= 0xDFFF) && c <= 0x10FFFF;
        // Example: E0 80 80 gives c = 0, which is below least = 0x800, so E0 becomes one unit and
        // each 80 then fails as a lead, giving three units in all. A failing byte is always at
        // least 0x80, so a kept byte lands in DC80..DCFF.
        if (!valid) {
            r += keepBytes ? char16_t(0xDC00 + b) : char16_t(0xFFFD);
            ++i;
            continue;
        }
        // Example: U+1F600 minus 0x10000 is 0xF600; 0xF600 >> 10 = 0x3D gives D83D, and 0xF600 &
        // 0x3FF = 0x200 gives DE00.
        if (c >= 0x10000) {
            r += char16_t(0xD800 + ((c - 0x10000) >> 10));
            r += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            r += char16_t(c);
        }
        i += n;
    }
    return r;
}

} // namespace

std::u16string fromUtf8(std::string_view text)
{
    return decoded(text, false);
}

std::u16string fromUtf8KeepingBytes(std::string_view text)
{
    return decoded(text, true);
}

namespace {

// A kept byte is a lone low surrogate of that range: not the second half of a pair.
bool keptByteAt(std::u16string_view text, std::size_t i)
{
    return text[i] >= 0xDC80 && text[i] <= 0xDCFF && !(i > 0 && text[i - 1] >= 0xD800 && text[i - 1] <= 0xDBFF);
}

} // namespace

std::string bytesOf(std::u16string_view text)
{
    std::string r;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!keptByteAt(text, i))
            continue;
        r += toUtf8(text.substr(start, i - start));
        r += char(text[i] - 0xDC00);
        start = i + 1;
    }
    r += toUtf8(text.substr(start));
    return r;
}

std::u16string withoutKeptBytes(std::u16string text)
{
    // Works on its own copy of the text and returns it.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (keptByteAt(text, i))
            text[i] = 0xFFFD;
    return text;
}

std::string toUtf8(std::u16string_view text)
{
    std::string r;
    // Only a starting size: the string grows when characters need two to four bytes.
    r.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD; // a lone surrogate has no UTF-8 form
        }
        if (c < 0x80) {
            r += char(c);
        } else if (c < 0x800) {
            // Example: U+00B2 gives 0xC0 | 2 = C2, then 0x80 | 0x32 = B2.
            r += char(0xC0 | (c >> 6));
            r += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            r += char(0xE0 | (c >> 12));
            r += char(0x80 | ((c >> 6) & 0x3F));
            r += char(0x80 | (c & 0x3F));
        } else {
            // A joined pair is at most U+10FFFF, so c >> 18 is at most 4.
            r += char(0xF0 | (c >> 18));
            r += char(0x80 | ((c >> 12) & 0x3F));
            r += char(0x80 | ((c >> 6) & 0x3F));
            r += char(0x80 | (c & 0x3F));
        }
    }
    return r;
}

std::u16string cutWithEllipsis(std::u16string_view text, std::size_t units)
{
    if (text.size() <= units)
        return std::u16string(text);
    std::u16string shown(text.substr(0, units));
    // Example: u"a" followed by a pair, cut to 2 units, keeps only "a" and the ellipsis. When
    // units is 0, the ellipsis alone is returned.
    if (!shown.empty() && shown.back() >= 0xD800 && shown.back() <= 0xDBFF)
        shown.pop_back();
    return shown + u"\u2026";
}

} // namespace ext
