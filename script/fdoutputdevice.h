#pragma once

#include <QIODevice>

// A write-only, unbuffered device over a POSIX file descriptor that it does
// not own. Unlike QFile it keeps the errno of the write that failed, which is
// what the user is shown. Short writes are continued, so a write either takes
// everything or fails.
class FdOutputDevice final : public QIODevice
{
public:
    explicit FdOutputDevice(int fd);

    // The errno of the failed write, 0 while none failed; errorString()
    // says the same in words.
    int lastErrno() const { return m_errno; }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    int m_fd;
    int m_errno = 0;
};
