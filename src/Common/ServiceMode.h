#pragma once

#include <atomic>

namespace kyr5 {

// The process-wide service-mode flag: false at start, toggled by typing the service code on
// the main window. Settings, measurement screens and controllers read it to show the
// functions meant for the maker's service staff. Header only, so that any folder can read it
// without linking the application.
inline std::atomic<bool> GServiceMode{false};

inline bool IsServiceMode() {
    return GServiceMode.load(std::memory_order_acquire);
}
inline void SetServiceMode(bool on) {
    GServiceMode.store(on, std::memory_order_release);
}
// Flips the flag and returns the new state.
inline bool ToggleServiceMode() {
    bool old = GServiceMode.load(std::memory_order_acquire);
    while (!GServiceMode.compare_exchange_weak(old, !old, std::memory_order_acq_rel)) {
    }
    return !old;
}

} // namespace kyr5
