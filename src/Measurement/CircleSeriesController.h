#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

#include "Device/XYData.h"
#include "Evaluation/CircleErrorMeasurement.h"
#include "Files/ImportExportDataController.h"
#include "Measurement/BasicMeasController.h"
#include "Measurement/MeasDevices.h"
#include "Measurement/MesControllerDBG.h"
#include "Measurement/SeriesCut.h"

namespace kyr5 {

// The three reference methods of the centre trend, by the index the screens use.
enum class TTrendMethod : int { _tm_end_points = 0, _tm_least_squares = 1, _tm_minimum_zone = 2 };

// The centre lists of the controller and their fitted reference lines.
struct TCentreLists {
    TPointList XZ, YZ;       // (Z, centre X, 0), (Z, centre Y, 0)
    TPointList LSMXZ, LSMYZ; // deviations from the least-squares line
    TPointList EPXZ, EPYZ;   // centres levelled by the end-points line
    TPointList MZXZ, MZYZ;   // deviations from the minimum-zone centre line
    TPointList CentersAndZ;  // (centre X, centre Y, Z) of every valid series
};

// The controllers whose series are circles of the beam spot around a turning axis (axial
// and circular measurement): capture on the receiving thread, one series per start in
// manual capture or one recording cut into series in automatic capture, the circle
// evaluation, rotation by roll and angle, the centre trend by three reference methods,
// loading and saving.
//
// Stopping: a stop claims the running measurement under the series lock, so a beam-error
// stop from the receiving thread and a stop from the main thread cannot both complete it.
// The completion (detaching, cutting, evaluating, notifying the view) runs on the main
// thread: a stop asked on another thread is posted there, and any main-thread stop or
// start that finds it still pending runs it first.
class TCircleSeriesController : public TBasicMeasController {
public:
    ~TCircleSeriesController() override;

    void Notify(TObject* Subject) override;
    void checkDetectorConnection() override;
    bool saveFile(const std::filesystem::path& path) override;
    void clearData() override;
    void evaluateDataForOneSeries(int index) override;
    void evaluateDataForLastSeries() override;
    void evaluateDataForAllSeries() override;
    bool checkIfDataSaved() const override;
    // False (nothing changed) while a measurement runs; otherwise clears, loads and marks
    // the data saved, and returns whether the file gave data.
    bool loadFile(const std::filesystem::path& path) override;

    // Main thread. False, with the reason in StartRefusal(), when no detector is there or
    // a measurement already runs.
    bool startMeasurement();
    TStartRefusal StartRefusal() const { return FStartRefusal; }
    // Any thread; always true. Only the first stop of a measurement completes it.
    bool stopMeasurement(TMeasState state);

    // Rotates every series by Angle minus its roll (degrees) and evaluates again.
    void rotateData(double angle);
    // Evaluates every series again from its raw points.
    void resetDataRotation();
    // The averaging switch. On: 5 degree smoothing buckets and Y scaled to the X extent
    // before each circle fit, which also removes an X/Y scale mismatch of the machine;
    // off: 1 degree buckets, points as measured. Each controller sets its own default.
    // Takes effect at the next evaluation; the scaling rewrites the evaluated points, so
    // after switching it off the series are evaluated again from their raw points
    // (resetDataRotation, rotateData).
    void SetRndtMode(bool Value);
    bool RndtMode() const { return FRNDT; }
    // Whether the current results were evaluated with the averaging on: the result label
    // and the report state it. False while nothing has been evaluated.
    bool IsAveragingApplied() const;

    // The debug record while the service-mode flag is on, otherwise none.
    TMesControllerDBG* getDebugInformation();
    // Completes the last series after a stop: evaluation, or the automatic cut.
    virtual void ContidionalSeriesCalculation() = 0;
    // Appends a copy of Series (the service tool's recording).
    void AppendSeries(const TSeriesData& Series);

    int CurrentMeasuringStage() const { return FCurrentMeasuringStage.load(); }
    double CurrentMeasuringPosition() const;
    TMeasurementDetectorState MeasurementDetectorState() const;
    TCentreLists CentreLists() const;
    // Standard uncertainty of a centre trend by method index (0 end points, 1 least
    // squares, 2 minimum zone), propagated from the centres' uncertainties: the slope
    // dimensionless, the offset in the centres' unit. Invalid for another index or before
    // the trend was fitted.
    TLineUncertainty TrendUncertainty(int idx, bool IsX) const;
    // The circle evaluation; main thread, while no stop completes.
    const TCircleErrorMeasurement& CircleErrorController() const { return FCircleErrorController; }
    TImportExportDataController& ImportExportDataController() {
        return FImportExportDataController;
    }

protected:
    TCircleSeriesController(TMeasurementType MeasurementType, const TMeasDevices& Devices,
                            std::unique_ptr<TMesControllerDBG> Debug, bool Averaging);

    // The point stored for a valid beam position at axial position Z.
    virtual TDPoint3D CapturePoint(const TXYDataValues& Values, double Z) const = 0;
    // Whether the detector connection's selection lets a measurement start.
    virtual bool DetectorSelectionAccepted() const = 0;
    // Whether the timer's connection check finds the detector gone.
    virtual bool DetectorConnectionLost() = 0;
    virtual const char* DefaultFileName() const = 0;
    // A fitted centre trend: its slope and its value at Z = 0 in the controller's unit.
    virtual void StoreTrend(TTrendMethod Method, bool IsX, double SlopeMMOverM, double Offset) {}
    virtual void ClearTrends() {}

    // Helpers for the completion; the caller holds the series lock.
    void EvaluateLastSeriesLocked();
    void EvaluateAllSeriesLocked();
    // Replaces the last series by the cut series (in order) and sets the stage.
    void ReplaceLastSeriesLocked(std::vector<std::unique_ptr<TSeriesData>> Cut, int Stage);
    std::unique_ptr<TSeriesData> CutSeries(const TSeriesData& Source, const TIndexRange& Range,
                                           double Z) const;
    TMesControllerDBG& Debug() { return *DBG; }
    bool SimulatedBeamSourceRunning() const;

    TMeasDevices FDevices;

private:
    void DetachFromDevices() override;
    void CompleteStop(const TPendingStop& Stop) override;
    void CaptureLocked(const TXYDataValues& Values);
    void AddNewSeriesLocked();
    void EvaluateOneLocked(int Index);
    void LogEvaluationFailure() const;
    void AfterEvaluationLocked();
    void refreshCenterLists();
    void evaluateStatistics();
    void FitLine(TTrendMethod Method, bool IsX, const TPointList& Centres, TPointList& Fitted);
    TLineUncertainty CentreTrendUncertainty(TTrendMethod Method, bool IsX,
                                            const TPointList& Centres,
                                            const TPointList& Fitted) const;
    void ClearAllLocked();

    TCircleErrorMeasurement FCircleErrorController;
    TPointList FXZPointList, FYZPointList;
    std::array<TLineUncertainty, 6> FTrendUncertainties; // guarded by the series lock
    TPointList FLSMXZPointList, FLSMYZPointList;
    TPointList FEPXZPointList, FEPYZPointList;
    TPointList FMZXZPointList, FMZYZPointList;
    double FCurrentMeasuringPosition = 0;
    std::atomic<int> FCurrentMeasuringStage{0};
    TImportExportDataController FImportExportDataController;
    std::atomic<TMeasurementDetectorState> FMeasurementDetectorState{_mds_idle};
    std::unique_ptr<TMesControllerDBG> DBG;
    bool FRNDT = true;
    bool FAveragingApplied = false; // guarded by the series lock

    // Capture parameters taken at the start (the configuration stays on the main thread).
    double FCaptureStartPosition = 0;
    double FCaptureStageStep = 0;
    TStartRefusal FStartRefusal = TStartRefusal::_sr_none;
};

} // namespace kyr5
