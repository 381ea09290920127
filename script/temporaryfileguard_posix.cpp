#include "script/temporaryfileguard.h"

#include <array>
#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>

#include <unistd.h>

namespace {

constexpr std::array<int, 3> GuardedSignals = {SIGINT, SIGTERM, SIGHUP};

// Read by the handler, so plain storage and a lock-free flag only.
std::atomic<bool> g_guardAlive{false};
volatile sig_atomic_t g_armed = 0;
char g_path[PATH_MAX];
struct sigaction g_previous[GuardedSignals.size()];
bool g_installed[GuardedSignals.size()];

extern "C" void removeTemporaryFile(int signal)
{
    if (g_armed) {
        g_armed = 0;
        ::unlink(g_path);
    }
    for (size_t i = 0; i < GuardedSignals.size(); ++i) {
        if (GuardedSignals[i] == signal && g_installed[i])
            ::sigaction(signal, &g_previous[i], nullptr);
    }
    // Held back until this handler returns, then ends the process as it
    // would have.
    ::raise(signal);
}

} // namespace

TemporaryFileGuard::TemporaryFileGuard()
{
    bool expected = false;
    if (!g_guardAlive.compare_exchange_strong(expected, true))
        return;
    m_active = true;
    struct sigaction action{};
    action.sa_handler = removeTemporaryFile;
    sigemptyset(&action.sa_mask);
    for (const int signal : GuardedSignals)
        sigaddset(&action.sa_mask, signal);
    for (size_t i = 0; i < GuardedSignals.size(); ++i) {
        struct sigaction current{};
        g_installed[i] = false;
        // Only a signal that would end the process is taken over: one that is
        // ignored (nohup) lets the save go on, and one that has a handler of
        // its own is that handler's business.
        if (::sigaction(GuardedSignals[i], nullptr, &current) != 0 || current.sa_handler != SIG_DFL
            || (current.sa_flags & SA_SIGINFO))
            continue;
        g_installed[i] = ::sigaction(GuardedSignals[i], &action, &g_previous[i]) == 0;
    }
}

TemporaryFileGuard::~TemporaryFileGuard()
{
    if (!m_active)
        return;
    disarm();
    for (size_t i = 0; i < GuardedSignals.size(); ++i) {
        if (g_installed[i])
            ::sigaction(GuardedSignals[i], &g_previous[i], nullptr);
        g_installed[i] = false;
    }
    g_guardAlive = false;
}

void TemporaryFileGuard::arm(const QByteArray &path)
{
    // A name longer than the buffer is left to chance rather than cut to
    // another file's name.
    if (!m_active || path.size() >= qsizetype(sizeof g_path))
        return;
    g_armed = 0;
    std::memcpy(g_path, path.constData(), size_t(path.size()) + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    g_armed = 1;
}

void TemporaryFileGuard::disarm()
{
    g_armed = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
}
