#include "drawings/localclock.h"

#include <QString>

#include <array>

namespace {

// The shifts a change of summer time makes somewhere (an hour mostly, half
// an hour on Lord Howe Island).
constexpr std::array<qint64, 4> Shifts = {-3'600'000, 3'600'000, -1'800'000, 1'800'000};

} // namespace

WallTime wallTime(QDate date, QTime time)
{
    const QDateTime local(date, time);
    if (!local.isValid() || local.time() != time || local.date() != date)
        return {WallTime::Kind::Skipped, {}, {}};
    for (const qint64 shift : Shifts) {
        const QDateTime other = QDateTime::fromMSecsSinceEpoch(local.toMSecsSinceEpoch() + shift);
        if (other.date() == date && other.time() == time)
            return shift < 0 ? WallTime{WallTime::Kind::Twice, other, local} : WallTime{WallTime::Kind::Twice, local, other};
    }
    return {WallTime::Kind::Once, local, {}};
}

bool shownTwiceOnTheClock(const QDateTime &moment)
{
    const QDateTime local = moment.toLocalTime();
    return wallTime(local.date(), local.time()).kind == WallTime::Kind::Twice;
}

QString offsetText(const QDateTime &moment)
{
    const int offset = moment.offsetFromUtc();
    const int minutes = (offset < 0 ? -offset : offset) / 60;
    return QStringLiteral("%1%2:%3")
        .arg(offset < 0 ? QChar(u'-') : QChar(u'+'))
        .arg(minutes / 60, 2, 10, QChar(u'0'))
        .arg(minutes % 60, 2, 10, QChar(u'0'));
}
