#include "script/scriptwriter.h"

#include "drawings/prefetchahead.h"
#include "script/pathcontent.h"
#include "script/utf8writer.h"
#include "script/visibletext.h"

#include <QByteArray>
#include <QIODevice>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace {

// Large enough that even a script of a million drawings takes a few dozen
// device writes, small enough not to matter in memory.
constexpr qsizetype ChunkSize = 1024 * 1024;

bool writeAll(QIODevice *device, const char *begin, const char *end)
{
    return device->write(begin, end - begin) == end - begin;
}

// The bytes QFile::encodeName gives a path, written straight into the
// script, and whether QFile::decodeName gives the path back from them. Paths
// of a large list go through here several times; Qt's text converters cost
// more than all the rest of a save together.
class FileNameEncoding final
{
public:
    // Whether path, which holds what content says, decodes back to path
    // from its bytes.
    bool roundTrips(const QString &path, const PathContent &content);
    // At most this many bytes for a path of this many UTF-16 units.
    qsizetype requiredSpace(qsizetype units) const;
    // Writes the bytes of path, which round trips, to out; returns the end.
    char *write(const QString &path, char *out);

private:
#ifdef Q_OS_WIN
    // The locale's code page: Qt's own converters.
    QStringEncoder m_encode{QStringConverter::System, QStringConverter::Flag::Stateless};
    QStringDecoder m_decode{QStringConverter::System, QStringConverter::Flag::Stateless};
    // Serve one path after another rather than two new arrays per path.
    QByteArray m_bytes;
    QString m_text;
#endif
};

#ifdef Q_OS_WIN

// Plain ASCII is the same in every file-system encoding: copied byte for
// byte, in a loop the compiler turns into vector operations.
char *writeAscii(QStringView path, char *out)
{
    const char16_t *units = path.utf16();
    for (qsizetype i = 0; i < path.size(); ++i)
        out[i] = char(units[i]);
    return out + path.size();
}

bool FileNameEncoding::roundTrips(const QString &path, const PathContent &)
{
    m_bytes.resize(m_encode.requiredSpace(path.size()));
    const QByteArrayView bytes(m_bytes.constData(), m_encode.appendToBuffer(m_bytes.data(), path));
    m_text.resize(m_decode.requiredSpace(bytes.size()));
    return QStringView(m_text.constData(), m_decode.appendToBuffer(m_text.data(), bytes)) == path;
}

qsizetype FileNameEncoding::requiredSpace(qsizetype units) const
{
    return m_encode.requiredSpace(units);
}

char *FileNameEncoding::write(const QString &path, char *out)
{
    return pathContent(path).ascii ? writeAscii(path, out) : m_encode.appendToBuffer(out, path);
}

#else

// Qt's file names are UTF-8 on Unix. Its encoder writes a surrogate without
// its partner as a replacement character, and its decoder drops a byte-order
// mark that starts the bytes: those are the only texts that don't come back.
bool FileNameEncoding::roundTrips(const QString &path, const PathContent &content)
{
    if (path.startsWith(QChar(0xFEFF)))
        return false;
    if (!content.surrogates)
        return true;
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (!path.at(i).isSurrogate())
            continue;
        if (!path.at(i).isHighSurrogate() || i + 1 == path.size() || !path.at(i + 1).isLowSurrogate())
            return false;
        ++i;
    }
    return true;
}

qsizetype FileNameEncoding::requiredSpace(qsizetype units) const
{
    return 3 * units;
}

char *FileNameEncoding::write(const QString &path, char *out)
{
    return writeUtf8(path, out);
}

#endif

// Why path can't go into a script, or nothing. encoding serves one path
// after another.
std::optional<ScriptRefusal::Reason> refusalOf(const QString &path, FileNameEncoding &encoding)
{
    const PathContent content = pathContent(path);
    if (content.breaksTheCommand)
        return ScriptRefusal::Reason::BreaksTheCommand;
    // Plain ASCII is the same in every file-name encoding.
    if (content.ascii)
        return std::nullopt;
    // An undecodable file-name byte reaches us as U+FFFD, which would be
    // written as that character's bytes and name a different file; on
    // Windows, a character outside the ANSI code page comes back as "?" or
    // a look-alike.
    if (content.replacement || !encoding.roundTrips(path, content))
        return ScriptRefusal::Reason::NotInEncoding;
    return std::nullopt;
}

} // namespace

ScriptRefusal::operator QString() const
{
    switch (reason) {
    case Reason::BreaksTheCommand:
        return QStringLiteral("Drawing path \"%1\" holds a control character or a double "
                              "quote and cannot be written into the script")
            .arg(visibleText(path));
    case Reason::NotInEncoding:
        return QStringLiteral("Drawing path \"%1\" holds characters that cannot be "
                              "written unchanged into the script")
            .arg(visibleText(path));
    }
    return QString();
}

std::optional<ScriptRefusal> scriptRefusal(const QStringList &entries)
{
    FileNameEncoding encoding;
    for (qsizetype index = 0; index < entries.size(); ++index) {
        prefetchAhead(entries, index);
        if (const auto reason = refusalOf(entries.at(index), encoding))
            return ScriptRefusal{index, entries.at(index), *reason};
    }
    return std::nullopt;
}

QList<ScriptRefusal> scriptRefusals(const QStringList &entries)
{
    FileNameEncoding encoding;
    QList<ScriptRefusal> refusals;
    for (qsizetype index = 0; index < entries.size(); ++index) {
        prefetchAhead(entries, index);
        if (const auto reason = refusalOf(entries.at(index), encoding))
            refusals.append({index, entries.at(index), *reason});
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

    // Filled through a pointer and handed to the device whenever it holds
    // ChunkSize bytes: no call per path to grow it.
    FileNameEncoding encoding;
    QByteArray chunk(ChunkSize + 4096, Qt::Uninitialized);
    char *base = chunk.data();
    char *end = std::copy_n(Prologue, sizeof Prologue - 1, base);
    for (qsizetype index = 0; index < entries.size(); ++index) {
        prefetchAhead(entries, index);
        const QString &path = entries.at(index);
        const qsizetype room = qsizetype(sizeof BlockHead + sizeof BlockTail) + encoding.requiredSpace(path.size());
        if (chunk.size() - (end - base) < room) {
            // Only a path of thousands of characters needs more.
            const qsizetype used = end - base;
            chunk.resize(used + room);
            base = chunk.data();
            end = base + used;
        }
        end = std::copy_n(BlockHead, sizeof BlockHead - 1, end);
        end = encoding.write(path, end);
        end = std::copy_n(BlockTail, sizeof BlockTail - 1, end);
        if (end - base >= ChunkSize) {
            if (!writeAll(device, base, end))
                return false;
            end = base;
        }
    }
    end = std::copy_n(Epilogue, sizeof Epilogue - 1, end);
    return writeAll(device, base, end);
}
