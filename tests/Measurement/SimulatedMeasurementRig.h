#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Common/Clock.h"
#include "Common/ManualMainLoop.h"
#include "Connection/ConnectionGlobal/Connection.h"
#include "Connection/ConnectionGlobal/PhyLayerRegistry.h"
#include "Connection/Frames/ReceiverThread.h"
#include "Connection/Frames/TransmitterThread.h"
#include "Device/2D.h"
#include "Measurement/MeasDevices.h"
#include "Simulator/SimulatorPhyLayer.h"

namespace kyr5::test {

// The application's detector side (connection, device object, both link threads) on a
// simulated measuring set whose machine runs on the test's manual clock, and a manual main
// loop for the controller. Time on the machine moves only in RunTo; the link threads keep
// the real clock for their own short pauses.
class TSimulatedMeasurementRig {
public:
    static constexpr int kWaitMs = 30000;

    explicit TSimulatedMeasurementRig(const TScenario& Scenario)
        : Set(std::make_shared<TSimulatedSet>(Scenario, SimClock)),
          DetectorConnection(SystemClock(), Registry), Detector(&MainLoop) {
        RegisterSimulator(Registry, Set);
        std::vector<std::string> Names;
        DetectorConnection.GetAvailableDevices(Names);
        Connected = DetectorConnection.SetDeviceID(Set->DeviceName(TSimUnit::Detector)) &&
                    DetectorConnection.Connect();
        Transmitter = std::make_unique<TDetectorTransmitterThread>(DetectorConnection);
        Receiver = std::make_unique<TDetectorReceiverThread>(DetectorConnection);
        Transmitter->SetDevice(&Detector);
        Receiver->SetDevice(&Detector);
    }

    ~TSimulatedMeasurementRig() {
        Transmitter->Terminate();
        Transmitter->WaitFor();
        Receiver->Terminate();
        Receiver->WaitFor();
    }

    TMeasDevices Devices() {
        TMeasDevices Devices;
        Devices.DetectorConnection = &DetectorConnection;
        Devices.Detector = &Detector;
        Devices.MainLoop = &MainLoop;
        Devices.ConnectionNotEstablished = [this] { ++Notices; };
        return Devices;
    }

    // Waits (real time, bounded) for Condition, running the main loop's queued tasks meanwhile.
    bool WaitUntil(const std::function<bool()>& Condition, int TimeoutMs = kWaitMs) {
        const auto Deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
        for (;;) {
            MainLoop.ProcessPending();
            if (Condition())
                return true;
            if (std::chrono::steady_clock::now() > Deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Every frame the detector sent up to now has been applied: a link test queued now is
    // answered after the positions due before it (the unit emits due positions first).
    bool Barrier() {
        const std::uint32_t Before =
            Detector.FServiceParameters.Snapshot().FCommunicationLinkTestAckCounter;
        Detector.FServiceParameters.SendCommunicationTestFrame();
        return WaitUntil([&] {
            return Detector.FServiceParameters.Snapshot().FCommunicationLinkTestAckCounter > Before;
        });
    }

    // The position stream as the measurement screens start it.
    bool StartStream(int Rate, int Band) {
        Detector.FXYData.SendStartStreamDataFrame(Rate, Band);
        return WaitUntil([&] { return Detector.Transmitter().PendingCount() == 0; }) && Barrier();
    }

    double ScenarioMs() const { return Set->ScenarioMs(); }

    // Moves the machine to scenario time Ms in steps of at most a second; each step ends
    // when the detector's positions up to then have been applied.
    bool RunTo(double Ms) {
        while (ScenarioMs() < Ms) {
            const double Step = std::min(1000.0, Ms - ScenarioMs());
            SimClock.Advance(static_cast<std::uint64_t>(std::ceil(Step)));
            if (!Barrier())
                return false;
        }
        return true;
    }

    TManualClock SimClock{1000};
    TManualMainLoop MainLoop;
    std::shared_ptr<TSimulatedSet> Set;
    TPhyLayerRegistry Registry;
    TConnection DetectorConnection;
    T2D Detector;
    std::unique_ptr<TDetectorTransmitterThread> Transmitter;
    std::unique_ptr<TDetectorReceiverThread> Receiver;
    bool Connected = false;
    int Notices = 0;
};

} // namespace kyr5::test
