#pragma once

#include <QStringList>

// Each string of a long list is a block of its own somewhere on the heap: a
// pass over the list waits on memory for every string, far longer than it
// computes. Asking early for the string a few places ahead lets the memory
// work while the present one is handled. Only a hint: where the compiler
// has no prefetch this does nothing, the plain path, and no caller's result
// depends on it.
inline void prefetchAhead(const QStringList &strings, qsizetype index)
{
    constexpr qsizetype Ahead = 8;
#if defined(__GNUC__)
    if (index + Ahead < strings.size()) {
        const char *data = reinterpret_cast<const char *>(strings.at(index + Ahead).constData());
        __builtin_prefetch(data);
        __builtin_prefetch(data + 64);
        __builtin_prefetch(data + 128);
    }
#else
    Q_UNUSED(strings);
    Q_UNUSED(index);
#endif
}
