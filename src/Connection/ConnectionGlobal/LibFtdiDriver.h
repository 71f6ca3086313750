#pragma once

#include <string>
#include <vector>

#include "Connection/ConnectionGlobal/D2XXDriver.h"

namespace kyr5 {

// The D2XX calls on libftdi (which talks to the bridge through libusb and detaches the
// kernel's ftdi_sio driver while the bridge is open). Kept thin: it cannot be tested without
// a bridge attached.
//
// libftdi has no queue-status call: each handle keeps a read-ahead buffer that
// FT_GetQueueStatus fills with what the bridge has delivered and FT_Read drains.
class TLibFtdiDriver final : public TD2XXDriver {
public:
    FT_STATUS FT_CreateDeviceInfoList(DWORD* numDevs) override;
    FT_STATUS FT_GetDeviceInfoList(FT_DEVICE_LIST_INFO_NODE* list, DWORD* numDevs) override;
    FT_STATUS FT_OpenEx(const void* arg, DWORD flags, FT_HANDLE* handle) override;
    FT_STATUS FT_Close(FT_HANDLE handle) override;
    FT_STATUS FT_CyclePort(FT_HANDLE handle) override;
    FT_STATUS FT_Purge(FT_HANDLE handle, DWORD mask) override;
    FT_STATUS FT_SetBaudRate(FT_HANDLE handle, DWORD baudRate) override;
    FT_STATUS FT_SetDataCharacteristics(FT_HANDLE handle, std::uint8_t wordLength,
                                        std::uint8_t stopBits, std::uint8_t parity) override;
    FT_STATUS FT_SetTimeouts(FT_HANDLE handle, DWORD readTimeoutMs, DWORD writeTimeoutMs) override;
    FT_STATUS FT_SetLatencyTimer(FT_HANDLE handle, std::uint8_t timerMs) override;
    FT_STATUS FT_GetQueueStatus(FT_HANDLE handle, DWORD* rxBytes) override;
    FT_STATUS FT_Read(FT_HANDLE handle, void* buffer, DWORD bytesToRead,
                      DWORD* bytesReturned) override;
    FT_STATUS FT_Write(FT_HANDLE handle, const void* buffer, DWORD bytesToWrite,
                       DWORD* bytesWritten) override;
    FT_STATUS FT_GetLibraryVersion(DWORD* version) override;

private:
    struct TNode {
        std::string Description;
        std::string SerialNumber;
        DWORD ID = 0;
    };
    std::vector<TNode> FNodes; // bridges seen by the last FT_CreateDeviceInfoList
};

} // namespace kyr5
