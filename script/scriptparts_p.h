#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>

// The system's half of saving a script in parts: scriptparts_posix.cpp or
// scriptparts_win.cpp, chosen in CMake. The rest stands once, in
// scriptparts.cpp.

// Where the file name of path starts: after its last separator.
qsizetype fileNameStart(const QString &path);

// The most of a part file read to tell whether it is a script of ours: more
// than the largest part a list within the list's bounds gives.
constexpr qint64 MaxPartBytes = qint64(1) << 30;

// What a part file above the written ones is.
enum class PartLook {
    // Nothing by that name.
    Nothing,
    // Something else than a regular file (a link, a folder, a FIFO), one
    // larger than MaxPartBytes, or one whose content isScript refuses.
    NotAScript,
    // A regular file of another user's.
    OtherUsers,
    // A script of the user's own.
    Script,
};

// Looks at fileName without following a link, waiting on a FIFO or reading
// more than MaxPartBytes; with remove, a Script is then removed, provided
// the file under that name is still the one read. osError: 0, or the
// system's code of why a Script stays (only with remove), or of why the
// look failed (then NotAScript).
PartLook lookAtPart(const QString &fileName, const std::function<bool(const QByteArray &)> &isScript, bool remove,
                    int &osError);

// A lock on the set of parts of one target, so that two runs writing the
// same set don't mix their parts or remove each other's: held from the first
// part written to the last leftover looked at. A file beside the target,
// removed when the lock ends.
class PartSetLock final
{
public:
    // Takes the lock for target without waiting. isBusy() when another run
    // holds it. Where no lock file can be had (a folder that takes no new
    // file, a file system without locks), the parts are written without one.
    explicit PartSetLock(const QString &target);
    ~PartSetLock();
    PartSetLock(const PartSetLock &) = delete;
    PartSetLock &operator=(const PartSetLock &) = delete;

    bool isBusy() const { return m_busy; }

private:
    QByteArray m_path;
    // A descriptor on POSIX, a HANDLE on Windows; -1 for none.
    qintptr m_handle = -1;
    bool m_busy = false;
};

// The lock file's name for target: hidden, beside it.
QString partSetLockName(const QString &target);
