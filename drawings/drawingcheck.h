#pragma once

#include "drawings/dwgversion.h"
#include "drawings/lockfiles.h"
#include "drawings/osresult.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <utility>

// What would derail an unattended run of the script over the entries,
// found before the run: a script that meets a missing drawing, a question
// or a failed save at one block reads every later line as the wrong command.
// Each entry is looked at on the disk as the CAD application will find it,
// without changing anything there; drawings are only opened to read their
// first six bytes, lock files to read their first few lines, and entries
// that are no regular file are never opened (a FIFO would block, a device
// might act on being opened). Whether a folder takes new files is asked of
// the system, never tried. Where the system
// allows it (Linux, for the files and folders the caller owns or may act as
// the owner of), reading them leaves their access times alone too; others
// may get theirs updated as by any reader.
class DrawingCheck final
{
public:
    // In the order they are reported for one entry.
    enum class Problem {
        // The script can't hold the entry's name (firstScriptRefusal): the save
        // refuses the whole list.
        NotInScript,
        // Windows: a path the CAD application's open fails on
        // (isTooLongForCad).
        PathTooLong,
        // Nothing by that name (or a link to nothing).
        Missing,
        // A folder, a FIFO, a device.
        NotAFile,
        // The file can't be opened or read; Finding::read says why.
        Unreadable,
        // Empty, shorter than a version tag, or zero bytes where the tag
        // belongs (DwgVersion::isDamagedHead): what a crash during a save
        // leaves.
        Damaged,
        // Some other content that begins with no version tag.
        NotADrawing,
        // Its version is newer than the CAD release the check was given,
        // which can't open it.
        NewerThanCad,
        // A lock file beside it, its name in any letter case (Windows and
        // SMB shares take "PLAN.DWL" for "plan.dwl"): the drawing is open in
        // a CAD application, which would ask whether to open it read-only.
        // Lock files are read for who holds the drawing.
        InUse,
        // Its save would fail.
        ReadOnly,
        // Its folder takes no new file: the CAD application's save writes
        // the new drawing (and its backup) beside the old one first.
        FolderReadOnly,
        // An earlier entry names the same file: it would be cleaned twice.
        ListedTwice,
    };

    // The length from which the CAD application on Windows opens no path:
    // MAX_PATH, its terminating NUL included.
    static constexpr qsizetype MaxCadPath = 260;
    // Whether the CAD application on Windows can't open path, as the script
    // names it: Windows counts its UTF-16 units, so a character beyond 16
    // bits counts twice.
    static bool isTooLongForCad(QStringView path) { return path.size() >= MaxCadPath; }

    struct Finding
    {
        // The entry's row in the checked list.
        qsizetype row = -1;
        Problem problem = Problem::Missing;
        // InUse: the lock file found (LockFiles), with its holder.
        DrawingLock lock;
        // ListedTwice: the row of the first entry naming the same file.
        qsizetype firstRow = -1;
        // Unreadable: the read that failed, with the system's code and the
        // entry's path.
        OsResult<> read;
    };

    // Checks every entry of the list; the findings come in its order.
    // cadRelease is the newest version the user's CAD release opens
    // (DwgVersion::ofRelease), or none: then no version is too new. Each
    // folder is read once and each drawing looked at once, relative to its
    // folder, on as many threads as the looks' waits tell
    // (inSlicesByLatency): a file server's round trips are waited for side
    // by side.
    static DrawingCheck run(const QStringList &entries, std::optional<DwgVersion> cadRelease = std::nullopt);
    // The same findings judged against another CAD release: only those of
    // versions too new change, and nothing is read again.
    DrawingCheck forCadRelease(std::optional<DwgVersion> cadRelease) const;
    std::optional<DwgVersion> cadRelease() const { return m_cadRelease; }

    // Every finding, by row, then in the order of Problem.
    const QList<Finding> &findings() const { return m_findings; }
    // For each row, the version its file's tag names, or none (no file, no
    // tag, not read).
    const QList<std::optional<DwgVersion>> &versions() const { return m_versions; }
    // The rows with at least one finding, ascending, each once.
    QList<qsizetype> rowsFound() const;
    // Each version found, with the number of entries whose file has it,
    // oldest first.
    QList<std::pair<DwgVersion, qsizetype>> versionCounts() const;

private:
    // Adds the findings of versions newer than m_cadRelease, in their place.
    void findNewerThanCad();

    QList<Finding> m_findings;
    QList<std::optional<DwgVersion>> m_versions;
    std::optional<DwgVersion> m_cadRelease;
};
