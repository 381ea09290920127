#pragma once

#include <QString>

// What the disk shows of a drawing, taken before its job and looked at
// again while and after it runs: the CAD program's exit status says little
// (0 after a failed load), so only a drawing rewritten since its job
// started, still carrying its DWG header, counts as saved.
struct DrawingStamp
{
    bool exists = false;
    qint64 size = -1;
    // Milliseconds since the epoch.
    qint64 modified = 0;
    // The status change (POSIX) or creation time: a save that writes a new
    // file and renames it over the old one changes it even within the
    // modification time's step.
    qint64 changed = 0;

    static DrawingStamp of(const QString &path);
    friend bool operator==(const DrawingStamp &, const DrawingStamp &) = default;
};

// What became of a drawing, told from its stamps.
enum class DrawingEvidence {
    // As it was when the job started.
    Unchanged,
    // Rewritten, modified at or after the job's start (allowing for file
    // systems' 2-second time steps), and it begins with a version tag.
    Saved,
    // Rewritten, but gone, empty or without a version tag now: what a save
    // cut short leaves.
    Damaged,
};

// Looks at path against before, its stamp when its job started at
// jobStart (milliseconds since the epoch); now is its stamp at this moment.
DrawingEvidence drawingEvidence(const QString &path, const DrawingStamp &before, const DrawingStamp &now,
                                qint64 jobStart);

// The backup the CAD program wrote beside a damaged drawing (".bak" for
// ".dwg", in either letter case), or an empty text when there is none.
QString backupBeside(const QString &path);
