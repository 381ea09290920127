#pragma once

// POSIX only: what the looks at drawings and their lock files share.

#include <QtGlobal>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>

// open() that leaves the access time alone where the system lets it:
// O_NOATIME is refused (EPERM) for a file of another owner unless the
// caller may act as its owner, and then the file is opened as usual.
inline int openLeavingAccessTime(const char *path, int flags)
{
#ifdef O_NOATIME
    const int fd = ::open(path, flags | O_NOATIME);
    if (fd >= 0 || errno != EPERM)
        return fd;
#endif
    return ::open(path, flags);
}

// The modification time in milliseconds since the epoch, as QDateTime and
// the Windows half count it.
inline qint64 modifiedMilliseconds(const struct stat &status)
{
    return qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1'000'000;
}
