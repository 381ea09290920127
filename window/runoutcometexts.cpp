#include "window/runoutcometexts.h"

#include <QDir>
#include <QLocale>
#include <QStringList>

using namespace Qt::StringLiterals;

QString lockDetailsText(const DrawingLock &lock)
{
    const LockHolder &holder = lock.holder;
    QStringList held;
    if (!holder.user.isEmpty())
        held.append(holder.user);
    if (!holder.machine.isEmpty())
        held.append(u"na "_s + holder.machine);
    if (holder.since.isValid())
        held.append(u"od "_s + holder.since.toString(u"d. M. H:mm"_s));
    QString text = held.isEmpty() ? QString() : u": "_s + held.join(u' ');
    if (lock.probablyStale)
        text += u", pravděpodobně zbylý zámek"_s;
    return text;
}

QString outcomeStateText(RunOutcome::State state, const DrawingLock &lock)
{
    using State = RunOutcome::State;
    // A lock file beside a saved drawing would stop the next run all the same.
    const QString locked = lock.exists() ? u"; otevřen"_s + lockDetailsText(lock) : QString();
    switch (state) {
    case State::Saved: return u"uložen"_s + locked;
    case State::SavedOutOfOrder: return u"uložen mimo pořadí"_s + locked;
    case State::NotSaved: return u"neuložen"_s;
    case State::InUse: return u"otevřen"_s + lockDetailsText(lock);
    case State::Missing: return u"chybí"_s;
    }
    return QString();
}

QString outcomeMomentText(const QDateTime &moment)
{
    return moment.toLocalTime().toString(u"d. M. yyyy H:mm:ss"_s);
}

QString outcomeDurationText(qint64 milliseconds)
{
    const qint64 seconds = (milliseconds + 500) / 1000;
    if (milliseconds < 10'000)
        return QLocale(QLocale::Czech).toString(double(milliseconds) / 1000, 'f', 1) + u" s"_s;
    if (seconds < 60)
        return u"%1 s"_s.arg(seconds);
    if (seconds < 3600)
        return u"%1 min %2 s"_s.arg(seconds / 60).arg(seconds % 60);
    const qint64 minutes = (seconds + 30) / 60;
    return u"%1 h %2 min"_s.arg(minutes / 60).arg(minutes % 60);
}

QString outcomeSummaryText(const RunOutcome &outcome)
{
    using State = RunOutcome::State;
    const qsizetype total = outcome.entries().size();
    QStringList lines;
    QString saved = u"Uloženo výkresů: %1 z %2."_s.arg(outcome.savedCount()).arg(total);
    QStringList kinds;
    if (outcome.count(State::SavedOutOfOrder) > 0)
        kinds.append(u"Mimo pořadí: %1"_s.arg(outcome.count(State::SavedOutOfOrder)));
    if (outcome.count(State::NotSaved) > 0)
        kinds.append(u"Neuloženo: %1"_s.arg(outcome.count(State::NotSaved)));
    if (outcome.count(State::InUse) > 0)
        kinds.append(u"Otevřeno: %1"_s.arg(outcome.count(State::InUse)));
    if (outcome.count(State::Missing) > 0)
        kinds.append(u"Chybí: %1"_s.arg(outcome.count(State::Missing)));
    if (!kinds.isEmpty())
        saved += u' ' + kinds.join(u" · "_s);
    lines.append(saved);
    if (const std::optional<qsizetype> stop = outcome.stopRow()) {
        lines.append(u"Běh se zastavil u výkresu %1 z %2 (%3); od něj dál nebylo nic uloženo."_s
                         .arg(*stop + 1)
                         .arg(total)
                         .arg(QDir::toNativeSeparators(outcome.entries().at(*stop))));
    }
    if (const std::optional<qint64> each = outcome.millisecondsPerDrawing()) {
        lines.append(u"Ukládal od %1 do %2 (%3), %4 na výkres."_s.arg(
            outcomeMomentText(outcome.firstSave()), outcomeMomentText(outcome.lastSave()),
            outcomeDurationText(outcome.firstSave().msecsTo(outcome.lastSave())), outcomeDurationText(*each)));
    } else if (outcome.savedCount() == 1) {
        lines.append(u"Uložil jediný výkres, %1."_s.arg(outcomeMomentText(outcome.firstSave())));
    }
    return lines.join(u'\n');
}
