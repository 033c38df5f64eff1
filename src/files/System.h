// The system calls a file is saved through, one virtual function each, so that a test can make
// any single step fail as a full disk or a failing device would.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

namespace files {

// Each function does what the system call of the same name does, returning what it returns and
// leaving its errno. The default implementations are the real calls.
class System {
public:
    virtual ~System() = default;

    virtual int open(const char *path, int flags, mode_t mode);
    virtual int openat(int dir, const char *name, int flags, mode_t mode);
    virtual int lstat(const char *path, struct stat *st);
    virtual int stat(const char *path, struct stat *st);
    virtual int fstatat(int dir, const char *name, struct stat *st, int flags);
    virtual ssize_t readlink(const char *path, char *buffer, std::size_t size);
    virtual int faccessat(int dir, const char *name, int mode, int flags);
    virtual long fpathconf(int fd, int name);
    virtual ssize_t write(int fd, const void *data, std::size_t size);
    virtual int fsync(int fd);
    virtual int fchown(int fd, uid_t user, gid_t group);
    virtual int fchmod(int fd, mode_t mode);
    virtual int close(int fd);
    virtual int renameat(int fromDir, const char *from, int toDir, const char *to);
    virtual int unlinkat(int dir, const char *name, int flags);
    virtual uid_t geteuid();
};

// The real calls.
System &realSystem();

} // namespace files
