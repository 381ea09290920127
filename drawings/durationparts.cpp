#include "drawings/durationparts.h"

DurationParts DurationParts::of(qint64 milliseconds)
{
    const qint64 seconds = (milliseconds + 500) / 1000;
    if (milliseconds < 10'000)
        return {Units::Tenths, milliseconds, 0};
    if (seconds < 60)
        return {Units::Seconds, seconds, 0};
    if (seconds < 3600)
        return {Units::MinutesSeconds, seconds / 60, seconds % 60};
    const qint64 minutes = (seconds + 30) / 60;
    return {Units::HoursMinutes, minutes / 60, minutes % 60};
}
