// The places a picture must not be saved over, or cannot be, made the same way for the tests of
// the file writer and of each front end that saves: special files in a folder, and a small file
// system filled up; and a folder's listing as the system gives it.
#pragma once

#include "support/ChildProcess.h"

#include <string>
#include <vector>

namespace support {

// A name in the folder makeUnwritableTargets() fills, and the reason the system gives for not
// writing it.
struct UnwritableTarget {
    const char *name;
    const char *reason;
};

inline constexpr UnwritableTarget kUnwritableTargets[] = {
    {"folder.png", "Is a directory"},
    {"fifo.png", "Is a FIFO, not a regular file"},
    {"device.png", "Is a character device, not a regular file"},
    {"loop.png", "Too many levels of symbolic links"},
    {"missing/p.png", "No such file or directory"},
};

// Makes in `folder` the folder folder.png, the FIFO fifo.png, device.png a link to a character
// device and loop.png a link to itself (missing/ stays missing). A failure is a fatal test
// failure: call it in ASSERT_NO_FATAL_FAILURE.
void makeUnwritableTargets(const std::string &folder);

// The names in `folder`, sorted, without . and .. (none when it cannot be read): the bytes the
// system lists, also where they are no UTF-8.
std::vector<std::string> entryNames(const std::string &folder);

// A run on a full disk: `skipped` says why there was none (empty when `outcome` is the run's).
struct FullDiskRun {
    std::string skipped;
    ChildOutcome outcome;
};

// Mounts a 64 KB tmpfs on the folder `disk` in a mount namespace of its own (unshare -m, as
// root), writes "the old picture" to its old.png, fills the rest with its file filler and runs
// `inside` (program and arguments) there, in `disk`, with `set` (NAME=VALUE) added to its
// environment.
FullDiskRun runOnFullDisk(const std::string &disk, const std::vector<std::string> &inside,
                          const std::vector<std::string> &set = {});

} // namespace support
