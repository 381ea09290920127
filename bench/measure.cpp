// tarvolin-measure PROGRAM [ARGUMENT...]: runs PROGRAM with the arguments and
// this process's environment, its standard output on /dev/null and its
// standard error this one's, waits for it with wait4 and prints
// "STATUS SECONDS PEAK_BYTES OWN_CPU_SECONDS": its exit status (-1 when it
// did not exit on its own), its wall time from fork to exit, its peak
// resident memory (ru_maxrss) and its own processor time, user and system,
// without that of the processes it started and waited for (wait4's figures
// hold both).
//
// A process of its own because Linux keeps a process's peak across exec: a
// child of the bench (forked, or spawned with a shared address space as
// posix_spawn does) would report the bench's own memory as its peak. Forked
// from this small program, the child's peak is its own. Exit status 0 when
// the figures were printed, else 1.

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// The processor time child spent itself, read while it waits, ended, to be
// reaped: the kernel keeps it apart from its children's there
// (/proc/PID/stat, fields 14 and 15 in clock ticks; COMM, field 2, may hold
// blanks, so the fields are counted from its closing parenthesis).
double ownProcessorSeconds(pid_t child)
{
    std::ifstream stat("/proc/" + std::to_string(child) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t commEnd = line.rfind(')');
    if (commEnd == std::string::npos)
        return -1;
    std::istringstream fields(line.substr(commEnd + 1));
    std::string field;
    for (int number = 3; number < 14 && fields >> field; ++number) {
    }
    long long user = 0;
    long long system = 0;
    if (!(fields >> user >> system))
        return -1;
    return double(user + system) / double(::sysconf(_SC_CLK_TCK));
}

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
    siginfo_t ended {};
    int waitedFor;
    do {
        waitedFor = ::waitid(P_PID, id_t(child), &ended, WEXITED | WNOWAIT);
    } while (waitedFor < 0 && errno == EINTR);
    const double ownSeconds = waitedFor == 0 ? ownProcessorSeconds(child) : -1;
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
    std::printf("%d %.6f %lld %.3f\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1, seconds,
                static_cast<long long>(usage.ru_maxrss) * 1024, ownSeconds);
    return 0;
}
