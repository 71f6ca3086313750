/*
 * Moves a calibration grid between the host and the detector. Writing runs on the caller's thread:
 * a start frame, a parameters frame with the pitch and grid size, one frame per error point, and
 * then an end frame, with observers notified after each step. Reading sends one request, and then
 * receiveFrame, called from the receiving thread, rebuilds the grid from the parameters, point and
 * end frames. FLock guards the grid in use, while the state and the current indices are atomics
 * that observers read without the lock. TCalibrationFrameRoute connects the detector's hook to
 * receiveFrame.
 */
#include "Device/Service/CalibrationCommunicationManager.h"

#include <bit>
#include <cmath>

namespace kyr5 {

namespace {

// Rebuilds a float from two 16-bit halves, low half first. It undoes the split that Write performs
// on the pitch.
float WordsToFloat(std::uint16_t low, std::uint16_t high) {
    return std::bit_cast<float>(static_cast<std::uint32_t>(low) |
                                (static_cast<std::uint32_t>(high) << 16));
}

} // namespace

TCalibrationCommunicationManager::TCalibrationCommunicationManager(
    TL2DTransmitter& detector, TClock& clock, std::function<void(bool)> suspendWatchdog)
    : FTransmitter(detector), FClock(clock), FSuspendWatchdog(std::move(suspendWatchdog)) {
    // FCalibrationData starts out pointing at FOwnData, so this clears the manager's own grid.
    clearData();
}

void TCalibrationCommunicationManager::init(TCalibrationData* calibrationData) {
    std::lock_guard lock(FLock);
    // The parent is set to the manager's own grid on the first call. Passing nullptr later
    // switches back to it.
    if (ParentCalibrationData == nullptr)
        ParentCalibrationData = &FOwnData;
    FCalibrationData = calibrationData != nullptr ? calibrationData : ParentCalibrationData;
}

void TCalibrationCommunicationManager::clearData() {
    {
        std::lock_guard lock(FLock);
        FCalibrationData->clearData();
    }
    FIndexX.store(65535);
    FIndexY.store(65535);
    FCalibrationState.store(_standby);
}

void TCalibrationCommunicationManager::SetState(TCalibrationState state) {
    FCalibrationState.store(state);
    NotifyAllObservers();
}

void TCalibrationCommunicationManager::Write(float pitch, int n, bool withPoints) {
    // Calls the watchdog hook with true on entry and false on scope exit, including when a send
    // throws.
    struct THold {
        const std::function<void(bool)>& Suspend;
        explicit THold(const std::function<void(bool)>& s) : Suspend(s) {
            if (Suspend)
                Suspend(true);
        }
        ~THold() {
            if (Suspend)
                Suspend(false);
        }
    } hold(FSuspendWatchdog);
    // 255, 255 marks the start frame, and 254, 255 further below marks the end frame. receiveFrame
    // recognizes the same pairs when reading.
    FTransmitter.SendFrame(TCommand::CalibrationTableWrite, 255, 255);
    SetState(_startFrameSent);
    FClock.SleepMs(kFrameGapMs);
    WaitForStartAck();
    const auto pitchBits = std::bit_cast<std::uint32_t>(pitch);
    FTransmitter.SendFrame(TCommand::CalibrationTableWrite, 255, 255,
                           static_cast<std::uint16_t>(pitchBits & 0xFFFF),
                           static_cast<std::uint16_t>(pitchBits >> 16),
                           static_cast<std::uint16_t>(n), std::uint16_t{0});
    SetState(_paramteresFrameSent);
    FClock.SleepMs(kFrameGapMs);
    if (withPoints) {
        SetState(_sendingPoints);
        TCalibrationPointList errors;
        {
            std::lock_guard lock(FLock);
            // The error grid is copied under the lock, so the long send loop does not block the
            // receiving thread.
            errors = FCalibrationData->FErrorPointList;
        }
        const int rows = static_cast<int>(errors.size());
        // Rows go from last to first, so list row rows-1 is sent as wire row 0. With 3 rows, list
        // rows 2, 1 and 0 go out as wire rows 0, 1 and 2, which is the mapping that addPoint
        // reverses.
        for (int i = rows - 1; i >= 0; --i) {
            const TCalibrationRow& row = errors[static_cast<std::size_t>(i)];
            for (int j = 0; j < static_cast<int>(row.size()); ++j) {
                FIndexX.store(j);
                FIndexY.store(rows - i - 1);
                const TPoint3D& e = row[static_cast<std::size_t>(j)];
                FTransmitter.SendFrame(TCommand::CalibrationTableWrite, j, rows - i - 1, e.X, e.Y);
                NotifyAllObservers();
                FClock.SleepMs(kFrameGapMs);
            }
        }
    }
    FTransmitter.SendFrame(TCommand::CalibrationTableWrite, 254, 255);
    SetState(_endFrameSent);
}

void TCalibrationCommunicationManager::WaitForStartAck() {
    // The loop polls every 5 ms for at most 2000 ms, which is 400 polls. It returns early once the
    // transmitter reports the slot index kSlotCount for the start frame's key. After the limit,
    // the write goes on anyway.
    for (std::uint64_t waited = 0; waited < kStartAckWaitMs; waited += kStartAckPollMs) {
        if (FTransmitter.AckTicket(TCommand::CalibrationTableWrite, 255, 255).Index ==
            TL2DTransmitter::kSlotCount)
            return;
        FClock.SleepMs(kStartAckPollMs);
    }
}

void TCalibrationCommunicationManager::sendCalibrationData() {
    float pitch = 0;
    int n = 0;
    {
        std::lock_guard lock(FLock);
        pitch = static_cast<float>(FCalibrationData->FPitch);
        n = FCalibrationData->NumberOfPointsInRow();
    }
    Write(pitch, n, true);
}

void TCalibrationCommunicationManager::resetCalibrationTable() {
    // Pitch 1 with a single point and no point frames sends only the start, parameters and end
    // frames.
    Write(1.0f, 1, false);
}

void TCalibrationCommunicationManager::readCalibrationData() {
    FTransmitter.SendFrame(TCommand::CalibrationTableRead, 255, 255);
}

void TCalibrationCommunicationManager::receiveFrame(int frameID, int DeviceId, std::uint16_t data1,
                                                    std::uint16_t data2, std::uint16_t data3,
                                                    std::uint16_t data4) {
    {
        std::lock_guard lock(FLock);
        TCalibrationData& grid = *FCalibrationData;
        if (frameID == 255 && DeviceId == 255) {
            FCalibrationState.store(_parametersFrameReceived);
            FCalibrationState.store(_receivingData);
            grid.clearData();
            const float pitch = WordsToFloat(data1, data2);
            // The pitch read back is rounded to a whole number, and a non-finite pitch becomes 0.
            grid.FPitch = std::isfinite(pitch) ? std::round(double(pitch)) : 0.0;
            grid.SetNumberOfPointsInRow(data3);
            // The lists are cleared and then built again: both get n empty rows, and the error
            // rows are filled with unknown markers so that addPoint can replace them in place.
            grid.createLists();
            grid.fillWithPoints(grid.FErrorPointList);
        } else if (FCalibrationState.load() != _receivingData) {
            return;
        } else if (frameID == 254 && DeviceId == 255) {
            FCalibrationState.store(_endFrameReceived);
            // Turns the received errors into measured positions by adding each point's nominal
            // position.
            grid.evaluateRealValues();
        } else {
            FIndexX.store(frameID);
            FIndexY.store(DeviceId);
            FErrorX = WordsToFloat(data1, data2);
            FErrorY = WordsToFloat(data3, data4);
            FCurrentPoint = TPoint3D{FErrorX, FErrorY, 0.0f};
            // frameID is the column and DeviceId the wire row, which addPoint counts from the last
            // list row.
            grid.addPoint(grid.FErrorPointList, FCurrentPoint, DeviceId, frameID);
        }
    }
    NotifyAllObservers();
}

std::function<void(bool)> WatchdogSuspender(std::vector<TConnection*> connections) {
    // The saved timeouts live in a shared block, so every copy of the returned function restores
    // the same values.
    auto saved = std::make_shared<std::vector<std::uint64_t>>();
    return [connections = std::move(connections), saved](bool suspend) {
        if (suspend) {
            saved->clear();
            for (TConnection* connection : connections) {
                saved->push_back(connection->WatchdogTimeout());
                connection->SetWatchdogTimeout(kSuspendedWatchdogMs);
            }
        } else {
            // Restores by position, up to the shorter of the two lists. Without an earlier
            // suspend, nothing is restored.
            for (std::size_t i = 0; i < saved->size() && i < connections.size(); ++i)
                connections[i]->SetWatchdogTimeout((*saved)[i]);
            saved->clear();
        }
    };
}

TCalibrationFrameRoute::TCalibrationFrameRoute(T2D& detector,
                                               TCalibrationCommunicationManager& manager)
    : FDetector(detector), FTarget(std::make_shared<TTarget>()) {
    FTarget->Manager = &manager;
    // The hook captures the shared target rather than the route, so it stays valid even if it is
    // still held after the route is gone.
    FDetector.UpdateHooks([target = FTarget](TDeviceHooks& hooks) {
        hooks.CalibrationTableFrame = [target](int frameId, int deviceId, std::uint16_t data1,
                                               std::uint16_t data2, std::uint16_t data3,
                                               std::uint16_t data4) {
            // The target's lock is held for the whole call, so the destructor cannot clear Manager
            // in the middle of a frame.
            std::lock_guard lock(target->Lock);
            if (target->Manager != nullptr)
                target->Manager->receiveFrame(frameId, deviceId, data1, data2, data3, data4);
        };
    });
}

TCalibrationFrameRoute::~TCalibrationFrameRoute() {
    FDetector.UpdateHooks([](TDeviceHooks& hooks) { hooks.CalibrationTableFrame = nullptr; });
    // The hook is removed first. Taking the lock then waits for a frame already inside the hook,
    // and any later call finds Manager null and does nothing.
    std::lock_guard lock(FTarget->Lock);
    FTarget->Manager = nullptr;
}

} // namespace kyr5
