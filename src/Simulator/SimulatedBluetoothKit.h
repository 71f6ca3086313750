#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Common/Clock.h"
#include "Common/MainLoop.h"
#include "Connection/ConnectionGlobal/BluetoothKit.h"
#include "Simulator/SimulatedSet.h"

namespace kyr5 {

// A Bluetooth kit in which the units of a simulated set are Bluetooth devices: they are
// found by discovery (named "KYR5D_BT_SIM_…" and "KYR5L_BT_SIM_…"), accept RFCOMM links and
// stream through them what the simulated units send. Events are delivered on the thread
// that pumps the kit: inside RunEventsUntil, and, when a main loop is given, by a main-loop
// timer while a link is up, as the desktop's stack delivers them through the event loop.
class TSimulatedBluetoothKit final : public TBluetoothKit {
public:
    // What the simulated radios and air are like.
    struct TOptions {
        std::vector<TBluetoothRadio> Radios{{0x00A0B0C0D001, true}};
        // A device that is not part of the set, found by every discovery (0: none).
        std::uint64_t StrangerAddress = 0;
        std::string StrangerName;
        // Bytes a link carries to the PC per second; 0: as fast as the units send.
        std::uint32_t BytesPerSecond = 0;
        // How long the bytes of a unit take to reach the PC.
        std::uint32_t LatencyMs = 0;
        // Discovery lasts this long after it starts.
        std::uint32_t DiscoveryMs = 200;
        std::uint32_t PumpMs = 10;
    };

    static constexpr std::uint64_t kDetectorAddress = 0x0012F3000001;
    static constexpr std::uint64_t kLaserAddress = 0x0012F3000002;

    TSimulatedBluetoothKit(std::shared_ptr<TSimulatedSet> set, TOptions options,
                           TMainLoop* mainLoop = nullptr, TClock& clock = SystemClock());
    ~TSimulatedBluetoothKit() override;

    std::vector<TBluetoothRadio> Radios() override;
    bool StartDiscovery(std::uint64_t radio, int durationSeconds) override;
    std::string RemoteName(std::uint64_t radio, std::uint64_t device) override;
    std::unique_ptr<TRfCommClient> CreateClient() override;
    bool RunEventsUntil(const std::function<bool()>& done, std::uint32_t timeoutMs) override;

    // The Bluetooth name of a unit of the set.
    static std::string BluetoothName(const TSimulatedSet& set, TSimUnit unit);
    // Delivers what is due now: discovery events, link changes, received bytes.
    void Pump();

private:
    class TClient;
    struct TPendingDiscovery {
        std::uint64_t Radio = 0;
        std::uint64_t DueMs = 0;
    };

    std::optional<TSimUnit> UnitAt(std::uint64_t address) const;
    void Attach(TClient* client);
    void Detach(TClient* client);
    void UpdateTimer();

    std::shared_ptr<TSimulatedSet> FSet;
    TOptions FOptions;
    TMainLoop* FMainLoop;
    TClock& FClock;
    std::deque<TPendingDiscovery> FDiscoveries;
    std::vector<TClient*> FClients;
    std::optional<TMainLoop::TTimerId> FTimer;
};

// The kit factory for the process's simulation: a kit on the process's simulated set,
// pumped by the main loop. Nothing when simulation is off.
TBluetoothKitFactory SimulatedBluetoothKitFactory(TMainLoop* mainLoop,
                                                  TSimulatedBluetoothKit::TOptions options = {});

} // namespace kyr5
