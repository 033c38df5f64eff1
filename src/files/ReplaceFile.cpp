// The picture's file written through a temporary one in the same folder, then renamed over it;
// links resolved here, one at a time, so that the rule for links in shared folders holds.
#include "files/ReplaceFile.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace files {

namespace {

// The kernel gives up after as many links in one lookup.
constexpr int kMaxLinks = 40;
constexpr std::string_view kSuffixLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kSuffixLength = 6;

WriteResult failure(int error)
{
    return {false, std::strerror(error)};
}

WriteResult done()
{
    return {true, {}};
}

// What a target that is no regular file is, said as the system says "Is a directory".
std::string notRegular(mode_t mode)
{
    if (S_ISDIR(mode))
        return std::strerror(EISDIR);
    if (S_ISCHR(mode))
        return "Is a character device, not a regular file";
    if (S_ISBLK(mode))
        return "Is a block device, not a regular file";
    if (S_ISFIFO(mode))
        return "Is a FIFO, not a regular file";
    if (S_ISSOCK(mode))
        return "Is a socket, not a regular file";
    return "Is not a regular file";
}

// The folder part of a path ("." for a bare name, "/" for one in the root) and the name part.
std::string folderOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    std::size_t end = slash;
    while (end > 0 && path[end - 1] == '/')
        --end;
    return end == 0 ? std::string("/") : path.substr(0, end);
}

std::string nameOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Where path's links lead: the last one's target, which exists as something other than a link
// or does not exist. A link in a sticky world-writable folder is followed only when this user or
// the folder's owner owns it, as the kernel's protected-symlinks rule has it; resolving the links
// here (the rename would replace the link itself) must not lift that rule.
std::optional<WriteResult> resolve(std::string &path, bool &exists, struct stat &st, System &system)
{
    for (int links = 0;; ++links) {
        if (system.lstat(path.c_str(), &st) != 0) {
            if (errno != ENOENT)
                return failure(errno);
            exists = false;
            return std::nullopt;
        }
        if (!S_ISLNK(st.st_mode)) {
            exists = true;
            return std::nullopt;
        }
        if (links == kMaxLinks)
            return failure(ELOOP);
        const std::string folder = folderOf(path);
        struct stat folderStat {};
        if (system.stat(folder.c_str(), &folderStat) != 0)
            return failure(errno);
        const bool shared = (folderStat.st_mode & S_ISVTX) && (folderStat.st_mode & S_IWOTH);
        if (shared && st.st_uid != system.geteuid() && st.st_uid != folderStat.st_uid)
            return WriteResult{false, std::string(std::strerror(EACCES)) +
                                          " (a link in a shared folder, owned by another user)"};
        std::string to(std::size_t(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        for (;;) {
            const ssize_t n = system.readlink(path.c_str(), to.data(), to.size());
            if (n < 0)
                return failure(errno);
            if (std::size_t(n) < to.size()) {
                to.resize(std::size_t(n));
                break;
            }
            to.resize(to.size() * 2); // the link grew since lstat
        }
        if (to.empty())
            return failure(ENOENT);
        path = to.front() == '/' ? to : folder + '/' + to;
    }
}

// A name for the temporary file: the target's name and a random suffix, the name cut (at a
// character's start) so that the whole fits the folder's limit.
std::string temporaryName(const std::string &name, long nameMax, std::uint64_t &seed)
{
    const std::size_t limit = nameMax > 0 ? std::size_t(nameMax) : 255;
    std::size_t keep = name.size();
    if (keep + 1 + kSuffixLength > limit) {
        keep = limit > 1 + kSuffixLength ? limit - 1 - kSuffixLength : 0;
        while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
            --keep;
    }
    std::string temp = name.substr(0, keep) + '.';
    for (std::size_t i = 0; i < kSuffixLength; ++i) {
        // splitmix64: enough to make names that no one else is likely to be using.
        seed += 0x9E3779B97F4A7C15ull;
        std::uint64_t z = seed;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        temp += kSuffixLetters[z % kSuffixLetters.size()];
    }
    return temp;
}

std::uint64_t freshSeed()
{
    static std::uint64_t calls = 0;
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return (std::uint64_t(now.tv_sec) << 32) ^ std::uint64_t(now.tv_nsec) ^ (std::uint64_t(::getpid()) << 16) ^
           (++calls * 0x2545F4914F6CDD1Dull);
}

bool writeAll(System &system, int fd, std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = system.write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0) {
            errno = ENOSPC; // a regular file that takes nothing has no room
            return false;
        }
        done += std::size_t(n);
    }
    return true;
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Writes the temporary file in folder dir and renames it to name; the temporary file is gone
// whenever the result is a failure before the rename.
WriteResult writeThrough(int dir, const std::string &name, std::string_view bytes, bool exists, const struct stat &old,
                         System &system)
{
    std::uint64_t seed = freshSeed();
    const long nameMax = system.fpathconf(dir, _PC_NAME_MAX);
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = temporaryName(name, nameMax, seed);
        // 0666 less the umask, as for any new file.
        fd = system.openat(dir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return failure(errno);
    }
    if (fd < 0)
        return failure(EEXIST);

    const auto abandon = [&](int error) {
        if (fd >= 0)
            system.close(fd);
        system.unlinkat(dir, temp.c_str(), 0);
        return failure(error);
    };
    if (exists) {
        // The owner first: a change of owner clears the set-user and set-group bits that the
        // mode then puts back. Another user's file may not be given back to them, only its group
        // where this user belongs to it; that is all the process may set.
        struct stat mine {};
        if (system.fstatat(dir, temp.c_str(), &mine, AT_SYMLINK_NOFOLLOW) != 0)
            return abandon(errno);
        if ((mine.st_uid != old.st_uid || mine.st_gid != old.st_gid) && system.fchown(fd, old.st_uid, old.st_gid) != 0)
            system.fchown(fd, uid_t(-1), old.st_gid);
        // Given away to its owner, the file's mode may be no longer this user's to set.
        if (system.fchmod(fd, old.st_mode & 07777) != 0 && errno != EPERM)
            return abandon(errno);
    }
    if (!writeAll(system, fd, bytes))
        return abandon(errno);
    if (system.fsync(fd) != 0)
        return abandon(errno);
    const int closed = system.close(fd);
    fd = -1;
    if (closed != 0)
        return abandon(errno);

    // The target may have been swapped meanwhile (for a link, a device): only the file that was
    // checked, or a regular file that came in its place, is replaced.
    struct stat now {};
    if (system.fstatat(dir, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!S_ISREG(now.st_mode) || (exists && !sameFile(now, old))) {
            system.unlinkat(dir, temp.c_str(), 0);
            return {false, S_ISLNK(now.st_mode) || S_ISREG(now.st_mode) ? "The file was changed by another program meanwhile"
                                                                          : notRegular(now.st_mode)};
        }
    } else if (errno != ENOENT) {
        return abandon(errno);
    }

    if (system.renameat(dir, temp.c_str(), dir, name.c_str()) != 0)
        return abandon(errno);
    // The new name on disk too. A file system that cannot sync a folder says EINVAL.
    if (system.fsync(dir) != 0 && errno != EINVAL)
        return failure(errno);
    return done();
}

} // namespace

WriteResult replaceFile(std::string_view given, std::string_view bytes, System &system)
{
    if (given.empty())
        return failure(ENOENT);
    std::string path(given);
    if (path.find('\0') != std::string::npos)
        return failure(EINVAL);
    bool exists = false;
    struct stat old {};
    if (auto refused = resolve(path, exists, old, system))
        return *refused;
    if (exists && !S_ISREG(old.st_mode))
        return {false, notRegular(old.st_mode)};
    const std::string name = nameOf(path);
    if (name.empty() || name == "." || name == "..")
        return failure(EISDIR);

    const int dir = system.open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (dir < 0)
        return failure(errno);
    WriteResult result;
    struct stat checked {};
    // Looked at again through the folder that is now held open.
    if (system.fstatat(dir, name.c_str(), &checked, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!S_ISREG(checked.st_mode) || (exists && !sameFile(checked, old)))
            result = {false, S_ISREG(checked.st_mode) || S_ISLNK(checked.st_mode) ? "The file was changed by another program meanwhile"
                                                                                  : notRegular(checked.st_mode)};
        else if (system.faccessat(dir, name.c_str(), W_OK, AT_EACCESS) != 0)
            result = failure(errno);
        else
            result = writeThrough(dir, name, bytes, true, checked, system);
    } else if (errno != ENOENT) {
        result = failure(errno);
    } else {
        result = writeThrough(dir, name, bytes, false, checked, system);
    }
    system.close(dir);
    return result;
}

} // namespace files
