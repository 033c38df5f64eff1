// Where the picture's bytes go: a file replaced only once they are all written, or standard
// output.
#pragma once

#include <string>

namespace render {

// Writes the bytes to a new file beside path and puts it in path's place only when complete and
// on disk, so that a failed write leaves nothing behind and an old file as it was. A new file
// gets the permissions 0666 less the umask, a replaced one keeps its own (and its owner gets the
// access this user has: root's copy of a read-only file is writable by its owner); a symbolic link is
// followed and its target replaced. False when the place cannot be written (a missing folder, a
// folder of that name, an existing file without write permission).
bool replaceFile(const std::string &path, const std::string &bytes);

// False when standard output does not take all the bytes.
bool writeStandardOutput(const std::string &bytes);

} // namespace render
