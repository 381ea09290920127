#include "script/scriptwriter.h"

#include <QByteArray>
#include <QFile>
#include <QIODevice>

namespace {

// Large enough that a script of thousands of drawings takes a handful of
// device writes, small enough not to matter in memory.
constexpr qsizetype ChunkSize = 64 * 1024;

QString visible(QString path)
{
    path.replace(u'\r', QLatin1String("\\r"));
    path.replace(u'\n', QLatin1String("\\n"));
    return path;
}

bool writeChunk(QIODevice *device, QByteArray &chunk)
{
    const bool written = device->write(chunk) == chunk.size();
    chunk.clear();
    return written;
}

} // namespace

std::optional<QString> scriptRefusal(const QStringList &entries)
{
    for (const QString &path : entries) {
        if (path.contains(u'\r') || path.contains(u'\n') || path.contains(u'"')) {
            return QStringLiteral("Drawing path \"%1\" holds a line break or a double quote "
                                  "and cannot be written into the script")
                .arg(visible(path));
        }
        // An undecodable file-name byte reaches us as U+FFFD, which would be
        // written as that character's bytes and name a different file.
        if (path.contains(QChar::ReplacementCharacter)
            || QFile::decodeName(QFile::encodeName(path)) != path) {
            return QStringLiteral("Drawing path \"%1\" holds characters that cannot be "
                                  "written unchanged into the script")
                .arg(path);
        }
    }
    return std::nullopt;
}

bool writeScript(const QStringList &entries, QIODevice *device)
{
    // File dialogs off, so that _open takes its name from the next line.
    static constexpr char Prologue[] = "filedia\r\n0\r\n";
    // The path is quoted so that spaces don't end it; the empty line accepts
    // the purge prompt's default and _N skips confirming each block name.
    static constexpr char BlockHead[] = "_open\r\n\"";
    static constexpr char BlockTail[] = "\"\r\n_zoom\r\n_E\r\n_PURGE\r\n_B\r\n\r\n"
                                        "_N\r\n_qsave\r\n_close\r\n";
    // No line end after the last "1": the file ends in that character.
    static constexpr char Epilogue[] = "filedia\r\n1";

    QByteArray chunk;
    chunk.reserve(ChunkSize + 4096);
    chunk.append(Prologue);
    for (const QString &path : entries) {
        chunk.append(BlockHead);
        chunk.append(QFile::encodeName(path));
        chunk.append(BlockTail);
        if (chunk.size() >= ChunkSize && !writeChunk(device, chunk))
            return false;
    }
    chunk.append(Epilogue);
    return writeChunk(device, chunk);
}
