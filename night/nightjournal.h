#pragma once

#include "drawings/osresult.h"
#include "night/nightplan.h"

#include <QFile>
#include <QString>

#include <memory>

#include <variant>

// A night's journal: one line per change of a drawing's state, each
// written as it happens and synced to the disk right after, so a night cut
// off (the runner killed, the machine restarted) loses nothing that
// happened. The write reaches the system before record() returns, which a
// killed runner can't undo; the sync follows within a few dozen
// milliseconds on a thread of its own, one sync covering every line
// written before it, so the night's loop never waits on the disk (a sync
// per line would cost a night of short jobs more than the jobs). Its first line holds the settings and the list; every later
// line one drawing's new state with what is known of it. Lines are JSON
// objects, so a drawing's name (which the check may have skipped for
// holding a line break) can't break one.
class NightJournal final
{
public:
    NightJournal();
    // Waits for the last sync.
    ~NightJournal();
    NightJournal(const NightJournal &) = delete;
    NightJournal &operator=(const NightJournal &) = delete;

    // Creates fileName (which must not exist) and writes plan's settings,
    // its list, and the states already known (skipped, duplicates).
    OsResult<> create(const QString &fileName, const NightPlan &plan);
    // Opens fileName to go on with a night read from it.
    OsResult<> reopen(const QString &fileName);
    // Records row's state as it is in drawing, and has it synced. The
    // write's failure, or the first failed sync since the last call.
    OsResult<> record(qsizetype row, const NightRecord &drawing);
    // Records the state of each of rows of plan, synced once after all:
    // the end of an interrupted night.
    OsResult<> recordAll(const QList<qsizetype> &rows, const NightPlan &plan);

    // The night fileName holds: its settings, its list and the last state
    // recorded of each drawing; a drawing recorded running was cut off and
    // waits again. A line cut off by the end (a crash during its write) is
    // ignored; any other line that is no record makes the journal no
    // night's.
    static std::variant<NightPlan, NightRefusal> read(const QString &fileName);

private:
    enum class Sync { Now, Later, Behind };
    OsResult<> writeLine(const QByteArray &line, Sync sync = Sync::Now);

    QString m_name;
    QFile m_file;
    std::unique_ptr<class JournalSyncer> m_syncer;
};
