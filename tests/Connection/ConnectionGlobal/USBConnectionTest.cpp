/*
 * Tests TUSBConnection against TFakeD2XX, a scripted driver whose state sits in a shared TState
 * that the test keeps while the connection owns the driver. Each driver method takes the state's
 * lock, records its call name and arguments, and returns FT_OK or FT_IO_ERROR as Failing dictates,
 * or throws when Throw is set. Tests then compare the recorded Calls against the order the
 * connection must follow. Received bytes come from Chunks, at most one chunk per fetch, through a
 * TReadAheadBuffer, so queue counts grow as the bridge delivers. Further tests check forwarding of
 * latency settings through TConnection and the read-ahead buffer on its own.
 */
#include "Connection/ConnectionGlobal/USBConnection.h"

#include <cstring>
#include <deque>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <stdexcept>

#include "Common/Clock.h"
#include "Connection/ConnectionGlobal/Connection.h"
#include "Connection/ConnectionGlobal/ReadAheadBuffer.h"

namespace kyr5 {
namespace {

using D2XX = TD2XXDriver;

// A D2XX driver over bridges that exist only in the test. Records every call in order; a
// call named in Failing returns FT_IO_ERROR. Received bytes arrive in the chunks the test
// delivers and, as with libftdi, are counted through a read-ahead buffer.
struct TFakeD2XX final : D2XX {
    // Shared between the test and every fake built on it, so a test can script failures and
    // inspect calls after the connection has taken ownership of the driver.
    struct TState {
        std::mutex Lock;
        std::vector<std::string> Descriptions;
        std::vector<std::string> Calls;
        std::map<std::string, int> Failing; // call name -> failures left (-1: always)
        bool Throw = false;
        D2XX::DWORD CapacitySeen = 0;
        std::deque<std::vector<std::uint8_t>> Chunks; // what the bridge delivers, per fetch
        std::vector<std::uint8_t> Written;
        TReadAheadBuffer ReadAhead;
        // Handed out and incremented on each successful open, so a reopened connection gets a
        // different handle; 0 marks a failed open.
        D2XX::FT_HANDLE NextHandle = 0x100;
    };
    explicit TFakeD2XX(std::shared_ptr<TState> state) : S(std::move(state)) {}

    // Must be called with Lock held. The call is recorded before the Throw check, so a throwing
    // call still appears in Calls. A positive count fails that many calls and then reaches 0,
    // which passes; -1 is never decremented and fails every time. Example: Failing["OpenEx"] = 1
    // fails the first open and lets the second through.
    FT_STATUS Call(const std::string& call, const std::string& arguments = "") {
        S->Calls.push_back(arguments.empty() ? call : call + "(" + arguments + ")");
        if (S->Throw) {
            throw std::runtime_error("driver exploded");
        }
        auto it = S->Failing.find(call);
        if (it == S->Failing.end() || it->second == 0) {
            return FT_OK;
        }
        it->second -= it->second > 0 ? 1 : 0;
        return FT_IO_ERROR;
    }
    // Takes bytes from the front chunk only, never spanning two chunks, so one fetch from
    // {1,2,3},{4,5} with room for 8 yields 3 bytes; returns 0 once nothing is left.
    int Fetch(std::uint8_t* dest, std::size_t capacity) {
        if (S->Chunks.empty()) {
            return 0;
        }
        std::vector<std::uint8_t>& chunk = S->Chunks.front();
        const std::size_t n = std::min(capacity, chunk.size());
        std::memcpy(dest, chunk.data(), n);
        chunk.erase(chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n));
        if (chunk.empty()) {
            S->Chunks.pop_front();
        }
        return static_cast<int>(n);
    }

    // The count is written before the status is chosen, so it is set even when the call is
    // scripted to fail.
    FT_STATUS FT_CreateDeviceInfoList(DWORD* numDevs) override {
        std::lock_guard lock(S->Lock);
        *numDevs = static_cast<DWORD>(S->Descriptions.size());
        return Call("CreateDeviceInfoList");
    }
    FT_STATUS FT_GetDeviceInfoList(FT_DEVICE_LIST_INFO_NODE* list, DWORD* numDevs) override {
        std::lock_guard lock(S->Lock);
        // Records the capacity the caller passed in, which the fifty-node test checks.
        S->CapacitySeen = *numDevs;
        const DWORD n = std::min<DWORD>(*numDevs, static_cast<DWORD>(S->Descriptions.size()));
        for (DWORD i = 0; i < n; ++i) {
            // Each node is value-initialized before the description is copied, so its other fields
            // read as zero.
            list[i] = FT_DEVICE_LIST_INFO_NODE();
            std::strncpy(list[i].Description, S->Descriptions[i].c_str(), 63);
        }
        *numDevs = n;
        return Call("GetDeviceInfoList");
    }
    FT_STATUS FT_OpenEx(const void* arg, DWORD flags, FT_HANDLE* handle) override {
        std::lock_guard lock(S->Lock);
        // The argument is read as the description string, and the flags are recorded beside it.
        const FT_STATUS status = Call("OpenEx", std::string(static_cast<const char*>(arg)) + "," +
                                                    std::to_string(flags));
        *handle = status == FT_OK ? S->NextHandle++ : 0;
        return status;
    }
    FT_STATUS FT_Close(FT_HANDLE handle) override { return Simple("Close", handle); }
    FT_STATUS FT_CyclePort(FT_HANDLE handle) override { return Simple("CyclePort", handle); }
    FT_STATUS FT_Purge(FT_HANDLE handle, DWORD mask) override {
        return Simple("Purge", handle, std::to_string(mask));
    }
    FT_STATUS FT_SetBaudRate(FT_HANDLE handle, DWORD baud) override {
        return Simple("SetBaudRate", handle, std::to_string(baud));
    }
    FT_STATUS FT_SetDataCharacteristics(FT_HANDLE handle, std::uint8_t bits, std::uint8_t stop,
                                        std::uint8_t parity) override {
        return Simple("SetDataCharacteristics", handle,
                      std::to_string(bits) + "," + std::to_string(stop) + "," +
                          std::to_string(parity));
    }
    FT_STATUS FT_SetTimeouts(FT_HANDLE handle, DWORD readMs, DWORD writeMs) override {
        return Simple("SetTimeouts", handle,
                      std::to_string(readMs) + "," + std::to_string(writeMs));
    }
    FT_STATUS FT_SetLatencyTimer(FT_HANDLE handle, std::uint8_t ms) override {
        return Simple("SetLatencyTimer", handle, std::to_string(ms));
    }
    // Asks the read-ahead buffer, which may fetch more bytes from Chunks, and reports what it
    // holds; the result of QueueStatus is not checked, so only Failing decides the status.
    FT_STATUS FT_GetQueueStatus(FT_HANDLE handle, DWORD* rxBytes) override {
        std::lock_guard lock(S->Lock);
        std::uint32_t waiting = 0;
        S->ReadAhead.QueueStatus([this](std::uint8_t* d, std::size_t c) { return Fetch(d, c); },
                                 waiting);
        *rxBytes = waiting;
        return Call("GetQueueStatus");
    }
    // Bytes are taken through the read-ahead buffer before the status is chosen, so a call
    // scripted to fail still consumes them; the connection is expected to report zero bytes in
    // that case.
    FT_STATUS FT_Read(FT_HANDLE handle, void* buffer, DWORD wanted, DWORD* received) override {
        std::lock_guard lock(S->Lock);
        std::uint32_t got = 0;
        S->ReadAhead.Read([this](std::uint8_t* d, std::size_t c) { return Fetch(d, c); },
                          static_cast<std::uint8_t*>(buffer), wanted, got);
        *received = got;
        return Call("Read", std::to_string(wanted));
    }
    FT_STATUS FT_Write(FT_HANDLE handle, const void* buffer, DWORD size, DWORD* written) override {
        std::lock_guard lock(S->Lock);
        const FT_STATUS status = Call("Write", std::to_string(size));
        const auto* bytes = static_cast<const std::uint8_t*>(buffer);
        // Bytes are kept only when the write succeeds, so Written holds exactly what was accepted.
        if (status == FT_OK) {
            S->Written.insert(S->Written.end(), bytes, bytes + size);
        }
        *written = status == FT_OK ? size : 0;
        return status;
    }
    FT_STATUS FT_GetLibraryVersion(DWORD* version) override {
        std::lock_guard lock(S->Lock);
        *version = 0x030216;
        return Call("GetLibraryVersion");
    }

    // The handle is neither checked nor recorded; only the call name and arguments go into Calls.
    FT_STATUS Simple(const std::string& call, FT_HANDLE handle, const std::string& args = "") {
        std::lock_guard lock(S->Lock);
        return Call(call, args);
    }

    std::shared_ptr<TState> S;
};

class USBConnectionTest : public testing::Test {
protected:
    // Declared before Usb, so the shared state exists when Usb's initializer builds the fake from
    // it.
    std::shared_ptr<TFakeD2XX::TState> Driver = std::make_shared<TFakeD2XX::TState>();
    TUSBConnection Usb{std::make_unique<TFakeD2XX>(Driver)};

    static TDeviceID Device(const std::string& name) {
        return TDeviceID(TConnectionType::_usb, name, 0, 0, 0);
    }
    // Connects to a single matching bridge and then clears Calls, so a test's checks see only the
    // calls made after connecting.
    void Connected(const std::string& name = "KYR5D_USB000123") {
        Driver->Descriptions = {name};
        ASSERT_EQ(Usb.IOConnect(Device(name)), TConnectionError::_ok);
        Driver->Calls.clear();
    }
};

TEST_F(USBConnectionTest, EnumerationListsAcceptedBridgesOnly) {
    // FT232R USB UART is skipped, and the number expected for each device is the digits at the end
    // of its description.
    Driver->Descriptions = {"KYR5D_USB000123", "FT232R USB UART", "KYR5L_USB000456"};
    TDevicesIdList list;
    ASSERT_EQ(Usb.IOEnumDevices(list), TConnectionError::_ok);
    ASSERT_EQ(list.Count(), 2u);
    EXPECT_EQ(list[0], TDeviceID(TConnectionType::_usb, "KYR5D_USB000123", 123, 0, 0));
    EXPECT_EQ(list[1], TDeviceID(TConnectionType::_usb, "KYR5L_USB000456", 456, 0, 0));
}

TEST_F(USBConnectionTest, EnumerationOfNoBridgesOrAFailingDriver) {
    TDevicesIdList list;
    EXPECT_EQ(Usb.IOEnumDevices(list), TConnectionError::_ok);
    // With no bridges the node list is only counted, never read.
    EXPECT_EQ(Driver->Calls, std::vector<std::string>{"CreateDeviceInfoList"});
    Driver->Descriptions = {"KYR5D_USB000123"};
    Driver->Failing["CreateDeviceInfoList"] = 1;
    EXPECT_EQ(Usb.IOEnumDevices(list), TConnectionError::_error);
    Driver->Failing["GetDeviceInfoList"] = 1;
    EXPECT_EQ(Usb.IOEnumDevices(list), TConnectionError::_error);
    Driver->Throw = true;
    EXPECT_EQ(Usb.IOEnumDevices(list), TConnectionError::_error);
    // After the failed enumerations the list holds nothing.
    EXPECT_EQ(list.Count(), 0u);
}

TEST_F(USBConnectionTest, EnumerationReadsAtMostFiftyNodes) {
    for (int i = 0; i < 60; ++i) {
        Driver->Descriptions.push_back("KYR5D_USB" + std::to_string(100000 + i));
    }
    TDevicesIdList list;
    ASSERT_EQ(Usb.IOEnumDevices(list), TConnectionError::_ok);
    // Sixty bridges are present but the node list is requested with room for fifty, and only those
    // fifty are listed.
    EXPECT_EQ(Driver->CapacitySeen, 50u);
    EXPECT_EQ(list.Count(), 50u);
}

TEST_F(USBConnectionTest, ConnectOpensByDescriptionAndAppliesTheSettingsInOrder) {
    Driver->Descriptions = {"FT232R USB UART", "KYR5D_USB000123"};
    ASSERT_EQ(Usb.IOConnect(Device("KYR5D_USB000123")), TConnectionError::_ok);
    // Connecting enumerates first, then opens by the matching description with flag value 2, then
    // sets 500000 baud, data characteristics 8,0,0, read and write timeouts of 10000, purges with
    // mask 3 and finally sets a latency timer of 1.
    EXPECT_EQ(Driver->Calls,
              (std::vector<std::string>{"CreateDeviceInfoList", "GetDeviceInfoList",
                                        "OpenEx(KYR5D_USB000123,2)", "SetBaudRate(500000)",
                                        "SetDataCharacteristics(8,0,0)", "SetTimeouts(10000,10000)",
                                        "Purge(3)", "SetLatencyTimer(1)"}));
    EXPECT_NE(Usb.USBHandle(), 0u);
}

TEST_F(USBConnectionTest, ConnectTriesTheNextMatchingBridgeWhenOneDoesNotOpen) {
    // Both descriptions start with the device name and both are tried, so matching does not
    // require the description to equal the name.
    Driver->Descriptions = {"KYR5D_USB000123 A", "KYR5D_USB000123 B"};
    Driver->Failing["OpenEx"] = 1;
    ASSERT_EQ(Usb.IOConnect(Device("KYR5D_USB000123")), TConnectionError::_ok);
    // Calls[0] and Calls[1] are the enumeration, so the two open attempts are entries 2 and 3.
    EXPECT_EQ(Driver->Calls[2], "OpenEx(KYR5D_USB000123 A,2)");
    EXPECT_EQ(Driver->Calls[3], "OpenEx(KYR5D_USB000123 B,2)");
}

TEST_F(USBConnectionTest, AFailingSettingStopsTheRestButTheLatencyIsStillSet) {
    Driver->Descriptions = {"KYR5D_USB000123"};
    // The timeouts step fails once; Purge is then skipped, yet the latency timer is still set
    // after it.
    Driver->Failing["SetTimeouts"] = 1;
    EXPECT_EQ(Usb.IOConnect(Device("KYR5D_USB000123")), TConnectionError::_error);
    EXPECT_EQ(Driver->Calls.back(), "SetLatencyTimer(1)");
    EXPECT_EQ(Driver->Calls[Driver->Calls.size() - 2], "SetTimeouts(10000,10000)");
    EXPECT_NE(Usb.USBHandle(), 0u) << "the opened handle is kept";
}

TEST_F(USBConnectionTest, ConnectFailsWithoutAMatchingBridge) {
    // KYR5L_USB000123 differs from the requested KYR5D_USB000123 in its fifth character, so
    // nothing matches.
    Driver->Descriptions = {"KYR5L_USB000123"};
    EXPECT_EQ(Usb.IOConnect(Device("KYR5D_USB000123")), TConnectionError::_error);
    Driver->Throw = true;
    // A driver exception becomes an error result, not an escaped exception, and no handle is left
    // behind.
    EXPECT_EQ(Usb.IOConnect(Device("KYR5L_USB000123")), TConnectionError::_error);
    EXPECT_EQ(Usb.USBHandle(), 0u);
}

TEST_F(USBConnectionTest, ReconnectingClosesTheOldHandleFirst) {
    Connected();
    const auto first = Usb.USBHandle();
    ASSERT_EQ(Usb.IOConnect(Device("KYR5D_USB000123")), TConnectionError::_ok);
    // Connected() cleared Calls, so the first call of the second connect is the Close of the old
    // handle; the new handle is the next one the fake hands out.
    EXPECT_EQ(Driver->Calls.front(), "Close");
    EXPECT_NE(Usb.USBHandle(), first);
}

TEST_F(USBConnectionTest, QueueStatusCountsWhatTheBridgeDeliveredAndReadDrainsIt) {
    Connected();
    std::uint32_t waiting = 0;
    ASSERT_EQ(Usb.IOGetReadDataCount(waiting), TConnectionError::_ok);
    EXPECT_EQ(waiting, 0u);
    // Two chunks mean one chunk per count query: 3 bytes on the first query, the other 2 on the
    // next.
    Driver->Chunks = {{1, 2, 3}, {4, 5}};
    ASSERT_EQ(Usb.IOGetReadDataCount(waiting), TConnectionError::_ok);
    EXPECT_EQ(waiting, 3u);
    ASSERT_EQ(Usb.IOGetReadDataCount(waiting), TConnectionError::_ok);
    EXPECT_EQ(waiting, 5u) << "bytes fetched earlier stay counted";
    std::uint8_t bytes[8] = {};
    std::uint32_t size = 4;
    // Reading 4 takes the three bytes from the first chunk and one from the second, leaving 1 byte
    // counted.
    ASSERT_EQ(Usb.IORead(bytes, size), TConnectionError::_ok);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + 4), (std::vector<std::uint8_t>{1, 2, 3, 4}));
    ASSERT_EQ(Usb.IOGetReadDataCount(waiting), TConnectionError::_ok);
    EXPECT_EQ(waiting, 1u);
    size = 8;
    // Asking for 8 with one byte held returns just that byte and sets size to 1.
    ASSERT_EQ(Usb.IORead(bytes, size), TConnectionError::_ok);
    EXPECT_EQ(size, 1u);
    EXPECT_EQ(bytes[0], 5);
}

TEST_F(USBConnectionTest, FailingCallsGiveErrorAndNoBytes) {
    Connected();
    struct TCase {
        const char* Call;
        std::function<TConnectionError(std::uint32_t&)> Run;
    };
    std::uint8_t bytes[16] = {};
    const TCase cases[] = {
        {"Write", [&](std::uint32_t& n) { return Usb.IOWrite(bytes, n); }},
        {"Read", [&](std::uint32_t& n) { return Usb.IORead(bytes, n); }},
        {"GetQueueStatus", [&](std::uint32_t& n) { return Usb.IOGetReadDataCount(n); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Call);
        // Each call fails once only, so the retry with the same arguments must succeed; on the
        // failure size must drop to 0.
        Driver->Failing[c.Call] = 1;
        std::uint32_t size = 16;
        EXPECT_EQ(c.Run(size), TConnectionError::_error);
        EXPECT_EQ(size, 0u);
        size = 16;
        EXPECT_EQ(c.Run(size), TConnectionError::_ok);
    }
    // A throw from the driver during a write is turned into an error with no bytes reported.
    Driver->Throw = true;
    std::uint32_t size = 16;
    EXPECT_EQ(Usb.IOWrite(bytes, size), TConnectionError::_error);
    EXPECT_EQ(size, 0u);
}

TEST_F(USBConnectionTest, WriteReportsTheBytesWritten) {
    Connected();
    // Only the first two bytes are set; the other fourteen are zero.
    const std::uint8_t frame[16] = {0xA7, 12};
    std::uint32_t size = 16;
    ASSERT_EQ(Usb.IOWrite(frame, size), TConnectionError::_ok);
    EXPECT_EQ(size, 16u);
    EXPECT_EQ(Driver->Written, std::vector<std::uint8_t>(frame, frame + 16));
}

TEST_F(USBConnectionTest, ClosedHandleFailsWithoutCallingTheDriver) {
    std::uint8_t bytes[4] = {};
    std::uint32_t size = 4;
    // No connect has happened, so these fail without any driver call, while disconnecting and
    // resetting a closed handle succeed.
    EXPECT_EQ(Usb.IOWrite(bytes, size), TConnectionError::_error);
    EXPECT_EQ(Usb.IORead(bytes, size), TConnectionError::_error);
    EXPECT_EQ(Usb.IOGetReadDataCount(size), TConnectionError::_error);
    EXPECT_EQ(Usb.SetHighLatencyTimer(), TConnectionError::_error);
    EXPECT_EQ(Usb.IODisconnect(), TConnectionError::_ok);
    EXPECT_EQ(Usb.IOReset(), TConnectionError::_ok) << "cycling fails only on an open handle";
    EXPECT_TRUE(Driver->Calls.empty());
}

TEST_F(USBConnectionTest, DisconnectAndReset) {
    Connected();
    // CyclePort fails once and then succeeds, and Close does the same; a failed Close leaves the
    // handle open, so the second disconnect closes it again.
    Driver->Failing["CyclePort"] = 1;
    EXPECT_EQ(Usb.IOReset(), TConnectionError::_error);
    EXPECT_EQ(Usb.IOReset(), TConnectionError::_ok);
    Driver->Failing["Close"] = 1;
    EXPECT_EQ(Usb.IODisconnect(), TConnectionError::_error);
    EXPECT_NE(Usb.USBHandle(), 0u) << "a handle that did not close is kept";
    EXPECT_EQ(Usb.IODisconnect(), TConnectionError::_ok);
    EXPECT_EQ(Usb.USBHandle(), 0u);
    EXPECT_EQ(Driver->Calls,
              (std::vector<std::string>{"CyclePort", "CyclePort", "Close", "Close"}));
}

TEST_F(USBConnectionTest, LatencyTimersAndDriverVersion) {
    Connected();
    EXPECT_EQ(Usb.SetDefaultLatencyTimer(), TConnectionError::_ok);
    EXPECT_EQ(Usb.SetHighLatencyTimer(), TConnectionError::_ok);
    EXPECT_EQ(Usb.SetLowLatencyTimer(), TConnectionError::_ok);
    // Default, high and low latency become 16, 20 and 1, in the order the setters were called.
    EXPECT_EQ(Driver->Calls, (std::vector<std::string>{"SetLatencyTimer(16)", "SetLatencyTimer(20)",
                                                       "SetLatencyTimer(1)"}));
    // The fake reports 0x030216, printed in decimal as 197142 (3*65536 + 2*256 + 22); when
    // GetLibraryVersion fails the version reads as 0.
    EXPECT_EQ(Usb.IOGetDriverVersion(), "FTDI dll version: 197142");
    Driver->Failing["GetLibraryVersion"] = 1;
    EXPECT_EQ(Usb.IOGetDriverVersion(), "FTDI dll version: 0");
}

// The connection forwards latency settings to a USB selection only.
TEST(USBConnectionForwarding, LatencyTimerFollowsTheSelectionsType) {
    // Both connection types get factories that build a TUSBConnection over the same shared state,
    // so a latency call from either layer would show in Calls.
    auto driver = std::make_shared<TFakeD2XX::TState>();
    driver->Descriptions = {"KYR5D_USB000123", "KYR5D_BT000001"};
    TPhyLayerRegistry registry;
    for (TConnectionType type : {TConnectionType::_usb, TConnectionType::_bt}) {
        registry.Register(type, [driver] {
            return std::make_unique<TUSBConnection>(std::make_unique<TFakeD2XX>(driver));
        });
    }
    TManualClock clock;
    TConnection connection(clock, registry);
    ASSERT_TRUE(connection.Connect(TDeviceID(TConnectionType::_usb, "KYR5D_USB000123", 0, 0, 0)));
    driver->Calls.clear();
    connection.SetHighLatencyTimer();
    connection.SetDefaultLatencyTimer();
    EXPECT_EQ(driver->Calls,
              (std::vector<std::string>{"SetLatencyTimer(20)", "SetLatencyTimer(16)"}));
    EXPECT_EQ(connection.GetDriverVersion(), "FTDI dll version: 197142");

    // The BT selection's layer is also a TUSBConnection, yet the test expects SetLowLatencyTimer
    // to reach no driver, so forwarding follows the selection's type and not the layer's class.
    ASSERT_TRUE(connection.Connect(TDeviceID(TConnectionType::_bt, "KYR5D_BT000001", 0, 1, 1)));
    driver->Calls.clear();
    connection.SetLowLatencyTimer();
    EXPECT_TRUE(driver->Calls.empty());
}

TEST(ReadAheadBuffer, KeepsBytesWithinItsCapacityAndReportsDeviceErrors) {
    std::vector<std::uint8_t> device(100, 7);
    bool failing = false;
    // Returns -1 while failing is set; otherwise it moves up to capacity bytes out of the fake
    // device.
    const TReadAheadBuffer::TFetch fetch = [&](std::uint8_t* dest, std::size_t capacity) {
        if (failing) {
            return -1;
        }
        const std::size_t n = std::min(capacity, device.size());
        std::copy_n(device.begin(), n, dest);
        device.erase(device.begin(), device.begin() + static_cast<std::ptrdiff_t>(n));
        return static_cast<int>(n);
    };
    TReadAheadBuffer buffer(64);
    std::uint32_t waiting = 0;
    // One fetch fills the buffer to its capacity, taking 64 of the 100 waiting bytes.
    ASSERT_TRUE(buffer.QueueStatus(fetch, waiting));
    EXPECT_EQ(waiting, 64u) << "never holds more than its capacity";
    EXPECT_EQ(device.size(), 36u) << "the rest stays with the device";

    std::uint8_t bytes[80];
    std::uint32_t received = 0;
    // With the device failing, held bytes are still handed out; only once the buffer is empty does
    // the fetch error surface as false with zero bytes.
    failing = true;
    ASSERT_TRUE(buffer.Read(fetch, bytes, 80, received)) << "held bytes are handed out";
    EXPECT_EQ(received, 64u);
    EXPECT_FALSE(buffer.QueueStatus(fetch, waiting));
    EXPECT_EQ(waiting, 0u);
    EXPECT_FALSE(buffer.Read(fetch, bytes, 1, received));
    EXPECT_EQ(received, 0u);
    failing = false;
    // After recovery the buffer is empty, so the read fetches the remaining 36 bytes, fewer than
    // both the 80 requested and the capacity of 64.
    ASSERT_TRUE(buffer.Read(fetch, bytes, 80, received));
    EXPECT_EQ(received, 36u);
}

} // namespace
} // namespace kyr5
