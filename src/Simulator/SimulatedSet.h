#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Common/Clock.h"
#include "Simulator/MachineModel.h"
#include "Simulator/SimFaultInjector.h"
#include "Simulator/SimulatedDetector.h"
#include "Simulator/SimulatedLaser.h"

namespace kyr5 {

enum class TSimUnit { Detector, Laser };

// A simulated measuring set: one machine, the detector and the laser unit on it, and the
// byte link of each unit with its faults. The scenario starts when the set is made. Every
// call takes the set's lock, so physical layers may use it from their link threads while a
// test inspects it.
class TSimulatedSet {
public:
    TSimulatedSet(const TScenario& scenario, TClock& clock);
    ~TSimulatedSet();
    TSimulatedSet(const TSimulatedSet&) = delete;
    TSimulatedSet& operator=(const TSimulatedSet&) = delete;

    const TScenario& Scenario() const { return FMachine.Scenario(); }
    const TMachineModel& Machine() const { return FMachine; }
    TClock& Clock() const { return FClock; }
    double StartMs() const { return FStartMs; }
    // Milliseconds since the scenario started.
    double ScenarioMs() const;

    bool HasUnit(TSimUnit unit) const;
    // "KYR5D_USB_SIM_" or "KYR5L_USB_SIM_" and the unit's six-digit serial number.
    std::string DeviceName(TSimUnit unit) const;
    std::optional<TSimUnit> UnitByName(const std::string& name) const;

    // The byte link of a unit as a physical layer sees it. A link is up while it is open,
    // not disconnected by a fault, the unit has power and the set is not shut down.
    bool Open(TSimUnit unit);
    void Close(TSimUnit unit);
    bool IsUp(TSimUnit unit);
    bool Write(TSimUnit unit, const std::uint8_t* data, std::size_t size);
    bool Available(TSimUnit unit, std::size_t& count);
    bool Read(TSimUnit unit, std::uint8_t* buffer, std::size_t& size);
    // Blocks until the unit has bytes for the PC, the link changes or timeoutMs of real time
    // pass; sleeps until the unit's next output falls due instead of polling. Returns whether
    // the link stayed up (it waited); false at once when the link is down.
    bool WaitForData(TSimUnit unit, std::uint32_t timeoutMs);
    // Everything down for good (simulation switched off).
    void Shutdown();

    // Faults now: the link drops; the link comes back (the unit can be opened again).
    void Disconnect(TSimUnit unit);
    void Reconnect(TSimUnit unit);

    // Inspection and changes under the set's lock.
    template <typename TFunc> auto WithDetector(TFunc&& func) {
        std::lock_guard lock(FLock);
        return func(*FDetector);
    }
    template <typename TFunc> auto WithLaser(TFunc&& func) {
        std::lock_guard lock(FLock);
        return func(*FLaser);
    }
    template <typename TFunc> auto WithFaults(TSimUnit unit, TFunc&& func) {
        std::lock_guard lock(FLock);
        return func(LinkOf(unit).Faults);
    }

private:
    struct TLink {
        TSimulatedDevice* Device = nullptr;
        TSimFaultInjector Faults;
        std::vector<std::uint8_t> Pending;
        bool Open = false;
    };

    TLink& LinkOf(TSimUnit unit) { return unit == TSimUnit::Detector ? FDetectorLink : FLaserLink; }
    bool Up(TLink& link, double nowMs) const;
    void Pump(TLink& link, double nowMs);
    double Now() const { return static_cast<double>(FClock.NowMs()); }

    mutable std::mutex FLock;
    // Signalled when the PC writes or a link opens, closes or fails: a waiting reader looks
    // again.
    std::condition_variable FChanged;
    TClock& FClock;
    const double FStartMs;
    const TMachineModel FMachine;
    std::unique_ptr<TSimulatedDetector> FDetector;
    std::unique_ptr<TSimulatedLaser> FLaser;
    TLink FDetectorLink;
    TLink FLaserLink;
    bool FShutdown = false;
};

} // namespace kyr5
