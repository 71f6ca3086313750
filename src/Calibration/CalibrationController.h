#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>

#include "Calibration/CalibrationViewState.h"
#include "Calibration/DataLogger.h"
#include "Calibration/DataSaver.h"
#include "Common/Clock.h"
#include "Common/Subject.h"
#include "Device/2D.h"
#include "Device/Service/CalibrationCommunicationManager.h"
#include "Device/Service/CalibrationData.h"

namespace kyr5 {

// Measures the detector's calibration grid without a click per point: while a capture runs
// it watches the beam position; when the spot has left the last captured point and then
// stayed still for more than the dwell time, the spot is captured as the next grid point,
// row by row. After N x N points the errors are computed. It also loads and saves the table
// file and sends or reads the table through its transfer manager.
//
// Samples arrive on the detector's receiving thread; everything else runs on the main thread.
// Observers are notified on the thread that made the change.
class TCalibrationController : public TDualLink {
public:
    enum TCalibrationState : std::uint8_t {
        _standby,
        _init,
        _waitingForStartingStretch,
        _waitingForStoppingStretch,
        _capturing
    };
    static constexpr int kInRange = 4;   // stillness tolerance, raw units
    static constexpr int kOutRange = 20; // movement threshold, raw units
    static constexpr std::uint64_t kWaitingTimeMs = 3500;
    static constexpr std::uint64_t kStreamSwitchMs = 100;

    // The log is written into logFolder (empty: the current folder). The transfer manager
    // takes the detector's command-59 frames while the controller lives; watchdog is its
    // hook for raising the connections' watchdogs during a write (see WatchdogSuspender).
    TCalibrationController(T2D& detector, TClock& clock = SystemClock(),
                           std::filesystem::path logFolder = {},
                           std::function<void(bool)> watchdog = {});
    ~TCalibrationController() override;
    TCalibrationController(const TCalibrationController&) = delete;
    TCalibrationController& operator=(const TCalibrationController&) = delete;

    void SetGrid(int pointsInRow, double pitch);
    // The window's edits: the total number of points (the rows' length is its rounded
    // square root) and the pitch.
    void SetNumberOfPoints(int total);
    void SetPitch(double pitch);
    bool start();
    bool stop();
    void readCalibrationData();
    void sendCalibrationData();
    bool loadFromFile(const std::filesystem::path& path);
    bool saveToFile(const std::filesystem::path& path);
    void clearMinMaxOffsetXY();
    void getMinMaxOffsetXY(double X, double Y);

    // Beam-position samples and commands of the window's state.
    void Notify(TObject* subject) override;

    TCalibrationState State() const { return FCalibrationState.load(); }
    TPoint3D CurrentPoint() const;
    TCalibrationPointList PointList() const;
    TCalibrationPointList ErrorPointList() const;
    int PointsInRow() const;
    double Pitch() const;
    int CalibrationVersion() const { return FCalibrationVersion.load(); }
    // Why the last load or save failed (empty after a success).
    std::string LastFileError() const;
    void OffsetExtremes(double& minX, double& maxX, double& minY, double& maxY) const;
    TCalibrationCommunicationManager& Transfer() { return FReceiveAndSendDataController; }

private:
    void Reset();
    void OnSample();
    void OnViewCommand(const TCalibrationViewState& view);
    bool HandleSample();
    bool Capture(std::size_t row);
    bool InRange(int tolerance);
    bool DwellElapsed();
    std::size_t CapturedPoints() const;

    T2D& FDetector;
    TClock& FClock;
    const std::filesystem::path FLogFolder;
    TCalibrationData FCalibrationData;
    TCalibrationCommunicationManager FReceiveAndSendDataController;
    TCalibrationFrameRoute FTableFrames;
    std::mutex& FLock; // the transfer manager's lock: it guards the grid and the fields below
    TPoint3D FPreviousPoint;
    TPoint3D FCurrentPoint;
    std::uint64_t FBeginningTicCount = 0;
    bool FIsTimeChecking = false;
    bool FIsAfterAssigningPoint = false;
    std::string FLastFileError;
    double FOffsetMinX = 0, FOffsetMaxX = 0, FOffsetMinY = 0, FOffsetMaxY = 0;
    std::atomic<TCalibrationState> FCalibrationState{_standby};
    std::atomic<int> FCalibrationVersion{1};
    std::atomic<bool> FObservingBeam{false};
    TDataLogger FDataLogger;
    TDataSaver FDataSaver;
};

} // namespace kyr5
