#include "testsupport/processcount.h"

#include "processrecord.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <filesystem>
#include <vector>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <csignal>
#endif

namespace {

// Made before main(), so that every process the test starts inherits it.
QTemporaryDir &recordFolder()
{
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/tarvolin-standins-XXXXXX"));
    return folder;
}

const bool RecordFolderNamed = [] {
    return qputenv("TARVOLIN_STANDIN_RECORDS", QDir::toNativeSeparators(recordFolder().path()).toLocal8Bit());
}();

std::vector<std::uint64_t> liveStandins()
{
    std::vector<std::uint64_t> pids;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(QFileInfo(recordFolder().path()).filesystemFilePath(), error)) {
        if (processrecord::recordIsAlive(entry.path()))
            pids.push_back(*processrecord::recordedProcessId(entry.path()));
    }
    return pids;
}

void end(std::uint64_t pid)
{
#ifdef Q_OS_WIN
    if (const HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, DWORD(pid))) {
        TerminateProcess(process, 1);
        CloseHandle(process);
    }
#else
    ::kill(pid_t(pid), SIGKILL);
#endif
}

} // namespace

int standinProcesses()
{
    return int(liveStandins().size());
}

int endStandinProcesses()
{
    const std::vector<std::uint64_t> pids = liveStandins();
    for (const std::uint64_t pid : pids)
        end(pid);
    // An ended process may still wait for its parent to collect it, which
    // no longer counts; the kill itself takes a moment to land.
    const QDeadlineTimer deadline(10'000);
    while (standinProcesses() > 0 && !deadline.hasExpired())
        QThread::msleep(10);
    return int(pids.size());
}
