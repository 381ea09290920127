#include "drawings/foldersearch_p.h"

#include "drawings/filenamedecoder.h"
#include "drawings/pathjoin.h"

#include <QFile>

#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isDotOrDotDot(const char *name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// An entry as readdir() gives it: the directory tells most entries' type, so
// only links and entries of unknown type cost a stat.
class DirEntry final : public FolderEntry
{
public:
    DirEntry(int folder, const dirent *entry, QStringView name)
        : FolderEntry(name, entry->d_name[0] == '.')
        , m_folder(folder)
        , m_entry(entry)
    {}

    EntryKind kind() const override
    {
        switch (m_entry->d_type) {
        case DT_DIR:
            return EntryKind::Folder;
        case DT_REG:
            return EntryKind::File;
        case DT_LNK:
        case DT_UNKNOWN:
            break;
        default:
            return EntryKind::Other;
        }
        struct stat status;
        if (::fstatat(m_folder, m_entry->d_name, &status, 0) != 0)
            return EntryKind::Other;
        if (S_ISDIR(status.st_mode))
            return EntryKind::Folder;
        return S_ISREG(status.st_mode) ? EntryKind::File : EntryKind::Other;
    }

private:
    int m_folder;
    const dirent *m_entry;
};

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
// system's order; name is valid only during the call. The result is 0, or
// the errno of the read that broke off (EIO from a file server, say): a
// read that broke off is a failure, not a folder with fewer entries, and the
// caller drops what it was handed. dir is closed.
template <typename Visit>
int readEntries(DIR *dir, Visit visit)
{
    FileNameDecoder decoder;
    int error = 0;
    for (;;) {
        // readdir() tells its end from its failure only by errno.
        errno = 0;
        const dirent *entry = ::readdir(dir);
        if (!entry) {
            error = errno;
            break;
        }
        if (!isDotOrDotDot(entry->d_name))
            visit(entry, decoder.decode(entry->d_name));
    }
    ::closedir(dir);
    return error;
}

} // namespace

int forEachEntry(const QString &folder, const std::function<void(const FolderEntry &entry)> &visit)
{
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return errno;
    const int fd = ::dirfd(dir);
    return readEntries(dir, [&](const dirent *entry, QStringView name) {
        visit(DirEntry(fd, entry, name));
    });
}

bool isMissingFolderError(int osError)
{
    // ENOTDIR: a file stands where the folder was, or where one above it was.
    return osError == ENOENT || osError == ENOTDIR;
}

int readTreeFolder(const TreeFolder &folder, bool top, const TreeFolderVisitor &visitor)
{
    const QByteArray path = folder.systemPath.isEmpty() ? QFile::encodeName(folder.path) : folder.systemPath;
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (top ? 0 : O_NOFOLLOW));
    DIR *dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!dir) {
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        return error;
    }
    struct stat status;
    if (::fstat(fd, &status) == 0 && !visitor.isFirstVisit({status.st_dev, status.st_ino})) {
        ::closedir(dir);
        return 0;
    }
    return readEntries(dir, [&](const dirent *entry, QStringView name) {
        std::optional<TreeFolder> subFolder;
        if (isFolderItself(fd, entry))
            subFolder = TreeFolder{joinPath(folder.path, name), path + '/' + entry->d_name};
        visitor.entry(name, std::move(subFolder));
    });
}
