#include "script/listfile_p.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {

OsResult<LoadedList> loadFrom(int fd, const QString &path)
{
    return readList(
        [fd](char *buffer, qsizetype length, int &code) -> qint64 {
            for (;;) {
                const ssize_t got = ::read(fd, buffer, size_t(length));
                if (got >= 0)
                    return got;
                if (errno != EINTR) {
                    code = errno;
                    return -1;
                }
            }
        },
        path);
}

} // namespace

OsResult<LoadedList> loadList(const QString &fileName)
{
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return {LoadedList(), errno, fileName};
    OsResult<LoadedList> loaded = loadFrom(fd, fileName);
    ::close(fd);
    return loaded;
}

OsResult<LoadedList> loadListFromStandardInput()
{
    return loadFrom(STDIN_FILENO, QString());
}
