#pragma once

#include <cstdint>

namespace kyr5 {

// The FTDI D2XX calls the USB layer uses, with D2XX's status codes and flag values. The
// program runs them on libftdi (TLibFtdiDriver); tests give a fake.
//
// Threads: one handle may see a read-side call (FT_GetQueueStatus, FT_Read) and FT_Write at
// the same time; the USB layer never runs two read-side or two write calls at once, nor any
// call together with FT_OpenEx, FT_Close or FT_CyclePort on the same handle.
class TD2XXDriver {
public:
    using FT_HANDLE = std::uintptr_t; // 0: no device open
    using FT_STATUS = std::uint32_t;
    using DWORD = std::uint32_t;

    static constexpr FT_STATUS FT_OK = 0;
    static constexpr FT_STATUS FT_INVALID_HANDLE = 1;
    static constexpr FT_STATUS FT_DEVICE_NOT_FOUND = 2;
    static constexpr FT_STATUS FT_DEVICE_NOT_OPENED = 3;
    static constexpr FT_STATUS FT_IO_ERROR = 4;
    static constexpr FT_STATUS FT_INVALID_PARAMETER = 6;
    static constexpr FT_STATUS FT_OTHER_ERROR = 18;

    static constexpr DWORD FT_OPEN_BY_SERIAL_NUMBER = 1;
    static constexpr DWORD FT_OPEN_BY_DESCRIPTION = 2;
    static constexpr std::uint8_t FT_BITS_8 = 8;
    static constexpr std::uint8_t FT_STOP_BITS_1 = 0;
    static constexpr std::uint8_t FT_PARITY_NONE = 0;
    static constexpr DWORD FT_PURGE_RX = 1;
    static constexpr DWORD FT_PURGE_TX = 2;

    // One attached bridge; the description is the USB product string.
    struct FT_DEVICE_LIST_INFO_NODE {
        DWORD Flags = 0;
        DWORD Type = 0;
        DWORD ID = 0; // vendor id << 16 | product id
        DWORD LocId = 0;
        char SerialNumber[16] = {};
        char Description[64] = {};
        FT_HANDLE ftHandle = 0;
    };

    virtual ~TD2XXDriver() = default;

    // Counts the attached bridges and remembers them for FT_GetDeviceInfoList.
    virtual FT_STATUS FT_CreateDeviceInfoList(DWORD* numDevs) = 0;
    // numDevs: on entry the capacity of list, on return the number of nodes written; never
    // writes more nodes than the capacity.
    virtual FT_STATUS FT_GetDeviceInfoList(FT_DEVICE_LIST_INFO_NODE* list, DWORD* numDevs) = 0;
    // flags FT_OPEN_BY_DESCRIPTION: arg is the description (a C string).
    virtual FT_STATUS FT_OpenEx(const void* arg, DWORD flags, FT_HANDLE* handle) = 0;
    virtual FT_STATUS FT_Close(FT_HANDLE handle) = 0;
    virtual FT_STATUS FT_CyclePort(FT_HANDLE handle) = 0;
    virtual FT_STATUS FT_Purge(FT_HANDLE handle, DWORD mask) = 0;
    virtual FT_STATUS FT_SetBaudRate(FT_HANDLE handle, DWORD baudRate) = 0;
    virtual FT_STATUS FT_SetDataCharacteristics(FT_HANDLE handle, std::uint8_t wordLength,
                                                std::uint8_t stopBits, std::uint8_t parity) = 0;
    virtual FT_STATUS FT_SetTimeouts(FT_HANDLE handle, DWORD readTimeoutMs,
                                     DWORD writeTimeoutMs) = 0;
    virtual FT_STATUS FT_SetLatencyTimer(FT_HANDLE handle, std::uint8_t timerMs) = 0;
    virtual FT_STATUS FT_GetQueueStatus(FT_HANDLE handle, DWORD* rxBytes) = 0;
    virtual FT_STATUS FT_Read(FT_HANDLE handle, void* buffer, DWORD bytesToRead,
                              DWORD* bytesReturned) = 0;
    virtual FT_STATUS FT_Write(FT_HANDLE handle, const void* buffer, DWORD bytesToWrite,
                               DWORD* bytesWritten) = 0;
    virtual FT_STATUS FT_GetLibraryVersion(DWORD* version) = 0;
};

} // namespace kyr5
