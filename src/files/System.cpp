// The real system calls behind files::System.
#include "files/System.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace files {

// Each member passes its arguments straight to the same-named POSIX call, so its return value and
// errno are that call's own. Only a derived class changes what happens.
int System::open(const char *path, int flags, mode_t mode) { return ::open(path, flags, mode); }
int System::openat(int dir, const char *name, int flags, mode_t mode) { return ::openat(dir, name, flags, mode); }
int System::lstat(const char *path, struct stat *st) { return ::lstat(path, st); }
int System::stat(const char *path, struct stat *st) { return ::stat(path, st); }
int System::fstatat(int dir, const char *name, struct stat *st, int flags) { return ::fstatat(dir, name, st, flags); }
ssize_t System::readlink(const char *path, char *buffer, std::size_t size) { return ::readlink(path, buffer, size); }
int System::faccessat(int dir, const char *name, int mode, int flags) { return ::faccessat(dir, name, mode, flags); }
// Returns -1 when the folder has no limit or the call fails; temporaryName then falls back to 255.
long System::fpathconf(int fd, int name) { return ::fpathconf(fd, name); }
ssize_t System::write(int fd, const void *data, std::size_t size) { return ::write(fd, data, size); }
int System::fsync(int fd) { return ::fsync(fd); }
int System::fchown(int fd, uid_t user, gid_t group) { return ::fchown(fd, user, group); }
int System::fchmod(int fd, mode_t mode) { return ::fchmod(fd, mode); }
int System::close(int fd) { return ::close(fd); }
// Either name may be relative to its folder descriptor.
int System::renameat(int fromDir, const char *from, int toDir, const char *to)
{
    return ::renameat(fromDir, from, toDir, to);
}
int System::unlinkat(int dir, const char *name, int flags) { return ::unlinkat(dir, name, flags); }
// The effective user ID, which resolve compares with a link's owner in a shared folder.
uid_t System::geteuid() { return ::geteuid(); }

// A function-local static is built on the first call and the same object is returned every time;
// it is replaceFile's default System.
System &realSystem()
{
    static System system;
    return system;
}

} // namespace files
