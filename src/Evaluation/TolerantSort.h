#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace kyr5 {

// Sorting under the tolerant comparison. That comparison is not transitive (a chain of
// values each within the tolerance of the next), so std::sort must not see it. Two
// tools: a stable merge sort that is safe with any comparison, and a fast path for
// finite data that sorts exactly first and then re-sorts only the runs whose leading
// keys are tolerantly equal. On data without such chains both give an order that is
// sorted under the tolerant comparison.

// Stable bottom-up merge sort of [First, Last) by Less(a, b); safe for any Less.
template <typename T, typename TLess>
void SafeMergeSort(typename std::vector<T>::iterator First, typename std::vector<T>::iterator Last,
                   TLess Less) {
    const std::size_t n = static_cast<std::size_t>(Last - First);
    if (n < 2) {
        return;
    }
    std::vector<T> buffer(First, Last);
    std::vector<T> target(n);
    for (std::size_t width = 1; width < n; width *= 2) {
        for (std::size_t lo = 0; lo < n; lo += 2 * width) {
            const std::size_t mid = std::min(lo + width, n);
            const std::size_t hi = std::min(lo + 2 * width, n);
            std::size_t a = lo;
            std::size_t b = mid;
            std::size_t out = lo;
            while (a < mid && b < hi) {
                target[out++] = Less(buffer[b], buffer[a]) ? buffer[b++] : buffer[a++];
            }
            while (a < mid) {
                target[out++] = buffer[a++];
            }
            while (b < hi) {
                target[out++] = buffer[b++];
            }
        }
        buffer.swap(target);
    }
    std::copy(buffer.begin(), buffer.end(), First);
}

// Sorts Items stably: exactly by ExactLess (a strict weak order on finite data), then every
// maximal run whose consecutive elements have tolerantly equal leading keys
// (SameLead(a, b)) again by TolerantLess with the safe merge sort.
template <typename T, typename TExactLess, typename TSameLead, typename TTolerantLess>
void TolerantSort(std::vector<T>& Items, TExactLess ExactLess, TSameLead SameLead,
                  TTolerantLess TolerantLess) {
    std::stable_sort(Items.begin(), Items.end(), ExactLess);
    std::size_t start = 0;
    while (start < Items.size()) {
        std::size_t end = start + 1;
        while (end < Items.size() && SameLead(Items[end - 1], Items[end])) {
            ++end;
        }
        if (end - start > 1) {
            SafeMergeSort<T>(Items.begin() + static_cast<std::ptrdiff_t>(start),
                             Items.begin() + static_cast<std::ptrdiff_t>(end), TolerantLess);
        }
        start = end;
    }
}

} // namespace kyr5
