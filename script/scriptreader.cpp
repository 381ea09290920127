#include "script/scriptreader.h"

#include "script/visibletext.h"

#include <QFile>

#include <array>

namespace {

constexpr QByteArrayView Filedia = "filedia";

// The block's lines after the quoted path, in order; the empty one accepts
// the purge prompt's default.
constexpr std::array<QByteArrayView, 8> BlockTail = {
    "_zoom", "_E", "_PURGE", "_B", "", "_N", "_qsave", "_close",
};
constexpr qsizetype LinesPerBlock = 2 + qsizetype(BlockTail.size());

// A line as a message shows it: enough of it to recognise, control
// characters escaped, in the file system's encoding as the paths are.
QString shown(QByteArrayView text)
{
    if (text.isEmpty())
        return QStringLiteral("an empty line");
    constexpr qsizetype Longest = 60;
    const QString decoded = QFile::decodeName(text.toByteArray());
    const bool cut = decoded.size() > Longest;
    return u'"' + visibleText(decoded.left(Longest)) + (cut ? QStringLiteral("…\"") : QStringLiteral("\""));
}

// A line of the block's tail as the message names it.
QString described(QByteArrayView line)
{
    return line.isEmpty() ? QStringLiteral("an empty line (the purge prompt's default)")
                          : u'"' + QString::fromLatin1(line) + u'"';
}

} // namespace

bool ScriptReader::read(QByteArrayView script)
{
    *this = ScriptReader();
    qsizetype from = 0;
    for (qsizetype end = script.indexOf('\n'); end >= 0 && !hasFailed(); end = script.indexOf('\n', from)) {
        if (const std::optional<QByteArrayView> path = addLine(script.sliced(from, end - from)))
            m_paths.append(path->toByteArray());
        from = end + 1;
    }
    return finish(script.sliced(from));
}

std::optional<QByteArrayView> ScriptReader::addLine(QByteArrayView line)
{
    const qsizetype number = m_lines;
    if (hasFailed()) {
        ++m_lines;
        return std::nullopt;
    }
    if (!line.endsWith('\r')) {
        ++m_lines;
        failAt(number, QStringLiteral("the line ends in LF alone; the script's lines end in CR LF"));
        return std::nullopt;
    }
    const std::optional<QByteArrayView> path = addText(line.chopped(1));
    // The writer ends the script with "1" itself, no line end after it.
    if (!hasFailed() && isComplete())
        failAt(number, QStringLiteral("a line end after the script's last line \"1\""));
    return hasFailed() ? std::nullopt : path;
}

bool ScriptReader::finish(QByteArrayView lastLine)
{
    addText(lastLine);
    return finish();
}

std::optional<QByteArrayView> ScriptReader::addText(QByteArrayView text)
{
    const qsizetype number = m_lines++;
    if (hasFailed())
        return std::nullopt;
    if (text.contains('\r')) {
        failAt(number, QStringLiteral("a CR inside the line"));
        return std::nullopt;
    }
    switch (m_state) {
    case State::First:
        if (text != Filedia) {
            failAt(number,
                   QStringLiteral("expected \"filedia\" as the script's first line, found %1").arg(shown(text)));
        }
        m_state = State::Second;
        break;
    case State::Second:
        if (text != "0") {
            failAt(number, QStringLiteral("expected \"0\" after the first \"filedia\" (file dialogs off), found %1")
                             .arg(shown(text)));
        }
        m_state = State::BetweenBlocks;
        break;
    case State::BetweenBlocks:
        // No path is a bare word, so "filedia" where a block would start can
        // only be the epilogue.
        if (text == "_open") {
            m_state = State::InBlock;
            m_blockLine = 1;
        } else if (text == Filedia) {
            m_state = State::Epilogue;
        } else {
            failAt(number, QStringLiteral("expected \"_open\" to start a drawing's block or \"filedia\" to end "
                                        "the script, found %1")
                             .arg(shown(text)));
        }
        break;
    case State::InBlock:
        return checkBlockLine(number, text);
    case State::Epilogue:
        if (text != "1") {
            failAt(number, QStringLiteral("expected \"1\" after the closing \"filedia\" (file dialogs on), found %1")
                             .arg(shown(text)));
        }
        m_state = State::Ended;
        break;
    case State::Ended:
        failAt(number, QStringLiteral("the script goes on after its last line \"1\""));
        break;
    }
    return std::nullopt;
}

bool ScriptReader::finish()
{
    if (!hasFailed() && !isComplete())
        fail(endFault());
    return !hasFailed();
}

std::optional<QByteArrayView> ScriptReader::checkBlockLine(qsizetype line, QByteArrayView text)
{
    const qsizetype offset = m_blockLine++;
    if (m_blockLine == LinesPerBlock)
        m_state = State::BetweenBlocks;
    if (offset == 1) {
        if (text.size() < 2 || !text.startsWith('"') || !text.endsWith('"')) {
            failAt(line, QStringLiteral("expected the drawing's path between double quotes after \"_open\", found %1")
                           .arg(shown(text)));
            return std::nullopt;
        }
        const QByteArrayView path = text.sliced(1, text.size() - 2);
        if (path.contains('"')) {
            failAt(line, QStringLiteral("a double quote inside the drawing's path"));
            return std::nullopt;
        }
        return path;
    }
    const qsizetype tail = offset - 2;
    const QByteArrayView expected = BlockTail[size_t(tail)];
    if (text != expected) {
        const QString after = tail == 0 ? QStringLiteral("the drawing's path")
            : BlockTail[size_t(tail - 1)].isEmpty() ? QStringLiteral("the empty line")
                                                    : described(BlockTail[size_t(tail - 1)]);
        failAt(line, QStringLiteral("expected %1 after %2, found %3").arg(described(expected), after, shown(text)));
    }
    return std::nullopt;
}

QString ScriptReader::endFault() const
{
    switch (m_state) {
    case State::First:
        return QStringLiteral("the script is empty");
    case State::InBlock:
        return QStringLiteral("the script ends after line %1 in the middle of a drawing's block").arg(m_lines);
    case State::Epilogue:
        return QStringLiteral("the script ends after line %1 without its last line \"1\"").arg(m_lines);
    case State::Second:
    case State::BetweenBlocks:
    case State::Ended:
        break;
    }
    return QStringLiteral("the script ends after line %1 without the closing \"filedia\" and \"1\"").arg(m_lines);
}

void ScriptReader::failAt(qsizetype line, const QString &why)
{
    fail(why);
    m_errorLine = line + 1;
    m_error = QStringLiteral("line %1: %2").arg(m_errorLine).arg(why);
}

void ScriptReader::fail(const QString &why)
{
    m_failed = true;
    m_paths.clear();
    m_fault = why;
    m_error = why;
}
