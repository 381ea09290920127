#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QObject>
#include <QString>

#include <array>
#include <optional>

// Why ScriptReader rejected a script, as data: each user interface words it
// its own way, the command line in English, the window in Czech.
struct ScriptFault
{
    Q_GADGET

public:
    enum class Kind {
        // A line ended by LF alone; the script's lines end in CR LF.
        LoneLineFeed,
        // A CR inside a line.
        CarriageReturnInLine,
        // found: the first line, which is not "filedia".
        FirstLineNotFiledia,
        // found: the second line, which is not "0" (file dialogs off).
        SecondLineNotZero,
        // found: where a block ("_open") or the closing "filedia" must start.
        NeitherBlockNorEnd,
        // found: the line after "_open", which is no path between double
        // quotes.
        PathNotQuoted,
        // A double quote inside the path between the quotes.
        QuoteInPath,
        // found: a line of the block after the path, where
        // ScriptReader::BlockTail[blockLine] belongs.
        WrongBlockLine,
        // found: the line after the closing "filedia", which is not "1"
        // (file dialogs on).
        LastLineNotOne,
        // A line end after the last line "1", which the script ends in.
        LineEndAfterLastLine,
        // A line after the last line "1".
        GoesOnAfterLastLine,
        // The script ends too early: with no line at all; after lastLine in
        // the middle of a block; after the closing "filedia" without "1";
        // or anywhere else without the closing "filedia" and "1".
        Empty,
        EndsInBlock,
        EndsWithoutLastLine,
        EndsWithoutEpilogue,
    };
    Q_ENUM(Kind)

    Kind kind = Kind::Empty;
    // The line at fault, counted from 1; 0 for a script that ends too early.
    qsizetype line = 0;
    // A script that ends too early: the line it ends after.
    qsizetype lastLine = 0;
    // The line as found, for the kinds that name what was found there,
    // decoded as a file name is, since a path is what it most likely holds.
    QString found;
    // WrongBlockLine: which of ScriptReader::BlockTail was expected.
    qsizetype blockLine = 0;

    // Whether the fault names no line but where the script ends.
    bool endsEarly() const { return line == 0; }
};

// Reads a cleaning script back into the drawing paths it processes, as the
// file system's bytes: loading a list takes an earlier script's drawings
// this way. It knows the format independently of the writer, so a test can
// hold one against the other: the prologue, ten-line blocks and the
// epilogue, CR LF after every line but the last, the path between quotes.
// Anything else is rejected with the first line that breaks the format and
// what was expected there, or where the script ends too early (ScriptFault).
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
    // A block's lines after the quoted path, in order; the empty one accepts
    // the purge prompt's default.
    static constexpr std::array<QByteArrayView, 8> BlockTail = {
        "_zoom", "_E", "_PURGE", "_B", "", "_N", "_qsave", "_close",
    };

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
    // the verdict: the rest need not be read, fault() says why and finish()
    // gives false.
    bool hasFailed() const { return m_failed; }

    // Why the script was rejected; only once hasFailed().
    const ScriptFault &fault() const { return m_fault; }

private:
    // Where the next line falls; in a block, m_blockLine says which line.
    enum class State { First, Second, BetweenBlocks, InBlock, Epilogue, Ended };

    std::optional<QByteArrayView> checkBlockLine(qsizetype line, QByteArrayView text);
    // The fault of line (counted from 0); found: the line's text, for the
    // kinds that name it.
    void failAt(qsizetype line, ScriptFault::Kind kind, QByteArrayView found = {});
    // Why the script ends too early where it does.
    ScriptFault::Kind endFault() const;
    void fail(ScriptFault fault);

    // Lines taken so far; the next one is line m_lines (counted from 0).
    qsizetype m_lines = 0;
    State m_state = State::First;
    // The line of the current block the next line is, counted from 0 at
    // "_open"; only in State::InBlock.
    qsizetype m_blockLine = 0;
    bool m_failed = false;

    QList<QByteArray> m_paths;
    ScriptFault m_fault;
};
