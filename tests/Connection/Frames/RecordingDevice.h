/*
 * Stands in for a link device. Receiver threads call DecodeFrame and LogFrame, and transmitter
 * threads reach its table through Transmitter(). Decoded frames and log lines sit under one mutex,
 * so the test thread can copy them while link threads append. Every decoded frame is acknowledged
 * back into the table by its command and two id bytes.
 */
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "Connection/Frames/L2DTransmitter.h"
#include "Connection/Frames/LinkDevice.h"
#include "Connection/Frames/STDFrame.h"

namespace kyr5::test {

// A device that records what the link hands it and acknowledges every good frame.
class TRecordingDevice : public TLinkDevice {
public:
    // Defaults to the system clock; tests that step time pass their own clock.
    explicit TRecordingDevice(TClock& clock = SystemClock()) : FTransmitter(clock) {}

    TL2DTransmitter& Transmitter() override { return FTransmitter; }
    void DecodeFrame(const TSTDFrame& frame) override {
        {
            std::lock_guard lock(FLock);
            FDecoded.push_back(frame);
        }
        // The acknowledgement runs after the lock is released, so FLock is never held while the
        // table is entered.
        FTransmitter.SetFrameAck(frame.Command(), frame.FrameId(), frame.DeviceId());
    }
    void LogFrame(const std::uint8_t* bytes, bool crcOk) override {
        std::lock_guard lock(FLock);
        FLog.push_back(TSTDFrame::LogText(bytes, crcOk));
    }

    // Returns a copy, so the caller can inspect it without holding the lock while threads keep
    // appending.
    std::vector<TSTDFrame> Decoded() const {
        std::lock_guard lock(FLock);
        return FDecoded;
    }
    std::vector<std::string> LogLines() const {
        std::lock_guard lock(FLock);
        return FLog;
    }

private:
    // Mutable so the const getters can lock it.
    mutable std::mutex FLock;
    TL2DTransmitter FTransmitter;
    std::vector<TSTDFrame> FDecoded;
    std::vector<std::string> FLog;
};

} // namespace kyr5::test
