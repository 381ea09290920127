#pragma once

#include <QtGlobal>

#include <memory>

class QProcess;

// The tree of processes one job starts: the CAD program and whatever it
// starts in turn (a crash reporter that waits for a person). The tree is
// ended as a whole, and it never outlives the runner, even when the runner
// is killed: on POSIX the program leads a process group of its own, which
// dies with the runner (the parent-death signal on Linux, and a guard
// process that ends every group still recorded when the runner's end
// closes its pipe); on Windows the program runs in a job object that ends
// with its last handle, the runner's.
class ProcessTree final
{
public:
    ProcessTree();
    // Ends what is left of the tree.
    ~ProcessTree();
    ProcessTree(const ProcessTree &) = delete;
    ProcessTree &operator=(const ProcessTree &) = delete;

    // Sets up process, not started yet, to become the root of the tree.
    void prepare(QProcess &process);
    // Takes in process, just started; false (and the process ended) when
    // the system would not hold it as a tree (a job object refused).
    bool adopt(QProcess &process);

    // Asks the tree to end (SIGTERM to the group; Windows has no such
    // request for a console program and ends it at once).
    void terminate();
    // Ends every process of the tree at once. Also after its root has
    // ended, for what the root left running.
    void kill();

private:
#ifdef Q_OS_WIN
    void *m_job = nullptr;
    // What CreateProcess is given to put the program in the job as it is
    // made.
    std::unique_ptr<struct JobAtStart> m_start;
#else
    qint64 m_group = 0;
#endif
};
