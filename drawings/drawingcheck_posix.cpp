#include "drawings/drawingcheck_p.h"

#include "drawings/posixfiles.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <unordered_map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct FileKey
{
    dev_t device;
    ino_t inode;
    friend bool operator==(const FileKey &, const FileKey &) = default;
};

struct FileKeyHash
{
    size_t operator()(const FileKey &key) const noexcept
    {
        return std::hash<ino_t>()(key.inode) ^ (std::hash<dev_t>()(key.device) << 1);
    }
};

// Reads up to DrawingHeadSize bytes from the start of the file, and no more
// than its size: the files of /proc (kmsg) say 0 and give the bytes they
// hand out to whoever reads them, taking them from their real reader. 0 or
// the errno.
int readHead(int fd, off_t size, QByteArray &head)
{
    char bytes[DrawingHeadSize];
    const qsizetype wanted = qsizetype(std::min<off_t>(size, DrawingHeadSize));
    qsizetype got = 0;
    while (got < wanted) {
        const ssize_t n = ::read(fd, bytes + got, size_t(wanted - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            break;
        got += n;
    }
    head = QByteArray(bytes, got);
    return 0;
}

bool refusesWriting(const char *path, const struct stat &status)
{
    // No write bit at all is what a read-only attribute copied from Windows
    // becomes; root's access() would pass it, the CAD application's save not.
    if ((status.st_mode & 0222) == 0)
        return true;
    // Asked as the save will be: with the effective IDs and capabilities,
    // where access() would ask with the real ones.
    if (::faccessat(AT_FDCWD, path, W_OK, AT_EACCESS) == 0)
        return false;
    return errno == EACCES || errno == EPERM || errno == EROFS || errno == ETXTBSY;
}

// Whether the folders of the drawings take new files, by the rule for the
// drawings themselves; each folder is asked once.
class FolderWriting final
{
public:
    // path: a drawing's encoded path.
    bool refusedFor(const QByteArray &path)
    {
        const qsizetype slash = path.lastIndexOf('/');
        const QByteArrayView folder =
            slash < 0 ? QByteArrayView(".") : QByteArrayView(path).first(std::max<qsizetype>(slash, 1));
        // Lists hold a folder's drawings together: most entries take the
        // last folder again, without a copy of its path.
        if (!m_lastFolder.isNull() && folder == m_lastFolder)
            return m_lastRefused;
        m_lastFolder = folder.toByteArray();
        const auto known = m_refused.constFind(m_lastFolder);
        if (known != m_refused.cend()) {
            m_lastRefused = *known;
        } else {
            struct stat status;
            m_lastRefused = ::stat(m_lastFolder.constData(), &status) == 0
                && refusesWriting(m_lastFolder.constData(), status);
            m_refused.insert(m_lastFolder, m_lastRefused);
        }
        return m_lastRefused;
    }

private:
    QHash<QByteArray, bool> m_refused;
    QByteArray m_lastFolder;
    bool m_lastRefused = false;
};

class PosixEntryLooker final : public EntryLooker
{
public:
    explicit PosixEntryLooker(qsizetype count) { m_firstRowOfFile.reserve(size_t(count)); }

    EntryLook look(const QString &entry, qsizetype row) override
    {
        EntryLook look;
        const QByteArray path = QFile::encodeName(entry);
        struct stat status;
        if (::stat(path.constData(), &status) != 0) {
            if (errno == ENOENT || errno == ENOTDIR)
                look.kind = EntryLook::Kind::Missing;
            else
                look = {EntryLook::Kind::Unknown, -1, {QByteArray(), errno, entry}};
            look.firstRow = *m_firstRowOfName.insert(entry, m_firstRowOfName.value(entry, row));
            return look;
        }
        look.firstRow = m_firstRowOfFile.try_emplace({status.st_dev, status.st_ino}, row).first->second;
        if (!S_ISREG(status.st_mode)) {
            look.kind = EntryLook::Kind::NotAFile;
            return look;
        }
        look.kind = EntryLook::Kind::File;
        // Non-blocking in case the file was replaced by a FIFO since.
        const int fd = openLeavingAccessTime(path.constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        QByteArray head;
        const int error = fd < 0 ? errno : readHead(fd, status.st_size, head);
        if (fd >= 0)
            ::close(fd);
        look.head = {std::move(head), error, entry};
        look.modified = modifiedMilliseconds(status);
        look.readOnly = refusesWriting(path.constData(), status);
        look.folderRefusesNewFiles = m_folders.refusedFor(path);
        return look;
    }

private:
    FolderWriting m_folders;
    // The same file by another name (a doubled separator, a link, a hard
    // link) is cleaned twice as well, so files are told apart by their
    // identity; names that stat can't follow, by their text.
    std::unordered_map<FileKey, qsizetype, FileKeyHash> m_firstRowOfFile;
    QHash<QString, qsizetype> m_firstRowOfName;
};

} // namespace

std::unique_ptr<EntryLooker> systemEntryLooker(qsizetype count)
{
    return std::make_unique<PosixEntryLooker>(count);
}
