#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

#include "Common/Clock.h"
#include "Connection/Frames/L2DTransmitter.h"
#include "Device/Service/CalibrationData.h"
#include "Shell/Subject.h"

namespace kyr5 {

enum TCalibrationState : std::uint8_t {
    _standby,
    _parametersFrameReceived,
    _receivingData,
    _endFrameReceived,
    _startFrameSent,
    _paramteresFrameSent,
    _sendingPoints,
    _endFrameSent
};

// Writes the calibration table into the detector (command 58) and reads it back (command 59).
// Writing blocks the calling thread 25 ms per frame; reading is driven by receiveFrame on the
// detector's receiving thread. Observers are notified at every step.
class TCalibrationCommunicationManager : public TDualLink {
public:
    static constexpr std::uint64_t kFrameGapMs = 25;
    static constexpr int kWriteCommand = 58;
    static constexpr int kReadCommand = 59;

    // suspendWatchdog(true) before a write, (false) after it, also when the write throws.
    TCalibrationCommunicationManager(TL2DTransmitter& detector, TClock& clock = SystemClock(),
                                     std::function<void(bool)> suspendWatchdog = {});

    void Notify(TObject*) override {}
    void init(TCalibrationData* calibrationData);
    void clearData();
    void sendCalibrationData();
    void readCalibrationData();
    void resetCalibrationTable();
    void receiveFrame(int frameID, int DeviceId, std::uint16_t data1, std::uint16_t data2,
                      std::uint16_t data3, std::uint16_t data4);

    TCalibrationState State() const { return FCalibrationState.load(); }
    int IndexX() const { return FIndexX.load(); }
    int IndexY() const { return FIndexY.load(); }
    TCalibrationData& Data() { return *FCalibrationData; }

private:
    void SetState(TCalibrationState state);
    void Write(float pitch, int n, bool withPoints);

    TL2DTransmitter& FTransmitter;
    TClock& FClock;
    std::function<void(bool)> FSuspendWatchdog;
    TCalibrationData FOwnData;
    TCalibrationData* ParentCalibrationData = nullptr;
    TCalibrationData* FCalibrationData = &FOwnData;
    std::mutex FLock; // guards the grid against the receiving thread
    std::atomic<TCalibrationState> FCalibrationState{_standby};
    std::atomic<int> FIndexX{65535};
    std::atomic<int> FIndexY{65535};
    TPoint3D FCurrentPoint;
    float FErrorX = 0.0f;
    float FErrorY = 0.0f;
};

} // namespace kyr5
