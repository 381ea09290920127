#pragma once

#include "drawings/drawingcheck.h"
#include "drawings/lockfiles.h"
#include "drawings/osresult.h"
#include "drawings/runoutcome.h"
#include "night/nightplan.h"
#include "script/listrefusal.h"
#include "script/scriptwriter.h"
#include "window/cadreleasesetting.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <utility>

// Every text the window shows, in Czech, the users' language: a translator
// or reviewer finds them all here. Names go in as the window shows them and
// come out with their control characters escaped (visibleText), so a name's
// line break can't pass for one of the message's own. The one
// exception are the run time's own error texts of a failed save
// (ioErrorText), which the window shows as they have always been.
namespace WindowTexts {

// The window's title.
QString windowTitle();

// The transfer column and the bottom bar.
QString addAllButton();
QString removeButton();
QString addSelectedButton();
QString clearButton();
QString saveButton();
// The sort button's caption names what its next click does.
QString sortButton(bool sorted);
QString exitButton();

// The menus, with their accelerator keys.
QString programMenu();
QString exitAction();
QString listMenu();
QString checkAction();
QString subFoldersAction();
QString loadListAction();
QString saveListAction();
QString saveSplitAction();
QString runOutcomeAction();
QString nightRunAction();

// The open dialog's file types, in QFileDialog's filter syntax.
QString listFileFilter();
// The name the save dialog offers for a drawing list.
QString defaultListName();

// The check's table: its column headers, the finding in a row, and the
// summary above it.
QString entryColumn();
QString findingColumn();
QString versionColumn();
QString finding(const DrawingCheck &check, const DrawingCheck::Finding &finding, const QString &entry);
// The same for a check against cadRelease (NewerThanCad names it).
QString finding(const DrawingCheck::Finding &finding, const QString &entry,
                const std::optional<DwgVersion> &cadRelease);
// A version as the table and the summary name it: "R14 (AC1014)", "2018 a
// novější (AC1032)".
QString version(const DwgVersion &version);
// checked entries; each kind found with its count, and each version with
// its count, in the order shown.
QString checkSummary(qsizetype checked, const QList<std::pair<DrawingCheck::Problem, qsizetype>> &kinds,
                     const QList<std::pair<DwgVersion, qsizetype>> &versions);

// The check's dialog.
QString checkDialogTitle();
QString cadReleaseLabel();
// The CAD release box's first item: no release chosen.
QString cadReleaseNotGiven();
// The release chosen could not be kept in the settings at place.
QString cadReleaseNotKept(SettingFault fault, const QString &place);
QString removeFoundButton();
// The button that closes a dialog without acting.
QString closeButton();

// The run's outcome: the dialog, its table, and its summary.
QString runOutcomeTitle();
QString scriptField();
QString runStartField();
QString remainderButton();
QString stateColumn();
QString modifiedColumn();
// How a moment is shown, in QDateTime's format syntax: "15. 12. 2026
// 22:00:41".
QString momentFormat();
// A moment in the local time, as momentFormat() shows it.
QString moment(const QDateTime &moment);
// A length of time: "0,8 s", "41 s", "2 min 30 s", "5 h 11 min".
QString duration(qint64 milliseconds);
// What follows "otevřen" for a drawing whose lock file is lock: the holder
// as far as the lock file spells it (": jnovak na PC-042 od 15. 12. 17:32"),
// then the hint that the lock was left behind (", pravděpodobně zbylý
// zámek"); empty when there is neither.
QString lockDetails(const DrawingLock &lock);
// A drawing's state in the outcome's table: "uložen", "uložen mimo pořadí",
// "neuložen", "otevřen: jnovak na PC-042 od 15. 12. 17:32", "chybí"; a saved
// drawing with a lock file beside it says that too.
QString outcomeState(RunOutcome::State state, const DrawingLock &lock);
// The outcome in a few lines: how many were saved of how many, of the
// others how many are missing or in use, where the run stopped, the saves'
// span and the time per drawing.
QString outcomeSummary(const RunOutcome &outcome);

// Messages of the error box. A text has no closing full stop (the box adds
// it); a detail goes below the text.

// Told after a list that was not UTF-8 was read in encoding (fileName
// native).
QString listEncodingNotice(const QString &fileName, const QString &encoding);
// Below a failure of a file chosen in a dialog: the file's whole path.
QString fileDetail(const QString &path);
// A script or list save refused before anything was written.
QString refusedDrawingMessage(const ScriptRefusal &refusal);
// A list file that could not be read; osError is the system's code.
QString listUnreadable(int osError);
// A file that is neither a drawing list nor a cleaning script, for the
// list reader's refusal (fileName native).
QString listRefusal(const QString &fileName, const ListRefusal &refusal);
QString folderGone(const QString &folder);
// A folder that is there but could not be read (whole), and the system's
// reason, as qt_error_string words the read's error.
QString folderUnreadable(const QString &folder, const QString &reason);
// The folder label while a folder is read.
QString readingFolder();
QString volumeGone(const QString &root);
// A volume in the drive box whose root did not answer in time (a server
// that has gone, most likely); it is offered all the same.
QString volumeNotAnswering(const QString &root);
// The warning after "Přidat výkresy z podsložek" skipped folders.
QString foldersSkipped(int count);
// Below it: the folders skipped, one a line with the system's reason, the
// first MaxNamedUnreadableFolders of them, then how many more.
QString skippedFolderList(const QList<OsResult<>> &folders);

// The progress dialog of "Přidat výkresy z podsložek": its title, its text
// (folder as it is to be shown, found the drawings so far) and its button.
QString subFolderWalkTitle();
QString subFolderWalkProgress(const QString &folder, qsizetype found);
QString cancelButton();

// The progress windows of the other waits, each with "Zrušit": the check
// of count drawings; a list or script file read (fileName as it is to be
// shown); the look at count drawings after a night's run; a script, list
// or part saved under fileName.
QString checkProgressTitle();
QString checkProgress(qsizetype count);
QString readProgressTitle();
QString readProgress(const QString &fileName);
QString traceProgressTitle();
QString traceProgress(qsizetype count);
QString saveProgressTitle();
QString saveProgress(const QString &fileName);

// "Uložit rozdělený…": the dialog asking into how many scripts the list is
// shared, its title and its label.
QString partCountTitle();
QString partCountLabel();
// The error box's text when the list is empty: there is nothing to share.
QString emptyListToSplit();
// Below a failed part's file: how far the save got.
QString partsAftermath(qsizetype written, qsizetype parts);
// A line of the box on parts left from an earlier save, fileName with the
// system's separators: removed, left because this program did not save it,
// or not removed for osError.
QString stalePartRemoved(const QString &fileName);
QString stalePartForeign(const QString &fileName);
QString stalePartNotRemoved(const QString &fileName, int osError);
// A file named like a part that belongs to another user: left alone.
QString stalePartOtherUsers(const QString &fileName);
// A part that failed: a file from its number up still holds an earlier
// run's script.
QString earlierPartLeft(const QString &fileName);
// Another run writes the parts of the same file: nothing was written.
QString partSetBusy();

// The night's dialog ("Spustit noční běh…"): its fields, buttons and
// table, its progress line, why a night can't start, and the questions
// on closing during a night and on a night left unfinished.
QString nightDialogTitle();
QString cadProgramLabel();
QString browseButton();
QString programChooserTitle();
QString programFileFilter();
QString runModeLabel();
QString perDrawingMode();
QString perShareMode();
QString argumentsLabel();
QString workersLabel();
QString stallLabel();
QString secondsSuffix();
QString startButton();
QString stopButton();
QString outputButton();
QString failedOnlyFilter();
QString rerunFailedButton();
QString saveReportButton();
QString defaultReportName();
QString workerColumn();
QString timeColumn();
QString reasonColumn();
QString preparingNightTitle();
QString preparingNight(qsizetype count);
// "Hotovo 3 z 10 · nepovedené: 1 · zbývá asi 2 min 5 s"; left: none
// until a drawing is done.
QString nightProgress(qsizetype done, qsizetype total, qsizetype failed, std::optional<qint64> left);
// A drawing's state in the night's table, a word each.
QString nightState(NightRecord::State state);
// Why drawing failed, with what is known (exit code, clock, finding);
// empty for one not failed.
QString nightReason(const NightRecord &drawing, const NightSettings &settings);
QString nightRefusal(const NightRefusal &refusal);
QString nightInterrupted();
QString nightJournalFailed(const OsResult<> &error);
// Where the night's report, journal and outputs are.
QString nightFolder(const QString &folder);
QString nightScriptNotWritten(const QString &fileName, int osError);
QString reportNotSaved(const QString &fileName, int osError);
QString outputTitle(const QString &drawing);
QString noOutput();
QString stillRunningTitle();
QString stillRunning(qsizetype running, qsizetype waiting);
QString stopNightButton();
QString keepRunningButton();
QString unfinishedNightTitle();
// Names the program the night would start, which the journal holds.
QString unfinishedNight(const QDateTime &started, qsizetype left, qsizetype total, const QString &program);
QString resumeNightButton();
QString dropNightButton();

} // namespace WindowTexts
