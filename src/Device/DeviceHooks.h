#pragma once

#include <cstdint>
#include <functional>

namespace kyr5 {

class T2D;

// Receives the firmware acknowledgements a device's dispatch passes on (the firmware
// updater). Called on the receiving thread.
class TFirmwareAckReceiver {
public:
    virtual ~TFirmwareAckReceiver() = default;
    // The status byte of a status-carrying acknowledgement (erase, address, program, end of
    // block).
    virtual void SetStatus(int status) = 0;
    // The command byte of the acknowledgement.
    virtual void SetAckEvent(int command) = 0;
};

// Where a device's dispatch reaches parts above the device layer. Every hook is optional.
// The data hooks run on the receiving thread; the refresh hooks are posted to the main
// thread when the device has a main loop, so a refresh hook that uses an object is guarded
// by that object's TLivenessToken.
struct TDeviceHooks {
    // Offset and scale answers, for the calibration view.
    std::function<void(float x, float y)> OffsetReceived;
    std::function<void(float x, float y)> ScaleReceived;
    // Calibration table frames read back, for the calibration transfer manager.
    std::function<void(int frameId, int deviceId, std::uint16_t data1, std::uint16_t data2,
                       std::uint16_t data3, std::uint16_t data4)>
        CalibrationTableFrame;
    // The device chosen on the service panel, whose accelerometer takes the start and stop
    // borders (default: the receiving device).
    std::function<T2D*()> ServiceSelectedDevice;
    // The laser device, whose battery record takes the laser current answers (default: the
    // receiving device).
    std::function<T2D*()> LaserDevice;
    // Main thread: refresh the service panel's border fields / laser-power field.
    std::function<void()> BordersChanged;
    std::function<void()> LaserCurrentChanged;
};

} // namespace kyr5
