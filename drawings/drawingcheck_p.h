#pragma once

#include "drawings/drawingcheck.h"

#include <QString>
#include <QStringList>

#include <array>
#include <memory>

// The system's half of the check: drawingcheck_posix.cpp or
// drawingcheck_win.cpp, chosen in CMake, holding only how an entry is
// looked at on the disk. What is made of the looks (the findings, their
// order, the versions, which rows name the same file) is the same on every
// system and stands once, in drawingcheck.cpp.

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
    // Which file the entry names: the same file by another name (a doubled
    // separator, a link, a hard link) is cleaned twice as well. Where
    // identified, the system's identity of the file, device and file; else
    // (nothing there, or a system that tells files apart by their names)
    // name, a text as equal for two entries as they name the same file,
    // null for the entry's own text.
    bool identified = false;
    quint64 device = 0;
    quint64 file = 0;
    QString name;
    // File: its first headSize bytes (DrawingHeadSize, fewer when it is
    // shorter), or, where error isn't 0, the system's code for why they
    // could not be read; Unknown: the code for why the entry can't be looked
    // at. Kept in the look itself: a list of a million entries is looked at
    // without an allocation each.
    std::array<char, DrawingHeadSize> head{};
    qint8 headSize = 0;
    int error = 0;
    // File: its modification time in milliseconds since the epoch, for its
    // lock file's age.
    qint64 modified = 0;
    // File: whether its save would fail, and whether its folder takes no
    // new file.
    bool readOnly = false;
    bool folderRefusesNewFiles = false;
    // File: the lock file beside it (LockFiles' rule), null when none.
    QString lockFile;
};

// Looks at the entries of one list: each folder is read once, whichever
// row and thread first needs it, and serves its drawings' looks and their
// lock files; each folder's answer to whether it takes new files is kept.
class EntryLooker
{
public:
    virtual ~EntryLooker() = default;
    // Looks at entries first to last - 1 into looks, the look of first at
    // looks[0]. Called from several threads at once, each with rows of its
    // own.
    virtual void look(const QStringList &entries, qsizetype first, qsizetype last, EntryLook *looks) = 0;
};

// This system's looker, for one list.
std::unique_ptr<EntryLooker> systemEntryLooker();

// A slice of a list that is looked at on a local disk (a few microseconds a
// look) isn't worth a thread of its own below this.
constexpr qsizetype CheckSliceEntries = 2048;
