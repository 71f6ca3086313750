/*
 * Applies the scenario's fault spec to byte buffers with one seeded generator: outgoing bytes are
 * dropped, then bit-flipped, and incoming bytes are bit-flipped. Both directions draw from the
 * same sequence, so the faults met depend on the order and size of calls.
 */
#include "Simulator/SimFaultInjector.h"

namespace kyr5 {

TSimFaultInjector::TSimFaultInjector(const TFaultSpec& setup, std::uint64_t seed)
    : FSpec(setup), FRng(seed) {}

void TSimFaultInjector::Corrupt(std::vector<std::uint8_t>& bytes, double rate) {
    if (rate <= 0)
        return;
    for (std::uint8_t& byte : bytes) {
        // Each byte is hit with probability rate; a hit draws again to pick the one bit flipped.
        if (FRng.Uniform() >= rate)
            continue;
        byte ^= static_cast<std::uint8_t>(1u << (FRng.Next() % 8));
        ++FCorrupted;
    }
}

void TSimFaultInjector::ApplyOutput(std::vector<std::uint8_t>& bytes) {
    // Dropping runs first, so a dropped byte is never also counted as corrupted.
    if (FSpec.DropRate > 0) {
        std::vector<std::uint8_t> kept;
        kept.reserve(bytes.size());
        for (const std::uint8_t byte : bytes) {
            if (FRng.Uniform() < FSpec.DropRate)
                ++FDropped;
            else
                kept.push_back(byte);
        }
        bytes.swap(kept);
    }
    Corrupt(bytes, FSpec.CorruptRate);
}

void TSimFaultInjector::ApplyInput(std::vector<std::uint8_t>& bytes) {
    Corrupt(bytes, FSpec.CorruptInputRate);
}

bool TSimFaultInjector::IsSilent(double tMs) const {
    for (const TInterval& silence : FSpec.Silences)
        if (tMs >= silence.AtMs && tMs < silence.AtMs + silence.DurationMs)
            return true;
    return false;
}

bool TSimFaultInjector::IsDisconnected(double tMs) const {
    // A negative time means no disconnect.
    return FSpec.DisconnectAtMs >= 0 && tMs >= FSpec.DisconnectAtMs;
}

} // namespace kyr5
