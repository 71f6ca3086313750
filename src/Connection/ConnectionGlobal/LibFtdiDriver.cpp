/*
 * Carries out the D2XX calls on libftdi and libusb. FT_CreateDeviceInfoList enumerates with a
 * temporary context into FNodes, which FT_GetDeviceInfoList then copies out, so it must run first.
 * FT_OpenEx finds a bridge by its description and returns the address of a heap TFtdiHandle as the
 * handle; every other call turns the value back into that object, and FT_Close deletes it. Queue
 * status, reads and the receive purge share that handle's read-ahead buffer and lock; writes go to
 * libftdi directly.
 */
#include "Connection/ConnectionGlobal/LibFtdiDriver.h"

#include <algorithm>
#include <cstring>
#include <ftdi.h>
#include <libusb.h>
#include <memory>
#include <mutex>
#include <spdlog/spdlog.h>

#include "Common/Log.h"
#include "Connection/ConnectionGlobal/ReadAheadBuffer.h"

namespace kyr5 {

namespace {

// Per-open state behind an FT_HANDLE: the owned libftdi context, the lock shared by queue status,
// read and receive purge, and bytes fetched from the bridge but not yet handed out.
struct TFtdiHandle {
    ftdi_context* Context = nullptr;
    std::mutex ReadLock;
    TReadAheadBuffer ReadAhead;
    // Takes what the bridge has delivered (returns within a latency period when nothing).
    TReadAheadBuffer::TFetch Fetch = [this](std::uint8_t* dest, std::size_t capacity) {
        // Passes on ftdi_read_data's result: the byte count, or a negative libftdi error; it
        // captures this, so it serves only the object it was built in.
        return ftdi_read_data(Context, dest, static_cast<int>(capacity));
    };

    // Runs when FT_Close deletes the handle or FT_OpenEx gives up on it; the device is closed
    // before its context is freed.
    ~TFtdiHandle() {
        if (Context != nullptr) {
            ftdi_usb_close(Context);
            ftdi_free(Context);
        }
    }
};

// 0 yields null, which every caller checks before use.
TFtdiHandle* FromHandle(TD2XXDriver::FT_HANDLE handle) {
    return reinterpret_cast<TFtdiHandle*>(handle);
}

struct TContextDeleter {
    void operator()(ftdi_context* context) const { ftdi_free(context); }
};
using TContext = std::unique_ptr<ftdi_context, TContextDeleter>;

struct TListDeleter {
    void operator()(ftdi_device_list* list) const { ftdi_list_free(&list); }
};
using TDeviceList = std::unique_ptr<ftdi_device_list, TListDeleter>;

// Lists the bridges with the FTDI vendor and product ids libftdi knows.
int FindAll(ftdi_context* context, TDeviceList& list) {
    ftdi_device_list* found = nullptr;
    // The chain goes to the caller's holder whatever the count, so it is freed on every return.
    const int count = ftdi_usb_find_all(context, &found, 0, 0);
    list.reset(found);
    return count;
}

// On failure the result is empty and serial is left untouched; the buffer sizes match the D2XX
// node fields.
std::string Strings(ftdi_context* context, libusb_device* device, std::string* serial) {
    char description[64] = {};
    char serialNumber[16] = {};
    if (ftdi_usb_get_strings2(context, device, nullptr, 0, description, sizeof description,
                              serialNumber, sizeof serialNumber) < 0) {
        Log().info("reading the strings of an FTDI bridge failed: {}",
                   ftdi_get_error_string(context));
        return {};
    }
    if (serial != nullptr) {
        *serial = serialNumber;
    }
    return description;
}

TD2XXDriver::FT_STATUS Status(int libftdiResult) {
    // Any negative libftdi result becomes FT_IO_ERROR; zero and positive counts become FT_OK.
    return libftdiResult < 0 ? TD2XXDriver::FT_IO_ERROR : TD2XXDriver::FT_OK;
}

} // namespace

TD2XXDriver::FT_STATUS TLibFtdiDriver::FT_CreateDeviceInfoList(DWORD* numDevs) {
    // Cleared first, so a failed enumeration leaves nothing for FT_GetDeviceInfoList to copy.
    FNodes.clear();
    *numDevs = 0;
    TContext context(ftdi_new());
    if (!context) {
        return FT_OTHER_ERROR;
    }
    TDeviceList list;
    if (FindAll(context.get(), list) < 0) {
        Log().info("FTDI enumeration failed: {}", ftdi_get_error_string(context.get()));
        return FT_OTHER_ERROR;
    }
    for (ftdi_device_list* node = list.get(); node != nullptr; node = node->next) {
        TNode entry;
        entry.Description = Strings(context.get(), node->dev, &entry.SerialNumber);
        libusb_device_descriptor descriptor{};
        if (libusb_get_device_descriptor(node->dev, &descriptor) == 0) {
            // Vendor 0x0403 and product 0x6001 pack to 0x04036001; an unreadable descriptor leaves
            // ID at 0.
            entry.ID = static_cast<DWORD>(descriptor.idVendor) << 16 | descriptor.idProduct;
        }
        FNodes.push_back(std::move(entry));
    }
    *numDevs = static_cast<DWORD>(FNodes.size());
    return FT_OK;
}

TD2XXDriver::FT_STATUS TLibFtdiDriver::FT_GetDeviceInfoList(FT_DEVICE_LIST_INFO_NODE* list,
                                                            DWORD* numDevs) {
    // With room for 2 and 5 bridges found, nodes 0 and 1 are written and numDevs becomes 2.
    const DWORD count = std::min<DWORD>(*numDevs, static_cast<DWORD>(FNodes.size()));
    for (DWORD i = 0; i < count; ++i) {
        // The reset leaves Flags, Type, LocId and ftHandle at 0 and zeroes each string's last
        // byte, which strncpy with size minus one never writes, so both stay terminated: at most
        // 63 description and 15 serial characters.
        list[i] = FT_DEVICE_LIST_INFO_NODE();
        list[i].ID = FNodes[i].ID;
        std::strncpy(list[i].Description, FNodes[i].Description.c_str(),
                     sizeof list[i].Description - 1);
        std::strncpy(list[i].SerialNumber, FNodes[i].SerialNumber.c_str(),
                     sizeof list[i].SerialNumber - 1);
    }
    *numDevs = count;
    return FT_OK;
}

TD2XXDriver::FT_STATUS TLibFtdiDriver::FT_OpenEx(const void* arg, DWORD flags, FT_HANDLE* handle) {
    *handle = 0;
    // Only lookup by description is supported; FT_OPEN_BY_SERIAL_NUMBER or a null argument is
    // refused.
    if (flags != FT_OPEN_BY_DESCRIPTION || arg == nullptr) {
        return FT_INVALID_PARAMETER;
    }
    const std::string wanted(static_cast<const char*>(arg));
    // Until released, the unique_ptr destroys the half-built handle on each failing return.
    auto device = std::make_unique<TFtdiHandle>();
    device->Context = ftdi_new();
    if (device->Context == nullptr) {
        return FT_OTHER_ERROR;
    }
    TDeviceList list;
    if (FindAll(device->Context, list) < 0) {
        return FT_DEVICE_NOT_FOUND;
    }
    for (ftdi_device_list* node = list.get(); node != nullptr; node = node->next) {
        // The first bridge with this description is opened; if that fails, later bridges with the
        // same description are not tried.
        if (Strings(device->Context, node->dev, nullptr) != wanted) {
            continue;
        }
        if (ftdi_usb_open_dev(device->Context, node->dev) < 0) {
            Log().warn("opening FTDI bridge {} failed: {}", wanted,
                       ftdi_get_error_string(device->Context));
            return FT_DEVICE_NOT_OPENED;
        }
        *handle = reinterpret_cast<FT_HANDLE>(device.release());
        return FT_OK;
    }
    return FT_DEVICE_NOT_FOUND;
}

TD2XXDriver::FT_STATUS TLibFtdiDriver::FT_Close(FT_HANDLE handle) {
    if (handle == 0) {
        return FT_INVALID_HANDLE;
    }
    // The destructor closes the device and frees its context; the value must not be used again.
    delete FromHandle(handle);
    return FT_OK;
}

TD2XXDriver::FT_STATUS TLibFtdiDriver::FT_CyclePort(FT_HANDLE handle) {
    // A USB port reset makes the bridge enumerate again, the nearest to a port cycle.
    TFtdiHandle* device = FromHandle(handle);
    if (device == nullptr || device->Context->usb_dev == nullptr) {
        return FT_INVALID_HANDLE;
    }
    const int result = libusb_reset_device(device->Context->usb_dev);
    // LIBUSB_ERROR_NOT_FOUND follows when the reset made the device enumerate anew, so it counts
    // as success.
    return result == 0 || result == LIBUSB_ERROR_NOT_FOUND ? FT_OK : FT_IO_ERROR;
}

TD2XXDriver::FT_STATUS TLibFtdiDriver::FT_Purge(FT_HANDLE handle, DWORD mask) {
    TFtdiHandle* device = FromHandle(handle);
    if (device == nullptr) {
        return FT_INVALID_HANDLE;
    }
    // Dropping the read-ahead bytes and flushing the bridge under one lock keeps a read from
    // fetching between them and handing out data older than the purge.
    if ((mask & FT_PURGE_RX) != 0) {
        std::lock_guard lock(device->ReadLock);
        device->ReadAhead.Clear();
        if (ftdi_tciflush(device->Context) < 0) {
            return FT_IO_ERROR;
        }
    }
    if ((mask & FT_PURGE_TX) != 0 && ftdi_tcoflush(device->Context) < 0) {
        return FT_IO_ERROR;
    }
    return FT_OK;
}

TD2XXDriver::FT_STATUS TLibFtdiDriver::FT_SetBaudRate(FT_HANDLE handle, DWORD baudRate) {
    TFtdiHandle* device = FromHandle(handle);
    return device == nullptr
               ? FT_INVALID_HANDLE
               : Status(ftdi_set_baudrate(device->Context, static_cast<int>(baudRate)));
}

TD2XXDriver::FT_STATUS TLibFtdiDriver::FT_SetDataCharacteristics(FT_HANDLE handle,
                                                                 std::uint8_t wordLength,
                                                                 std::uint8_t stopBits,
                                                                 std::uint8_t parity) {
    TFtdiHandle* device = FromHandle(handle);
    if (device == nullptr) {
        return FT_INVALID_HANDLE;
    }
    // D2XX values: 7 or 8 data bits; stop bits 0 = one, 2 = two; parity none, odd, even,
    // mark, space = 0 to 4 (the order of libftdi's enumeration).
    if ((wordLength != 7 && wordLength != 8) || (stopBits != 0 && stopBits != 2) || parity > 4) {
        return FT_INVALID_PARAMETER;
    }
    return Status(ftdi_set_line_property(device->Context, wordLength == 8 ? BITS_8 : BITS_7,
                                         stopBits == 0 ? STOP_BIT_1 : STOP_BIT_2,
                                         static_cast<ftdi_parity_type>(parity)));
}

TD2XXDriver::FT_STATUS TLibFtdiDriver::FT_SetTimeouts(FT_HANDLE handle, DWORD readTimeoutMs,
                                                      DWORD writeTimeoutMs) {
    TFtdiHandle* device = FromHandle(handle);
    if (device == nullptr) {
        return FT_INVALID_HANDLE;
    }
    // Only stored in the context for later libftdi transfers; nothing goes to the bridge, so a
    // valid handle never fails here.
    device->Context->usb_read_timeout = static_cast<int>(readTimeoutMs);
    device->Context->usb_write_timeout = static_cast<int>(writeTimeoutMs);
    return FT_OK;
}

TD2XXDriver::FT_STATUS TLibFtdiDriver::FT_SetLatencyTimer(FT_HANDLE handle, std::uint8_t timerMs) {
    TFtdiHandle* device = FromHandle(handle);
    return device == nullptr ? FT_INVALID_HANDLE
                             : Status(ftdi_set_latency_timer(device->Context, timerMs));
}

TD2XXDriver::FT_STATUS TLibFtdiDriver::FT_GetQueueStatus(FT_HANDLE handle, DWORD* rxBytes) {
    TFtdiHandle* device = FromHandle(handle);
    if (device == nullptr) {
        return FT_INVALID_HANDLE;
    }
    // Same lock as FT_Read and the receive purge, so a count never interleaves with them; the
    // count is passed out even when fetching failed.
    std::lock_guard lock(device->ReadLock);
    std::uint32_t waiting = 0;
    const bool fetched = device->ReadAhead.QueueStatus(device->Fetch, waiting);
    *rxBytes = waiting;
    return fetched ? FT_OK : FT_IO_ERROR;
}

TD2XXDriver::FT_STATUS TLibFtdiDriver::FT_Read(FT_HANDLE handle, void* buffer, DWORD bytesToRead,
                                               DWORD* bytesReturned) {
    *bytesReturned = 0;
    TFtdiHandle* device = FromHandle(handle);
    if (device == nullptr) {
        return FT_INVALID_HANDLE;
    }
    std::lock_guard lock(device->ReadLock);
    std::uint32_t received = 0;
    const bool read = device->ReadAhead.Read(device->Fetch, static_cast<std::uint8_t*>(buffer),
                                             bytesToRead, received);
    *bytesReturned = received;
    return read ? FT_OK : FT_IO_ERROR;
}

TD2XXDriver::FT_STATUS TLibFtdiDriver::FT_Write(FT_HANDLE handle, const void* buffer,
                                                DWORD bytesToWrite, DWORD* bytesWritten) {
    *bytesWritten = 0;
    TFtdiHandle* device = FromHandle(handle);
    if (device == nullptr) {
        return FT_INVALID_HANDLE;
    }
    // No read lock, so a write may run beside a read-side call; a short write still returns FT_OK
    // with the smaller count.
    const int written = ftdi_write_data(device->Context, static_cast<const unsigned char*>(buffer),
                                        static_cast<int>(bytesToWrite));
    if (written < 0) {
        return FT_IO_ERROR;
    }
    *bytesWritten = static_cast<DWORD>(written);
    return FT_OK;
}

TD2XXDriver::FT_STATUS TLibFtdiDriver::FT_GetLibraryVersion(DWORD* version) {
    // Encoded as D2XX does: one byte each for major, minor and micro (3.1.16 = 0x030116).
    const ftdi_version_info info = ftdi_get_library_version();
    *version = static_cast<DWORD>(info.major) << 16 | static_cast<DWORD>(info.minor) << 8 |
               static_cast<DWORD>(info.micro);
    return FT_OK;
}

} // namespace kyr5
