#include "drawings/foldersearch.h"

#include <QFile>
#include <QStringDecoder>

#ifdef Q_OS_WIN
#include <QDirIterator>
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

// The browser's idea of an entry: shortcuts count as neither file nor folder.
// Returns 0, or the Win32 code of why the folder can't be read.
template <typename Visit>
int forEachEntry(const QString &folder, Visit visit)
{
    const QFileInfo folderInfo(folder);
    if (!folderInfo.isDir())
        return ERROR_PATH_NOT_FOUND;
    if (!folderInfo.isReadable())
        return ERROR_ACCESS_DENIED;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const auto kind = [&info] {
            if (info.isDir())
                return Kind::Folder;
            return info.isFile() && !info.isShortcut() ? Kind::File : Kind::Other;
        };
        visit(info.fileName(), info.isHidden(), kind);
    }
    return 0;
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
