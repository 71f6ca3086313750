#pragma once

#include <cstdint>
#include <vector>

#include "Simulator/Scenario.h"
#include "Simulator/SimRandom.h"

namespace kyr5 {

// Faults on the link of one unit: bytes to the PC corrupted (one bit flipped) or lost,
// bytes from the PC corrupted, windows of silence and a disconnect. The rates and windows
// come from the scenario and can be changed while the simulation runs. Decisions follow a
// seeded sequence, so the same traffic meets the same faults.
class TSimFaultInjector {
public:
    TSimFaultInjector(const TFaultSpec& setup, std::uint64_t seed);

    void ApplyOutput(std::vector<std::uint8_t>& bytes);
    void ApplyInput(std::vector<std::uint8_t>& bytes);
    // Times are scenario milliseconds.
    bool IsSilent(double tMs) const;
    bool IsDisconnected(double tMs) const;

    void SetCorruptRate(double rate) { FSpec.CorruptRate = rate; }
    void SetDropRate(double rate) { FSpec.DropRate = rate; }
    void SetCorruptInputRate(double rate) { FSpec.CorruptInputRate = rate; }
    void AddSilence(double atMs, double durationMs) {
        FSpec.Silences.push_back({atMs, durationMs});
    }
    void DisconnectAt(double atMs) { FSpec.DisconnectAtMs = atMs; }
    void ClearDisconnect() { FSpec.DisconnectAtMs = -1; }

    std::uint64_t CorruptedBytes() const { return FCorrupted; }
    std::uint64_t DroppedBytes() const { return FDropped; }

private:
    void Corrupt(std::vector<std::uint8_t>& bytes, double rate);

    TFaultSpec FSpec;
    TSimRng FRng;
    std::uint64_t FCorrupted = 0;
    std::uint64_t FDropped = 0;
};

} // namespace kyr5
