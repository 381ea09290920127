#include "testsupport/rawnames.h"

#include <cstdio>

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

QList<QByteArray> rawNames(const QByteArray &folder)
{
    QList<QByteArray> names;
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return names;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.append(name);
    }
    ::closedir(dir);
    return names;
}

bool createRawFile(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    return fd >= 0 && ::close(fd) == 0;
}

bool createRawFolder(const QByteArray &path)
{
    return ::mkdir(path.constData(), 0755) == 0;
}

void removeRawTree(const QByteArray &path)
{
    // Depth first and without following links, so a link loop is just a link.
    ::nftw(path.constData(),
           [](const char *entry, const struct stat *, int, FTW *) {
               // Go on past what can't be removed; the rest still goes.
               std::remove(entry);
               return 0;
           },
           64, FTW_DEPTH | FTW_PHYS);
}
