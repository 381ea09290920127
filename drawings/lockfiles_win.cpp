#include "drawings/lockfiles_p.h"

#include <QFile>
#include <QFileInfo>

using LockFileNames::extensionStart;
using LockFileNames::Suffixes;

namespace {

// Windows matches names in any letter case itself: each name is simply
// asked for.
class WindowsLockFileLookup final : public LockFileLookup
{
public:
    QString besideDrawing(const QString &entry) override
    {
        const QString stem = entry.left(extensionStart(entry, QChar(u'\\'), QChar(u'/')));
        for (const QLatin1StringView suffix : Suffixes) {
            const QString lockFile = stem + suffix;
            if (QFileInfo::exists(lockFile))
                return lockFile;
        }
        return {};
    }
};

} // namespace

std::unique_ptr<LockFileLookup> systemLockFileLookup()
{
    return std::make_unique<WindowsLockFileLookup>();
}

DrawingLock readLockFile(QString lockFile, qint64 drawingModified)
{
    // The CAD application that holds the drawing may hold its lock file open
    // too, without sharing it for reading: the lock is reported all the same,
    // without a holder.
    QByteArray head;
    const QFileInfo info(lockFile);
    const qint64 lockModified = info.lastModified().isValid() ? info.lastModified().toMSecsSinceEpoch()
                                                              : drawingModified;
    // A CAD application writes its lock file itself, never a link: one in
    // its place is not followed.
    QFile file(lockFile);
    if (info.isFile() && !info.isSymbolicLink() && !info.isJunction() && file.open(QIODevice::ReadOnly))
        head = file.read(LockFileNames::ReadLimit);
    return lockFileFound(std::move(lockFile), head, lockModified, drawingModified);
}
