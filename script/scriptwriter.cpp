#include "script/scriptwriter.h"

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QStringEncoder>

#include <algorithm>

namespace {

// Large enough that even a script of a million drawings takes a few dozen
// device writes, small enough not to matter in memory.
constexpr qsizetype ChunkSize = 1024 * 1024;

QString visible(QString path)
{
    path.replace(u'\r', QLatin1String("\\r"));
    path.replace(u'\n', QLatin1String("\\n"));
    return path;
}

bool writeChunk(QIODevice *device, QByteArray &chunk)
{
    const bool written = device->write(chunk) == chunk.size();
    // Emptied, not cleared: the next chunk reuses the memory.
    chunk.resize(0);
    return written;
}

bool breaksTheLine(QChar c)
{
    return c == u'\r' || c == u'\n' || c == u'"';
}

bool isAscii(const QString &path)
{
    return std::all_of(path.cbegin(), path.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

} // namespace

namespace {

std::optional<QString> refusalOf(const QString &path)
{
    if (std::any_of(path.cbegin(), path.cend(), breaksTheLine)) {
        return QStringLiteral("Drawing path \"%1\" holds a line break or a double quote "
                              "and cannot be written into the script")
            .arg(visible(path));
    }
    // An undecodable file-name byte reaches us as U+FFFD, which would be
    // written as that character's bytes and name a different file; on
    // Windows, a character outside the ANSI code page comes back as "?" or
    // a look-alike. Plain ASCII is the same in every such encoding, so most
    // paths of a large list skip the round trip.
    if (isAscii(path))
        return std::nullopt;
    if (path.contains(QChar::ReplacementCharacter)
        || QFile::decodeName(QFile::encodeName(path)) != path) {
        return QStringLiteral("Drawing path \"%1\" holds characters that cannot be "
                              "written unchanged into the script")
            .arg(path);
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> scriptRefusal(const QStringList &entries)
{
    for (const QString &path : entries) {
        if (auto refusal = refusalOf(path))
            return refusal;
    }
    return std::nullopt;
}

QStringList scriptRefusals(const QStringList &entries)
{
    QStringList refusals;
    for (const QString &path : entries) {
        if (auto refusal = refusalOf(path))
            refusals.append(*refusal);
    }
    return refusals;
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

    // The encoding of QFile::encodeName, straight into the chunk rather than
    // through a byte array of its own for each path.
    QStringEncoder encodeName(QStringConverter::System, QStringConverter::Flag::Stateless);
    QByteArray chunk;
    chunk.reserve(ChunkSize + 4096);
    chunk.append(Prologue);
    for (const QString &path : entries) {
        chunk.append(BlockHead);
        const qsizetype at = chunk.size();
        chunk.resize(at + encodeName.requiredSpace(path.size()));
        chunk.resize(encodeName.appendToBuffer(chunk.data() + at, path) - chunk.constData());
        chunk.append(BlockTail);
        if (chunk.size() >= ChunkSize && !writeChunk(device, chunk))
            return false;
    }
    chunk.append(Epilogue);
    return writeChunk(device, chunk);
}
