#include "standinsystem.h"

#include <array>
#include <cstdlib>

#include <windows.h>
#include <shellapi.h>

namespace standin {

namespace {

void writeAll(DWORD stream, std::string_view bytes)
{
    const HANDLE handle = GetStdHandle(stream);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return;
    while (!bytes.empty()) {
        DWORD written = 0;
        if (!WriteFile(handle, bytes.data(), DWORD(bytes.size()), &written, nullptr) || written == 0)
            return;
        bytes.remove_prefix(written);
    }
}

// A crash ends the process with the exception's code and nothing else: no
// error box, and under Wine no debugger that waits for a person.
LONG WINAPI endWithException(EXCEPTION_POINTERS *)
{
    return EXCEPTION_EXECUTE_HANDLER;
}

} // namespace

std::vector<std::filesystem::path> arguments(int, char **)
{
    int count = 0;
    LPWSTR *wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::filesystem::path> result;
    for (int index = 1; wide && index < count; ++index)
        result.emplace_back(wide[index]);
    LocalFree(wide);
    return result;
}

std::optional<std::filesystem::path> environmentPath(const char *name)
{
    const std::wstring wideName(name, name + std::char_traits<char>::length(name));
    const DWORD needed = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
    if (needed <= 1)
        return std::nullopt;
    std::wstring value(needed, L'\0');
    value.resize(GetEnvironmentVariableW(wideName.c_str(), value.data(), needed));
    return std::filesystem::path(value);
}

std::filesystem::path pathFromScript(std::string_view bytes)
{
    if (bytes.empty())
        return {};
    const int length = MultiByteToWideChar(CP_ACP, 0, bytes.data(), int(bytes.size()), nullptr, 0);
    std::wstring wide(std::size_t(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), int(bytes.size()), wide.data(), length);
    return std::filesystem::path(wide);
}

void writeOutput(std::string_view bytes)
{
    writeAll(STD_OUTPUT_HANDLE, bytes);
}

void writeError(std::string_view bytes)
{
    writeAll(STD_ERROR_HANDLE, bytes);
}

void readInputToEnd()
{
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (input == nullptr || input == INVALID_HANDLE_VALUE)
        return;
    std::array<char, 4096> buffer;
    DWORD got = 0;
    while (ReadFile(input, buffer.data(), DWORD(buffer.size()), &got, nullptr) && got > 0) {
    }
}

std::optional<std::uint64_t> startCopyOfSelf(const char *option)
{
    std::array<wchar_t, 32768> self;
    const DWORD length = GetModuleFileNameW(nullptr, self.data(), DWORD(self.size()));
    if (length == 0 || length == self.size())
        return std::nullopt;
    std::wstring commandLine = L"\"" + std::wstring(self.data(), length) + L"\" ";
    for (const char *c = option; *c; ++c)
        commandLine += wchar_t(*c);
    // The output and error go with it, as they do to a crash reporter: it
    // holds the caller's pipes open as long as it lives. Not the input:
    // under Wine a pipe that a second process holds makes this process's
    // read of it fail at once.
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(self.data(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &started))
        return std::nullopt;
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return std::uint64_t(started.dwProcessId);
}

void crash()
{
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    SetUnhandledExceptionFilter(endWithException);
    RaiseException(EXCEPTION_ACCESS_VIOLATION, EXCEPTION_NONCONTINUABLE, 0, nullptr);
    std::abort();
}

} // namespace standin
