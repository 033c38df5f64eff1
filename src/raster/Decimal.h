// Integers as the decimal UTF-16 texts the labels show, without allocating.
#pragma once

#include <cstdint>
#include <string_view>

namespace raster {

// Room for "-9223372036854775808". Example: Decimal(-42).view() == u"-42".
class Decimal {
public:
    explicit Decimal(std::int64_t v)
    {
        // Digits from the right, of the magnitude as unsigned so that the lowest value has one.
        std::uint64_t m = v < 0 ? std::uint64_t(0) - std::uint64_t(v) : std::uint64_t(v);
        do {
            text_[--start_] = char16_t(u'0' + m % 10);
            m /= 10;
        } while (m != 0);
        if (v < 0)
            text_[--start_] = u'-';
    }
    std::u16string_view view() const { return {text_ + start_, std::size_t(kSize - start_)}; }

private:
    static constexpr int kSize = 20;
    char16_t text_[kSize] = {};
    int start_ = kSize;
};

} // namespace raster
