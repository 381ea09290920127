#include "script/listreader.h"

#include "drawings/pathjoin.h"
#include "script/scriptwriter.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace {

constexpr QByteArrayView ByteOrderMark("\xef\xbb\xbf");
// A script's first line with its CR: a longer first line is a list's.
constexpr QByteArrayView ScriptStart("filedia\r");
// Prologue, a block of ten lines a drawing, epilogue.
constexpr qsizetype MaxScriptLines = 2 + 10 * ListReader::MaxDrawings + 2;

using Reason = ListRefusal::Reason;

ListRefusal refusalFor(Reason reason)
{
    ListRefusal refusal;
    refusal.reason = reason;
    return refusal;
}

// Why path can't be a drawing of the list, or nothing; the line is the
// caller's to fill.
std::optional<ListRefusal> pathRefusal(const QString &path)
{
    // Not QDir::isAbsolutePath, which also counts Qt's resource paths (":/...")
    // and, on Windows, "\..." and "C:...", both relative to the current drive
    // or to that drive's current folder.
    if (pathRootLength(path) == 0) {
        // A leading blank is easy to miss in the message and in an editor.
        return refusalFor(!path.isEmpty() && path.front().isSpace() ? Reason::NotAbsoluteLeadingBlank
                                                                    : Reason::NotAbsolute);
    }
    const std::optional<ScriptRefusal> refused = firstScriptRefusal({path});
    if (!refused)
        return std::nullopt;
    ListRefusal refusal = refusalFor(refused->reason == ScriptRefusal::Reason::BreaksTheCommand
                                         ? Reason::BreaksTheCommand
                                         : Reason::NotInEncoding);
    refusal.path = path;
    return refusal;
}

// Blanks alone, or nothing: what an editor leaves after a script's end.
bool isBlank(QByteArrayView text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; });
}

} // namespace

ListReader::ListReader(std::optional<ListEncoding> fallback)
    : m_fallback(std::move(fallback))
{
}

QString ListReader::encodingUsed() const
{
    return m_inFallback && !m_refused ? m_fallback->name : QString();
}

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
    *this = ListReader(std::move(m_fallback));
    feed(content);
    return finish();
}

bool ListReader::feed(QByteArrayView bytes)
{
    m_fed += bytes.size();
    if (!m_refused && m_fed > MaxContentBytes)
        return fail(m_line, refusalFor(Reason::ContentTooLarge));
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

namespace {

// Whether a content that starts so is UTF-16 text: a byte-order mark of
// either order, or ASCII with a NUL byte after or before each character.
bool looksLikeUtf16(QByteArrayView start)
{
    if (start.startsWith("\xff\xfe") || start.startsWith("\xfe\xff"))
        return true;
    return start.size() >= 4
        && ((start[0] != '\0' && start[1] == '\0' && start[2] != '\0' && start[3] == '\0')
            || (start[0] == '\0' && start[1] != '\0' && start[2] == '\0' && start[3] != '\0'));
}

// Whether a first line is a script's lines ended by CR alone.
bool isCrOnlyScript(QByteArrayView firstLine)
{
    if (firstLine.startsWith(ByteOrderMark))
        firstLine = firstLine.sliced(ByteOrderMark.size());
    return firstLine.size() > ScriptStart.size() + 1
        && firstLine.first(ScriptStart.size()).compare(ScriptStart, Qt::CaseInsensitive) == 0
        && firstLine.at(ScriptStart.size()) != '\n';
}

} // namespace

bool ListReader::withinBounds(QByteArrayView bytes, qsizetype lineSize)
{
    // A NUL byte makes a list binary, and no script's first line holds one:
    // refused as soon as it arrives, so that an endless device of zeros ends.
    // An editor's UTF-16 is told for what it is.
    if (m_kind != Kind::Script && bytes.contains('\0')) {
        const bool utf16 = m_line == 0 && looksLikeUtf16(m_partial.isEmpty() ? bytes : QByteArrayView(m_partial));
        return fail(m_line, refusalFor(utf16 ? Reason::Utf16Text : Reason::NulByte));
    }
    if (lineSize > MaxLineBytes) {
        const bool crOnly = m_line == 0 && isCrOnlyScript(m_partial.isEmpty() ? bytes : QByteArrayView(m_partial));
        return fail(m_line, refusalFor(crOnly ? Reason::CrLineEnds : Reason::LineTooLong));
    }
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
    if (m_line == 0 && isCrOnlyScript(line))
        return fail(m_line, refusalFor(Reason::CrLineEnds));
    if (m_kind == Kind::Undecided)
        m_kind = kindOf(line, true);
    const bool taken = m_kind == Kind::Script ? takeScriptLine(line, last) : takeListLine(line);
    ++m_line;
    return taken;
}

bool ListReader::takeListLine(QByteArrayView line)
{
    QByteArrayView text = line;
    if (m_line == 0 && text.startsWith(ByteOrderMark)) {
        text = text.sliced(ByteOrderMark.size());
        // The mark says the list is UTF-8.
        m_utf8Seen = true;
    }
    if (text.endsWith('\r'))
        text.chop(1);
    if (text.isEmpty())
        return true;
    if (m_paths.size() == MaxDrawings)
        return fail(m_line, refusalFor(Reason::TooManyDrawings));
    if (m_inFallback)
        return takeFallbackLine(text);
    QString path = m_utf8(text);
    if (!m_utf8.hasError()) {
        // Valid UTF-8 is as long in UTF-16 as in bytes only when it is ASCII.
        m_utf8Seen = m_utf8Seen || path.size() != text.size();
        if (auto refusal = pathRefusal(path))
            return fail(m_line, std::move(*refusal));
        takePath(std::move(path));
        return true;
    }
    if (!m_fallback || m_utf8Seen)
        return fail(m_line, refusalFor(Reason::NotUtf8));
    m_inFallback = true;
    m_fallbackLine = m_line;
    return takeFallbackLine(text);
}

bool ListReader::takeFallbackLine(QByteArrayView text)
{
    // A list that can't be read in the fallback either is refused for the
    // line where the fallback failed, with its first line that is not UTF-8.
    const auto refuse = [this](ListRefusal refusal) {
        refusal.fallback = ListRefusal::Fallback{m_fallback->name, m_fallbackLine + 1};
        return fail(m_line, std::move(refusal));
    };
    // UTF-8 beside the other encoding: one of the two would name files
    // that are not there.
    m_utf8.resetState();
    if (const QString utf8 = m_utf8(text); !m_utf8.hasError() && utf8.size() != text.size())
        return refuse(refusalFor(Reason::MixedEncodings));
    std::optional<QString> path = m_fallback->decode(text);
    const auto undefined = [](QChar c) { return c.unicode() >= 0x80 && c.unicode() <= 0x9F; };
    if (!path || std::any_of(path->cbegin(), path->cend(), undefined))
        return refuse(refusalFor(Reason::NoCharacterInFallback));
    if (auto refusal = pathRefusal(*path))
        return refuse(std::move(*refusal));
    takePath(std::move(*path));
    return true;
}

bool ListReader::takeScriptLine(QByteArrayView line, bool last)
{
    // Past the lines of the largest script it may be, whatever its shape.
    if (m_line >= MaxScriptLines)
        return fail(m_line, refusalFor(Reason::TooManyDrawings));
    QByteArrayView text = line;
    if (m_line == 0 && text.startsWith(ByteOrderMark))
        text = text.sliced(ByteOrderMark.size());
    if (text.endsWith('\r'))
        text.chop(1);
    // What an editor leaves: the line end after the last line (the content
    // then ends in an empty piece), blank lines after the script's end.
    if (m_script.isComplete() && isBlank(text)) {
        m_script.skipLine();
    } else if (!last || !text.isEmpty()) {
        const std::optional<QByteArrayView> path = m_script.addText(text);
        if (m_script.hasFailed())
            return failScript();
        if (path && !m_pathFault)
            takeScriptPath(*path);
    }
    if (!last)
        return true;
    if (!m_script.finish())
        return failScript();
    // The script's own shape comes first: only a well-formed one is
    // refused for a path.
    if (m_pathFault)
        return fail(m_pathFaultLine, *m_pathFault);
    return true;
}

void ListReader::takeScriptPath(QByteArrayView bytes)
{
    const auto refuse = [this](ListRefusal refusal) {
        m_pathFault = std::move(refusal);
        m_pathFaultLine = m_line;
    };
    // As in a list: no file name holds one, so the path names no drawing.
    if (bytes.contains('\0'))
        return refuse(refusalFor(Reason::NulByte));
    const QByteArray name = QByteArray::fromRawData(bytes.data(), bytes.size());
    QString path = QFile::decodeName(name);
    // Bytes that don't decode name no file the list could hold; taken
    // anyway, they would name another file once written again.
    if (QFile::encodeName(path) != name || path.contains(QChar::ReplacementCharacter))
        return refuse(refusalFor(Reason::NotInFileNameEncoding));
    // A hand-edited script may hold what the writer never writes.
    if (auto refusal = pathRefusal(path))
        return refuse(std::move(*refusal));
    takePath(std::move(path));
}

void ListReader::takePath(QString &&path)
{
    // As the window shows paths: on Windows, "C:/a/b.dwg" is "C:\a\b.dwg".
    m_paths.append(QDir::toNativeSeparators(path));
}

bool ListReader::fail(qsizetype line, ListRefusal refusal)
{
    refusal.line = line + 1;
    m_paths.clear();
    m_refused = true;
    m_refusal = std::move(refusal);
    return false;
}

bool ListReader::failScript()
{
    ListRefusal refusal = refusalFor(Reason::ScriptOfAnotherShape);
    refusal.scriptFault = m_script.fault();
    // Counted from 0, as fail() takes it; -1 where the script ends too early.
    return fail(refusal.scriptFault.line - 1, std::move(refusal));
}
