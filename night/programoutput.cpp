#include "night/programoutput.h"

namespace {

// Enough for a few characters of either encoding.
constexpr qsizetype HeadBytes = 16;

} // namespace

bool ProgramOutput::looksLikeUtf16(const QByteArray &bytes)
{
    const qsizetype pairs = bytes.size() / 2;
    if (pairs == 0)
        return false;
    qsizetype highZero = 0;
    qsizetype lowZero = 0;
    for (qsizetype pair = 0; pair < pairs; ++pair) {
        lowZero += bytes.at(2 * pair) == '\0';
        highZero += bytes.at(2 * pair + 1) == '\0';
    }
    // Latin text in UTF-16LE: a NUL after nearly every character; text in
    // a code page holds no NUL at all.
    return highZero * 4 >= pairs * 3 && lowZero * 4 < pairs;
}

QString ProgramOutput::take(const QByteArray &bytes)
{
    if (!m_decoder) {
        m_head += bytes;
        if (m_head.size() < HeadBytes)
            return QString();
        m_decoder.emplace(looksLikeUtf16(m_head) ? QStringConverter::Utf16LE : QStringConverter::System);
        const QString text = m_decoder->decode(std::exchange(m_head, QByteArray()));
        keepLines(text);
        return text;
    }
    const QString text = m_decoder->decode(bytes);
    keepLines(text);
    return text;
}

QString ProgramOutput::finish()
{
    QString text;
    if (!m_decoder) {
        // A short stream: decided on what there is.
        m_decoder.emplace(looksLikeUtf16(m_head) ? QStringConverter::Utf16LE : QStringConverter::System);
        text = m_decoder->decode(std::exchange(m_head, QByteArray()));
    }
    // A character cut off at the end is lost with its stream.
    keepLines(text);
    return text;
}

void ProgramOutput::keepLines(const QString &text)
{
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype end = text.indexOf(u'\n', from);
        if (end < 0) {
            m_partialLine += QStringView(text).mid(from);
            break;
        }
        QString line = m_partialLine;
        line += QStringView(text).mid(from, end - from);
        m_partialLine.clear();
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (!line.trimmed().isEmpty()) {
            m_lines.append(line);
            if (m_lines.size() > KeptLines)
                m_lines.removeFirst();
        }
        from = end + 1;
    }
    // A program that prints without line ends must not grow the last line
    // without bound.
    if (m_partialLine.size() > 4096)
        m_partialLine = m_partialLine.right(4096);
}

QStringList ProgramOutput::lastLines() const
{
    QStringList lines = m_lines;
    QString partial = m_partialLine;
    if (partial.endsWith(u'\r'))
        partial.chop(1);
    if (!partial.trimmed().isEmpty()) {
        lines.append(partial);
        if (lines.size() > KeptLines)
            lines.removeFirst();
    }
    return lines;
}
