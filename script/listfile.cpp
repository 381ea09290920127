#include "script/listfile.h"

#include "script/ioerror.h"
#include "script/listreader.h"
#include "script/scriptfile.h"
#include "script/scriptwriter.h"

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QStringEncoder>

#include <algorithm>
#include <cstring>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>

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

// Reads to the end, or up to the first NUL byte: one makes the content
// binary, which is refused anyway, and a device such as /dev/zero would
// never end. readBlock(buffer, size, error) gives the bytes it read, 0 at the
// end, or -1 with the system's code in error; that code is returned, else 0.
template<typename ReadBlock>
int readContent(QByteArray &content, qint64 knownSize, ReadBlock readBlock)
{
    constexpr qsizetype Block = 64 * 1024;
    if (knownSize > 0)
        content.reserve(qsizetype(knownSize) + 1);
    for (;;) {
        const qsizetype at = content.size();
        content.resize(at + Block);
        int error = 0;
        const qint64 got = readBlock(content.data() + at, Block, error);
        content.resize(at + std::max<qint64>(got, 0));
        if (got < 0)
            return error;
        if (got == 0 || std::memchr(content.constData() + at, '\0', size_t(got)))
            return 0;
    }
}

#ifdef Q_OS_WIN

LoadedList loadFrom(HANDLE handle)
{
    LARGE_INTEGER size{};
    const qint64 knownSize = ::GetFileType(handle) == FILE_TYPE_DISK && ::GetFileSizeEx(handle, &size)
            ? size.QuadPart : 0;
    QByteArray content;
    const int error = readContent(content, knownSize, [handle](char *buffer, qsizetype length, int &code) -> qint64 {
        DWORD got = 0;
        if (::ReadFile(handle, buffer, DWORD(length), &got, nullptr))
            return got;
        code = int(::GetLastError());
        // A pipe whose writer has finished reports so instead of giving 0:
        // that is the input's end, not a fault.
        return code == ERROR_BROKEN_PIPE || code == ERROR_HANDLE_EOF ? 0 : -1;
    });
    if (error)
        return unreadable(error);
    return parsed(content);
}

#else

LoadedList loadFrom(int fd)
{
    struct stat status;
    const qint64 knownSize = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) ? status.st_size : 0;
    QByteArray content;
    const int error = readContent(content, knownSize, [fd](char *buffer, qsizetype length, int &code) -> qint64 {
        for (;;) {
            const ssize_t got = ::read(fd, buffer, size_t(length));
            if (got >= 0)
                return got;
            if (errno != EINTR) {
                code = errno;
                return -1;
            }
        }
    });
    if (error)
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
    const OsResult<> saved =
        saveContent(fileName, [&entries](QIODevice *device) { return writeList(entries, device); });
    if (!saved.ok())
        return ioErrorText(saved.error());
    return std::nullopt;
}

#ifdef Q_OS_WIN

LoadedList loadList(const QString &fileName)
{
    const HANDLE file = ::CreateFileW(reinterpret_cast<const wchar_t *>(fileName.utf16()), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return unreadable(int(::GetLastError()));
    LoadedList loaded = loadFrom(file);
    ::CloseHandle(file);
    return loaded;
}

LoadedList loadListFromStandardInput()
{
    // The handle itself, not the C run time's stream: no text mode to end
    // the read at a Ctrl-Z or fold the line ends.
    const HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE);
    if (in == nullptr || in == INVALID_HANDLE_VALUE)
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
