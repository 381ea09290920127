#pragma once

#include "drawings/drawingcheck.h"
#include "drawings/lockfiles.h"
#include "drawings/runoutcome.h"
#include "night/nightplan.h"
#include "script/listrefusal.h"
#include "script/outputtarget.h"
#include "script/scriptwriter.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QString>

#include <optional>
#include <utility>

// Every text tarvolin-script writes, in English, as batch users and their
// scripts expect: a reviewer finds them all here. Paths go in as given and
// are quoted here; the program escapes control characters in every line it
// reports. The run time's error texts (ioErrorText) come in as arguments.
namespace CliTexts {

// --help: what the program does, each option and the PATH argument.
QString description();
QString helpOption();
QString versionOption();
QString sortOption();
QString recursiveOption();
QString listOption();
QString checkOption();
QString checkOnlyOption();
QString outputOption();
QString cadVersionOption();
QString pathArgument();

// --version: the program's name and version on a line of its own.
QString versionLine(const QString &program, const QString &version);

// Usage errors, and the line after each.
// Any option given more than once; name is the option's name.
QString optionGivenTwice(const QString &name);
QString cadVersionWithoutCheck();
// releases: the names --cad-version takes, newest first.
QString cadVersionUnknown(const QStringList &releases, const QString &given);
QString outputWithoutName();
QString checkOnlyWithOutput();
QString standardInputTwice();
QString tryHelp();

// A path as a message names it: quoted, with the system's own separators.
QString quoted(const QString &path);
// "1 drawing", "2 drawings".
QString counted(qsizetype count, const QString &noun);

// A line of the report on standard error: the program's name, then text.
QString reported(const QString &text);
// A failure: what failed, the system's reason, and in parentheses the text
// the window would show.
QString failure(const QString &what, const QString &reason, const QString &windowText);
// After the first problems reported, the count of the rest.
QString moreProblems(qsizetype count);

// A script that could not be saved as fileName, from the save's text and
// osError; a folder that isn't there is named as the reason, since the
// system's "No such file or directory" would point at the script itself.
QString saveFailure(const QString &fileName, int osError, const QString &text);
QString cannotWriteStandardOutput();
QString cannotWrite(const QString &fileName);
QString folderMissing(const QString &folder);

// Where paths were named: the standard input or a list file, as a list's
// messages name it, and as a path's messages add it (" (in ...)").
QString standardInput();
QString listFile(const QString &fileName);
QString namedIn(const QString &source);
QString cannotRead(const QString &source);
// A list that was not UTF-8 and was read in encoding.
QString listEncodingNotice(const QString &source, const QString &encoding);
// Why a script is no cleaning script of this program's, naming the line:
// "line 5: expected \"_zoom\" after the drawing's path, found \"_ZOOM\"", or
// where it ends too early.
QString scriptFault(const ScriptFault &fault);
// Why a list was refused, naming its line: "line 2: not UTF-8 text".
QString listRefusal(const ListRefusal &refusal);
QString notAListOrScript(const QString &source, const ListRefusal &refusal);

// A PATH argument, or a path of a list (from is namedIn() or empty).
QString relativeWithoutCurrentFolder(const QString &path, const QString &from);
QString cannotReadFolder(const QString &path, const QString &from, const QString &reason);
QString notADrawingName(const QString &path, const QString &from);
QString doesNotExist(const QString &path, const QString &from);
// A folder below a PATH that -r could not read, and the system's reason.
QString skippedFolder(const QString &path, const QString &reason);
QString foldersSkipped(int count);
// A path of the list that the script can't hold, as the report names it.
QString refusedPathLine(const ScriptRefusal &refusal);
// A file to write (-o, --csv) that is a drawing: the file as given.
QString outputRefused(const QString &fileName, const OutputRefusal &refusal);

// --check: a finding's line, and the summary after them.
QString findingLine(const QString &entry, const DrawingCheck &check, const DrawingCheck::Finding &finding);
QString checkSummary(qsizetype checked, const DrawingCheck &check);

// --split and --per-script: the script written in parts.

// --help: the two options.
QString splitOption();
QString perScriptOption();
// Usage errors; option is the name of the one given. ofScripts: the number
// counts scripts (--split), else drawings a script (--per-script).
QString partsNotANumber(const QString &option, bool ofScripts, const QString &value);
QString splitWithPerScript();
QString partsWithoutFile(const QString &option);
// -o names a folder (or ends in a separator) for parts.
QString partsIntoFolder(const QString &option, const QString &output);
QString checkOnlyWithParts(const QString &option);
// Why no part was written: there is no drawing, or fewer drawings than
// parts, and each part needs one.
QString noDrawingForParts();
QString tooFewDrawingsForParts(qsizetype drawings, qsizetype parts);
// How far the writing got when a part failed, said after the failure.
QString partsAftermath(qsizetype written, qsizetype parts);
// A part left from an earlier run with more parts: removed, left because
// this program did not write it, or not removed for osError.
QString stalePartRemoved(const QString &fileName);
QString stalePartForeign(const QString &fileName);
QString stalePartNotRemoved(const QString &fileName, int osError);
QString stalePartOtherUsers(const QString &fileName);
// A part failed, and this file from its number up holds an earlier run's script.
QString earlierPartLeft(const QString &fileName);
// Another run holds the lock on the set of parts of target.
QString partSetBusy(const QString &target);

// --after, the morning after the run: its options and usage errors, its
// report, and the words its table (--csv) shares with it. Lock files are
// worded here for the check's lines too.

// --help: the options of --after.
QString afterOption();
QString sinceOption();
QString csvOption();

// Usage errors of --after; name is an option's name.
QString optionBelongsToAfter(const QString &name);
// option: one that belongs to writing a script.
QString afterWithWritingOption(const QString &option);
QString afterWithPaths();
QString afterWithoutName();
QString sinceUnknown(const QString &given);
// --since: a local time the clock skips, or shows twice (first and second
// are the two moments).
QString sinceSkipped(const QString &given);
QString sinceTwice(const QString &given, const QDateTime &first, const QDateTime &second);
// --after's script is no regular file, and --since was not given.
QString scriptWithoutTimeWithoutSince(const QString &script);
QString standardInputWithoutSince();
QString csvWithoutName();
QString outputAndCsvBothPrint();
// -o and --csv name one file.
QString outputAndCsvOneFile(const QString &fileName);

// The run's start taken from the script (source as a message names it)
// failed.
QString cannotReadModificationTime(const QString &source);

// "in use (lock file /data/plan.dwl), held by jnovak on PC-042 since
// 2026-12-15 17:32, probably stale": each part of the holder only where the
// lock file spells it.
QString lockText(const DrawingLock &lock);

// A drawing's state as the report and the table name it.
QString stateText(RunOutcome::State state);

// A moment in the local time: "2026-12-15 22:00:41".
QString momentText(const QDateTime &moment);

// A length of time as people read it: "0.8 s", "41 s", "2 min 30 s",
// "5 h 11 min".
QString durationText(qint64 milliseconds);

// The report on a run's outcome.
struct OutcomeReport
{
    // "path: what", for each drawing worth a line of its own, in the
    // script's order: those not saved before the run stopped (the ones from
    // there on are counted in the summary instead), the missing, those in use
    // or with a lock file beside them, and those saved out of order.
    QStringList drawings;
    // When the run started (startGiven: by --since, else by the script's
    // time), how many were saved, where the run stopped, the saves' span.
    QStringList summary;
};
OutcomeReport outcomeReport(const RunOutcome &outcome, bool startGiven);

// --run and --resume: the night run by the CAD program itself, drawing by
// drawing or share by share.

// --help: the options of the night.
QString runOption();
QString resumeOption();
QString cadOption();
QString cadArgsOption();
QString workersOption();
QString stallOption();
QString timeLimitOption();
QString runFolderOption();
QString jobScriptOption();
QString journalOption();

// Usage errors of the night; option is an option's name.
QString runWithoutCad();
QString notAPositiveNumber(const QString &option, const QString &value);
QString optionBelongsToRun(const QString &option);
// mode: "run" or "resume"; option: one that belongs to another mode.
QString runWithOption(const QString &mode, const QString &option);
QString runAndResume();
QString resumeWithDrawings();
QString nameNeeded(const QString &option);

// Why the night could not start: nothing was started.
QString nightRefusal(const NightRefusal &refusal);
// The first lines: what runs, how, and where its files go; waiting: the
// drawings to run.
QStringList nightStart(const NightPlan &plan, qsizetype waiting);

// What became of a drawing: "saved", "crashed (signal 11)", "timed out (no
// output and no change for 600 s)", "skipped: in use (...)".
QString nightOutcome(const NightRecord &drawing, const NightPlan &plan);
// A finished drawing's line: "[3/8] saved: /data/plan.dwg (worker 1, 2.1 s)".
QString nightProgressLine(qsizetype done, qsizetype total, const NightRecord &drawing, const NightPlan &plan);
// The terminal's status line: "5/8 done, 2 failed, about 12 s left".
QString nightStatusLine(qsizetype done, qsizetype total, qsizetype failed, std::optional<qint64> millisecondsLeft);
QString nightInterrupted();
QString nightJournalFailed(const OsResult<> &error, const QString &text);
// A drawing's state as the table (--csv) names it.
QString nightStateText(NightRecord::State state);
// The morning report: each drawing not saved with why and its output's last
// lines, then the summary.
OutcomeReport nightReport(const NightPlan &plan, qint64 nightMilliseconds);

} // namespace CliTexts
