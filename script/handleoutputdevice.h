#pragma once

#include <QIODevice>

// A write-only, unbuffered device over a Win32 file handle that it does not
// own. Unlike QFile it keeps the GetLastError() code of the write that
// failed, which is what the user is shown. Short writes are continued, so a
// write either takes everything or fails.
class HandleOutputDevice final : public QIODevice
{
public:
    // handle is a Win32 HANDLE, kept as void * so that this header does not
    // pull <windows.h> into its users.
    explicit HandleOutputDevice(void *handle);

    // The Win32 error code of the failed write, 0 while none failed.
    unsigned long lastError() const { return m_error; }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    void *m_handle;
    unsigned long m_error = 0;
};
