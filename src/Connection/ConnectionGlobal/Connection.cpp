#include "Connection/ConnectionGlobal/Connection.h"

#include <exception>
#include <spdlog/spdlog.h>
#include <utility>

#include "Common/Assert.h"
#include "Common/Log.h"
#include "Connection/ConnectionGlobal/SimulatedBeamSource.h"
#include "Connection/ConnectionGlobal/USBConnection.h"

namespace kyr5 {

namespace {

constexpr const char* kUnitPath = "Connection/ConnectionGlobal/L2DPhyConnectionUnit";
constexpr int kReadDataCountAssertLine = 276;

} // namespace

TConnection::TConnection(TClock& clock, TPhyLayerRegistry& registry)
    : FClock(clock), FRegistry(registry) {}

TConnection::~TConnection() {
    try {
        // Close the link if the layer still answers, then free every layer on this thread.
        if (const TLayerPtr layer = FConnection.Get()) {
            std::uint32_t waiting = 0;
            if (layer->IOGetReadDataCount(waiting) == TConnectionError::_ok) {
                layer->IODisconnect();
            }
        }
    } catch (const std::exception& error) {
        Log().warn("closing the connection failed: {}", error.what());
    }
    FConnected = false;
}

// Runs one physical-layer call; an exception from the layer counts as an ordinary failure.
template <typename TCall>
TConnectionError TConnection::Guarded(const char* operation, TCall&& call) {
    try {
        return call();
    } catch (const std::exception& error) {
        Log().warn("{} failed: {}", operation, error.what());
    } catch (...) {
        Log().warn("{} failed with an unknown exception", operation);
    }
    return TConnectionError::_error;
}

TConnection::TLayerPtr TConnection::EnsureLayer(TConnectionType type) {
    if (TLayerPtr layer = FConnection.GetOfType(type)) {
        return layer;
    }
    FConnection.Release();
    TLayerPtr created;
    try {
        created = FRegistry.Create(type);
    } catch (const std::exception& error) {
        Log().warn("creating the {} layer failed: {}", ConnectionTypeName(type), error.what());
    }
    if (!created) {
        Log().warn("no physical layer for connection type {}", ConnectionTypeName(type));
        return nullptr;
    }
    FConnection.Set(created, type);
    return created;
}

bool TConnection::SetResult(TConnectionError result) {
    FError = result;
    return result == TConnectionError::_ok;
}

bool TConnection::GetAvailableDevices(std::vector<std::string>& DeviceList) {
    FConnection.DestroyUnused();
    FDevicesList.Clear();
    FSearchNotices.clear();
    // USB first; Bluetooth discovery only when the USB enumeration worked; then every other
    // registered type.
    bool searched = false;
    SearchType(TConnectionType::_usb, searched);
    if (!searched || FError == TConnectionError::_ok) {
        SearchType(TConnectionType::_bt, searched);
    }
    for (const TConnectionType type : FRegistry.Types()) {
        if (type != TConnectionType::_usb && type != TConnectionType::_bt) {
            SearchType(type, searched);
        }
    }
    if (!searched) {
        FError = TConnectionError::_ok;
    }
    FDevicesList.DevicesListToStringList(DeviceList);
    return FError == TConnectionError::_ok;
}

// Runs one type's search into the device list. Only accepted names enter it, and a name
// another type has already listed is not listed twice (an FTDI bridge is seen both through
// libftdi and as /dev/ttyUSB*).
void TConnection::SearchType(TConnectionType type, bool& searched) {
    TDevicesIdList found;
    std::string notice;
    const std::optional<TConnectionError> result =
        FRegistry.IsRegistered(type)
            ? std::optional(Guarded(
                  "device search",
                  [&] {
                      return FRegistry.Search(type, found, &notice).value_or(TConnectionError::_ok);
                  }))
            : std::nullopt;
    if (!result) {
        return;
    }
    if (!notice.empty()) {
        FSearchNotices[type] = notice;
    }
    searched = true;
    FError = *result;
    const std::size_t listedBefore = FDevicesList.Count();
    for (const TDeviceID& device : found) {
        bool listed = false;
        for (std::size_t i = 0; i < listedBefore; ++i) {
            listed = listed || FDevicesList[i].FFullName == device.FFullName;
        }
        if (TPhyLayer::IsAcceptedDevice(device.FFullName) && !listed) {
            FDevicesList.Add(device);
        }
    }
}

std::string TConnection::SearchNotice(TConnectionType type) const {
    const auto it = FSearchNotices.find(type);
    return it == FSearchNotices.end() ? std::string() : it->second;
}

bool TConnection::SetDeviceID(const std::string& name) {
    const TDeviceID* match = nullptr;
    for (const TDeviceID& device : FDevicesList) {
        if (device.FFullName == name) {
            match = &device;
        }
    }
    if (match == nullptr) {
        return false;
    }
    std::lock_guard lock(FStateLock);
    FSelectedDevice.Assign(*match);
    return true;
}

bool TConnection::Connect(const TDeviceID& DeviceId) {
    {
        std::lock_guard lock(FStateLock);
        FSelectedDevice.Assign(DeviceId);
    }
    return Connect();
}

bool TConnection::Connect() {
    FConnection.DestroyUnused();
    const TDeviceID selected = SelectedDevice();
    if (selected.FFullName.empty()) {
        return false;
    }
    const TLayerPtr layer = EnsureLayer(selected.FconnectionType);
    if (!layer) {
        FError = TConnectionError::_error;
        return false;
    }
    if (!CheckConnection()) {
        if (!OpenLayer(layer, selected)) {
            return false;
        }
        FLastDataMs = FClock.NowMs();
    }
    FError = TConnectionError::_ok;
    FWatchDogCounter = FClock.NowMs();
    FConnected = true;
    return true;
}

// Opens the device on the layer. Fails too when the layer was let go meanwhile (a Bluetooth
// wait keeps the main loop running, so another operation may have run inside it).
bool TConnection::OpenLayer(const TLayerPtr& layer, const TDeviceID& device) {
    if (!SetResult(Guarded("connect", [&] { return layer->IOConnect(device); }))) {
        return false;
    }
    if (FConnection.Get() != layer) {
        return SetResult(TConnectionError::_error);
    }
    return true;
}

bool TConnection::Disconnect() {
    FConnection.DestroyUnused();
    if (!FConnected) {
        return true;
    }
    if (const TLayerPtr layer = FConnection.Get()) {
        if (!SetResult(Guarded("disconnect", [&] { return layer->IODisconnect(); }))) {
            return false;
        }
    }
    FConnected = false;
    FConnection.Release();
    return true;
}

bool TConnection::Reconnect() {
    FConnection.DestroyUnused();
    const TDeviceID selected = SelectedDevice();
    const TLayerPtr layer = FConnection.Get();
    if (selected.FFullName.empty() || !layer) {
        return false;
    }
    if (!SetResult(Guarded("reset", [&] { return layer->IOReset(); })) ||
        !SetResult(Guarded("disconnect", [&] { return layer->IODisconnect(); }))) {
        return false;
    }
    FClock.SleepMs(kReconnectDelayMs);
    if (!OpenLayer(layer, selected)) {
        return false;
    }
    // A fresh link starts a fresh watchdog period, as after Connect; otherwise a Bluetooth
    // link would count as silent at once and nothing would be sent on it.
    FWatchDogCounter = FClock.NowMs();
    FLastDataMs = FWatchDogCounter.load();
    FConnected = true;
    return true;
}

void TConnection::SetWatchdogTimeout(std::uint64_t timeoutMs) {
    FWatchDogCounter = FClock.NowMs();
    FLastDataMs = FWatchDogCounter.load();
    FWatchdogTimeout = timeoutMs;
}

bool TConnection::NeedsWatchdog() const {
    std::lock_guard lock(FStateLock);
    // Bluetooth links, and serial ports that are RFCOMM links (they carry a Bluetooth
    // address), count as lost after a silence; the kernel notices a lost radio link late.
    return FSelectedDevice.FconnectionType == TConnectionType::_bt ||
           (FSelectedDevice.FconnectionType == TConnectionType::_serial &&
            FSelectedDevice.FBTAddress != 0);
}

bool TConnection::CheckConnection() {
    FConnection.DestroyUnused();
    if (IsSimulatedBeamSourceRunning()) {
        return true;
    }
    const TLayerPtr layer = FConnection.Get();
    std::uint32_t waiting = 0;
    const bool open =
        SetResult(layer ? Guarded("check", [&] { return layer->IOGetReadDataCount(waiting); })
                        : TConnectionError::_error);
    if (!open) {
        return false;
    }
    if (NeedsWatchdog()) {
        // The last data time is read before the clock: the receiving thread may stamp a
        // newer one meanwhile, and a stamp later than "now" is fresh data, not a wrapped
        // silence of billions of milliseconds.
        const std::uint64_t lastData = FWatchDogCounter.load();
        const std::uint64_t now = FClock.NowMs();
        return now <= lastData || now - lastData < FWatchdogTimeout.load();
    }
    return true;
}

bool TConnection::IsSilent() const {
    const std::uint64_t lastData = FLastDataMs.load();
    const std::uint64_t now = FClock.NowMs();
    return now > lastData && now - lastData >= FWatchdogTimeout.load();
}

bool TConnection::IsLost() {
    return IsSilent() || !Connect();
}

bool TConnection::Send(const std::uint8_t* Bufor, std::uint32_t& size) {
    const TLayerPtr layer = FConnected ? FConnection.Get() : nullptr;
    if (!layer) {
        size = 0;
        return false;
    }
    const bool sent = SetResult(Guarded("send", [&] { return layer->IOWrite(Bufor, size); }));
    if (!sent) {
        size = 0;
    }
    return sent;
}

bool TConnection::Read(std::uint8_t* bufor, std::uint32_t& size) {
    const TLayerPtr layer = FConnected ? FConnection.Get() : nullptr;
    if (!layer) {
        size = 0;
        return false;
    }
    if (!SetResult(Guarded("read", [&] { return layer->IORead(bufor, size); }))) {
        size = 0;
        return false;
    }
    if (size > 0) {
        FWatchDogCounter = FClock.NowMs();
        FLastDataMs = FWatchDogCounter.load();
        LogReceived(bufor, size);
    }
    return true;
}

bool TConnection::GetReadDataCount(std::uint32_t& size) {
    const TLayerPtr layer = FConnected ? FConnection.Get() : nullptr;
    if (!layer) {
        size = 0;
        return false;
    }
    try {
        return SetResult(layer->IOGetReadDataCount(size));
    } catch (...) {
        // Reported as an assertion failure (no layer publishes a method address, hence the
        // 0), logged rather than thrown so that the receiving thread keeps running.
        try {
            AssertionFailed("error " + std::to_string(size) + " 0", kUnitPath,
                            kReadDataCountAssertLine);
        } catch (const EAssertionFailed& failure) {
            Log().error("{}", failure.what());
        }
    }
    size = 0;
    FError = TConnectionError::_error;
    return false;
}

bool TConnection::WaitForData(std::uint32_t timeoutMs) {
    const TLayerPtr layer = FConnected ? FConnection.Get() : nullptr;
    if (!layer) {
        return false;
    }
    try {
        return layer->IOWaitForData(timeoutMs);
    } catch (const std::exception& error) {
        Log().warn("waiting for data failed: {}", error.what());
        return false;
    }
}

std::string TConnection::GetDriverVersion() {
    const TLayerPtr layer = FConnection.Get();
    if (!layer) {
        return {};
    }
    try {
        return layer->IOGetDriverVersion();
    } catch (const std::exception& error) {
        Log().warn("reading the driver version failed: {}", error.what());
        return {};
    }
}

bool TConnection::IsConnectedViaUSB() const {
    std::lock_guard lock(FStateLock);
    return FSelectedDevice.FconnectionType == TConnectionType::_usb;
}

bool TConnection::IsConnectedViaBT() const {
    std::lock_guard lock(FStateLock);
    return FSelectedDevice.FconnectionType == TConnectionType::_bt;
}

// The USB layer, when the selection is a USB device; latency settings go to it only.
std::shared_ptr<TUSBConnection> TConnection::UsbLayer() const {
    return IsConnectedViaUSB() ? std::dynamic_pointer_cast<TUSBConnection>(FConnection.Get())
                               : nullptr;
}

void TConnection::SetLowLatencyTimer() {
    if (const auto usb = UsbLayer()) {
        usb->SetLowLatencyTimer();
    }
}

void TConnection::SetDefaultLatencyTimer() {
    if (const auto usb = UsbLayer()) {
        usb->SetDefaultLatencyTimer();
    }
}

void TConnection::SetHighLatencyTimer() {
    if (const auto usb = UsbLayer()) {
        usb->SetHighLatencyTimer();
    }
}

void TConnection::ClearConnection() {
    {
        std::lock_guard lock(FStateLock);
        FSelectedDevice.Clear();
    }
    FConnected = false;
    FConnection.Release();
}

TDeviceID TConnection::SelectedDevice() const {
    std::lock_guard lock(FStateLock);
    return FSelectedDevice;
}

std::string TConnection::GetLastErrorText() const {
    const TLayerPtr layer = FConnection.Get();
    return layer ? layer->IOLastErrorText() : std::string();
}

bool TConnection::StartRawReceiveLog(const std::filesystem::path& path) {
    std::lock_guard lock(FLogLock);
    DebugOutputFile.close();
    DebugOutputFile.clear();
    DebugOutputFile.open(path, std::ios::out | std::ios::trunc);
    SaveOutputBufforToFile = DebugOutputFile.is_open();
    return SaveOutputBufforToFile;
}

void TConnection::LogReceived(const std::uint8_t* bufor, std::uint32_t size) {
    if (!SaveOutputBufforToFile) {
        return;
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string line;
    line.reserve(size * 2 + 1);
    for (std::uint32_t i = 0; i < size; ++i) {
        line += kHex[bufor[i] >> 4];
        line += kHex[bufor[i] & 0x0F];
    }
    line += '\n';
    std::lock_guard lock(FLogLock);
    DebugOutputFile << line << std::flush;
}

} // namespace kyr5
