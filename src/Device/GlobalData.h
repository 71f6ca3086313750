#pragma once

#include <cstdint>

#include "Device/DeviceRecord.h"

namespace kyr5 {

class TSTDFrame;

struct TGlobalDataValues {
    std::uint16_t FData1 = 0;
    std::uint16_t FData2 = 0;
    std::uint16_t FData3 = 0;
    std::uint16_t FData4 = 0;
    float FFloatData1 = 0;
    float FFloatData2 = 0;
};

// Raw view of the last frame received, whatever its command: its four words and two floats.
// Never notifies; the service panel reads it.
class TGlobalData final : public TDeviceRecord {
public:
    TGlobalData() : TDeviceRecord(nullptr) {}

    void SetFromFrame(const TSTDFrame& frame);
    TGlobalDataValues Snapshot() const;

private:
    TGlobalDataValues FValues;
};

} // namespace kyr5
