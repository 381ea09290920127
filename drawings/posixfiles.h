#pragma once

// POSIX only: what the looks at drawings and their lock files share.

#include <QByteArray>
#include <QString>
#include <QStringEncoder>
#include <QStringView>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// openat() that leaves the access time alone where the system lets it:
// O_NOATIME is refused (EPERM) for a file of another owner unless the
// caller may act as its owner, and then the file is opened as usual.
inline int openAtLeavingAccessTime(int folder, const char *name, int flags)
{
#ifdef O_NOATIME
    const int fd = ::openat(folder, name, flags | O_NOATIME);
    if (fd >= 0 || errno != EPERM)
        return fd;
#endif
    return ::openat(folder, name, flags);
}

// The same for a path.
inline int openLeavingAccessTime(const char *path, int flags)
{
    return openAtLeavingAccessTime(AT_FDCWD, path, flags);
}

// The modification time in milliseconds since the epoch, as QDateTime and
// the Windows half count it.
inline qint64 modifiedMilliseconds(const struct stat &status)
{
    return qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1'000'000;
}

// The bytes QFile::encodeName gives for a text, written into one buffer
// kept from entry to entry, ended by a NUL for the system's calls: a list's
// names encoded without an allocation each.
class NameBytes final
{
public:
    // Null for a text with a NUL in it: the system would look up only the
    // part before it, a name the entry doesn't hold, where Qt names no file.
    const char *encode(QStringView text)
    {
        const qsizetype room = m_encoder.requiredSpace(text.size()) + 1;
        if (m_bytes.size() < room)
            m_bytes.resize(std::max(room, qsizetype(256)));
        char *const begin = m_bytes.data();
        char *const end = m_encoder.appendToBuffer(begin, text);
        m_size = end - begin;
        if (std::memchr(begin, '\0', size_t(m_size)))
            return nullptr;
        *end = '\0';
        return begin;
    }

    // The length of the bytes of the last text encoded.
    qsizetype size() const { return m_size; }

private:
    QStringEncoder m_encoder{QStringConverter::Utf8, QStringConverter::Flag::Stateless};
    QByteArray m_bytes;
    qsizetype m_size = 0;
};

// Lists hold a folder's drawings together, so each entry's name is looked
// up in the folder the last one's was, opened once: the folder's own path
// isn't walked again for each of its drawings (on a file server, a round
// trip for each of its parts).
class FolderHandle final
{
public:
    FolderHandle() = default;
    FolderHandle(const FolderHandle &) = delete;
    FolderHandle &operator=(const FolderHandle &) = delete;
    ~FolderHandle() { close(); }

    // Opens folder (the part of an entry up to and with its last '/', empty
    // for the current folder), whose bytes are encoded, in place of the one
    // before; fd() is then -1 when it can't be opened, error() says why.
    void open(QStringView folder, const char *encoded)
    {
        close();
        m_folder = folder.toString();
        m_open = true;
#ifdef O_PATH
        constexpr int Flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
        constexpr int Flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif
        m_fd = ::open(folder.isEmpty() ? "." : encoded, Flags);
        m_error = m_fd < 0 ? errno : 0;
    }

    // Whether folder is the one open (or tried last).
    bool holds(QStringView folder) const { return m_open && folder == m_folder; }

    int fd() const { return m_fd; }
    int error() const { return m_error; }

private:
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        m_error = 0;
        m_open = false;
    }

    QString m_folder;
    int m_fd = -1;
    int m_error = 0;
    bool m_open = false;
};
