#include "processrecord.h"

#include <windows.h>

namespace processrecord {

std::uint64_t currentProcessId()
{
    return GetCurrentProcessId();
}

std::optional<std::uint64_t> liveProcessStart(std::uint64_t pid)
{
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, DWORD(pid));
    if (!process)
        return std::nullopt;
    std::optional<std::uint64_t> start;
    FILETIME created, exited, kernel, user;
    if (WaitForSingleObject(process, 0) == WAIT_TIMEOUT && GetProcessTimes(process, &created, &exited, &kernel, &user))
        start = (std::uint64_t(created.dwHighDateTime) << 32) | created.dwLowDateTime;
    CloseHandle(process);
    return start;
}

} // namespace processrecord
