#pragma once

#include "drawings/dwgversion.h"
#include "drawings/lockfiles.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// What would derail an unattended run of the script over the entries,
// found before the run: a script that meets a missing drawing, a question
// or a failed save at one block reads every later line as the wrong command.
// Each entry is looked at on the disk as the CAD application will find it,
// without changing anything there; drawings are only opened to read their
// first six bytes, lock files to read their first few lines, and entries
// that are no regular file are never opened (a FIFO would block, a device
// might act on being opened). Where the system
// allows it (Linux, for the files and folders the caller owns or may act as
// the owner of), reading them leaves their access times alone too; others
// may get theirs updated as by any reader.
class DrawingCheck final
{
public:
    // In the order they are reported for one entry.
    enum class Problem {
        // Nothing by that name (or a link to nothing).
        Missing,
        // A folder, a FIFO, a device.
        NotAFile,
        // The file can't be opened or read; osError says why.
        Unreadable,
        // Its first six bytes are no DWG version tag; an empty file too.
        NotADrawing,
        // A lock file beside it, its name in any letter case (Windows and
        // SMB shares take "PLAN.DWL" for "plan.dwl"): the drawing is open in
        // a CAD application, which would ask whether to open it read-only.
        // Lock files are read for who holds the drawing.
        InUse,
        // Its save would fail.
        ReadOnly,
        // An earlier entry names the same file: it would be cleaned twice.
        ListedTwice,
    };

    struct Finding
    {
        // The entry's row in the checked list.
        qsizetype row = -1;
        Problem problem = Problem::Missing;
        // InUse: the lock file found (LockFiles), with its holder.
        DrawingLock lock;
        // ListedTwice: the row of the first entry naming the same file.
        qsizetype firstRow = -1;
        // Unreadable: the operating system's error code, for ioErrorText().
        int osError = 0;
    };

    // Checks every entry of the list, in its order.
    static DrawingCheck run(const QStringList &entries);

    // Every finding, by row, then in the order of Problem.
    const QList<Finding> &findings() const { return m_findings; }
    // For each row, the version its file's tag names, or none (no file, no
    // tag, not read).
    const QList<std::optional<DwgVersion>> &versions() const { return m_versions; }
    // The rows with at least one finding, ascending, each once.
    QList<qsizetype> rowsFound() const;
    // Each version found, with the number of entries whose file has it, in
    // the order the list first names it.
    QList<std::pair<DwgVersion, qsizetype>> versionCounts() const;

private:
    QList<Finding> m_findings;
    QList<std::optional<DwgVersion>> m_versions;
};
