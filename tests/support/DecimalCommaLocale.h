// A locale whose decimal point is a comma, for tests of code that must write a full stop
// whatever the locale: made the C library's locale for as long as the object lives.
#pragma once

#include <clocale>
#include <cstring>
#include <string>

namespace support {

// The locale `make deps-test` generates; the others where a machine has them instead.
inline constexpr const char *kDecimalCommaLocales[] = {"de_DE.UTF-8", "fr_FR.UTF-8", "it_IT.UTF-8", "es_ES.UTF-8"};

// Sets the first installed locale of kDecimalCommaLocales whose decimal point really is a comma
// (LC_ALL, so printf, localeconv and the C++ streams all follow it), and puts the locale that
// was set before back when destroyed. name() is empty when none is installed: the test then
// skips, saying so, rather than pass with nothing tested.
class DecimalCommaLocale {
public:
    DecimalCommaLocale()
    {
        const char *before = std::setlocale(LC_ALL, nullptr);
        saved_ = before ? before : "C";
        for (const char *candidate : kDecimalCommaLocales) {
            if (!std::setlocale(LC_ALL, candidate))
                continue;
            if (std::strcmp(std::localeconv()->decimal_point, ",") == 0) {
                name_ = candidate;
                return;
            }
        }
        std::setlocale(LC_ALL, saved_.c_str());
    }
    ~DecimalCommaLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
    DecimalCommaLocale(const DecimalCommaLocale &) = delete;
    DecimalCommaLocale &operator=(const DecimalCommaLocale &) = delete;

    const std::string &name() const { return name_; }

private:
    std::string saved_;
    std::string name_;
};

// What a test without such a locale says as it skips.
inline constexpr const char *kNoDecimalCommaLocale =
    "no locale with a decimal comma is installed (make deps-test generates de_DE.UTF-8)";

} // namespace support
