#include "script/listreader.h"

#include "script/scriptwriter.h"

#include <QFile>

namespace {

constexpr QByteArrayView ByteOrderMark("\xef\xbb\xbf");
// A script's first line with its CR: a longer first line is a list's.
constexpr QByteArrayView ScriptStart("filedia\r");
// Prologue, a block of ten lines a drawing, epilogue.
constexpr qsizetype MaxScriptLines = 2 + 10 * ListReader::MaxDrawings + 2;

const QString NulByte = QStringLiteral("a NUL byte: binary data, not text");

QString tooManyDrawings()
{
    return QStringLiteral("more than %1 drawings").arg(ListReader::MaxDrawings);
}

} // namespace

ListReader::Kind ListReader::kindOf(QByteArrayView firstLine, bool complete)
{
    QByteArrayView text = firstLine;
    if (text.startsWith(ByteOrderMark))
        text = text.sliced(ByteOrderMark.size());
    if (!complete)
        return text.size() <= ScriptStart.size() ? Kind::Undecided : Kind::List;
    if (text.endsWith('\r'))
        text.chop(1);
    // Every script this program writes starts so, and no list of drawings
    // sensibly names a file "filedia" first: the line decides which reading
    // applies, so a script of another shape is refused rather than taken
    // line by line as paths.
    return text.compare("filedia", Qt::CaseInsensitive) == 0 ? Kind::Script : Kind::List;
}

bool ListReader::read(QByteArrayView content)
{
    *this = ListReader();
    feed(content);
    return finish();
}

bool ListReader::feed(QByteArrayView bytes)
{
    for (qsizetype end = bytes.indexOf('\n'); !m_refused && end >= 0; end = bytes.indexOf('\n')) {
        const QByteArrayView piece = bytes.first(end);
        bytes = bytes.sliced(end + 1);
        // A line that arrived whole is read where it lies.
        if (m_partial.isEmpty()) {
            if (withinBounds(piece, piece.size()))
                takeLine(piece, false);
        } else if (holdPart(piece)) {
            takeLine(m_partial, false);
            m_partial.resize(0);
        }
    }
    return !m_refused && (bytes.isEmpty() || holdPart(bytes));
}

bool ListReader::finish()
{
    // What follows the last LF, possibly nothing, is the last line.
    return !m_refused && takeLine(m_partial, true);
}

bool ListReader::withinBounds(QByteArrayView bytes, qsizetype lineSize)
{
    // A NUL byte makes a list binary, and no script's first line holds one:
    // refused as soon as it arrives, so that an endless device of zeros ends.
    if (m_kind != Kind::Script && bytes.contains('\0'))
        return fail(m_line, NulByte);
    if (lineSize > MaxLineBytes)
        return fail(m_line, QStringLiteral("longer than %1 bytes").arg(MaxLineBytes));
    return true;
}

bool ListReader::holdPart(QByteArrayView piece)
{
    if (!withinBounds(piece, m_partial.size() + piece.size()))
        return false;
    m_partial.append(piece);
    if (m_kind == Kind::Undecided)
        m_kind = kindOf(m_partial, false);
    return true;
}

bool ListReader::takeLine(QByteArrayView line, bool last)
{
    if (m_kind == Kind::Undecided)
        m_kind = kindOf(line, true);
    const bool taken = m_kind == Kind::Script ? takeScriptLine(line, last) : takeListLine(line);
    ++m_line;
    return taken;
}

bool ListReader::takeListLine(QByteArrayView line)
{
    QByteArrayView text = line;
    if (m_line == 0 && text.startsWith(ByteOrderMark))
        text = text.sliced(ByteOrderMark.size());
    if (text.endsWith('\r'))
        text.chop(1);
    if (text.isEmpty())
        return true;
    if (m_paths.size() == MaxDrawings)
        return fail(m_line, tooManyDrawings());
    QString path = m_utf8(text);
    if (m_utf8.hasError())
        return fail(m_line, QStringLiteral("not UTF-8 text"));
    if (const auto refusal = scriptRefusal({path}))
        return fail(m_line, *refusal);
    m_paths.append(std::move(path));
    return true;
}

bool ListReader::takeScriptLine(QByteArrayView line, bool last)
{
    // Past the lines of the largest script it may be, whatever its shape.
    if (m_line >= MaxScriptLines)
        return fail(m_line, tooManyDrawings());
    if (last) {
        if (!m_script.finish(line))
            return failScript();
        // The script's own shape comes first: only a well-formed one is
        // refused for a path.
        if (m_pathFault)
            return fail(m_pathFaultLine, *m_pathFault);
        return true;
    }
    const std::optional<QByteArrayView> path = m_script.addLine(line);
    if (m_script.hasFailed())
        return failScript();
    if (path && !m_pathFault)
        takeScriptPath(*path);
    return true;
}

void ListReader::takeScriptPath(QByteArrayView bytes)
{
    const auto refuse = [this](const QString &why) {
        m_pathFault = why;
        m_pathFaultLine = m_line;
    };
    // As in a list: no file name holds one, so the path names no drawing.
    if (bytes.contains('\0'))
        return refuse(NulByte);
    const QByteArray name = QByteArray::fromRawData(bytes.data(), bytes.size());
    QString path = QFile::decodeName(name);
    // Bytes that don't decode name no file the list could hold; taken
    // anyway, they would name another file once written again.
    if (QFile::encodeName(path) != name || path.contains(QChar::ReplacementCharacter))
        return refuse(QStringLiteral("the path is not in the file system's encoding"));
    // A hand-edited script may hold what the writer never writes.
    if (const auto refusal = scriptRefusal({path}))
        return refuse(*refusal);
    m_paths.append(std::move(path));
}

bool ListReader::fail(qsizetype line, const QString &why)
{
    m_paths.clear();
    m_refused = true;
    m_error = QStringLiteral("line %1: %2").arg(line + 1).arg(why);
    return false;
}

bool ListReader::failScript()
{
    m_paths.clear();
    m_refused = true;
    m_error = QStringLiteral("a cleaning script of another shape: %1").arg(m_script.errorString());
    return false;
}
