/*
 * Binds the connection panel to a TManualConnectionController that the view owns. Button handlers
 * stop the refresh timer, show the busy cursor, run the blocking controller call and then restart
 * the timer. Each controller state change calls back into updateView, which sets the buttons and
 * lists. The status line is written in two ways: the timer writes it directly every kRefreshMs,
 * and updateConnectionLabel posts the text for the current state to the main loop under a liveness
 * guard. Whether a device is connected is always read live from its connection's CheckConnection.
 */
#include "Device/Discovery/ManualConnectionView.h"

#include <spdlog/spdlog.h>

#include "Common/Log.h"
#include "Connection/ConnectionGlobal/Connection.h"
#include "Device/2D.h"
#include "Lang/Lang.h"

namespace kyr5 {

namespace {

using TButton = TConnectionPanel::TButton;
using TList = TConnectionPanel::TList;

// Substring test that sorts device names into the detector and laser lists.
bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// The panel's busy cursor for the life of a scope, restored however the scope ends.
class TBusy {
public:
    // A null panel makes both the constructor and the destructor do nothing, so the helper can
    // wrap code whether or not a panel is bound.
    explicit TBusy(TConnectionPanel* panel) : FPanel(panel) {
        if (FPanel != nullptr) {
            FPanel->SetBusy(true);
        }
    }
    ~TBusy() {
        if (FPanel != nullptr) {
            FPanel->SetBusy(false);
        }
    }
    TBusy(const TBusy&) = delete;
    TBusy& operator=(const TBusy&) = delete;

private:
    TConnectionPanel* FPanel;
};

} // namespace

TManualConnectionView::TManualConnectionView(TMainLoop& mainLoop, const TLang& lang,
                                             TDevices devices)
    : FMainLoop(mainLoop), FLang(lang), FDevices(std::move(devices)) {
    // Passing this makes every controller state change call updateView. Until init binds the
    // panel, updateView only posts a status update, and that update finds no panel when it runs.
    FController.init(FDevices.LaserConnection, FDevices.DetectorConnection, this, FDevices.Laser,
                     FDevices.Detector);
}

TManualConnectionView::~TManualConnectionView() {
    // Revoking first makes status updates already posted to the main loop do nothing when they
    // run. The timer is stopped because its callback captures this.
    FLiveness.Revoke();
    StopTimer();
}

void TManualConnectionView::init(TConnectionPanel& Frame) {
    FFrame = &Frame;
    SetAllFour(false);
    // Order matters here. updateView sets the buttons for _endConnection, then searchDevices stops
    // the timer. The controller's _endDiscovery state then restarts the timer and enables the
    // Search button again.
    StartTimer();
    updateView();
    searchDevices();
}

void TManualConnectionView::searchDevices() {
    // The timer is off during the blocking search. updateView restarts it when the controller
    // reaches _endDiscovery, which the controller sets even when no detector connection exists.
    StopTimer();
    if (FFrame != nullptr) {
        FFrame->SetListItems(TList::Detector, {});
        FFrame->SetListItems(TList::Laser, {});
        FFrame->SetButtonEnabled(TButton::Searching, false);
    }
    // The busy cursor covers only the controller call. It is cleared when the scope ends, by a
    // return or by an exception.
    TBusy busy(FFrame);
    FController.searchDevices();
}

TConnection* TManualConnectionView::ConnectionOf(TDeviceKind kind) const {
    return kind == TDeviceKind::Detector ? FDevices.DetectorConnection : FDevices.LaserConnection;
}

// Shared body of both connect buttons. After a detector click, the stream start command also goes
// out with kStreamSampleRate (100).
void TManualConnectionView::ConnectClick(TDeviceKind kind) {
    const TList list = kind == TDeviceKind::Detector ? TList::Detector : TList::Laser;
    {
        TBusy busy(FFrame);
        StopTimer();
        try {
            // Without a panel the row is -1, so nothing is connected and no status is written.
            const int row = FFrame != nullptr ? FFrame->SelectedRow(list) : -1;
            if (row < 0) {
                if (FFrame != nullptr) {
                    FFrame->SetStatusText(FLang.GetString("ChooseDevice", "Choose device"), true);
                }
            } else if (kind == TDeviceKind::Detector) {
                FController.connectToDetector(FFrame->RowText(list, row));
            } else {
                FController.connectToLaser(FFrame->RowText(list, row));
            }
        } catch (const std::exception& e) {
            // Only std::exception is caught here. It is logged and the timer below is still
            // restarted.
            Log().error("Connect button: {}", e.what());
        }
    }
    // The busy scope has already ended, so the cursor is restored before the stream command is
    // sent.
    StartTimer();
    // This runs after every detector click, including one with no row chosen or a failed
    // connection. The band comes from the Band hook, or 0 when none is set.
    if (kind == TDeviceKind::Detector && FDevices.Detector != nullptr) {
        const int band = FDevices.Band ? FDevices.Band() : 0;
        FDevices.Detector->FXYData.SendStartStreamDataFrame(kStreamSampleRate, band);
    }
}

void TManualConnectionView::connectToDetectorBtnClick() {
    ConnectClick(TDeviceKind::Detector);
}

void TManualConnectionView::connectToLaserBtnClick() {
    ConnectClick(TDeviceKind::Laser);
}

void TManualConnectionView::DisconnectClick(TDeviceKind kind) {
    {
        TBusy busy(FFrame);
        StopTimer();
        // Both buttons of that device are disabled first. The controller's _endConnection then
        // sets them from the live state, but a null connection skips that, and they stay off until
        // the next timer tick.
        SetDeviceButtons(kind, false, false);
        if (kind == TDeviceKind::Detector) {
            FController.disconnectFromDetector();
        } else {
            FController.disconnectFromLaser();
        }
        if (FFrame != nullptr) {
            FFrame->RepaintLists();
        }
    }
    StartTimer();
}

void TManualConnectionView::disconnectFromDetectorBtnClick() {
    DisconnectClick(TDeviceKind::Detector);
}

void TManualConnectionView::disconnectfromLaserBtnClick() {
    DisconnectClick(TDeviceKind::Laser);
}

void TManualConnectionView::updateView() {
    // The status line is posted for every state, even when no panel is bound; the rest of the
    // method needs the panel.
    updateConnectionLabel();
    if (FFrame == nullptr) {
        return;
    }
    using S = TConnectionState;
    switch (FController.State()) {
    case S::_radioFinding:
    case S::_discovery:
    case S::_noKYRDevices:
        SetAllFour(false);
        break;
    case S::_endDiscovery:
        SetButtonsByConnection(TDeviceKind::Detector);
        SetButtonsByConnection(TDeviceKind::Laser);
        // The lists are filled only when a search ends. The timer and the Search button come back
        // here too, which completes the cycle started in searchDevices.
        FillLists();
        StartTimer();
        FFrame->SetButtonEnabled(TButton::Searching, true);
        break;
    case S::_laserConnecting:
    case S::_noKYRLaser:
        SetDeviceButtons(TDeviceKind::Laser, false, false);
        break;
    case S::_detectorConnecting:
    case S::_noKYRDetector:
        SetDeviceButtons(TDeviceKind::Detector, false, false);
        break;
    case S::_noBTModule:
        SetAllFour(false);
        FFrame->SetButtonEnabled(TButton::Searching, true);
        StartTimer();
        FillLists();
        break;
    case S::_endLaserConnection:
        SetButtonsByConnection(TDeviceKind::Laser);
        break;
    case S::_endDetectorConnection:
        SetButtonsByConnection(TDeviceKind::Detector);
        break;
    // A disconnect enters this state, and both devices' buttons then follow the live connection
    // state.
    case S::_endConnection:
        SetButtonsByConnection(TDeviceKind::Detector);
        SetButtonsByConnection(TDeviceKind::Laser);
        break;
    }
    // The repaint lets the row colours follow IsRowConnected after the buttons have changed.
    FFrame->RepaintLists();
}

void TManualConnectionView::FillLists() {
    // Selections are read before the lists are replaced and restored by index when the index still
    // fits. After the list changes, the same row number may name a different device.
    const int detectorRow = FFrame->SelectedRow(TList::Detector);
    const int laserRow = FFrame->SelectedRow(TList::Laser);
    std::vector<std::string> detectors;
    std::vector<std::string> lasers;
    for (const TDeviceID& device : FController.DevicesList()) {
        const std::string& name = device.FFullName;
        // Laser patterns are checked first. A name that matches neither the laser nor the detector
        // patterns appears in neither list.
        if (Contains(name, "KYR5L_BT") || Contains(name, "KYR5L_USB")) {
            lasers.push_back(name);
        } else if (Contains(name, "KYR5D_BT") || Contains(name, "KYR5D_USB")) {
            detectors.push_back(name);
        }
    }
    FFrame->SetListItems(TList::Detector, detectors);
    FFrame->SetListItems(TList::Laser, lasers);
    if (detectorRow >= 0 && detectorRow < static_cast<int>(detectors.size())) {
        FFrame->SelectRow(TList::Detector, detectorRow);
    }
    if (laserRow >= 0 && laserRow < static_cast<int>(lasers.size())) {
        FFrame->SelectRow(TList::Laser, laserRow);
    }
}

void TManualConnectionView::SetDeviceButtons(TDeviceKind kind, bool connectEnabled,
                                             bool disconnectEnabled) {
    if (FFrame == nullptr) {
        return;
    }
    const bool detector = kind == TDeviceKind::Detector;
    FFrame->SetButtonEnabled(detector ? TButton::ConnectDetector : TButton::ConnectLaser,
                             connectEnabled);
    FFrame->SetButtonEnabled(detector ? TButton::DisconnectDetector : TButton::DisconnectLaser,
                             disconnectEnabled);
}

void TManualConnectionView::SetButtonsByConnection(TDeviceKind kind) {
    TConnection* connection = ConnectionOf(kind);
    // Connect is enabled only while the device is down and Disconnect only while it is up; a null
    // connection counts as down.
    const bool up = connection != nullptr && connection->CheckConnection();
    SetDeviceButtons(kind, !up, up);
}

void TManualConnectionView::SetAllFour(bool enabled) {
    SetDeviceButtons(TDeviceKind::Detector, enabled, enabled);
    SetDeviceButtons(TDeviceKind::Laser, enabled, enabled);
}

void TManualConnectionView::StartTimer() {
    // A value of 0 marks no timer. Repeated starts keep a single timer, and stopping a stopped
    // view does nothing.
    if (FTmrViewUpdater == 0) {
        FTmrViewUpdater = FMainLoop.StartTimer(kRefreshMs, [this] { OnTimer(); });
    }
}

void TManualConnectionView::StopTimer() {
    if (FTmrViewUpdater != 0) {
        FMainLoop.StopTimer(FTmrViewUpdater);
        FTmrViewUpdater = 0;
    }
}

// Each tick rewrites the status line directly and never flags it as an alert. This replaces a
// "Connecting failed" alert from updateConnectionLabel within one refresh period.
void TManualConnectionView::OnTimer() {
    if (FFrame == nullptr) {
        return;
    }
    FFrame->SetStatusText(CombinedConnectionText(), false);
    SetButtonsByConnection(TDeviceKind::Detector);
    SetButtonsByConnection(TDeviceKind::Laser);
    FFrame->RepaintLists();
}

std::string TManualConnectionView::CombinedConnectionText() const {
    // After a search without a Bluetooth radio the line says why no Bluetooth unit is
    // listed; the other types are listed all the same.
    const std::string notice = FController.State() == TConnectionState::_endDiscovery &&
                                       FController.BluetoothRadioMissing()
                                   ? FLang.GetString("NoBTModules", "No BT modules") + ". "
                                   : std::string();
    auto up = [](TConnection* connection) {
        return connection != nullptr && connection->CheckConnection();
    };
    const std::string detector =
        up(FDevices.DetectorConnection)
            ? FLang.GetString("DetectorConnected", "Detector: connected")
            : FLang.GetString("DetectorDisconnected", "Detector: disconnected");
    const std::string laser = up(FDevices.LaserConnection)
                                  ? FLang.GetString("LaserConnected", "Laser: connected")
                                  : FLang.GetString("LaserDisconnected", "Laser: disconnected");
    // Example with the default texts, after a search without a radio, with the detector up and the
    // laser down: "No BT modules. Detector: connected Laser: disconnected".
    return notice + detector + " " + laser;
}

std::string TManualConnectionView::ConnectionText(TConnectionState state) const {
    using S = TConnectionState;
    // After a connect attempt, the outcome is read from the connection's live state, not from the
    // controller's return value; a null connection reads as a failure.
    auto ended = [this](TConnection* connection, const char* key, const char* text) {
        if (connection != nullptr && connection->CheckConnection()) {
            return FLang.GetString(key, text);
        }
        return FLang.GetString("ConnectingFailed", "Connecting failed");
    };
    switch (state) {
    case S::_radioFinding:
        return FLang.GetString("FindingBTModules", "Finding BT Modules");
    case S::_discovery:
        return FLang.GetString("SearchingDevices", "Searching devices");
    case S::_laserConnecting:
        return FLang.GetString("ConnectingToLaser", "Connecting to laser");
    case S::_detectorConnecting:
        return FLang.GetString("ConnectingToDetector", "Connecting to detector");
    case S::_noBTModule:
        return FLang.GetString("NoBTModules", "No BT modules");
    case S::_noKYRDevices:
        return FLang.GetString("NoKYRDevices", "No KYR devices");
    case S::_noKYRLaser:
        return FLang.GetString("NoKYRLaser", "No KYR laser");
    case S::_noKYRDetector:
        return FLang.GetString("NoKYRDetector", "No KYR detector");
    case S::_endLaserConnection:
        return ended(FDevices.LaserConnection, "SuccesfullyConnectedToLaser",
                     "Succesfully connected to laser");
    case S::_endDetectorConnection:
        return ended(FDevices.DetectorConnection, "SuccesfullyConnectedToDetector",
                     "Succesfully connected to detector");
    case S::_endDiscovery:
    case S::_endConnection:
        return CombinedConnectionText();
    }
    // Reached only for a value outside the enum, which gives an empty status line.
    return {};
}

void TManualConnectionView::updateConnectionLabel() {
    const TConnectionState state = FController.State();
    // The state is captured at call time, so the text matches that state even if the controller
    // moves on before the main loop runs the task. Guard ties the task to FLiveness, which the
    // destructor revokes.
    FMainLoop.Post(FLiveness.Guard([this, state] {
        if (FFrame == nullptr) {
            return;
        }
        try {
            const std::string text = ConnectionText(state);
            // The line is flagged as an alert only when its text equals the translated "Connecting
            // failed" string.
            const bool failed = text == FLang.GetString("ConnectingFailed", "Connecting failed");
            FFrame->SetStatusText(text, failed);
        } catch (const std::exception& e) {
            Log().warn("Status line: {}", e.what()); // the line keeps its old text
        }
    }));
}

bool TManualConnectionView::IsRowConnected(TConnectionPanel::TList list,
                                           const std::string& rowText) const {
    TConnection* connection =
        ConnectionOf(list == TList::Detector ? TDeviceKind::Detector : TDeviceKind::Laser);
    if (connection == nullptr) {
        return false;
    }
    // A row counts as connected only when the connection's selected device has a non-empty name,
    // that name equals the row text, and the connection is up. Because of the non-empty check, an
    // empty row text never matches.
    const TDeviceID selected = connection->SelectedDevice();
    return !selected.FFullName.empty() && selected.FFullName == rowText &&
           connection->CheckConnection();
}

} // namespace kyr5
