#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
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

// Stable sort of items by the exact order of their finite double Key: a distribution
// sort (buckets over the key range, which preserve the order since the bucket index is a
// monotone function of the key) followed by a stable sort inside each bucket. Equal keys
// keep their previous order, as with std::stable_sort.
template <typename T, typename TKey> void StableSortByKey(std::vector<T>& Items, TKey Key) {
    const std::size_t n = Items.size();
    if (n < 2) {
        return;
    }
    const auto byKey = [&Key](const T& a, const T& b) { return Key(a) < Key(b); };
    double lo = Key(Items[0]);
    double hi = lo;
    for (const T& item : Items) {
        lo = std::min(lo, static_cast<double>(Key(item)));
        hi = std::max(hi, static_cast<double>(Key(item)));
    }
    const std::size_t buckets = n / 2 + 1;
    const double scale = static_cast<double>(buckets) / (hi - lo);
    if (!std::isfinite(scale) || !(scale > 0.0) || n > 0xFFFFFFFFu) {
        // All keys equal (nothing to do) or a range that overflows: compare directly.
        std::stable_sort(Items.begin(), Items.end(), byKey);
        return;
    }
    std::vector<std::uint32_t> bucket(n);
    std::vector<std::uint32_t> start(buckets + 1, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const double b = (Key(Items[i]) - lo) * scale;
        bucket[i] = static_cast<std::uint32_t>(b < static_cast<double>(buckets) ? b : buckets - 1);
        ++start[bucket[i] + 1];
    }
    for (std::size_t b = 0; b < buckets; ++b) {
        start[b + 1] += start[b];
    }
    std::vector<T> sorted(n);
    {
        std::vector<std::uint32_t> next(start.begin(), start.end() - 1);
        for (std::size_t i = 0; i < n; ++i) {
            sorted[next[bucket[i]]++] = Items[i];
        }
    }
    for (std::size_t b = 0; b < buckets; ++b) {
        const std::size_t first = start[b];
        const std::size_t last = start[b + 1];
        if (last - first == 2) {
            if (byKey(sorted[first + 1], sorted[first])) {
                std::swap(sorted[first], sorted[first + 1]);
            }
        } else if (last - first > 2) {
            std::stable_sort(sorted.begin() + static_cast<std::ptrdiff_t>(first),
                             sorted.begin() + static_cast<std::ptrdiff_t>(last), byKey);
        }
    }
    Items.swap(sorted);
}

// Sorts Items of finite keys: stably by the exact order of Key, then every maximal run
// whose consecutive keys are tolerantly equal (SameLead(a, b)) again by TolerantLess with
// the safe merge sort.
template <typename T, typename TKey, typename TSameLead, typename TTolerantLess>
void TolerantSort(std::vector<T>& Items, TKey Key, TSameLead SameLead, TTolerantLess TolerantLess) {
    StableSortByKey(Items, Key);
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
