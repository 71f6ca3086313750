#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <vector>

#include "Common/MainLoopTimer.h"
#include "Common/Subject.h"
#include "Converter/ConverterUnit1.h"
#include "Device/XYData.h"
#include "Evaluation/EvaluationError.h"
#include "Evaluation/ProfileUncertainty.h"
#include "Files/FileController.h"
#include "Measurement/MeasDevices.h"
#include "Measurement/SignalController.h"
#include "Records/DateTime.h"
#include "Records/MeasurementConfig.h"
#include "Records/MeasurementData.h"
#include "Records/PointList.h"
#include "Straightness/StraightnessStartRefusal.h"
#include "Straightness/TempSettings.h"

namespace kyr5 {

class T2D;

// The controller of the straightness screen. It turns the detector's beam positions into
// points along the measured axis (X and Y deviation in millimetres, Z the position) in one
// of three capture modes, ends the measurement by itself after the planned points and
// refers the X and Y profiles to the chosen reference line on request.
//
// Capture state (FMeasurementState), one step per beam position while measuring:
// 0 prepare (series emptied, roll and time taken) -> 1 stamp (roll and date-time taken)
// -> 2 capture -> 3 finished (the controller leaves the beam-position record).
//
// While measuring, the detector's link is checked each second on the main thread; a lost link
// ends the measurement, keeps the points taken and marks the connection as the cause.
//
// Threads: Notify runs on the detector's receiving thread, every other operation on the
// main thread. The capture takes its plan (the configuration) at startMeasurement, so the
// screen may edit the configuration meanwhile. One lock guards the capture state, the
// series, the roll and the information; readers get copies.
class TStraightnessController final : public TDualLink {
public:
    static constexpr std::uint8_t kStatePrepare = 0;
    static constexpr std::uint8_t kStateStamp = 1;
    static constexpr std::uint8_t kStateCapture = 2;
    static constexpr std::uint8_t kStateFinished = 3;
    // Positions per second of the timed captures.
    static constexpr double kSampleRate = 10.0;
    // Samples farther than this from the first (millimetres) show that the machine moves.
    static constexpr double kAutomaticStartMm = 1.0;

    // What the screen's file dialogs are made with.
    static constexpr const char* kOpenFilter = "Straightness Measurement|*.kyr4";
    static constexpr const char* kSaveFilter = "Straightness Measurement|*.kyr4|csv|*.csv";
    static constexpr const char* kDefaultExt = "kyr4";
    static constexpr int kSaveFilterIndex = 1;

    // Detector may be absent (no samples then); when given it must outlive the controller,
    // which leaves its beam-position record on destruction. Now gives the local time for the
    // stamps. Without a main loop the link is not checked.
    explicit TStraightnessController(const TMeasDevices& Devices,
                                     std::function<TDateTime()> Now = NowLocal);
    // A controller without connection checks.
    explicit TStraightnessController(T2D* Detector, std::function<TDateTime()> Now = NowLocal);
    ~TStraightnessController() override;
    TStraightnessController(const TStraightnessController&) = delete;
    TStraightnessController& operator=(const TStraightnessController&) = delete;

    // The screen registers the controller with the beam-position record before it starts
    // and unregisters it after it stops; the controller is registered at most once.
    void RegisterWithDetector();
    void UnregisterFromDetector();

    // Starts taking positions and notifies the observers. False, with the reason in
    // StartRefusal(), when the set-up gives no capture plan (a timed capture with a feed
    // rate not greater than 0 or no travel); nothing changes then.
    bool startMeasurement();
    void stopMeasurement();
    void clearData();
    // Receiving thread: a beam position runs one capture step; every notification is
    // passed on to the observers.
    void Notify(TObject* Subject) override;

    // Two profiles, X then Y, as (position, deviation, 0) referred to the chosen method;
    // empty with fewer than 3 points, an unknown method or a reference line that cannot be
    // laid (LastEvaluationError tells which).
    std::vector<TPointList> getFinishedMeasurement();
    // The uncertainties of the X and Y profiles of the last getFinishedMeasurement (none
    // when it gave no profiles; invalid entries for raw data without scatter).
    std::vector<TProfileUncertainty> FinishedUncertainty() const;

    // The screen's dialogs (made with the filters above). Loading replaces the data only
    // when the file was read; a cancelled or failed load keeps them. Both refuse (false)
    // while measuring.
    TFileControllerResult LoadMeasurement(TOpenDialog& Dialog);
    TFileControllerResult SaveMeasurement(TSaveDialog& Dialog);
    // The same without a dialog: a ".csv" name writes the table, any other the measurement
    // file.
    bool LoadFile(const std::filesystem::path& Path);
    bool SaveFile(const std::filesystem::path& Path);

    // Main thread: the set-up is read at startMeasurement.
    TMeasurementConfig& MeasurementConfig() { return FMeasurementConfig; }
    TempSettings::TSettings& Settings() { return FSettings; }
    TPointList Serie() const;
    double Roll() const;
    TMeasurementInfo MeasurementInfo() const;
    void SetMeasurementInfo(const TMeasurementInfo& Info);

    // The operator's "capture point" command; the next valid position is taken.
    void SetCapturePoint(bool Value) { FCapturePoint = Value; }
    bool CapturePoint() const { return FCapturePoint.load(); }
    bool isMeasuring() const { return FisMeasuring.load(); }
    // More than a few positions in a row came without a beam during the capture: the capture
    // skips them and waits, and the screen asks for the beam.
    bool BeamLost() const {
        return FPositionsWithoutBeam.load() > TSignalController::kInvalidFramesBorder;
    }
    // Whether the last measurement ended because the detector's link was lost; cleared by a
    // start.
    bool ConnectionLost() const { return FConnectionLost.load(); }
    // Main thread, each tick of the connection timer while measuring.
    void CheckDetectorConnection();
    std::uint8_t MeasurementState() const { return FMeasurementState.load(); }
    // The screen sets the finished state after loading a file.
    void SetMeasurementState(std::uint8_t Value);
    bool isDataCleared() const { return FisDataCleared.load(); }
    bool AutomaticMeasureStarted() const { return FAutomaticMeasureStarted.load(); }
    int ManualPointIdx() const;
    TStraightnessStartRefusal StartRefusal() const { return FStartRefusal; }
    TEvaluationError LastEvaluationError() const { return FLastEvaluationError; }

private:
    // One capture step; true when the controller is to leave the beam-position record.
    bool CaptureStep(const TXYDataValues& Values);
    void Prepare();
    void Stamp();
    void CaptureManual(double X, double Y, bool Valid);
    void CaptureTimed(double X, double Y, bool Valid);
    bool MachineStarted();
    double CurrentRoll() const;
    bool ReplaceData(TMeasurementData& Data, const TMeasurementConfig& Config);
    void CopyDataTo(TMeasurementData& Data) const;

    const TMeasDevices FDevices;
    T2D* const FDetector;
    const std::function<TDateTime()> FNow;
    TUnitConverter1 FConverter;

    std::atomic<bool> FisMeasuring{false};
    TMeasurementConfig FMeasurementConfig{_mt_straightness};
    std::atomic<std::uint8_t> FMeasurementState{kStatePrepare};
    TempSettings::TSettings FSettings;
    TMeasurementData FMeasurementData;
    std::atomic<bool> FCapturePoint{false};
    int FManualPointIdx = 0;
    std::atomic<bool> FAutomaticMeasureStarted{false};
    std::atomic<bool> FisDataCleared{false};
    std::atomic<bool> FConnectionLost{false};
    std::atomic<int> FPositionsWithoutBeam{0}; // in a row, while capturing

    // Guards the capture: state steps, the series, the roll, the information, the index.
    mutable std::mutex FLock;
    // The set-up of the running capture, taken at start, and its planned point count.
    TMeasurementConfig FCaptureConfig{_mt_straightness};
    long long FPlannedPoints = 0;
    TStraightnessStartRefusal FStartRefusal = TStraightnessStartRefusal::_ssr_none;
    TEvaluationError FLastEvaluationError = TEvaluationError::_ee_none;
    std::vector<TProfileUncertainty> FFinishedUncertainty; // guarded by FLock
    // Last: stopped before the rest goes.
    TMainLoopTimer FConnectionTimer;
};

} // namespace kyr5
