/*
 * Holds the battery status and laser current under FLock, written by the frame handlers and copied
 * out by Snapshot. Status words arrive scaled and are turned into units here. A change of current
 * sign raises a flag, which stays set until SetIsBatteryStateChanged clears it.
 */
#include "Device/BatteryAndLaserInfoData.h"

namespace kyr5 {

TBatteryAndLaserInfoValues TBatteryAndLaserInfoData::Snapshot() const {
    std::lock_guard lock(FLock);
    return FValues;
}

// Zero current is ignored, so the previous sign and battery state remain. A sign flip, such as 120
// followed by -50, sets the flag. The int product of two 16-bit values cannot overflow.
void TBatteryAndLaserInfoData::SetCurrentLocked(std::int16_t Value) {
    if (Value == 0) {
        return;
    }
    if (static_cast<int>(FValues.FCurrent) * Value < 0) {
        FValues.FIsBatteryStateChanged = true;
    }
    FValues.FCurrent = Value;
    FValues.FBatteryState =
        Value > 0 ? TBatteryState::_bs_charging : TBatteryState::_bs_not_charging;
}

void TBatteryAndLaserInfoData::SetCurrent(std::int16_t Value) {
    std::lock_guard lock(FLock);
    SetCurrentLocked(Value);
}

void TBatteryAndLaserInfoData::SetStatusWords(std::int16_t current, std::uint16_t voltage,
                                              std::uint16_t temperature,
                                              std::uint16_t levelInPerc) {
    std::lock_guard lock(FLock);
    SetCurrentLocked(current);
    // Voltage and temperature are hundredths and the level is tenths, for example 1234 becomes
    // 12.34 and 875 becomes 87.5.
    FValues.FVoltage = voltage / 100.0;
    FValues.FTemperature = temperature / 100.0;
    FValues.FBatteryLevelInPerc = levelInPerc / 10.0;
}

void TBatteryAndLaserInfoData::SetRunningTime(float levelInHours, float batteryLevel) {
    std::lock_guard lock(FLock);
    FValues.FBatteryLevelInHours = levelInHours;
    FValues.FBatteryLevel = batteryLevel;
}

// Raw value and laser current receive the same number.
void TBatteryAndLaserInfoData::SetLaserRAWValue(int value) {
    std::lock_guard lock(FLock);
    FValues.FLaserRAWValue = value;
    // The reported value is already whole; rounding up leaves it as it is.
    FValues.FLaserCurrent = value;
}

void TBatteryAndLaserInfoData::SetIsBatteryStateChanged(bool value) {
    std::lock_guard lock(FLock);
    FValues.FIsBatteryStateChanged = value;
}

} // namespace kyr5
