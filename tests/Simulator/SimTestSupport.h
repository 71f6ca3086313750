/*
 * Test helpers that drive a simulated set at the byte level. TSetHarness owns a manual clock and a
 * TSimulatedSet with both units opened; it writes frames to a unit and reads back whatever that
 * unit sent. TFrameCollector cuts those bytes into frames with the link layer's reader and counts
 * CRC errors. OfCommand then picks out the frames of one command.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Common/Clock.h"
#include "Connection/Frames/STDFrame.h"
#include "Connection/Frames/STDFrameReader.h"
#include "Simulator/SimulatedSet.h"

namespace kyr5::test {

// Cuts a byte stream into good frames with the link layer's reader; counts the bad ones.
class TFrameCollector {
public:
    void Feed(const std::vector<std::uint8_t>& bytes) {
        FBuffer.insert(FBuffer.end(), bytes.begin(), bytes.end());
        TCollectingReader reader(*this);
        // A fresh reader is made on each call, so only the buffer, cut to the length
        // CutFrameStream returns, carries over between calls.
        FBuffer.resize(CutFrameStream(FBuffer.data(), FBuffer.size(), reader, nullptr));
    }
    std::vector<TSTDFrame> Frames;
    int CRCErrors = 0;

private:
    class TCollectingReader final : public TReadFrame {
    public:
        explicit TCollectingReader(TFrameCollector& owner) : FOwner(owner) {}
        TDecodeResult Decode(const std::uint8_t* buffer, std::size_t size, std::size_t& used,
                             TLinkDevice*) override {
            const TDecodeResult result = FReader.Decode(buffer, size, used, nullptr);
            // Only decoded frames are stored and CRC errors counted; every result, including any
            // other kind, is returned unchanged to the stream cutter.
            if (result == TDecodeResult::Decoded)
                FOwner.Frames.push_back(TSTDFrame::FromBytes(buffer));
            if (result == TDecodeResult::CRCError)
                ++FOwner.CRCErrors;
            return result;
        }

    private:
        TFrameCollector& FOwner;
        TSTDFrameReader FReader;
    };
    std::vector<std::uint8_t> FBuffer;
};

// A simulated set on a manual clock, talked to at the byte level as a physical layer would.
class TSetHarness {
public:
    explicit TSetHarness(const TScenario& scenario, std::uint64_t startMs = 1000)
        : Clock(startMs), Set(std::make_unique<TSimulatedSet>(scenario, Clock)) {
        // Both units are opened here, so tests can send and receive at once.
        Set->Open(TSimUnit::Detector);
        Set->Open(TSimUnit::Laser);
    }

    void Send(TSimUnit unit, const TSTDFrame& frame) {
        Set->Write(unit, frame.data(), TSTDFrame::kSize);
    }

    // Everything the unit sent since the last call, cut into frames.
    std::vector<TSTDFrame> Receive(TSimUnit unit) {
        std::size_t count = 0;
        Set->Available(unit, count);
        std::vector<std::uint8_t> bytes(count);
        Set->Read(unit, bytes.data(), count);
        // Read takes count and may change it, so the buffer is cut to what was actually read.
        bytes.resize(count);
        TFrameCollector collector;
        collector.Feed(bytes);
        // Holds only the CRC error count of the latest Receive.
        LastCRCErrors = collector.CRCErrors;
        return collector.Frames;
    }

    std::vector<TSTDFrame> Exchange(TSimUnit unit, const TSTDFrame& frame) {
        Send(unit, frame);
        return Receive(unit);
    }

    // Simulated time moves only when the test calls Advance.
    void Advance(std::uint64_t ms) { Clock.Advance(ms); }

    TManualClock Clock;
    std::unique_ptr<TSimulatedSet> Set;
    int LastCRCErrors = 0;
};

inline std::vector<TSTDFrame> OfCommand(const std::vector<TSTDFrame>& frames, int command) {
    std::vector<TSTDFrame> selected;
    for (const TSTDFrame& f : frames)
        if (f.Command() == command)
            selected.push_back(f);
    return selected;
}

} // namespace kyr5::test
