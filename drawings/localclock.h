#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <optional>

// The local clock around a change of summer time, for the times a user
// gives and reads.

// What the local clock's wall time (date, time) names.
struct WallTime
{
    enum class Kind {
        // One moment.
        Once,
        // None: the clock skips it when summer time starts.
        Skipped,
        // Two moments: the clock shows it twice when summer time ends.
        Twice,
    };
    Kind kind = Kind::Once;
    // Once: the moment. Twice: the earlier of the two.
    QDateTime first;
    // Twice: the later one.
    QDateTime second;
};

WallTime wallTime(QDate date, QTime time);

// Whether the local clock showed moment's wall time twice, so a report must
// give its offset from UTC for it to name one moment.
bool shownTwiceOnTheClock(const QDateTime &moment);

// The moment's offset from UTC as ISO 8601 writes it: "+01:00".
QString offsetText(const QDateTime &moment);
