#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "Axial/DynamicPolarUpdater.h"
#include "Common/LivenessToken.h"
#include "Common/MainLoop.h"
#include "Common/MainLoopTimer.h"
#include "Common/Markers.h"
#include "Common/Subject.h"
#include "Converter/Unit.h"

namespace kyr5 {

class T2D;
class TConnection;
class TLang;
class TUnitConverterBase;

// What the live page shows; the page draws it whenever Changed is called.
struct TLiveMeasureScreen {
    std::string XText = "X: NaN";
    std::string YText = "Y: NaN";
    // None: the label's designed (translated) caption, "Please start measure.".
    std::optional<std::string> CircleCenterResult;
    std::string FrezzedPos;
    std::string Bound;
    bool StartDown = false;
    bool XZeroDown = false;
    bool YZeroDown = false;
    bool ZeroButtonsEnabled = true;
    bool RelativeDown = false;
    // Why no position comes: the beam lost or the detector lost; empty while they come.
    std::string State;
};

// The live display's logic without widgets: the newest beam position with its zero
// references, the live circle centre and the centre-relative mode.
//
// Threads: the listener is notified on the detector's receiving thread. It keeps only the
// newest position and queues one guarded update to the main thread when none is pending;
// the update reads the newest position when it runs. The receiving thread never waits for
// the main thread, so unregistering on the main thread (leaving the page while the beam
// streams) cannot deadlock against a notification in flight. Everything else runs on the
// main thread.
//
// A run of invalid positions shows the beam as lost; the detector's connection is checked
// each second and a lost detector is shown until positions come again. The readout, the
// circle centre and the zero references stay as they were meanwhile.
class TLiveMeasure {
public:
    struct TContext {
        TMainLoop* MainLoop = nullptr;
        T2D* Detector = nullptr;
        // Checked each second; none: not checked.
        TConnection* DetectorConnection = nullptr;
        const TLang* Lang = nullptr;
        // Main unit micrometre: detector values go in unchanged.
        const TUnitConverterBase* Converter = nullptr;
        std::function<TUnit()> DisplayUnit;
        // Called on the main thread after the screen changed.
        std::function<void()> Changed;
        // Times the warm-up check; none: the main loop's clock.
        TClock* Clock = nullptr;
    };

    static constexpr int kStreamSampleRate = 100;
    static constexpr int kStreamBand = 1;
    static constexpr std::uint32_t kRegisterDelayMs = 50;
    static constexpr int kInitialTrackBarPosition = 50;
    // Every fifth position updates the X/Y readout.
    static constexpr int kReadoutEvery = 5;

    explicit TLiveMeasure(TContext context);
    ~TLiveMeasure();
    TLiveMeasure(const TLiveMeasure&) = delete;
    TLiveMeasure& operator=(const TLiveMeasure&) = delete;

    const TLiveMeasureScreen& Screen() const { return FScreen; }

    void btn1Click();
    void btn2Click();
    void StartCircleMeasurmentButtonClick();
    void CircleRelatedPosButton1Click();
    void TrackBar1Change(int position);

    double GetMeasureBound() const { return MeasureBound; }
    bool IsRegistered() const { return FRegistered; }

private:
    class TListener final : public TObserver {
    public:
        explicit TListener(TLiveMeasure& owner) : FOwner(owner) {}
        void Notify(TObject* subject) override;
        std::atomic<bool> isDestructorEnabled{false};

    private:
        TLiveMeasure& FOwner;
    };

    void Register();
    void Received(bool valid, double x, double y);
    void CheckDetectorConnection();
    void ShowState();
    void RunQueuedUpdate();
    void Update(double x, double y);
    void ShowCircleCentre();
    void ZeroClick(bool& flag, double& freeze, double position);
    void ShowReadout();
    std::string Distance(double micrometres) const;
    std::string Text(const char* key, const char* defaultText) const;
    void Changed();

    TContext FContext;
    TLiveMeasureScreen FScreen;
    TDynamicPolarUpdater CenterOfCircle;
    TListener Listener;
    int iteration = 0;
    double XCircle = kMissingCircleCentre;
    double YCircle = kMissingCircleCentre;
    double XPos = 0;
    double YPos = 0;
    double XFreeze = 0;
    double YFreeze = 0;
    bool xFlag = false;
    bool yFlag = false;
    double MeasureBound = 0; // micrometres
    bool FRegistered = false;
    TMainLoop::TTimerId FRegisterTimer = 0;
    bool FBeamLost = false;
    bool FDetectorLost = false;

    // The newest position from the receiving thread and whether its update is queued.
    std::mutex FNewestLock;
    double FNewestX = 0;
    double FNewestY = 0;
    int FInvalidCount = 0;
    bool FUpdatePending = false;

    TMainLoopTimer FConnectionWatch;

    // Last member: queued updates are dropped once the page is being destroyed.
    TLivenessToken FLiveness;
};

} // namespace kyr5
