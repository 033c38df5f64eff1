// Fuzz target of the number reader: any bytes, read by both overloads, checked against a grammar
// and slow reference readers of this file's own.
#include "ReadNumber.h"

#include <cerrno>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace {

using ext::Extended;

[[noreturn]] void fail(std::string_view text, const char *what, Extended got = 0, Extended expected = 0)
{
    std::fprintf(stderr, "fuzz_readnumber: %s\n  got %La, expected %La\n  text (%zu bytes):", what, got, expected,
                 text.size());
    for (const char c : text.substr(0, 200))
        std::fprintf(stderr, " %02x", static_cast<unsigned char>(c));
    std::fputc('\n', stderr);
    std::abort();
}

bool sameBits(Extended a, Extended b)
{
    return std::memcmp(&a, &b, 10) == 0; // the bytes after the ten of an x87 value are padding
}

// What the grammar alone says about a text, found by walking it through the states of a
// well-formed number: where the first character that fits no state is, and the pieces read.
struct Shape {
    bool wellFormed = false;
    std::size_t errorPosition = 0;
    bool negative = false;
    std::string digits;             // integer and fraction digits taken before the walk stopped
    std::size_t fractionDigits = 0; // of those, after the '.'
    bool hasExponent = false;
    bool negativeExponent = false;
    std::string exponentDigits;
};

Shape shapeOf(std::string_view t)
{
    enum State { Lead, Signed, Whole, Fraction, ExpLetter, ExpSign, ExpDigits };
    // Whole, Fraction and ExpDigits may end the text; the others would leave it unfinished.
    Shape s;
    State state = Lead;
    std::size_t i = 0;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        const bool digit = c >= '0' && c <= '9';
        const bool sign = c == '+' || c == '-';
        const bool letter = c == 'e' || c == 'E';
        if (state == Lead && c == ' ')
            continue;
        if (state == Lead && sign) {
            s.negative = c == '-';
            state = Signed;
        } else if ((state == Lead || state == Signed || state == Whole) && digit) {
            s.digits += c;
            state = Whole;
        } else if ((state == Lead || state == Signed || state == Whole) && c == '.') {
            state = Fraction;
        } else if (state == Fraction && digit) {
            s.digits += c;
            ++s.fractionDigits;
        } else if ((state == Lead || state == Signed || state == Whole || state == Fraction) && letter) {
            s.hasExponent = true;
            state = ExpLetter;
        } else if (state == ExpLetter && sign) {
            s.negativeExponent = c == '-';
            state = ExpSign;
        } else if ((state == ExpLetter || state == ExpSign || state == ExpDigits) && digit) {
            s.exponentDigits += c;
            state = ExpDigits;
        } else {
            s.errorPosition = i + 1;
            return s;
        }
    }
    s.wellFormed = state == Whole || state == Fraction || state == ExpDigits;
    s.errorPosition = s.wellFormed ? 0 : t.size() + 1;
    return s;
}

std::string_view significant(const std::string &digits)
{
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? std::string_view() : std::string_view(digits).substr(first);
}

// The digits as an exact integer, when it is below 2^64.
std::optional<std::uint64_t> exactInteger(const std::string &digits)
{
    const std::string_view sig = significant(digits);
    if (sig.size() > 20)
        return std::nullopt;
    unsigned __int128 v = 0;
    for (const char c : sig)
        v = v * 10 + unsigned(c - '0');
    if (v >> 64)
        return std::nullopt;
    return std::uint64_t(v);
}

// The correctly rounded extended value of D * 10^n, by the C library's decimal reader.
Extended correctlyRounded(std::uint64_t d, long n)
{
    char text[64];
    std::snprintf(text, sizeof text, "%llue%ld", static_cast<unsigned long long>(d), n);
    errno = 0;
    return std::strtold(text, nullptr);
}

void check(std::string_view text)
{
    const Shape shape = shapeOf(text);
    const std::string_view sig = significant(shape.digits);
    // Decimal exponent n of a well-formed text, when it is short enough to be exact here.
    std::optional<long> n;
    if (shape.wellFormed && shape.exponentDigits.size() <= 9 && (!shape.hasExponent || shape.fractionDigits < 128)) {
        const long e = shape.exponentDigits.empty() ? 0 : std::stol(shape.exponentDigits);
        n = (shape.negativeExponent ? -e : e) - long(shape.fractionDigits);
    }
    // 10^4932 is about the largest extended value.
    const long L = long(sig.size());
    const bool mustOverflow = L - 1 >= 4933 || (n && !sig.empty() && *n < 5120 && L - 1 + *n >= 4933);
    const bool mayOverflow = mustOverflow || L >= 4930
                             || (shape.wellFormed && (!n || (*n > 0 && *n < 5120 && L + *n >= 4930)));

    std::optional<ext::NumberReading> got;
    try {
        got = ext::ReadNumber(text);
    } catch (const ext::Overflow &) {
    }
    // Any other exception escapes and ends the run as a finding.

    // The UTF-16 overload on the same characters gives the same, bit for bit.
    std::u16string wide(text.size(), u'\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        wide[i] = char16_t(static_cast<unsigned char>(text[i]));
    std::optional<ext::NumberReading> gotWide;
    try {
        gotWide = ext::ReadNumber(std::u16string_view(wide));
    } catch (const ext::Overflow &) {
    }
    if (got.has_value() != gotWide.has_value())
        fail(text, "the two overloads disagree on overflow");

    if (!got) {
        if (!mayOverflow)
            fail(text, "overflow where the value is well inside the range");
        return;
    }
    if (gotWide->errorPosition != got->errorPosition || !sameBits(gotWide->value, got->value))
        fail(text, "the two overloads disagree", gotWide->value, got->value);
    if (mustOverflow)
        fail(text, "no overflow where the value leaves the range", got->value);

    const Extended v = got->value;
    if (got->errorPosition > text.size() + 1)
        fail(text, "error position beyond the length plus one");
    if (got->errorPosition != shape.errorPosition)
        fail(text, "error position differs from the grammar's", Extended(got->errorPosition),
             Extended(shape.errorPosition));
    if (std::isnan(v))
        fail(text, "NaN");

    const std::optional<std::uint64_t> d = exactInteger(shape.digits);
    if (!shape.wellFormed) {
        // The digits gathered so far, without sign or scaling.
        if (std::signbit(v))
            fail(text, "malformed text with a negative value", v);
        if (d && v != Extended(*d))
            fail(text, "malformed text: not the digits read so far", v, Extended(*d));
        return;
    }

    if (std::signbit(v) != shape.negative)
        fail(text, "sign of a well-formed text", v);
    if (!n)
        return;
    const Extended magnitude = std::fabs(v);
    if (sig.empty()) {
        // Zero digits: zero below the limit of the scaling; at and beyond it the reader's own rule.
        if (std::labs(*n) < 5120 && magnitude != 0)
            fail(text, "zero digits with a nonzero value", v);
        return;
    }
    if (*n >= 5120) {
        if (!std::isinf(magnitude))
            fail(text, "exponent of 5120 or more without infinity", v);
        return;
    }
    if (*n <= -5120) {
        if (magnitude != 0)
            fail(text, "exponent of -5120 or less without zero", v);
        return;
    }
    if (std::isinf(magnitude))
        fail(text, "infinity below the scaling limit", v);
    if (!d)
        return;
    const Extended reference = correctlyRounded(*d, *n);
    if (std::labs(*n) <= 27) {
        // Exact digits and one exact power of ten: a single correctly rounded step.
        if (!sameBits(magnitude, reference))
            fail(text, "not the correctly rounded value", magnitude, reference);
    } else if (std::isnormal(reference) && reference > LDBL_MIN * 0x1p64L) {
        // Up to three rounded steps with rounded powers: a few units in the last place.
        if (std::fabs(magnitude - reference) > reference * 0x1p-59L)
            fail(text, "far from the correctly rounded value", magnitude, reference);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    std::setlocale(LC_ALL, "C"); // the reference reader takes '.' as the decimal point
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    check(std::string_view(reinterpret_cast<const char *>(data), size));
    return 0;
}
