// Fuzz target of the number reader: any bytes, read by both overloads, checked against a grammar
// and slow reference readers of this file's own.
#include "ext/ReadNumber.h"
#include "support/ExtendedTesting.h"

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

__extension__ typedef unsigned __int128 u128;

[[noreturn]] void fail(std::string_view text, const char *what, Extended got = 0, Extended expected = 0)
{
    std::fprintf(stderr, "fuzz_readnumber: %s\n  got %s, expected %s\n  text (%zu bytes):", what,
                 ext_test::hex(got).c_str(), ext_test::hex(expected).c_str(), text.size());
    for (const char c : text.substr(0, 200))
        std::fprintf(stderr, " %02x", static_cast<unsigned char>(c));
    std::fputc('\n', stderr);
    std::abort();
}

bool sameBits(Extended a, Extended b)
{
    return a == b;
}

Extended magnitudeOf(Extended v)
{
    return v.signBit() ? -v : v;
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
    u128 v = 0;
    for (const char c : sig)
        v = v * 10 + unsigned(c - '0');
    if (v >> 64)
        return std::nullopt;
    return std::uint64_t(v);
}

#if NT_HAVE_X87
// The correctly rounded extended value of digits * 10^n, by the C library's decimal reader,
// which reads any number of digits exactly.
Extended correctlyRounded(std::string_view digits, long n)
{
    const std::string text = std::string(digits) + "e" + std::to_string(n);
    errno = 0;
    return ext_test::X(std::strtold(text.c_str(), nullptr));
}
#endif

void check(std::string_view text)
{
    const Shape shape = shapeOf(text);
    const std::string_view sig = significant(shape.digits);
    // Decimal exponent n of a well-formed text, when it is short enough to be exact here.
    std::optional<long> n;
    if (shape.wellFormed && shape.exponentDigits.size() <= 9) {
        const long e = shape.exponentDigits.empty() ? 0 : std::stol(shape.exponentDigits);
        n = (shape.negativeExponent ? -e : e) - long(shape.fractionDigits);
    }
    // 10^4932 is about the largest extended value. The digits are gathered one rounded step at a
    // time: with L significant digits that stays inside the range up to L = 4932 and leaves it
    // from L = 4934 on. Beyond it a malformed text overflows (its value is the bare digits), and
    // a well-formed one overflows exactly when its value, 10^E or more, does.
    const long L = long(sig.size());
    const bool gatheredInside = L <= 4931;
    const bool gatheredBeyond = L >= 4934;
    std::optional<long> E; // the value lies in [10^E, 10^(E+1))
    if (n && L > 0)
        E = L - 1 + *n;
    bool mustOverflow = false;
    bool mayOverflow = false;
    if (!shape.wellFormed) {
        mustOverflow = gatheredBeyond;
        mayOverflow = !gatheredInside;
    } else if (!n) {
        mayOverflow = L > 0;
    } else if (L > 0) {
        const bool scaledOver = *n < 5120 && *E >= 4933; // the scaling of gathered digits overflows
        const bool scaledNear = *n < 5120 && *E >= 4929;
        if (gatheredInside) {
            mustOverflow = scaledOver;
            mayOverflow = scaledNear;
        } else if (gatheredBeyond) {
            mustOverflow = *E >= 4933;
            mayOverflow = *E >= 4931;
        } else {
            mustOverflow = scaledOver;
            mayOverflow = true;
        }
    }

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
    if (v.isNaN())
        fail(text, "NaN");

    const std::optional<std::uint64_t> d = exactInteger(shape.digits);
    if (!shape.wellFormed) {
        // The digits gathered so far, without sign or scaling.
        if (v.signBit())
            fail(text, "malformed text with a negative value", v);
        if (d && v != Extended(*d))
            fail(text, "malformed text: not the digits read so far", v, Extended(*d));
        return;
    }

    if (v.signBit() != shape.negative)
        fail(text, "sign of a well-formed text", v);
    if (!n)
        return;
    const Extended magnitude = magnitudeOf(v);
    if (sig.empty()) {
        // Zero digits: zero below the limit of the scaling; at and beyond it the reader's own rule.
        if (std::labs(*n) < 5120 && !magnitude.isZero())
            fail(text, "zero digits with a nonzero value", v);
        return;
    }
    if (magnitude.isInf() && gatheredBeyond)
        fail(text, "infinity from digits beyond the range", v);
    if (!gatheredBeyond) {
        if (*n >= 5120) {
            if (gatheredInside && !magnitude.isInf())
                fail(text, "exponent of 5120 or more without infinity", v);
            return;
        }
        if (*n <= -5120) {
            if (gatheredInside && !magnitude.isZero())
                fail(text, "exponent of -5120 or less without zero", v);
            return;
        }
        if (magnitude.isInf())
            fail(text, "infinity below the scaling limit", v);
    }
#if NT_HAVE_X87
    if (gatheredBeyond) {
        // Read from the digits themselves: exactly the correctly rounded value.
        const Extended reference = correctlyRounded(sig, *n);
        if (!sameBits(magnitude, reference))
            fail(text, "long digits: not the correctly rounded value", magnitude, reference);
        return;
    }
    if (!d)
        return;
    const Extended reference = correctlyRounded(sig, *n);
    const long double r = ext_test::toLongDouble(reference);
    const long double m = ext_test::toLongDouble(magnitude);
    if (std::labs(*n) <= 27) {
        // Exact digits and one exact power of ten: a single correctly rounded step.
        if (!sameBits(magnitude, reference))
            fail(text, "not the correctly rounded value", magnitude, reference);
    } else if (std::isnormal(r) && r > LDBL_MIN * 0x1p64L) {
        // Up to three rounded steps with rounded powers: a few units in the last place.
        if (std::fabs(m - r) > r * 0x1p-59L)
            fail(text, "far from the correctly rounded value", magnitude, reference);
    }
#endif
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
