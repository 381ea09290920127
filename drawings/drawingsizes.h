#pragma once

#include <QList>
#include <QStringList>

// Each entry's file size in bytes, following links, in the list's order:
// what a drawing costs the CAD application's night, as near as the disk
// tells before the run. An entry that is missing, can't be looked at, or is
// no regular file (a folder named like a drawing) counts 0: the run spends
// next to nothing on it. Changes nothing on the disk, not even access times.
QList<qint64> drawingSizes(const QStringList &entries);
