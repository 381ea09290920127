#include "script/listfile.h"

#include "script/ioerror.h"
#include "script/listreader.h"
#include "script/scriptfile.h"
#include "script/scriptwriter.h"

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QStringEncoder>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_WIN
constexpr QByteArrayView ListLineEnd("\r\n");
#else
constexpr QByteArrayView ListLineEnd("\n");
#endif

// As the script writer: few device writes even for a very long list.
constexpr qsizetype ChunkSize = 1024 * 1024;

bool writeChunk(QIODevice *device, QByteArray &chunk)
{
    const bool written = device->write(chunk) == chunk.size();
    chunk.resize(0);
    return written;
}

LoadedList unreadable(int osError)
{
    return {{}, osError, QString(), QString()};
}

// Reads the content block by block into a ListReader, which takes each line
// as it completes: the content itself is never held, so its size doesn't
// matter, and a refusal ends the read at once, which is how an endless input
// (a device, a pipe from a program that never stops) ends. readBlock(buffer,
// size, error) gives the bytes it read, 0 at the end, or -1 with the
// system's code in error.
template<typename ReadBlock>
LoadedList readList(ReadBlock readBlock)
{
    constexpr qsizetype Block = 64 * 1024;
    QByteArray buffer(Block, Qt::Uninitialized);
    ListReader reader(systemListEncoding());
    for (;;) {
        int error = 0;
        const qint64 got = readBlock(buffer.data(), Block, error);
        if (got < 0)
            return unreadable(error);
        const bool taken = got == 0 ? reader.finish()
                                    : reader.feed(QByteArrayView(buffer.constData(), qsizetype(got)));
        if (!taken)
            return {{}, 0, reader.errorString(), QString()};
        if (got == 0)
            return {reader.paths(), 0, QString(), reader.encodingUsed()};
    }
}

#ifdef Q_OS_WIN

LoadedList loadFrom(HANDLE handle)
{
    return readList([handle](char *buffer, qsizetype length, int &code) -> qint64 {
        DWORD got = 0;
        if (::ReadFile(handle, buffer, DWORD(length), &got, nullptr))
            return got;
        code = int(::GetLastError());
        // A pipe whose writer has finished reports so instead of giving 0:
        // that is the input's end, not a fault.
        return code == ERROR_BROKEN_PIPE || code == ERROR_HANDLE_EOF ? 0 : -1;
    });
}

#else

LoadedList loadFrom(int fd)
{
    return readList([fd](char *buffer, qsizetype length, int &code) -> qint64 {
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
        chunk.append(ListLineEnd);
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
