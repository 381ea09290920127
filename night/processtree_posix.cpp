#include "night/processtree.h"

#include <QProcess>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

namespace {

// The guard: a forked copy of the runner that only reads its pipe. Each
// message is a process group, positive when one starts, negated when it has
// been ended. When the pipe reaches its end, the runner has gone (a
// SIGKILL included): the guard kills every group still recorded and exits.
int guardPipe = -1;

constexpr int MaxGroups = 1024;

[[noreturn]] void guardGroups(int input)
{
    // Only calls that are safe in the child of a threaded program.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGTSTP, SIGTTIN, SIGTTOU})
        ::sigaction(signal, &ignore, nullptr);
    // Out of the terminal's foreground group, and holding no stream or
    // pipe of the runner's open: a reader of its output sees its end when
    // the runner ends.
    ::setpgid(0, 0);
    for (int fd = 0; fd < 1024; ++fd) {
        if (fd != input)
            ::close(fd);
    }
    pid_t groups[MaxGroups] = {};
    int count = 0;
    for (;;) {
        pid_t message = 0;
        const ssize_t got = ::read(input, &message, sizeof message);
        if (got < 0 && errno == EINTR)
            continue;
        if (got != ssize_t(sizeof message))
            break;
        if (message > 0 && count < MaxGroups) {
            groups[count++] = message;
        } else if (message < 0) {
            for (int index = 0; index < count; ++index) {
                if (groups[index] == -message) {
                    groups[index] = groups[--count];
                    break;
                }
            }
        }
    }
    for (int index = 0; index < count; ++index)
        ::kill(-groups[index], SIGKILL);
    ::_exit(0);
}

void startGuard()
{
    if (guardPipe >= 0)
        return;
    int fds[2];
    if (::pipe(fds) != 0)
        return;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[1]);
        guardGroups(fds[0]);
    }
    ::close(fds[0]);
    if (pid < 0) {
        ::close(fds[1]);
        return;
    }
    // The jobs must not hold the pipe open: the guard waits for the
    // runner's end alone.
    ::fcntl(fds[1], F_SETFD, FD_CLOEXEC);
    guardPipe = fds[1];
}

void tellGuard(pid_t message)
{
    if (guardPipe < 0)
        return;
    while (::write(guardPipe, &message, sizeof message) < 0 && errno == EINTR) {
    }
}

} // namespace

ProcessTree::ProcessTree() = default;

ProcessTree::~ProcessTree()
{
    kill();
    if (m_group > 0)
        tellGuard(-pid_t(m_group));
}

void ProcessTree::prepare(QProcess &process)
{
    startGuard();
    const pid_t runner = ::getpid();
    process.setChildProcessModifier([runner] {
        // A group of its own: the tree is ended as one, and a Ctrl+C at the
        // terminal reaches the runner alone, which ends the trees itself.
        ::setpgid(0, 0);
#ifdef Q_OS_LINUX
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The runner may have died before the line above.
        if (::getppid() != runner)
            ::_exit(127);
#else
        (void)runner;
#endif
        // The runner's own choices are not the CAD program's.
        ::signal(SIGPIPE, SIG_DFL);
        ::signal(SIGINT, SIG_DFL);
        ::signal(SIGTERM, SIG_DFL);
        ::signal(SIGHUP, SIG_DFL);
    });
}

bool ProcessTree::adopt(QProcess &process)
{
    m_group = process.processId();
    if (m_group > 0)
        tellGuard(pid_t(m_group));
    return m_group > 0;
}

void ProcessTree::terminate()
{
    if (m_group > 0)
        ::kill(-pid_t(m_group), SIGTERM);
}

void ProcessTree::kill()
{
    if (m_group > 0)
        ::kill(-pid_t(m_group), SIGKILL);
}
