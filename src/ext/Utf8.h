// UTF-8 to UTF-16 and back, for texts that come from a command line or a web page.
#pragma once

#include <string>
#include <string_view>

namespace ext {

// Each byte that begins no valid sequence becomes U+FFFD; a lone surrogate is written as U+FFFD.
// Example: fromUtf8("x\xC2\xB2") = u"x\u00B2".
std::u16string fromUtf8(std::string_view text);
std::string toUtf8(std::u16string_view text);

// As fromUtf8, but each byte that begins no valid sequence is kept, as the lone low surrogate
// U+DC80..U+DCFF (byte 0x80..0xFF; valid UTF-8 never gives one), so that bytesOf gives back
// exactly the bytes: a file name passes through UTF-16 unchanged.
// Example: bytesOf(fromUtf8KeepingBytes("p\xFF.png")) = "p\xFF.png".
std::u16string fromUtf8KeepingBytes(std::string_view text);
std::string bytesOf(std::u16string_view text);
// Each kept byte as U+FFFD: the text fromUtf8 would have given.
std::u16string withoutKeptBytes(std::u16string text);

// The text itself when it has at most `units` UTF-16 units; else its first `units` (one fewer
// where the cut would split a surrogate pair) followed by an ellipsis "\u2026", for a text quoted
// in a message or a caption rather than shown whole. Example: cutWithEllipsis(u"abcdef", 3) = u"abc\u2026".
std::u16string cutWithEllipsis(std::u16string_view text, std::size_t units);

} // namespace ext
