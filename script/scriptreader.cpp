#include "script/scriptreader.h"

#include <QFile>


namespace {

constexpr QByteArrayView Filedia = "filedia";
constexpr qsizetype LinesPerBlock = 2 + qsizetype(ScriptReader::BlockTail.size());

using Kind = ScriptFault::Kind;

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
        failAt(number, Kind::LoneLineFeed);
        return std::nullopt;
    }
    const std::optional<QByteArrayView> path = addText(line.chopped(1));
    // The writer ends the script with "1" itself, no line end after it.
    if (!hasFailed() && isComplete())
        failAt(number, Kind::LineEndAfterLastLine);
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
        failAt(number, Kind::CarriageReturnInLine);
        return std::nullopt;
    }
    switch (m_state) {
    case State::First:
        if (text != Filedia) {
            failAt(number, Kind::FirstLineNotFiledia, text);
        }
        m_state = State::Second;
        break;
    case State::Second:
        if (text != "0") {
            failAt(number, Kind::SecondLineNotZero, text);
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
            failAt(number, Kind::NeitherBlockNorEnd, text);
        }
        break;
    case State::InBlock:
        return checkBlockLine(number, text);
    case State::Epilogue:
        if (text != "1") {
            failAt(number, Kind::LastLineNotOne, text);
        }
        m_state = State::Ended;
        break;
    case State::Ended:
        failAt(number, Kind::GoesOnAfterLastLine);
        break;
    }
    return std::nullopt;
}

bool ScriptReader::finish()
{
    if (!hasFailed() && !isComplete()) {
        ScriptFault fault;
        fault.kind = endFault();
        fault.lastLine = m_lines;
        fail(std::move(fault));
    }
    return !hasFailed();
}

std::optional<QByteArrayView> ScriptReader::checkBlockLine(qsizetype line, QByteArrayView text)
{
    const qsizetype offset = m_blockLine++;
    if (m_blockLine == LinesPerBlock)
        m_state = State::BetweenBlocks;
    if (offset == 1) {
        if (text.size() < 2 || !text.startsWith('"') || !text.endsWith('"')) {
            failAt(line, Kind::PathNotQuoted, text);
            return std::nullopt;
        }
        const QByteArrayView path = text.sliced(1, text.size() - 2);
        if (path.contains('"')) {
            failAt(line, Kind::QuoteInPath);
            return std::nullopt;
        }
        return path;
    }
    const qsizetype tail = offset - 2;
    if (text != BlockTail[size_t(tail)]) {
        failAt(line, Kind::WrongBlockLine, text);
        m_fault.blockLine = tail;
    }
    return std::nullopt;
}

ScriptFault::Kind ScriptReader::endFault() const
{
    switch (m_state) {
    case State::First: return Kind::Empty;
    case State::InBlock: return Kind::EndsInBlock;
    case State::Epilogue: return Kind::EndsWithoutLastLine;
    case State::Second:
    case State::BetweenBlocks:
    case State::Ended:
        break;
    }
    return Kind::EndsWithoutEpilogue;
}

void ScriptReader::failAt(qsizetype line, ScriptFault::Kind kind, QByteArrayView found)
{
    ScriptFault fault;
    fault.kind = kind;
    fault.line = line + 1;
    fault.found = QFile::decodeName(found.toByteArray());
    fail(std::move(fault));
}

void ScriptReader::fail(ScriptFault fault)
{
    m_failed = true;
    m_paths.clear();
    m_fault = std::move(fault);
}
