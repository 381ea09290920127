#pragma once

#include "drawings/osresult.h"
#include "script/scriptwriter.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One list of drawings written as several complete scripts, for a night
// shared by several CAD seats, or for a CAD application restarted every few
// drawings. Every drawing stands in exactly one part, no part is empty, and
// within a part the drawings keep the list's order.

// Each part's rows of the list, ascending; the parts in the order they are
// numbered.
using PartRows = QList<QList<qsizetype>>;

// Shares the rows of a list whose drawings have these sizes (in bytes) among
// parts parts, their totals as even as the greedy rule allows: the largest
// drawing first, each into the part with the smallest total so far (the one
// with fewer drawings, then the lower number, on a tie). Every part's total
// then lies within the largest size of every other part's, and each of the
// first parts drawings goes into a part of its own, so no part is empty.
// Requires 1 <= parts <= sizes.size().
PartRows balancedParts(const QList<qint64> &sizes, qsizetype parts);

// Rows 0 to count - 1 in consecutive runs of perPart, the last run holding
// what is left. Requires perPart >= 1; no parts for count 0.
PartRows consecutiveParts(qsizetype count, qsizetype perPart);

// The file of part number (counted from 1) for target: "-number" goes
// before the extension of target's file name ("CISTI.scr" gives
// "CISTI-1.scr"), or after the name when it has none (a dot that starts the
// name starts no extension: ".scr" gives ".scr-1"). The folder stays as
// target spells it.
QString partFileName(const QString &target, qsizetype number);

// Whether target can't give the parts' names: it ends in a separator, or
// names a folder ("-o DIR/" would give files named "-1", "-2" in DIR).
bool namesAFolder(const QString &target);

// What saveParts did.
struct SavedParts
{
    // The files written, in the parts' order.
    QStringList written;
    // The list's first entry the script can't hold: no part was written.
    std::optional<ScriptRefusal> refusal;
    // saveScript's result for the part that could not be saved, naming its
    // file; the parts after it were not written either. Success when every
    // part was saved or none was tried.
    OsResult<> failure;
    // Another run was writing the same set of parts (writeParts): nothing
    // was written.
    bool busy = false;

    bool ok() const { return !refusal && failure.ok() && !busy; }
};

// Saves each part's drawings of entries as a script of its own under
// partFileName(target, number), one after the other, each with saveScript's
// promises. A list that firstScriptRefusal refuses writes no part; a part that
// fails to save stops there: the parts saved before it stay, complete.
SavedParts saveParts(const QString &target, const QStringList &entries, const PartRows &parts);

// A part file above the ones a run wrote, left from an earlier run with
// more parts, and what became of it.
struct StalePart
{
    enum class Fate {
        // A cleaning script as this program writes it, of the user's own: removed.
        Removed,
        // No such script (or a link, a folder): someone else's file, left alone.
        Foreign,
        // A file of another user's: not this user's to remove, whatever it
        // holds, so left alone without a look at it.
        OtherUsers,
        // Such a script that could not be removed; osError says why.
        NotRemoved,
    };

    QString fileName;
    Fate fate = Fate::Removed;
    int osError = 0;
};

// Looks at the part files after the written ones, partFileName(target,
// written + 1) and on, up to the first number that names nothing, and
// removes those that are cleaning scripts this program wrote (ScriptReader
// reads them) and that belong to the user, so an earlier run's part can't be
// run a second night beside the new ones. A link is not followed, a FIFO
// not waited on, a file read only up to a bound, and what is removed is the
// file that was read. Each one found, in the order of their numbers.
QList<StalePart> removeStaleParts(const QString &target, qsizetype written);

// What writing a list in parts came to.
struct WrittenParts
{
    SavedParts saved;
    // Looked at only when every part was saved: a set that lacks a part is
    // no replacement for an earlier run's.
    QList<StalePart> stale;
    // When a part failed: the files from its number up that still hold an
    // earlier run's script of the user's own, which must not run beside the
    // new parts; left in place, as the new set is not complete.
    QStringList earlierLeft;
};

// saveParts, then, once every part is saved, removeStaleParts; all of it
// under a lock on the set (a hidden file beside target, removed at the end),
// so that two runs on one target don't mix their parts or remove each
// other's. Requires at least one part: with none, every earlier part would
// count as left over.
WrittenParts writeParts(const QString &target, const QStringList &entries, const PartRows &parts);
