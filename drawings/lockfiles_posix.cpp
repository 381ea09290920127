#include "drawings/lockfiles_p.h"

#include "drawings/posixfiles.h"

#include <QByteArrayView>
#include <QFile>
#include <QHash>
#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <unordered_map>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using LockFileNames::extensionStart;
using LockFileNames::Suffixes;

namespace {

struct TextHash
{
    size_t operator()(const QString &text) const noexcept { return qHash(text); }
};

// Looking up every spelling of a lock file is out of the question, so each
// folder is read once, when the first of its drawings is looked at, and only
// the names with a lock file's suffix are kept.
class PosixLockFileLookup final : public LockFileLookup
{
public:
    // The lock file beside the drawing entry, as entry names its folder and
    // the folder spells the lock file's name; a null text when there is none.
    QString besideDrawing(const QString &entry) override
    {
        const qsizetype nameStart = entry.lastIndexOf(u'/') + 1;
        const Folder &folder = folderOf(QStringView(entry).first(nameStart));
        if (!folder.listed)
            return lockFileAsSpelt(entry);
        return folder.lockFiles.besideDrawing(entry, nameStart, m_key);
    }

private:
    struct Folder
    {
        // False when the folder can't be read (search permission without
        // read permission) or its reading broke off.
        bool listed = false;
        LockFileFolder lockFiles;
    };

    // prefix: the entry up to its file name, separator included; empty for
    // the current folder.
    const Folder &folderOf(QStringView prefix)
    {
        // Lists hold a folder's drawings together: most entries take the
        // last folder again.
        if (m_last && *m_lastPrefix == prefix)
            return *m_last;
        const auto [at, added] = m_folders.try_emplace(prefix.toString());
        if (added)
            at->second = readFolder(at->first.isEmpty() ? QByteArray(".") : QFile::encodeName(at->first));
        m_lastPrefix = &at->first;
        m_last = &at->second;
        return *m_last;
    }

    static Folder readFolder(const QByteArray &folderPath)
    {
        Folder folder;
        const int fd = openLeavingAccessTime(folderPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        DIR *dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
        if (!dir) {
            if (fd >= 0)
                ::close(fd);
            return folder;
        }
        // As the folder search decodes names (a byte-order mark at the start
        // kept): the finding names the file that is there.
        QStringDecoder decoder(QStringConverter::System,
                               QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
        for (;;) {
            // readdir() tells its end from its failure only by errno.
            errno = 0;
            const dirent *entry = ::readdir(dir);
            if (!entry) {
                folder.listed = errno == 0;
                break;
            }
            if (LockFileFolder::isLockFileName(entry->d_name))
                folder.lockFiles.take(decoder(QByteArrayView(entry->d_name)));
        }
        ::closedir(dir);
        if (!folder.listed)
            folder.lockFiles = {};
        return folder;
    }

    // Node-based: the last folder's pointers stay valid as folders are added.
    std::unordered_map<QString, Folder, TextHash> m_folders;
    const QString *m_lastPrefix = nullptr;
    const Folder *m_last = nullptr;
    // The case-folded name looked up, its memory reused from one to the next.
    QString m_key;
};

} // namespace

QString lockFileAsSpelt(const QString &entry)
{
    const QString stem = entry.left(extensionStart(entry, QChar(u'/'), QChar(u'/')));
    for (const QLatin1StringView suffix : Suffixes) {
        const QString lockFile = stem + suffix;
        struct stat status;
        if (::lstat(QFile::encodeName(lockFile).constData(), &status) == 0)
            return lockFile;
    }
    return {};
}

std::unique_ptr<LockFileLookup> systemLockFileLookup()
{
    return std::make_unique<PosixLockFileLookup>();
}

DrawingLock readLockFile(QString lockFile, qint64 drawingModified)
{
    // Non-blocking: a FIFO in a lock file's place must not stall the look.
    // A CAD application writes its lock file itself, never a link: one in
    // its place (to a secret, to /proc/kmsg) is not followed, and so names
    // no holder. Only what a regular file says it holds is read: the files
    // of /proc and /sys, which say 0, give their bytes to whoever reads them.
    QByteArray head;
    qint64 lockModified = drawingModified;
    const int fd = openLeavingAccessTime(QFile::encodeName(lockFile).constData(),
                                         O_RDONLY | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        struct stat status;
        if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
            lockModified = modifiedMilliseconds(status);
            head.resize(qsizetype(std::min<off_t>(status.st_size, LockFileNames::ReadLimit)));
            qsizetype got = 0;
            while (got < head.size()) {
                const ssize_t n = ::read(fd, head.data() + got, size_t(head.size() - got));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    break;
                got += n;
            }
            head.resize(got);
        }
        ::close(fd);
    }
    return lockFileFound(std::move(lockFile), head, lockModified, drawingModified);
}
