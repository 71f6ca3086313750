/*
 * Maps a battery state and level and an RSSI value to status picture indexes and a percent text,
 * using pure static functions.
 */
#include "Shell/DeviceStatusIcons.h"

#include <algorithm>
#include <cmath>

#include "Common/Format.h"

namespace kyr5 {

namespace {
constexpr int kStateCharging = 1;
constexpr int kStateNotCharging = 2;
} // namespace

int TDeviceStatusIcons::BatteryPercent(double level) {
    // NaN and infinity read as 0 %.
    if (!std::isfinite(level)) {
        return 0;
    }
    // For example, 66.5 rounds to 67 and shows full; 105 is limited to 100.
    return static_cast<int>(std::lround(std::clamp(level, 0.0, 100.0)));
}

std::string TDeviceStatusIcons::BatteryText(double level) {
    return Format("%d %%", BatteryPercent(level));
}

int TDeviceStatusIcons::BatteryImage(int batteryState, double level) {
    if (batteryState == kStateCharging) {
        return kBatteryCharging;
    }
    // Any other state (not defined, overheating, not responding or unknown) shows the empty
    // picture.
    if (batteryState != kStateNotCharging) {
        return kBatteryEmpty;
    }
    const int percent = BatteryPercent(level);
    // The bands are 67..100 full, 34..66 half, 6..33 low and 0..5 empty.
    if (percent > 66) {
        return 3;
    }
    if (percent >= 34) {
        return 2;
    }
    if (percent >= 6) {
        return 1;
    }
    return kBatteryEmpty;
}

int TDeviceStatusIcons::SignalImage(int rssi) {
    // For example, -81 gives 0; -80..-73 gives 1, -72..-66 gives 2, -65..-61 gives 3, and anything
    // above -61 gives 4.
    if (rssi < -80) {
        return 0;
    }
    if (rssi <= -73) {
        return 1;
    }
    if (rssi <= -66) {
        return 2;
    }
    if (rssi <= -61) {
        return 3;
    }
    return 4;
}

} // namespace kyr5
