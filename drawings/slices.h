#pragma once

#include <QtGlobal>

#include <algorithm>
#include <chrono>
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

// Looks at entries on the disk are cut by what they wait on. A look that
// takes the processor's and the memory's time (a local disk, its folders
// cached: a few microseconds) gains from threads only as far as there are
// cores. A look that waits on a disk or on a file server (every call a
// round trip over the network: milliseconds) gains from every other one
// waiting beside it, on however few cores: there the number of threads is
// what counts. So the first few looks of a list are timed on the caller's
// thread, and the rest are cut by what they took:
// - under WaitingLook a look: as sliceCount cuts them (a slice for every
//   minimum looks, as many as there are cores, at most MaxSlices);
// - slower: as many slices as the rest's expected time holds ThreadCost,
//   what a thread of its own costs, at least one look each, at most
//   MaxWaitingSlices: beyond that the client's and the server's queues
//   hold the requests rather than answer them side by side, and each
//   thread's stack is memory for nothing.
constexpr std::chrono::microseconds WaitingLook{50};
constexpr std::chrono::microseconds ThreadCost{100};
constexpr qsizetype MaxWaitingSlices = 32;
// The looks timed to tell, after the first (which may read its folder).
constexpr qsizetype TimedLooks = 16;

// How many slices count looks are cut into when a look took perLook; see
// above.
inline qsizetype latencySliceCount(qsizetype count, std::chrono::nanoseconds perLook, qsizetype minimum)
{
    if (perLook < WaitingLook)
        return sliceCount(count, minimum);
    const auto expected = perLook * count;
    return std::clamp<qsizetype>(qsizetype(expected / ThreadCost), 1, std::min(count, MaxWaitingSlices));
}

// Runs work(first, last) over [0, count) by rows in order: the first look,
// then the next TimedLooks timed, on the caller's thread, then the rest in
// slices on threads of their own (inSlices) as many as
// latencySliceCount(rest, time per look, minimum) tells. As with inSlices,
// each call must write only its own rows of a shared result.
template <typename Work>
void inSlicesByLatency(qsizetype count, qsizetype minimum, Work work)
{
    const qsizetype timedFrom = std::min<qsizetype>(count, 1);
    const qsizetype timedTo = std::min(count, timedFrom + TimedLooks);
    work(qsizetype(0), timedFrom);
    const auto start = std::chrono::steady_clock::now();
    work(timedFrom, timedTo);
    const auto perLook = (std::chrono::steady_clock::now() - start) / std::max<qsizetype>(timedTo - timedFrom, 1);
    const qsizetype rest = count - timedTo;
    if (rest == 0)
        return;
    inSlices(rest, latencySliceCount(rest, perLook, minimum),
             [&work, timedTo](qsizetype, qsizetype first, qsizetype last) { work(timedTo + first, timedTo + last); });
}
