#include "script/scriptparts_p.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

qsizetype fileNameStart(const QString &path)
{
    return path.lastIndexOf(u'/') + 1;
}

namespace {

// The whole of a regular file, read through fd; false when it can't be read
// or grows past limit.
bool readAll(int fd, qint64 size, QByteArray &content)
{
    content.resize(qsizetype(size) + 1);
    qsizetype got = 0;
    while (got < content.size()) {
        const ssize_t n = ::read(fd, content.data() + got, size_t(content.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        got += n;
    }
    // A file that held more than it said is still growing: no script of ours.
    if (got > size)
        return false;
    content.resize(got);
    return true;
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

PartLook lookAtPart(const QString &fileName, const std::function<bool(const QByteArray &)> &isScript, bool remove,
                    int &osError)
{
    osError = 0;
    const QByteArray path = QFile::encodeName(fileName);
    struct stat named;
    if (::lstat(path.constData(), &named) != 0) {
        if (errno == ENOENT)
            return PartLook::Nothing;
        osError = errno;
        return PartLook::NotAScript;
    }
    if (!S_ISREG(named.st_mode) || named.st_size > MaxPartBytes)
        return PartLook::NotAScript;
    if (named.st_uid != ::geteuid())
        return PartLook::OtherUsers;
    // Whatever was swapped in since the look is neither followed nor waited on.
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        osError = errno;
        return PartLook::NotAScript;
    }
    struct stat opened;
    QByteArray content;
    const bool read = ::fstat(fd, &opened) == 0 && sameFile(opened, named) && readAll(fd, opened.st_size, content);
    ::close(fd);
    if (!read || !isScript(content))
        return PartLook::NotAScript;
    if (!remove)
        return PartLook::Script;
    // The name must still stand for the file read: what took its place since
    // is someone else's.
    struct stat now;
    if (::lstat(path.constData(), &now) != 0 || !sameFile(now, opened))
        return PartLook::NotAScript;
    if (::unlink(path.constData()) != 0)
        osError = errno;
    return PartLook::Script;
}

PartSetLock::PartSetLock(const QString &target)
    : m_path(QFile::encodeName(partSetLockName(target)))
{
    // A lock file removed by the run that held it may be the one just
    // opened: it is taken again until the name and the lock agree.
    for (int attempt = 0; attempt < 10; ++attempt) {
        int fd = ::open(m_path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
        // Another user's lock file, which locks as well read-only.
        if (fd < 0 && errno == EACCES)
            fd = ::open(m_path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            return;
        struct stat opened;
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            ::close(fd);
            return;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            m_busy = errno == EWOULDBLOCK;
            ::close(fd);
            return;
        }
        struct stat named;
        if (::lstat(m_path.constData(), &named) == 0 && sameFile(named, opened)) {
            m_handle = fd;
            return;
        }
        ::close(fd);
    }
}

PartSetLock::~PartSetLock()
{
    if (m_handle < 0)
        return;
    // Removed while held, so no run locks a file that is gone; another
    // user's lock file stays where it is.
    struct stat opened;
    if (::fstat(int(m_handle), &opened) == 0 && opened.st_uid == ::geteuid())
        ::unlink(m_path.constData());
    ::close(int(m_handle));
}
