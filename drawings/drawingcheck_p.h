#pragma once

#include "drawings/drawingcheck.h"
#include "drawings/osresult.h"

#include <QByteArray>
#include <QString>

#include <memory>

// The system's half of the check: drawingcheck_posix.cpp or
// drawingcheck_win.cpp, chosen in CMake, holding only how an entry is
// looked at on the disk. What is made of the looks (the findings, their
// order, the versions, the lock files) is the same on every system and
// stands once, in drawingcheck.cpp.

// The bytes read from a drawing's start: a version tag is six.
constexpr qsizetype DrawingHeadSize = 6;

// What the system tells of one entry.
struct EntryLook
{
    enum class Kind {
        // Nothing by that name (or a link to nothing).
        Missing,
        // It can't even be asked what it is: head holds why.
        Unknown,
        // A folder, a FIFO, a device.
        NotAFile,
        File,
    };

    Kind kind = Kind::Missing;
    // The row of the first entry naming the same file, the entry's own row
    // when none before did.
    qsizetype firstRow = -1;
    // File: its first DrawingHeadSize bytes (fewer when it is shorter), or
    // why they could not be read; Unknown: why the entry can't be looked at.
    OsResult<QByteArray> head;
    // File: its modification time in milliseconds since the epoch, for its
    // lock file's age.
    qint64 modified = 0;
    // File: whether its save would fail, and whether its folder takes no
    // new file.
    bool readOnly = false;
    bool folderRefusesNewFiles = false;
};

// Looks at the entries of one list, one after the other, in their order:
// it remembers what it needs to tell an entry that names a file again, and
// each folder's answer.
class EntryLooker
{
public:
    virtual ~EntryLooker() = default;
    // Looks at entry, the list's row.
    virtual EntryLook look(const QString &entry, qsizetype row) = 0;
};

// This system's looker, for a list of count entries.
std::unique_ptr<EntryLooker> systemEntryLooker(qsizetype count);
