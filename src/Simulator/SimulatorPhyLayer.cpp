/*
 * Connects the physical-layer interface to a shared simulated set. Each layer is bound to one set,
 * opens one unit at a time by matching the device's full name, and forwards writes, reads, counts
 * and waits to that unit's link. The chosen unit is kept in an atomic, so link threads read it
 * without a lock. EnableSimulation puts a process-wide set, guarded by its own mutex, into the
 * global registry, and DisableSimulation removes it. Replacing or removing that set shuts the old
 * one down, so layers still holding it see their links go down.
 */
#include "Simulator/SimulatorPhyLayer.h"

#include <mutex>

namespace kyr5 {

TSimulatorPhyLayer::TSimulatorPhyLayer(std::shared_ptr<TSimulatedSet> set) : FSet(std::move(set)) {}

// Closing the unit clears its pending bytes and marks the link not open in the set.
TSimulatorPhyLayer::~TSimulatorPhyLayer() {
    if (const auto unit = Unit(); FSet && unit)
        FSet->Close(*unit);
}

std::optional<TSimUnit> TSimulatorPhyLayer::Unit() const {
    // The acquire load pairs with the release store in IOConnect.
    const int unit = FUnit.load(std::memory_order_acquire);
    if (unit < 0)
        return std::nullopt;
    return static_cast<TSimUnit>(unit);
}

void TSimulatorPhyLayer::ListDevices(const TSimulatedSet& set, TDevicesIdList& list) {
    for (const TSimUnit unit : {TSimUnit::Detector, TSimUnit::Laser}) {
        if (!set.HasUnit(unit))
            continue;
        const std::string name = set.DeviceName(unit);
        // The serial number is taken back out of the name that DeviceName built, so the two agree.
        list.Add(TDeviceID(TConnectionType::_simulator, name, SerialNumberFromName(name), 0, 0));
    }
}

TConnectionError TSimulatorPhyLayer::IOEnumDevices(TDevicesIdList& DevicesList) {
    if (FSet)
        ListDevices(*FSet, DevicesList);
    return TConnectionError::_ok;
}

TConnectionError TSimulatorPhyLayer::IOConnect(const TDeviceID& DeviceID) {
    // A layer without a set, or a name that matches no enabled unit, is refused, and the reason is
    // kept for IOLastErrorText.
    const auto unit = FSet ? FSet->UnitByName(DeviceID.FFullName) : std::nullopt;
    if (!unit) {
        FLastError = "no simulated device named " + DeviceID.FFullName;
        return TConnectionError::_error;
    }
    // Switching to another unit closes the old link first; connecting again to the same unit
    // reopens it without closing it.
    if (const auto previous = Unit(); previous && *previous != *unit)
        FSet->Close(*previous);
    // The unit is stored before Open, so after a failed Open the layer stays bound to it, later
    // calls fail on the down link, and the destructor still closes it.
    FUnit.store(static_cast<int>(*unit), std::memory_order_release);
    if (!FSet->Open(*unit)) {
        FLastError = "the simulated device does not answer";
        return TConnectionError::_error;
    }
    return TConnectionError::_ok;
}

TConnectionError TSimulatorPhyLayer::IODisconnect() {
    if (const auto unit = Unit(); FSet && unit)
        FSet->Close(*unit);
    return TConnectionError::_ok;
}

// The unit stays bound after the reset, but writes and reads fail until IOConnect opens the link
// again.
TConnectionError TSimulatorPhyLayer::IOReset() {
    return IODisconnect();
}

TConnectionError TSimulatorPhyLayer::IOWrite(const std::uint8_t* Bufor, std::uint32_t& size) {
    const auto unit = Unit();
    // Any failure reports zero bytes written; on success size is left as given, since the set
    // takes every byte.
    if (!FSet || !unit || !FSet->Write(*unit, Bufor, size)) {
        size = 0;
        return TConnectionError::_error;
    }
    return TConnectionError::_ok;
}

TConnectionError TSimulatorPhyLayer::IORead(std::uint8_t* Bufor, std::uint32_t& size) {
    // count starts as the buffer capacity, and Read lowers it to the number of bytes copied.
    std::size_t count = size;
    const auto unit = Unit();
    if (!FSet || !unit || !FSet->Read(*unit, Bufor, count)) {
        size = 0;
        return TConnectionError::_error;
    }
    size = static_cast<std::uint32_t>(count);
    return TConnectionError::_ok;
}

TConnectionError TSimulatorPhyLayer::IOGetReadDataCount(std::uint32_t& Size) {
    std::size_t count = 0;
    const auto unit = Unit();
    const bool up = FSet && unit && FSet->Available(*unit, count);
    // A down link reports 0 bytes and an error, whatever count Available left.
    Size = up ? static_cast<std::uint32_t>(count) : 0;
    return up ? TConnectionError::_ok : TConnectionError::_error;
}

bool TSimulatorPhyLayer::IOWaitForData(std::uint32_t timeoutMs) {
    const auto unit = Unit();
    return FSet && unit && FSet->WaitForData(*unit, timeoutMs);
}

std::string TSimulatorPhyLayer::IOGetDriverVersion() {
    return "KYR 5 device simulator";
}

std::string TSimulatorPhyLayer::IOLastErrorText() const {
    return FLastError;
}

// Both callbacks capture the shared pointer by value, so the set stays alive as long as the
// registry keeps them.
void RegisterSimulator(TPhyLayerRegistry& registry, std::shared_ptr<TSimulatedSet> set) {
    registry.Register(
        TConnectionType::_simulator, [set] { return std::make_unique<TSimulatorPhyLayer>(set); },
        [set](TDevicesIdList& list) {
            TSimulatorPhyLayer::ListDevices(*set, list);
            return TConnectionError::_ok;
        });
}

namespace {

// Function-local statics are created on first use, so these work whatever the order of static
// initialisation.
std::mutex& GlobalLock() {
    static std::mutex lock;
    return lock;
}

std::shared_ptr<TSimulatedSet>& GlobalSet() {
    static std::shared_ptr<TSimulatedSet> set;
    return set;
}

} // namespace

std::shared_ptr<TSimulatedSet> EnableSimulation(const TScenario& scenario, TClock& clock) {
    // The new set is built before the global lock is taken.
    auto set = std::make_shared<TSimulatedSet>(scenario, clock);
    std::lock_guard lock(GlobalLock());
    // The old set is shut down before it is replaced, so layers still bound to it find their links
    // down.
    if (GlobalSet())
        GlobalSet()->Shutdown();
    GlobalSet() = set;
    RegisterSimulator(PhyLayerRegistry(), set);
    return set;
}

void DisableSimulation() {
    std::lock_guard lock(GlobalLock());
    // Unregistering comes first, so no new layer is bound to the set that is then shut down.
    PhyLayerRegistry().Unregister(TConnectionType::_simulator);
    if (GlobalSet())
        GlobalSet()->Shutdown();
    GlobalSet().reset();
}

bool IsSimulationEnabled() {
    std::lock_guard lock(GlobalLock());
    return GlobalSet() != nullptr;
}

// The caller receives its own shared pointer, which keeps the set alive even after
// DisableSimulation.
std::shared_ptr<TSimulatedSet> SimulationSet() {
    std::lock_guard lock(GlobalLock());
    return GlobalSet();
}

} // namespace kyr5
