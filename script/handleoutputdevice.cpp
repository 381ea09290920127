#include "script/handleoutputdevice.h"

#include <algorithm>

#include <windows.h>

namespace {

// WriteFile takes a 32-bit count; a chunk stays well below it.
constexpr qint64 MaxWrite = 1 << 30;

} // namespace

HandleOutputDevice::HandleOutputDevice(void *handle)
    : m_handle(handle)
{
}

qint64 HandleOutputDevice::readData(char *data, qint64 maxSize)
{
    Q_UNUSED(data);
    Q_UNUSED(maxSize);
    return -1;
}

qint64 HandleOutputDevice::writeData(const char *data, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        DWORD written = 0;
        const DWORD wanted = DWORD(std::min(size - done, MaxWrite));
        if (!::WriteFile(m_handle, data + done, wanted, &written, nullptr)) {
            m_error = ::GetLastError();
            return -1;
        }
        if (written == 0) {
            // Nothing taken and no error given: nothing the user can act on
            // beyond an I/O error.
            m_error = ERROR_WRITE_FAULT;
            return -1;
        }
        done += written;
    }
    return done;
}
