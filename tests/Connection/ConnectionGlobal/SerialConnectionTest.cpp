/*
 * Exercises TSerialConnection on the slave side of a TPseudoTerminal, whose master side the test
 * drives as the device. It covers raw byte transfer in both directions, detection of the peer
 * hanging up, waiting for data, refusal of paths that are not terminal character devices, and
 * exclusive opening. One test runs a whole TConnection over a serial layer configured with
 * explicit ports, and the last checks parsing of port specifications. Pseudo-terminal delivery
 * takes time, so counts are polled with Eventually before reading.
 */
#include "Connection/ConnectionGlobal/SerialConnection.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "Common/Clock.h"
#include "Connection/ConnectionGlobal/Connection.h"
#include "Connection/ConnectionGlobal/SerialPortFinder.h"
#include "PseudoTerminal.h"
#include "Support/TempFolder.h"

namespace kyr5 {
namespace {

namespace fs = std::filesystem;
using test::Eventually;
using test::TPseudoTerminal;

class SerialConnectionTest : public testing::Test {
protected:
    // Every test needs a working pseudo-terminal; without one the test stops here.
    void SetUp() override { ASSERT_TRUE(Peer.Valid()); }

    TPseudoTerminal Peer;
};

TEST_F(SerialConnectionTest, BytesFlowBothWaysOverAPseudoTerminal) {
    TSerialConnection serial;
    ASSERT_EQ(serial.OpenPort(Peer.SlavePath()), TConnectionError::_ok) << serial.IOLastErrorText();

    // Raw mode: every byte value passes unchanged, none is echoed or translated.
    std::vector<std::uint8_t> sent;
    for (int value = 0; value < 256; ++value) {
        sent.push_back(static_cast<std::uint8_t>(value));
    }
    ASSERT_TRUE(Peer.Write(sent));
    std::uint32_t waiting = 0;
    // Reading waits until all 256 bytes are counted, since they may reach the slave side in
    // pieces.
    ASSERT_TRUE(Eventually([&] {
        return serial.IOGetReadDataCount(waiting) == TConnectionError::_ok && waiting == 256;
    }));
    std::vector<std::uint8_t> received(256);
    std::uint32_t size = 256;
    ASSERT_EQ(serial.IORead(received.data(), size), TConnectionError::_ok);
    EXPECT_EQ(size, 256u);
    EXPECT_EQ(received, sent);

    // Only eight values are given and the remaining eight elements are zero, so sixteen bytes,
    // zeros included, are expected at the peer.
    const std::uint8_t frame[16] = {0xA7, 0x0C, 0x0D, 0x0A, 0x11, 0x13, 0x03, 0xFF};
    size = 16;
    ASSERT_EQ(serial.IOWrite(frame, size), TConnectionError::_ok);
    EXPECT_EQ(size, 16u);
    EXPECT_EQ(Peer.Read(16), std::vector<std::uint8_t>(frame, frame + 16));
    // The driver version text is a fixed prefix followed by the opened path.
    EXPECT_EQ(serial.IOGetDriverVersion(), "Serial port: " + Peer.SlavePath());
}

TEST_F(SerialConnectionTest, PeerClosingIsAConnectionFailure) {
    TSerialConnection serial;
    ASSERT_EQ(serial.OpenPort(Peer.SlavePath()), TConnectionError::_ok);
    ASSERT_TRUE(Peer.Write({1, 2, 3}));
    std::uint32_t waiting = 0;
    ASSERT_TRUE(Eventually([&] {
        return serial.IOGetReadDataCount(waiting) == TConnectionError::_ok && waiting == 3;
    }));
    Peer.Close();
    // Bytes already received are still handed out; then the hang-up shows.
    std::uint8_t bytes[3];
    std::uint32_t size = 3;
    // Drains the three bytes received before the hang-up; only after that does the count report
    // the error.
    serial.IORead(bytes, size);
    EXPECT_TRUE(
        Eventually([&] { return serial.IOGetReadDataCount(waiting) == TConnectionError::_error; }));
    // A failed count leaves zero in waiting and records an error text.
    EXPECT_EQ(waiting, 0u);
    EXPECT_NE(serial.IOLastErrorText(), "");
}

TEST_F(SerialConnectionTest, WaitForDataWaitsOnTheOpenPortOnly) {
    TSerialConnection serial;
    EXPECT_FALSE(serial.IOWaitForData(1)) << "closed port: no waiting";
    ASSERT_EQ(serial.OpenPort(Peer.SlavePath()), TConnectionError::_ok);
    // An open port with no data still returns true once the timeout passes, so true means the wait
    // ran, not that data arrived.
    EXPECT_TRUE(serial.IOWaitForData(1)) << "idle port: waited the time";
    ASSERT_TRUE(Peer.Write({7}));
    ASSERT_TRUE(serial.IOWaitForData(5000));
    std::uint32_t waiting = 0;
    ASSERT_TRUE(Eventually([&] {
        return serial.IOGetReadDataCount(waiting) == TConnectionError::_ok && waiting == 1;
    }));
    Peer.Close();
    EXPECT_TRUE(Eventually([&] { return !serial.IOWaitForData(1); })) << "hung up: no waiting";
}

// Four paths are refused for different reasons: a missing path, a regular file, a directory, and
// /dev/null, which is a character device but not a terminal. Each reason must appear in the error
// text, and the port stays closed.
TEST_F(SerialConnectionTest, OnlyTerminalCharacterDevicesAreOpened) {
    const test::TTempFolder temp("kyr5_serial_refuse");
    const fs::path folder = temp.Path();
    std::ofstream(folder / "regular") << "not a port";
    struct TCase {
        fs::path Path;
        const char* Reason;
    };
    const TCase cases[] = {
        {folder / "missing", "does not exist"},
        {folder / "regular", "is not a character device"},
        {folder, "is not a character device"},
        {"/dev/null", "is not a terminal device"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Path.string());
        TSerialConnection serial;
        EXPECT_EQ(serial.OpenPort(c.Path), TConnectionError::_error);
        EXPECT_NE(serial.IOLastErrorText().find(c.Reason), std::string::npos)
            << serial.IOLastErrorText();
        EXPECT_FALSE(serial.IsOpen());
    }
}

TEST_F(SerialConnectionTest, ClosedPortFailsAndDisconnectIsHarmless) {
    TSerialConnection serial;
    std::uint8_t bytes[4] = {};
    std::uint32_t size = 4;
    EXPECT_EQ(serial.IOWrite(bytes, size), TConnectionError::_error);
    EXPECT_EQ(size, 0u);
    size = 4;
    EXPECT_EQ(serial.IORead(bytes, size), TConnectionError::_error);
    EXPECT_EQ(serial.IOGetReadDataCount(size), TConnectionError::_error);
    // Disconnecting a port that was never opened reports success.
    EXPECT_EQ(serial.IODisconnect(), TConnectionError::_ok);
    ASSERT_EQ(serial.OpenPort(Peer.SlavePath()), TConnectionError::_ok);
    // A reset on an open port succeeds and leaves the port closed.
    EXPECT_EQ(serial.IOReset(), TConnectionError::_ok);
    EXPECT_FALSE(serial.IsOpen());
}

TEST_F(SerialConnectionTest, PortIsExclusiveWhileOpen) {
    TSerialConnection first;
    TSerialConnection second;
    ASSERT_EQ(first.OpenPort(Peer.SlavePath()), TConnectionError::_ok);
    if (getuid() != 0) { // root may open an exclusive terminal anyway
        EXPECT_EQ(second.OpenPort(Peer.SlavePath()), TConnectionError::_error);
    }
    // Closing the first holder frees the port, so the second open now succeeds.
    first.IODisconnect();
    EXPECT_EQ(second.OpenPort(Peer.SlavePath()), TConnectionError::_ok);
}

// A connection on the serial layer with an explicitly named port: search, connect, traffic,
// and the peer's end of the link.
TEST_F(SerialConnectionTest, ConnectionFindsAndUsesANamedPort) {
    TSerialPortSettings settings;
    // Points at a path that does not exist, so the expected list contains only explicit ports.
    settings.SysRoot = "/nonexistent/sys";
    // The unnamed entry takes its device name from the last component of its path, and "Modem"
    // fails the name rules, so the search lists two names.
    settings.ExplicitPorts = {{"KYR5D_USB000007", Peer.SlavePath()},
                              {"", "/dev/pts/KYR5L_USB000008"},
                              {"Modem", "/dev/ttyS0"}};
    TPhyLayerRegistry registry;
    // The lambda holds its own copy of settings, so each layer the registry creates gets the same
    // ports.
    registry.Register(TConnectionType::_serial,
                      [settings] { return std::make_unique<TSerialConnection>(settings); });
    TManualClock clock;
    TConnection connection(clock, registry);

    std::vector<std::string> names;
    ASSERT_TRUE(connection.GetAvailableDevices(names));
    EXPECT_EQ(names, (std::vector<std::string>{"KYR5D_USB000007", "KYR5L_USB000008"}));
    ASSERT_TRUE(connection.SetDeviceID("KYR5D_USB000007"));
    // Serial 7 comes from the last six characters "000007" of the name.
    EXPECT_EQ(connection.SelectedDevice().FSerialNumber, 7);
    ASSERT_TRUE(connection.Connect()) << connection.GetLastErrorText();
    EXPECT_TRUE(connection.CheckConnection());

    const std::uint8_t frame[3] = {0xA7, 4, 0};
    std::uint32_t size = 3;
    ASSERT_TRUE(connection.Send(frame, size));
    EXPECT_EQ(Peer.Read(3), std::vector<std::uint8_t>(frame, frame + 3));
    ASSERT_TRUE(Peer.Write({9, 8}));
    EXPECT_TRUE(connection.WaitForData(5000));
    // The two bytes reach the slave side asynchronously, so the count is polled until it reads 2.
    // The read then uses that size.
    ASSERT_TRUE(Eventually([&] { return connection.GetReadDataCount(size) && size == 2; }));
    std::uint8_t bytes[2];
    ASSERT_TRUE(connection.Read(bytes, size));
    EXPECT_EQ(bytes[0], 9);

    Peer.Close();
    // After the peer closes, CheckConnection turns false and the count fails.
    EXPECT_TRUE(Eventually([&] { return !connection.CheckConnection(); }));
    EXPECT_FALSE(connection.GetReadDataCount(size));

    // The other named port does not exist: connecting to it fails with the reason.
    ASSERT_TRUE(connection.SetDeviceID("KYR5L_USB000008"));
    // Selection succeeds because the name was listed, but opening its nonexistent path fails.
    EXPECT_FALSE(connection.Connect());
    EXPECT_NE(connection.GetLastErrorText().find("does not exist"), std::string::npos);
}

// A name=path text splits at '=', and a bare path gets an empty name. An '=' inside a text
// starting with '/' stays part of the path. An empty path after '=', or empty text, gives no
// entry.
TEST(SerialPortSpec, NameAndPath) {
    struct TCase {
        const char* Text;
        std::optional<TSerialPortEntry> Entry;
    };
    const TCase cases[] = {
        {"KYR5D_USB000001=/dev/pts/3", TSerialPortEntry{"KYR5D_USB000001", "/dev/pts/3"}},
        {"/dev/ttyUSB0", TSerialPortEntry{"", "/dev/ttyUSB0"}},
        {"/tmp/a=b", TSerialPortEntry{"", "/tmp/a=b"}},
        {"KYR5D_USB000001=", std::nullopt},
        {"", std::nullopt},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(ParseSerialPortSpec(c.Text), c.Entry) << c.Text;
    }
    // DeviceName of an unnamed entry is the file name at the end of its path.
    EXPECT_EQ((TSerialPortEntry{"", "/tmp/kyr5/KYR5D_USB000001"}).DeviceName(), "KYR5D_USB000001");
}

} // namespace
} // namespace kyr5
