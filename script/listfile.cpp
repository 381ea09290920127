#include "script/listfile.h"

#include "script/scriptfile.h"
#include "script/scriptwriter.h"

#include <QByteArray>
#include <QIODevice>
#include <QStringEncoder>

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

CheckedSave saveList(const QString &fileName, const QStringList &entries)
{
    if (std::optional<ScriptRefusal> refusal = firstScriptRefusal(entries))
        return {std::move(refusal), {}};
    return {std::nullopt,
            saveContent(fileName, [&entries](QIODevice *device) { return writeList(entries, device); })};
}
