#include "drawings/foldersearch.h"

#include "drawings/pathjoin.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <utility>
#include <vector>

#ifdef Q_OS_WIN
#include <QDir>

#include <windows.h>
#else
#include <cerrno>
#include <set>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#endif

namespace {

const Wildcard &scanMask()
{
    static const Wildcard mask(QStringLiteral("*.dwg"));
    return mask;
}

enum class Kind { Folder, File, Other };

} // namespace

#ifdef Q_OS_WIN

namespace {

bool isDotOrDotDot(const wchar_t *name)
{
    return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

Kind kindOf(DWORD attributes)
{
    // A link or junction to a folder carries the folder attribute itself.
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return Kind::Folder;
    return attributes & FILE_ATTRIBUTE_DEVICE ? Kind::Other : Kind::File;
}

// visit(entry) for every entry but "." and "..", in the order the file
// system returns them, hidden and system ones too. The result is the Win32
// code of why the folder could not be read, or 0.
template <typename Visit>
int forEachFound(const QString &folder, Visit visit)
{
    QString pattern = QDir::toNativeSeparators(folder);
    if (!pattern.endsWith(u'\\'))
        pattern += u'\\';
    pattern += u'*';
    WIN32_FIND_DATAW entry;
    // Short names are neither shown nor matched, so the search needn't
    // fetch them.
    const HANDLE search = ::FindFirstFileExW(reinterpret_cast<const wchar_t *>(pattern.utf16()),
                                             FindExInfoBasic, &entry, FindExSearchNameMatch,
                                             nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) {
        // A drive's root has no "." entry, so an empty one matches nothing.
        const DWORD error = ::GetLastError();
        return error == ERROR_FILE_NOT_FOUND ? 0 : int(error);
    }
    do {
        if (!isDotOrDotDot(entry.cFileName))
            visit(entry);
    } while (::FindNextFileW(search, &entry));
    const DWORD error = ::GetLastError();
    ::FindClose(search);
    return error == ERROR_NO_MORE_FILES ? 0 : int(error);
}

// visit(name, hidden, kind) for every entry, as forEachFound finds them. The
// browser's lists leave out hidden and system entries. The search reports
// each entry's attributes, so kind() costs nothing.
template <typename Visit>
int forEachEntry(const QString &folder, Visit visit)
{
    return forEachFound(folder, [&visit](const WIN32_FIND_DATAW &entry) {
        const DWORD attributes = entry.dwFileAttributes;
        visit(QString::fromWCharArray(entry.cFileName),
              (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0,
              [attributes] { return kindOf(attributes); });
    });
}

} // namespace

#else

namespace {

bool isDotOrDotDot(const char *name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

Kind kindOf(int folder, const dirent *entry)
{
    switch (entry->d_type) {
    case DT_DIR:
        return Kind::Folder;
    case DT_REG:
        return Kind::File;
    case DT_LNK:
    case DT_UNKNOWN:
        break;
    default:
        return Kind::Other;
    }
    // A link counts as what it points to; a dangling one as nothing.
    struct stat status;
    if (::fstatat(folder, entry->d_name, &status, 0) != 0)
        return Kind::Other;
    if (S_ISDIR(status.st_mode))
        return Kind::Folder;
    return S_ISREG(status.st_mode) ? Kind::File : Kind::Other;
}

// Whether the entry is a folder itself rather than a link to one.
bool isFolderItself(int folder, const dirent *entry)
{
    if (entry->d_type != DT_UNKNOWN)
        return entry->d_type == DT_DIR;
    struct stat status;
    return ::fstatat(folder, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0
        && S_ISDIR(status.st_mode);
}

// visit(entry, name) for every entry of dir but "." and "..", in the file
// system's order. False when the reading broke off with an error.
template <typename Visit>
bool readEntries(DIR *dir, Visit visit)
{
    // The decoding of QFile::decodeName, except that a byte-order mark at
    // the start of a name is kept: dropped, the entry would name a file
    // that isn't there.
    QStringDecoder decodeName(QStringConverter::System, QStringConverter::Flag::Stateless
                                                            | QStringConverter::Flag::ConvertInitialBom);
    for (;;) {
        // readdir() tells its end from its failure only by errno.
        errno = 0;
        const dirent *entry = ::readdir(dir);
        if (!entry)
            return errno == 0;
        if (!isDotOrDotDot(entry->d_name))
            visit(entry, QString(decodeName(entry->d_name)));
    }
}

// visit(name, hidden, kind) for every entry but "." and "..", in the file
// system's order; kind() costs a stat for some entries, so it is asked only
// when needed. The result is the errno of why the folder could not be read,
// or of the read that broke off after the entries visited so far, or 0.
template <typename Visit>
int forEachEntry(const QString &folder, Visit visit)
{
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return errno;
    const int fd = ::dirfd(dir);
    const bool complete = readEntries(dir, [&](const dirent *entry, const QString &name) {
        visit(name, entry->d_name[0] == '.', [fd, entry] { return kindOf(fd, entry); });
    });
    // A read that broke off is a failure, not a folder with fewer entries.
    const int error = complete ? 0 : errno;
    ::closedir(dir);
    return error;
}

} // namespace

#endif

QStringList searchFolder(const QString &folder, const Wildcard &pattern, int *osError)
{
    QStringList names;
    // The match needs nothing but the name, so no entry is stat'ed.
    const int error = forEachEntry(folder, [&](const QString &name, bool, auto) {
        if (pattern.matches(name))
            names.append(name);
    });
    if (osError)
        *osError = error;
    // Part of a folder would pass for all of it.
    if (error != 0)
        names.clear();
    return names;
}

QStringList searchDrawings(const QString &folder, int *osError)
{
    return searchFolder(folder, scanMask(), osError);
}

FolderContents readFolderContents(const QString &folder)
{
    FolderContents contents;
    forEachEntry(folder, [&](const QString &name, bool hidden, auto kind) {
        if (scanMask().matches(name))
            contents.drawings.append(name);
        if (hidden)
            return;
        const Kind found = kind();
        if (found == Kind::Folder)
            contents.subFolders.append(name);
        else if (found == Kind::File)
            contents.files.append(name);
    });
    return contents;
}

#ifdef Q_OS_WIN

DrawingTree searchDrawingTree(const QString &folder)
{
    DrawingTree tree;
    std::vector<QString> pending{folder};
    bool top = true;
    while (!pending.empty()) {
        const QString current = std::move(pending.back());
        pending.pop_back();
        const bool isTop = std::exchange(top, false);
        const size_t firstSubFolder = pending.size();
        const int error = forEachFound(current, [&](const WIN32_FIND_DATAW &entry) {
            const QString name = QString::fromWCharArray(entry.cFileName);
            if (scanMask().matches(name))
                tree.drawings.append(joinPath(current, name));
            // Links and junctions are reparse points: not followed, so there
            // are no loops and no drawing twice.
            const DWORD attributes = entry.dwFileAttributes;
            if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
                pending.push_back(joinPath(current, name));
        });
        if (error != 0) {
            if (isTop)
                tree.osError = error;
            ++tree.unreadableFolders;
        }
        // The first sub-folder on top: each is walked whole, in the folder's order.
        std::reverse(pending.begin() + qsizetype(firstSubFolder), pending.end());
    }
    return tree;
}

#else

DrawingTree searchDrawingTree(const QString &folder)
{
    struct Pending
    {
        QString text;
        // The path to open, built from the names' own bytes: a name that
        // doesn't decode is still walked into.
        QByteArray bytes;
    };
    DrawingTree tree;
    std::vector<Pending> pending{{folder, QFile::encodeName(folder)}};
    // A folder mounted again below itself would otherwise be walked forever,
    // and one mounted twice would give its drawings twice.
    std::set<std::pair<dev_t, ino_t>> walked;
    bool top = true;
    while (!pending.empty()) {
        const Pending current = std::move(pending.back());
        pending.pop_back();
        const bool isTop = std::exchange(top, false);
        // The folder asked for may be reached through a link; below it no
        // link is followed, not even one swapped in while we walk.
        const int fd = ::open(current.bytes.constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC | (isTop ? 0 : O_NOFOLLOW));
        DIR *dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
        if (!dir) {
            const int error = errno;
            if (fd >= 0)
                ::close(fd);
            if (isTop)
                tree.osError = error;
            ++tree.unreadableFolders;
            continue;
        }
        struct stat status;
        if (::fstat(fd, &status) == 0 && !walked.insert({status.st_dev, status.st_ino}).second) {
            ::closedir(dir);
            continue;
        }
        const size_t firstSubFolder = pending.size();
        const bool complete = readEntries(dir, [&](const dirent *entry, const QString &name) {
            if (scanMask().matches(name))
                tree.drawings.append(joinPath(current.text, name));
            if (isFolderItself(fd, entry))
                pending.push_back({joinPath(current.text, name), current.bytes + '/' + entry->d_name});
        });
        const int error = errno;
        ::closedir(dir);
        if (!complete) {
            if (isTop)
                tree.osError = error;
            ++tree.unreadableFolders;
        }
        // The first sub-folder on top: each is walked whole, in the folder's order.
        std::reverse(pending.begin() + qsizetype(firstSubFolder), pending.end());
    }
    return tree;
}

#endif
