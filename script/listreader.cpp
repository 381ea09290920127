#include "script/listreader.h"

#include "script/scriptreader.h"
#include "script/scriptwriter.h"

#include <QByteArrayView>
#include <QFile>
#include <QStringDecoder>

namespace {

constexpr QByteArrayView ByteOrderMark("\xef\xbb\xbf");
const QString NulByte = QStringLiteral("a NUL byte: binary data, not text");

// The script's path lines: after the two lines of the prologue, the second
// line of each ten-line block (counted from 0).
qsizetype pathLineOfBlock(qsizetype block)
{
    return 2 + 10 * block + 1;
}

QByteArrayView firstLine(QByteArrayView content)
{
    const qsizetype end = content.indexOf('\n');
    QByteArrayView line = end < 0 ? content : content.first(end);
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

} // namespace

bool ListReader::fail(qsizetype line, const QString &why)
{
    m_paths.clear();
    m_error = QStringLiteral("line %1: %2").arg(line + 1).arg(why);
    return false;
}

bool ListReader::read(const QByteArray &content)
{
    m_paths.clear();
    m_error.clear();
    // Every script this program writes starts so, and no list of drawings
    // sensibly names a file "filedia" first: the line decides which reading
    // applies, so a script of another shape is refused rather than taken
    // line by line as paths.
    QByteArrayView text(content);
    if (text.startsWith(ByteOrderMark))
        text = text.sliced(ByteOrderMark.size());
    if (firstLine(text).compare("filedia", Qt::CaseInsensitive) == 0)
        return readScript(content);
    return readLines(text);
}

bool ListReader::readScript(const QByteArray &content)
{
    ScriptReader script;
    if (!script.read(content)) {
        m_error = QStringLiteral("a cleaning script of another shape: %1")
                      .arg(script.errorString());
        return false;
    }
    m_paths.reserve(script.paths().size());
    for (qsizetype block = 0; block < script.paths().size(); ++block) {
        const QByteArray &bytes = script.paths().at(block);
        // As in a list: no file name holds one, so the path names no drawing.
        if (bytes.contains('\0'))
            return fail(pathLineOfBlock(block), NulByte);
        const QString path = QFile::decodeName(bytes);
        // Bytes that don't decode name no file the list could hold; taken
        // anyway, they would name another file once written again.
        if (QFile::encodeName(path) != bytes || path.contains(QChar::ReplacementCharacter))
            return fail(pathLineOfBlock(block),
                        QStringLiteral("the path is not in the file system's encoding"));
        // A hand-edited script may hold what the writer never writes.
        if (const auto refusal = scriptRefusal({path}))
            return fail(pathLineOfBlock(block), *refusal);
        m_paths.append(path);
    }
    return true;
}

bool ListReader::readLines(QByteArrayView rest)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    for (qsizetype line = 0; !rest.isEmpty(); ++line) {
        const qsizetype end = rest.indexOf('\n');
        QByteArrayView text = end < 0 ? rest : rest.first(end);
        rest = end < 0 ? QByteArrayView() : rest.sliced(end + 1);
        if (text.endsWith('\r'))
            text.chop(1);
        if (text.isEmpty())
            continue;
        if (text.contains('\0'))
            return fail(line, NulByte);
        QString path = utf8(text);
        if (utf8.hasError())
            return fail(line, QStringLiteral("not UTF-8 text"));
        if (const auto refusal = scriptRefusal({path}))
            return fail(line, *refusal);
        m_paths.append(std::move(path));
    }
    return true;
}
