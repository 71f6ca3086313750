#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "Common/Clock.h"
#include "Common/Subject.h"
#include "Connection/ConnectionGlobal/Connection.h"
#include "Connection/Frames/L2DTransmitter.h"
#include "Device/2D.h"
#include "Device/Service/CalibrationData.h"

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

// Writes the calibration table into the detector (CalibrationTableWrite) and reads it back
// (CalibrationTableRead). Writing blocks the calling thread 25 ms per frame; reading is driven
// by receiveFrame on the detector's receiving thread. Observers are notified at every step.
class TCalibrationCommunicationManager : public TDualLink {
public:
    static constexpr std::uint64_t kFrameGapMs = 25;
    // The start and parameters frames share a slot of the transmitter: the parameters frame
    // is queued only once the start frame has been answered (polled, at most this long), so
    // that neither replaces the other nor is freed by the other's echo.
    static constexpr std::uint64_t kStartAckWaitMs = 2000;
    static constexpr std::uint64_t kStartAckPollMs = 5;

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
    // Guards the grid in use against the receiving thread; whoever owns that grid takes it too.
    std::mutex& DataLock() { return FLock; }

private:
    void SetState(TCalibrationState state);
    void Write(float pitch, int n, bool withPoints);
    void WaitForStartAck();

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

// The watchdog hook for the manager: raises the watchdog timeout of each connection to
// kSuspendedWatchdogMs while a write blocks (no answers are read for seconds over Bluetooth)
// and puts each saved value back afterwards.
constexpr std::uint64_t kSuspendedWatchdogMs = 2147483647;
std::function<void(bool)> WatchdogSuspender(std::vector<TConnection*> connections);

// Hands the detector's command-59 frames to a manager's receiveFrame while the route lives.
// Destruction unhooks the route and waits for a frame being handled on the receiving thread.
class TCalibrationFrameRoute {
public:
    TCalibrationFrameRoute(T2D& detector, TCalibrationCommunicationManager& manager);
    ~TCalibrationFrameRoute();
    TCalibrationFrameRoute(const TCalibrationFrameRoute&) = delete;
    TCalibrationFrameRoute& operator=(const TCalibrationFrameRoute&) = delete;

private:
    struct TTarget {
        std::mutex Lock;
        TCalibrationCommunicationManager* Manager = nullptr;
    };
    T2D& FDetector;
    std::shared_ptr<TTarget> FTarget;
};

} // namespace kyr5
