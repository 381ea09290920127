#include "baselines.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

int barePass(const QString &folder)
{
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return -1;
    int matches = 0;
    while (const dirent *entry = ::readdir(dir)) {
        const size_t length = std::strlen(entry->d_name);
        if (length >= 4 && ::strcasecmp(entry->d_name + length - 4, ".dwg") == 0)
            ++matches;
    }
    ::closedir(dir);
    return matches;
}

QStringList plainSort(const QStringList &strings)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    struct Keyed
    {
        QCollatorSortKey key;
        qsizetype index;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(strings.size());
    for (qsizetype i = 0; i < strings.size(); ++i)
        keyed.push_back({collator.sortKey(strings.at(i)), i});
    std::sort(keyed.begin(), keyed.end(),
              [](const Keyed &a, const Keyed &b) { return a.key.compare(b.key) < 0; });
    QStringList sorted;
    sorted.reserve(strings.size());
    for (const Keyed &k : keyed)
        sorted.append(strings.at(k.index));
    return sorted;
}

bool plainSave(const QString &target, const QByteArray &bytes)
{
    const QByteArray final = QFile::encodeName(target);
    const QByteArray temporary = final + ".new";
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = ::write(fd, bytes.constData(), size_t(bytes.size())) == ssize_t(bytes.size());
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.constData(), final.constData()) == 0;
    const int folder = ::open(QFile::encodeName(QFileInfo(target).path()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return ok;
}

qint64 bareSizeTotal(const QList<QByteArray> &paths)
{
    qint64 total = 0;
    QByteArray folder;
    int fd = -1;
    for (const QByteArray &path : paths) {
        const qsizetype nameStart = path.lastIndexOf('/') + 1;
        if (fd < 0 || QByteArrayView(path.constData(), nameStart) != folder) {
            if (fd >= 0)
                ::close(fd);
            folder = path.left(nameStart);
            fd = ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        }
        struct stat status;
        if (fd >= 0 && ::fstatat(fd, path.constData() + nameStart, &status, 0) == 0 && S_ISREG(status.st_mode))
            total += status.st_size;
    }
    if (fd >= 0)
        ::close(fd);
    return total;
}
