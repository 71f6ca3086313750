/*
 * Tests TConnection, which selects a device, opens it on the physical layer registered for its
 * type, and passes sends, reads and counts to that layer. The fixture registers fake USB and
 * Bluetooth layers that record their calls, creations and destructions, all on a manual clock. The
 * tests cover when Connect opens, switches or skips a layer, and the watchdog that counts a silent
 * Bluetooth or serial link as lost. They also cover the separate silence state of USB, Reconnect's
 * step order, exceptions from the layer, and the raw receive log. Finally they check that layers
 * in use by link threads are destroyed only on the main thread.
 */
#include "Connection/ConnectionGlobal/Connection.h"

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

#include "Common/Clock.h"
#include "Connection/ConnectionGlobal/SimulatedBeamSource.h"
#include "FakePhyLayer.h"
#include "Support/TempFolder.h"

namespace kyr5 {
namespace {

using test::TFakeLink;

// Builds a device id with the serial number taken from the name. A nonzero address also sets the
// radio to 1; a zero address leaves both at 0.
TDeviceID Device(TConnectionType type, const std::string& name, std::uint64_t address = 0) {
    return TDeviceID(type, name, TPhyLayer::SerialNumberFromName(name), address ? 1 : 0, address);
}

// A connection on fake USB and Bluetooth layers and a manual clock.
class ConnectionTest : public testing::Test {
protected:
    ConnectionTest() {
        test::RegisterFake(Registry, TConnectionType::_usb, Usb);
        test::RegisterFake(Registry, TConnectionType::_bt, Bt);
    }
    // Switches the simulated beam source off again, so a test that turned it on leaves nothing
    // running for the next one.
    ~ConnectionTest() override { SetSimulatedBeamSourceRunning(false); }

    TManualClock Clock{100000};
    TPhyLayerRegistry Registry;
    std::shared_ptr<TFakeLink> Usb = std::make_shared<TFakeLink>();
    std::shared_ptr<TFakeLink> Bt = std::make_shared<TFakeLink>();
    // Declared last so the clock and registry it is given are built before it and destroyed after
    // it.
    TConnection Connection{Clock, Registry};
};

TEST_F(ConnectionTest, ConnectWithNothingSelectedOpensNothing) {
    // With no device selected, Connect fails and no layer is created.
    EXPECT_FALSE(Connection.Connect());
    EXPECT_FALSE(Connection.IsConnected());
    EXPECT_EQ(Usb->Created + Bt->Created, 0);
}

TEST_F(ConnectionTest, ConnectOpensTheSelectedDeviceOnItsLayerOnce) {
    ASSERT_TRUE(Connection.Connect(Device(TConnectionType::_usb, "KYR5D_USB000123")));
    EXPECT_TRUE(Connection.IsConnected());
    EXPECT_EQ(Usb->Calls, std::vector<std::string>{"connect KYR5D_USB000123"});
    EXPECT_EQ(Bt->Created, 0);
    // The link is usable already: a second Connect does not open the device again.
    ASSERT_TRUE(Connection.Connect());
    EXPECT_EQ(Usb->Count("connect KYR5D_USB000123"), 1);
    EXPECT_EQ(Usb->Created, 1);
}

TEST_F(ConnectionTest, ConnectFailsWhenTheLayerCannotOpen) {
    Usb->ConnectResult = TConnectionError::_error;
    EXPECT_FALSE(Connection.Connect(Device(TConnectionType::_usb, "KYR5D_USB000123")));
    EXPECT_FALSE(Connection.IsConnected());
    EXPECT_EQ(Connection.Error(), TConnectionError::_error);
}

TEST_F(ConnectionTest, ConnectSwitchesTheLayerToTheSelectionsType) {
    ASSERT_TRUE(Connection.Connect(Device(TConnectionType::_usb, "KYR5D_USB000123")));
    // Selecting a Bluetooth device after a USB one destroys the USB layer and creates a Bluetooth
    // one.
    ASSERT_TRUE(Connection.Connect(Device(TConnectionType::_bt, "KYR5D_BT000123", 7)));
    EXPECT_EQ(Usb->Destroyed, 1);
    EXPECT_EQ(Bt->Created, 1);
    EXPECT_EQ(Bt->Count("connect KYR5D_BT000123"), 1);
}

TEST_F(ConnectionTest, ConnectFailsForATypeWithoutALayer) {
    // Types with no registered fake fail to connect and never count as connected.
    for (TConnectionType type :
         {TConnectionType::_serial, TConnectionType::_simulator, TConnectionType::_none}) {
        EXPECT_FALSE(Connection.Connect(Device(type, "KYR5D_USB000123")));
        EXPECT_FALSE(Connection.IsConnected());
        EXPECT_FALSE(Connection.CheckConnection());
    }
}

TEST_F(ConnectionTest, OperationsOnADisconnectedConnectionFailWithoutTouchingTheLayer) {
    Usb->ConnectResult = TConnectionError::_error;
    EXPECT_FALSE(Connection.Connect(Device(TConnectionType::_usb, "KYR5D_USB000123")));
    // Data waiting in the layer must not leak through: each call fails and sets the size out value
    // to 0.
    Usb->Deliver({1, 2, 3});
    std::uint8_t bytes[4] = {9, 9, 9, 9};
    std::uint32_t size = 4;
    EXPECT_FALSE(Connection.Send(bytes, size));
    EXPECT_EQ(size, 0u);
    size = 4;
    EXPECT_FALSE(Connection.Read(bytes, size));
    EXPECT_EQ(size, 0u);
    size = 4;
    EXPECT_FALSE(Connection.GetReadDataCount(size));
    EXPECT_EQ(size, 0u);
    EXPECT_FALSE(Connection.WaitForData(1));
    // No write or read call reached the layer.
    EXPECT_EQ(Usb->Count("write") + Usb->Count("read"), 0);
}

TEST_F(ConnectionTest, SendReadAndCountGoThroughTheLayer) {
    ASSERT_TRUE(Connection.Connect(Device(TConnectionType::_usb, "KYR5D_USB000123")));
    const std::uint8_t frame[3] = {0xA7, 1, 2};
    std::uint32_t size = 3;
    ASSERT_TRUE(Connection.Send(frame, size));
    EXPECT_EQ(Usb->Written, std::vector<std::uint8_t>({0xA7, 1, 2}));
    Usb->Deliver({5, 6, 7});
    // size is reused: GetReadDataCount overwrites it with the 3 delivered bytes, which Read then
    // takes.
    ASSERT_TRUE(Connection.GetReadDataCount(size));
    EXPECT_EQ(size, 3u);
    std::uint8_t received[3] = {};
    ASSERT_TRUE(Connection.Read(received, size));
    EXPECT_EQ(std::vector<std::uint8_t>(received, received + 3),
              (std::vector<std::uint8_t>{5, 6, 7}));
}

TEST_F(ConnectionTest, BluetoothWatchdogCountsASilentLinkAsLost) {
    ASSERT_TRUE(Connection.Connect(Device(TConnectionType::_bt, "KYR5D_BT000001", 7)));
    // The link is lost at exactly 5000 ms of silence; 4999 ms still passes.
    Clock.Advance(4999);
    EXPECT_TRUE(Connection.CheckConnection());
    Clock.Advance(1);
    EXPECT_FALSE(Connection.CheckConnection()) << "5000 ms without data";
    EXPECT_TRUE(Bt->Open) << "the radio link itself is still up";
    // An empty read does not count as data.
    std::uint8_t byte = 0;
    std::uint32_t size = 1;
    ASSERT_TRUE(Connection.Read(&byte, size));
    EXPECT_FALSE(Connection.CheckConnection());
    Bt->Deliver({0x42});
    size = 1;
    // A read that returns a byte restarts the silence period, so the check passes again.
    ASSERT_TRUE(Connection.Read(&byte, size));
    EXPECT_EQ(size, 1u);
    EXPECT_TRUE(Connection.CheckConnection());
}

// Data stamped after the moment the check read the clock is fresh, not a silence that
// wrapped around.
TEST_F(ConnectionTest, DataStampedAfterTheCheckReadTheClockKeepsTheLinkUp) {
    // Set before connecting so the data stamp is taken at 10000.
    Clock.Set(10000);
    ASSERT_TRUE(Connection.Connect(Device(TConnectionType::_bt, "KYR5D_BT000001", 7)));
    Bt->Deliver({0x42});
    std::uint8_t byte = 0;
    std::uint32_t size = 1;
    ASSERT_TRUE(Connection.Read(&byte, size));
    Clock.Set(9999); // the check's clock reading, taken before the receiving thread's stamp
    // With unsigned times, 9999 - 10000 would wrap to a huge silence; the check must treat it as
    // no silence at all.
    EXPECT_TRUE(Connection.CheckConnection());
}

// A long blocking transfer raises the timeout; the silent link stays up, and when the old
// timeout comes back a new silence period starts instead of the link being declared lost.
TEST_F(ConnectionTest, RaisedWatchdogTimeoutKeepsASilentLinkUp) {
    ASSERT_TRUE(Connection.Connect(Device(TConnectionType::_bt, "KYR5D_BT000001", 7)));
    const std::uint64_t saved = Connection.WatchdogTimeout();
    EXPECT_EQ(saved, TConnection::kWatchdogTimeoutMs);
    Clock.Advance(3000);
    // 3000 ms of silence are already counted when the very large timeout is set.
    Connection.SetWatchdogTimeout(2147483647);
    Clock.Advance(60000);
    EXPECT_TRUE(Connection.CheckConnection());
    // Restoring the timeout starts a new period from now. The 63000 ms already silent do not
    // count, so saved - 1 more ms still passes.
    Connection.SetWatchdogTimeout(saved);
    EXPECT_EQ(Connection.WatchdogTimeout(), saved);
    Clock.Advance(saved - 1);
    EXPECT_TRUE(Connection.CheckConnection());
    Clock.Advance(1);
    EXPECT_FALSE(Connection.CheckConnection()) << "the restored timeout applies again";
}

// The transfer changes the timeout on the main thread while the transmitting thread checks
// the link.
TEST_F(ConnectionTest, WatchdogTimeoutChangesWhileAnotherThreadChecks) {
    ASSERT_TRUE(Connection.Connect(Device(TConnectionType::_bt, "KYR5D_BT000001", 7)));
    std::atomic<bool> stop{false};
    std::atomic<int> lost{0};
    std::thread checker([&] {
        // The clock never moves, so any loss reported here could only come from the timeout
        // changing.
        while (!stop.load())
            lost += Connection.CheckConnection() ? 0 : 1;
    });
    for (int i = 0; i < 2000; ++i)
        Connection.SetWatchdogTimeout(i % 2 == 0 ? 2147483647 : TConnection::kWatchdogTimeoutMs);
    stop = true;
    checker.join();
    EXPECT_EQ(lost.load(), 0) << "the clock never moved, so no period ran out";
}

TEST_F(ConnectionTest, UsbLinkNeedsNoWatchdog) {
    ASSERT_TRUE(Connection.Connect(Device(TConnectionType::_usb, "KYR5D_USB000001")));
    // USB has no watchdog: a minute of silence leaves the link up. Only the layer reporting itself
    // closed fails the check and sets Error to _error.
    Clock.Advance(60000);
    EXPECT_TRUE(Connection.CheckConnection());
    Usb->Open = false;
    EXPECT_FALSE(Connection.CheckConnection());
    EXPECT_EQ(Connection.Error(), TConnectionError::_error);
}

// A USB device that stops sending stays connected for the link, but is silent for whoever
// waits on its stream; data end the silence.
TEST_F(ConnectionTest, SilentUsbDeviceIsSilentButConnected) {
    ASSERT_TRUE(Connection.Connect(Device(TConnectionType::_usb, "KYR5D_USB000001")));
    Clock.Advance(4999);
    EXPECT_FALSE(Connection.IsSilent());
    Clock.Advance(1);
    EXPECT_TRUE(Connection.IsSilent()) << "5000 ms without data";
    EXPECT_TRUE(Connection.CheckConnection());
    ASSERT_TRUE(Connection.Connect()) << "the link is usable, nothing is opened";
    EXPECT_TRUE(Connection.IsSilent()) << "a connect that opened nothing ends no silence";
    // IsLost counts the silent USB link as lost even though CheckConnection passes.
    EXPECT_TRUE(Connection.IsLost());
    Usb->Deliver({0x42});
    std::uint8_t byte = 0;
    std::uint32_t size = 1;
    ASSERT_TRUE(Connection.Read(&byte, size));
    EXPECT_FALSE(Connection.IsSilent());
    EXPECT_FALSE(Connection.IsLost());
    // A link that cannot be opened again is lost at once, silent or not.
    ASSERT_TRUE(Connection.Disconnect());
    Registry.Unregister(TConnectionType::_usb);
    EXPECT_TRUE(Connection.IsLost());
}

TEST_F(ConnectionTest, RfcommSerialLinkIsWatchedLikeBluetooth) {
    // The serial type reuses the Usb fake. The first device has a Bluetooth-style name and address
    // 7 and is lost after 5000 ms; the second has a USB-style name and no address and stays up.
    test::RegisterFake(Registry, TConnectionType::_serial, Usb);
    ASSERT_TRUE(Connection.Connect(Device(TConnectionType::_serial, "KYR5D_BT000001", 7)));
    Clock.Advance(5000);
    EXPECT_FALSE(Connection.CheckConnection());
    ASSERT_TRUE(Connection.Connect(Device(TConnectionType::_serial, "KYR5D_USB000001", 0)));
    Clock.Advance(5000);
    EXPECT_TRUE(Connection.CheckConnection());
}

TEST_F(ConnectionTest, SilentBluetoothLinkIsOpenedAgainByConnect) {
    ASSERT_TRUE(Connection.Connect(Device(TConnectionType::_bt, "KYR5D_BT000001", 7)));
    Clock.Advance(6000);
    // After 6000 ms of silence the link counts as unusable, so Connect opens it again instead of
    // skipping, and the reopen restarts the watchdog.
    ASSERT_TRUE(Connection.Connect());
    EXPECT_EQ(Bt->Count("connect KYR5D_BT000001"), 2);
    EXPECT_TRUE(Connection.CheckConnection());
}

TEST_F(ConnectionTest, DisconnectFreesTheLayerOnlyWhenTheLayerClosed) {
    ASSERT_TRUE(Connection.Connect(Device(TConnectionType::_usb, "KYR5D_USB000001")));
    Usb->DisconnectResult = TConnectionError::_error;
    // A failed disconnect keeps the layer: the connection stays up and nothing is destroyed.
    EXPECT_FALSE(Connection.Disconnect());
    EXPECT_TRUE(Connection.IsConnected());
    EXPECT_EQ(Usb->Destroyed, 0);
    std::uint8_t byte = 1;
    std::uint32_t size = 1;
    EXPECT_TRUE(Connection.Send(&byte, size)) << "the kept layer still works";

    Usb->DisconnectResult = TConnectionError::_ok;
    EXPECT_TRUE(Connection.Disconnect());
    EXPECT_FALSE(Connection.IsConnected());
    EXPECT_EQ(Usb->Destroyed, 1);
    EXPECT_TRUE(Connection.IsConnectedViaUSB()) << "the type of the selection, not the state";
    EXPECT_FALSE(Connection.IsConnectedViaBT());
    // With no layer, the driver version is empty.
    EXPECT_EQ(Connection.GetDriverVersion(), "");
}

TEST_F(ConnectionTest, ReconnectResetsClosesWaitsAndOpens) {
    ASSERT_TRUE(Connection.Connect(Device(TConnectionType::_bt, "KYR5D_BT000001", 7)));
    const std::uint64_t start = Clock.NowMs();
    ASSERT_TRUE(Connection.Reconnect());
    // Reconnect waits exactly kReconnectDelayMs on the injected clock.
    EXPECT_EQ(Clock.NowMs() - start, TConnection::kReconnectDelayMs);
    EXPECT_EQ(Bt->Calls, (std::vector<std::string>{"connect KYR5D_BT000001", "reset", "disconnect",
                                                   "connect KYR5D_BT000001"}));
    EXPECT_TRUE(Connection.IsConnected());
    // The reopened link starts a fresh watchdog period.
    EXPECT_TRUE(Connection.CheckConnection());
}

TEST_F(ConnectionTest, ReconnectStopsAtTheFirstFailingStep) {
    struct TCase {
        // Pointer to the fake's result field that is made to fail, so one loop covers each step.
        TConnectionError TFakeLink::*Failing;
        std::vector<std::string> Calls;
    };
    const TCase cases[] = {
        {&TFakeLink::ResetResult, {"reset"}},
        {&TFakeLink::DisconnectResult, {"reset", "disconnect"}},
        {&TFakeLink::ConnectResult, {"reset", "disconnect", "connect KYR5D_USB000001"}},
    };
    for (const TCase& c : cases) {
        auto link = std::make_shared<TFakeLink>();
        TPhyLayerRegistry registry;
        test::RegisterFake(registry, TConnectionType::_usb, link);
        // Each case gets its own link, registry and connection, so a result set in one case cannot
        // reach the next.
        TConnection connection(Clock, registry);
        ASSERT_TRUE(connection.Connect(Device(TConnectionType::_usb, "KYR5D_USB000001")));
        link->Calls.clear();
        (*link).*c.Failing = TConnectionError::_error;
        EXPECT_FALSE(connection.Reconnect());
        EXPECT_EQ(link->Calls, c.Calls);
        // Lets the link close when the connection is destroyed, even in the case where disconnect
        // was made to fail.
        link->DisconnectResult = TConnectionError::_ok;
    }
}

TEST_F(ConnectionTest, ReconnectNeedsASelectionAndALayer) {
    // With nothing selected, Reconnect fails without creating a layer.
    EXPECT_FALSE(Connection.Reconnect());
    EXPECT_EQ(Usb->Created, 0);
}

TEST_F(ConnectionTest, SimulatedBeamSourceMakesEveryConnectionUsable) {
    // With no device and no simulated source the check fails; once the source runs, it passes.
    EXPECT_FALSE(Connection.CheckConnection());
    SetSimulatedBeamSourceRunning(true);
    EXPECT_TRUE(Connection.CheckConnection());
    // Connect finds the link usable and skips the open.
    ASSERT_TRUE(Connection.Connect(Device(TConnectionType::_usb, "KYR5D_USB000001")));
    EXPECT_EQ(Usb->Count("connect KYR5D_USB000001"), 0);
    SetSimulatedBeamSourceRunning(false);
    EXPECT_FALSE(Connection.CheckConnection());
}

TEST_F(ConnectionTest, ExceptionsFromTheLayerAreOrdinaryFailures) {
    ASSERT_TRUE(Connection.Connect(Device(TConnectionType::_usb, "KYR5D_USB000001")));
    // A throwing count becomes a plain failure with size 0, and the link then counts as not
    // usable.
    Usb->ThrowOnCount = true;
    std::uint32_t size = 99;
    EXPECT_FALSE(Connection.GetReadDataCount(size));
    EXPECT_EQ(size, 0u);
    EXPECT_FALSE(Connection.CheckConnection());
    Usb->ThrowOnWrite = true;
    std::uint8_t byte = 0;
    size = 1;
    // A throwing write likewise fails the send and sets Error.
    EXPECT_FALSE(Connection.Send(&byte, size));
    EXPECT_EQ(Connection.Error(), TConnectionError::_error);
}

TEST_F(ConnectionTest, ClearConnectionDropsSelectionAndLayer) {
    ASSERT_TRUE(Connection.Connect(Device(TConnectionType::_usb, "KYR5D_USB000001")));
    // The fake reports this driver version while its layer exists.
    EXPECT_EQ(Connection.GetDriverVersion(), "fake 1.0");
    Connection.ClearConnection();
    EXPECT_EQ(Usb->Destroyed, 1);
    EXPECT_FALSE(Connection.IsConnected());
    EXPECT_FALSE(Connection.IsConnectedViaUSB());
    EXPECT_TRUE(Connection.SelectedDevice().FFullName.empty());
    // Once the selection is dropped, a plain Connect has nothing to open.
    EXPECT_FALSE(Connection.Connect());
}

TEST_F(ConnectionTest, DestructionClosesALinkThatStillAnswers) {
    {
        TConnection connection(Clock, Registry);
        ASSERT_TRUE(connection.Connect(Device(TConnectionType::_usb, "KYR5D_USB000001")));
    }
    // Leaving the scope disconnects the still-open link once and destroys its layer.
    EXPECT_EQ(Usb->Count("disconnect"), 1);
    EXPECT_EQ(Usb->Destroyed, 1);
    EXPECT_FALSE(Usb->Open);
}

TEST_F(ConnectionTest, RawReceiveLogWritesEachReadAsHex) {
    const test::TTempFolder temp("kyr5_raw_receive");
    const auto path = temp.Path() / "out.txt";
    ASSERT_TRUE(Connection.StartRawReceiveLog(path));
    ASSERT_TRUE(Connection.Connect(Device(TConnectionType::_usb, "KYR5D_USB000001")));
    std::uint8_t buffer[8];
    // The empty delivery reads nothing and must write no line. Each non-empty read becomes one
    // line of uppercase hex.
    for (const auto& bytes : {std::vector<std::uint8_t>{0xA7, 0x0C, 0x00},
                              std::vector<std::uint8_t>{}, std::vector<std::uint8_t>{0xFF}}) {
        Usb->Deliver(bytes);
        std::uint32_t size = sizeof buffer;
        ASSERT_TRUE(Connection.Read(buffer, size));
    }
    std::ifstream file(path);
    std::string first, second, rest;
    std::getline(file, first);
    std::getline(file, second);
    std::getline(file, rest);
    EXPECT_EQ(first, "A70C00");
    EXPECT_EQ(second, "FF");
    // A third line would mean the empty read was logged.
    EXPECT_TRUE(rest.empty() && file.eof());
}

// A layer the main thread lets go while the receiving thread is inside it lives until the
// thread has left, and is then destroyed on the main thread.
TEST_F(ConnectionTest, LayerOutlivesACallInProgressOnAnotherThread) {
    ASSERT_TRUE(Connection.Connect(Device(TConnectionType::_usb, "KYR5D_USB000001")));
    std::mutex lock;
    std::condition_variable changed;
    bool inside = false;
    bool release = false;
    // The fake blocks inside its read until released, which keeps the receiving thread inside the
    // layer.
    Usb->OnRead = [&] {
        std::unique_lock guard(lock);
        inside = true;
        changed.notify_all();
        changed.wait(guard, [&] { return release; });
    };
    std::thread receiver([&] {
        std::uint8_t byte = 0;
        std::uint32_t size = 1;
        Connection.Read(&byte, size);
    });
    {
        std::unique_lock guard(lock);
        // Wait until the receiver is inside the layer before disconnecting.
        changed.wait(guard, [&] { return inside; });
    }
    ASSERT_TRUE(Connection.Disconnect());
    EXPECT_EQ(Usb->Destroyed, 0) << "the receiving thread is still inside";
    {
        std::lock_guard guard(lock);
        release = true;
    }
    changed.notify_all();
    receiver.join();
    EXPECT_EQ(Usb->Destroyed, 0) << "only the main thread destroys layers";
    // The next main-thread call destroys the deferred layer, and the check fails because nothing
    // is connected.
    EXPECT_FALSE(Connection.CheckConnection());
    EXPECT_EQ(Usb->Destroyed, 1);
}

// Link threads sending and reading while the main thread connects and disconnects: nothing
// may crash or race (this test matters most under the thread sanitizer).
TEST_F(ConnectionTest, LinkThreadsSurviveConnectAndDisconnect) {
    std::atomic<bool> stop{false};
    std::thread transmitter([&] {
        const std::uint8_t frame[16] = {0xA7};
        while (!stop) {
            std::uint32_t size = 16;
            if (Connection.CheckConnection()) {
                Connection.Send(frame, size);
            }
            std::this_thread::yield();
        }
    });
    std::thread receiver([&] {
        std::uint8_t buffer[64];
        while (!stop) {
            std::uint32_t size = 0;
            if (Connection.GetReadDataCount(size) && size > 0) {
                size = std::min<std::uint32_t>(size, sizeof buffer);
                Connection.Read(buffer, size);
            }
            std::this_thread::yield();
        }
    });
    // Every third round selects Bluetooth so the layer type switches, and every second round
    // disconnects, mixing switches, reopens and closes.
    for (int i = 0; i < 300; ++i) {
        Usb->Deliver({1, 2});
        Connection.Connect(Device(i % 3 == 0 ? TConnectionType::_bt : TConnectionType::_usb,
                                  "KYR5D_USB000001", 7));
        if (i % 2 == 0) {
            Connection.Disconnect();
        }
    }
    stop = true;
    transmitter.join();
    receiver.join();
    // Dropping the connection frees the last layer, so every created layer must have been
    // destroyed exactly once.
    Connection.ClearConnection();
    EXPECT_EQ(Usb->Created, Usb->Destroyed);
    EXPECT_EQ(Bt->Created, Bt->Destroyed);
}

} // namespace
} // namespace kyr5
