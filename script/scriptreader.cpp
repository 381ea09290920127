#include "script/scriptreader.h"

#include <array>

namespace {

constexpr qsizetype PrologueLines = 2;
constexpr qsizetype LinesPerBlock = 10;

// The block's lines after the quoted path, in order; the empty one accepts
// the purge prompt's default.
constexpr std::array<QByteArrayView, 8> BlockTail = {
    "_zoom", "_E", "_PURGE", "_B", "", "_N", "_qsave", "_close",
};
constexpr QByteArrayView Filedia = "filedia";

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
    const qsizetype number = m_lines++;
    if (hasFailed())
        return std::nullopt;
    if (!line.endsWith('\r')) {
        failLineEnd(number, QStringLiteral("line end is LF without CR"));
        return std::nullopt;
    }
    line.chop(1);
    checkText(number, line);
    // The block check stops at the first fault, so a later line is no path.
    if (hasFailed() || m_blockFault || number < PrologueLines)
        return std::nullopt;
    return checkBlockLine(number, line);
}

bool ScriptReader::finish(QByteArrayView lastLine)
{
    if (hasFailed())
        return false;
    // The epilogue is the last two lines, known only now.
    const bool beforeLastIsFiledia = m_previousIsFiledia;
    const qsizetype last = m_lines++;
    checkText(last, lastLine);
    if (hasFailed())
        return false;
    const qsizetype count = m_lines;
    if (count < 4 || (count - 4) % LinesPerBlock != 0)
        return fail({count - 1, QStringLiteral("%1 lines can't be prologue, blocks and epilogue").arg(count)});
    if (m_prologueFault)
        return fail(*m_prologueFault);
    const QString epilogue = QStringLiteral("epilogue is not filedia 1 without a line end");
    if (!beforeLastIsFiledia)
        return fail({count - 2, epilogue});
    if (lastLine != "1")
        return fail({count - 1, epilogue});
    // A fault found in the epilogue's place was taken for the start of a
    // block that never came.
    if (m_blockFault && m_blockFault->line < count - 2)
        return fail(*m_blockFault);
    return true;
}

void ScriptReader::checkText(qsizetype line, QByteArrayView text)
{
    if (text.contains('\r')) {
        failLineEnd(line, QStringLiteral("CR inside a line"));
        return;
    }
    if ((line == 0 && text != Filedia) || (line == 1 && !m_prologueFault && text != "0"))
        m_prologueFault = Fault{line, QStringLiteral("prologue is not filedia 0")};
    m_previousIsFiledia = text == Filedia;
}

std::optional<QByteArrayView> ScriptReader::checkBlockLine(qsizetype line, QByteArrayView text)
{
    const qsizetype offset = (line - PrologueLines) % LinesPerBlock;
    if (offset == 0) {
        if (text != "_open")
            m_blockFault = Fault{line, QStringLiteral("block does not start with _open")};
        return std::nullopt;
    }
    if (offset == 1) {
        if (text.size() < 2 || !text.startsWith('"') || !text.endsWith('"')) {
            m_blockFault = Fault{line, QStringLiteral("path is not between double quotes")};
            return std::nullopt;
        }
        const QByteArrayView path = text.sliced(1, text.size() - 2);
        if (path.contains('"')) {
            m_blockFault = Fault{line, QStringLiteral("double quote inside the path")};
            return std::nullopt;
        }
        return path;
    }
    const QByteArrayView expected = BlockTail[size_t(offset - 2)];
    if (text != expected)
        m_blockFault = Fault{line, QStringLiteral("expected \"%1\"").arg(QLatin1StringView(expected))};
    return std::nullopt;
}

void ScriptReader::failLineEnd(qsizetype line, const QString &why)
{
    m_failed = true;
    fail({line, why});
}

bool ScriptReader::fail(const Fault &fault)
{
    m_paths.clear();
    m_error = QStringLiteral("line %1: %2").arg(fault.line + 1).arg(fault.why);
    return false;
}
