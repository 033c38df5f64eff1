// Tests of the reading hint: which texts get one, the words for each way a text can go wrong,
// and that the value a hint names is the value the reader gives and reads back to it.
#include "ext/ReadingHint.h"
#include "ext/ReadNumber.h"

#include "support/DecimalCommaLocale.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

namespace {

using ext::numberText;
using ext::readingHint;

std::string utf8(const std::u16string &s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size())
            c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The 64-bit value a text reads as, or nothing when reading or storing it overflows.
std::optional<double> storedValue(std::u16string_view text)
{
    try {
        return ext::store(ext::ReadNumber(text).value);
    } catch (const ext::Overflow &) {
        return std::nullopt;
    }
}

// The number a hint names: between "Read as " and the first ':' or " (".
std::u16string namedNumber(const std::u16string &hint)
{
    const std::u16string head = u"Read as ";
    if (hint.compare(0, head.size(), head) != 0)
        return u"";
    const std::size_t end = hint.find_first_of(u":(", head.size());
    std::u16string n = hint.substr(head.size(), end - head.size());
    while (!n.empty() && n.back() == u' ')
        n.pop_back();
    return n;
}

// Well-formed numbers read as written: no hint, whatever their value (an overflow is Draw's
// error box, not a hint).
TEST(ReadingHint, WellFormedNumbersHaveNone)
{
    for (const char16_t *text : {u"0", u"-1.5", u"  +4", u"1e-3", u"17.", u".5", u"1E+308", u"1e400", u"-0"}) {
        SCOPED_TRACE(utf8(text));
        ASSERT_EQ(ext::ReadNumber(text).errorPosition, 0u) << "not well-formed: the table is wrong";
        EXPECT_EQ(readingHint(text), u"");
    }
}

TEST(ReadingHint, SaysWhatAMalformedTextIsReadAsAndWhy)
{
    const struct {
        const char16_t *text;
        const char16_t *hint;
    } cases[] = {
        // Nothing to read.
        {u"", u"Read as 0: the box is empty"},
        {u"   ", u"Read as 0: the box is empty"},
        {u"-", u"Read as 0: not a number"},
        {u"a4", u"Read as 0: not a number"},
        {u" x", u"Read as 0: not a number"},
        // The characters most often meant for something the reader knows.
        {u"\u22122", u"Read as 0: not a number (the minus sign is '-')"},
        {u"1e\u20135", u"Read as 1 (digits only): the text stops at '\u2013' (the minus sign is '-')"},
        {u"1,5", u"Read as 1: the text stops at ',' (the decimal point is '.')"},
        {u",5", u"Read as 0: not a number (the decimal point is '.')"},
        // Stopped after some digits: those digits, as one whole number.
        {u"1/2", u"Read as 1: the text stops at '/'"},
        {u"12 ", u"Read as 12: the text stops at a space"},
        {u"3\t", u"Read as 3: the text stops at U+0009"},
        {u"3\u00a0", u"Read as 3: the text stops at U+00A0"},
        {u"7\U0001D7D8", u"Read as 7: the text stops at '\U0001D7D8'"},
        {u"-1.5x", u"Read as 15 (digits only): the text stops at 'x'"},
        {u"2.5e3x", u"Read as 25 (digits only): the text stops at 'x'"},
        {u"1.5e", u"Read as 15 (digits only): the exponent has no digits"},
        {u"100000000000000000000000x", u"Read as 1e23: the text stops at 'x'"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(utf8(c.text));
        EXPECT_EQ(utf8(readingHint(c.text)), utf8(c.hint));
    }
}

// A malformed text whose digits alone overflow: the Draw that reads it fails, and the hint says
// the number is too large rather than naming a value.
TEST(ReadingHint, DigitsTooLargeToStoreAreSaidSo)
{
    const std::u16string nines400(400, u'9');
    const std::u16string nines5000(5000, u'9');
    const struct {
        std::u16string text;
        std::u16string hint;
    } cases[] = {
        {nines400 + u"x", u"Too large to read: the text stops at 'x'"},   // beyond 64 bits only
        {nines5000 + u",", u"Too large to read: the text stops at ',' (the decimal point is '.')"},
        {u"-" + nines5000 + u"e", u"Too large to read: the exponent has no digits"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(utf8(c.text.substr(c.text.size() - 2)));
        ASSERT_FALSE(storedValue(c.text)) << "stores: the table is wrong";
        EXPECT_EQ(utf8(readingHint(c.text)), utf8(c.hint));
    }
}

// Whatever the text, the value a hint names is the reader's, and typed as it stands reads back
// to exactly that value.
TEST(ReadingHint, TheNumberNamedIsTheValueReadAndReadsBack)
{
    const char16_t *texts[] = {u"a",        u"1,5",      u"1/2",       u"0x10",        u"99999999999999999999;",
                               u"1.5.5",    u"4e4e4",    u"--3",       u"12345678.9x", u"340282366920938463463374607431768211457?",
                               u"9007199254740993 ", u"1e+"};
    for (const char16_t *text : texts) {
        SCOPED_TRACE(utf8(text));
        ASSERT_NE(ext::ReadNumber(text).errorPosition, 0u) << "well-formed: the table is wrong";
        const std::u16string hint = readingHint(text);
        const std::u16string named = namedNumber(hint);
        ASSERT_FALSE(named.empty()) << utf8(hint);
        const ext::NumberReading back = ext::ReadNumber(named);
        EXPECT_EQ(back.errorPosition, 0u) << utf8(named);
        EXPECT_EQ(ext::store(back.value), storedValue(text)) << utf8(named);
    }
}

// The number's text, written out: the shortest digits that read back, plain from 10^-5 to
// below 10^16, a mantissa and an exponent outside.
TEST(ReadingHint, NumberTextIsTheShortestDecimal)
{
    const struct {
        double value;
        const char *text;
    } cases[] = {
        {0, "0"},
        {1, "1"},
        {-7.25, "-7.25"},
        {100, "100"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"}, // seventeen digits where sixteen read back to 0.3
        {1.0 / 3, "0.3333333333333333"},
        {1e15, "1000000000000000"},
        {9007199254740992.0, "9007199254740992"},
        {9999999999999998.0, "9999999999999998"}, // the largest plain one
        {1e16, "1e16"},                           // the smallest with an exponent
        {1.5e16, "1.5e16"},
        {123456789012345678.0, "1.2345678901234568e17"},
        {1e21, "1e21"},
        {-1e300, "-1e300"},
        {1e-5, "0.00001"},
        {2.5e-5, "0.000025"},
        {9.5e-6, "9.5e-6"},
        {1e-300, "1e-300"},
        {DBL_MAX, "1.7976931348623157e308"},
        {DBL_MIN, "2.2250738585072014e-308"},
        {4.9e-324, "5e-324"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(utf8(numberText(c.value)), c.text) << std::hexfloat << c.value;
}

// The number's text: as short as the shortest decimal that reads back (std::to_chars'), and
// read back to the same value by the program's own reader.
void expectShortestAndReadsBack(const std::string &locale)
{
    const double values[] = {0, 1, 15, 100, 1e15, 1e16, 9007199254740992.0, 123456789012345678.0, 0.1,
                             1.0 / 3, 2.5e-5, 1e-300, DBL_MAX, DBL_MIN, 4.9e-324, -7.25, 1e21};
    for (const double v : values) {
        SCOPED_TRACE(testing::Message() << locale << " " << v);
        const std::u16string text = numberText(v);
        const ext::NumberReading r = ext::ReadNumber(text);
        ASSERT_EQ(r.errorPosition, 0u) << utf8(text);
        EXPECT_EQ(ext::store(r.value), v) << utf8(text);
        char shortest[64];
        const auto end = std::to_chars(shortest, shortest + sizeof shortest, v, std::chars_format::scientific).ptr;
        const std::string ref(shortest, end);
        const std::size_t refDigits = ref.find('e') - (ref.find('.') == std::string::npos ? 0 : 1) - (v < 0 ? 1 : 0);
        std::size_t digits = 0;
        bool leading = true;
        for (char16_t c : text.substr(0, text.find(u'e'))) {
            if (c < u'0' || c > u'9' || (leading && c == u'0'))
                continue;
            leading = false;
            ++digits;
        }
        // Trailing zeros of a plain integer are not significant.
        std::u16string mantissa = text.substr(0, text.find(u'e'));
        if (mantissa.find(u'.') == std::u16string::npos)
            while (digits > 1 && !mantissa.empty() && mantissa.back() == u'0') {
                mantissa.pop_back();
                --digits;
            }
        EXPECT_EQ(digits, v == 0 ? 0u : refDigits) << utf8(text) << " against " << ref;
    }
}

TEST(ReadingHint, NumberTextIsShortestAndReadsBack)
{
    expectShortestAndReadsBack("C");
}

// printf writes the digits with the locale's decimal point; the text has the reader's.
TEST(ReadingHint, NumberTextIsShortestAndReadsBackInADecimalCommaLocale)
{
    const support::DecimalCommaLocale comma;
    if (comma.name().empty())
        GTEST_SKIP() << support::kNoDecimalCommaLocale;
    expectShortestAndReadsBack(comma.name());
    EXPECT_EQ(utf8(numberText(-7.25)), "-7.25");
    EXPECT_EQ(utf8(numberText(1.5e-6)), "1.5e-6");
}

} // namespace
