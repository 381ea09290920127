#include "drawings/foldersearch.h"

#include <QFile>
#include <QStringDecoder>

#ifdef Q_OS_WIN
#include <QDir>

#include <windows.h>
#else
#include <cerrno>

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

// visit(name, hidden, kind) for every entry but "." and "..", in the order
// the file system returns them. The search admits every entry, hidden and
// system ones too; the browser's lists leave out both. It reports each
// entry's attributes, so kind() costs nothing. A folder that can't be read
// has no entries; the result is the Win32 code of why, or 0.
template <typename Visit>
int forEachEntry(const QString &folder, Visit visit)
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
        if (isDotOrDotDot(entry.cFileName))
            continue;
        const DWORD attributes = entry.dwFileAttributes;
        visit(QString::fromWCharArray(entry.cFileName),
              (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0,
              [attributes] { return kindOf(attributes); });
    } while (::FindNextFileW(search, &entry));
    const DWORD error = ::GetLastError();
    ::FindClose(search);
    return error == ERROR_NO_MORE_FILES ? 0 : int(error);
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

// visit(name, hidden, kind) for every entry but "." and "..", in the file
// system's order; kind() costs a stat for some entries, so it is asked only
// when needed. A folder that can't be read has no entries; the result is
// its errno, or 0.
template <typename Visit>
int forEachEntry(const QString &folder, Visit visit)
{
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return errno;
    // The decoding of QFile::decodeName, except that a byte-order mark at
    // the start of a name is kept: dropped, the entry would name a file
    // that isn't there.
    QStringDecoder decodeName(QStringConverter::System, QStringConverter::Flag::Stateless
                                                            | QStringConverter::Flag::ConvertInitialBom);
    const int fd = ::dirfd(dir);
    while (const dirent *entry = ::readdir(dir)) {
        if (isDotOrDotDot(entry->d_name))
            continue;
        visit(QString(decodeName(entry->d_name)), entry->d_name[0] == '.',
              [fd, entry] { return kindOf(fd, entry); });
    }
    ::closedir(dir);
    return 0;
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
