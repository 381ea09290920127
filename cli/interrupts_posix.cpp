#include "cli/interrupts.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> WatchedSignals = {SIGINT, SIGTERM, SIGHUP};

// The handler's end of the pipe to the event loop.
int g_wakeUp = -1;

void onSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    // A full pipe holds enough wake-ups already.
    [[maybe_unused]] const ssize_t written = ::write(g_wakeUp, &byte, 1);
    errno = saved;
}

} // namespace

struct InterruptWatch::Platform
{
    int fds[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier;
    std::array<struct sigaction, WatchedSignals.size()> previous{};
};

InterruptWatch::InterruptWatch()
    : m_platform(std::make_unique<Platform>())
{
    Platform &platform = *m_platform;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, platform.fds) != 0)
        return;
    g_wakeUp = platform.fds[0];
    platform.notifier = std::make_unique<QSocketNotifier>(platform.fds[1], QSocketNotifier::Read);
    connect(platform.notifier.get(), &QSocketNotifier::activated, this, [this] {
        char bytes[64];
        while (::read(m_platform->fds[1], bytes, sizeof bytes) > 0) {
        }
        emit interrupted();
    });
    struct sigaction action{};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t index = 0; index < WatchedSignals.size(); ++index)
        ::sigaction(WatchedSignals[index], &action, &platform.previous[index]);
}

InterruptWatch::~InterruptWatch()
{
    Platform &platform = *m_platform;
    if (platform.fds[0] < 0)
        return;
    for (size_t index = 0; index < WatchedSignals.size(); ++index)
        ::sigaction(WatchedSignals[index], &platform.previous[index], nullptr);
    platform.notifier.reset();
    g_wakeUp = -1;
    ::close(platform.fds[0]);
    ::close(platform.fds[1]);
}
