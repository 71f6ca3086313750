#pragma once

#include <functional>
#include <string>

#include "Common/LivenessToken.h"
#include "Common/MainLoop.h"
#include "Device/Discovery/ConnectionPanel.h"
#include "Device/Discovery/ManualConnectionController.h"

namespace kyr5 {

class TLang;

// Binds the connection panel: fills the two device lists after a search, enables the
// buttons by state, writes the status line and refreshes it every 5 s. Owns its controller.
// Main thread only.
class TManualConnectionView {
public:
    static constexpr std::uint32_t kRefreshMs = 5000;
    static constexpr int kStreamSampleRate = 100;

    struct TDevices {
        TConnection* LaserConnection = nullptr;
        TConnection* DetectorConnection = nullptr;
        T2D* Laser = nullptr;
        T2D* Detector = nullptr;
        // The detector's averaging band for the stream (the configuration's averaging).
        std::function<int()> Band;
    };

    TManualConnectionView(TMainLoop& mainLoop, const TLang& lang, TDevices devices);
    ~TManualConnectionView();
    TManualConnectionView(const TManualConnectionView&) = delete;
    TManualConnectionView& operator=(const TManualConnectionView&) = delete;

    // Binds the panel, disables the four connect/disconnect buttons, starts the refresh timer,
    // refreshes and runs the first search.
    void init(TConnectionPanel& Frame);

    void searchDevices();
    void connectToDetectorBtnClick();
    void connectToLaserBtnClick();
    void disconnectFromDetectorBtnClick();
    void disconnectfromLaserBtnClick();
    void updateView();
    // Queues the status line for the state at the time of the call.
    void updateConnectionLabel();

    // Whether a row shows the selected device of its connection while that one is up
    // (drawn green).
    bool IsRowConnected(TConnectionPanel::TList list, const std::string& rowText) const;
    // The status line for a state, as updateConnectionLabel writes it.
    std::string ConnectionText(TConnectionState state) const;
    // "Detector: connected Laser: disconnected" and the like.
    std::string CombinedConnectionText() const;

    TManualConnectionController& Controller() { return FController; }
    bool IsRefreshTimerOn() const { return FTmrViewUpdater != 0; }

private:
    enum class TDeviceKind { Detector, Laser };

    void ConnectClick(TDeviceKind kind);
    void DisconnectClick(TDeviceKind kind);
    void FillLists();
    void SetDeviceButtons(TDeviceKind kind, bool connectEnabled, bool disconnectEnabled);
    void SetButtonsByConnection(TDeviceKind kind);
    void SetAllFour(bool enabled);
    void StartTimer();
    void StopTimer();
    void OnTimer();
    TConnection* ConnectionOf(TDeviceKind kind) const;

    TMainLoop& FMainLoop;
    const TLang& FLang;
    TDevices FDevices;
    TManualConnectionController FController;
    TConnectionPanel* FFrame = nullptr;
    TMainLoop::TTimerId FTmrViewUpdater = 0;
    TLivenessToken FLiveness; // last: the queued status-line updates end before the members
};

} // namespace kyr5
