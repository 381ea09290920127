#include "script/fdoutputdevice.h"

#include <cerrno>

#include <unistd.h>

FdOutputDevice::FdOutputDevice(int fd)
    : m_fd(fd)
{
}

qint64 FdOutputDevice::readData(char *data, qint64 maxSize)
{
    Q_UNUSED(data);
    Q_UNUSED(maxSize);
    return -1;
}

qint64 FdOutputDevice::writeData(const char *data, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t written = ::write(m_fd, data + done, size_t(size - done));
        if (written > 0) {
            done += written;
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else {
            // write() returns 0 only when it can take nothing more, which is
            // no reason the user can act on beyond an I/O error.
            m_errno = written < 0 ? errno : EIO;
            setErrorString(qt_error_string(m_errno));
            return -1;
        }
    }
    return done;
}
