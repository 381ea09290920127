#pragma once

#include "drawings/drawingcheck.h"
#include "drawings/dwgversion.h"
#include "drawings/osresult.h"
#include "night/commandtemplate.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// What a night is asked to do: the program and how it is started, the
// clocks, where its files go. Everything a cut-off night needs to go on
// stands here, so the journal holds all of it.
struct NightSettings
{
    // The default hard cap per drawing: an hour. The CAD console takes
    // 2-11 s to start and rarely minutes for a large drawing; a job still
    // busy after an hour prints without end (which the stall clock can't
    // catch), and one such drawing must not cost more than an hour of the
    // night.
    static constexpr int DefaultTimeLimitSeconds = 3600;
    static constexpr int DefaultStallSeconds = 600;
    static constexpr int DefaultWorkers = 2;

    CommandTemplate command;
    int workers = DefaultWorkers;
    int stallSeconds = DefaultStallSeconds;
    int timeLimitSeconds = DefaultTimeLimitSeconds;
    // Absolute; holds the scripts, the outputs and, by default, the journal.
    QString runFolder;
    QString journal;
    // The per-drawing script's bytes (drawingScript(), or the user's own).
    QByteArray jobScript;
    // The newest release the CAD program opens; none: any version.
    std::optional<DwgVersion> cadRelease;
};

// One drawing of the night, and what became of it.
struct NightRecord
{
    enum class State {
        // Not started yet.
        Waiting,
        Running,
        // Rewritten since its job started, its DWG header intact.
        Saved,
        // The process ended and the drawing is unchanged.
        NotSaved,
        // The process was ended by a signal or an exception code.
        Crashed,
        // A clock ran out and the runner ended the process tree.
        TimedOut,
        // Rewritten, but empty, gone or without its header now.
        Damaged,
        // The check before the run found something that would derail its
        // job (finding): never started.
        Skipped,
        // An earlier row names the same file (finding.firstRow): run once,
        // there.
        Duplicate,
        // The night was interrupted before its job ended.
        NotRun,
    };
    static constexpr int StateCount = 10;
    enum class Clock { Stall, TimeLimit };

    QString path;
    qint64 size = 0;
    State state = State::Waiting;
    // 1..workers, once started.
    int worker = 0;
    // Milliseconds since the epoch; 0 before.
    qint64 started = 0;
    qint64 ended = 0;
    // NotSaved: the process's exit code. Crashed: the signal (POSIX) or the
    // exception code (Windows).
    qint64 exitCode = 0;
    // NotSaved: the program could not be started at all (the system's code).
    int startError = 0;
    // TimedOut: which clock.
    Clock clock = Clock::Stall;
    // Damaged: the backup beside it, if any.
    QString backup;
    // Skipped, Duplicate.
    DrawingCheck::Finding finding;
    // The last lines of its job's output.
    QStringList lastLines;
    // The file holding its job's whole output; empty when none was written.
    QString outputFile;

    bool isFinal() const { return state != State::Waiting && state != State::Running; }
    // A state that counts against the night: every final one but Saved and
    // Duplicate.
    bool failed() const { return isFinal() && state != State::Saved && state != State::Duplicate; }
};

// A night ready to run: its settings, its drawings and what is known of
// each. Made by prepareNight() for a new night, or read from a journal.
struct NightPlan
{
    NightSettings settings;
    QList<NightRecord> drawings;
    // When the night first started, milliseconds since the epoch; 0 before.
    qint64 started = 0;
    // Whether this plan goes on with a night that was cut off.
    bool resumed = false;

    // The rows still to run, largest drawing first (ties in the list's
    // order): the order jobs are handed out in.
    QList<qsizetype> waitingRows() const;
    qsizetype count(NightRecord::State state) const;
};

// Why a night can't start: nothing was started.
struct NightRefusal
{
    enum class Reason {
        // The program named is not there.
        ProgramMissing,
        // It is there, but no file the user may run.
        ProgramNotExecutable,
        // The run's folder could not be made or written to (error).
        RunFolderNotWritable,
        // The arguments hold neither {drawing} nor {script}, a placeholder
        // inside an argument, or an unclosed quote (fault).
        BadTemplate,
        // The user's job script could not be read (error).
        JobScriptUnreadable,
        // The user's job script opens a drawing itself (line): the console
        // has opened the job's drawing already.
        JobScriptOpens,
        // A job script for a night of one process per share, whose
        // processes run whole cleaning scripts.
        JobScriptPerShare,
        // The journal could not be created (error), or, to resume, read.
        JournalNotWritable,
        JournalUnreadable,
        // The file given to resume is no journal of a night (line).
        NotAJournal,
    };

    Reason reason = Reason::ProgramMissing;
    // The path concerned, and the system's code where one failed.
    OsResult<> error;
    CommandTemplate::Refusal templateFault;
    // JobScriptOpens, NotAJournal: the line, counted from 1.
    qsizetype line = 0;
};

// What a night asks for, as the user gave it.
struct NightRequest
{
    QString program;
    // Null: the program's defaults (CommandTemplate::defaultArguments).
    QString arguments;
    int workers = NightSettings::DefaultWorkers;
    int stallSeconds = NightSettings::DefaultStallSeconds;
    int timeLimitSeconds = NightSettings::DefaultTimeLimitSeconds;
    // Empty: a new folder under the user's data folder (newRunFolder()).
    QString runFolder;
    // Empty: runFolder's "journal.txt".
    QString journal;
    // Empty: the script of a block's lines (drawingScript()).
    QString jobScript;
    std::optional<DwgVersion> cadRelease;
    QStringList drawings;
};

// Checks what request names (the program, the folder, the template, the
// job script), writes the job script into the run's folder and checks the
// drawings (DrawingCheck): what it finds is skipped, a drawing listed twice
// runs once. Nothing is started. The run's folder is made if it doesn't
// exist. May run on any thread.
std::variant<NightPlan, NightRefusal> prepareNight(const NightRequest &request);

// Checks again the drawings of a plan read from a journal that are still
// to run, as prepareNight does (a drawing that became locked is skipped).
void recheckWaiting(NightPlan &plan);

// Makes the run's folder of a plan read from a journal ready again: the
// folder made if it is gone (a restart may have cleared it) and the job
// script written from the journal's bytes. Nothing, or why not.
std::optional<NightRefusal> restoreRunFolder(const NightPlan &plan);

// A new folder for a night: "runs/YYYYMMDD-HHMMSS" under the user's local
// data folder ("Tarvolin"), short and local as the CAD console needs its
// script path; a suffix ("-2") when that exists. Made with the user's
// access only.
OsResult<QString> newRunFolder();

// The per-drawing script in settings' run folder, as prepareNight wrote it.
QString jobScriptFile(const NightSettings &settings);

// Whether a line of a job script opens a drawing: its command, in any
// letter case, with or without the prefixes "_", "." and "-", is "open".
bool opensDrawing(QByteArrayView line);
