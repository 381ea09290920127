#pragma once

#include "drawings/osresult.h"
#include "script/listrefusal.h"
#include "script/scriptfile.h"

#include <QString>
#include <QStringList>

#include <optional>

class QIODevice;

// A drawing list kept in a file from one run to the next: plain UTF-8 text,
// one path a line, each line ended by the system's line end (LF; CR LF on
// Windows, where older Notepad shows LF lines as one), nothing else.
// ListReader reads it back, either line end (and reads cleaning scripts too);
// it takes absolute paths only, as the window's list holds.

// Writes entries (which must pass firstScriptRefusal) to device as a list file.
// False as soon as the device refuses a write.
bool writeList(const QStringList &entries, QIODevice *device);

// Saves entries as a list file under fileName, with the script save's
// promises and codes (saveContent). A list holding a path the script would
// refuse writes nothing and gives that refusal: what can't go into a script
// has no place in a list kept for one.
CheckedSave saveList(const QString &fileName, const QStringList &entries);

// What a list that could be read gave: the paths in the file's order, or why
// nothing can be taken from it. Each user interface words the refusal its
// own way.
struct LoadedList
{
    QStringList paths;
    // Why the content was refused (ListReader), or nothing.
    std::optional<ListRefusal> refusal;
    // The encoding the list was read in when it was not UTF-8
    // ("Windows-1250"), else empty: the user is told.
    QString encoding;
};

// Reads the list file or cleaning script fileName (ListReader) as it
// arrives, holding the paths and never the whole content: a content past
// ListReader's bounds (MaxDrawings drawings, lines of MaxLineBytes) is
// refused at that line, and the read ends there, so a file of any size or
// a device without end gives paths or a refusal, never all the memory. A
// list that is not UTF-8 is read in the system's fallback
// (systemListEncoding()) where it has one. A file that can't be read is
// the result's error, and its value is then empty.
OsResult<LoadedList> loadList(const QString &fileName);

// The same for whatever the standard input holds, read to its end or to
// the refusal; the result names no path.
OsResult<LoadedList> loadListFromStandardInput();
