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
// Anything else is rejected, naming in plain words the first line that
// breaks the format and what was expected there, or where the script ends
// too early.
//
// It reads a line at a time and holds no line, so a script of any length
// can be read as it arrives: addLine() for each line an LF ends, finish()
// for what follows the last LF. The first line that breaks the format
// decides, whatever way the script arrived.
//
// A reader that takes line ends its own way (ListReader reads scripts an
// editor has touched) hands over each line's text instead, addText() and
// then finish() without a last line: the line ends are then its business,
// every other rule stays.
//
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

    // Takes the next line's text, its line end already taken off; gives the
    // path as addLine() does.
    std::optional<QByteArrayView> addText(QByteArrayView text);
    // Counts a line the caller leaves out (blank lines after the script's
    // end), so that the lines after it keep their numbers in messages.
    void skipLine() { ++m_lines; }
    // Judges the whole script after the last addText(): false when it is not
    // complete.
    bool finish();
    // True once the last line ("1" after the closing "filedia") was taken:
    // any further line is a fault.
    bool isComplete() const { return m_state == State::Ended; }

    // True once a line broke the format, so that no later line can change
    // the verdict: the rest need not be read, errorString() names the line
    // and finish() gives false.
    bool hasFailed() const { return m_failed; }

    // Why the script was rejected, naming the line (counted from 1).
    const QString &errorString() const { return m_error; }
    // The same in parts, for a caller that names the line its own way: the
    // line at fault, counted from 1, or 0 when the script ends too early
    // (the fault then says after which line); and what is wrong there.
    qsizetype errorLine() const { return m_errorLine; }
    const QString &fault() const { return m_fault; }

private:
    // Where the next line falls; in a block, m_blockLine says which line.
    enum class State { First, Second, BetweenBlocks, InBlock, Epilogue, Ended };

    std::optional<QByteArrayView> checkBlockLine(qsizetype line, QByteArrayView text);
    // The fault of line (counted from 0).
    void failAt(qsizetype line, const QString &why);
    // A fault of no one line.
    void fail(const QString &why);
    // Why the script ends too early where it does.
    QString endFault() const;

    // Lines taken so far; the next one is line m_lines (counted from 0).
    qsizetype m_lines = 0;
    State m_state = State::First;
    // The line of the current block the next line is, counted from 0 at
    // "_open"; only in State::InBlock.
    qsizetype m_blockLine = 0;
    bool m_failed = false;

    QList<QByteArray> m_paths;
    QString m_error;
    qsizetype m_errorLine = 0;
    QString m_fault;
};
