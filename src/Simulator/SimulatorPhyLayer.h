#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "Connection/ConnectionGlobal/PhyLayer.h"
#include "Connection/ConnectionGlobal/PhyLayerRegistry.h"
#include "Simulator/SimulatedSet.h"

namespace kyr5 {

// The physical layer of connection type _simulator: the byte link to a unit of a simulated
// set, in the same process. A search lists the set's detector and laser unit.
class TSimulatorPhyLayer final : public TPhyLayer {
public:
    explicit TSimulatorPhyLayer(std::shared_ptr<TSimulatedSet> set);
    ~TSimulatorPhyLayer() override;

    TConnectionError IOEnumDevices(TDevicesIdList& DevicesList) override;
    TConnectionError IOConnect(const TDeviceID& DeviceID) override;
    TConnectionError IODisconnect() override;
    TConnectionError IOReset() override;
    TConnectionError IOWrite(const std::uint8_t* Bufor, std::uint32_t& size) override;
    TConnectionError IORead(std::uint8_t* Bufor, std::uint32_t& size) override;
    TConnectionError IOGetReadDataCount(std::uint32_t& Size) override;
    std::string IOGetDriverVersion() override;
    bool IOWaitForData(std::uint32_t timeoutMs) override;
    std::string IOLastErrorText() const override;

    // The devices of a set as a search lists them.
    static void ListDevices(const TSimulatedSet& set, TDevicesIdList& list);

private:
    std::shared_ptr<TSimulatedSet> FSet;
    std::optional<TSimUnit> Unit() const;
    // The unit this layer is open to (-1: none); the main thread sets it while the link
    // threads may read it.
    std::atomic<int> FUnit{-1};
    std::string FLastError;
};

// Registers _simulator in a registry, bound to this set.
void RegisterSimulator(TPhyLayerRegistry& registry, std::shared_ptr<TSimulatedSet> set);

// Simulation for the whole process: the simulated detector and laser unit appear in every
// search of the process's registry until DisableSimulation. May be called before any
// connection exists; a second call replaces the set (links to the old one go down).
std::shared_ptr<TSimulatedSet> EnableSimulation(const TScenario& scenario,
                                                TClock& clock = SystemClock());
void DisableSimulation();
bool IsSimulationEnabled();
// The set of the process, or none.
std::shared_ptr<TSimulatedSet> SimulationSet();

} // namespace kyr5
