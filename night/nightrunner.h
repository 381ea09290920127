#pragma once

#include "drawings/osresult.h"
#include "night/nightjournal.h"
#include "night/nightplan.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <memory>
#include <vector>

struct NightJob;

// Runs a night on the caller's event loop without blocking it: each
// worker's job is a QProcess whose output is read as it comes, its clocks
// and drawings looked at on a timer, and every change of a drawing's state
// is journaled, then signalled. The command line runs it in a
// QCoreApplication's loop; a window can drive it the same way.
//
// Per drawing (CommandTemplate::Mode::PerDrawing), each worker takes the
// largest drawing still waiting, one process each. Per share, the drawings
// are shared among the workers as balancedParts does, and each worker's
// process gets a cleaning script of its share; the program stays open after
// it, so the tree is ended once each drawing of the share is decided, and a
// drawing that fails (a crash, a clock run out) fails alone: the share's
// remainder after it starts again in a new process.
//
// A job's verdict comes from its drawing (DrawingEvidence): damaged wins,
// then saved, whatever the process did; only an unchanged drawing is
// judged by the process: timed out when the runner ended it, crashed, or
// not saved with its exit code.
class NightRunner final : public QObject
{
    Q_OBJECT

public:
    // How long a tree asked to end has before it is killed.
    static constexpr int GraceMilliseconds = 2000;
    // How often the running jobs' clocks and drawings are looked at.
    static constexpr int TickMilliseconds = 250;

    explicit NightRunner(NightPlan plan, QObject *parent = nullptr);
    // Kills every tree still running, at once.
    ~NightRunner() override;

    // Creates the journal (for a resumed plan, goes on writing it) and
    // starts the first jobs. A journal that can't be written is a refusal
    // and nothing starts. With nothing to run, finished() follows at once
    // (from the event loop).
    std::optional<NightRefusal> start();
    // Ends every running tree; what has not ended is recorded not run, and
    // finished() follows once every tree is gone.
    void interrupt();

    const NightPlan &plan() const { return m_plan; }
    bool isInterrupted() const { return m_interrupted; }
    // The journal's first failed write during the night (the night goes
    // on: its drawings' evidence is on the disk); success when none failed.
    const OsResult<> &journalError() const { return m_journalError; }

signals:
    void drawingStarted(qsizetype row);
    void drawingFinished(qsizetype row);
    void finished();

private:
    void startNext(int worker);
    // Starts job's process for its rows from job.current on.
    void launch(std::unique_ptr<NightJob> job);
    void onStarted(NightJob &job);
    void onOutput(NightJob &job, bool errorStream);
    // Creates the file of the job's whole output in the run's folder.
    void openLog(NightJob &job);
    void onFinished(NightJob &job, int exitCode, bool crashed);
    void onStartFailed(NightJob &job);
    void tick();
    // Per share: decides the drawings the disk shows done; finalLook once
    // the process has ended, when a drawing changing now is as done as it
    // will get.
    void lookAtShare(NightJob &job, bool finalLook);
    void endTree(NightJob &job, int ending);
    // Gives the job's current drawing the verdict of how its process ended.
    void judgeCurrent(NightJob &job, int exitCode, bool crashed);
    void setRunning(NightJob &job, qsizetype row);
    void finish(qsizetype row);
    void jobDone(NightJob &job);
    void finishNight();
    void journal(qsizetype row);

    NightPlan m_plan;
    NightJournal m_journal;
    OsResult<> m_journalError;
    bool m_perShare = false;
    // Per drawing: the rows in the order they are handed out, and the next.
    QList<qsizetype> m_queue;
    qsizetype m_next = 0;
    // Per share: each worker's share, largest first.
    QList<QList<qsizetype>> m_shares;
    // By worker - 1; null when the worker is idle.
    std::vector<std::unique_ptr<NightJob>> m_jobs;
    QTimer m_tick;
    bool m_interrupted = false;
    bool m_finished = false;
    int m_launches = 0;
};
