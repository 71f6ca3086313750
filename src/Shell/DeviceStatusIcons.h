#pragma once

#include <string>

namespace kyr5 {

// Which battery and signal pictures the status icons of a device show.
class TDeviceStatusIcons {
public:
    // Battery pictures: 0 empty, 1 low, 2 half, 3 full, 4 charging.
    static constexpr int kBatteryEmpty = 0;
    static constexpr int kBatteryCharging = 4;
    // Signal pictures 0 (none) to 4 (full).
    static constexpr int kSignalImages = 5;

    // The battery level rounded and limited to 0..100.
    static int BatteryPercent(double level);
    // "%d %" of BatteryPercent.
    static std::string BatteryText(double level);
    // The picture for a battery state (the values of TBatteryState: 0 not defined,
    // 1 charging, 2 not charging, 3 overheating, 4 not responding) and level.
    static int BatteryImage(int batteryState, double level);
    // The picture for processor 0's RSSI in dBm.
    static int SignalImage(int rssi);
};

} // namespace kyr5
