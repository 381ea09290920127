// tarvolin-measure PROGRAM [ARGUMENT...]: runs PROGRAM with the arguments and
// this process's environment, its standard output on /dev/null and its
// standard error this one's, waits for it with wait4 and prints
// "STATUS SECONDS PEAK_BYTES": its exit status (-1 when it did not exit on
// its own), its wall time from fork to exit and its peak resident memory
// (ru_maxrss).
//
// A process of its own because Linux keeps a process's peak across exec: a
// child of the bench (forked, or spawned with a shared address space as
// posix_spawn does) would report the bench's own memory as its peak. Forked
// from this small program, the child's peak is its own. Exit status 0 when
// the figures were printed, else 1.

#include <cerrno>
#include <chrono>
#include <cstdio>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fputs("usage: tarvolin-measure PROGRAM [ARGUMENT...]\n", stderr);
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child < 0)
        return 1;
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        if (null < 0 || ::dup2(null, STDOUT_FILENO) < 0)
            ::_exit(127);
        ::execv(argv[1], argv + 1);
        ::_exit(127);
    }
    int status = 0;
    rusage usage {};
    pid_t waited;
    do {
        waited = ::wait4(child, &status, 0, &usage);
    } while (waited < 0 && errno == EINTR);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (waited != child)
        return 1;
    // Linux gives the peak in KiB.
    std::printf("%d %.6f %lld\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1, seconds,
                static_cast<long long>(usage.ru_maxrss) * 1024);
    return 0;
}
