#include "standinsystem.h"

#include <array>
#include <csignal>
#include <cstdlib>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <unistd.h>

extern char **environ;

namespace standin {

namespace {

void writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        bytes.remove_prefix(std::size_t(written));
    }
}

// A reader that went away must not kill the program by SIGPIPE: the real
// application, on Windows, only sees its writes fail.
const bool PipeSignalIgnored = [] {
    std::signal(SIGPIPE, SIG_IGN);
    return true;
}();

} // namespace

std::vector<std::filesystem::path> arguments(int argc, char **argv)
{
    return std::vector<std::filesystem::path>(argv + 1, argv + argc);
}

std::optional<std::filesystem::path> environmentPath(const char *name)
{
    const char *value = std::getenv(name);
    if (!value || !*value)
        return std::nullopt;
    return std::filesystem::path(value);
}

std::filesystem::path pathFromScript(std::string_view bytes)
{
    return std::filesystem::path(std::string(bytes));
}

void writeOutput(std::string_view bytes)
{
    writeAll(STDOUT_FILENO, bytes);
}

void writeError(std::string_view bytes)
{
    writeAll(STDERR_FILENO, bytes);
}

void readInputToEnd()
{
    std::array<char, 4096> buffer;
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return;
    }
}

std::optional<std::uint64_t> startCopyOfSelf(const char *option)
{
    // The executable's own path, not /proc/self/exe: the copy then carries
    // the program's name in the process list.
    std::array<char, 4096> self;
    const ssize_t length = ::readlink("/proc/self/exe", self.data(), self.size() - 1);
    if (length <= 0)
        return std::nullopt;
    self[std::size_t(length)] = '\0';
    char name[] = "tarvolin-standin-cad";
    std::string copyOption(option);
    char *argv[] = {name, copyOption.data(), nullptr};
    // The output and error go with it, as they do to a crash reporter: it
    // holds the caller's pipes open as long as it lives. Its input reads
    // nothing, as on Windows.
    posix_spawn_file_actions_t streams;
    posix_spawn_file_actions_init(&streams);
    posix_spawn_file_actions_addopen(&streams, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t child = 0;
    const int failed = posix_spawn(&child, self.data(), &streams, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&streams);
    if (failed)
        return std::nullopt;
    return std::uint64_t(child);
}

void crash()
{
    // No core file: a test's crash is expected, and a core dump handler
    // would hold the process up.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    std::signal(SIGSEGV, SIG_DFL);
    sigset_t segv;
    sigemptyset(&segv);
    sigaddset(&segv, SIGSEGV);
    sigprocmask(SIG_UNBLOCK, &segv, nullptr);
    std::raise(SIGSEGV);
    std::abort();
}

} // namespace standin
