#pragma once

#include <QtGlobal>

#include <algorithm>
#include <thread>
#include <vector>

// Long lists cut into slices, each worked on a thread of its own: a pass
// over a long list waits on memory (each string a block of its own on the
// heap) or on the kernel (a look-up per name) far longer than it computes,
// and several cores' waits overlap.

// The most slices a list is cut into: beyond that the threads wait on each
// other in the kernel and on the memory bus rather than side by side.
constexpr qsizetype MaxSlices = 8;

// How many slices count elements are cut into: one for every minimum
// elements, as many as there are cores, at most MaxSlices. A list shorter
// than two slices is one slice, without asking how many cores there are:
// that reads a file of the system's, which would cost more than a short
// list's whole pass, and lists are often asked for one element at a time.
inline qsizetype sliceCount(qsizetype count, qsizetype minimum)
{
    if (count < 2 * minimum)
        return 1;
    const qsizetype cores = std::max(1u, std::thread::hardware_concurrency());
    return std::clamp<qsizetype>(count / minimum, 1, std::min(cores, MaxSlices));
}

// Runs work(slice, first, last) over [0, count) cut into slices of equal
// length, the first on the caller's thread and each other one on a thread
// of its own, and returns once every one has ended. Each slice must write
// only its own part of a shared result, which then doesn't depend on how
// the list was cut.
template <typename Work>
void inSlices(qsizetype count, qsizetype slices, Work work)
{
    const auto bound = [count, slices](qsizetype slice) { return count * slice / slices; };
    std::vector<std::thread> threads;
    for (qsizetype slice = 1; slice < slices; ++slice)
        threads.emplace_back([&work, &bound, slice] { work(slice, bound(slice), bound(slice + 1)); });
    work(qsizetype(0), bound(0), bound(1));
    for (std::thread &thread : threads)
        thread.join();
}
