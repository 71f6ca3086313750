#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Common/Clock.h"
#include "Common/Subject.h"
#include "Connection/ConnectionGlobal/Connection.h"
#include "Connection/ConnectionGlobal/PhyLayerRegistry.h"
#include "Connection/Frames/ReceiverThread.h"
#include "Connection/Frames/TransmitterThread.h"
#include "Device/2D.h"
#include "Simulator/SimulatorPhyLayer.h"

namespace kyr5::test {

// Waits (in real time, bounded) until the link threads have done their work.
inline bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 20000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Every beam position the detector record announces.
class TPositionLog final : public TObserver {
public:
    explicit TPositionLog(TXYData& record) : FRecord(record) { FRecord.AddObserver(this); }
    ~TPositionLog() override { FRecord.RemoveObserver(this); }
    void Notify(TObject*) override {
        const TXYDataValues values = FRecord.Snapshot();
        std::lock_guard lock(FLock);
        FValues.push_back(values);
    }
    std::vector<TXYDataValues> Values() const {
        std::lock_guard lock(FLock);
        return FValues;
    }
    std::size_t Count() const {
        std::lock_guard lock(FLock);
        return FValues.size();
    }

private:
    TXYData& FRecord;
    mutable std::mutex FLock;
    std::vector<TXYDataValues> FValues;
};

// The four link threads of a detector and a laser connection, started as at start-up and
// stopped before the devices and connections they use go.
class TLinkThreads {
public:
    TLinkThreads(TConnection& detectorConnection, T2D& detector, TConnection& laserConnection,
                 T2D& laser)
        : DetectorTx(std::make_unique<TDetectorTransmitterThread>(detectorConnection)),
          DetectorRx(std::make_unique<TDetectorReceiverThread>(detectorConnection)),
          LaserTx(std::make_unique<TLaserTransmitterThread>(laserConnection)),
          LaserRx(std::make_unique<TLaserReceiverThread>(laserConnection)) {
        DetectorTx->SetDevice(&detector);
        DetectorRx->SetDevice(&detector);
        LaserTx->SetDevice(&laser);
        LaserRx->SetDevice(&laser);
    }

    ~TLinkThreads() {
        for (auto* thread : {static_cast<TTransmitterThread*>(DetectorTx.get()),
                             static_cast<TTransmitterThread*>(LaserTx.get())}) {
            thread->Terminate();
            thread->WaitFor();
        }
        for (auto* thread : {static_cast<TReceiverThread*>(DetectorRx.get()),
                             static_cast<TReceiverThread*>(LaserRx.get())}) {
            thread->Terminate();
            thread->WaitFor();
        }
    }

    std::unique_ptr<TDetectorTransmitterThread> DetectorTx;
    std::unique_ptr<TDetectorReceiverThread> DetectorRx;
    std::unique_ptr<TLaserTransmitterThread> LaserTx;
    std::unique_ptr<TLaserReceiverThread> LaserRx;
};

// The application's side of a measuring set (connections, device objects and the four link
// threads) on a simulated set whose time the test drives. The link threads and the devices
// keep the real clock for their own short pauses; only the simulated machine runs on the
// test's clock.
class TSimulatedRig {
public:
    explicit TSimulatedRig(const TScenario& scenario)
        : Set(std::make_shared<TSimulatedSet>(scenario, SimClock)),
          DetectorConnection(SystemClock(), Registry), LaserConnection(SystemClock(), Registry) {
        RegisterSimulator(Registry, Set);
        std::vector<std::string> names;
        DetectorConnection.GetAvailableDevices(names);
        Found = names;
        LaserConnection.GetAvailableDevices(names);
        // As at start-up: threads first, then the devices, then the connections (the laser
        // transmitting thread ends when it finds its connection up without a device).
        Threads =
            std::make_unique<TLinkThreads>(DetectorConnection, Detector, LaserConnection, Laser);
        DetectorConnected = DetectorConnection.SetDeviceID(Set->DeviceName(TSimUnit::Detector)) &&
                            DetectorConnection.Connect();
        LaserConnected = LaserConnection.SetDeviceID(Set->DeviceName(TSimUnit::Laser)) &&
                         LaserConnection.Connect();
    }

    bool AllAcknowledged(int timeoutMs = 20000) {
        return WaitUntil(
            [this] {
                return Detector.Transmitter().PendingCount() == 0 &&
                       Laser.Transmitter().PendingCount() == 0;
            },
            timeoutMs);
    }

    TManualClock SimClock{1000};
    std::shared_ptr<TSimulatedSet> Set;
    TPhyLayerRegistry Registry;
    TConnection DetectorConnection;
    TConnection LaserConnection;
    std::vector<std::string> Found;
    bool DetectorConnected = false;
    bool LaserConnected = false;
    T2D Detector;
    T2D Laser;
    std::unique_ptr<TLinkThreads> Threads;
};

} // namespace kyr5::test
