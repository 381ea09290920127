#pragma once

#include "drawings/wildcard.h"

#include <QString>
#include <QStringList>

// The names (without folder) of every entry of one folder that matches the
// pattern: files, sub-folders and hidden entries alike, "." and ".." never, in
// the order the file system returns them. A folder that can't be read yields
// nothing and is no error. One pass over the directory, no stat per entry.
QStringList searchFolder(const QString &folder, const Wildcard &pattern);

// The folder scan's search: every entry matching "*.dwg", whatever mask the
// file list shows.
QStringList searchDrawings(const QString &folder);
