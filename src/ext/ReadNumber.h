// The lenient number reader behind the edit boxes: text in, extended value and error position out.
#pragma once

#include "ext/Extended.h"

#include <cstddef>
#include <string_view>

namespace ext {

struct NumberReading {
    Extended value = 0;
    // 0 for a well-formed number, else the 1-based position of the first character the scan
    // cannot take (the length plus one when the text ends too early; 1 for the empty text).
    std::size_t errorPosition = 0;
};

// Reads a decimal number: blanks (spaces only), one sign, digits, an optional '.' fraction and
// an optional exponent. A malformed text still gives a value: the digits read so far as one
// whole number. Throws Overflow when the value leaves the extended range.
// Example: ReadNumber(u"-1.5") = {-1.5, 0}; ReadNumber(u"1,5") = {1, 2}.
NumberReading ReadNumber(std::u16string_view text);
// The same for a text of single-byte characters (each byte one character).
NumberReading ReadNumber(std::string_view text);

} // namespace ext
