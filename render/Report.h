// The renderer's --report: the drawing window's fields after the Draw action as one JSON object.
#pragma once

#include "engine/Fields.h"
#include "ext/MapFormula.h"
#include "ext/Utf8.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace render {

// The fields of the drawing window that the report shows, and the error box's text if any.
struct ReportFields {
    // The drawing's shown fields (engine::shownNumbers), in engine::kShownFields' order.
    engine::ShownNumbers numbers{};
    // The map's formulas F₁ and F₂ as typed (UTF-8), the built-in ones unless others are.
    std::array<std::string, 2> map{ext::toUtf8(ext::kBuiltInF1), ext::toUtf8(ext::kBuiltInF2)};
    std::optional<std::string> error;
};

// The shortest decimal that reads back to the same 64-bit value, as std::to_chars writes it;
// infinities are "inf" and "-inf", every NaN is "nan", negative zero is "-0".
// Example: 500.0 / 19 -> "26.31578947368421"; 1e300 -> "1e+300".
std::string formatReal(double v);

// The text as a JSON string literal: quotes, backslashes and control characters escaped, every
// other byte passed through (the text is UTF-8).
std::string jsonString(std::string_view text);

// One line: {"kx":"...",...,"A":["x","y"],...,"map":["F1","F2"],"error":null}: the shown
// fields under their names in their order, a point as a pair, then the map and the error.
std::string reportJson(const ReportFields &fields);

} // namespace render
