#include "cli/aftertexts.h"

#include "cli/clitexts.h"
#include "drawings/durationparts.h"

#include <QDir>
#include <QStringList>

using namespace Qt::StringLiterals;

QString afterOption()
{
    return u"The morning after: read SCRIPT (or a list) the night's run worked through and report, "
           "from each drawing's modification time, which drawings the run saved, which it did not, "
           "where it stopped and how long it took. Takes no PATH."_s;
}

QString sinceOption()
{
    return u"With --after: the run started at TIME (2026-12-15T22:00, '2026-12-15 22:00', or with an "
           "offset such as +01:00), not at the script's modification time."_s;
}

QString csvOption()
{
    return u"With --after: write a table of every drawing (path;state;modified, UTF-8) to FILE; "
           "'-' prints it."_s;
}

QString optionBelongsToAfter(const QString &name)
{
    return u"Option '%1' belongs to --after"_s.arg(name);
}

QString optionGivenTwice(const QString &name)
{
    return u"Option '%1' given more than once"_s.arg(name);
}

QString afterWithWritingOption(const QString &option)
{
    return u"Option 'after' reads a script that was run; '%1' belongs to writing one"_s.arg(option);
}

QString afterWithPaths()
{
    return u"Option 'after' takes no PATH; the drawings are those of its SCRIPT"_s;
}

QString afterWithoutName()
{
    return u"Option 'after' needs a file name"_s;
}

QString sinceUnknown(const QString &given)
{
    return u"Option 'since' takes a date and time such as 2026-12-15T22:00 or '2026-12-15 22:00', "
           "not '%1'"_s.arg(given);
}

QString standardInputWithoutSince()
{
    return u"The standard input has no modification time: give the run's start with --since"_s;
}

QString csvWithoutName()
{
    return u"Option 'csv' needs a file name; '-' prints the table"_s;
}

QString outputAndCsvBothPrint()
{
    return u"Options 'o' and 'csv' can't both print to the standard output"_s;
}

QString cannotReadModificationTime(const QString &source)
{
    return u"cannot read the modification time of %1"_s.arg(source);
}

QString lockText(const DrawingLock &lock)
{
    QString text = u"in use (lock file %1)"_s.arg(QDir::toNativeSeparators(lock.path));
    const LockHolder &holder = lock.holder;
    if (!holder.isEmpty()) {
        QStringList held = {u"held"_s};
        if (!holder.user.isEmpty())
            held.append(u"by "_s + holder.user);
        if (!holder.machine.isEmpty())
            held.append(u"on "_s + holder.machine);
        if (holder.since.isValid())
            held.append(u"since "_s + holder.since.toString(u"yyyy-MM-dd HH:mm"_s));
        text += u", "_s + held.join(u' ');
    }
    if (lock.probablyStale)
        text += u", probably stale (older than the drawing)"_s;
    return text;
}

QString stateText(RunOutcome::State state)
{
    using State = RunOutcome::State;
    switch (state) {
    case State::Saved: return u"saved"_s;
    case State::SavedOutOfOrder: return u"saved out of order"_s;
    case State::NotSaved: return u"not saved"_s;
    case State::InUse: return u"in use"_s;
    case State::Missing: return u"missing"_s;
    }
    return QString();
}

QString momentText(const QDateTime &moment)
{
    return moment.toLocalTime().toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

QString durationText(qint64 milliseconds)
{
    using Units = DurationParts::Units;
    const DurationParts parts = DurationParts::of(milliseconds);
    switch (parts.units) {
    case Units::Tenths: return u"%1 s"_s.arg(double(parts.first) / 1000, 0, 'f', 1);
    case Units::Seconds: return u"%1 s"_s.arg(parts.first);
    case Units::MinutesSeconds: return u"%1 min %2 s"_s.arg(parts.first).arg(parts.second);
    case Units::HoursMinutes: return u"%1 h %2 min"_s.arg(parts.first).arg(parts.second);
    }
    return QString();
}

namespace {

// What the report says of one drawing, or nothing for a drawing not worth a
// line of its own; namedNotSaved: the row up to which drawings not saved are
// named.
QString drawingText(const RunOutcome &outcome, qsizetype row, qsizetype namedNotSaved)
{
    using State = RunOutcome::State;
    const DrawingTrace &trace = outcome.traces().at(row);
    // A lock file beside a saved drawing would stop the next run all the same.
    const QString lock = trace.lock.exists() ? u", yet "_s + lockText(trace.lock) : QString();
    const State state = outcome.states().at(row);
    switch (state) {
    case State::Saved: return lock.isEmpty() ? QString() : stateText(state) + lock;
    case State::SavedOutOfOrder:
        return u"%1, at %2, after a drawing that was not saved"_s.arg(
                   stateText(state), momentText(QDateTime::fromMSecsSinceEpoch(trace.modified)))
            + lock;
    case State::NotSaved: return row < namedNotSaved ? stateText(state) : QString();
    case State::InUse: return stateText(State::NotSaved) + u", "_s + lockText(trace.lock);
    case State::Missing:
        return trace.osError == 0 ? stateText(state)
                                  : u"%1 (%2)"_s.arg(stateText(state), qt_error_string(trace.osError));
    }
    return QString();
}

} // namespace

OutcomeReport outcomeReport(const RunOutcome &outcome, bool startGiven)
{
    using State = RunOutcome::State;
    OutcomeReport lines;
    const qsizetype total = outcome.entries().size();
    const std::optional<qsizetype> stop = outcome.stopRow();
    for (qsizetype row = 0; row < total; ++row) {
        const QString text = drawingText(outcome, row, stop.value_or(total));
        if (!text.isEmpty())
            lines.drawings.append(QDir::toNativeSeparators(outcome.entries().at(row)) + u": "_s + text);
    }

    lines.summary.append(u"run started %1 (%2)"_s.arg(
        momentText(outcome.runStart()), startGiven ? u"--since"_s : u"the script's modification time"_s));
    QString saved = u"saved %1 of %2"_s.arg(outcome.savedCount()).arg(CliTexts::counted(total, u"drawing"_s));
    if (outcome.count(State::SavedOutOfOrder) > 0)
        saved += u" (%1 out of order)"_s.arg(outcome.count(State::SavedOutOfOrder));
    if (!outcome.allSaved()) {
        saved += u"; not saved: %1"_s.arg(total - outcome.savedCount());
        QStringList why;
        if (outcome.count(State::Missing) > 0)
            why.append(u"%1 missing"_s.arg(outcome.count(State::Missing)));
        if (outcome.count(State::InUse) > 0)
            why.append(u"%1 in use"_s.arg(outcome.count(State::InUse)));
        if (!why.isEmpty())
            saved += u" ("_s + why.join(u", "_s) + u')';
    }
    lines.summary.append(saved);
    if (stop) {
        lines.summary.append(u"stopped at drawing %1 of %2, %3: no drawing from there on was saved"_s.arg(*stop + 1)
                                 .arg(total)
                                 .arg(CliTexts::quoted(outcome.entries().at(*stop))));
    }
    if (const std::optional<qint64> each = outcome.millisecondsPerDrawing()) {
        lines.summary.append(u"saves from %1 to %2 (%3), %4 per drawing"_s.arg(
            momentText(outcome.firstSave()), momentText(outcome.lastSave()),
            durationText(outcome.firstSave().msecsTo(outcome.lastSave())), durationText(*each)));
    } else if (outcome.savedCount() == 1) {
        lines.summary.append(u"one save, at %1"_s.arg(momentText(outcome.firstSave())));
    }
    return lines;
}
