#pragma once

#include "drawings/lockfiles.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// One drawing of a script as the disk shows it the morning after the run.
// Nothing is read from the drawing itself: its modification time is the
// run's trace, as the CAD application's save rewrites every drawing the
// script cleaned.
struct DrawingTrace
{
    // False when the entry names no regular file: nothing there, a folder
    // named like a drawing, or a folder on the way that can't be searched.
    bool isFile = false;
    // When isFile is false: the system's code if looking failed for another
    // reason than the name not being there (EACCES); else 0.
    int osError = 0;
    // The file's modification time, in milliseconds since the epoch.
    qint64 modified = 0;
    // A lock file beside the file (LockFiles), with its holder.
    DrawingLock lock;
};

// Looks at each entry on the disk: one stat each, relative to its folder
// (on Windows the file's attributes), plus the lock files beside them, on
// as many threads as the looks' waits tell (inSlicesByLatency); nothing is
// changed there, access times included where the system allows it.
QList<DrawingTrace> traceDrawings(const QStringList &entries);

// What an unattended run of the script did with each of its drawings, told
// from the traces against the time the run started: a drawing modified at or
// after the start was saved by the run. The outcome is worked out again for
// another start without looking at the disk once more.
class RunOutcome final
{
public:
    // Each drawing's state, in the order they are counted and shown.
    enum class State {
        // Modified at or after the run's start.
        Saved,
        // Saved, but after an earlier drawing of the script that was not:
        // the run went past a failure there.
        SavedOutOfOrder,
        // Modified before the run's start.
        NotSaved,
        // Not saved, with a lock file beside it: open somewhere, or left
        // locked by a CAD session that ended while it was open.
        InUse,
        // No regular file by that name.
        Missing,
        // Modified later than the moment it was looked at (beyond a file
        // server's clock running a little ahead): a clock set wrong, or a
        // time copied from elsewhere, which tells nothing of the run.
        InTheFuture,
    };
    static constexpr qsizetype StateCount = 6;

    // File systems that keep times in 2-second steps (FAT, exFAT, and
    // shares of them) may record a save made just after the run's start up
    // to 2 s before it: those count as saved by the run. Only a time that is
    // such a step itself (whole, even seconds) gets it: a file system that
    // keeps finer times tells a save before the start from one after it.
    static constexpr qint64 TimeStepAllowance = 2000;
    // How far a modification may lie after the look and still count as a
    // save: a file server's clock a little ahead of this machine's.
    static constexpr qint64 ClockAheadAllowance = 60'000;

    static bool isSaved(State state) { return state == State::Saved || state == State::SavedOutOfOrder; }

    RunOutcome() = default;
    // entries are the script's drawings in its order, traces their traces
    // (traceDrawings), runStart when the run began, lookedAt when the
    // traces were taken.
    RunOutcome(QStringList entries, QList<DrawingTrace> traces, const QDateTime &runStart,
               const QDateTime &lookedAt = QDateTime::currentDateTimeUtc());

    // The same drawings told against another start.
    void setRunStart(const QDateTime &runStart);

    const QDateTime &runStart() const { return m_runStart; }
    const QStringList &entries() const { return m_entries; }
    const QList<DrawingTrace> &traces() const { return m_traces; }
    const QList<State> &states() const { return m_states; }

    qsizetype count(State state) const { return m_counts.at(size_t(state)); }
    // Saved in order and out of order.
    qsizetype savedCount() const { return count(State::Saved) + count(State::SavedOutOfOrder); }
    bool allSaved() const { return savedCount() == m_entries.size(); }
    // Where the run stopped: the first of the drawings at the script's end
    // none of which was saved (the first drawing when none was); none when
    // the last drawing was saved, or the script has none.
    std::optional<qsizetype> stopRow() const;
    // The earliest and the latest modification among the drawings saved;
    // invalid when none was.
    QDateTime firstSave() const;
    QDateTime lastSave() const;
    // The time from the first save to the last, shared among the drawings
    // the run went through meanwhile: those after the first saved one in the
    // script, up to the last saved one, each took its turn, whether the run
    // saved it or failed on it. None with fewer than two saves.
    std::optional<qint64> millisecondsPerDrawing() const;
    // The drawings not saved, in the script's order: what is left to run.
    QStringList remainder() const;

private:
    void classify();

    QStringList m_entries;
    QList<DrawingTrace> m_traces;
    QDateTime m_runStart;
    qint64 m_lookedAt = 0;
    QList<State> m_states;
    std::array<qsizetype, StateCount> m_counts{};
    // The row of the first drawing saved, and the one after the last; both 0
    // when none was.
    qsizetype m_firstSavedRow = 0;
    qsizetype m_afterLastSaved = 0;
    qint64 m_firstSave = 0;
    qint64 m_lastSave = 0;
};
