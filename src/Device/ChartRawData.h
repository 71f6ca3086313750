#pragma once

#include <array>
#include <cstdint>

#include "Device/DeviceRecord.h"

namespace kyr5 {

// Raw signal chart of one channel (0 to 3). The device sends it in packets of four samples;
// a complete chart is the first 256 samples (packets 0 to 63).
class TChartRawData final : public TDeviceRecord {
public:
    static constexpr std::size_t kSampleCount = 1024;
    static constexpr std::size_t kChartLength = 256;
    static constexpr int kLastPacket = 63;

    TChartRawData(int id, TL2DTransmitter* transmitter);

    int GetId() const { return FId; }
    std::uint16_t GetData(std::size_t Index) const;
    void SetData(std::size_t Index, std::uint16_t Value);
    std::array<std::uint16_t, kSampleCount> Snapshot() const;

    // Stores samples packet * 4 + 0..3; returns whether this packet completes the chart.
    bool SetPacket(int packet, std::uint16_t word1, std::uint16_t word2, std::uint16_t word3,
                   std::uint16_t word4);

    // Requests the raw charts of a processor (0 or 1).
    void SendGetChartDataFrame(int cpuId);

private:
    const int FId;
    std::array<std::uint16_t, kSampleCount> FData{};
};

} // namespace kyr5
