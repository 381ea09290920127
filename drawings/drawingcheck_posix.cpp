#include "drawings/drawingcheck_p.h"

#include "drawings/lockfiles_p.h"
#include "drawings/posixfiles.h"

#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// On a file server every call is a round trip, and on a local disk every
// path walked is a look-up per part: each drawing is looked at once, by its
// name relative to its folder, opened once (O_PATH) for each run of the
// list's drawings there, and its head is read from the descriptor its look
// opened. The folder's one read tells which of its names are regular files,
// so those are opened straight away, without a look before; any other name
// (a link, a name the folder doesn't list as such, a file system that
// doesn't tell) is looked at first, so that nothing but a regular file is
// ever opened.

namespace {

// Reads up to DrawingHeadSize bytes from the start of the file into the
// look, and no more than its size: the files of /proc (kmsg) say 0 and give
// the bytes they hand out to whoever reads them, taking them from their
// real reader. 0 or the errno.
int readHead(int fd, off_t size, EntryLook &look)
{
    const qsizetype wanted = qsizetype(std::min<off_t>(size, DrawingHeadSize));
    qsizetype got = 0;
    while (got < wanted) {
        const ssize_t n = ::read(fd, look.head.data() + got, size_t(wanted - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            break;
        got += n;
    }
    look.headSize = qint8(got);
    return 0;
}

// Whether the file (or folder) refuses writing: opened is its descriptor,
// else -1; name is it relative to folder, for a system that can't ask of a
// descriptor (Linux before 5.8).
bool refusesWriting(int opened, int folder, const char *name, const struct stat &status)
{
    // No write bit at all is what a read-only attribute copied from Windows
    // becomes; root's access() would pass it, the CAD application's save not.
    if ((status.st_mode & 0222) == 0)
        return true;
    // Asked as the save will be: with the effective IDs and capabilities,
    // where access() would ask with the real ones.
    int result = -1;
    if (opened >= 0)
        result = ::faccessat(opened, "", W_OK, AT_EACCESS | AT_EMPTY_PATH);
    if (opened < 0 || (result != 0 && (errno == EINVAL || errno == ENOSYS)))
        result = ::faccessat(folder, name, W_OK, AT_EACCESS);
    if (result == 0)
        return false;
    return errno == EACCES || errno == EPERM || errno == EROFS || errno == ETXTBSY;
}

// What one read of a folder tells its drawings' looks: the names it holds
// with their kinds, its lock files, and whether it takes new files.
struct FolderRead
{
    std::once_flag read;
    // False when the folder can't be listed (search permission without read
    // permission) or its reading broke off.
    bool listed = false;
    // The names the folder lists as regular files, by their hashes, sorted:
    // a folder of a hundred thousand drawings costs no string for each.
    std::vector<size_t> files;
    LockFileFolder lockFiles;
    bool refusesNewFiles = false;

    // Whether name is a regular file by the folder's read. A name of
    // another kind whose hash matched one by chance (one in 2^64) would
    // be opened too, without blocking, and told for what it is by fstat.
    bool listsAsFile(const char *name) const
    {
        return std::binary_search(files.cbegin(), files.cend(), qHash(QByteArrayView(name)));
    }

    // Reads the folder whose path is encoded ("." for the current one).
    void readFrom(const char *encoded)
    {
        const int fd = openLeavingAccessTime(encoded, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        DIR *dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
        if (!dir) {
            if (fd >= 0)
                ::close(fd);
            askWriting(-1, encoded);
            return;
        }
        // As the folder search decodes names (a byte-order mark at the start
        // kept): the finding names the lock file that is there.
        QStringDecoder decoder(QStringConverter::System,
                               QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
        for (;;) {
            // readdir() tells its end from its failure only by errno.
            errno = 0;
            const dirent *entry = ::readdir(dir);
            if (!entry) {
                listed = errno == 0;
                break;
            }
            if (entry->d_type == DT_REG)
                files.push_back(qHash(QByteArrayView(entry->d_name)));
            if (LockFileFolder::isLockFileName(entry->d_name))
                lockFiles.take(decoder(QByteArrayView(entry->d_name)));
        }
        if (listed) {
            std::sort(files.begin(), files.end());
        } else {
            files = {};
            lockFiles = {};
        }
        askWriting(::dirfd(dir), encoded);
        ::closedir(dir);
    }

private:
    // Whether the folder takes new files, by the rule for the drawings
    // themselves; a folder that can't even be looked at is no reason.
    void askWriting(int opened, const char *encoded)
    {
        struct stat status;
        const bool looked = opened >= 0 ? ::fstat(opened, &status) == 0 : ::stat(encoded, &status) == 0;
        refusesNewFiles = looked && refusesWriting(opened, AT_FDCWD, encoded, status);
    }
};

// The folders of one list, each read once, by the entry's text up to its
// file name: "a/" and "./a/" are read apart, as the entries name them.
struct TextHash
{
    size_t operator()(const QString &text) const noexcept { return qHash(text); }
};

class FolderReads final
{
public:
    // The read of folder (prefix: the entry up to its name, separator
    // included; empty for the current folder), made by the first caller
    // that asks while others asking wait for it.
    const FolderRead &of(const QString &prefix, const char *encoded)
    {
        FolderRead *read = nullptr;
        {
            const std::lock_guard lock(m_mutex);
            std::unique_ptr<FolderRead> &slot = m_reads[prefix];
            if (!slot)
                slot = std::make_unique<FolderRead>();
            read = slot.get();
        }
        std::call_once(read->read, [read, encoded] { read->readFrom(encoded); });
        return *read;
    }

private:
    std::mutex m_mutex;
    std::unordered_map<QString, std::unique_ptr<FolderRead>, TextHash> m_reads;
};

// One slice's way through its rows: the folder of the last entry, opened
// once, and its read.
class SliceLooker final
{
public:
    explicit SliceLooker(FolderReads &reads)
        : m_reads(reads)
    {
    }
    SliceLooker(const SliceLooker &) = delete;
    SliceLooker &operator=(const SliceLooker &) = delete;

    void look(const QString &entry, EntryLook &look)
    {
        const qsizetype nameStart = entry.lastIndexOf(u'/') + 1;
        const QStringView prefix = QStringView(entry).first(nameStart);
        if (!m_folder.holds(prefix))
            openFolder(prefix);
        // Where the folder couldn't be opened, its error is the entry's, as
        // the walk of the whole path would meet it.
        if (!m_read) {
            unknownOrMissing(m_folder.error(), look);
            return;
        }
        // No descriptor left: the whole path is walked.
        const bool relative = m_folder.fd() >= 0;
        const char *const name = m_name.encode(relative ? QStringView(entry).sliced(nameStart) : QStringView(entry));
        if (!name) {
            unknownOrMissing(ENOENT, look);
            return;
        }
        // Relative, a name may be looked up whose whole path the system
        // refuses as too long (and the CAD application with it).
        if ((relative ? m_prefixLength : 0) + m_name.size() >= PATH_MAX) {
            unknownOrMissing(ENAMETOOLONG, look);
            return;
        }
        const int folder = relative ? m_folder.fd() : AT_FDCWD;
        struct stat status;
        int fd = -1;
        int openError = 0;
        bool opened = false;
        if (relative && m_read->listsAsFile(name)) {
            opened = true;
            fd = open(folder, name);
            openError = fd < 0 ? errno : 0;
        }
        // A name whose kind the folder didn't tell, or whose open failed, is
        // looked at: what it is decides what is found. "plan.dwg/" names its
        // folder itself.
        const int flags = relative && *name == '\0' && nameStart > 0 ? AT_EMPTY_PATH : 0;
        if (fd < 0 && ::fstatat(folder, name, &status, flags) != 0) {
            unknownOrMissing(errno, look);
            return;
        }
        if (fd < 0 && S_ISREG(status.st_mode) && !opened) {
            fd = open(folder, name);
            openError = fd < 0 ? errno : 0;
        }
        if (fd >= 0 && ::fstat(fd, &status) != 0) {
            const int error = errno;
            ::close(fd);
            unknownOrMissing(error, look);
            return;
        }
        look.identified = true;
        look.device = quint64(status.st_dev);
        look.file = quint64(status.st_ino);
        if (!S_ISREG(status.st_mode)) {
            look.kind = EntryLook::Kind::NotAFile;
            if (fd >= 0)
                ::close(fd);
            return;
        }
        look.kind = EntryLook::Kind::File;
        look.error = fd < 0 ? openError : readHead(fd, status.st_size, look);
        look.modified = modifiedMilliseconds(status);
        look.readOnly = refusesWriting(fd, folder, name, status);
        if (fd >= 0)
            ::close(fd);
        look.folderRefusesNewFiles = m_read->refusesNewFiles;
        look.lockFile = m_read->listed ? m_read->lockFiles.besideDrawing(entry, nameStart, m_key)
                                       : lockFileAsSpelt(entry);
    }

private:
    // Non-blocking in case the file was replaced by a FIFO since it was
    // listed or looked at.
    static int open(int folder, const char *name)
    {
        return openAtLeavingAccessTime(folder, name, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    }

    static void unknownOrMissing(int error, EntryLook &look)
    {
        look.kind = error == ENOENT || error == ENOTDIR ? EntryLook::Kind::Missing : EntryLook::Kind::Unknown;
        if (look.kind == EntryLook::Kind::Unknown)
            look.error = error;
    }

    void openFolder(QStringView prefix)
    {
        const char *const encoded = m_name.encode(prefix);
        m_prefixLength = m_name.size();
        m_folder.open(prefix, encoded ? encoded : "");
        const int error = m_folder.error();
        m_read = m_folder.fd() >= 0 || error == EMFILE || error == ENFILE
            ? &m_reads.of(prefix.toString(), prefix.isEmpty() ? "." : encoded)
            : nullptr;
    }

    FolderReads &m_reads;
    FolderHandle m_folder;
    // The length of the folder's encoded path.
    qsizetype m_prefixLength = 0;
    // Null when the folder can't be opened.
    const FolderRead *m_read = nullptr;
    NameBytes m_name;
    // The case-folded lock file's name looked up, its memory reused.
    QString m_key;
};

class PosixEntryLooker final : public EntryLooker
{
public:
    void look(const QStringList &entries, qsizetype first, qsizetype last, EntryLook *looks) override
    {
        SliceLooker slice(m_reads);
        for (qsizetype row = first; row < last; ++row)
            slice.look(entries.at(row), looks[row - first]);
    }

private:
    FolderReads m_reads;
};

} // namespace

std::unique_ptr<EntryLooker> systemEntryLooker()
{
    return std::make_unique<PosixEntryLooker>();
}
