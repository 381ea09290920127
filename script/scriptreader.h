#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

// Reads a cleaning script back into the drawing paths it processes, as the
// file system's bytes: loading a list takes an earlier script's drawings
// this way. It knows the format independently of the writer, so a test can
// hold one against the other: the prologue, ten-line blocks and the
// epilogue, CR LF after every line but the last, the path between quotes.
// Anything else is rejected, with the line that broke the format.
//
// It reads a line at a time and holds no line, so a script of any length
// can be read as it arrives: addLine() for each line an LF ends, finish()
// for what follows the last LF. Which fault is named does not depend on how
// the script arrived: a fault of the line ends comes first, then a count of
// lines that fits no script, then the prologue, the epilogue and the blocks.
// A reader reads one script; read() starts afresh.
class ScriptReader final
{
public:
    // The whole script at once: false when script is not a well-formed
    // cleaning script. Keeps its paths for paths().
    bool read(QByteArrayView script);
    // The paths read() found, in the script's order; empty after a failure.
    const QList<QByteArray> &paths() const { return m_paths; }

    // Takes the next line: its bytes before the LF that ends it (a CR before
    // that LF belongs to line). Gives the path when line is the path line of
    // a block, a view into line. A path is only the script's if finish()
    // accepts the whole.
    std::optional<QByteArrayView> addLine(QByteArrayView line);
    // Takes the last line, the bytes after the last LF (empty when the
    // content ends in one), and judges the whole script: false when it is
    // not well-formed.
    bool finish(QByteArrayView lastLine);
    // True once a line broke the format so that no later line can change
    // the verdict: the rest need not be read, errorString() names the line
    // and finish() gives false.
    bool hasFailed() const { return m_failed; }

    // Why the script was rejected, naming the line (counted from 1).
    const QString &errorString() const { return m_error; }

private:
    struct Fault
    {
        qsizetype line = 0;
        QString why;
    };

    // The checks of one line whose line end was already taken off.
    void checkText(qsizetype line, QByteArrayView text);
    std::optional<QByteArrayView> checkBlockLine(qsizetype line, QByteArrayView text);
    // A fault of the line ends: the first one decides.
    void failLineEnd(qsizetype line, const QString &why);
    bool fail(const Fault &fault);

    // Lines taken so far; the next one is line m_lines (counted from 0).
    qsizetype m_lines = 0;
    bool m_failed = false;
    // The first fault of each kind judged after the line ends, in the order
    // they are judged.
    std::optional<Fault> m_prologueFault;
    std::optional<Fault> m_blockFault;
    // Whether the line taken last reads "filedia": the epilogue's first line
    // is the one before the last.
    bool m_previousIsFiledia = false;

    QList<QByteArray> m_paths;
    QString m_error;
};
