#include "script/scriptwriter.h"

#include "drawings/prefetchahead.h"
#include "script/visibletext.h"

#include <QByteArray>
#include <QIODevice>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Large enough that even a script of a million drawings takes a few dozen
// device writes, small enough not to matter in memory.
constexpr qsizetype ChunkSize = 1024 * 1024;

bool writeAll(QIODevice *device, const char *begin, const char *end)
{
    return device->write(begin, end - begin) == end - begin;
}

// What a path holds, found in one pass without an early exit: with SSE2
// (every x86-64) eight characters at a time, a few instructions each, as most
// paths of a large list hold nothing unusual.
struct Content
{
    // A control character or a double quote.
    bool breaksTheCommand = false;
    bool ascii = true;
    bool surrogates = false;
    bool replacement = false;
};

Content contentOf(QStringView path)
{
    const char16_t *units = path.utf16();
    const qsizetype size = path.size();
    qsizetype i = 0;
    char16_t all = 0;
    bool breaks = false;
    bool surrogates = false;
    bool replacement = false;
#ifdef __SSE2__
    __m128i allWide = _mm_setzero_si128();
    __m128i breaksWide = _mm_setzero_si128();
    __m128i surrogatesWide = _mm_setzero_si128();
    __m128i replacementWide = _mm_setzero_si128();
    for (; i + 8 <= size; i += 8) {
        const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + i));
        allWide = _mm_or_si128(allWide, u);
        // C0 controls are the units with no bit above the lowest five.
        const __m128i c0 = _mm_cmpeq_epi16(_mm_and_si128(u, _mm_set1_epi16(short(0xFFE0))),
                                           _mm_setzero_si128());
        breaksWide = _mm_or_si128(breaksWide,
                                  _mm_or_si128(_mm_or_si128(c0, _mm_cmpeq_epi16(u, _mm_set1_epi16(0x7F))),
                                               _mm_cmpeq_epi16(u, _mm_set1_epi16(u'"'))));
        surrogatesWide = _mm_or_si128(surrogatesWide,
                                      _mm_cmpeq_epi16(_mm_and_si128(u, _mm_set1_epi16(short(0xF800))),
                                                      _mm_set1_epi16(short(0xD800))));
        replacementWide = _mm_or_si128(replacementWide, _mm_cmpeq_epi16(u, _mm_set1_epi16(short(0xFFFD))));
    }
    const auto any = [](__m128i v) { return _mm_movemask_epi8(v) != 0; };
    all = _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(allWide, _mm_set1_epi16(short(0xFF80))),
                                            _mm_setzero_si128()))
            == 0xFFFF
        ? 0
        : 0x80;
    breaks = any(breaksWide);
    surrogates = any(surrogatesWide);
    replacement = any(replacementWide);
#endif
    for (; i < size; ++i) {
        const char16_t u = units[i];
        all |= u;
        breaks = breaks || isControlCharacter(u) || u == u'"';
        surrogates = surrogates || QChar::isSurrogate(u);
        replacement = replacement || u == QChar::ReplacementCharacter;
    }
    return {breaks, all < 0x80, surrogates, replacement};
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
    bool roundTrips(const QString &path, const Content &content);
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

// Plain ASCII is the same in every file-system encoding: copied byte for
// byte, in a loop the compiler turns into vector operations.
char *writeAscii(QStringView path, char *out)
{
    const char16_t *units = path.utf16();
    for (qsizetype i = 0; i < path.size(); ++i)
        out[i] = char(units[i]);
    return out + path.size();
}

#ifdef Q_OS_WIN

bool FileNameEncoding::roundTrips(const QString &path, const Content &)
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
    return contentOf(path).ascii ? writeAscii(path, out) : m_encode.appendToBuffer(out, path);
}

#else

// Qt's file names are UTF-8 on Unix. Its encoder writes a surrogate without
// its partner as a replacement character, and its decoder drops a byte-order
// mark that starts the bytes: those are the only texts that don't come back.
bool FileNameEncoding::roundTrips(const QString &path, const Content &content)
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

constexpr qsizetype Block = 16;

// If the Block units at units are all ASCII, writes their bytes to out and
// returns true. With SSE2 (every x86-64) a handful of instructions.
bool copyAsciiBlock(const char16_t *units, char *out)
{
#ifdef __SSE2__
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + 8));
    const __m128i beyondAscii = _mm_and_si128(_mm_or_si128(low, high), _mm_set1_epi16(short(0xFF80)));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(beyondAscii, _mm_setzero_si128())) != 0xFFFF)
        return false;
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_packus_epi16(low, high));
    return true;
#else
    char16_t all = 0;
    for (qsizetype k = 0; k < Block; ++k)
        all |= units[k];
    if (all >= 0x80)
        return false;
    writeAscii(QStringView(units, Block), out);
    return true;
#endif
}

// Whole blocks of ASCII, the bulk of almost every path, go as vector
// operations; the rest character by character.
char *FileNameEncoding::write(const QString &path, char *out)
{
    const char16_t *units = QStringView(path).utf16();
    const qsizetype size = path.size();
    for (qsizetype i = 0; i < size;) {
        if (i + Block <= size && copyAsciiBlock(units + i, out)) {
            out += Block;
            i += Block;
            continue;
        }
        const char16_t u = units[i++];
        if (u < 0x80) {
            *out++ = char(u);
        } else if (u < 0x800) {
            *out++ = char(0xC0 | (u >> 6));
            *out++ = char(0x80 | (u & 0x3F));
        } else if (QChar::isHighSurrogate(u) && i < size && QChar::isLowSurrogate(units[i])) {
            const char32_t c = QChar::surrogateToUcs4(u, units[i++]);
            *out++ = char(0xF0 | (c >> 18));
            *out++ = char(0x80 | ((c >> 12) & 0x3F));
            *out++ = char(0x80 | ((c >> 6) & 0x3F));
            *out++ = char(0x80 | (c & 0x3F));
        } else {
            *out++ = char(0xE0 | (u >> 12));
            *out++ = char(0x80 | ((u >> 6) & 0x3F));
            *out++ = char(0x80 | (u & 0x3F));
        }
    }
    return out;
}

#endif

// Why path can't go into a script, or nothing. encoding serves one path
// after another.
std::optional<ScriptRefusal::Reason> refusalOf(const QString &path, FileNameEncoding &encoding)
{
    const Content content = contentOf(path);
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
