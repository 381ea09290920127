#include "testsupport/consolerun_win.h"

#include <QDeadlineTimer>

#include <windows.h>

namespace {

// The command line Windows hands over: each argument in quotes (the tests'
// arguments hold no quote of their own).
std::wstring commandLine(const QString &program, const QStringList &arguments)
{
    QString line = u'"' + program + u'"';
    for (const QString &argument : arguments)
        line += QStringLiteral(" \"") + argument + u'"';
    return line.toStdWString();
}

struct Started
{
    HANDLE process = nullptr;
    DWORD id = 0;
};

Started start(const QString &program, const QStringList &arguments, DWORD flags, HANDLE streams)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // Null handles rather than none given: Windows would otherwise hand a
    // console program its parent's.
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;
    startup.hStdOutput = streams;
    startup.hStdError = streams;
    PROCESS_INFORMATION started{};
    std::wstring line = commandLine(program, arguments);
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, streams != nullptr, flags, nullptr, nullptr,
                          &startup, &started))
        return {};
    ::CloseHandle(started.hThread);
    return {started.hProcess, started.dwProcessId};
}

int endOf(Started started)
{
    if (started.process == nullptr)
        return -1;
    DWORD code = DWORD(-1);
    if (::WaitForSingleObject(started.process, 60'000) != WAIT_OBJECT_0) {
        ::TerminateProcess(started.process, 1);
        ::WaitForSingleObject(started.process, 10'000);
        code = DWORD(-1);
    } else {
        ::GetExitCodeProcess(started.process, &code);
    }
    ::CloseHandle(started.process);
    return int(code);
}

QString screenOf(HANDLE console)
{
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!::GetConsoleScreenBufferInfo(console, &info))
        return QString();
    const int width = info.dwSize.X;
    QString screen;
    for (SHORT row = 0; row <= info.dwCursorPosition.Y; ++row) {
        std::wstring cells(size_t(width), L' ');
        DWORD read = 0;
        ::ReadConsoleOutputCharacterW(console, cells.data(), DWORD(width), COORD{0, row}, &read);
        QString line = QString::fromWCharArray(cells.data(), int(read));
        // A line the console wrapped fills its row; it goes on in the next.
        const bool wrapped = line.size() == width && !line.endsWith(u' ');
        while (line.endsWith(u' '))
            line.chop(1);
        screen += line;
        if (!wrapped)
            screen += u'\n';
    }
    while (screen.endsWith(u'\n'))
        screen.chop(1);
    return screen;
}

struct BoxSearch
{
    DWORD process = 0;
    HWND box = nullptr;
};

BOOL CALLBACK findBox(HWND window, LPARAM data)
{
    auto *search = reinterpret_cast<BoxSearch *>(data);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    wchar_t className[32] = {};
    ::GetClassNameW(window, className, 32);
    if (owner == search->process && ::IsWindowVisible(window) && std::wstring(className) == L"#32770") {
        search->box = window;
        return FALSE;
    }
    return TRUE;
}

QString windowText(HWND window)
{
    wchar_t text[4096] = {};
    ::GetWindowTextW(window, text, 4096);
    return QString::fromWCharArray(text);
}

BOOL CALLBACK collectStatic(HWND window, LPARAM data)
{
    wchar_t className[32] = {};
    ::GetClassNameW(window, className, 32);
    const QString text = windowText(window);
    if (std::wstring(className) == L"Static" && !text.isEmpty())
        reinterpret_cast<QString *>(data)->append(text);
    return TRUE;
}

} // namespace

ShownRun runInConsole(const QString &program, const QStringList &arguments, ConsoleStreams streams)
{
    const HANDLE ownStreams[] = {::GetStdHandle(STD_INPUT_HANDLE), ::GetStdHandle(STD_OUTPUT_HANDLE),
                                 ::GetStdHandle(STD_ERROR_HANDLE)};
    ::FreeConsole();
    ShownRun run;
    if (!::AllocConsole())
        return run;
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    const HANDLE console = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                         &inheritable, OPEN_EXISTING, 0, nullptr);
    run.exitCode = endOf(start(program, arguments, 0, streams == ConsoleStreams::Console ? console : nullptr));
    // Wine's console takes in what it was given on its own time: a screen
    // still empty is read again for a second.
    run.shown = screenOf(console);
    for (int tries = 0; run.shown.isEmpty() && tries < 10; ++tries) {
        ::Sleep(100);
        run.shown = screenOf(console);
    }
    ::CloseHandle(console);
    ::FreeConsole();
    ::SetStdHandle(STD_INPUT_HANDLE, ownStreams[0]);
    ::SetStdHandle(STD_OUTPUT_HANDLE, ownStreams[1]);
    ::SetStdHandle(STD_ERROR_HANDLE, ownStreams[2]);
    return run;
}

ShownRun runExpectingBox(const QString &program, const QStringList &arguments)
{
    ::FreeConsole();
    const Started started = start(program, arguments, DETACHED_PROCESS, nullptr);
    ShownRun run;
    if (started.process == nullptr)
        return run;
    BoxSearch search{started.id, nullptr};
    for (QDeadlineTimer deadline(60'000); search.box == nullptr && !deadline.hasExpired();) {
        ::EnumWindows(findBox, reinterpret_cast<LPARAM>(&search));
        if (search.box == nullptr) {
            if (::WaitForSingleObject(started.process, 50) == WAIT_OBJECT_0)
                break;
        }
    }
    if (search.box != nullptr) {
        QString text;
        ::EnumChildWindows(search.box, collectStatic, reinterpret_cast<LPARAM>(&text));
        run.shown = windowText(search.box) + u'\n' + text;
        ::PostMessageW(search.box, WM_COMMAND, IDOK, 0);
    }
    run.exitCode = endOf(started);
    return run;
}
