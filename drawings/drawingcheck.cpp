#include "drawings/drawingcheck.h"

#include "script/scriptwriter.h"

#include <QByteArray>
#include <QFile>
#include <QHash>

#include <algorithm>
#include <array>
#include <map>

#ifdef Q_OS_WIN
#include <QDir>
#include <QFileInfo>

#include <windows.h>
#else
#include "drawings/casefold.h"

#include <QByteArrayView>
#include <QStringDecoder>

#include <cerrno>
#include <string>
#include <string_view>
#include <unordered_map>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

constexpr qsizetype HeadSize = 6;

// Lock files sit beside the drawing under its name with the extension
// replaced: "plan.dwl" and "plan.dwl2" for "plan.dwg".
constexpr std::array<const char *, 2> LockSuffixes = {".dwl", ".dwl2"};

// Where the extension of the path's file name starts (its last dot), or the
// path's end when the name has none. Works alike on the text and on its
// encoded bytes, as separators and dots are ASCII in both.
template <typename Path, typename Char>
qsizetype extensionStart(const Path &path, Char separator, Char otherSeparator)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        if (path.at(i) == Char(u'.'))
            return i;
        if (path.at(i) == separator || path.at(i) == otherSeparator)
            break;
    }
    return path.size();
}

QString lockFileText(const QString &entry, qsizetype extension, const char *suffix)
{
    return entry.left(extension) + QLatin1String(suffix);
}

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
            const qsizetype extension = extensionStart(entry, QChar(u'\\'), QChar(u'/'));
            for (const char *suffix : LockSuffixes) {
                const QString lockFile = lockFileText(entry, extension, suffix);
                if (QFileInfo::exists(lockFile)) {
                    found(Problem::InUse).lockFile = lockFile;
                    break;
                }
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

// open() that leaves the access time alone where the system lets it:
// O_NOATIME is refused (EPERM) for a file of another owner unless the
// caller may act as its owner, and then the file is opened as usual.
int openLeavingAccessTime(const char *path, int flags)
{
#ifdef O_NOATIME
    const int fd = ::open(path, flags | O_NOATIME);
    if (fd >= 0 || errno != EPERM)
        return fd;
#endif
    return ::open(path, flags);
}

// Whether the name ends in a lock file's suffix in any letter case. No
// letter beyond ASCII folds to one of the suffix's characters, so the bytes
// tell without decoding the name.
bool hasLockSuffix(QByteArrayView name)
{
    return std::any_of(LockSuffixes.cbegin(), LockSuffixes.cend(), [name](const char *suffix) {
        const QByteArrayView ending(suffix);
        return name.size() >= ending.size() && name.last(ending.size()).compare(ending, Qt::CaseInsensitive) == 0;
    });
}

// The lock files beside the drawings checked. A drawing opened from Windows
// or over an SMB share gets a lock file whose letter case is the opener's
// ("Plan.dwg", "PLAN.DWL"), so a lock file matches its drawing in any letter
// case. Looking up every spelling is out of the question, so each folder is
// read once, when the first of its drawings is checked, and only the names
// with a lock file's suffix are kept.
class LockFiles final
{
public:
    // The lock file beside the drawing at path (entry's encoded bytes), as
    // entry names its folder and the folder spells the lock file's name; a
    // null text when there is none.
    QString besideDrawing(const QByteArray &path, const QString &entry)
    {
        const qsizetype nameStart = path.lastIndexOf('/') + 1;
        const Folder &folder = folderOf(std::string_view(path.constData(), size_t(nameStart)));
        const qsizetype extension = extensionStart(entry, QChar(u'/'), QChar(u'/'));
        if (!folder.listed)
            return exactlySpelt(path, entry, extension);
        if (folder.lockFiles.isEmpty())
            return {};
        const qsizetype entryNameStart = entry.lastIndexOf(u'/') + 1;
        const QStringView stem = QStringView(entry).sliced(entryNameStart, extension - entryNameStart);
        for (const char *suffix : LockSuffixes) {
            foldInto(stem, m_key);
            m_key.append(QLatin1StringView(suffix));
            const auto spellings = folder.lockFiles.constFind(m_key);
            if (spellings == folder.lockFiles.cend())
                continue;
            // "plan.dwl" and "PLAN.DWL" can sit side by side here; the
            // drawing's own spelling, where it is one of them, is named, so
            // the finding doesn't depend on the folder's order.
            const QString exact = stem.toString() + QLatin1StringView(suffix);
            const QString &name = spellings->contains(exact) ? exact : spellings->constFirst();
            return entry.left(entryNameStart) + name;
        }
        return {};
    }

private:
    struct Folder
    {
        // False when the folder can't be read (search permission without
        // read permission) or its reading broke off.
        bool listed = false;
        // The names with a lock file's suffix, by their case-folded text.
        QHash<QString, QStringList> lockFiles;
    };

    // prefix: the path up to its file name, separator included; empty for
    // the current folder.
    const Folder &folderOf(std::string_view prefix)
    {
        // Lists hold a folder's drawings together: most entries take the
        // last folder again.
        if (m_last && *m_lastPrefix == prefix)
            return *m_last;
        const auto [at, added] = m_folders.try_emplace(std::string(prefix));
        if (added)
            at->second = readFolder(at->first.empty() ? "." : at->first.c_str());
        m_lastPrefix = &at->first;
        m_last = &at->second;
        return *m_last;
    }

    static Folder readFolder(const char *folderPath)
    {
        Folder folder;
        const int fd = openLeavingAccessTime(folderPath, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        DIR *dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
        if (!dir) {
            if (fd >= 0)
                ::close(fd);
            return folder;
        }
        // As the folder search decodes names (a byte-order mark at the start
        // kept): the finding names the file that is there.
        QStringDecoder decoder(QStringConverter::System,
                               QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
        for (;;) {
            // readdir() tells its end from its failure only by errno.
            errno = 0;
            const dirent *entry = ::readdir(dir);
            if (!entry) {
                folder.listed = errno == 0;
                break;
            }
            if (hasLockSuffix(entry->d_name)) {
                const QString name = decoder(QByteArrayView(entry->d_name));
                folder.lockFiles[name.toCaseFolded()].append(name);
            }
        }
        ::closedir(dir);
        if (!folder.listed)
            folder.lockFiles.clear();
        return folder;
    }

    // Where the folder can't be listed, only the lock files spelt as the
    // drawing is can be found.
    static QString exactlySpelt(const QByteArray &path, const QString &entry, qsizetype extension)
    {
        QByteArray lockFile = path.left(extensionStart(path, '/', '/'));
        const qsizetype stemEnd = lockFile.size();
        for (const char *suffix : LockSuffixes) {
            lockFile.truncate(stemEnd);
            lockFile.append(suffix);
            struct stat status;
            if (::lstat(lockFile.constData(), &status) == 0)
                return lockFileText(entry, extension, suffix);
        }
        return {};
    }

    // Node-based: the last folder's pointers stay valid as folders are added.
    std::unordered_map<std::string, Folder> m_folders;
    const std::string *m_lastPrefix = nullptr;
    const Folder *m_last = nullptr;
    // The case-folded name looked up, its memory reused from one to the next.
    QString m_key;
};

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

                QString lockFile = lockFiles.besideDrawing(path, entry);
                if (!lockFile.isNull())
                    found(Problem::InUse).lockFile = std::move(lockFile);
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
