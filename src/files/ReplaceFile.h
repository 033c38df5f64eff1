// A file written whole or not at all: the bytes go to a temporary file beside it, which takes
// its place only once every byte is on disk.
#pragma once

#include "files/System.h"

#include <string>
#include <string_view>

namespace files {

// What became of a write: done, or the reason it was not, as one line without the path
// ("No space left on device", "Is a FIFO, not a regular file").
struct WriteResult {
    bool ok = false;
    std::string reason;
    explicit operator bool() const { return ok; }
};

// Writes bytes to the file at path (its bytes as given, never re-encoded). Only a regular file
// is replaced, or a new one made: a folder, a device, a FIFO or a socket is refused and nothing
// is written. Symbolic links are followed as the kernel's protected-symlinks rule would follow
// them: in a sticky world-writable folder only a link owned by this user or by the folder's
// owner; a dangling link makes the file it names; a loop is refused. A temporary file in the
// target's folder (a name that fits the file system's limit) gets every byte, is synced,
// and is then renamed over the target, and the folder synced. On any failure before the rename
// the old file is as it was and the temporary one is gone. A replaced file keeps its owner and
// group where the process may set them, and its mode; a new one gets 0666 less the umask. An
// existing file this user may not write is refused ("Permission denied").
// Example: replaceFile("/full/old.png", bytes) -> {false, "No space left on device"}, and
// /full/old.png is unchanged.
WriteResult replaceFile(std::string_view path, std::string_view bytes, System &system = realSystem());

} // namespace files
