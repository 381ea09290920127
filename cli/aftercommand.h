#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

class QCommandLineParser;
class RunOutcome;

// tarvolin-script --after SCRIPT [--since TIME] [-o FILE] [--csv FILE]: the
// morning after an unattended run, what the run cleaned. The script (or a
// list file) is read as the run's list; each drawing's modification time
// tells whether the run saved it (RunOutcome). The report goes to standard
// error, as the check's does: the drawings worth naming one line each, then
// the summary. -o writes the script of the drawings left, --csv a table of
// every drawing.
class AfterCommand final
{
public:
    // Adds --after, --since and --csv to parser; -o is the program's own.
    static void addOptions(QCommandLineParser &parser);

    // Takes this mode's options from parser, once it has parsed the command
    // line. otherModes names the options given that belong to writing a
    // script (--check, --sort, ...); paths tells whether PATHs were given.
    // The usage error's text, or nothing.
    std::optional<QString> takeOptions(const QCommandLineParser &parser, const QStringList &otherModes,
                                       bool paths);
    // Whether the command line asked for this mode.
    bool isRequested() const { return !m_script.isNull(); }

    // Exit status: 0 every drawing saved, 1 the script could not be read or
    // a file not written, 3 some drawing not saved (and all else went well).
    int run() const;

private:
    void reportOutcome(const RunOutcome &outcome, bool startGiven) const;
    // 0 written, else 1 (and reported).
    int writeRemainder(const RunOutcome &outcome) const;
    int writeTable(const RunOutcome &outcome) const;

    // "-" for the standard input; null when the mode wasn't asked for.
    QString m_script;
    // Invalid for the script's modification time.
    QDateTime m_since;
    // Null when not asked for; "-" for the standard output.
    QString m_remainder;
    QString m_table;
};

// text as a field of --csv's table, which no spreadsheet may take for more
// than text, whatever it splits on: quoted ('"' doubled) where it holds a
// separator (';', ',', a tab), a quote or a line break, and an apostrophe
// before a '=', '+', '-' or '@' that starts it or any piece of it a
// separator (a space too) would start, with more after it, so none becomes
// a formula
// ("x,=2+3,.dwg" gives "x,'=2+3,.dwg" in quotes).
QString csvField(const QString &text);

// Writes a table's or a script's bytes to the standard output as they are;
// 0, or the errno of the write that failed.
int printBytes(const QByteArray &bytes);

// What a report writes beside its lines, to target: the standard output for
// "-", else a file saved as every script is. False once a failure was
// reported in CliTexts' words.
bool writeTableTo(const QString &target, const QByteArray &bytes);
bool writeRemainderTo(const QString &target, const QStringList &drawings);

// TIME as --since takes it: ISO 8601 ("2026-12-15T22:00", with seconds,
// fractions, "Z" or an offset such as "+01:00") or the local
// "2026-12-15 22:00"; without an offset it is a local time, which must name
// one moment.
struct RunStart
{
    enum class Problem {
        None,
        // Neither form, or no such date or time of day.
        NotATime,
        // A local time the clock skips when summer time starts.
        Skipped,
        // A local time the clock shows twice when summer time ends; the
        // two moments are first and second.
        Twice,
    };
    // Valid when problem is None.
    QDateTime time;
    Problem problem = Problem::None;
    QDateTime first;
    QDateTime second;
};
RunStart parseRunStart(const QString &text);
