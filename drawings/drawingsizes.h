#pragma once

#include <QList>
#include <QStringList>

// Each entry's file size in bytes, following links, in the list's order:
// what a drawing costs the CAD application's night, as near as the disk
// tells before the run. An entry that is missing, can't be looked at, or is
// no regular file (a folder named like a drawing) counts 0: the run spends
// next to nothing on it. Changes nothing on the disk, not even access times.
//
// The fast path: the list is cut into slices of at least
// DrawingSizeSliceEntries entries, each read on a thread of its own (as
// many as there are cores, at most eight), on POSIX by the system's own
// calls (drawingsizes_posix.cpp). Gives what
// drawingSizesPlain gives for every list.
QList<qint64> drawingSizes(const QStringList &entries);

// The plain path: QFileInfo of one entry after another, on the caller's
// thread. What each size means.
QList<qint64> drawingSizesPlain(const QStringList &entries);

// A slice shorter than this isn't worth a thread of its own.
constexpr qsizetype DrawingSizeSliceEntries = 4096;
