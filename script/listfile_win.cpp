#include "script/listfile_p.h"

#include <windows.h>

#include <algorithm>

namespace {

OsResult<LoadedList> loadFrom(HANDLE handle, const QString &path, std::optional<ListEncoding> fallback)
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
        path, std::move(fallback));
}

// Whether a path of paths beyond ASCII (the first hundred of them) names
// something on the disk.
bool namesSomething(const QStringList &paths)
{
    int looked = 0;
    for (const QString &path : paths) {
        if (std::all_of(path.cbegin(), path.cend(), [](QChar c) { return c.unicode() < 0x80; }))
            continue;
        if (::GetFileAttributesW(reinterpret_cast<const wchar_t *>(path.utf16())) != INVALID_FILE_ATTRIBUTES)
            return true;
        if (++looked == 100)
            break;
    }
    return false;
}

// Whether loaded was read in the ANSI code page and gave nothing real: its
// paths beyond ASCII name nothing, or a byte had no character there.
bool mayBeOem(const LoadedList &loaded)
{
    if (loaded.refusal)
        return loaded.refusal->fallback.has_value();
    return !loaded.encoding.isEmpty() && !namesSomething(loaded.paths);
}

} // namespace

OsResult<LoadedList> loadList(const QString &fileName)
{
    const HANDLE file = ::CreateFileW(reinterpret_cast<const wchar_t *>(fileName.utf16()), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {LoadedList(), int(::GetLastError()), fileName};
    OsResult<LoadedList> loaded = loadFrom(file, fileName, systemListEncoding());
    // A list that cmd.exe wrote ("dir /b /s > seznam.txt") is in the
    // console's code page, not the ANSI one. Read in the OEM code page
    // instead where the ANSI reading named nothing that exists and the OEM
    // one does; the encoding used goes with the result, for the user.
    if (loaded.ok() && mayBeOem(loaded.value())) {
        const std::optional<ListEncoding> oem = oemListEncoding();
        LARGE_INTEGER start{};
        if (oem && ::SetFilePointerEx(file, start, nullptr, FILE_BEGIN)) {
            OsResult<LoadedList> inOem = loadFrom(file, fileName, oem);
            if (inOem.ok() && !inOem.value().refusal && namesSomething(inOem.value().paths))
                loaded = std::move(inOem);
        }
    }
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
    // Read once: a pipe can't be read again in the OEM code page.
    return loadFrom(in, QString(), systemListEncoding());
}
