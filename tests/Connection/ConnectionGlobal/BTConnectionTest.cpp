// The Bluetooth layer against a scripted kit: the receive ring, the discovery wait over
// several radios, connect and disconnect without a needless wait.
#include "Connection/ConnectionGlobal/BTConnection.h"

#include <gtest/gtest.h>
#include <numeric>
#include <thread>
#include <vector>

#include "Common/Clock.h"
#include "Connection/ConnectionGlobal/BTReceiveRing.h"
#include "Connection/ConnectionGlobal/DevicesIdList.h"

namespace kyr5 {
namespace {

// A kit whose events are scripted per pump; time is the test's clock.
class TScriptedKit final : public TBluetoothKit {
public:
    // Client whose Connect reaches Connected at once when the kit accepts, and otherwise stays
    // Connecting, which lets a test run out the connect wait. Write reports every byte as written
    // but succeeds only on a live link.
    class TClient final : public TRfCommClient {
    public:
        explicit TClient(TScriptedKit& kit) : FKit(kit) {}
        bool Connect(std::uint64_t) override {
            ++FKit.Connects;
            State_ = FKit.Accepts ? TRfCommState::Connected : TRfCommState::Connecting;
            return true;
        }
        void Disconnect() override {
            ++FKit.Disconnects;
            State_ = TRfCommState::Disconnected;
        }
        TRfCommState State() const override { return State_; }
        bool Write(const std::uint8_t*, std::uint32_t size, std::uint32_t& written) override {
            written = size;
            return State_ == TRfCommState::Connected;
        }
        TRfCommState State_ = TRfCommState::Disconnected;

    private:
        TScriptedKit& FKit;
    };

    explicit TScriptedKit(TManualClock& clock) : FClock(clock) {}

    // Counts calls so a test can prove a method never looked at the radios.
    std::vector<TBluetoothRadio> Radios() override {
        ++RadioCalls;
        return RadioList;
    }
    bool StartDiscovery(std::uint64_t radio, int) override {
        Started.push_back(radio);
        return true;
    }
    std::string RemoteName(std::uint64_t, std::uint64_t device) override {
        // Only address 0x11 has a name of the unit's kind; 0x22 has another name and every other
        // address has none.
        return device == 0x11 ? "KYR5D_BT_000123" : device == 0x22 ? "Headset" : "";
    }
    std::unique_ptr<TRfCommClient> CreateClient() override {
        auto client = std::make_unique<TClient>(*this);
        // Kept so tests can reach the client the layer owns, to read its settings or feed it data.
        Client = client.get();
        return client;
    }
    // Each pump delivers the next scripted event and lets 100 ms pass.
    bool RunEventsUntil(const std::function<bool()>& done, std::uint32_t timeoutMs) override {
        // The deadline uses the test clock, so a condition that never comes true ends after
        // timeoutMs in 100 ms steps, and tests can measure waits exactly.
        const std::uint64_t deadline = FClock.NowMs() + timeoutMs;
        while (!done()) {
            if (FClock.NowMs() >= deadline) {
                return false;
            }
            if (!Script.empty()) {
                Script.front()();
                Script.erase(Script.begin());
            }
            // Time passes even when the script is empty.
            FClock.Advance(100);
        }
        return true;
    }

    std::vector<TBluetoothRadio> RadioList;
    std::vector<std::uint64_t> Started;
    std::vector<std::function<void()>> Script;
    TClient* Client = nullptr;
    bool Accepts = true;
    int Connects = 0, Disconnects = 0, RadioCalls = 0;

private:
    TManualClock& FClock;
};

// count consecutive byte values starting at first, wrapping within uint8_t.
std::vector<std::uint8_t> Bytes(std::size_t count, std::uint8_t first) {
    std::vector<std::uint8_t> bytes(count);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

TEST(BTReceiveRing, WrapsAtTheEndAndCountsAcrossIt) {
    TBTReceiveRing ring;
    // Both positions start 10 bytes before the end of a 10000-byte ring. Writing 20 wraps the
    // write position to 10, while Count still reports 20.
    ring.SetPositions(9990, 9990);
    const auto sent = Bytes(20, 1);
    ring.Write(sent.data(), sent.size());
    EXPECT_EQ(ring.WritePosition(), 10u);
    EXPECT_EQ(ring.Count(), 20u);
    std::vector<std::uint8_t> received(20);
    std::uint32_t size = 20;
    ring.Read(received.data(), size);
    EXPECT_EQ(size, 20u);
    EXPECT_EQ(received, sent);
    EXPECT_EQ(ring.ReadPosition(), 10u);
    EXPECT_EQ(ring.Count(), 0u);
}

TEST(BTReceiveRing, AStaleBacklogIsDroppedAndFreshBytesCountAgain) {
    TBTReceiveRing ring;
    const auto backlog = Bytes(TBTReceiveRing::kBacklogLimit + 1, 0);
    ring.Write(backlog.data(), backlog.size());
    // More than kBacklogLimit unread bytes count as stale: the ring drops them and reports nothing
    // to read.
    EXPECT_EQ(ring.Count(), 0u);
    // Asked again, the count stays 0, so the dropped bytes do not come back.
    EXPECT_EQ(ring.Count(), 0u);
    const auto fresh = Bytes(5, 7);
    ring.Write(fresh.data(), fresh.size());
    EXPECT_EQ(ring.Count(), 5u);
    std::vector<std::uint8_t> received(5);
    std::uint32_t size = 5;
    ring.Read(received.data(), size);
    EXPECT_EQ(received, fresh);
    // Exactly the limit is still worth reading.
    const auto full = Bytes(TBTReceiveRing::kBacklogLimit, 3);
    ring.Write(full.data(), full.size());
    EXPECT_EQ(ring.Count(), TBTReceiveRing::kBacklogLimit);
}

// One thread writes numbered bytes in chunks, another reads: every byte arrives once and in
// order (run under the thread sanitizer, this also checks the ordering of the positions).
TEST(BTReceiveRing, AWriterAndAReaderOnTwoThreadsLoseNothing) {
    TBTReceiveRing ring;
    constexpr std::uint32_t kTotal = 200000;
    std::thread writer([&ring] {
        std::uint32_t sent = 0;
        while (sent < kTotal) {
            // Never more than the reader can keep up with: the backlog limit is not the point.
            if (ring.WritePosition() != ring.ReadPosition()) {
                std::this_thread::yield();
                continue;
            }
            std::uint8_t chunk[97];
            const std::uint32_t n = std::min<std::uint32_t>(97, kTotal - sent);
            for (std::uint32_t i = 0; i < n; ++i) {
                // Byte i carries (i * 7) mod 256, so the reader can check the order without
                // knowing where chunks end.
                chunk[i] = static_cast<std::uint8_t>((sent + i) * 7);
            }
            ring.Write(chunk, n);
            sent += n;
        }
    });
    std::uint32_t received = 0;
    bool inOrder = true;
    while (received < kTotal) {
        // Read takes size by reference, and the loop adds whatever size holds afterwards.
        std::uint32_t size = ring.Count();
        if (size == 0) {
            std::this_thread::yield();
            continue;
        }
        std::vector<std::uint8_t> buffer(size);
        ring.Read(buffer.data(), size);
        for (std::uint32_t i = 0; i < size; ++i) {
            inOrder = inOrder && buffer[i] == static_cast<std::uint8_t>((received + i) * 7);
        }
        received += size;
    }
    writer.join();
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(received, kTotal);
}

class BTConnectionTest : public ::testing::Test {
protected:
    // The layer takes ownership of the kit. The raw pointer stays so tests can script the kit
    // after the move.
    BTConnectionTest() {
        auto kit = std::make_unique<TScriptedKit>(Clock);
        Kit = kit.get();
        Layer = std::make_unique<TBTConnection>(std::move(kit), Clock);
    }
    // Shared by kit and layer, so every wait in the layer advances only as far as the kit's pumps
    // advance the clock.
    TManualClock Clock{0};
    TScriptedKit* Kit = nullptr;
    std::unique_ptr<TBTConnection> Layer;
};

TEST_F(BTConnectionTest, DiscoveryWaitsForTheLastRadioAndListsOnlyUnitsOfTheSet) {
    // Two radios, both switched on; the second field is the switch that the no-radio test turns
    // off.
    Kit->RadioList = {{0xA1, true}, {0xA2, true}};
    Kit->Script = {
        [this] { Kit->OnDeviceFound(0xA1, 0x11); },  [this] { Kit->OnDeviceFound(0xA2, 0x22); },
        [this] { Kit->OnDiscoveryCompleted(0xA1); }, // not the last radio: the wait goes on
        [this] { Kit->OnDeviceFound(0xA2, 0x33); },  [this] { Kit->OnDiscoveryCompleted(0xA2); },
        [this] { Kit->OnDeviceFound(0xA1, 0x44); }, // after the wait: not heard
    };
    const std::uint64_t start = Clock.NowMs();
    TDevicesIdList list;
    EXPECT_EQ(Layer->IOEnumDevices(list), TConnectionError::_ok);
    EXPECT_EQ(Kit->Started, (std::vector<std::uint64_t>{0xA1, 0xA2}));
    // FoundDevices keeps the three devices heard during the wait (0x11, 0x22, 0x33). The list
    // holds only the one whose name marks it as a unit, and 0x44 arrives after the wait has ended.
    EXPECT_EQ(Layer->FoundDevices().size(), 3u);
    ASSERT_EQ(list.Count(), 1u);
    EXPECT_EQ(list[0].FconnectionType, TConnectionType::_bt);
    EXPECT_EQ(list[0].FFullName, "KYR5D_BT_000123");
    // The serial number 123 comes from the digits at the end of the name.
    EXPECT_EQ(list[0].FSerialNumber, 123);
    EXPECT_EQ(list[0].FBTRadio, 0xA1u);
    EXPECT_EQ(list[0].FBTAddress, 0x11u);
    // 100 ms between the two radios, five events of 100 ms.
    EXPECT_EQ(Clock.NowMs() - start, 600u);
    EXPECT_TRUE(Layer->IOLastErrorText().empty());
}

TEST_F(BTConnectionTest, DiscoveryThatNeverCompletesEndsAfterTenSeconds) {
    Kit->RadioList = {{0xA1, true}, {0xA2, true}};
    // Only the first radio ever completes, so the wait runs to kDiscoveryWaitMs plus the same 100
    // ms extra step as the full discovery.
    Kit->Script = {[this] { Kit->OnDiscoveryCompleted(0xA1); }};
    const std::uint64_t start = Clock.NowMs();
    TDevicesIdList list;
    EXPECT_EQ(Layer->IOEnumDevices(list), TConnectionError::_ok);
    EXPECT_EQ(Clock.NowMs() - start, 100 + TBTConnection::kDiscoveryWaitMs);
}

// No radio, or none switched on: nothing found at once, a note saying why, still _ok.
TEST_F(BTConnectionTest, WithoutAUsableRadioTheSearchEndsAtOnceWithANote) {
    // Once with no radios, and once with a single radio that is switched off.
    for (const auto& radios : {std::vector<TBluetoothRadio>{}, {{0xA1, false}}}) {
        Kit->RadioList = radios;
        const std::uint64_t start = Clock.NowMs();
        TDevicesIdList list;
        EXPECT_EQ(Layer->IOEnumDevices(list), TConnectionError::_ok);
        EXPECT_EQ(list.Count(), 0u);
        // No discovery is started and the clock does not move.
        EXPECT_TRUE(Kit->Started.empty());
        EXPECT_EQ(Clock.NowMs() - start, 0u);
        EXPECT_EQ(Layer->IOLastErrorText(), TBTConnection::kNoRadioText);
    }
}

TEST_F(BTConnectionTest, ConnectChecksTheAddressesBeforeTouchingTheKit) {
    Kit->RadioList = {{0xA1, true}};
    const int radioCalls = Kit->RadioCalls;
    // A radio of 0, and then an address of 0, are each rejected before the kit's radio list is
    // read.
    EXPECT_EQ(Layer->IOConnect(TDeviceID(TConnectionType::_bt, "KYR5D_BT_000123", 123, 0, 0x11)),
              TConnectionError::_error);
    EXPECT_EQ(Layer->IOConnect(TDeviceID(TConnectionType::_bt, "KYR5D_BT_000123", 123, 0xA1, 0)),
              TConnectionError::_error);
    EXPECT_EQ(Kit->RadioCalls, radioCalls);
    EXPECT_EQ(Kit->Connects, 0);
    // A radio that is gone meanwhile.
    EXPECT_EQ(Layer->IOConnect(TDeviceID(TConnectionType::_bt, "KYR5D_BT_000123", 123, 0xA9, 0x11)),
              TConnectionError::_error);
    // A radio missing from the kit's list also fails, and again no connect is tried.
    EXPECT_EQ(Kit->Connects, 0);
}

TEST_F(BTConnectionTest, ConnectWaitsForTheLinkAndGivesUpAfterTenSeconds) {
    Kit->RadioList = {{0xA1, true}};
    const TDeviceID unit(TConnectionType::_bt, "KYR5D_BT_000123", 123, 0xA1, 0x11);
    EXPECT_EQ(Layer->IOConnect(unit), TConnectionError::_ok);
    // The client was given the unit's address as its target.
    EXPECT_EQ(Kit->Client->Settings.Address, 0x11u);
    std::uint32_t waiting = 99;
    // A fresh link has nothing waiting, and the out value is overwritten from 99 to 0.
    EXPECT_EQ(Layer->IOGetReadDataCount(waiting), TConnectionError::_ok);
    EXPECT_EQ(waiting, 0u);
    // Received bytes reach the ring through the client's data event.
    const auto bytes = Bytes(12, 40);
    Kit->Client->OnData(bytes.data(), bytes.size());
    EXPECT_EQ(Layer->IOGetReadDataCount(waiting), TConnectionError::_ok);
    EXPECT_EQ(waiting, 12u);

    // Connecting again closes the link first; a unit that never answers fails after 10 s.
    Kit->Accepts = false;
    const std::uint64_t start = Clock.NowMs();
    // With Accepts false the client stays Connecting, so IOConnect waits the full kConnectWaitMs
    // before failing. The old link is disconnected first, as Disconnects shows.
    EXPECT_EQ(Layer->IOConnect(unit), TConnectionError::_error);
    EXPECT_EQ(Kit->Disconnects, 1);
    EXPECT_EQ(Clock.NowMs() - start, TBTConnection::kConnectWaitMs);
    // After the failed connect, reading the count fails instead of reporting the old 12 bytes.
    EXPECT_EQ(Layer->IOGetReadDataCount(waiting), TConnectionError::_error);
}

TEST_F(BTConnectionTest, DisconnectOfALinkThatIsDownNeitherCallsNorWaits) {
    const std::uint64_t start = Clock.NowMs();
    // No link was ever opened, so disconnect returns _ok at once without calling the client or
    // waiting; IOReset behaves the same.
    EXPECT_EQ(Layer->IODisconnect(), TConnectionError::_ok);
    EXPECT_EQ(Kit->Disconnects, 0);
    EXPECT_EQ(Clock.NowMs(), start);
    EXPECT_EQ(Layer->IOReset(), TConnectionError::_ok);
    EXPECT_EQ(Clock.NowMs(), start);
}

} // namespace
} // namespace kyr5
