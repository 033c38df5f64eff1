// How an edit box's text is read, as a one-line hint for whoever typed it: what value a text
// that is not a well-formed number stands for, and where the reader stopped taking it.
#pragma once

#include <string>
#include <string_view>

namespace ext {

// Empty for a well-formed number (it reads as written), otherwise "Read as V: why", where V is
// the value the text stands for once stored as a 64-bit real, written so that it reads back to
// the same value, and the reason names the character the reader stopped at. A text whose digits
// alone are too large to store says so instead. Never throws.
// Example: u"1,5" -> u"Read as 1: the text stops at ',' (the decimal point is '.')";
// u"a4" -> u"Read as 0: not a number"; u"-1.5" -> u"".
std::u16string readingHint(std::u16string_view text);

// The shortest text the number reader reads back to v, for a finite v: the fewest significant
// digits, written plainly from 10^-5 to below 10^16, otherwise as a mantissa and an exponent.
// Example: 15 -> u"15", 0.1 + 0.2 -> u"0.30000000000000004", 1e16 -> u"1e16".
std::u16string numberText(double v);

} // namespace ext
