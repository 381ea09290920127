#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>

// Who holds a drawing open, as its lock file tells it. A CAD application
// writes the user's name, the machine's name and the time the drawing was
// opened into the lock file; each part is empty (or invalid) where the
// content doesn't spell it in a form that can be read.
struct LockHolder
{
    QString user;
    QString machine;
    // The date and time of day the lock file names, as the holder's clock
    // wrote them; a local time without a zone, so kept as one.
    QDateTime since;

    bool isEmpty() const { return user.isEmpty() && machine.isEmpty() && !since.isValid(); }
};

// What a lock file's bytes say: a ".dwl" of text lines (user, machine,
// date and time, in whatever order and wording the holder's locale gives
// the time: "Tue Dec 15 17:32:11 2026", "15.12.2026 17:32:11",
// "12/15/2026 5:32:11 PM", ...) or a ".dwl2" in XML. CR LF, UTF-8,
// UTF-16 with a byte-order mark and Windows-1250 are all taken; binary
// junk gives an empty holder rather than garbage.
LockHolder parseLockFile(const QByteArray &content);

// A lock file found beside a drawing.
struct DrawingLock
{
    // The drawing's folder as the entry names it, then the lock file's name
    // as the folder spells it; null when there is none.
    QString path;
    LockHolder holder;
    // The lock file is older than the drawing: the drawing was saved after
    // its holder took the lock, so whoever holds it didn't keep others from
    // it; most likely a CAD session that ended without closing the drawing
    // left the lock behind.
    bool probablyStale = false;

    bool exists() const { return !path.isNull(); }
};

// The lock file found at path (LockFiles::besideDrawing), read for its
// holder and held against the modification time of its drawing
// (milliseconds since the epoch). A lock file that can't be read (held open
// by its writer, a FIFO, a folder, a symbolic link, which is never followed)
// still locks its drawing: it names no holder then, and passes for fresh. Nothing waits on it, and its access
// time is left alone where the system allows it.
DrawingLock readLockFile(QString path, qint64 drawingModified);

// Finds the lock files beside drawings: "plan.dwl" or "plan.dwl2" beside
// "plan.dwg". A drawing opened from Windows or over an SMB share gets a
// lock file whose letter case is the opener's ("Plan.dwg", "PLAN.DWL"), so a
// lock file matches its drawing in any letter case. Nothing is changed on
// the disk, access times included where the system allows it. Keeps what it
// read of each folder, so one object serves a whole list and reads each
// folder once.
class LockFileLookup;

class LockFiles final
{
public:
    LockFiles();
    ~LockFiles();

    LockFiles(const LockFiles &) = delete;
    LockFiles &operator=(const LockFiles &) = delete;

    // The lock file beside the drawing entry, as entry names its folder and
    // the folder spells the lock file's name; a null text when there is
    // none. Only the folder is read (on Windows, the names looked up).
    QString besideDrawing(const QString &entry);

private:
    std::unique_ptr<LockFileLookup> m_lookup;
};
