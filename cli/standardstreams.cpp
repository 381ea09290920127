#include "cli/standardstreams.h"

#include <QtGlobal>

#ifdef Q_OS_WIN

void guardStandardStreams()
{
    // Windows hands out no numbered descriptors behind a closed stream, and
    // a vanished reader fails the write without a signal.
}

#else

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

void guardStandardStreams()
{
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            // open() takes the lowest free descriptor, which is fd itself. The
            // null device open the other way round makes every use of the
            // stream fail with EBADF, as the closed stream would: a closed
            // input must not read as an empty one.
            const int held = ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
            if (held != fd && held >= 0)
                ::close(held);
        }
    }
    std::signal(SIGPIPE, SIG_IGN);
}

#endif
