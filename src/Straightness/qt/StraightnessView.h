#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include <QObject>
#include <QString>

#include "Common/LivenessToken.h"
#include "Common/Subject.h"
#include "Records/PointList.h"
#include "Straightness/StraightnessController.h"

class QTimer;

namespace kyr5 {

class TCoalescedRedraw;
class TRelationSettingsForm;
class TTStraightnessFrame;

// The presenter of the straightness screen: it owns the controller, turns the buttons into
// controller calls, runs the semi-automatic countdown and draws the profiles. The
// controller notifies on the detector's receiving thread; the view only posts to the main
// thread, where the live plot is coalesced and reads the controller's current series.
class TStraightnessView final : public QObject, public TObserver {
    Q_OBJECT

public:
    // Seconds of the semi-automatic countdown and its tick.
    static constexpr double kCountdownSeconds = 10.0;
    static constexpr int kCountdownTickMs = 100;

    explicit TStraightnessView(TTStraightnessFrame& presenter);
    ~TStraightnessView() override;

    void Notify(TObject* Subject) override;

    void CapturePoint();
    // The set-up page's defaults.
    void clearData();
    void clearMeasurementData();
    void generateGCodes();
    void LoadMeasurement();
    void SaveMeasurement();
    void SetLinearAxisName();
    void showRelationFrame();
    void startMeasurement();
    void startMeasurementTimer();
    void stopMeasurement();
    void ToggleMeasurement();
    void updateListOfPoints();
    void updateMeasurementConfig();
    void updateMeasurementLabelstate();
    void InitialiseMeasurementTab();
    void emergencyStop() {}
    // One tick of the countdown (the timer's, or a test's).
    void OnCountdownTick();

    TStraightnessController& Controller() { return *FController; }
    TPointCaptureMethod CaptureMethod() const;
    int MethodChoice() const;
    bool IsCountingDown() const;
    double TimerValue() const { return FTimerValue; }
    QTimer* SemiAutoTimer() const { return FSemiAutoTimer; }
    TRelationSettingsForm* RelationSettings() const { return FRelationSettings.get(); }
    // The last evaluated profiles, X then Y (empty before an evaluation).
    const std::vector<TPointList>& Evaluated() const { return FEvaluated; }
    // Draws a pending live plot at once (tests, screenshots).
    void DrawNow();

private:
    void OnControllerNotified();
    void EvaluateAndPlot();
    void PlotRaw();
    void Plot(const std::vector<TPointList>& profiles);
    void ShowResult();
    void ShowUncertainty(TUnit unit);
    void EnableCommands();
    void ShowStartPicture(bool start);
    void RedrawForUnits();
    QString Tr(const char* key, const char* english) const;

    TTStraightnessFrame& FPresenter;
    std::unique_ptr<TStraightnessController> FController;
    QTimer* FSemiAutoTimer = nullptr;
    double FTimerValue = 0;
    std::unique_ptr<TRelationSettingsForm> FRelationSettings;
    TCoalescedRedraw* FLivePlot = nullptr;
    std::vector<TPointList> FEvaluated;
    TLivenessToken FLiveness;
};

} // namespace kyr5
