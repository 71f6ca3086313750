#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "Converter/ConverterUnit1.h"
#include "Device/XYData.h"
#include "Evaluation/AirNoiseCanceling.h"
#include "Evaluation/CircleErrorMeasurement.h"
#include "Files/ImportExportDataController.h"
#include "Measurement/BasicMeasController.h"
#include "Measurement/MeasDevices.h"
#include "Straightness/StraightnessStartRefusal.h"

namespace kyr5 {

// Automatic start detection of the series straightness controller.
enum TAutostate : std::uint8_t {
    _mds_as_idle = 0,
    _mds_as_notFound = 1,
    _mds_as_startFound = 2,
    _mds_as_startMeasure = 3,
};

// The straightness controller of the measurement-controller family: one series per
// measurement with the raw points, the points rotated by roll and angle, the two plane
// profiles and, per series, the profiles referred to the end-points, least-squares and
// minimum-zone lines. Capture is manual (one point per "capture point" command at the
// stage positions), semi-automatic (every position, placed by the feed) or automatic (as
// semi-automatic, started by a sideways signalling move of the machine).
//
// Threads: positions arrive on the detector's receiving thread and are appended under the
// series lock. A stop claims the running capture under that lock, so only the first of a
// finishing or beam-error stop (receiving thread) and a user or timer stop (main thread)
// completes it; the completion (leaving the records, evaluating, the stream commands,
// notifying the view) runs on the main thread, posted there when asked elsewhere.
class TStraightnessMeasController final : public TBasicMeasController {
public:
    enum class TMeasurementDetectorState : std::uint8_t {
        _mds_idle = 0,
        _mds_starting = 1,
        _mds_measuring = 2,
        _mds_stopped = 3,
    };
    // Signalling move (raw detector units, micrometres): farther than this is the move out,
    // closer than kAutoBackRaw in both X and Y is the way back.
    static constexpr double kAutoOutRaw = 800.0;
    static constexpr double kAutoBackRaw = 10.0;
    // Positions skipped after the way back before the first point is taken.
    static constexpr int kAutoSkippedSamples = 11;
    // Positions per second of the timed captures.
    static constexpr int kSampleRate = 10;

    explicit TStraightnessMeasController(const TMeasDevices& Devices);
    ~TStraightnessMeasController() override;

    // The detector's averaging band of the global configuration, sent with the standby
    // stream after a stop; 0 when not set.
    void SetGlobalAveraging(std::function<int()> Averaging) {
        FGlobalAveraging = std::move(Averaging);
    }

    // Main thread. False, with the reason in StartRefusal(), when no detector is there, a
    // measurement runs, or the set-up gives no capture plan (a timed capture with a feed
    // not greater than 0 or no travel, a manual capture with a step of 0).
    bool startMeasurement();
    TStraightnessStartRefusal StartRefusal() const { return FStartRefusal; }
    // Any thread; always true. Only the first stop of a measurement completes it.
    bool stopMeasurement(TMeasState state);
    void Notify(TObject* Subject) override;
    void checkDetectorConnection() override;

    void clearData() override;
    bool saveFile(const std::filesystem::path& path) override;
    // False (nothing changed) while a measurement runs; otherwise replaces the data by the
    // file's and answers whether it gave data.
    bool loadFile(const std::filesystem::path& path) override;
    void evaluateDataForOneSeries(int index) override;
    void evaluateDataForLastSeries() override;
    void evaluateDataForAllSeries() override;

    // Rotates every series by Angle (2147483647 counts as 0) plus its own recorded roll:
    // x' = x cos a + y sin a, y' = -x sin a + y cos a. Then evaluates.
    void rotateData(double Angle);
    // Every series back to its raw points, evaluated.
    void resetDataRotation();
    // Evaluates all series, then a copy of one list of series SeriesIndex: methodType 0 end
    // points, 1 least squares, 2 minimum zone, 3 raw profile; seriesField 0 the X plane, 1
    // the Y plane. None for other values or a series index outside the list.
    std::optional<TPointList> ResolveStatistic(int SeriesIndex, int methodType, int seriesField);

    // The operator's "capture point" command (manual capture).
    void SetCapturePoint(bool Value) { FCapturePoint = Value; }
    bool CapturePoint() const { return FCapturePoint.load(); }
    TMeasurementDetectorState MeasurementDetectorState() const {
        return FMeasurementDetectorState.load();
    }
    TAutostate AutoMeasureState() const { return FAutoMeasureState.load(); }
    long long AmountOfPoints() const;
    int ActualStep() const;
    int AutoStartSerie() const { return FautoStartSerie.load(); }

    // Evaluation settings (main thread).
    bool isAveragingSet() const { return FisAveragingSet; }
    void SetAveraging(bool Value) { FisAveragingSet = Value; }
    TairAlpha Alpha() const { return FAlpha; }
    void SetAlpha(TairAlpha Value) { FAlpha = Value; }
    double SquarenessAdjustmentErro() const { return FSquarenessAdjustmentErro; }
    void SetSquarenessAdjustmentErro(double Value) { FSquarenessAdjustmentErro = Value; }
    TImportExportDataController& ImportExportDataController() {
        return FImportExportDataController;
    }

private:
    // One position; true when it finished the capture.
    bool CaptureLocked(const TXYDataValues& Values);
    void StartSeriesLocked();
    void AddPointLocked(double RawX, double RawY);
    bool CaptureManualLocked();
    bool CaptureSemiAutoLocked();
    bool CaptureAutoLocked(const TXYDataValues& Values);
    TSeriesData* LastSeriesLocked();
    // Claims the running capture for a stop; false when none runs.
    bool ClaimStopLocked(TMeasState State);
    void DetachFromDevices() override;
    void CompleteStop(const TPendingStop& Stop) override;

    void EvaluateSeriesLocked(std::size_t Index);
    void RebuildPlaneListsLocked(TSeriesData& Series);

    TMeasDevices FDevices;
    TUnitConverter1 FConverter;
    TCircleErrorMeasurement FCircleErrorController;
    bool FisAveragingSet = true;
    TairAlpha FAlpha = TairAlpha::_a_low;
    double FSquarenessAdjustmentErro = 0;
    long long amountOfPoints = 0; // guarded by the series lock
    TImportExportDataController FImportExportDataController;
    std::atomic<TAutostate> FAutoMeasureState{_mds_as_notFound};
    std::atomic<int> FautoStartSerie{0};
    TDPoint3D autoPoint; // guarded by the series lock
    int FActualStep = 0; // guarded by the series lock
    std::atomic<bool> FCapturePoint{false};
    std::atomic<TMeasurementDetectorState> FMeasurementDetectorState{
        TMeasurementDetectorState::_mds_idle};

    // The set-up of the running capture, taken at the start (the configuration itself
    // belongs to the main thread).
    TMeasurementConfig FCaptureConfig{_mt_straightness};
    TStraightnessStartRefusal FStartRefusal = TStraightnessStartRefusal::_ssr_none;
    std::function<int()> FGlobalAveraging;
};

} // namespace kyr5
