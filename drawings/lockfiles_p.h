#pragma once

// What the two halves of LockFiles (lockfiles_posix.cpp, lockfiles_win.cpp)
// share, and what each provides; not for callers of LockFiles.

#include "drawings/lockfiles.h"

#include <QByteArray>
#include <QHash>
#include <QLatin1StringView>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>

namespace LockFileNames {

// Lock files sit beside the drawing under its name with the extension
// replaced: "plan.dwl" and "plan.dwl2" for "plan.dwg".
constexpr std::array<QLatin1StringView, 2> Suffixes = {QLatin1StringView(".dwl"), QLatin1StringView(".dwl2")};

// Where the extension of the path's file name starts (its last dot), or the
// path's end when the name has none. Works alike on the text and on its
// encoded bytes, as separators and dots are ASCII in both.
template <typename Path, typename Char>
qsizetype extensionStart(const Path &path, Char separator, Char otherSeparator)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        if (path.at(i) == Char(u'.'))
            return i;
        if (path.at(i) == separator || path.at(i) == otherSeparator)
            break;
    }
    return path.size();
}

// A lock file's holder is written in a few short lines: more than this is
// not read, so a huge file in a lock file's place costs nothing.
constexpr qsizetype ReadLimit = 4096;

} // namespace LockFileNames

// The lock file found at path, whose first bytes (up to ReadLimit) are head
// and whose modification time is lockModified, for a drawing modified at
// drawingModified (both milliseconds since the epoch).
DrawingLock lockFileFound(QString path, const QByteArray &head, qint64 lockModified, qint64 drawingModified);

// The lock files among the names of one folder, kept from one read of it:
// what a lookup keeps of each folder, and what the check's look at the
// folder's drawings keeps of the same read.
class LockFileFolder final
{
public:
    // Whether name ends in a lock file's suffix in any letter case. No
    // letter beyond ASCII folds to one of the suffix's characters, so the
    // bytes tell without decoding the name.
    static bool isLockFileName(QByteArrayView name);
    // The same of a decoded name.
    static bool isLockFileName(QStringView name);

    // Keeps name, one of the folder's, decoded, that isLockFileName.
    void take(const QString &name);
    bool isEmpty() const { return m_lockFiles.isEmpty(); }

    // The lock file beside the drawing entry, its file name starting at
    // nameStart: entry's folder part, then the lock file's name as the folder
    // spells it; null when there is none. key is a buffer for the case-folded
    // name, reused from one drawing to the next.
    QString besideDrawing(const QString &entry, qsizetype nameStart, QString &key) const;

private:
    // The names with a lock file's suffix, by their case-folded text.
    QHash<QString, QStringList> m_lockFiles;
};

// The lookup LockFiles hands each drawing to: a folder read once per folder
// on POSIX, the names asked for on Windows.
class LockFileLookup
{
public:
    virtual ~LockFileLookup() = default;
    // As LockFiles::besideDrawing.
    virtual QString besideDrawing(const QString &entry) = 0;
};

// This system's lookup.
std::unique_ptr<LockFileLookup> systemLockFileLookup();

#ifndef Q_OS_WIN
// Where a drawing's folder can't be listed (search permission without read
// permission), only the lock file spelt as the drawing is can be found: the
// lock file beside entry so spelt, or null.
QString lockFileAsSpelt(const QString &entry);
#endif
