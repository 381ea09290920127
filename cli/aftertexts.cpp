#include "cli/aftertexts.h"

#include "cli/clitexts.h"

#include <QDir>
#include <QStringList>

using namespace Qt::StringLiterals;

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
    const qint64 seconds = (milliseconds + 500) / 1000;
    if (milliseconds < 10'000)
        return u"%1 s"_s.arg(double(milliseconds) / 1000, 0, 'f', 1);
    if (seconds < 60)
        return u"%1 s"_s.arg(seconds);
    if (seconds < 3600)
        return u"%1 min %2 s"_s.arg(seconds / 60).arg(seconds % 60);
    const qint64 minutes = (seconds + 30) / 60;
    return u"%1 h %2 min"_s.arg(minutes / 60).arg(minutes % 60);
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
    switch (outcome.states().at(row)) {
    case State::Saved: return lock.isEmpty() ? QString() : u"saved"_s + lock;
    case State::SavedOutOfOrder:
        return u"saved out of order, at %1, after a drawing that was not saved"_s.arg(
                   momentText(QDateTime::fromMSecsSinceEpoch(trace.modified)))
            + lock;
    case State::NotSaved: return row < namedNotSaved ? u"not saved"_s : QString();
    case State::InUse: return u"not saved, "_s + lockText(trace.lock);
    case State::Missing:
        return trace.osError == 0 ? u"missing"_s : u"missing (%1)"_s.arg(qt_error_string(trace.osError));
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
