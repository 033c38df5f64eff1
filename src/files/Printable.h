// A file name shown in a one-line message: its bytes as given wherever they print as
// themselves, everything else spelt out.
#pragma once

#include <string>
#include <string_view>

namespace files {

// Valid UTF-8 as it is; a tab, newline or carriage return as \t, \n, \r; any other control
// character (C0, DEL, C1, the line and paragraph separators) and each byte that begins no valid
// UTF-8 sequence as \xHH, byte by byte. Example: "a\nb\xff.png" -> "a\\nb\\xFF.png".
std::string printable(std::string_view bytes);

} // namespace files
