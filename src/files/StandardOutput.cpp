// Standard output checked at every write and when it is closed.
#include "files/StandardOutput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <stdio_ext.h>

namespace files {

namespace {

std::string reason(int error)
{
    return std::strerror(error != 0 ? error : EIO);
}

} // namespace

std::string writeStandardOutput(std::string_view bytes)
{
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0)
        return reason(errno);
    return {};
}

std::string closeStandardOutput()
{
    // As GNU programs close it: a closed standard output is no failure while nothing was meant
    // for it.
    const bool failedBefore = std::ferror(stdout) != 0;
    const bool pending = __fpending(stdout) != 0;
    errno = 0;
    const bool closeFailed = std::fclose(stdout) != 0;
    const int error = errno;
    if (failedBefore || (closeFailed && (pending || error != EBADF)))
        return reason(closeFailed ? error : 0);
    return {};
}

} // namespace files
