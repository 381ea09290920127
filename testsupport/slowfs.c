// slowfs: a folder mounted again elsewhere, read-write, whose directory reads
// take longer, as on a file server behind a slow link; for the tests, which
// start it through SlowMount (slowmount.h).
//
//   slowfs [--call-delay MS] [--counts FILE] SOURCE MOUNTPOINT DELAY_MS [BREAK_AFTER]
//
// Each pass over a directory waits DELAY_MS before its first entries; every
// other call goes straight through to SOURCE. With --call-delay, each look
// at a name or at a file's attributes (the kernel's lookups come here as
// getattr calls too), each open and each read of a file waits MS as well,
// as every call does on a server behind a network; the calls are answered
// many at once, as a server does. With --counts, FILE holds a count of the
// calls of each kind (struct CallCounts, in slowmount.h's order), kept
// current as they come. With BREAK_AFTER, a pass hands
// over that many entries ("." and ".." included) and then fails with EIO, as
// a server that goes away in the middle of a large folder. SIGUSR1 makes
// the server stop answering: from then on every look at a name (and so
// every open) waits, until SIGUSR2 has it answer again; each signal is
// acknowledged with a line on standard output ("silent", "answering"),
// so the sender knows it took effect. Runs in the
// foreground until unmounted (fusermount3 -u MOUNTPOINT). The kernel checks
// the permission bits (default_permissions), so a folder that a user may not
// read is refused here as on the source.

#define FUSE_USE_VERSION 31

#include <fuse.h>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

static int sourceFolder = -1;
static long delayMs = 0;
static long callDelayMs = 0;
static long breakAfter = -1;
static volatile sig_atomic_t silent = 0;

// The kinds of calls counted, in the order SlowMount reads them.
enum CallKind {
    // A name looked up or a file's attributes asked for by its path.
    NameLook,
    // An open file's attributes (fstat).
    HandleLook,
    OpenFile,
    ReadFile,
    OpenFolder,
    // A pass over a directory from its start.
    FolderPass,
    CallKinds
};

// Shared with the counts file; the answering threads add to it at once.
static unsigned long long *counts = NULL;

static void counted(enum CallKind kind)
{
    if (counts)
        __atomic_fetch_add(&counts[kind], 1, __ATOMIC_RELAXED);
}

// Paths come from the kernel absolute within the mount; every call works
// relative to the source folder's descriptor.
static const char *relative(const char *path)
{
    while (*path == '/')
        ++path;
    return *path ? path : ".";
}

static int failure(int result)
{
    return result < 0 ? -errno : result;
}

static void wait(long ms)
{
    struct timespec left = {ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

// A call that makes a round trip to the server.
static void roundTrip(enum CallKind kind)
{
    counted(kind);
    if (callDelayMs > 0)
        wait(callDelayMs);
}

static void waitWhileSilent(void)
{
    while (silent) {
        struct timespec step = {0, 10 * 1000000L};
        nanosleep(&step, NULL);
    }
}

static void setSilent(int signal)
{
    silent = signal == SIGUSR1;
    static const char silentLine[] = "silent\n";
    static const char answeringLine[] = "answering\n";
    const ssize_t written = silent ? write(STDOUT_FILENO, silentLine, sizeof silentLine - 1)
                                   : write(STDOUT_FILENO, answeringLine, sizeof answeringLine - 1);
    (void)written;
}

static void *slowInit(struct fuse_conn_info *connection, struct fuse_config *config)
{
    (void)connection;
    // Inode numbers and times as the source has them; nothing cached, so
    // every test sees the source as it is now.
    config->use_ino = 1;
    config->entry_timeout = 0;
    config->attr_timeout = 0;
    config->negative_timeout = 0;
    return NULL;
}

static int slowGetattr(const char *path, struct stat *status, struct fuse_file_info *file)
{
    // Nothing is cached, so every path the kernel resolves comes here first.
    waitWhileSilent();
    roundTrip(file ? HandleLook : NameLook);
    if (file)
        return failure(fstat((int)file->fh, status));
    return failure(fstatat(sourceFolder, relative(path), status, AT_SYMLINK_NOFOLLOW));
}

static int slowReadlink(const char *path, char *buffer, size_t size)
{
    const ssize_t length = readlinkat(sourceFolder, relative(path), buffer, size - 1);
    if (length < 0)
        return -errno;
    buffer[length] = '\0';
    return 0;
}

// An open directory and how many entries its pass has handed over.
struct Pass
{
    DIR *dir;
    off_t handed;
};

static int slowOpendir(const char *path, struct fuse_file_info *file)
{
    counted(OpenFolder);
    const int fd = openat(sourceFolder, relative(path), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -errno;
    struct Pass *pass = calloc(1, sizeof *pass);
    if (!pass) {
        close(fd);
        return -ENOMEM;
    }
    pass->dir = fdopendir(fd);
    if (!pass->dir) {
        const int error = errno;
        close(fd);
        free(pass);
        return -error;
    }
    file->fh = (uint64_t)(uintptr_t)pass;
    return 0;
}

static int slowReaddir(const char *path, void *buffer, fuse_fill_dir_t fill, off_t offset,
                       struct fuse_file_info *file, enum fuse_readdir_flags flags)
{
    (void)path;
    (void)flags;
    struct Pass *pass = (struct Pass *)(uintptr_t)file->fh;
    if (offset == 0) {
        counted(FolderPass);
        wait(delayMs);
    }
    if (breakAfter >= 0 && offset >= breakAfter)
        return -EIO;
    // Offsets count entries: a pass asked to go on elsewhere than it stopped
    // starts over and skips to there.
    if (offset != pass->handed) {
        rewinddir(pass->dir);
        for (pass->handed = 0; pass->handed < offset && readdir(pass->dir); ++pass->handed) {
        }
    }
    for (;;) {
        if (breakAfter >= 0 && pass->handed >= breakAfter)
            return 0;
        errno = 0;
        const struct dirent *entry = readdir(pass->dir);
        if (!entry)
            return -errno;
        struct stat status;
        memset(&status, 0, sizeof status);
        status.st_ino = entry->d_ino;
        status.st_mode = (mode_t)DTTOIF(entry->d_type);
        if (fill(buffer, entry->d_name, &status, pass->handed + 1, 0)) {
            // No room left: the kernel asks again from this entry, which
            // the directory has gone past, so that call starts over.
            pass->handed = -1;
            return 0;
        }
        ++pass->handed;
    }
}

static int slowReleasedir(const char *path, struct fuse_file_info *file)
{
    (void)path;
    struct Pass *pass = (struct Pass *)(uintptr_t)file->fh;
    closedir(pass->dir);
    free(pass);
    return 0;
}

static int slowMknod(const char *path, mode_t mode, dev_t device)
{
    return failure(mknodat(sourceFolder, relative(path), mode, device));
}

static int slowMkdir(const char *path, mode_t mode)
{
    return failure(mkdirat(sourceFolder, relative(path), mode));
}

static int slowUnlink(const char *path)
{
    return failure(unlinkat(sourceFolder, relative(path), 0));
}

static int slowRmdir(const char *path)
{
    return failure(unlinkat(sourceFolder, relative(path), AT_REMOVEDIR));
}

static int slowSymlink(const char *target, const char *path)
{
    return failure(symlinkat(target, sourceFolder, relative(path)));
}

static int slowRename(const char *from, const char *to, unsigned int flags)
{
    if (flags)
        return -EINVAL;
    return failure(renameat(sourceFolder, relative(from), sourceFolder, relative(to)));
}

static int slowLink(const char *from, const char *to)
{
    return failure(linkat(sourceFolder, relative(from), sourceFolder, relative(to), 0));
}

static int slowChmod(const char *path, mode_t mode, struct fuse_file_info *file)
{
    if (file)
        return failure(fchmod((int)file->fh, mode));
    return failure(fchmodat(sourceFolder, relative(path), mode, 0));
}

static int slowChown(const char *path, uid_t user, gid_t group, struct fuse_file_info *file)
{
    if (file)
        return failure(fchown((int)file->fh, user, group));
    return failure(fchownat(sourceFolder, relative(path), user, group, AT_SYMLINK_NOFOLLOW));
}

static int slowTruncate(const char *path, off_t size, struct fuse_file_info *file)
{
    if (file)
        return failure(ftruncate((int)file->fh, size));
    const int fd = openat(sourceFolder, relative(path), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return -errno;
    const int result = failure(ftruncate(fd, size));
    close(fd);
    return result;
}

static int slowUtimens(const char *path, const struct timespec times[2], struct fuse_file_info *file)
{
    if (file)
        return failure(futimens((int)file->fh, times));
    return failure(utimensat(sourceFolder, relative(path), times, AT_SYMLINK_NOFOLLOW));
}

static int slowCreate(const char *path, mode_t mode, struct fuse_file_info *file)
{
    const int fd = openat(sourceFolder, relative(path), file->flags | O_CLOEXEC, mode);
    if (fd < 0)
        return -errno;
    file->fh = (uint64_t)fd;
    return 0;
}

static int slowOpen(const char *path, struct fuse_file_info *file)
{
    roundTrip(OpenFile);
    const int fd = openat(sourceFolder, relative(path), file->flags | O_CLOEXEC);
    if (fd < 0)
        return -errno;
    file->fh = (uint64_t)fd;
    return 0;
}

static int slowRead(const char *path, char *buffer, size_t size, off_t offset, struct fuse_file_info *file)
{
    (void)path;
    roundTrip(ReadFile);
    return failure((int)pread((int)file->fh, buffer, size, offset));
}

static int slowWrite(const char *path, const char *buffer, size_t size, off_t offset,
                     struct fuse_file_info *file)
{
    (void)path;
    return failure((int)pwrite((int)file->fh, buffer, size, offset));
}

static int slowStatfs(const char *path, struct statvfs *status)
{
    (void)path;
    return failure(fstatvfs(sourceFolder, status));
}

static int slowFlush(const char *path, struct fuse_file_info *file)
{
    (void)path;
    // close() of a duplicate reports a deferred write error without closing the file.
    const int copy = dup((int)file->fh);
    if (copy < 0)
        return -errno;
    return failure(close(copy));
}

static int slowRelease(const char *path, struct fuse_file_info *file)
{
    (void)path;
    close((int)file->fh);
    return 0;
}

static int slowFsync(const char *path, int dataOnly, struct fuse_file_info *file)
{
    (void)path;
    return failure(dataOnly ? fdatasync((int)file->fh) : fsync((int)file->fh));
}

static const struct fuse_operations operations = {
    .init = slowInit,
    .getattr = slowGetattr,
    .readlink = slowReadlink,
    .opendir = slowOpendir,
    .readdir = slowReaddir,
    .releasedir = slowReleasedir,
    .mknod = slowMknod,
    .mkdir = slowMkdir,
    .unlink = slowUnlink,
    .rmdir = slowRmdir,
    .symlink = slowSymlink,
    .rename = slowRename,
    .link = slowLink,
    .chmod = slowChmod,
    .chown = slowChown,
    .truncate = slowTruncate,
    .utimens = slowUtimens,
    .create = slowCreate,
    .open = slowOpen,
    .read = slowRead,
    .write = slowWrite,
    .statfs = slowStatfs,
    .flush = slowFlush,
    .release = slowRelease,
    .fsync = slowFsync,
};

static long number(const char *text, const char *what)
{
    char *end = NULL;
    errno = 0;
    const long value = strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < 0) {
        fprintf(stderr, "slowfs: %s is no count: %s\n", what, text);
        exit(2);
    }
    return value;
}

// Maps FILE, made CallKinds counters long and zeroed, as the counts.
static void countInto(const char *file)
{
    const size_t size = CallKinds * sizeof *counts;
    const int fd = open(file, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ftruncate(fd, (off_t)size) != 0) {
        fprintf(stderr, "slowfs: can't make %s: %s\n", file, strerror(errno));
        exit(1);
    }
    void *shared = mmap(NULL, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (shared == MAP_FAILED) {
        fprintf(stderr, "slowfs: can't map %s: %s\n", file, strerror(errno));
        exit(1);
    }
    close(fd);
    counts = shared;
}

int main(int argc, char *argv[])
{
    int first = 1;
    while (first + 1 < argc && strncmp(argv[first], "--", 2) == 0) {
        if (strcmp(argv[first], "--call-delay") == 0)
            callDelayMs = number(argv[first + 1], "the call delay");
        else if (strcmp(argv[first], "--counts") == 0)
            countInto(argv[first + 1]);
        else
            break;
        first += 2;
    }
    const int positional = argc - first;
    if ((positional != 3 && positional != 4) || strncmp(argv[first], "--", 2) == 0) {
        fprintf(stderr, "usage: slowfs [--call-delay MS] [--counts FILE] SOURCE MOUNTPOINT DELAY_MS [BREAK_AFTER]\n");
        return 2;
    }
    char **const arguments = argv + first;
    sourceFolder = open(arguments[0], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (sourceFolder < 0) {
        fprintf(stderr, "slowfs: can't open %s: %s\n", arguments[0], strerror(errno));
        return 1;
    }
    delayMs = number(arguments[2], "DELAY_MS");
    if (positional == 4)
        breakAfter = number(arguments[3], "BREAK_AFTER");
    // Whatever the files' owners, the kernel applies their bits: the daemon
    // itself runs as root and would let everyone in. A server answers many
    // calls at once: enough threads that the waits of a client's threads
    // overlap.
    char *fuseArguments[] = {argv[0], "-f", "-o",
                             "default_permissions,fsname=slowfs,subtype=slowfs,max_threads=64", arguments[1],
                             NULL};
    umask(0);
    struct sigaction silence;
    memset(&silence, 0, sizeof silence);
    silence.sa_handler = setSilent;
    silence.sa_flags = SA_RESTART;
    sigaction(SIGUSR1, &silence, NULL);
    sigaction(SIGUSR2, &silence, NULL);
    return fuse_main(5, fuseArguments, &operations, NULL);
}
