#pragma once

#include <filesystem>
#include <random>

#include <QObject>
#include <QString>

#include "Common/LivenessToken.h"
#include "Common/Subject.h"
#include "Measurement/CircleResultsDisplay.h"
#include "Measurement/MeasState.h"
#include "Measurement/MeasurementStateTimer.h"

class QTimer;

namespace kyr5 {

class TCircleMeasurementFrame;
class TCoalescedRedraw;
struct TAutomaticCutChart;

// The presenter of a circle screen: turns the user's buttons into controller calls, follows
// the controller's notifications and draws its results. Notifications may come on the
// detector's receiving thread; they only post to the main thread, where the redraw is
// coalesced to at most 25 a second and reads the controller's current lists.
class TCircleMeasView : public QObject, public TObserver {
    Q_OBJECT

public:
    explicit TCircleMeasView(TCircleMeasurementFrame& frame);
    ~TCircleMeasView() override;

    void Init();
    void Release();
    void Notify(TObject* Subject) override;

    // Queues the redraw of charts, grid and label.
    void updateView();
    // Empties the charts and the grid, selects "Detector", sets the titles, then redraws.
    void refreshView();
    void translate() { refreshView(); }
    void updateStatistics() { updateTrajectoryChart(); }
    void updateTrajectoryChart();

    void EnterMeasurementScreen();
    void startOrStopMeasurementBtnClick();
    // Asks before unsaved data are lost; false when the user declines or the start fails.
    bool startMeasurementBtnClick();
    void stopMeasurementBtnClick();
    void clearDataBtnClick();
    void loadFile();
    // Loads with no dialog; false when the file could not be read.
    bool loadFile(const std::filesystem::path& filePath);
    void saveFile();
    void updateRelation();
    void costumSeriesClear(int i);
    void reportBtnClick();
    void settingsBtnClick();
    // Draws the error-zone band when the settings ask for it and there is something to band.
    void ErrorZone();

    void ServiceSaveToFile();
    void ServiceLoadFromFile();
    void ServiceCalculateData();

    bool isRelativeSample = true;
    bool DialogWasFound = false;
    std::filesystem::path DialogPath;

    // How many redraws ran (tests and benchmarks watch the coalescing).
    int RedrawCount() const;
    // The start/stop button as "Start" (true) or "Stop".
    void ShowStartPicture(bool start);
    // Runs a pending redraw at once (tests, screenshots).
    void DrawNow();

private:
    void OnControllerNotified();
    void Draw();
    // The polar chart's data for the series as the current capture method draws them.
    TPolarChartData PolarData(const TSeriesDataList& series) const;
    bool IsManualCapture() const;
    void DrawPolarChart(const TPolarChartData& polar);
    void DrawErrorZone(const TPolarChartData& polar);
    void DrawCentresChart(const TSeriesDataList& series, const TPolarChartData& polar);
    void DrawResultGrid(const TSeriesDataList& series);
    void DrawResultLabel();
    void ResetView();
    void SetControlsEnabled(bool enabled);
    void ShowStopped(TMeasState reason);
    void ShowState(const QString& text, TStatusColourRule colour = TStatusColourRule::_scr_black);
    void ShowInstructionAfterStartStop();
    void UpdateReportButton();
    void StartStream(int band);
    void DrawDebugChart(const TAutomaticCutChart* cut);
    bool AskYesNo(const QString& text);
    void ShowError(const QString& text);
    TCircleDisplayUnits Units() const;
    bool IsAxial() const;
    QString Tr(const char* key, const char* english) const;

    TCircleMeasurementFrame& FFrame;
    TCoalescedRedraw* FRedraw = nullptr;
    QTimer* FStatusTimer = nullptr;
    bool FShowsMeasuring = false;
    TStatusColour FStatusColour = TStatusColour::_sc_black;
    bool FObserving = false;
    std::vector<double> FDebugX, FDebugY;
    TLivenessToken FLiveness;
};

} // namespace kyr5
