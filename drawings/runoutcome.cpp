#include "drawings/runoutcome.h"

#include "drawings/runoutcome_p.h"
#include "drawings/slices.h"

#include <algorithm>
#include <limits>
#include <thread>

#ifdef Q_OS_WIN
#include <QFileInfo>

// Windows' half: QFileInfo of each entry. POSIX looks each name up in its
// folder opened once (runoutcome_posix.cpp).
void lookAtDrawings(const QStringList &entries, qsizetype first, qsizetype last, DrawingTrace *traces)
{
    for (qsizetype row = first; row < last; ++row) {
        const QFileInfo info(entries.at(row));
        DrawingTrace &trace = traces[row];
        trace.isFile = info.isFile();
        if (trace.isFile)
            trace.modified = info.lastModified().toMSecsSinceEpoch();
    }
}
#endif

QList<DrawingTrace> traceDrawings(const QStringList &entries)
{
    QList<DrawingTrace> traces(entries.size());
    DrawingTrace *const trace = traces.data();
    // Finding the lock files needs only the drawings' folders, each read
    // once, not the looks: a thread of its own finds them while the looks
    // are made. Each look waits on the disk or on a file server, so the
    // looks themselves are made in slices on threads, as many as their wait
    // tells (slices.h).
    QStringList lockFileOf(entries.size());
    std::thread lockFinder;
    const auto findLockFiles = [&entries, &lockFileOf] {
        LockFiles lockFiles;
        for (qsizetype row = 0; row < entries.size(); ++row)
            lockFileOf[row] = lockFiles.besideDrawing(entries.at(row));
    };
    if (!entries.isEmpty())
        lockFinder = std::thread(findLockFiles);
    inSlicesByLatency(entries.size(), TraceSliceEntries, [&entries, trace](qsizetype first, qsizetype last) {
        lookAtDrawings(entries, first, last, trace);
    });
    if (lockFinder.joinable())
        lockFinder.join();
    for (qsizetype row = 0; row < entries.size(); ++row) {
        if (trace[row].isFile && !lockFileOf.at(row).isNull())
            trace[row].lock = readLockFile(lockFileOf.at(row), trace[row].modified);
    }
    return traces;
}

RunOutcome::RunOutcome(QStringList entries, QList<DrawingTrace> traces, const QDateTime &runStart,
                       const QDateTime &lookedAt)
    : m_entries(std::move(entries))
    , m_traces(std::move(traces))
    , m_runStart(runStart)
    , m_lookedAt(lookedAt.toMSecsSinceEpoch())
{
    classify();
}

void RunOutcome::setRunStart(const QDateTime &runStart)
{
    m_runStart = runStart;
    classify();
}

void RunOutcome::classify()
{
    const qint64 start = m_runStart.toMSecsSinceEpoch();
    const qint64 latestSave = m_lookedAt + ClockAheadAllowance;
    m_states.resize(m_traces.size());
    m_counts.fill(0);
    m_firstSavedRow = 0;
    m_afterLastSaved = 0;
    m_firstSave = std::numeric_limits<qint64>::max();
    m_lastSave = std::numeric_limits<qint64>::min();
    // The script runs its drawings in order: a save after a drawing that
    // wasn't saved means the run went on past a failure.
    bool failedBefore = false;
    for (qsizetype row = 0; row < m_traces.size(); ++row) {
        const DrawingTrace &trace = m_traces.at(row);
        State state = State::NotSaved;
        const bool timeStep = trace.modified % TimeStepAllowance == 0;
        if (!trace.isFile)
            state = State::Missing;
        else if (trace.modified > latestSave)
            state = State::InTheFuture;
        else if (trace.modified >= start - (timeStep ? TimeStepAllowance : 0))
            state = failedBefore ? State::SavedOutOfOrder : State::Saved;
        else if (trace.lock.exists())
            state = State::InUse;
        m_states[row] = state;
        ++m_counts[size_t(state)];
        if (isSaved(state)) {
            if (m_afterLastSaved == 0)
                m_firstSavedRow = row;
            m_afterLastSaved = row + 1;
            m_firstSave = std::min(m_firstSave, trace.modified);
            m_lastSave = std::max(m_lastSave, trace.modified);
        } else {
            failedBefore = true;
        }
    }
}

std::optional<qsizetype> RunOutcome::stopRow() const
{
    if (m_afterLastSaved == m_entries.size())
        return std::nullopt;
    return m_afterLastSaved;
}

QDateTime RunOutcome::firstSave() const
{
    return savedCount() > 0 ? QDateTime::fromMSecsSinceEpoch(m_firstSave) : QDateTime();
}

QDateTime RunOutcome::lastSave() const
{
    return savedCount() > 0 ? QDateTime::fromMSecsSinceEpoch(m_lastSave) : QDateTime();
}

std::optional<qint64> RunOutcome::millisecondsPerDrawing() const
{
    if (savedCount() < 2)
        return std::nullopt;
    return (m_lastSave - m_firstSave) / (m_afterLastSaved - 1 - m_firstSavedRow);
}

QStringList RunOutcome::remainder() const
{
    QStringList left;
    left.reserve(m_entries.size() - savedCount());
    for (qsizetype row = 0; row < m_entries.size(); ++row) {
        if (!isSaved(m_states.at(row)))
            left.append(m_entries.at(row));
    }
    return left;
}
