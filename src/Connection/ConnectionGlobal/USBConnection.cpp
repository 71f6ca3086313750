/*
 * Drives an FTDI bridge through the injected D2XX driver object. Enumeration lists the driver's
 * device nodes and keeps those whose description passes IsAcceptedDevice. Connecting
 * re-enumerates, then opens and configures the first matching node. FUSBHandle, zero when closed,
 * is the link state: reads take FReadLock and writes take FWriteLock, while connect, disconnect,
 * reset and latency changes take both, so they never overlap a transfer. Every driver call runs
 * inside Guarded, so exceptions become _error, and a failed transfer reports a size of 0.
 */
#include "Connection/ConnectionGlobal/USBConnection.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <spdlog/spdlog.h>
#include <string_view>
#include <utility>

#include "Common/Log.h"

namespace kyr5 {

namespace {

using D2XX = TD2XXDriver;

std::string_view Description(const D2XX::FT_DEVICE_LIST_INFO_NODE& node) {
    // A full Description array may have no terminator, so strnlen caps the length at the array
    // size.
    return {node.Description, strnlen(node.Description, sizeof node.Description)};
}

// Every D2XX call goes through here: exceptions from the driver count as failures.
template <typename TCall> TConnectionError Guarded(const char* operation, TCall&& call) {
    // Status codes returned by the call pass through unchanged; only exceptions are logged and
    // mapped to _error.
    try {
        return call();
    } catch (const std::exception& error) {
        Log().warn("USB {} failed: {}", operation, error.what());
    } catch (...) {
        Log().warn("USB {} failed with an unknown exception", operation);
    }
    return TConnectionError::_error;
}

TConnectionError ToError(D2XX::FT_STATUS status) {
    return status == D2XX::FT_OK ? TConnectionError::_ok : TConnectionError::_error;
}

} // namespace

TUSBConnection::TUSBConnection(std::unique_ptr<TD2XXDriver> driver) : FDriver(std::move(driver)) {}

TUSBConnection::~TUSBConnection() {
    IODisconnect();
}

TConnectionError TUSBConnection::EnumNodes(TNodes& nodes) {
    D2XX::DWORD count = 0;
    // The count call runs first; if it fails, the caller's vector is left untouched.
    if (FDriver->FT_CreateDeviceInfoList(&count) != D2XX::FT_OK) {
        return TConnectionError::_error;
    }
    nodes.clear();
    if (count == 0) {
        return TConnectionError::_ok;
    }
    if (count > kMaxDevices) {
        Log().warn("{} FTDI bridges attached; only the first {} are listed", count, kMaxDevices);
    }
    // The buffer is always sized for kMaxDevices and written passes that capacity in. With 3
    // bridges the list shrinks to 3; with 60 a warning is logged and the list stays at 50.
    nodes.resize(kMaxDevices);
    D2XX::DWORD written = kMaxDevices;
    if (FDriver->FT_GetDeviceInfoList(nodes.data(), &written) != D2XX::FT_OK) {
        nodes.clear();
        return TConnectionError::_error;
    }
    nodes.resize(std::min<D2XX::DWORD>(written, kMaxDevices));
    return TConnectionError::_ok;
}

TConnectionError TUSBConnection::IOEnumDevices(TDevicesIdList& DevicesList) {
    return Guarded("enumeration", [&] {
        TNodes nodes;
        const TConnectionError result = EnumNodes(nodes);
        // On an enumeration failure nodes is empty, so nothing is added. Accepted devices are
        // appended; DevicesList is not cleared here.
        for (const auto& node : nodes) {
            const std::string name(Description(node));
            if (IsAcceptedDevice(name)) {
                DevicesList.Add(
                    TDeviceID(TConnectionType::_usb, name, SerialNumberFromName(name), 0, 0));
            }
        }
        return result;
    });
}

// Opens the bridge by description and applies the link settings in their fixed order:
// 500 000 baud, 8N1, 10 s timeouts, both buffers purged. The latency timer is set to its
// low value after any successful open, even when a setting failed.
bool TUSBConnection::OpenAndConfigure(const char* description) {
    D2XX::FT_HANDLE handle = 0;
    if (FDriver->FT_OpenEx(description, D2XX::FT_OPEN_BY_DESCRIPTION, &handle) != D2XX::FT_OK) {
        return false;
    }
    // Stored before configuring, so a bridge that opened but failed a setting stays open until the
    // next connect or disconnect closes it.
    FUSBHandle = handle;
    // The && chain stops at the first failing setting and skips the rest.
    const bool configured =
        FDriver->FT_SetBaudRate(handle, kBaudRate) == D2XX::FT_OK &&
        FDriver->FT_SetDataCharacteristics(handle, D2XX::FT_BITS_8, D2XX::FT_STOP_BITS_1,
                                           D2XX::FT_PARITY_NONE) == D2XX::FT_OK &&
        FDriver->FT_SetTimeouts(handle, kReadTimeoutMs, kWriteTimeoutMs) == D2XX::FT_OK &&
        FDriver->FT_Purge(handle, D2XX::FT_PURGE_RX | D2XX::FT_PURGE_TX) == D2XX::FT_OK;
    // The latency result is ignored and does not affect the returned value.
    FDriver->FT_SetLatencyTimer(handle, kLowLatencyMs);
    return configured;
}

TConnectionError TUSBConnection::IOConnect(const TDeviceID& DeviceID) {
    // scoped_lock takes both mutexes together, avoiding a lock-order deadlock with the other paths
    // that take both.
    std::scoped_lock lock(FReadLock, FWriteLock);
    return Guarded("open", [&] {
        // A handle left from an earlier link (the device went away) is closed first.
        if (const D2XX::FT_HANDLE old = FUSBHandle.exchange(0); old != 0) {
            FDriver->FT_Close(old);
        }
        TNodes nodes;
        if (EnumNodes(nodes) != TConnectionError::_ok) {
            return TConnectionError::_error;
        }
        // Several bridges may contain the name: the first that opens is used.
        for (const auto& node : nodes) {
            const std::string description(Description(node));
            // Substring match: a requested name contained in a longer description also matches.
            if (description.find(DeviceID.FFullName) == std::string::npos) {
                continue;
            }
            const bool configured = OpenAndConfigure(description.c_str());
            // A nonzero handle means the bridge opened. A configuration failure then ends the
            // search with _error and the handle left open; an open failure moves on to the next
            // node.
            if (FUSBHandle != 0) {
                return configured ? TConnectionError::_ok : TConnectionError::_error;
            }
        }
        return TConnectionError::_error;
    });
}

TConnectionError TUSBConnection::IODisconnect() {
    std::scoped_lock lock(FReadLock, FWriteLock);
    return Guarded("close", [&] {
        const D2XX::FT_HANDLE handle = FUSBHandle;
        if (handle == 0) {
            return TConnectionError::_ok;
        }
        // If the close fails, the handle is kept so a later disconnect can try again.
        if (FDriver->FT_Close(handle) != D2XX::FT_OK) {
            return TConnectionError::_error;
        }
        FUSBHandle = 0;
        return TConnectionError::_ok;
    });
}

TConnectionError TUSBConnection::IOReset() {
    std::scoped_lock lock(FReadLock, FWriteLock);
    return Guarded("port cycle", [&] {
        const D2XX::FT_HANDLE handle = FUSBHandle;
        // Resetting a closed link counts as success.
        if (handle == 0) {
            return TConnectionError::_ok;
        }
        // The handle is not cleared after the port cycle.
        return ToError(FDriver->FT_CyclePort(handle));
    });
}

TConnectionError TUSBConnection::IOWrite(const std::uint8_t* Bufor, std::uint32_t& size) {
    std::lock_guard lock(FWriteLock);
    // size is the byte count to send on entry and the count the driver wrote on return. It is 0
    // after any failure, including a closed link.
    const TConnectionError result = Guarded("write", [&] {
        D2XX::DWORD written = 0;
        const D2XX::FT_HANDLE handle = FUSBHandle;
        if (handle == 0 || FDriver->FT_Write(handle, Bufor, size, &written) != D2XX::FT_OK) {
            return TConnectionError::_error;
        }
        size = written;
        return TConnectionError::_ok;
    });
    if (result != TConnectionError::_ok) {
        size = 0;
    }
    return result;
}

TConnectionError TUSBConnection::IORead(std::uint8_t* Bufor, std::uint32_t& size) {
    std::lock_guard lock(FReadLock);
    const TConnectionError result = Guarded("read", [&] {
        D2XX::DWORD received = 0;
        const D2XX::FT_HANDLE handle = FUSBHandle;
        // Asks for at most size bytes; received, possibly fewer, replaces size.
        if (handle == 0 || FDriver->FT_Read(handle, Bufor, size, &received) != D2XX::FT_OK) {
            return TConnectionError::_error;
        }
        size = received;
        return TConnectionError::_ok;
    });
    if (result != TConnectionError::_ok) {
        size = 0;
    }
    return result;
}

TConnectionError TUSBConnection::IOGetReadDataCount(std::uint32_t& Size) {
    std::lock_guard lock(FReadLock);
    // Zeroed first, so Size reads 0 after any failure.
    Size = 0;
    return Guarded("queue status", [&] {
        D2XX::DWORD waiting = 0;
        const D2XX::FT_HANDLE handle = FUSBHandle;
        if (handle == 0 || FDriver->FT_GetQueueStatus(handle, &waiting) != D2XX::FT_OK) {
            return TConnectionError::_error;
        }
        Size = waiting;
        return TConnectionError::_ok;
    });
}

// No lock is taken, because only the library is queried and not the handle.
std::string TUSBConnection::IOGetDriverVersion() {
    D2XX::DWORD version = 0;
    const TConnectionError result = Guarded(
        "library version", [&] { return ToError(FDriver->FT_GetLibraryVersion(&version)); });
    if (result != TConnectionError::_ok) {
        version = 0;
    }
    // The version number is printed in decimal; a failure prints 0.
    return "FTDI dll version: " + std::to_string(version);
}

TConnectionError TUSBConnection::SetLatencyTimer(std::uint8_t ms) {
    // Unlike reset and disconnect, this fails when no bridge is open.
    std::scoped_lock lock(FReadLock, FWriteLock);
    return Guarded("latency timer", [&] {
        const D2XX::FT_HANDLE handle = FUSBHandle;
        return handle == 0 ? TConnectionError::_error
                           : ToError(FDriver->FT_SetLatencyTimer(handle, ms));
    });
}

} // namespace kyr5
