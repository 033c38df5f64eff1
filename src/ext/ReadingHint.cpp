// How an edit box's text is read, as a one-line hint: the number reader's value and error
// position put into words.
#include "ext/ReadingHint.h"

#include "ext/Extended.h"
#include "ext/ReadNumber.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <optional>

namespace ext {

namespace {

std::u16string ascii(const std::string &s)
{
    return std::u16string(s.begin(), s.end());
}

bool isAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Characters that look like a minus sign, or like nothing at all, in a box.
bool looksLikeMinus(char32_t c)
{
    return c == 0x2212 || (c >= 0x2010 && c <= 0x2015) || c == 0xFE63 || c == 0xFF0D;
}

bool isInvisible(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0xA0) || c == 0xAD || (c >= 0x2000 && c <= 0x200F) ||
           (c >= 0x2028 && c <= 0x202F) || (c >= 0x205F && c <= 0x206F) || c == 0xFEFF ||
           (c >= 0xD800 && c <= 0xDFFF);
}

// The character at i, and how many UTF-16 units it takes.
char32_t characterAt(std::u16string_view text, std::size_t i, std::size_t &units)
{
    const char16_t c = text[i];
    units = 1;
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
        units = 2;
        return 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
    }
    return c;
}

// The character as a hint names it: quoted, or by its code where quotes would show nothing.
std::u16string describe(std::u16string_view text, std::size_t i)
{
    std::size_t units = 1;
    const char32_t c = characterAt(text, i, units);
    if (c == u' ')
        return u"a space";
    if (isInvisible(c)) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
        return ascii(code);
    }
    return u"'" + std::u16string(text.substr(i, units)) + u"'";
}

// What the character the reader stopped at was most likely meant to be.
std::u16string note(std::u16string_view text, std::size_t i)
{
    std::size_t units = 1;
    const char32_t c = characterAt(text, i, units);
    if (c == u',')
        return u" (the decimal point is '.')";
    if (looksLikeMinus(c))
        return u" (the minus sign is '-')";
    return u"";
}

// The value read from a text of decimal digits, or nothing when it is not one or leaves the
// 64-bit range.
std::optional<double> readBack(const std::string &candidate)
{
    try {
        const NumberReading r = ReadNumber(candidate);
        if (r.errorPosition != 0)
            return std::nullopt;
        return store(r.value);
    } catch (const FloatingPointError &) {
        return std::nullopt;
    }
}

// Significant digits and a decimal exponent written out: plain where that stays short.
std::string layout(const std::string &digits, int exponent)
{
    if (exponent >= 0 && exponent < 16) {
        std::string s = digits;
        if (s.size() <= static_cast<std::size_t>(exponent))
            s.append(static_cast<std::size_t>(exponent) + 1 - s.size(), '0');
        if (s.size() > static_cast<std::size_t>(exponent) + 1)
            s.insert(static_cast<std::size_t>(exponent) + 1, 1, '.');
        return s;
    }
    if (exponent < 0 && exponent >= -5)
        return "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    std::string s = digits.substr(0, 1);
    if (digits.size() > 1)
        s += "." + digits.substr(1);
    return s + "e" + std::to_string(exponent);
}

} // namespace

std::u16string numberText(double v)
{
    if (!std::isfinite(v))
        return u"";
    const std::string sign = std::signbit(v) ? "-" : "";
    const double magnitude = std::fabs(v);
    if (magnitude == 0)
        return ascii(sign + "0");
    std::string best;
    // printf's digits are exact; its decimal point follows the locale, so only the digits and
    // the exponent are taken from it. The first precision whose text reads back wins.
    for (int precision = 0; precision <= 17; ++precision) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.*e", precision, magnitude);
        std::string digits;
        const char *p = buffer;
        for (; *p && *p != 'e'; ++p)
            if (*p >= '0' && *p <= '9')
                digits += *p;
        const int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
        while (digits.size() > 1 && digits.back() == '0')
            digits.pop_back();
        best = layout(digits, exponent);
        if (readBack(best) == magnitude)
            break;
    }
    return ascii(sign + best);
}

std::u16string readingHint(std::u16string_view text)
{
    std::optional<NumberReading> reading;
    std::size_t stop = 0;
    try {
        reading = ReadNumber(text);
        stop = reading->errorPosition;
    } catch (const FloatingPointError &) {
        // Only the digits' value overflows: read without it, the text stops at the same place.
        std::u16string zeros(text);
        for (char16_t &c : zeros)
            if (isAsciiDigit(c))
                c = u'0';
        stop = ReadNumber(zeros).errorPosition;
    }
    if (reading && stop == 0)
        return u"";

    // What the reader took: the text up to the character it stopped at (or all of it).
    const std::size_t taken = stop - 1;
    const std::u16string_view before = text.substr(0, std::min(taken, text.size()));
    bool anyDigit = false;
    bool dropped = false; // a sign, point or exponent the malformed reading leaves out
    bool blank = true;
    for (const char16_t c : before) {
        anyDigit = anyDigit || isAsciiDigit(c);
        dropped = dropped || c == u'-' || c == u'.' || c == u'e' || c == u'E';
        blank = blank && c == u' ';
    }

    std::u16string why;
    if (taken >= text.size()) {
        if (blank)
            why = u"the box is empty";
        else if (!anyDigit)
            why = u"not a number";
        else
            why = u"the exponent has no digits";
    } else if (!anyDigit) {
        why = u"not a number" + note(text, taken);
    } else {
        why = u"the text stops at " + describe(text, taken) + note(text, taken);
    }

    std::optional<double> value;
    if (reading) {
        try {
            value = store(reading->value);
        } catch (const FloatingPointError &) {
        }
    }
    if (!value)
        return u"Too large to read: " + why;
    const std::u16string digitsOnly = dropped && anyDigit ? u" (digits only)" : u"";
    return u"Read as " + numberText(*value) + digitsOnly + u": " + why;
}

} // namespace ext
