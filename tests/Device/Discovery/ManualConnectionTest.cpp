/*
 * Drives TManualConnectionView against a recording panel, a fake link holding three USB devices,
 * and a manual main loop, then checks what the view shows and sends. Start initialises the view
 * and runs the pending loop work, which completes the first search. Each connect or disconnect
 * click is followed by ProcessPending for the same reason. The registered search callback records
 * the panel's state while it runs. The panel's OnIdle hook lets a test inspect the detector's
 * transmitter each time the busy cursor is cleared.
 */
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Common/ManualMainLoop.h"
#include "Connection/ConnectionGlobal/Connection.h"
#include "Connection/ConnectionGlobal/FakePhyLayer.h"
#include "Device/2D.h"
#include "Device/Discovery/ManualConnectionView.h"
#include "Lang/Lang.h"

namespace kyr5 {
namespace {

using TButton = TConnectionPanel::TButton;
using TList = TConnectionPanel::TList;

// Records what the view does to the panel; the rows are plain strings.
class TRecordingPanel final : public TConnectionPanel {
public:
    void SetButtonEnabled(TButton button, bool enabled) override { Enabled[button] = enabled; }
    // Refilling a list also clears its selection, so a row chosen before a search does not survive
    // it.
    void SetListItems(TList list, const std::vector<std::string>& items) override {
        Rows[list] = items;
        Selected[list] = -1;
    }
    int SelectedRow(TList list) const override {
        auto it = Selected.find(list);
        // A list that was never selected or filled reports -1, meaning no row is chosen.
        return it == Selected.end() ? -1 : it->second;
    }
    void SelectRow(TList list, int row) override { Selected[list] = row; }
    // Uses at, so an unknown list or row throws std::out_of_range instead of returning text.
    std::string RowText(TList list, int row) const override { return Rows.at(list).at(row); }
    void RepaintLists() override { ++Repaints; }
    void SetStatusText(const std::string& text, bool) override { Status = text; }
    // BusyDepth counts nested busy calls, and 0 means the cursor is back. OnIdle runs on every
    // clear, not only when the depth returns to 0.
    void SetBusy(bool busy) override {
        BusyDepth += busy ? 1 : -1;
        if (!busy && OnIdle) {
            OnIdle();
        }
    }

    std::map<TButton, bool> Enabled;
    std::map<TList, std::vector<std::string>> Rows;
    std::map<TList, int> Selected;
    std::string Status;
    int Repaints = 0;
    int BusyDepth = 0;
    std::function<void()> OnIdle;
};

class ManualConnection : public ::testing::Test {
protected:
    ManualConnection() {
        // The first two names end up in the detector and laser lists. The +SR device is found but
        // shown in neither list, as the first test checks.
        Link->Devices.Add({TConnectionType::_usb, "KYR5D_BT000123", 123, 0, 0});
        Link->Devices.Add({TConnectionType::_usb, "KYR5L_USB000456", 456, 0, 0});
        Link->Devices.Add({TConnectionType::_usb, "Scale+SR000789", 789, 0, 0});
        // The search also notes what the panel showed while it ran.
        Registry.Register(
            TConnectionType::_usb,
            [link = Link] { return std::make_unique<test::TFakePhyLayer>(link); },
            [this](TDevicesIdList& list) {
                // Samples the panel during the search itself, so a test can see whether the lists
                // were emptied and the search button disabled before the search ran.
                SearchSawSearchButton = Panel.Enabled[TButton::Searching];
                SearchSawRows =
                    Panel.Rows[TList::Detector].size() + Panel.Rows[TList::Laser].size();
                SearchSawBusy = Panel.BusyDepth > 0;
                list.Assign(Link->Devices);
                return TConnectionError::_ok;
            });
    }

    void Start() {
        // The first search finishes only once the pending main-loop work runs, so every test
        // starts from the completed discovery.
        View.init(Panel);
        Loop.ProcessPending();
    }

    // The start-stream frame (command 5) waiting in the detector's transmitter, if any.
    std::optional<TSTDFrame> QueuedStartStream() {
        // Scans every transmitter slot. A Key of 0 marks an empty slot.
        for (std::size_t i = 0; i < TL2DTransmitter::kSlotCount; ++i) {
            const auto slot = Detector.Transmitter().GetSlot(i);
            if (slot.Key != 0 && slot.Frame.Command() == 5) {
                return slot.Frame;
            }
        }
        return std::nullopt;
    }

    // These start values differ from anything a correct search leaves, so the search test fails if
    // the callback never ran.
    bool SearchSawSearchButton = true;
    std::size_t SearchSawRows = 99;
    bool SearchSawBusy = false;
    // Members are built in declaration order. The loop therefore comes before the connections and
    // devices that take its clock, and View comes after everything it is handed.
    TManualMainLoop Loop;
    TLang Lang{std::vector<std::filesystem::path>{}};
    std::shared_ptr<test::TFakeLink> Link = std::make_shared<test::TFakeLink>();
    TPhyLayerRegistry Registry;
    TConnection DetectorConnection{Loop.Clock(), Registry};
    TConnection LaserConnection{Loop.Clock(), Registry};
    T2D Detector{&Loop, Loop.Clock()};
    T2D Laser{&Loop, Loop.Clock()};
    TRecordingPanel Panel;
    // Passes the laser connection, detector connection, laser device, detector device and a band
    // source. The returned 3 is the band the detector stream is expected to carry.
    TManualConnectionView View{
        Loop, Lang, {&LaserConnection, &DetectorConnection, &Laser, &Detector, [] { return 3; }}};
};

TEST_F(ManualConnection, FirstSearchSortsDevicesIntoTheTwoLists) {
    Start();
    EXPECT_EQ(View.Controller().State(), TConnectionState::_endDiscovery);
    EXPECT_EQ(Panel.Rows[TList::Detector], (std::vector<std::string>{"KYR5D_BT000123"}));
    EXPECT_EQ(Panel.Rows[TList::Laser], (std::vector<std::string>{"KYR5L_USB000456"}));
    // Three devices are held in the list, but only two appear in the panel.
    EXPECT_EQ(View.Controller().DevicesList().Count(), 3u) << "the +SR device is found, not listed";
    EXPECT_TRUE(Panel.Enabled[TButton::Searching]);
    EXPECT_TRUE(Panel.Enabled[TButton::ConnectDetector]);
    EXPECT_FALSE(Panel.Enabled[TButton::DisconnectDetector]);
    EXPECT_TRUE(Panel.Enabled[TButton::ConnectLaser]);
    EXPECT_FALSE(Panel.Enabled[TButton::DisconnectLaser]);
    EXPECT_TRUE(View.IsRefreshTimerOn());
    EXPECT_EQ(Panel.Status, "Detector: disconnected Laser: disconnected");
    EXPECT_EQ(Panel.BusyDepth, 0);
}

TEST_F(ManualConnection, SearchRunsWithEmptyListsAndTheSearchButtonDisabled) {
    Start();
    View.searchDevices();
    EXPECT_FALSE(SearchSawSearchButton);
    EXPECT_EQ(SearchSawRows, 0u);
    EXPECT_TRUE(SearchSawBusy);
    EXPECT_TRUE(Panel.Enabled[TButton::Searching]);
    EXPECT_EQ(Panel.Rows[TList::Detector].size(), 1u);
    EXPECT_EQ(Panel.BusyDepth, 0);
}

TEST_F(ManualConnection, ConnectWithoutSelectionOnlyAsksToChoose) {
    Start();
    View.connectToDetectorBtnClick();
    Loop.ProcessPending();
    EXPECT_EQ(Panel.Status, "Choose device");
    EXPECT_FALSE(DetectorConnection.IsConnected());
    EXPECT_EQ(Link->Count("connect KYR5D_BT000123"), 0);
    EXPECT_TRUE(View.IsRefreshTimerOn());
}

TEST_F(ManualConnection, ConnectingTheDetectorSendsStandbyThenMeasurementStream) {
    Start();
    // Row 0 of the detector list is KYR5D_BT000123, its only row.
    Panel.Selected[TList::Detector] = 0;
    std::vector<std::pair<int, int>> streamAtIdle; // (rate, band) queued when the cursor returns
    // Runs whenever the view clears the busy cursor and records the rate and band of any queued
    // start-stream frame. The single entry, 30 and 0, shows the standby stream was queued at that
    // point. The checks below show rate 100 and band 3 once connecting has finished.
    Panel.OnIdle = [&] {
        if (auto frame = QueuedStartStream()) {
            streamAtIdle.emplace_back(frame->Word(2), frame->Word(3));
        }
    };
    View.connectToDetectorBtnClick();
    Loop.ProcessPending();

    EXPECT_TRUE(DetectorConnection.CheckConnection());
    EXPECT_EQ(DetectorConnection.SelectedDevice().FFullName, "KYR5D_BT000123");
    EXPECT_EQ(streamAtIdle, (std::vector<std::pair<int, int>>{{30, 0}})) << "standby rate first";
    ASSERT_TRUE(QueuedStartStream());
    EXPECT_EQ(QueuedStartStream()->Word(1), 1);
    EXPECT_EQ(QueuedStartStream()->Word(2), 100);
    EXPECT_EQ(QueuedStartStream()->Word(3), 3) << "band from the configuration";
    EXPECT_EQ(Panel.Status, "Succesfully connected to detector");
    EXPECT_FALSE(Panel.Enabled[TButton::ConnectDetector]);
    EXPECT_TRUE(Panel.Enabled[TButton::DisconnectDetector]);
    EXPECT_TRUE(View.IsRowConnected(TList::Detector, "KYR5D_BT000123"));
    EXPECT_FALSE(View.IsRowConnected(TList::Laser, "KYR5L_USB000456"));
    EXPECT_EQ(Panel.BusyDepth, 0);

    // The refresh timer writes the combined line every 5 s.
    Panel.Status.clear();
    // Advancing the manual clock by one refresh period lets the timer fire and rewrite the
    // combined status line.
    Loop.Advance(TManualConnectionView::kRefreshMs);
    EXPECT_EQ(Panel.Status, "Detector: connected Laser: disconnected");
}

TEST_F(ManualConnection, FailedConnectLeavesNoSelectionAndSaysSo) {
    Start();
    // Makes the fake link refuse the laser connection.
    Link->ConnectResult = TConnectionError::_error;
    Panel.Selected[TList::Laser] = 0;
    View.connectToLaserBtnClick();
    Loop.ProcessPending();
    EXPECT_EQ(Panel.Status, "Connecting failed");
    EXPECT_TRUE(LaserConnection.SelectedDevice().FFullName.empty());
    EXPECT_TRUE(Panel.Enabled[TButton::ConnectLaser]);
    EXPECT_FALSE(Panel.Enabled[TButton::DisconnectLaser]);
    EXPECT_FALSE(QueuedStartStream()) << "no detector stream for a laser connection";
}

TEST_F(ManualConnection, DisconnectClearsTheSelectionOrKeepsItWhenItFails) {
    Start();
    Panel.Selected[TList::Detector] = 0;
    View.connectToDetectorBtnClick();
    Loop.ProcessPending();

    // A failed disconnect must keep the device selected and the controller in _endConnection. The
    // following successful disconnect then clears everything.
    Link->DisconnectResult = TConnectionError::_error;
    View.disconnectFromDetectorBtnClick();
    Loop.ProcessPending();
    EXPECT_EQ(DetectorConnection.SelectedDevice().FFullName, "KYR5D_BT000123");
    EXPECT_EQ(View.Controller().State(), TConnectionState::_endConnection);
    EXPECT_TRUE(Panel.Enabled[TButton::DisconnectDetector]) << "buttons show the real state";

    Link->DisconnectResult = TConnectionError::_ok;
    View.disconnectFromDetectorBtnClick();
    Loop.ProcessPending();
    EXPECT_TRUE(DetectorConnection.SelectedDevice().FFullName.empty());
    EXPECT_FALSE(View.IsRowConnected(TList::Detector, "KYR5D_BT000123"));
    EXPECT_TRUE(Panel.Enabled[TButton::ConnectDetector]);
    EXPECT_FALSE(Panel.Enabled[TButton::DisconnectDetector]);
    EXPECT_EQ(Panel.Status, "Detector: disconnected Laser: disconnected");
}

TEST(ManualConnectionTexts, EveryStateHasItsLine) {
    TManualMainLoop loop;
    TLang lang{std::vector<std::filesystem::path>{}};
    // An empty configuration is enough here because only the text lookup is used.
    TManualConnectionView view(loop, lang, {});
    using S = TConnectionState;
    // Both failed-connect states share one text, and both end states show the combined detector
    // and laser line.
    const std::pair<S, std::string> cases[] = {
        {S::_radioFinding, "Finding BT Modules"},
        {S::_discovery, "Searching devices"},
        {S::_laserConnecting, "Connecting to laser"},
        {S::_detectorConnecting, "Connecting to detector"},
        {S::_noBTModule, "No BT modules"},
        {S::_noKYRDevices, "No KYR devices"},
        {S::_noKYRLaser, "No KYR laser"},
        {S::_noKYRDetector, "No KYR detector"},
        {S::_endLaserConnection, "Connecting failed"},
        {S::_endDetectorConnection, "Connecting failed"},
        {S::_endDiscovery, "Detector: disconnected Laser: disconnected"},
        {S::_endConnection, "Detector: disconnected Laser: disconnected"},
    };
    for (const auto& [state, text] : cases) {
        EXPECT_EQ(view.ConnectionText(state), text) << static_cast<int>(state);
    }
}

TEST(ManualConnectionTexts, StatusLineQueuedAfterTheViewIsGoneIsDropped) {
    TManualMainLoop loop;
    TLang lang{std::vector<std::filesystem::path>{}};
    TRecordingPanel panel;
    {
        // The view is destroyed inside this block while a status update it queued is still
        // pending. Processing the loop afterwards must leave the panel untouched.
        TManualConnectionView view(loop, lang, {});
        view.init(panel);
        panel.Status = "before";
    }
    loop.ProcessPending();
    EXPECT_EQ(panel.Status, "before");
}

} // namespace
} // namespace kyr5
