#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Common/Clock.h"
#include "Connection/ConnectionGlobal/DevicesIdList.h"
#include "Connection/ConnectionGlobal/PhyLayer.h"
#include "Connection/ConnectionGlobal/PhyLayerRegistry.h"
#include "Connection/ConnectionGlobal/PhyLayerSlot.h"

namespace kyr5 {

class TUSBConnection;

// The link to one device (the detector or the laser unit): the devices found by the last
// search, the device selected, the physical layer that talks to it, the connected state and
// the Bluetooth watchdog.
//
// Threads: the transmitting thread calls CheckConnection and Send, the receiving thread
// GetReadDataCount and Read, while the main thread (the one that created the connection)
// calls everything else. Nothing here blocks one thread behind another's layer call: the
// threads test FConnected and use the layer they find; a layer the main thread lets go is
// destroyed on the main thread once no thread is inside it any more.
class TConnection {
public:
    static constexpr std::uint64_t kWatchdogTimeoutMs = 5000;
    static constexpr std::uint64_t kReconnectDelayMs = 4780;

    explicit TConnection(TClock& clock = SystemClock(),
                         TPhyLayerRegistry& registry = PhyLayerRegistry());
    ~TConnection();
    TConnection(const TConnection&) = delete;
    TConnection& operator=(const TConnection&) = delete;

    // Searches every registered connection type and appends the names found to DeviceList.
    // True when the last enumeration run succeeded.
    bool GetAvailableDevices(std::vector<std::string>& DeviceList);
    // Selects the found device with this name (the last one if several); false and no change
    // when none has it.
    bool SetDeviceID(const std::string& name);
    bool Connect();
    bool Connect(const TDeviceID& DeviceId);
    bool Disconnect();
    // Resets the link, closes it, waits kReconnectDelayMs and opens it again.
    bool Reconnect();
    // Whether the link is usable now.
    bool CheckConnection();
    // Whether the device has sent nothing for the watchdog time, whatever the link: a
    // streaming device that falls silent is gone even where the link itself looks open.
    bool IsSilent() const;
    // Whether a streaming device is gone: silent for the watchdog time, or its link cannot be
    // opened again. The silence is asked first: connecting restarts the watchdog.
    bool IsLost();
    // How often a running measurement asks IsLost().
    static constexpr std::uint32_t kLinkCheckMs = 1000;
    bool Send(const std::uint8_t* Bufor, std::uint32_t& size);
    bool Read(std::uint8_t* bufor, std::uint32_t& size);
    bool GetReadDataCount(std::uint32_t& size);
    // Receiving thread: waits for received bytes where the layer can (see
    // TPhyLayer::IOWaitForData); false at once when not connected.
    bool WaitForData(std::uint32_t timeoutMs);
    std::string GetDriverVersion();
    // The type of the selection, not the live state.
    bool IsConnectedViaUSB() const;
    bool IsConnectedViaBT() const;
    // Forwarded to the USB layer when the selection is a USB device.
    void SetLowLatencyTimer();
    void SetDefaultLatencyTimer();
    void SetHighLatencyTimer();
    // Clears the selection and lets the physical layer go.
    void ClearConnection();
    void ChangeStateOfVedaziderVersion(bool state) { FIsVedaziderVersion = state; }
    bool IsVedaziderVersion() const { return FIsVedaziderVersion; }

    // Appends one line per read that returned data, the bytes as upper-case hexadecimal.
    // A debug aid: nothing in the application turns it on.
    bool StartRawReceiveLog(const std::filesystem::path& path = "out.txt");

    TDeviceID SelectedDevice() const;
    // Main thread only: the result of the last search.
    const TDevicesIdList& DevicesList() const { return FDevicesList; }
    // Main thread only: what the last search of a type had to say (no Bluetooth radio, say);
    // empty when it had nothing to say.
    std::string SearchNotice(TConnectionType type) const;
    bool IsConnected() const { return FConnected; }
    TConnectionError Error() const { return FError; }
    std::uint64_t WatchdogTimeout() const { return FWatchdogTimeout.load(); }
    // Any thread: the silence after which a watched (Bluetooth) link counts as lost. A long
    // blocking transfer raises it and puts the old value back afterwards; every change starts
    // a new silence period, so a link is not declared lost the moment the old value returns.
    void SetWatchdogTimeout(std::uint64_t timeoutMs);
    // The physical layer's explanation of its last failure, if it gives one.
    std::string GetLastErrorText() const;

private:
    using TLayerPtr = TPhyLayerSlot::TLayerPtr;

    TLayerPtr EnsureLayer(TConnectionType type);
    std::shared_ptr<TUSBConnection> UsbLayer() const;
    bool NeedsWatchdog() const;
    bool OpenLayer(const TLayerPtr& layer, const TDeviceID& device);
    bool SetResult(TConnectionError result);
    void SearchType(TConnectionType type, bool& searched);
    void LogReceived(const std::uint8_t* bufor, std::uint32_t size);
    template <typename TCall> TConnectionError Guarded(const char* operation, TCall&& call);

    std::atomic<std::uint64_t> FWatchdogTimeout{kWatchdogTimeoutMs};
    TClock& FClock;
    TPhyLayerRegistry& FRegistry;

    TPhyLayerSlot FConnection;     // the physical layer of the selected device
    mutable std::mutex FStateLock; // guards the selection
    TDeviceID FSelectedDevice;

    std::atomic<bool> FConnected{false};
    std::atomic<TConnectionError> FError{TConnectionError::_ok};
    TDevicesIdList FDevicesList;
    std::map<TConnectionType, std::string> FSearchNotices;
    std::atomic<std::uint64_t> FWatchDogCounter{0};
    // The last data, or the last open of the device: a check that finds the link usable
    // does not end a silence.
    std::atomic<std::uint64_t> FLastDataMs{0};
    std::atomic<bool> FIsVedaziderVersion{false};

    std::atomic<bool> SaveOutputBufforToFile{false};
    std::mutex FLogLock;
    std::ofstream DebugOutputFile;
};

} // namespace kyr5
