#pragma once

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "Calibration/CalibrationController.h"
#include "Calibration/CalibrationTimer.h"
#include "Calibration/CalibrationViewState.h"
#include "Calibration/CalibrationWindow.h"
#include "Common/LivenessToken.h"
#include "Common/MainLoop.h"
#include "Common/MainLoopTimer.h"
#include "Lang/Lang.h"

namespace kyr5 {

class TConnection;

// The presenter of the calibration window: starts a capture after asking the detector for
// its scale and offset (on a thread of its own, so the window stays responsive), shows the
// captured points, the transfer's progress and the offset search, and passes loads, saves
// and transfers to the controller. While a capture runs it checks the detector's link each
// second and stops the capture when the detector is lost. It observes the controller and the
// transfer manager while it is initialised; the controller observes it. Window work always runs on
// the main thread; work queued there from other threads is dropped once the view is gone.
class TCalibrationView : public TCalibrationViewState {
public:
    static constexpr std::uint64_t kAnswerWaitMs = 5000;
    static constexpr std::uint64_t kEventPollMs = 5;

    // The waits for the detector's answers run on waitClock (default: the main loop's). The
    // detector's connection, when given, is watched while a capture runs.
    TCalibrationView(TCalibrationController& controller, T2D& detector, TMainLoop& mainLoop,
                     const TLang* lang = nullptr, TClock* waitClock = nullptr,
                     TConnection* detectorConnection = nullptr);
    ~TCalibrationView() override;
    TCalibrationView(const TCalibrationView&) = delete;
    TCalibrationView& operator=(const TCalibrationView&) = delete;

    // Takes the window's controls and connects the observers and the detector's answers.
    void init(TCalibrationWindow& frame);

    void startThread();
    void WaitForStartThread();
    void stop();
    void clearView();
    // An empty path means the dialog was cancelled. False when the controller's load or
    // save failed (its reason is the controller's LastFileError).
    bool loadFromFile(const std::filesystem::path& path);
    bool saveToFile(const std::filesystem::path& path);
    void readCalibrationData();
    void sendCalibrationData();
    void resetCalibrationTable();
    void showData();
    void startOffsetSearch();
    void stopOffsetSearch();
    // The detector's answers, on the thread that dispatches its frames.
    void getOffset(double X, double Y);
    void getScale(double X, double Y);

    void Notify(TObject* subject) override;

    // The folder of the last table file chosen, for the next dialog; empty at first.
    std::filesystem::path LastFolder() const;
    bool IsErrorShown() const { return FIsErrorShown; }

private:
    // A manual-reset event whose waits poll through the clock.
    class TClockEvent {
    public:
        explicit TClockEvent(TClock& clock) : FClock(clock) {}
        void SetEvent();
        void ResetEvent();
        bool WaitFor(std::uint64_t timeoutMs);

    private:
        TClock& FClock;
        std::atomic<bool> FSet{false};
    };
    struct THookTarget {
        std::mutex Lock;
        TCalibrationView* View = nullptr;
    };
    struct TStart {
        int Points = 0;
        double Pitch = 0;
        double OffsetX = 0;
        double OffsetY = 0;
    };

    void StartSequence(TStart start);
    std::string Text(std::string_view key, std::string_view defaultText) const;
    void OnMain(TMainLoop::TTask task);
    void OnController();
    void OnTransfer();
    void OnBeamPosition();
    void RefreshEdits();
    void ShowRows(const TCalibrationPointList& rows);
    // Main thread, each second of a capture: a lost detector stops it and says so.
    void CheckDetectorConnection();

    TCalibrationController& FController;
    T2D& FDetector;
    TMainLoop& FMainLoop;
    const TLang* const FLang;
    TCalibrationWindow* FCalibrationFrame = nullptr;
    std::unique_ptr<TCalibrationTimer> FTimer;
    std::shared_ptr<THookTarget> FHooks;
    TClockEvent FScaleChecked;
    TClockEvent FOffsetChecked;
    mutable std::mutex FLock; // guards the answered offset and the last folder
    std::optional<std::pair<double, double>> FAnsweredOffset;
    std::filesystem::path newDirectory;
    bool FIsErrorShown = false;
    std::atomic<bool> FDoCalcOffset{false};
    int FGridRows = 0;
    std::jthread FStartThread;
    TConnection* const FDetectorConnection;
    TMainLoopTimer FConnectionWatch;
    // Revoked first in the destructor: window work still queued then is dropped. The start
    // thread and the hooks and observers that post are ended in the destructor's body.
    TLivenessToken FLiveness;
};

} // namespace kyr5
