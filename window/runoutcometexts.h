#pragma once

#include "drawings/lockfiles.h"
#include "drawings/runoutcome.h"

#include <QDateTime>
#include <QString>

// The window's Czech words for lock files and for the run's outcome, kept
// together here: the check's findings, the outcome's table and its summary
// all take them from this one place.

// What follows "otevřen" for a drawing whose lock file is lock: the holder
// as far as the lock file spells it (": jnovak na PC-042 od 15. 12. 17:32"),
// then the hint that the lock was left behind (", pravděpodobně zbylý
// zámek"); empty when there is neither.
QString lockDetailsText(const DrawingLock &lock);

// A drawing's state in the outcome's table: "uložen", "uložen mimo pořadí",
// "neuložen", "otevřen: jnovak na PC-042 od 15. 12. 17:32", "chybí"; a saved
// drawing with a lock file beside it says that too.
QString outcomeStateText(RunOutcome::State state, const DrawingLock &lock);

// A moment in the local time: "15. 12. 2026 22:00:41".
QString outcomeMomentText(const QDateTime &moment);

// A length of time: "0,8 s", "41 s", "2 min 30 s", "5 h 11 min".
QString outcomeDurationText(qint64 milliseconds);

// The outcome in a few lines: how many were saved of how many, of the
// others how many are missing or in use, where the run stopped, the saves'
// span and the time per drawing.
QString outcomeSummaryText(const RunOutcome &outcome);
