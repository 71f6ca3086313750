#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "Connection/ConnectionGlobal/D2XXDriver.h"
#include "Connection/ConnectionGlobal/PhyLayer.h"

namespace kyr5 {

// The physical layer over an FTDI USB-serial bridge, through the D2XX calls of a driver.
class TUSBConnection : public TPhyLayer {
public:
    static constexpr std::uint32_t kMaxDevices = 50;
    static constexpr std::uint32_t kBaudRate = 500000;
    static constexpr std::uint32_t kReadTimeoutMs = 10000;
    static constexpr std::uint32_t kWriteTimeoutMs = 10000;
    static constexpr std::uint8_t kLowLatencyMs = 1;
    static constexpr std::uint8_t kDefaultLatencyMs = 16;
    static constexpr std::uint8_t kHighLatencyMs = 20;

    explicit TUSBConnection(std::unique_ptr<TD2XXDriver> driver);
    ~TUSBConnection() override;

    TConnectionError IOEnumDevices(TDevicesIdList& DevicesList) override;
    TConnectionError IOConnect(const TDeviceID& DeviceID) override;
    TConnectionError IODisconnect() override;
    TConnectionError IOReset() override;
    TConnectionError IOWrite(const std::uint8_t* Bufor, std::uint32_t& size) override;
    TConnectionError IORead(std::uint8_t* Bufor, std::uint32_t& size) override;
    TConnectionError IOGetReadDataCount(std::uint32_t& Size) override;
    std::string IOGetDriverVersion() override;

    TConnectionError SetLowLatencyTimer() { return SetLatencyTimer(kLowLatencyMs); }
    TConnectionError SetDefaultLatencyTimer() { return SetLatencyTimer(kDefaultLatencyMs); }
    TConnectionError SetHighLatencyTimer() { return SetLatencyTimer(kHighLatencyMs); }

    TD2XXDriver::FT_HANDLE USBHandle() const { return FUSBHandle; }

private:
    using TNodes = std::vector<TD2XXDriver::FT_DEVICE_LIST_INFO_NODE>;

    TConnectionError EnumNodes(TNodes& nodes);
    bool OpenAndConfigure(const char* description);
    TConnectionError SetLatencyTimer(std::uint8_t ms);

    std::unique_ptr<TD2XXDriver> FDriver;
    // The receiving side and the transmitting side each hold their own lock, so a read and
    // a write run at the same time; opening and closing take both.
    std::mutex FReadLock;
    std::mutex FWriteLock;
    std::atomic<TD2XXDriver::FT_HANDLE> FUSBHandle{0};
};

} // namespace kyr5
