// The text written into a box for a coordinate: the shortest decimal that the number reader
// reads to an acceptable value, so the boxes stay readable and the picture is the one for them.
#pragma once

#include "interact/View.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace interact {

// The value the Draw action takes from a box with this text: ReadNumber, stored as a 64-bit
// real. Empty where the Draw action would stop at an overflow: the text's value beyond the
// extended range, or its store beyond the 64-bit one. Example: valueOf("2.37") = 2.37.
std::optional<double> valueOf(const std::string &text);
std::optional<double> valueOf(std::u16string_view text);

// The shortest text (fewest characters; of equally short ones the nearest to target) whose
// value accept takes, among decimals of up to 17 significant digits near target, written
// plainly ("-0.25", "1200") or with an exponent where that is shorter ("1e-7"). Of equally short
// and equally near ones, the one target rounds to with that many digits (halfway to the even
// digit, as printf rounds), zero before any other. Empty when no such text is accepted.
// Example: shortestText(2.3684, accept values in [2.36, 2.38]) = "2.37"; with target 2.5 and
// [2, 3] accepted, "2"; with 3.5 and [3, 4], "4"; the exact 0.1 + 0.2 needs
// "0.30000000000000004".
std::optional<std::string> shortestText(double target, const std::function<bool(double)> &accept);

// The shortest text whose value has the given column (or row) in the view.
// Example: with the default view columnText(v, 158) = "4", columnText(v, 160) = "4.08",
// rowText(v, 250) = "2.25".
std::optional<std::string> columnText(const View &v, std::int32_t column);
std::optional<std::string> rowText(const View &v, std::int32_t row);

} // namespace interact
