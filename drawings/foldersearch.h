#pragma once

#include "drawings/osresult.h"
#include "drawings/wildcard.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Each read below names the folder it was given (path()) and gives the
// operating system's code of why the folder could not be read, or of why its
// reading broke off (error(), 0 when it was read whole).

// The names (without folder) of every entry of one folder that matches the
// pattern: files, sub-folders and hidden entries alike, "." and ".." never, in
// the order the file system returns them. A folder that can't be read, or
// whose reading breaks off, yields no names. One pass over the directory, no
// stat per entry.
OsResult<QStringList> searchFolder(const QString &folder, const Wildcard &pattern);

// The folder scan's search: every entry matching "*.dwg", whatever mask the
// file list shows, joined to folder by joinPath, in the file system's order;
// nothing on failure, as searchFolder.
OsResult<QStringList> searchDrawings(const QString &folder);

// What the browser and the folder scan need of one folder, each list in the
// order the file system returns the entries. Hidden means a name starting
// with '.' on Unix, the hidden or system attribute on Windows.
struct FolderContents
{
    // Folders and links to folders, hidden ones left out.
    QStringList subFolders;
    // Ordinary files and links to them, hidden ones left out: what a file
    // list filters by its mask.
    QStringList files;
    // The names of the entries searchDrawings finds.
    QStringList drawings;
};

// All three from a single pass over the folder: a change of folder reads a
// large folder once, not once for each list. An entry is stat'ed only when
// the directory doesn't tell its type, or it is a link. All of the folder's
// entries or none: a read that broke off gives empty lists and its error,
// like a folder that could not be opened, since a browser showing part of a
// folder would have "Vše ->" take part of its drawings without a word.
OsResult<FolderContents> readFolderContents(const QString &folder);

// Whether osError, a code the reads above give, says the folder isn't there:
// no such path, or something other than a folder in its place. Told apart
// from the read failing, so a folder that vanished can be reported as such.
bool isMissingFolderError(int osError);

// What a walk of a folder tree collected.
struct DrawingTree
{
    // Every entry matching "*.dwg" in the folder and all folders below it,
    // each folder's as searchDrawings finds them, a folder's before those of
    // its sub-folders, each path joined to its folder by joinPath.
    QStringList drawings;
    // Folders that could not be read (the top one included) and were
    // skipped with whatever lies below them, in the order the walk met
    // them: each one's path as its drawings would have been joined to, and
    // the system's code of why it could not be read. A user on a file
    // server needs to know which folders to ask about, not just how many.
    QList<OsResult<>> unreadableFolders;
    // The walk was stopped by its progress callback: drawings and
    // unreadableFolders hold what the folders read before gave, and the
    // rest of the tree was not read, so they are no whole tree.
    bool cancelled = false;
};

// How many of a walk's unreadable folders the window and the command line
// name one by one before they only count the rest: enough to tell whom to
// ask, few enough that a closed project of hundreds of folders doesn't
// bury the message. One number, so both name the same folders.
constexpr qsizetype MaxNamedUnreadableFolders = 20;

// Told on the walking thread before each folder of a walk is read: the
// folder's path as its drawings are joined to it, and how many drawings the
// walk has found so far. false stops the walk before that folder: a walk of
// minutes over a file server can be given up between two folders, never
// during the read of one.
using TreeWalkProgress = std::function<bool(const QString &folder, qsizetype drawingsFound)>;

// Collects the drawings of folder and every folder below it; the error is
// the top folder's own, 0 when it was read. Links to folders are not
// followed (so there are no loops and no drawing twice); hidden folders are
// walked like any other. One pass over each folder, and the tree walked
// once. progress, when given, is told of every folder before it is read
// (the top one included) and may stop the walk there. Safe to run on a
// thread of its own: it touches nothing shared but what progress touches.
OsResult<DrawingTree> searchDrawingTree(const QString &folder, const TreeWalkProgress &progress = {});
