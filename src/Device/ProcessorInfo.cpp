/*
 * Holds the latest report of one processor under a lock and hands out copies of it.
 */
#include "Device/ProcessorInfo.h"

namespace kyr5 {

TProcessorInfo::TProcessorInfo(int cpuId) : TDeviceRecord(nullptr), FCPUId(cpuId) {
    // The id is kept both in the constant member and in the values, so snapshots carry it.
    FValues.FCPUId = cpuId;
}

TProcessorInfoValues TProcessorInfo::Snapshot() const {
    std::lock_guard lock(FLock);
    return FValues;
}

void TProcessorInfo::SetInfo(double usage, int frequency, double readoutFrequency,
                             std::optional<int> rssi) {
    std::lock_guard lock(FLock);
    FValues.FCPUUsage = usage;
    FValues.FCPUFreq = frequency;
    FValues.FDetectorReadoutFreq = readoutFrequency;
    // When no RSSI is given, the previous RSSI is kept rather than reset.
    if (rssi) {
        FValues.FRSSI = *rssi;
    }
}

} // namespace kyr5
