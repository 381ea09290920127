#include "script/listfile_p.h"

#include <windows.h>

namespace {

OsResult<LoadedList> loadFrom(HANDLE handle, const QString &path)
{
    return readList(
        [handle](char *buffer, qsizetype length, int &code) -> qint64 {
            DWORD got = 0;
            if (::ReadFile(handle, buffer, DWORD(length), &got, nullptr))
                return got;
            code = int(::GetLastError());
            // A pipe whose writer has finished reports so instead of giving 0:
            // that is the input's end, not a fault.
            return code == ERROR_BROKEN_PIPE || code == ERROR_HANDLE_EOF ? 0 : -1;
        },
        path);
}

} // namespace

OsResult<LoadedList> loadList(const QString &fileName)
{
    const HANDLE file = ::CreateFileW(reinterpret_cast<const wchar_t *>(fileName.utf16()), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {LoadedList(), int(::GetLastError()), fileName};
    OsResult<LoadedList> loaded = loadFrom(file, fileName);
    ::CloseHandle(file);
    return loaded;
}

OsResult<LoadedList> loadListFromStandardInput()
{
    // The handle itself, not the C run time's stream: no text mode to end
    // the read at a Ctrl-Z or fold the line ends.
    const HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE);
    if (in == nullptr || in == INVALID_HANDLE_VALUE)
        return {LoadedList(), ERROR_INVALID_HANDLE, QString()};
    return loadFrom(in, QString());
}
