/*
 * Drives both simulated units and their byte links under one mutex. Each call that touches a link
 * first pumps it: the unit is advanced to the clock's present, and its queued frames pass the
 * link's fault injector, which drops silenced or disconnected frames and applies output faults,
 * before being appended to the link's pending bytes. Read hands those bytes to the PC. Writes go
 * through the input faults into the unit and are pumped again, so the echo is pending at once.
 * WaitForData sleeps on a condition variable that writes and link changes signal, and wakes early
 * when the unit's next output falls due.
 */
#include "Simulator/SimulatedSet.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace kyr5 {

// Each unit's fault injector gets its own seed from the scenario seed: seed 3 gives 7 for the
// detector and 8 for the laser. FMachine is declared before the units, so it is built before they
// receive it.
TSimulatedSet::TSimulatedSet(const TScenario& scenario, TClock& clock)
    : FClock(clock), FStartMs(static_cast<double>(clock.NowMs())), FMachine(scenario),
      FDetector(std::make_unique<TSimulatedDetector>(scenario.Detector, FMachine, FStartMs)),
      FLaser(std::make_unique<TSimulatedLaser>(scenario.Laser, FMachine, FStartMs)),
      FDetectorLink{FDetector.get(),
                    TSimFaultInjector(scenario.Detector.Faults, scenario.Seed * 2 + 1),
                    {},
                    false},
      FLaserLink{FLaser.get(),
                 TSimFaultInjector(scenario.Laser.Faults, scenario.Seed * 2 + 2),
                 {},
                 false} {
    // Without a simulated laser unit the beam comes from a laser nobody talks to.
    const bool laserSimulated = scenario.Laser.Enabled;
    // The detector's beam power comes from the simulated laser when the laser unit is enabled, and
    // is full power 1.0 otherwise.
    FDetector->SetBeamPower([this, laserSimulated](double nowMs) {
        return laserSimulated ? FLaser->BeamPower(nowMs) : 1.0;
    });
}

TSimulatedSet::~TSimulatedSet() = default;

double TSimulatedSet::ScenarioMs() const {
    return Now() - FStartMs;
}

bool TSimulatedSet::HasUnit(TSimUnit unit) const {
    // Only the scenario's enabled flags count here; whether a link is open is not considered.
    return unit == TSimUnit::Detector ? Scenario().Detector.Enabled : Scenario().Laser.Enabled;
}

std::string TSimulatedSet::DeviceName(TSimUnit unit) const {
    return unit == TSimUnit::Detector ? "KYR5D_USB_SIM_" + Scenario().Detector.Serial
                                      : "KYR5L_USB_SIM_" + Scenario().Laser.Serial;
}

// A disabled unit is never matched, even when the name equals its device name.
std::optional<TSimUnit> TSimulatedSet::UnitByName(const std::string& name) const {
    for (const TSimUnit unit : {TSimUnit::Detector, TSimUnit::Laser})
        if (HasUnit(unit) && DeviceName(unit) == name)
            return unit;
    return std::nullopt;
}

// Disconnection is judged in scenario time, while power is asked for with the absolute clock time.
bool TSimulatedSet::Up(TLink& link, double nowMs) const {
    return link.Open && !FShutdown && !link.Faults.IsDisconnected(nowMs - FStartMs) &&
           link.Device->IsPoweredOn(nowMs);
}

// Brings the unit to the present and moves what it said through the link's faults. What a
// unit says while nobody listens, or while it is silenced, is lost.
void TSimulatedSet::Pump(TLink& link, double nowMs) {
    // The unit is advanced and its output taken even while the link is down, so frames produced
    // during an outage are discarded rather than delivered later.
    link.Device->Advance(nowMs);
    const auto frames = link.Device->Output().TakeAll();
    if (!Up(link, nowMs)) {
        link.Pending.clear();
        return;
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(frames.size() * TSTDFrame::kSize);
    // Each frame is filtered by the scenario time at which it was produced, so a frame made inside
    // a silent window is dropped even when it is pumped after that window.
    for (const auto& [atMs, frame] : frames)
        if (!link.Faults.IsSilent(atMs - FStartMs) && !link.Faults.IsDisconnected(atMs - FStartMs))
            bytes.insert(bytes.end(), frame.Bytes().begin(), frame.Bytes().end());
    if (bytes.empty())
        return;
    link.Faults.ApplyOutput(bytes);
    link.Pending.insert(link.Pending.end(), bytes.begin(), bytes.end());
}

bool TSimulatedSet::Open(TSimUnit unit) {
    std::lock_guard lock(FLock);
    TLink& link = LinkOf(unit);
    if (!HasUnit(unit))
        return false;
    const double now = Now();
    // Advancing first makes the unit produce everything due up to now, so the next line discards
    // all of it.
    link.Device->Advance(now);
    link.Device->Output().TakeAll(); // nothing said before the link opened is delivered
    // Open is set before the check because Up requires it; when the unit is disconnected or
    // without power, the flag is cleared again and false is returned.
    link.Open = true;
    FChanged.notify_all();
    if (Up(link, now))
        return true;
    link.Open = false;
    return false;
}

void TSimulatedSet::Close(TSimUnit unit) {
    std::lock_guard lock(FLock);
    TLink& link = LinkOf(unit);
    link.Open = false;
    link.Pending.clear();
    FChanged.notify_all();
}

bool TSimulatedSet::IsUp(TSimUnit unit) {
    std::lock_guard lock(FLock);
    return Up(LinkOf(unit), Now());
}

bool TSimulatedSet::Write(TSimUnit unit, const std::uint8_t* data, std::size_t size) {
    std::lock_guard lock(FLock);
    TLink& link = LinkOf(unit);
    const double now = Now();
    // This first pump queues output that fell due before the write, so it stays ahead of the
    // answers to these bytes.
    Pump(link, now);
    if (!Up(link, now))
        return false;
    std::vector<std::uint8_t> bytes(data, data + size);
    // Input faults act on a copy, leaving the caller's buffer unchanged.
    link.Faults.ApplyInput(bytes);
    link.Device->Receive(bytes.data(), bytes.size(), now);
    // The second pump moves the echo and any answer into pending at once, so a reader sees them
    // without waiting.
    Pump(link, now);
    FChanged.notify_all();
    return true;
}

bool TSimulatedSet::Available(TSimUnit unit, std::size_t& count) {
    std::lock_guard lock(FLock);
    TLink& link = LinkOf(unit);
    const double now = Now();
    Pump(link, now);
    // When the link is down, Pump has cleared pending, so the count reported is 0.
    count = link.Pending.size();
    return Up(link, now);
}

bool TSimulatedSet::Read(TSimUnit unit, std::uint8_t* buffer, std::size_t& size) {
    std::lock_guard lock(FLock);
    TLink& link = LinkOf(unit);
    // Read does not pump: it hands out only bytes already pending, and new output is collected by
    // Available, Write or WaitForData.
    if (!Up(link, Now())) {
        size = 0;
        return false;
    }
    // size is both the buffer capacity and the result: with a 64-byte buffer and 10 pending bytes,
    // 10 are copied and size becomes 10.
    size = std::min(size, link.Pending.size());
    std::copy_n(link.Pending.begin(), size, buffer);
    link.Pending.erase(link.Pending.begin(),
                       link.Pending.begin() + static_cast<std::ptrdiff_t>(size));
    return true;
}

bool TSimulatedSet::WaitForData(TSimUnit unit, std::uint32_t timeoutMs) {
    using Clock = std::chrono::steady_clock;
    // The deadline is real time on the steady clock, independent of the set's clock, which may be
    // manual.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::unique_lock lock(FLock);
    TLink& link = LinkOf(unit);
    for (;;) {
        const double now = Now();
        Pump(link, now);
        if (!Up(link, now))
            return false;
        if (!link.Pending.empty())
            return true;
        // Sleep until the unit's next output falls due by the set's clock, at least 1 ms.
        // A manual clock may not have moved by then: look once more and let the caller
        // come back rather than spin here.
        const double untilDue = link.Device->NextOutputMs() - now;
        auto wake = deadline;
        // Example: with output due in 250.4 ms and a 1000 ms timeout, the wake comes in 251 ms;
        // output already due waits 1 ms; an infinite next output never enters here and waits for
        // the deadline.
        if (untilDue < static_cast<double>(timeoutMs)) {
            const auto dueIn =
                std::chrono::milliseconds(static_cast<std::int64_t>(std::ceil(untilDue)));
            wake = std::min(deadline, Clock::now() + std::max(dueIn, std::chrono::milliseconds(1)));
        }
        // Any timeout, including the early wake for due output, returns only the link state; a
        // notification or spurious wake loops back to pump again.
        if (FChanged.wait_until(lock, wake) == std::cv_status::timeout) {
            return Up(link, Now());
        }
    }
}

void TSimulatedSet::Shutdown() {
    std::lock_guard lock(FLock);
    // Nothing clears this flag, so Up stays false for both links from here on.
    FShutdown = true;
    FDetectorLink.Pending.clear();
    FLaserLink.Pending.clear();
    FChanged.notify_all();
}

void TSimulatedSet::Disconnect(TSimUnit unit) {
    std::lock_guard lock(FLock);
    TLink& link = LinkOf(unit);
    // The fault injector records the disconnect at the present scenario time, so Up reports the
    // link down until Reconnect clears it.
    link.Faults.DisconnectAt(Now() - FStartMs);
    link.Open = false;
    link.Pending.clear();
    FChanged.notify_all();
}

void TSimulatedSet::Reconnect(TSimUnit unit) {
    std::lock_guard lock(FLock);
    // Reconnect does not reopen the link; the physical layer must call Open again.
    LinkOf(unit).Faults.ClearDisconnect();
    FChanged.notify_all();
}

} // namespace kyr5
