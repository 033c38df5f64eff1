// Standard output that loses nothing unnoticed: a closed or full one is a failure with its
// reason, as for any other file.
#pragma once

#include <string>
#include <string_view>

namespace files {

// Writes the bytes to standard output (stdout) and flushes it. Empty when all were taken, else
// the system's reason ("No space left on device", "Bad file descriptor").
std::string writeStandardOutput(std::string_view bytes);

// Flushes and closes standard output at the program's end. Empty when everything written to it
// arrived (or nothing was written, even to a closed one), else the system's reason.
// Example: a --help printed to /dev/full -> "No space left on device".
std::string closeStandardOutput();

} // namespace files
