#include "drawings/runoutcome.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <thread>

#ifdef Q_OS_WIN
#include <QFileInfo>
#else
#include "drawings/posixfiles.h"

#include <QFile>

#include <cerrno>

#include <sys/stat.h>
#endif

namespace {

// Fills trace with where entry is, and when it was last changed.
void lookAtDrawing(const QString &entry, DrawingTrace &trace)
{
#ifdef Q_OS_WIN
    const QFileInfo info(entry);
    trace.isFile = info.isFile();
    if (trace.isFile)
        trace.modified = info.lastModified().toMSecsSinceEpoch();
#else
    struct stat status;
    if (::stat(QFile::encodeName(entry).constData(), &status) != 0) {
        trace.osError = errno == ENOENT || errno == ENOTDIR ? 0 : errno;
    } else if (S_ISREG(status.st_mode)) {
        trace.isFile = true;
        trace.modified = modifiedMilliseconds(status);
    }
#endif
}

} // namespace

QList<DrawingTrace> traceDrawings(const QStringList &entries)
{
    QList<DrawingTrace> traces(entries.size());
    DrawingTrace *const trace = traces.data();
    // Rows are taken a chunk at a time by whichever thread is free.
    std::atomic<qsizetype> nextRow = 0;
    const auto lookAtRemainingRows = [&entries, trace, &nextRow] {
        constexpr qsizetype Chunk = 256;
        for (qsizetype from = nextRow.fetch_add(Chunk); from < entries.size(); from = nextRow.fetch_add(Chunk)) {
            for (qsizetype row = from; row < std::min(from + Chunk, entries.size()); ++row)
                lookAtDrawing(entries.at(row), trace[row]);
        }
    };
    // A night's script holds thousands of drawings, each look a wait on the
    // file system (a share's round trip, or the kernel's path walk), so a
    // long list is looked at on two threads. Finding the lock files needs
    // only the drawings' folders, each read once, not the looks: this thread
    // finds them while the other looks, then joins it. Short lists aren't
    // worth a thread.
    constexpr qsizetype TwoThreadsFrom = 4096;
    std::thread helper;
    if (entries.size() >= TwoThreadsFrom && std::thread::hardware_concurrency() >= 2)
        helper = std::thread(lookAtRemainingRows);
    LockFiles lockFiles;
    QStringList lockFileOf(entries.size());
    for (qsizetype row = 0; row < entries.size(); ++row)
        lockFileOf[row] = lockFiles.besideDrawing(entries.at(row));
    lookAtRemainingRows();
    if (helper.joinable())
        helper.join();
    for (qsizetype row = 0; row < entries.size(); ++row) {
        if (trace[row].isFile && !lockFileOf.at(row).isNull())
            trace[row].lock = readLockFile(lockFileOf.at(row), trace[row].modified);
    }
    return traces;
}

RunOutcome::RunOutcome(QStringList entries, QList<DrawingTrace> traces, const QDateTime &runStart)
    : m_entries(std::move(entries))
    , m_traces(std::move(traces))
    , m_runStart(runStart)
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
    const qint64 earliestSave = m_runStart.toMSecsSinceEpoch() - TimeStepAllowance;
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
        if (!trace.isFile)
            state = State::Missing;
        else if (trace.modified >= earliestSave)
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
