#include "cli/aftertexts.h"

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
