#pragma once

#include "drawings/lockfiles.h"
#include "drawings/runoutcome.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// The command line's words for lock files and for the run's outcome, kept
// together here: --after's options and usage errors, the check's and
// --after's lines, the summary and the table (--csv) all take them from
// this one place.

// --help: the options of --after.
QString afterOption();
QString sinceOption();
QString csvOption();

// Usage errors of --after; name is an option's name.
QString optionBelongsToAfter(const QString &name);
QString optionGivenTwice(const QString &name);
// option: one that belongs to writing a script.
QString afterWithWritingOption(const QString &option);
QString afterWithPaths();
QString afterWithoutName();
QString sinceUnknown(const QString &given);
QString standardInputWithoutSince();
QString csvWithoutName();
QString outputAndCsvBothPrint();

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
