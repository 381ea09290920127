#include "script/scriptreader.h"

#include <array>

namespace {

constexpr qsizetype LinesPerBlock = 10;

// The block's lines after the quoted path, in order; the empty one accepts
// the purge prompt's default.
constexpr std::array<const char *, 8> BlockTail = {
    "_zoom", "_E", "_PURGE", "_B", "", "_N", "_qsave", "_close",
};

} // namespace

bool ScriptReader::fail(qsizetype line, const QString &why)
{
    m_paths.clear();
    m_error = QStringLiteral("line %1: %2").arg(line + 1).arg(why);
    return false;
}

bool ScriptReader::read(const QByteArray &script)
{
    m_paths.clear();
    m_error.clear();

    // Splitting at CR LF leaves the last line without a line end, which is how
    // the script must end; a trailing CR LF shows up as an extra empty line.
    const QList<QByteArray> lines = script.split('\n');
    QList<QByteArray> texts;
    texts.reserve(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray text = lines.at(i);
        const bool last = i == lines.size() - 1;
        if (!last) {
            if (!text.endsWith('\r'))
                return fail(i, QStringLiteral("line end is LF without CR"));
            text.chop(1);
        }
        if (text.contains('\r'))
            return fail(i, QStringLiteral("CR inside a line"));
        texts.append(text);
    }

    const qsizetype count = texts.size();
    if (count < 4 || (count - 4) % LinesPerBlock != 0)
        return fail(count - 1, QStringLiteral("%1 lines can't be prologue, blocks and epilogue")
                                   .arg(count));
    if (texts.at(0) != "filedia" || texts.at(1) != "0")
        return fail(texts.at(0) != "filedia" ? 0 : 1, QStringLiteral("prologue is not filedia 0"));
    if (texts.at(count - 2) != "filedia" || texts.at(count - 1) != "1")
        return fail(texts.at(count - 2) != "filedia" ? count - 2 : count - 1,
                    QStringLiteral("epilogue is not filedia 1 without a line end"));

    for (qsizetype block = 2; block < count - 2; block += LinesPerBlock) {
        if (texts.at(block) != "_open")
            return fail(block, QStringLiteral("block does not start with _open"));
        const QByteArray &quoted = texts.at(block + 1);
        if (quoted.size() < 2 || !quoted.startsWith('"') || !quoted.endsWith('"'))
            return fail(block + 1, QStringLiteral("path is not between double quotes"));
        const QByteArray path = quoted.mid(1, quoted.size() - 2);
        if (path.contains('"'))
            return fail(block + 1, QStringLiteral("double quote inside the path"));
        for (qsizetype k = 0; k < qsizetype(BlockTail.size()); ++k) {
            if (texts.at(block + 2 + k) != BlockTail[size_t(k)])
                return fail(block + 2 + k, QStringLiteral("expected \"%1\"")
                                               .arg(QLatin1String(BlockTail[size_t(k)])));
        }
        m_paths.append(path);
    }
    return true;
}
