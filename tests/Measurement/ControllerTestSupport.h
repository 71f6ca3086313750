#pragma once

#include <cmath>
#include <mutex>
#include <numbers>
#include <vector>

#include "Common/ManualMainLoop.h"
#include "Connection/ConnectionGlobal/Connection.h"
#include "Connection/ConnectionGlobal/PhyLayerRegistry.h"
#include "Device/2D.h"
#include "Measurement/CircleSeriesController.h"
#include "Measurement/MeasDevices.h"

namespace kyr5::test {

// A detector with no link: the test plays the receiving thread by setting beam positions
// on the record and notifying. Its connection has an empty layer registry, so a selection
// can be made but never connects.
class TDetectorBench {
public:
    TDetectorBench() : DetectorConnection(MainLoop.Clock(), Registry), Detector(&MainLoop) {}

    void Select(TConnectionType Type) {
        DetectorConnection.Connect(TDeviceID(Type, "KYR5D_USB_TEST01", 1, 0, 0));
    }

    TMeasDevices Devices() {
        TMeasDevices Devices;
        Devices.DetectorConnection = &DetectorConnection;
        Devices.Detector = &Detector;
        Devices.MainLoop = &MainLoop;
        Devices.ConnectionNotEstablished = [this] { ++Notices; };
        return Devices;
    }

    // One beam position in micrometres, as the receiving thread applies it.
    void Feed(double X, double Y, bool Valid = true) {
        Detector.FXYData.SetPosition(
            X, Y, Valid ? TXYDataState::_ds_valid : TXYDataState::_ds_not_valid, 200);
        Detector.FXYData.NotifyAllObservers();
    }
    void FeedInvalid(int Count) {
        for (int i = 0; i < Count; ++i)
            Feed(0, 0, false);
    }
    // Count positions on a circle, StepDeg apart, starting at StartDeg.
    void FeedCircle(double CX, double CY, double R, int Count, double StepDeg = 7.3,
                    double StartDeg = 0) {
        for (int i = 0; i < Count; ++i) {
            const double a = (StartDeg + i * StepDeg) * std::numbers::pi / 180;
            Feed(CX + R * std::cos(a), CY + R * std::sin(a));
        }
    }

    TManualMainLoop MainLoop;
    TPhyLayerRegistry Registry;
    TConnection DetectorConnection;
    T2D Detector;
    int Notices = 0;
};

// Records every notification of a controller with the state it reported then.
class TStopLog final : public TObserver {
public:
    explicit TStopLog(TBasicMeasController& Controller) : FController(Controller) {
        FController.AddObserver(this);
    }
    ~TStopLog() override { FController.RemoveObserver(this); }
    void Notify(TObject*) override {
        std::lock_guard Lock(FLock);
        FStates.push_back(FController.MeasurementState());
    }
    std::vector<TMeasState> States() const {
        std::lock_guard Lock(FLock);
        return FStates;
    }

private:
    TBasicMeasController& FController;
    mutable std::mutex FLock;
    std::vector<TMeasState> FStates;
};

} // namespace kyr5::test
