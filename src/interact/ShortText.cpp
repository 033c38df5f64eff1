// Short texts: candidates are the decimals nearest the target at each number of significant
// digits, each checked through the number reader itself, so a text's value is never guessed.
#include "interact/ShortText.h"

#include "ext/Extended.h"
#include "ext/ReadNumber.h"

#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace interact {

namespace {

// A decimal digits * 10^exponent, digits without trailing zeros (0 for zero).
struct Decimal {
    bool negative = false;
    std::uint64_t digits = 0;
    int exponent = 0;
};

Decimal normalized(Decimal d)
{
    if (d.digits == 0)
        return {false, 0, 0};
    while (d.digits % 10 == 0) {
        d.digits /= 10;
        ++d.exponent;
    }
    return d;
}

std::string plainText(const Decimal &d)
{
    std::string digits = std::to_string(d.digits);
    std::string text = d.negative ? "-" : "";
    if (d.exponent >= 0)
        return text + digits + std::string(static_cast<std::size_t>(d.exponent), '0');
    const auto fraction = static_cast<std::size_t>(-d.exponent);
    if (digits.size() <= fraction)
        return text + "0." + std::string(fraction - digits.size(), '0') + digits;
    return text + digits.substr(0, digits.size() - fraction) + "." + digits.substr(digits.size() - fraction);
}

std::string exponentText(const Decimal &d)
{
    const std::string digits = std::to_string(d.digits);
    const int exponent = d.exponent + static_cast<int>(digits.size()) - 1;
    std::string text = d.negative ? "-" : "";
    text += digits.substr(0, 1);
    if (digits.size() > 1)
        text += "." + digits.substr(1);
    return text + "e" + std::to_string(exponent);
}

// The plain form unless the exponent form is shorter; very long plain forms are not built.
std::string textOf(const Decimal &d)
{
    if (d.digits == 0)
        return "0";
    const std::string e = exponentText(d);
    if (d.exponent > 40 || d.exponent < -40)
        return e;
    std::string p = plainText(d);
    return e.size() < p.size() ? e : p;
}

// target to the given number of significant digits (correctly rounded by printf).
Decimal rounded(double target, int significant)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", significant - 1, target);
    Decimal d;
    const char *c = buffer;
    if (*c == '-') {
        d.negative = true;
        ++c;
    }
    int count = 0;
    for (; *c != 'e' && *c != '\0'; ++c) {
        if (*c >= '0' && *c <= '9') {
            d.digits = d.digits * 10 + static_cast<std::uint64_t>(*c - '0');
            ++count;
        }
    }
    const int exponent = *c == 'e' ? std::atoi(c + 1) : 0;
    d.exponent = exponent - (count - 1);
    return d;
}

} // namespace

namespace {

std::optional<double> stored(ext::Extended v)
{
    if (v.isFinite() && (ext::less(v, -DBL_MAX) || ext::greater(v, DBL_MAX)))
        return std::nullopt;
    return ext::store(v);
}

// The reader throws where the value leaves the extended range; a gesture over such a box has no
// value to work with, as for one whose store overflows.
template <class Text>
std::optional<double> readAndStore(Text text)
{
    try {
        return stored(ext::ReadNumber(text).value);
    } catch (const ext::Overflow &) {
        return std::nullopt;
    }
}

} // namespace

std::optional<double> valueOf(const std::string &text)
{
    return readAndStore(std::string_view(text));
}

std::optional<double> valueOf(std::u16string_view text)
{
    return readAndStore(text);
}

std::optional<std::string> shortestText(double target, const std::function<bool(double)> &accept)
{
    if (!std::isfinite(target))
        return std::nullopt;
    std::optional<std::string> best;
    double bestDistance = 0;
    auto consider = [&](const Decimal &d) {
        const std::string text = textOf(normalized(d));
        if (best && text.size() > best->size())
            return;
        const std::optional<double> v = valueOf(text);
        if (!v || !accept(*v))
            return;
        const double distance = std::fabs(*v - target);
        if (!best || text.size() < best->size() || distance < bestDistance) {
            best = text;
            bestDistance = distance;
        }
    };
    consider(Decimal{});
    // The power of ten above the target: 1 for 0.7, where the nearest one-digit decimal is 0.7.
    const Decimal lead = rounded(target, 1);
    consider({lead.negative, 1, lead.exponent + 1});
    // The nearest decimals at each precision and their two neighbours: a neighbour may be
    // shorter (2.4 beside 2.39) or the only one the reader takes where the range is narrow.
    for (int significant = 1; significant <= 17; ++significant) {
        const Decimal d = rounded(target, significant);
        consider(d);
        if (d.digits > 0)
            consider({d.negative, d.digits - 1, d.exponent});
        consider({d.negative, d.digits + 1, d.exponent});
        // Texts only grow with the digits: once one is accepted, the next precision's are longer.
        if (best && best->size() < static_cast<std::size_t>(significant))
            break;
    }
    return best;
}

std::optional<std::string> columnText(const View &v, std::int32_t column)
{
    return shortestText(worldOf(v, {column, 0}).x, [&](double x) { return columnOf(v, x) == column; });
}

std::optional<std::string> rowText(const View &v, std::int32_t row)
{
    return shortestText(worldOf(v, {0, row}).y, [&](double y) { return rowOf(v, y) == row; });
}

} // namespace interact
