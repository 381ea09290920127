#pragma once

#include <algorithm>
#include <cstddef>
#include <thread>

// From this many elements on, parallelSort works on two threads.
constexpr std::ptrdiff_t ParallelSortFrom = 64 * 1024;

// Sorts [first, last) by less. For a total order (ties between different
// elements broken, by position or code units, as every caller does) the
// result is std::stable_sort's, its plain twin; elements less can't tell
// apart end up in no particular order, as with std::sort.
// A long range is sorted in two halves on two threads and then merged:
// sorting a folder of a million names waits on memory far more than it
// computes, and a second core shares that wait. A short range, where a
// thread costs more than it saves, is std::sort on the caller's thread.
// less must be safe to call from two threads at once (reading shared data
// only).
template <typename RandomIt, typename Less>
void parallelSort(RandomIt first, RandomIt last, Less less)
{
    const std::ptrdiff_t count = last - first;
    if (count < ParallelSortFrom || std::thread::hardware_concurrency() < 2) {
        std::sort(first, last, less);
        return;
    }
    const RandomIt middle = first + count / 2;
    std::thread secondHalf([middle, last, &less] { std::sort(middle, last, less); });
    std::sort(first, middle, less);
    secondHalf.join();
    std::inplace_merge(first, middle, last, less);
}
