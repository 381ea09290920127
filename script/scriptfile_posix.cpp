#include "script/scriptfile_p.h"

// Written by hand on POSIX calls rather than with QSaveFile, which can't give
// what users of this save rely on:
// - the exact errno of the step that failed, since each maps to its own text
//   (QFileDevice folds them into a few error kinds);
// - FIFOs and devices written in place (a rename would replace them with a
//   file), symbolic links followed to the file they name, but only where the
//   kernel would follow them for an open() (see mayUseInFolder);
// - the temporary file removed when the process is interrupted;
// - owner, group and permission bits of a replaced script kept;
// - targets whose names are near NAME_MAX (QSaveFile's temporary name would
//   be too long);
// - a read-only target refused even for root, whose access() passes
//   regardless of write bits and whose rename would silently replace it;
// - the folder synced after the rename, so the new name survives a crash;
// - a script rewritten in place where its folder takes no new file (see
//   folderTakesNoNewFile), as a file server's project folder often does.

#include "script/fdoutputdevice.h"
#include "script/temporaryfileguard.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <climits>
#include <csignal>
#include <ctime>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The most symbolic links followed before giving up, as the kernel does.
constexpr int MaxLinkHops = 40;

// How long a FIFO's reader may take to open its end, and how often the save
// looks, in milliseconds.
constexpr int ReaderGrace = 2000;
constexpr int ReaderPoll = 20;

// A file-size limit would otherwise kill the program with SIGXFSZ; ignored,
// the write fails with EFBIG and is reported like a full disk.
void ignoreFileSizeSignal()
{
    static const bool ignored = [] {
        std::signal(SIGXFSZ, SIG_IGN);
        return true;
    }();
    Q_UNUSED(ignored);
}

// Every function below returns 0 or the errno the user is shown.

int writeAll(int fd, const ContentWriter &write)
{
    FdOutputDevice device(fd);
    device.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    return write(&device) ? 0 : device.lastErrno();
}

// A reader that goes away (a FIFO, a pipe behind /dev/stdout) must fail the
// save with EPIPE, not kill the program with SIGPIPE.
int writeAllWithoutBrokenPipeSignal(int fd, const ContentWriter &write)
{
    sigset_t brokenPipe;
    sigemptyset(&brokenPipe);
    sigaddset(&brokenPipe, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    const bool wasPending = sigismember(&pending, SIGPIPE) == 1;
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &brokenPipe, &previous);
    const int error = writeAll(fd, write);
    if (error == EPIPE && !wasPending) {
        // Take the signal our write raised before unblocking delivers it.
        const timespec noWait{};
        sigtimedwait(&brokenPipe, nullptr, &noWait);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return error;
}

int closeChecked(int fd, int error)
{
    // After EINTR Linux has closed the descriptor already, and the data was
    // flushed before, so only a real failure counts.
    if (::close(fd) != 0 && errno != EINTR && error == 0)
        return errno;
    return error;
}

// Until fsync() has returned, the content may still be lost to a crash or be
// refused by a file server that writes late (NFS, a full quota).
int writeAndSync(int fd, const ContentWriter &write)
{
    if (const int error = writeAll(fd, write))
        return error;
    return ::fsync(fd) == 0 ? 0 : errno;
}

// Whether the file at path, owned by owner, may be used: the kernel's own
// rule for sticky folders that everyone may write (/tmp), where another user
// can plant a link, a FIFO or a device under the name a victim is about to
// save to. Such a file is used only by its owner, or when it belongs to the
// folder's owner. The kernel applies it to links only where
// fs.protected_symlinks is on, and to FIFOs only for an open that may
// create the file; here it always holds, for every link of a chain and for
// whatever the chain ends at, since the rename below would otherwise replace
// a link's target, and a FIFO or device is opened without O_CREAT, without
// the kernel ever seeing the rule apply. 0 or the errno the user is shown.
int mayUseInFolder(const QByteArray &path, uid_t owner)
{
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
    struct stat status;
    if (::stat(folder.constData(), &status) != 0)
        return errno;
    constexpr mode_t StickyAndOpen = S_ISVTX | S_IWOTH;
    if ((status.st_mode & StickyAndOpen) != StickyAndOpen)
        return 0;
    if (owner == ::geteuid() || owner == status.st_uid)
        return 0;
    return EACCES;
}

// Follows symbolic links from path to the file they finally name, which may
// not exist yet (a dangling link then names the file to create). found is the
// lstat() of that file, exists whether there was one.
int resolveLinks(QByteArray &path, struct stat &found, bool &exists)
{
    for (int hop = 0; hop < MaxLinkHops; ++hop) {
        if (::lstat(path.constData(), &found) != 0) {
            exists = false;
            // A missing file is the one to create; anything else is final.
            return errno == ENOENT ? 0 : errno;
        }
        exists = true;
        if (!S_ISLNK(found.st_mode))
            return 0;
        if (const int error = mayUseInFolder(path, found.st_uid))
            return error;
        char link[PATH_MAX];
        const ssize_t size = ::readlink(path.constData(), link, sizeof link);
        if (size < 0)
            return errno;
        if (size == ssize_t(sizeof link))
            return ENAMETOOLONG;
        const QByteArray target(link, size);
        if (target.startsWith('/'))
            path = target;
        else
            path = path.left(path.lastIndexOf('/') + 1) + target;
    }
    return ELOOP;
}

// The new file is created beside the target so the final rename stays on one
// file system. Hidden, and short enough to be a valid name when the target's
// own name is already near the limit.
int createTemporary(const QByteArray &target, mode_t mode, QByteArray &temporary, int &fd)
{
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = target.left(slash + 1);
    // '.', '.' and six digits are added to the name.
    const QByteArray name = target.mid(slash + 1).left(NAME_MAX - 8);
    return createUnderFreshName(
        [&](const QByteArray &suffix) {
            temporary = folder + '.' + name + '.' + suffix;
            fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            return fd >= 0 ? 0 : errno;
        },
        EEXIST);
}

// What the replaced file had, as far as the process may grant it: the
// permission bits always, owner and group when allowed.
int takeOverAttributes(int fd, const struct stat &replaced)
{
    // Before chmod, as changing the owner clears set-user-ID bits.
    if (replaced.st_uid != ::geteuid() || replaced.st_gid != ::getegid()) {
        const int ignored = ::fchown(fd, replaced.st_uid, replaced.st_gid);
        Q_UNUSED(ignored);
    }
    return ::fchmod(fd, replaced.st_mode & 07777) == 0 ? 0 : errno;
}

void syncFolder(const QByteArray &target)
{
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : target.left(slash + 1);
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Whether error, from creating the temporary file, says that the folder
// takes no new file from this user while its files may still be written:
// - EACCES: no write permission on the folder, or an ACL or a security
//   module that refuses the creation; the usual project folder on a file
//   server, and what CIFS and NFS report for a server's refusal;
// - EPERM: a folder marked immutable (chattr +i), whose files keep their own
//   attributes, and file servers that report a refusal so;
// - EROFS: the folder lies on a read-only mount while the target does not
//   (access() would have failed with EROFS): a file mounted on its own over
//   a read-only volume, as containers do, which only takes writes in place.
// Nothing else: a full disk or quota, a name taken a hundred times or a
// vanished folder would fail the rewrite too, or say nothing about the
// folder.
bool folderTakesNoNewFile(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

// The file the folder won't let us replace is truncated and written through
// its own name; what that gives up (a failure halfway leaves a partial file)
// is said in the header. target is the regular file the links led to: a link
// put in its place since is refused rather than followed.
int rewriteInPlace(const QByteArray &target, const ContentWriter &write)
{
    const int fd = ::open(target.constData(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    return closeChecked(fd, writeAndSync(fd, write));
}

int replaceFile(const QByteArray &target, const struct stat *replaced, const ContentWriter &write)
{
    QByteArray temporary;
    int fd = -1;
    // Ctrl+C or a kill during a long save must not leave the hidden file
    // behind, where no later save would ever remove it.
    TemporaryFileGuard guard;
    // A new file gets what any new file gets here: 0666 less the umask (or
    // the folder's default ACL), applied by the kernel.
    if (const int error = createTemporary(target, replaced ? 0600 : 0666, temporary, fd)) {
        // A new script needs the folder; an existing one keeps its owner,
        // group and bits in place by itself.
        if (replaced && folderTakesNoNewFile(error))
            return rewriteInPlace(target, write);
        return error;
    }
    guard.arm(temporary);
    int error = replaced ? takeOverAttributes(fd, *replaced) : 0;
    if (error == 0)
        error = writeAndSync(fd, write);
    error = closeChecked(fd, error);
    if (error == 0 && ::rename(temporary.constData(), target.constData()) != 0)
        error = errno;
    guard.disarm();
    if (error != 0) {
        ::unlink(temporary.constData());
        return error;
    }
    syncFolder(target);
    return 0;
}

// Clears O_NONBLOCK, which only the open needed: the content is then
// written as to any output, waiting for a slow reader.
int blockingAgain(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return errno;
    return 0;
}

// FIFOs and devices can't be replaced by a new file; they take the content
// as any program's output would. found is the stat() of what path named when
// the rule of mayUseInFolder was applied: whatever the open reaches must be
// that same file, or a link or file swapped in since would be written.
// Opened without blocking, so that a FIFO nobody reads fails with ENXIO
// instead of holding the save for ever; a reader started beside the program
// ("cat fifo & tarvolin-script -o fifo") gets ReaderGrace to open its end.
// Nothing is truncated, as a regular file swapped in before the open must
// keep its content.
int writeInPlace(const QByteArray &path, const struct stat &found, const ContentWriter &write)
{
    int fd = -1;
    for (int waited = 0;; waited += ReaderPoll) {
        fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd >= 0 || errno != ENXIO || !S_ISFIFO(found.st_mode) || waited >= ReaderGrace)
            break;
        const timespec pause{0, ReaderPoll * 1'000'000L};
        ::nanosleep(&pause, nullptr);
    }
    if (fd < 0)
        return errno;
    struct stat opened;
    int error = ::fstat(fd, &opened) == 0 ? 0 : errno;
    if (error == 0 && (opened.st_dev != found.st_dev || opened.st_ino != found.st_ino))
        error = EACCES;
    if (error == 0)
        error = blockingAgain(fd);
    if (error != 0) {
        ::close(fd);
        return error;
    }
    return closeChecked(fd, writeAllWithoutBrokenPipeSignal(fd, write));
}

// A FIFO or device: every link on the way to it, and the file itself, pass
// mayUseInFolder. A chain may end in a link the kernel makes up
// (/dev/stdout leads to /proc/self/fd/1, whose "pipe:[1234]" names no file):
// the links before it were looked at, and what it leads to is this
// process's own.
int writeSpecialFile(const QByteArray &fileName, const struct stat &found, const ContentWriter &write)
{
    QByteArray end = fileName;
    struct stat last;
    bool exists = false;
    if (const int error = resolveLinks(end, last, exists))
        return error;
    if (exists) {
        if (last.st_dev != found.st_dev || last.st_ino != found.st_ino)
            return EACCES;
        if (const int error = mayUseInFolder(end, last.st_uid))
            return error;
    }
    return writeInPlace(fileName, found, write);
}

int save(const QByteArray &fileName, const ContentWriter &write)
{
    if (fileName.isEmpty())
        return ENOENT;
    // Devices and FIFOs are opened through whatever links lead to them
    // (/dev/stdout is one), once each of those links has passed the rule.
    struct stat status;
    if (::stat(fileName.constData(), &status) == 0 && !S_ISREG(status.st_mode))
        return writeSpecialFile(fileName, status, write);

    QByteArray target = fileName;
    bool exists = false;
    if (const int error = resolveLinks(target, status, exists))
        return error;
    if (exists) {
        // The rename below would replace a read-only file without asking its
        // write bits, and root passes access() regardless of them.
        if (::access(target.constData(), W_OK) != 0)
            return errno;
        if ((status.st_mode & 0222) == 0)
            return EACCES;
    }
    return replaceFile(target, exists ? &status : nullptr, write);
}

} // namespace

int saveFile(const QString &fileName, const ContentWriter &write)
{
    ignoreFileSizeSignal();
    return save(QFile::encodeName(fileName), write);
}

int writeStandardOutput(const ContentWriter &write)
{
    ignoreFileSizeSignal();
    return writeAllWithoutBrokenPipeSignal(STDOUT_FILENO, write);
}
