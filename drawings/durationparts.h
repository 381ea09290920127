#pragma once

#include <QtGlobal>

// A length of time cut into the units people read it in, the rule every
// interface words alike: under 10 s in tenths of a second, under a minute
// in whole seconds, under an hour in minutes and seconds, else in hours and
// minutes, each rounded to the nearest of its last unit.
struct DurationParts
{
    enum class Units {
        // first: the milliseconds, shown as seconds to one decimal.
        Tenths,
        // first: seconds.
        Seconds,
        // first: minutes, second: seconds.
        MinutesSeconds,
        // first: hours, second: minutes.
        HoursMinutes,
    };

    Units units = Units::Tenths;
    qint64 first = 0;
    qint64 second = 0;

    static DurationParts of(qint64 milliseconds);
};
