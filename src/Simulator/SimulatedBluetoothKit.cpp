/*
 * Simulates a Bluetooth stack over a shared simulated set. A discovery request is queued with a
 * due time and reported by a later Pump. Each RFCOMM client moves from Disconnected through
 * Connecting, Connected and Disconnecting, and Pump advances those states. Clients add themselves
 * to the kit's list when constructed and remove themselves when destroyed, and the kit keeps a
 * main-loop timer running only while some client is open. Bytes read from a unit wait until now
 * plus the latency, then go to OnData as far as a per-link byte allowance allows. RunEventsUntil
 * pumps in a sleep loop for callers that have no main loop.
 */
#include "Simulator/SimulatedBluetoothKit.h"

#include <algorithm>
#include <array>
#include <limits>

#include "Simulator/SimulatorPhyLayer.h"

namespace kyr5 {

// A link to one unit. State and Write are called from the link threads; the rest on the
// kit's thread.
class TSimulatedBluetoothKit::TClient final : public TRfCommClient {
public:
    // Adding itself here and removing itself in the destructor keeps FClients to live clients,
    // which Pump and UpdateTimer walk.
    explicit TClient(TSimulatedBluetoothKit& kit) : FKit(kit) { FKit.Attach(this); }
    ~TClient() override {
        // Close releases the simulated unit before the client leaves the kit's list.
        Close();
        FKit.Detach(this);
    }

    // Succeeds only if the target address maps to a unit present in the set, the radio is listed
    // and available, and the link is idle. Opening the unit waits for the next Pump, so true means
    // only that connecting has begun.
    bool Connect(std::uint64_t radio) override {
        const auto unit = FKit.UnitAt(Settings.Address);
        bool known = false;
        for (const TBluetoothRadio& r : FKit.FOptions.Radios) {
            known = known || (r.Address == radio && r.Available);
        }
        if (!unit || !known || FState.load() != TRfCommState::Disconnected) {
            return false;
        }
        FPending = *unit;
        FState = TRfCommState::Connecting;
        // The client now counts as open, so this starts the pump timer if it is not already
        // running.
        FKit.UpdateTimer();
        return true;
    }

    void Disconnect() override {
        if (FState.load() == TRfCommState::Disconnected) {
            return;
        }
        // Only the state changes here; the unit is closed on the kit's thread by the next Pump.
        FState = TRfCommState::Disconnecting;
    }

    TRfCommState State() const override { return FState.load(); }

    bool Write(const std::uint8_t* data, std::uint32_t size, std::uint32_t& written) override {
        // written stays 0 unless the link is Connected with a unit and the set accepts the whole
        // buffer; a partial write is never reported.
        written = 0;
        const int unit = FUnit.load(std::memory_order_acquire);
        if (FState.load() != TRfCommState::Connected || unit < 0 ||
            !FKit.FSet->Write(static_cast<TSimUnit>(unit), data, size)) {
            return false;
        }
        written = size;
        return true;
    }

    // One pump on the kit's thread.
    void Pump(std::uint64_t elapsedMs) {
        switch (FState.load()) {
        case TRfCommState::Connecting:
            // Connecting resolves in a single pump. On success the unit index is published before
            // the state becomes Connected; on failure the link drops straight back to
            // Disconnected.
            if (FKit.FSet->Open(FPending)) {
                FUnit.store(static_cast<int>(FPending), std::memory_order_release);
                FState = TRfCommState::Connected;
            } else {
                FState = TRfCommState::Disconnected;
            }
            break;
        case TRfCommState::Disconnecting:
            Close();
            break;
        case TRfCommState::Connected:
            Receive(elapsedMs);
            break;
        case TRfCommState::Disconnected:
            break;
        }
    }

    // Connecting and Disconnecting also count as open, so the timer keeps pumping until those
    // states resolve.
    bool IsOpen() const { return FState.load() != TRfCommState::Disconnected; }

private:
    void Receive(std::uint64_t elapsedMs) {
        const auto unit = static_cast<TSimUnit>(FUnit.load(std::memory_order_acquire));
        // A unit that is no longer up ends the link here, and the state becomes Disconnected.
        if (!FKit.FSet->IsUp(unit)) {
            // The radio link is gone: the kit notices, as a real stack does after its timeout.
            Close();
            return;
        }
        // What the unit sent is on the air for the latency, then delivered as the link's
        // rate allows.
        const std::uint64_t now = FKit.FClock.NowMs();
        std::array<std::uint8_t, 1024> buffer{};
        std::size_t available = 0;
        // Drains everything the unit has queued in reads of at most 1024 bytes, and stamps each
        // chunk due at now plus LatencyMs. The loop stops when Available fails or reports nothing,
        // or when a read yields no bytes.
        while (FKit.FSet->Available(unit, available) && available != 0) {
            std::size_t size = std::min(available, buffer.size());
            if (!FKit.FSet->Read(unit, buffer.data(), size) || size == 0) {
                break;
            }
            FInFlight.push_back({now + FKit.FOptions.LatencyMs,
                                 std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + size)});
        }
        // With BytesPerSecond 0 the budget is unlimited. Otherwise the allowance grows by rate
        // times elapsed time: 1000 B/s and a 10 ms pump add 10 bytes, and any allowance left
        // unspent carries into the next pump.
        double budget = std::numeric_limits<double>::infinity();
        if (FKit.FOptions.BytesPerSecond != 0) {
            FAllowance += static_cast<double>(FKit.FOptions.BytesPerSecond) *
                          static_cast<double>(elapsedMs) / 1000.0;
            budget = FAllowance;
        }
        // Chunks go out front first, which keeps the byte order, and only once their due time has
        // passed. A budget below one byte waits for more allowance.
        while (!FInFlight.empty() && FInFlight.front().DueMs <= now && budget >= 1) {
            std::vector<std::uint8_t>& bytes = FInFlight.front().Bytes;
            // The 1e9 cap turns an infinite budget into a finite number before it is converted to
            // a size.
            const std::size_t size =
                std::min(bytes.size(), static_cast<std::size_t>(std::min(budget, 1e9)));
            if (OnData) {
                OnData(bytes.data(), size);
            }
            budget -= static_cast<double>(size);
            if (FKit.FOptions.BytesPerSecond != 0) {
                FAllowance -= static_cast<double>(size);
            }
            // A chunk cut short by the budget keeps its remainder at the front for the next pump.
            if (size == bytes.size()) {
                FInFlight.pop_front();
            } else {
                bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
            }
        }
    }

    void Close() {
        // The exchange lets only one caller take the unit index and close the set's unit.
        // Resetting the allowance and dropping undelivered bytes makes a reconnect start fresh.
        const int unit = FUnit.exchange(-1, std::memory_order_acq_rel);
        if (unit >= 0) {
            FKit.FSet->Close(static_cast<TSimUnit>(unit));
        }
        FState = TRfCommState::Disconnected;
        FAllowance = 0;
        FInFlight.clear();
    }

    TSimulatedBluetoothKit& FKit;
    std::atomic<TRfCommState> FState{TRfCommState::Disconnected};
    std::atomic<int> FUnit{-1};
    TSimUnit FPending = TSimUnit::Detector;
    double FAllowance = 0;
    struct TInFlight {
        std::uint64_t DueMs = 0;
        std::vector<std::uint8_t> Bytes;
    };
    std::deque<TInFlight> FInFlight;
};

TSimulatedBluetoothKit::TSimulatedBluetoothKit(std::shared_ptr<TSimulatedSet> set, TOptions options,
                                               TMainLoop* mainLoop, TClock& clock)
    : FSet(std::move(set)), FOptions(std::move(options)), FMainLoop(mainLoop), FClock(clock) {}

TSimulatedBluetoothKit::~TSimulatedBluetoothKit() {
    // Stopping the timer keeps the main loop from calling Pump on a destroyed kit.
    if (FTimer && FMainLoop != nullptr) {
        FMainLoop->StopTimer(*FTimer);
    }
}

// Replaces the first "_USB_" in the set's device name with "_BT_"; a name without it is returned
// unchanged.
std::string TSimulatedBluetoothKit::BluetoothName(const TSimulatedSet& set, TSimUnit unit) {
    std::string name = set.DeviceName(unit);
    const std::size_t usb = name.find("_USB_");
    if (usb != std::string::npos) {
        name.replace(usb, 5, "_BT_");
    }
    return name;
}

// Each unit has a fixed address and counts only if the set has that unit; with no set, no address
// matches.
std::optional<TSimUnit> TSimulatedBluetoothKit::UnitAt(std::uint64_t address) const {
    if (!FSet) {
        return std::nullopt;
    }
    if (address == kDetectorAddress && FSet->HasUnit(TSimUnit::Detector)) {
        return TSimUnit::Detector;
    }
    if (address == kLaserAddress && FSet->HasUnit(TSimUnit::Laser)) {
        return TSimUnit::Laser;
    }
    return std::nullopt;
}

std::vector<TBluetoothRadio> TSimulatedBluetoothKit::Radios() {
    return FOptions.Radios;
}

// The duration argument is ignored, and discovery ends DiscoveryMs after it starts. An unlisted or
// unavailable radio returns false and queues nothing.
bool TSimulatedBluetoothKit::StartDiscovery(std::uint64_t radio, int) {
    for (const TBluetoothRadio& r : FOptions.Radios) {
        if (r.Address == radio && r.Available) {
            FDiscoveries.push_back({radio, FClock.NowMs() + FOptions.DiscoveryMs});
            return true;
        }
    }
    return false;
}

// The radio is ignored. Units of the set are matched before the stranger, and an unknown device
// gets an empty name.
std::string TSimulatedBluetoothKit::RemoteName(std::uint64_t, std::uint64_t device) {
    if (const auto unit = UnitAt(device)) {
        return BluetoothName(*FSet, *unit);
    }
    if (FOptions.StrangerAddress != 0 && FOptions.StrangerAddress == device) {
        return FOptions.StrangerName;
    }
    return {};
}

std::unique_ptr<TRfCommClient> TSimulatedBluetoothKit::CreateClient() {
    return std::make_unique<TClient>(*this);
}

void TSimulatedBluetoothKit::Attach(TClient* client) {
    // A new client is Disconnected, so the timer need not change here.
    FClients.push_back(client);
}

void TSimulatedBluetoothKit::Detach(TClient* client) {
    FClients.erase(std::remove(FClients.begin(), FClients.end(), client), FClients.end());
    UpdateTimer();
}

// The main loop pumps only while a link is open, so an idle kit costs nothing.
void TSimulatedBluetoothKit::UpdateTimer() {
    if (FMainLoop == nullptr) {
        return;
    }
    // The timer exists exactly while at least one client is open and a main loop is given.
    const bool open =
        std::any_of(FClients.begin(), FClients.end(), [](TClient* c) { return c->IsOpen(); });
    if (open && !FTimer) {
        FTimer = FMainLoop->StartTimer(FOptions.PumpMs, [this] { Pump(); });
    } else if (!open && FTimer) {
        FMainLoop->StopTimer(*FTimer);
        FTimer.reset();
    }
}

void TSimulatedBluetoothKit::Pump() {
    const std::uint64_t now = FClock.NowMs();
    // Each due discovery reports every unit present in the set, then the stranger if configured,
    // then completion, in the order the discoveries were started.
    while (!FDiscoveries.empty() && FDiscoveries.front().DueMs <= now) {
        const std::uint64_t radio = FDiscoveries.front().Radio;
        FDiscoveries.pop_front();
        for (const std::uint64_t device : {kDetectorAddress, kLaserAddress}) {
            if (UnitAt(device) && OnDeviceFound) {
                OnDeviceFound(radio, device);
            }
        }
        if (FOptions.StrangerAddress != 0 && OnDeviceFound) {
            OnDeviceFound(radio, FOptions.StrangerAddress);
        }
        if (OnDiscoveryCompleted) {
            OnDiscoveryCompleted(radio);
        }
    }
    // The loop runs over a copy, so FClients can change during the callbacks without disturbing
    // it. Each client is credited PumpMs as elapsed time, whatever interval actually passed.
    for (TClient* client : std::vector<TClient*>(FClients)) {
        client->Pump(FOptions.PumpMs);
    }
    // Called after the pump so the timer stops once the last link has closed.
    UpdateTimer();
}

bool TSimulatedBluetoothKit::RunEventsUntil(const std::function<bool()>& done,
                                            std::uint32_t timeoutMs) {
    // Always pumps at least once, so a timeout of 0 gives exactly one pump. done is checked after
    // each pump, and the loop sleeps PumpMs between pumps.
    const std::uint64_t deadline = FClock.NowMs() + timeoutMs;
    while (true) {
        Pump();
        if (done()) {
            return true;
        }
        if (FClock.NowMs() >= deadline) {
            return false;
        }
        FClock.SleepMs(FOptions.PumpMs);
    }
}

TBluetoothKitFactory SimulatedBluetoothKitFactory(TMainLoop* mainLoop,
                                                  TSimulatedBluetoothKit::TOptions options) {
    // options are captured by value; each call makes a new kit on SimulationSet() with the system
    // clock.
    return [mainLoop, options]() -> std::unique_ptr<TBluetoothKit> {
        return std::make_unique<TSimulatedBluetoothKit>(SimulationSet(), options, mainLoop);
    };
}

} // namespace kyr5
