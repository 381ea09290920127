#include "testsupport/deepfolders.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <climits>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool removeBelow(int parent, const char *name)
{
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    DIR *dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!dir) {
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    QList<QByteArray> folders;
    QList<QByteArray> files;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray entryName(entry->d_name);
        if (entryName == "." || entryName == "..")
            continue;
        (entry->d_type == DT_DIR ? folders : files).append(entryName);
    }
    bool removed = true;
    for (const QByteArray &file : std::as_const(files))
        removed = ::unlinkat(fd, file.constData(), 0) == 0 && removed;
    for (const QByteArray &folder : std::as_const(folders))
        removed = removeBelow(fd, folder.constData()) && removed;
    ::closedir(dir);
    return ::unlinkat(parent, name, AT_REMOVEDIR) == 0 && removed;
}

} // namespace

QStringList makeTooDeepFolders(const QString &parent)
{
    const QByteArray level(200, 'n');
    QByteArray path = QFile::encodeName(parent);
    int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QStringList reachable;
    // Two levels past the limit, so the one beyond it has a folder below it too.
    while (fd >= 0 && path.size() < PATH_MAX + 2 * level.size()) {
        if (::mkdirat(fd, level.constData(), 0700) != 0)
            break;
        const int below = ::openat(fd, level.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = below;
        path += '/' + level;
        const int file = fd >= 0 ? ::openat(fd, "deep.dwg", O_WRONLY | O_CREAT | O_CLOEXEC, 0644) : -1;
        if (file < 0)
            break;
        ::close(file);
        // Found in every folder that opens, however long the drawing's own path.
        if (path.size() < PATH_MAX)
            reachable.append(QFile::decodeName(path + "/deep.dwg"));
    }
    const bool complete = path.size() >= PATH_MAX + 2 * level.size();
    if (fd >= 0)
        ::close(fd);
    return complete ? reachable : QStringList();
}

bool removeDeepTree(const QString &folder)
{
    return removeBelow(AT_FDCWD, QFile::encodeName(folder).constData());
}
