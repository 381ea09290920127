#include "drawings/drawingcheck.h"

#include <QByteArray>
#include <QFile>
#include <QHash>

#include <algorithm>

#ifdef Q_OS_WIN
#include <QDir>
#include <QFileInfo>

#include <windows.h>
#else
#include "drawings/posixfiles.h"

#include <cerrno>
#include <functional>
#include <unordered_map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

constexpr qsizetype HeadSize = 6;

} // namespace

QList<qsizetype> DrawingCheck::rowsFound() const
{
    QList<qsizetype> rows;
    for (const Finding &finding : m_findings) {
        if (rows.isEmpty() || rows.constLast() != finding.row)
            rows.append(finding.row);
    }
    return rows;
}

QList<std::pair<DwgVersion, qsizetype>> DrawingCheck::versionCounts() const
{
    QList<std::pair<DwgVersion, qsizetype>> counts;
    for (const std::optional<DwgVersion> &version : m_versions) {
        if (!version)
            continue;
        const auto counted = std::find_if(counts.begin(), counts.end(),
                                          [&version](const auto &count) { return count.first == *version; });
        if (counted == counts.end())
            counts.append({*version, 1});
        else
            ++counted->second;
    }
    return counts;
}

#ifdef Q_OS_WIN

DrawingCheck DrawingCheck::run(const QStringList &entries)
{
    DrawingCheck check;
    check.m_versions.resize(entries.size());
    // Names differ from the file only by letter case or by the form of the
    // path on Windows.
    QHash<QString, qsizetype> firstRowOf;
    LockFiles lockFiles;
    for (qsizetype row = 0; row < entries.size(); ++row) {
        const QString &entry = entries.at(row);
        const auto found = [&](Problem problem) -> Finding & {
            check.m_findings.append({row, problem});
            return check.m_findings.last();
        };
        const QFileInfo info(entry);
        const QString key = QDir::cleanPath(info.absoluteFilePath()).toCaseFolded();
        const qsizetype firstRow = firstRowOf.value(key, row);
        firstRowOf.insert(key, firstRow);

        if (!info.exists()) {
            found(Problem::Missing);
        } else if (!info.isFile()) {
            found(Problem::NotAFile);
        } else {
            QFile file(entry);
            ::SetLastError(ERROR_SUCCESS);
            if (!file.open(QIODevice::ReadOnly)) {
                const DWORD code = ::GetLastError();
                found(Problem::Unreadable).osError = code != ERROR_SUCCESS ? int(code) : ERROR_ACCESS_DENIED;
            } else {
                check.m_versions[row] = DwgVersion::fromHead(file.read(HeadSize));
                if (!check.m_versions.at(row))
                    found(Problem::NotADrawing);
            }
            if (QString lockFile = lockFiles.besideDrawing(entry); !lockFile.isNull()) {
                found(Problem::InUse).lock =
                    readLockFile(std::move(lockFile), info.lastModified().toMSecsSinceEpoch());
            }
            if (!info.isWritable())
                found(Problem::ReadOnly);
        }
        if (firstRow != row)
            found(Problem::ListedTwice).firstRow = firstRow;
    }
    return check;
}

#else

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

// Reads up to HeadSize bytes from the start of the file; 0 or the errno.
int readHead(int fd, QByteArray &head)
{
    char bytes[HeadSize];
    qsizetype got = 0;
    while (got < HeadSize) {
        const ssize_t n = ::read(fd, bytes + got, size_t(HeadSize - got));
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
    if (::access(path, W_OK) == 0)
        return false;
    return errno == EACCES || errno == EPERM || errno == EROFS || errno == ETXTBSY;
}

} // namespace

DrawingCheck DrawingCheck::run(const QStringList &entries)
{
    DrawingCheck check;
    check.m_versions.resize(entries.size());
    // The same file by another name (a doubled separator, a link, a hard
    // link) is cleaned twice as well, so files are told apart by their
    // identity; names that stat can't follow, by their text.
    std::unordered_map<FileKey, qsizetype, FileKeyHash> firstRowOfFile;
    firstRowOfFile.reserve(size_t(entries.size()));
    QHash<QString, qsizetype> firstRowOfName;
    LockFiles lockFiles;
    QByteArray head;
    for (qsizetype row = 0; row < entries.size(); ++row) {
        const QString &entry = entries.at(row);
        const auto found = [&](Problem problem) -> Finding & {
            check.m_findings.append({row, problem});
            return check.m_findings.last();
        };
        const QByteArray path = QFile::encodeName(entry);
        struct stat status;
        qsizetype firstRow = row;
        if (::stat(path.constData(), &status) != 0) {
            if (errno == ENOENT || errno == ENOTDIR)
                found(Problem::Missing);
            else
                found(Problem::Unreadable).osError = errno;
            firstRow = *firstRowOfName.insert(entry, firstRowOfName.value(entry, row));
        } else {
            firstRow = firstRowOfFile.try_emplace({status.st_dev, status.st_ino}, row).first->second;
            if (!S_ISREG(status.st_mode)) {
                found(Problem::NotAFile);
            } else {
                // Non-blocking in case the file was replaced by a FIFO since.
                const int fd = openLeavingAccessTime(path.constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
                const int error = fd < 0 ? errno : readHead(fd, head);
                if (fd >= 0)
                    ::close(fd);
                if (error != 0) {
                    found(Problem::Unreadable).osError = error;
                } else {
                    check.m_versions[row] = DwgVersion::fromHead(head);
                    if (!check.m_versions.at(row))
                        found(Problem::NotADrawing);
                }

                if (QString lockFile = lockFiles.besideDrawing(entry); !lockFile.isNull())
                    found(Problem::InUse).lock = readLockFile(std::move(lockFile), modifiedMilliseconds(status));
                if (refusesWriting(path.constData(), status))
                    found(Problem::ReadOnly);
            }
        }
        if (firstRow != row)
            found(Problem::ListedTwice).firstRow = firstRow;
    }
    return check;
}

#endif
