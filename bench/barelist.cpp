// tarvolin-bare-list FILE: what `tarvolin-script --list FILE -o /dev/null`
// does with a script this program wrote, done bare in plain C++ with no Qt,
// as that row's baseline. A process of its own, as the command is: both are
// timed from start to exit. One read of the whole file; each path line (the
// second of each ten-line block after the two lines of the prologue) taken
// from between its quotes and stat'ed, as the command looks up each path it
// is given; then the script's bytes, which for these paths are the file's
// own, written to /dev/null in one write. Nothing is checked beyond that.
// Exit status 0, or 1 on any failure (a path that does not exist included).

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fputs("usage: tarvolin-bare-list FILE\n", stderr);
        return 1;
    }
    const int fd = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    struct stat status;
    if (fd < 0 || ::fstat(fd, &status) != 0)
        return 1;
    const size_t size = size_t(status.st_size);
    char *bytes = static_cast<char *>(std::malloc(size + 1));
    if (!bytes)
        return 1;
    size_t used = 0;
    while (used < size) {
        const ssize_t got = ::read(fd, bytes + used, size - used);
        if (got <= 0)
            return 1;
        used += size_t(got);
    }
    ::close(fd);

    std::string path;
    size_t line = 0;
    for (const char *at = bytes, *end = bytes + size; at < end; ++line) {
        const char *lf = static_cast<const char *>(std::memchr(at, '\n', size_t(end - at)));
        const char *next = lf ? lf + 1 : end;
        // Between the quotes, before the CR.
        if (lf && line >= 2 && (line - 2) % 10 == 1 && lf - at >= 3) {
            path.assign(at + 1, size_t(lf - at) - 3);
            struct stat drawing;
            if (::stat(path.c_str(), &drawing) != 0)
                return 1;
        }
        at = next;
    }

    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const bool ok = null >= 0 && ::write(null, bytes, size) == ssize_t(size);
    return ok ? 0 : 1;
}
