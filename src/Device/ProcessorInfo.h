#pragma once

#include <optional>

#include "Device/DeviceRecord.h"

namespace kyr5 {

struct TProcessorInfoValues {
    int FCPUId = 0;
    double FCPUUsage = 0; // percent
    int FCPUFreq = 0;
    double FDetectorReadoutFreq = 0;
    int FRSSI = 0; // Bluetooth signal strength, processor 0 only
};

// State of one of the device's two processors.
class TProcessorInfo final : public TDeviceRecord {
public:
    explicit TProcessorInfo(int cpuId);

    TProcessorInfoValues Snapshot() const;
    int GetCPUId() const { return FCPUId; }
    // Stores a report; the RSSI only when given (processor 0).
    void SetInfo(double usage, int frequency, double readoutFrequency, std::optional<int> rssi);

private:
    const int FCPUId;
    TProcessorInfoValues FValues;
};

} // namespace kyr5
