#pragma once

#include <filesystem>
#include <memory>

#include <QObject>
#include <QString>

#include "Common/LivenessToken.h"
#include "Common/Subject.h"
#include "Evaluation/AirNoiseCanceling.h"

class QTimer;

namespace kyr5 {

class TCoalescedRedraw;
class TSquareness;
class TSquarenessController;

// The presenter of the squareness screen: runs the countdown before each travel, starts and
// ends the runs, follows the controller and draws both runs and the angle between the axes.
// Notifications of the controller come on the detector's receiving thread, those of the
// configuration on any thread; both only post to the main thread, where the charts are
// redrawn (coalesced) from the controller's current runs.
class TSquarenessView final : public QObject, public TObserver {
    Q_OBJECT

public:
    // Seconds of the countdown before a travel, counted in ticks of 100 ms.
    static constexpr double kCountdownSeconds = 10.0;
    static constexpr int kCountdownTickMs = 100;

    explicit TSquarenessView(TSquareness& parent);
    ~TSquarenessView() override;

    void Notify(TObject* sender) override;
    // Start: the countdown, then the run; during the countdown: stops it; during a run:
    // ends it.
    void ToggleMeasurement();
    void DeleteData();
    // Saves run index when isSaveToFileSelected, else loads it.
    void LoadSaveSeries(int index);
    void updateSettings();
    void ToggleAvaraging(bool val);
    void SetSquarenessAdjustmentError(double val);
    // One tick of the countdown timer.
    void CountdownTick();
    bool IsCountdownRunning() const;
    // The countdown's timer (tests tick the countdown on the machine's time instead).
    QTimer* CountdownTimer() const { return FMeasurementStartTimer; }
    // The titles and texts in the current language and units, then a redraw.
    void Translate();
    // Runs a pending redraw at once (tests, screenshots).
    void DrawNow();

    TSquarenessController& Controller() const { return *FController; }
    const std::filesystem::path& FilePath() const;

    bool isSaveToFileSelected = false;
    QTimer* FMeasurementStartTimer = nullptr;
    double FMeasurementStartSecondsPassed = 0.0;
    TairAlpha FavarLevel = TairAlpha::_a_low;
    double FCustomAvrgValue = -1.0;

private:
    void OnControllerNotified();
    void EndRun();
    void StartCountdown();
    void StopCountdown();
    void StartStream(int band);
    void ShowStartImage(bool start);
    void UpdateStatus();
    void ShowStatus(const QString& text, int pointSize);
    void Draw();
    void PlotRaw();
    bool ShowResult();
    QString Tr(const char* key, const char* english) const;

    TSquareness& FParent;
    std::unique_ptr<TSquarenessController> FController;
    TCoalescedRedraw* FRedraw = nullptr;
    TLivenessToken FLiveness;
};

} // namespace kyr5
