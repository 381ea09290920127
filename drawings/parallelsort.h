#pragma once

#include <algorithm>
#include <cstddef>
#include <thread>

// std::sort, but a long range is sorted in two halves on two threads and
// then merged: sorting a folder of a million names waits on memory far more
// than it computes, and a second core halves that wait. Short ranges, where
// a thread costs more than it saves, stay on the caller's thread. less must
// be safe to call from two threads at once (reading shared data only).
template <typename RandomIt, typename Less>
void parallelSort(RandomIt first, RandomIt last, Less less)
{
    constexpr std::ptrdiff_t TwoThreadsFrom = 64 * 1024;
    const std::ptrdiff_t count = last - first;
    if (count < TwoThreadsFrom || std::thread::hardware_concurrency() < 2) {
        std::sort(first, last, less);
        return;
    }
    const RandomIt middle = first + count / 2;
    std::thread secondHalf([middle, last, &less] { std::sort(middle, last, less); });
    std::sort(first, middle, less);
    secondHalf.join();
    std::inplace_merge(first, middle, last, less);
}
