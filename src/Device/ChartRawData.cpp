/*
 * Keeps one channel's raw chart samples under the record's lock, filled one sample at a time or
 * four per received packet. It also queues the request for a processor's charts through the owning
 * device's transmitter. Snapshot copies the whole array under the lock, so a reader never sees a
 * packet half written.
 */
#include "Device/ChartRawData.h"

#include "Common/Assert.h"

namespace kyr5 {

TChartRawData::TChartRawData(int id, TL2DTransmitter* transmitter)
    : TDeviceRecord(transmitter), FId(id) {}

std::uint16_t TChartRawData::GetData(std::size_t Index) const {
    KYR5_ASSERT(Index < kSampleCount, "TChartRawData.GetData - index out of range",
                "Device/ChartRawData");
    std::lock_guard lock(FLock);
    return FData[Index];
}

void TChartRawData::SetData(std::size_t Index, std::uint16_t Value) {
    KYR5_ASSERT(Index < kSampleCount, "TChartRawData.SetData - index out of range",
                "Device/ChartRawData");
    std::lock_guard lock(FLock);
    FData[Index] = Value;
}

std::array<std::uint16_t, TChartRawData::kSampleCount> TChartRawData::Snapshot() const {
    std::lock_guard lock(FLock);
    return FData;
}

bool TChartRawData::SetPacket(int packet, std::uint16_t word1, std::uint16_t word2,
                              std::uint16_t word3, std::uint16_t word4) {
    // Packet numbers are one byte, so packet * 4 + 3 stays below 1024.
    const std::size_t first = static_cast<std::size_t>(packet & 0xFF) * 4;
    std::lock_guard lock(FLock);
    FData[first] = word1;
    FData[first + 1] = word2;
    FData[first + 2] = word3;
    FData[first + 3] = word4;
    // Only packet 63 reports completion, so the first 256 samples (63 * 4 + 3 = 255) count as done
    // whether or not the earlier packets arrived. Packets 64 to 255 fill samples 256 to 1023
    // without ever completing a chart.
    return packet == kLastPacket;
}

void TChartRawData::SendGetChartDataFrame(int cpuId) {
    // Without a transmitter the request is skipped with no error. The processor id goes in the
    // first data word and the other three words are zero.
    if (FTransmitter != nullptr) {
        FTransmitter->SendFrame(TCommand::ChartRawData, 0, 0, static_cast<std::uint16_t>(cpuId),
                                std::uint16_t{0}, std::uint16_t{0}, std::uint16_t{0});
    }
}

} // namespace kyr5
