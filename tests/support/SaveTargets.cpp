// The special files and the full disk of SaveTargets.h.
#include "support/SaveTargets.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStandardPaths>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace support {

void makeUnwritableTargets(const std::string &folder)
{
    ASSERT_EQ(::mkdir((folder + "/folder.png").c_str(), 0755), 0);
    ASSERT_EQ(::mkfifo((folder + "/fifo.png").c_str(), 0644), 0);
    // A device of the test's own where it may make one, so that a fault never replaces /dev/null.
    if (::mknod((folder + "/null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
        ASSERT_EQ(::symlink("/dev/null", (folder + "/null").c_str()), 0);
    }
    ASSERT_EQ(::symlink("null", (folder + "/device.png").c_str()), 0);
    ASSERT_EQ(::symlink("loop.png", (folder + "/loop.png").c_str()), 0);
}

FullDiskRun runOnFullDisk(const std::string &disk, const std::vector<std::string> &inside,
                          const std::vector<std::string> &set)
{
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (::geteuid() != 0 || unshare.isEmpty())
        return {"needs root and unshare(1) to mount a small tmpfs", {}};
    const char *script = R"(
        disk=$1; shift
        mount -t tmpfs -o size=64k tmpfs "$disk" || exit 77
        cd "$disk" || exit 1
        printf 'the old picture' > old.png
        dd if=/dev/zero of=filler bs=1024 2>/dev/null
        exec "$@"
    )";
    ChildCommand command;
    command.program = QFile::encodeName(unshare).toStdString();
    command.args = {"-m", "--propagation", "private", "/bin/sh", "-c", script, "sh", disk};
    command.args.insert(command.args.end(), inside.begin(), inside.end());
    command.set = set;
    FullDiskRun run{{}, runChild(command)};
    if (run.outcome.exited && run.outcome.exitCode == 77)
        run.skipped = "cannot mount a tmpfs here: " + run.outcome.err;
    return run;
}

} // namespace support
