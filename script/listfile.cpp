#include "script/listfile.h"

#include "script/listreader.h"
#include "script/scriptfile.h"
#include "script/scriptwriter.h"

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QStringEncoder>

#ifdef Q_OS_WIN
#include <cstdio>

#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// As the script writer: few device writes even for a very long list.
constexpr qsizetype ChunkSize = 1024 * 1024;

bool writeChunk(QIODevice *device, QByteArray &chunk)
{
    const bool written = device->write(chunk) == chunk.size();
    chunk.resize(0);
    return written;
}

LoadedList parsed(const QByteArray &content)
{
    ListReader reader;
    if (!reader.read(content))
        return {{}, 0, reader.errorString()};
    return {reader.paths(), 0, QString()};
}

LoadedList unreadable(int osError)
{
    return {{}, osError, QString()};
}

#ifdef Q_OS_WIN

LoadedList loadFrom(QFile &file)
{
    ::SetLastError(ERROR_SUCCESS);
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        const DWORD code = ::GetLastError();
        return unreadable(code != ERROR_SUCCESS ? int(code) : ERROR_READ_FAULT);
    }
    return parsed(content);
}

#else

// Reads fd to its end, or up to the first NUL byte: one makes the content
// binary, which is refused anyway, and a device such as /dev/zero would
// never end. Returns 0 or the errno of the read that failed.
int readContent(int fd, QByteArray &content)
{
    constexpr qsizetype Block = 64 * 1024;
    struct stat status;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0)
        content.reserve(qsizetype(status.st_size) + 1);
    for (;;) {
        const qsizetype at = content.size();
        content.resize(at + Block);
        const ssize_t got = ::read(fd, content.data() + at, size_t(Block));
        content.resize(at + std::max<ssize_t>(got, 0));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0 || std::memchr(content.constData() + at, '\0', size_t(got)))
            return 0;
    }
}

LoadedList loadFrom(int fd)
{
    QByteArray content;
    if (const int error = readContent(fd, content))
        return unreadable(error);
    return parsed(content);
}

#endif

} // namespace

bool writeList(const QStringList &entries, QIODevice *device)
{
    QStringEncoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QByteArray chunk;
    chunk.reserve(ChunkSize + 4096);
    for (const QString &path : entries) {
        const qsizetype at = chunk.size();
        chunk.resize(at + utf8.requiredSpace(path.size()));
        chunk.resize(utf8.appendToBuffer(chunk.data() + at, path) - chunk.constData());
        chunk.append('\n');
        if (chunk.size() >= ChunkSize && !writeChunk(device, chunk))
            return false;
    }
    return writeChunk(device, chunk);
}

std::optional<QString> saveList(const QString &fileName, const QStringList &entries)
{
    if (auto refusal = scriptRefusal(entries))
        return refusal;
    return saveContent(fileName, [&entries](QIODevice *device) { return writeList(entries, device); });
}

#ifdef Q_OS_WIN

LoadedList loadList(const QString &fileName)
{
    QFile file(fileName);
    ::SetLastError(ERROR_SUCCESS);
    if (!file.open(QIODevice::ReadOnly)) {
        const DWORD code = ::GetLastError();
        return unreadable(code != ERROR_SUCCESS ? int(code) : ERROR_FILE_NOT_FOUND);
    }
    return loadFrom(file);
}

LoadedList loadListFromStandardInput()
{
    // Text mode would end the read at a Ctrl-Z and fold the line ends.
    _setmode(_fileno(stdin), _O_BINARY);
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return unreadable(ERROR_INVALID_HANDLE);
    return loadFrom(in);
}

#else

LoadedList loadList(const QString &fileName)
{
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return unreadable(errno);
    LoadedList loaded = loadFrom(fd);
    ::close(fd);
    return loaded;
}

LoadedList loadListFromStandardInput()
{
    return loadFrom(STDIN_FILENO);
}

#endif
