#pragma once

#include <cstdint>

#include "Common/Clock.h"
#include "Connection/Frames/L2DTransmitter.h"
#include "Connection/Frames/LinkDevice.h"

namespace kyr5 {

// A device object: a running number from a process-wide counter (the detector, created
// first, is 0 and the laser 1) and its own transmitter. DecodeFrame applies a received frame
// through the virtual dispatch and acknowledges it.
class TDevice : public TLinkDevice {
public:
    explicit TDevice(TClock& clock);
    TDevice(const TDevice&) = delete;
    TDevice& operator=(const TDevice&) = delete;

    int GetDeviceId() const { return FDeviceId; }
    TL2DTransmitter& Transmitter() override { return FTransmitter; }

    // Applies the frame and acknowledges it (frees the slot of its three header bytes). A
    // frame with the same header queued while the answer was being applied stays owed. An
    // exception while applying is logged and dropped; the frame is then not acknowledged.
    void DecodeFrame(const TSTDFrame& frame) override;

protected:
    // Applies one frame; returns whether it is to be acknowledged.
    virtual bool DispatchFrame(const TSTDFrame& frame) = 0;

    TClock& FClock;
    const int FDeviceId;
    TL2DTransmitter FTransmitter;
};

} // namespace kyr5
