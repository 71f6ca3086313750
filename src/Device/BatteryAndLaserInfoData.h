#pragma once

#include <cstdint>

#include "Device/DeviceRecord.h"

namespace kyr5 {

enum class TBatteryState : std::uint8_t {
    _not_defined,
    _bs_charging,
    _bs_not_charging,
    _bs_overheating,
    _bs_not_responding
};

struct TBatteryAndLaserInfoValues {
    bool FIsBatteryStateChanged = false;
    std::int16_t FCurrent = 0; // positive while charging
    double FVoltage = 0;       // V
    int FLaserRAWValue = 0;
    int FLaserCurrent = 0;   // shown as laser power
    double FTemperature = 0; // degrees Celsius
    double FBatteryLevelInHours = 0;
    double FBatteryLevelInPerc = 0;
    double FBatteryLevel = 0;
    TBatteryState FBatteryState = TBatteryState::_not_defined;
};

// Battery and laser state of a device.
class TBatteryAndLaserInfoData final : public TDeviceRecord {
public:
    TBatteryAndLaserInfoData() : TDeviceRecord(nullptr) {}

    TBatteryAndLaserInfoValues Snapshot() const;

    // 0 is ignored; a change of sign sets FIsBatteryStateChanged; the sign gives the state.
    void SetCurrent(std::int16_t Value);
    // The status report: current, voltage / 100, temperature / 100, level in percent / 10.
    void SetStatusWords(std::int16_t current, std::uint16_t voltage, std::uint16_t temperature,
                        std::uint16_t levelInPerc);
    void SetRunningTime(float levelInHours, float batteryLevel);
    void SetLaserRAWValue(int value);
    void SetIsBatteryStateChanged(bool value);

private:
    void SetCurrentLocked(std::int16_t Value);

    TBatteryAndLaserInfoValues FValues;
};

} // namespace kyr5
