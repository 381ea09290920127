#include "drawings/drawingcheck.h"

#include "script/scriptwriter.h"

#include <QByteArray>
#include <QFile>
#include <QHash>

#include <algorithm>
#include <map>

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

// For each entry, whether the script can't hold its name. Most lists hold no
// such name: one pass over the whole list says so, and only a list that
// holds one is gone through entry by entry.
QList<bool> refusedByScript(const QStringList &entries)
{
    QList<bool> refused(entries.size(), false);
    if (!scriptRefusal(entries))
        return refused;
    for (qsizetype row = 0; row < entries.size(); ++row)
        refused[row] = scriptRefusal({entries.at(row)}).has_value();
    return refused;
}

// What is wrong with a file whose head names no version.
DrawingCheck::Problem untaggedHeadProblem(QByteArrayView head)
{
    return DwgVersion::isDamagedHead(head) ? DrawingCheck::Problem::Damaged : DrawingCheck::Problem::NotADrawing;
}

} // namespace

DrawingCheck DrawingCheck::forCadRelease(std::optional<DwgVersion> cadRelease) const
{
    DrawingCheck check = *this;
    check.m_cadRelease = cadRelease;
    check.m_findings.removeIf([](const Finding &finding) { return finding.problem == Problem::NewerThanCad; });
    check.findNewerThanCad();
    return check;
}

void DrawingCheck::findNewerThanCad()
{
    if (!m_cadRelease)
        return;
    for (qsizetype row = 0; row < m_versions.size(); ++row) {
        if (m_versions.at(row) && *m_versions.at(row) > *m_cadRelease)
            m_findings.append({row, Problem::NewerThanCad});
    }
    // An entry has each problem at most once, so this order is the one the
    // findings are promised in.
    std::stable_sort(m_findings.begin(), m_findings.end(), [](const Finding &a, const Finding &b) {
        return std::pair(a.row, a.problem) < std::pair(b.row, b.problem);
    });
}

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
    std::map<DwgVersion, qsizetype> counted;
    for (const std::optional<DwgVersion> &version : m_versions) {
        if (version)
            ++counted[*version];
    }
    return QList<std::pair<DwgVersion, qsizetype>>(counted.cbegin(), counted.cend());
}

#ifdef Q_OS_WIN

namespace {

// Whether the folder's access list denies creating files in it (or its
// volume is write-protected). Asked of Windows by opening the folder for
// that right, which creates nothing; the read-only attribute of a folder
// doesn't stop a save, so it isn't asked.
bool refusesNewFiles(const QString &folder)
{
    const HANDLE handle = ::CreateFileW(reinterpret_cast<const wchar_t *>(folder.utf16()), FILE_ADD_FILE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        return error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT;
    }
    ::CloseHandle(handle);
    return false;
}

} // namespace

DrawingCheck DrawingCheck::run(const QStringList &entries, std::optional<DwgVersion> cadRelease)
{
    DrawingCheck check;
    check.m_versions.resize(entries.size());
    check.m_cadRelease = cadRelease;
    const QList<bool> refused = refusedByScript(entries);
    // Names differ from the file only by letter case or by the form of the
    // path on Windows.
    QHash<QString, qsizetype> firstRowOf;
    // Lists hold a folder's drawings together; each folder is asked once.
    QHash<QString, bool> folderRefuses;
    LockFiles lockFiles;
    for (qsizetype row = 0; row < entries.size(); ++row) {
        const QString &entry = entries.at(row);
        const auto found = [&](Problem problem) -> Finding & {
            check.m_findings.append({row, problem});
            return check.m_findings.last();
        };
        if (refused.at(row))
            found(Problem::NotInScript);
        if (isTooLongForCad(entry))
            found(Problem::PathTooLong);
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
                const QByteArray head = file.read(HeadSize);
                check.m_versions[row] = DwgVersion::fromHead(head);
                if (!check.m_versions.at(row))
                    found(untaggedHeadProblem(head));
            }
            if (QString lockFile = lockFiles.besideDrawing(entry); !lockFile.isNull()) {
                found(Problem::InUse).lock =
                    readLockFile(std::move(lockFile), info.lastModified().toMSecsSinceEpoch());
            }
            if (!info.isWritable())
                found(Problem::ReadOnly);
            const QString folder = QDir::toNativeSeparators(info.absolutePath());
            auto known = folderRefuses.constFind(folder);
            if (known == folderRefuses.cend())
                known = folderRefuses.insert(folder, refusesNewFiles(folder));
            if (*known)
                found(Problem::FolderReadOnly);
        }
        if (firstRow != row)
            found(Problem::ListedTwice).firstRow = firstRow;
    }
    check.findNewerThanCad();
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

} // namespace

DrawingCheck DrawingCheck::run(const QStringList &entries, std::optional<DwgVersion> cadRelease)
{
    DrawingCheck check;
    check.m_versions.resize(entries.size());
    check.m_cadRelease = cadRelease;
    const QList<bool> refused = refusedByScript(entries);
    FolderWriting folders;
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
        if (refused.at(row))
            found(Problem::NotInScript);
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
                        found(untaggedHeadProblem(head));
                }

                if (QString lockFile = lockFiles.besideDrawing(entry); !lockFile.isNull())
                    found(Problem::InUse).lock = readLockFile(std::move(lockFile), modifiedMilliseconds(status));
                if (refusesWriting(path.constData(), status))
                    found(Problem::ReadOnly);
                if (folders.refusedFor(path))
                    found(Problem::FolderReadOnly);
            }
        }
        if (firstRow != row)
            found(Problem::ListedTwice).firstRow = firstRow;
    }
    check.findNewerThanCad();
    return check;
}

#endif
