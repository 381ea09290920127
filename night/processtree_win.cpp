#include "night/processtree.h"

#include <QProcess>

#include <windows.h>
#include <tlhelp32.h>

namespace {

// Lets every thread of process id run: it was created suspended, so that
// it could not start a child before it was in the job.
void resumeThreads(DWORD processId)
{
    const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return;
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Thread32First(snapshot, &entry); more; more = ::Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID != processId)
            continue;
        if (const HANDLE thread = ::OpenThread(THREAD_SUSPEND_RESUME, FALSE, entry.th32ThreadID)) {
            ::ResumeThread(thread);
            ::CloseHandle(thread);
        }
    }
    ::CloseHandle(snapshot);
}

} // namespace

ProcessTree::~ProcessTree()
{
    if (m_job) {
        kill();
        // The last handle: KILL_ON_JOB_CLOSE ends anything still in it.
        ::CloseHandle(m_job);
    }
}

void ProcessTree::prepare(QProcess &process)
{
    // Suspended until it is in the job; a process group of its own, so
    // that a Ctrl+C at the console reaches the runner alone, which ends
    // the trees itself.
    process.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments *arguments) {
        arguments->flags |= CREATE_SUSPENDED | CREATE_NEW_PROCESS_GROUP;
    });
}

bool ProcessTree::adopt(QProcess &process)
{
    const DWORD processId = DWORD(process.processId());
    const HANDLE handle = ::OpenProcess(PROCESS_SET_QUOTA | PROCESS_TERMINATE, FALSE, processId);
    m_job = ::CreateJobObjectW(nullptr, nullptr);
    bool held = false;
    if (m_job && handle) {
        // The job ends with the runner's handle, however the runner ends.
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        held = ::SetInformationJobObject(m_job, JobObjectExtendedLimitInformation, &limits, sizeof limits)
            && ::AssignProcessToJobObject(m_job, handle);
    }
    if (held) {
        resumeThreads(processId);
    } else if (handle) {
        // Not held, it would run outside the night's reach.
        ::TerminateProcess(handle, 1);
    }
    if (handle)
        ::CloseHandle(handle);
    return held;
}

void ProcessTree::terminate()
{
    kill();
}

void ProcessTree::kill()
{
    if (m_job)
        ::TerminateJobObject(m_job, 1);
}
