#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Common/MainLoopTimer.h"
#include "Common/Subject.h"
#include "Converter/ConverterUnit1.h"
#include "Device/XYData.h"
#include "Files/FileController.h"
#include "Measurement/MeasDevices.h"
#include "Records/MeasurementConfig.h"
#include "Records/MeasurementData.h"
#include "Squareness/SquarenessEvaluation.h"
#include "Squareness/SquarenessSettings.h"

namespace kyr5 {

// Samples per second of the squareness runs: the detector stream is switched to it, and
// the number of points and their spacing along the axis follow from it.
inline constexpr int kSquarenessSampleRate = 10;

// The dialog filter and default extension of a squareness run file.
inline constexpr const char* kSquarenessFileFilter = "Straightness Measurement|*.kyr4";
inline constexpr const char* kSquarenessFileExtension = "kyr4";

enum measurementState : std::uint8_t {
    sc_none = 0,
    sc_start = 1,     // the next beam position chooses the run and starts it
    sc_measuring = 2, // positions are stored
    sc_stop = 3,      // the run is complete
    sc_error = 4,     // the beam was lost during a run
    sc_serie0_error = 5,
    sc_serie1_error = 6,
};

// Why StartCapture refused to start.
enum class TSquarenessStartRefusal : std::uint8_t {
    _sqr_none,
    _sqr_no_detector,       // no detector device object
    _sqr_already_measuring, // a run is being started or measured
    _sqr_no_feed_rate,      // the run's feed rate is 0 (or no number)
    _sqr_no_travel,         // the run is shorter than one sample period (start = end)
};

// Translation key and English text of a refusal, for the view's message.
const char* SquarenessStartRefusalKey(TSquarenessStartRefusal Refusal);
const char* SquarenessStartRefusalText(TSquarenessStartRefusal Refusal);

// The squareness measurement: two straightness runs, the first along the reference axis,
// the second along the other axis through the beam-turning optic, captured one after the
// other from the detector's beam-position record and evaluated together.
//
// While a run is being started or captured, the detector's link is checked each second on the
// main thread; a lost link ends the run as an error whose cause is the connection.
//
// Threads: capture (Notify) runs on the detector's receiving thread; every other operation
// on the main thread. One lock guards the state, the two configurations and which run is
// captured; each run's point list has its own lock (TMeasurementData). Observers are
// notified without the controller's lock held.
class TSquarenessController final : public TDualLink {
public:
    // EtalonAngle (arc seconds, from the global configuration) is the first adjustment
    // error of the optic; View, when given, becomes the first observer.
    TSquarenessController(TObserver* View, const TMeasDevices& Devices, double EtalonAngle);
    ~TSquarenessController() override;
    TSquarenessController(const TSquarenessController&) = delete;
    TSquarenessController& operator=(const TSquarenessController&) = delete;

    // A beam-position record runs one capture step and notifies; other senders are ignored.
    void Notify(TObject* sender) override;

    // Main thread: the check a start runs, without starting.
    TSquarenessStartRefusal CheckStart() const;
    // Main thread, at the end of the view's countdown: registers with the beam-position
    // record and sets sc_start. False, with the reason in StartRefusal(), when CheckStart
    // refuses.
    bool StartCapture();
    TSquarenessStartRefusal StartRefusal() const { return FStartRefusal; }
    // Main thread, the view's stop (also on sc_stop): unregisters from the beam-position
    // record, sets sc_none and runs the completeness check.
    void EndCapture();

    // Completeness check (only in sc_none and sc_error), then notifies.
    void stopMeasurement();
    // Empties both runs, then notifies.
    void DeleteData();
    TSquarenessResult evaluateData(TairAlpha alpha, double val);
    // Copies entry i into configuration i (as far as both exist); true.
    bool AssignMeasurementConfig(const std::vector<TMeasurementConfig>& configs);
    // The open dialog (filter kSquarenessFileFilter) chooses a file that is read into run
    // index and its configuration. The run changes only when the file was read; then
    // FpathToFile takes the path and the observers are notified. Refused (_tfc_erro) while
    // a run is captured and for an index other than 0 or 1.
    TFileControllerResult LoadSerie(int index, TOpenDialog& Dialog);
    // The save dialog chooses where run index is written with its configuration; when
    // written, FpathToFile takes the path and the observers are notified.
    TFileControllerResult saveSerie(int index, TSaveDialog& Dialog);
    // FstatisticMethod := Settings.FAMethodChoice (0 to 3; others change nothing), notify.
    void updateSettings();
    // The information of both runs, not owned; main thread while no run is captured.
    std::vector<TMeasurementInfo*> GetgetMeasurementsInfo();
    void MeasureFallback(int id) {}

    // The expected number of sample periods of a travel: |trunc(10 x (End - Start) /
    // (Feed / 60))|; none when the feed is 0 or the count is no usable number.
    static std::optional<std::int64_t> ExpectedIntervals(const TMeasurementConfig& Config);

    measurementState State() const { return FState.load(); }
    // The view's direct write of the state.
    void SetState(measurementState Value);
    std::vector<TDPoint3D> SerieSnapshot(int index) const;
    std::size_t PointCount(int index) const;
    double Roll(int index) const;
    TMeasurementConfig MeasurementConfig(int index) const;
    // Which run is (or was last) captured: 0, 1, or -1 before the first start.
    int CapturedSerie() const;
    // Whether the last run ended because the detector's link was lost; cleared by a start.
    bool ConnectionLost() const { return FConnectionLost.load(); }
    // Main thread, each tick of the connection timer while a run is started or captured.
    void CheckDetectorConnection();

    statisticMethods StatisticMethod() const { return FstatisticMethod; }
    void SetStatisticMethod(statisticMethods Value) { FstatisticMethod = Value; }
    bool IsAveragingSet() const { return FisAveragingSet; }
    void SetAveraging(bool Value) { FisAveragingSet = Value; }
    double SquarenessAdjustmentError() const { return FSquarenessAdjustmentErro; }
    void SetSquarenessAdjustmentError(double Value) { FSquarenessAdjustmentErro = Value; }
    // The adjustment error's standard uncertainty, arc seconds (0 until set).
    double SquarenessAdjustmentUncertainty() const { return FSquarenessAdjustmentUncertainty; }
    void SetSquarenessAdjustmentUncertainty(double Value) {
        FSquarenessAdjustmentUncertainty = Value;
    }
    double SquarenessError() const { return FSquarenessErro; }
    const std::filesystem::path& PathToFile() const { return FpathToFile; }
    TSquarenessSettings& Settings() { return FSettings; }
    bool IsFallbackMeasureEnabled() const { return FIsFallbackMeasureEnabled; }

private:
    static constexpr int kSeriesCount = 2;

    // The capture steps; the caller holds FLock. True when the run must be aborted.
    bool CaptureStepLocked(const TXYDataValues& Values);
    bool BeginRunLocked();
    bool StorePointLocked(const TXYDataValues& Values);
    void FinishRunLocked();
    int ChooseSerieLocked() const;
    bool IsCompleteLocked(int index) const;
    TSquarenessStartRefusal CheckStartLocked() const;
    void ClearSerie(int index);
    void Detach();
    static bool ValidIndex(int index) { return index == 0 || index == 1; }

    double FSquarenessAdjustmentErro = 0.0;
    double FSquarenessAdjustmentUncertainty = 0.0;
    std::atomic<measurementState> FState{sc_none};
    std::array<std::unique_ptr<TMeasurementData>, kSeriesCount> Series;
    std::array<TMeasurementConfig, kSeriesCount> MeasurementConfigs;
    // The run being captured (index into Series) and the copy of its configuration.
    int TempolarySerie = -1;
    TMeasurementConfig TempolaryMeasurementConfig;
    std::int64_t FCaptureIntervals = 0;
    std::filesystem::path FpathToFile;
    statisticMethods FstatisticMethod = sc_leastsquareness;
    TSquarenessSettings FSettings;
    double FSquarenessErro = 0.0;
    bool FisAveragingSet = false;
    bool FIsFallbackMeasureEnabled = false;

    TMeasDevices FDevices;
    TUnitConverter1 FConverter;
    // Whether this controller is registered with the beam-position record.
    std::atomic<bool> FRegistered{false};
    TSquarenessStartRefusal FStartRefusal = TSquarenessStartRefusal::_sqr_none;
    std::atomic<bool> FConnectionLost{false};
    mutable std::mutex FLock;
    // Last: stopped before the rest goes.
    TMainLoopTimer FConnectionTimer;
};

} // namespace kyr5
