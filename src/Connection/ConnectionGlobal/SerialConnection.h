#pragma once

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>

#include "Connection/ConnectionGlobal/PhyLayer.h"
#include "Connection/ConnectionGlobal/SerialPortSettings.h"

namespace kyr5 {

// The physical layer over a serial port (connection type _serial): an FTDI bridge bound to
// the kernel driver (/dev/ttyUSB*), an RFCOMM link (/dev/rfcomm*) or a port named explicitly,
// pseudo-terminals included. Raw 8N1 at 500 000 baud where the port supports the speed.
class TSerialConnection : public TPhyLayer {
public:
    static constexpr std::uint32_t kBaudRate = 500000;
    static constexpr int kWriteTimeoutMs = 10000;

    explicit TSerialConnection(TSerialPortSettings settings = CurrentSerialPortSettings());
    ~TSerialConnection() override;

    TConnectionError IOEnumDevices(TDevicesIdList& DevicesList) override;
    // Opens the port whose device name equals the device's name.
    TConnectionError IOConnect(const TDeviceID& DeviceID) override;
    TConnectionError IODisconnect() override;
    // Closes the port: a serial link has nothing else to reset.
    TConnectionError IOReset() override;
    TConnectionError IOWrite(const std::uint8_t* Bufor, std::uint32_t& size) override;
    TConnectionError IORead(std::uint8_t* Bufor, std::uint32_t& size) override;
    // _error once the other end has hung up (device unplugged, peer closed) and nothing
    // is left to read.
    TConnectionError IOGetReadDataCount(std::uint32_t& Size) override;
    // Waits on the port itself (poll), so an idle link costs no polling.
    bool IOWaitForData(std::uint32_t timeoutMs) override;
    std::string IOGetDriverVersion() override;
    std::string IOLastErrorText() const override;

    // Opens a port by path. Only character devices that are terminals are opened.
    TConnectionError OpenPort(const std::filesystem::path& path);
    bool IsOpen() const { return FHandle >= 0; }

private:
    TConnectionError Fail(std::string text);
    bool Configure(int handle, const std::filesystem::path& path);
    void Close();

    const TSerialPortSettings FSettings;
    // The receiving side and the transmitting side each hold their own lock; opening and
    // closing take both. FClosing makes a write that waits for the port give up.
    std::mutex FReadLock;
    std::mutex FWriteLock;
    std::atomic<int> FHandle{-1};
    std::atomic<bool> FClosing{false};
    mutable std::mutex FTextLock;
    std::filesystem::path FPath;
    std::string FLastError;
};

} // namespace kyr5
