// A QString's UTF-16 units as a standard string view, the form the number reader takes.
#pragma once

#include <QString>
#include <cstddef>
#include <string_view>

namespace platform {

// Valid while the string lives and is not changed. Example: utf16(QStringLiteral("1.5")) == u"1.5".
inline std::u16string_view utf16(const QString &text)
{
    return {reinterpret_cast<const char16_t *>(text.utf16()), static_cast<std::size_t>(text.size())};
}

} // namespace platform
