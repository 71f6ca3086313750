/*
 * Holds the process-wide separator in two atomics: the base separator that SetDecimalSeparator
 * stores, and a count of live TPointDecimalHold objects. While the count is above zero
 * DecimalSeparator returns '.', otherwise the base.
 */
#include "Common/DecimalSeparator.h"

#include <atomic>

namespace kyr5 {

namespace {
std::atomic<char> baseSeparator{'.'};
// A count rather than a flag, so overlapping holds on several threads end correctly: two holds
// give 2, and '.' stays until both are gone.
std::atomic<int> pointHolds{0};
} // namespace

char DecimalSeparator() {
    return pointHolds.load(std::memory_order_acquire) > 0
               ? '.'
               : baseSeparator.load(std::memory_order_acquire);
}

void SetDecimalSeparator(char separator) {
    baseSeparator.store(separator, std::memory_order_release);
}

TPointDecimalHold::TPointDecimalHold() {
    pointHolds.fetch_add(1, std::memory_order_acq_rel);
}

TPointDecimalHold::~TPointDecimalHold() {
    pointHolds.fetch_sub(1, std::memory_order_acq_rel);
}

} // namespace kyr5
