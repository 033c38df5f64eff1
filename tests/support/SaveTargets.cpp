// The special files and the full disk of SaveTargets.h.
#include "support/SaveTargets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace support {

namespace {

// The executable `name` in a folder of PATH, or empty.
std::string onPath(const std::string &name)
{
    // An unset PATH searches nothing. An empty entry means the current folder: "/usr/bin::/bin"
    // tries "/usr/bin/unshare", "./unshare", "/bin/unshare".
    const char *path = std::getenv("PATH");
    std::string_view rest = path ? path : "";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string_view folder = rest.substr(0, colon);
        // After the last folder there is no colon, so `rest` becomes empty and the loop ends.
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        const std::string candidate = std::string(folder.empty() ? "." : folder) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

} // namespace

void makeUnwritableTargets(const std::string &folder)
{
    // An ASSERT here returns from this function only, so the caller must check for a fatal
    // failure.
    ASSERT_EQ(::mkdir((folder + "/folder.png").c_str(), 0755), 0);
    ASSERT_EQ(::mkfifo((folder + "/fifo.png").c_str(), 0644), 0);
    // A device of the test's own where it may make one, so that a fault never replaces /dev/null.
    if (::mknod((folder + "/null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
        ASSERT_EQ(::symlink("/dev/null", (folder + "/null").c_str()), 0);
    }
    // The link target is relative, so it resolves to the "null" made just above.
    ASSERT_EQ(::symlink("null", (folder + "/device.png").c_str()), 0);
    ASSERT_EQ(::symlink("loop.png", (folder + "/loop.png").c_str()), 0);
}

std::vector<std::string> entryNames(const std::string &folder)
{
    std::vector<std::string> names;
    // An unreadable folder gives an empty list. Sorting gives a fixed order, since readdir's order
    // is unspecified.
    if (DIR *d = ::opendir(folder.c_str())) {
        while (const dirent *e = ::readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                names.emplace_back(e->d_name);
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

FullDiskRun runOnFullDisk(const std::string &disk, const std::vector<std::string> &inside,
                          const std::vector<std::string> &set)
{
    const std::string unshare = onPath("unshare");
    // Returns a skip with an outcome that never started.
    if (::geteuid() != 0 || unshare.empty())
        return {"needs root and unshare(1) to mount a small tmpfs", {}};
    // "sh" becomes $0 and the disk becomes $1, and what is left is `inside`. Exit 77 marks a
    // failed mount. dd writes zeros until the disk is full, with its error hidden, and exec makes
    // the outcome that of `inside`.
    const char *script = R"(
        disk=$1; shift
        mount -t tmpfs -o size=64k tmpfs "$disk" || exit 77
        cd "$disk" || exit 1
        printf 'the old picture' > old.png
        dd if=/dev/zero of=filler bs=1024 2>/dev/null
        exec "$@"
    )";
    ChildCommand command;
    command.program = unshare;
    // "--propagation private" keeps the tmpfs mount from reaching the test's own mount namespace.
    command.args = {"-m", "--propagation", "private", "/bin/sh", "-c", script, "sh", disk};
    command.args.insert(command.args.end(), inside.begin(), inside.end());
    command.set = set;
    FullDiskRun run{{}, runChild(command)};
    if (run.outcome.exited && run.outcome.exitCode == 77)
        run.skipped = "cannot mount a tmpfs here: " + run.outcome.err;
    return run;
}

} // namespace support
