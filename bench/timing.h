#pragma once

#include <QString>

#include <algorithm>
#include <chrono>
#include <limits>

// How the bench's rows time a step and print what they measured.

// The wall time action takes, in seconds.
template <typename Action>
double secondsOf(Action action)
{
    const auto start = std::chrono::steady_clock::now();
    action();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Best of the repetitions: the machine is shared and only ever slows us down.
struct Best
{
    double seconds = std::numeric_limits<double>::infinity();
    void take(double s) { seconds = std::min(seconds, s); }
};

// "12.3 µs", "4.5 ms", "1.23 s".
inline QString duration(double seconds)
{
    using namespace Qt::StringLiterals;
    if (seconds < 1e-3)
        return QString::number(seconds * 1e6, 'f', 1) + u" µs"_s;
    if (seconds < 1)
        return QString::number(seconds * 1e3, 'f', 1) + u" ms"_s;
    return QString::number(seconds, 'f', 2) + u" s"_s;
}

inline QString mib(double value)
{
    using namespace Qt::StringLiterals;
    return QString::number(value, 'f', 1) + u" MiB"_s;
}
