#include "window/startmessage.h"

#include "script/streamtext.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace {

bool isOpen(std::FILE *stream)
{
    // A program started without the stream has no descriptor (-2) behind it.
    const int descriptor = ::_fileno(stream);
    if (descriptor < 0)
        return false;
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(descriptor));
    return handle != INVALID_HANDLE_VALUE && handle != nullptr && ::GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// The console of the program that started this one, when it has one: a
// program started from cmd.exe. (Wine hands a windowed program its parent's
// console from the start, which attaching then refuses as "access denied".)
std::FILE *parentConsole()
{
    if (!::AttachConsole(ATTACH_PARENT_PROCESS) && ::GetLastError() != ERROR_ACCESS_DENIED)
        return nullptr;
    // Read access too: without it the handle is not taken for a console.
    const HANDLE console = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (console == INVALID_HANDLE_VALUE)
        return nullptr;
    const int descriptor = ::_open_osfhandle(reinterpret_cast<intptr_t>(console), 0);
    if (descriptor < 0) {
        ::CloseHandle(console);
        return nullptr;
    }
    std::FILE *stream = ::_fdopen(descriptor, "w");
    if (stream == nullptr)
        ::_close(descriptor);
    return stream;
}

} // namespace

int showStartMessage(const QString &text, std::FILE *stream)
{
    if (isOpen(stream))
        return writeStreamText(text, stream);
    if (std::FILE *console = parentConsole()) {
        const int error = writeStreamText(text, console);
        std::fclose(console);
        return error;
    }
    const UINT icon = stream == stderr ? MB_ICONERROR : MB_ICONINFORMATION;
    ::MessageBoxW(nullptr, reinterpret_cast<const wchar_t *>(text.utf16()), L"Tarvolin", MB_OK | icon);
    return 0;
}
