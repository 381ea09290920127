#include "night/processtree.h"

#include <QProcess>

#include <windows.h>
#include <tlhelp32.h>

#include <vector>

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

// The job list CreateProcess takes in its extended start-up information.
struct JobAtStart
{
    std::vector<char> attributes;
    STARTUPINFOEXW startup = {};
    bool listed = false;

    ~JobAtStart()
    {
        if (listed)
            ::DeleteProcThreadAttributeList(list());
    }
    LPPROC_THREAD_ATTRIBUTE_LIST list() { return reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes.data()); }
};

ProcessTree::ProcessTree() = default;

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
    m_job = ::CreateJobObjectW(nullptr, nullptr);
    if (m_job) {
        // The job ends with the runner's handle, however the runner ends.
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        if (!::SetInformationJobObject(m_job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
            ::CloseHandle(m_job);
            m_job = nullptr;
        }
    }
    // Suspended until it is surely in the job; a process group of its own,
    // so that a Ctrl+C at the console reaches the runner alone, which ends
    // the trees itself.
    process.setCreateProcessArgumentsModifier([this](QProcess::CreateProcessArguments *arguments) {
        arguments->flags |= CREATE_SUSPENDED | CREATE_NEW_PROCESS_GROUP;
        if (!m_job)
            return;
        // In the job from its creation: a runner killed between the
        // creation and a later assignment would leave it behind.
        auto start = std::make_unique<JobAtStart>();
        SIZE_T size = 0;
        ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        start->attributes.resize(size);
        start->listed = ::InitializeProcThreadAttributeList(start->list(), 1, 0, &size);
        if (!start->listed
            || !::UpdateProcThreadAttribute(start->list(), 0, PROC_THREAD_ATTRIBUTE_JOB_LIST, &m_job, sizeof m_job,
                                            nullptr, nullptr))
            return;
        start->startup.StartupInfo = *arguments->startupInfo;
        start->startup.StartupInfo.cb = sizeof start->startup;
        start->startup.lpAttributeList = start->list();
        arguments->startupInfo = &start->startup.StartupInfo;
        arguments->flags |= EXTENDED_STARTUPINFO_PRESENT;
        m_start = std::move(start);
    });
}

bool ProcessTree::adopt(QProcess &process)
{
    m_start.reset();
    const DWORD processId = DWORD(process.processId());
    const HANDLE handle =
        ::OpenProcess(PROCESS_SET_QUOTA | PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    bool held = false;
    if (m_job && handle) {
        BOOL inJob = FALSE;
        held = (::IsProcessInJob(handle, m_job, &inJob) && inJob) || ::AssignProcessToJobObject(m_job, handle);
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
