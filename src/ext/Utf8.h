// UTF-8 to UTF-16 and back, for texts that come from a command line or a web page.
#pragma once

#include <string>
#include <string_view>

namespace ext {

// Each byte that begins no valid sequence becomes U+FFFD; a lone surrogate is written as U+FFFD.
// Example: fromUtf8("x\xC2\xB2") = u"x\u00B2".
std::u16string fromUtf8(std::string_view text);
std::string toUtf8(std::u16string_view text);

} // namespace ext
