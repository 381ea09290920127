#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include <optional>

// One output stream of a CAD program, decoded as it arrives. The CAD
// console writes UTF-16LE without a byte-order mark; other programs, and
// the console's own error stream, write the system's code page. Which one
// is told from the first bytes (a NUL in most odd places of text that is
// mostly ASCII), once per stream. The last lines are kept for the report;
// the whole text is passed on to whoever keeps it.
class ProgramOutput final
{
public:
    static constexpr qsizetype KeptLines = 20;

    // Decodes bytes, the next that arrived; the text decoded from them
    // (possibly empty: a line or a character may still be incomplete).
    QString take(const QByteArray &bytes);
    // What is left at the stream's end, as take() gives it.
    QString finish();

    // The last lines seen, at most KeptLines, the last one even without its
    // line end; empty lines are left out.
    QStringList lastLines() const;

    // Whether bytes, the start of a stream, look like UTF-16LE text.
    static bool looksLikeUtf16(const QByteArray &bytes);

private:
    void keepLines(const QString &text);

    std::optional<QStringDecoder> m_decoder;
    // Bytes held until there are enough to tell the encoding.
    QByteArray m_head;
    QStringList m_lines;
    QString m_partialLine;
};
