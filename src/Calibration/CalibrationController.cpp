/*
 * Captures a calibration grid from the detector's XY stream, and loads or saves it as a table
 * file. start() switches the detector to measurement and registers for samples. Each sample runs
 * through a state machine that waits for a first move, then for the spot to hold still for a
 * dwell, and appends still points row by row until the n x n grid is full. It then evaluates the
 * error and returns to standby. View commands stop capturing, or load and save tables. Shared
 * fields are guarded by the transfer controller's data lock, and observers are notified with it
 * released.
 */
#include "Calibration/CalibrationController.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "Calibration/CalibrationTableFile.h"

namespace kyr5 {

namespace {

// The largest 32-bit signed integer, as a double. Any real offset is below the cleared minimum and
// above the cleared maximum, so the first offset sets both.
constexpr double kExtremeCleared = 2147483647.0;

} // namespace

TCalibrationController::TCalibrationController(T2D& detector, TClock& clock,
                                               std::filesystem::path logFolder,
                                               std::function<void(bool)> watchdog)
    : FDetector(detector), FClock(clock), FLogFolder(std::move(logFolder)),
      FReceiveAndSendDataController(detector.Transmitter(), clock, std::move(watchdog)),
      FTableFrames(detector, FReceiveAndSendDataController),
      FLock(FReceiveAndSendDataController.DataLock()) {
    // Binds the transfer controller to this grid, so its clearData and transfers act on
    // FCalibrationData.
    FReceiveAndSendDataController.init(&FCalibrationData);
    clearMinMaxOffsetXY();
}

TCalibrationController::~TCalibrationController() {
    // exchange(false) answers whether the controller was observing, so the observer is removed
    // only once, even after stop().
    if (FObservingBeam.exchange(false))
        FDetector.FXYData.RemoveObserver(this);
    FDataLogger.release();
}

void TCalibrationController::SetGrid(int pointsInRow, double pitch) {
    std::lock_guard lock(FLock);
    FCalibrationData.SetNumberOfPointsInRow(pointsInRow);
    FCalibrationData.FPitch = pitch;
}

void TCalibrationController::SetNumberOfPoints(int total) {
    std::lock_guard lock(FLock);
    FCalibrationData.SetNumberOfPoints(total);
}

void TCalibrationController::SetPitch(double pitch) {
    std::lock_guard lock(FLock);
    FCalibrationData.FPitch = pitch;
}

void TCalibrationController::Reset() {
    FCalibrationState.store(_standby);
    {
        std::lock_guard lock(FLock);
        FIsAfterAssigningPoint = false;
        FIsTimeChecking = false;
    }
    // Clears the grid (the manager is bound to it), the transfer state and the indices.
    FReceiveAndSendDataController.clearData();
}

bool TCalibrationController::start() {
    Reset();
    {
        std::lock_guard lock(FLock);
        // Rows are prepared before the detector is asked to stream, so the first capture finds row
        // 0.
        FCalibrationData.createLists(FCalibrationData.FPointList);
    }
    FDataLogger.init(FLogFolder / TDataLogger::kFileName);
    FDetector.FXYData.SendStartWithMeasurementSR();
    // Reset left the state at _standby, so samples arriving during this pause are dropped by
    // HandleSample until _init is stored.
    FClock.SleepMs(kStreamSwitchMs);
    FCalibrationState.store(_init);
    // exchange(true) keeps a second start() from registering the observer twice.
    if (!FObservingBeam.exchange(true))
        FDetector.FXYData.AddObserver(this);
    return true;
}

bool TCalibrationController::stop() {
    // Deregistering first means no sample is handled while the detector returns to standby.
    if (FObservingBeam.exchange(false))
        FDetector.FXYData.RemoveObserver(this);
    FClock.SleepMs(kStreamSwitchMs);
    FDetector.FXYData.SendStartWithStandbySR();
    FDataLogger.release();
    FCalibrationState.store(_standby);
    return true;
}

void TCalibrationController::readCalibrationData() {
    // Reset first empties the grid, so the read fills a clean one.
    Reset();
    FReceiveAndSendDataController.readCalibrationData();
}

void TCalibrationController::sendCalibrationData() {
    FReceiveAndSendDataController.sendCalibrationData();
}

void TCalibrationController::Notify(TObject* subject) {
    if (subject == &FDetector.FXYData) {
        OnSample();
    } else if (const auto* view = dynamic_cast<const TCalibrationViewState*>(subject)) {
        OnViewCommand(*view);
    }
}

void TCalibrationController::OnSample() {
    const TXYDataValues sample = FDetector.FXYData.Snapshot();
    {
        std::lock_guard lock(FLock);
        // The sample is narrowed to float, and Z is always 0.
        FCurrentPoint = TPoint3D{static_cast<float>(sample.FX), static_cast<float>(sample.FY), 0};
        if (!sample.IsValid()) {
            // An invalid sample is logged and changes no state.
            FDataLogger.saveInvalidPoint(FCurrentPoint);
            return;
        }
        if (!HandleSample())
            return;
    }
    // Observers see the capture while the state is still capturing, then the end of the grid.
    NotifyAllObservers();
    {
        std::lock_guard lock(FLock);
        const auto n = static_cast<std::size_t>(FCalibrationData.NumberOfPointsInRow());
        // Example: 5 points per row needs 25 captured points; with fewer, the method returns and
        // waits for more.
        if (CapturedPoints() < n * n)
            return;
        FCalibrationState.store(_standby);
        FCalibrationData.evaluateError();
    }
    NotifyAllObservers();
}

// Applies one valid sample; answers whether it was captured as the next grid point.
bool TCalibrationController::HandleSample() {
    switch (FCalibrationState.load()) {
    case _init:
        // The first valid sample only becomes the reference.
        FPreviousPoint = FCurrentPoint;
        FCalibrationState.store(_waitingForStartingStretch);
        return false;
    case _waitingForStartingStretch:
        // While the spot stays within kOutRange of the reference, samples are logged as
        // unassigned. The first sample beyond it starts the wait for stillness.
        if (InRange(kOutRange))
            FDataLogger.saveUnasignedPoint(FCurrentPoint);
        else
            FCalibrationState.store(_waitingForStoppingStretch);
        return false;
    case _waitingForStoppingStretch:
        // The first still sample starts the dwell timer. Once the spot has held for more than
        // kWaitingTimeMs, the point goes into row 0 and capturing begins.
        if (InRange(kInRange) && DwellElapsed()) {
            FCalibrationState.store(_capturing);
            return Capture(0);
        }
        break;
    case _capturing:
        if (FIsAfterAssigningPoint)
            InRange(kOutRange); // leaving the captured point clears the flag
        if (!FIsAfterAssigningPoint && InRange(kInRange) && DwellElapsed()) {
            const auto& rows = FCalibrationData.FPointList;
            // Rows fill in order: the first row with fewer than NumberOfPointsInRow points takes
            // the point. When every row is full none does, and the sample is logged as unassigned.
            const auto open = std::find_if(rows.begin(), rows.end(), [&](const TCalibrationRow& r) {
                return static_cast<int>(r.size()) < FCalibrationData.NumberOfPointsInRow();
            });
            if (open != rows.end())
                return Capture(static_cast<std::size_t>(open - rows.begin()));
        }
        break;
    case _standby:
        return false;
    }
    // Every sample not captured in the waiting-for-stop and capturing states ends up here.
    FDataLogger.saveUnasignedPoint(FCurrentPoint);
    return false;
}

bool TCalibrationController::Capture(std::size_t row) {
    // With no rows prepared, nothing is captured.
    if (row >= FCalibrationData.FPointList.size())
        return false;
    FCalibrationData.FPointList[row].push_back(FCurrentPoint);
    FDataLogger.saveAssignedPoint(FCurrentPoint);
    FPreviousPoint = FCurrentPoint;
    // Blocks a new capture until the spot has moved beyond kOutRange.
    FIsAfterAssigningPoint = true;
    return true;
}

std::size_t TCalibrationController::CapturedPoints() const {
    std::size_t count = 0;
    for (const TCalibrationRow& row : FCalibrationData.FPointList)
        count += row.size();
    return count;
}

// Within tolerance of the previous point in X and Y. A point outside it is a moving spot:
// it becomes the new reference, and a running dwell starts again from the next still
// sample, so a slow move is never taken for stillness.
bool TCalibrationController::InRange(int tolerance) {
    // Example: tolerance 3 and reference (10, 10). (12, 13) is in range; (14, 10) is not, and
    // becomes the new reference.
    if (std::fabs(FPreviousPoint.X - FCurrentPoint.X) <= static_cast<float>(tolerance) &&
        std::fabs(FPreviousPoint.Y - FCurrentPoint.Y) <= static_cast<float>(tolerance))
        return true;
    FIsAfterAssigningPoint = false;
    FPreviousPoint = FCurrentPoint;
    FIsTimeChecking = false;
    return false;
}

bool TCalibrationController::DwellElapsed() {
    const std::uint64_t now = FClock.NowMs();
    // The first call only starts the clock, so a capture needs at least two still samples.
    if (!FIsTimeChecking) {
        FBeginningTicCount = now;
        FIsTimeChecking = true;
        return false;
    }
    // The wait must be strictly longer than kWaitingTimeMs. The timer is cleared on success, so
    // the next point needs a fresh dwell.
    if (now - FBeginningTicCount > kWaitingTimeMs) {
        FIsTimeChecking = false;
        return true;
    }
    return false;
}

void TCalibrationController::OnViewCommand(const TCalibrationViewState& view) {
    switch (view.MeasuringState()) {
    case _stop:
        // _stop only ends capturing; the detector keeps streaming and the observer stays
        // registered until stop().
        FCalibrationState.store(_standby);
        break;
    case _loadingFile:
        loadFromFile(view.FilePath());
        break;
    case _savingFile:
        saveToFile(view.FilePath());
        break;
    default:
        break;
    }
}

// Loads a table file: the grid's parameters, the detector record's scales and every point,
// notifying the observers per point as it is added. A file that is not a table changes
// nothing and answers false.
bool TCalibrationController::loadFromFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    TCalibrationTable table;
    std::string error;
    // The stream is checked after reading. A file that cannot be read gives "cannot read <path>";
    // a file that fails to parse keeps the parser's message.
    if (!file || !ParseCalibrationTable(text.str(), table, error)) {
        std::lock_guard lock(FLock);
        FLastFileError = file ? error : "cannot read " + path.string();
        return false;
    }
    Reset();
    // Points arrive while the state is _capturing, as in a live capture; standby is restored once
    // all of them are in.
    FCalibrationState.store(_capturing);
    FCalibrationVersion.store(table.Version);
    // The table's scales go to the detector record before any point is added.
    FDetector.FXYData.SetScale(table.ScaleX, table.ScaleY);
    {
        std::lock_guard lock(FLock);
        FLastFileError.clear();
        FCalibrationData.FPitch = table.Pitch;
        FCalibrationData.SetNumberOfPointsInRow(table.PointsInRow);
    }
    for (const TCalibrationRow& row : table.Rows) {
        {
            std::lock_guard lock(FLock);
            FCalibrationData.FPointList.emplace_back();
        }
        for (const TPoint3D& point : row) {
            {
                std::lock_guard lock(FLock);
                FCurrentPoint = point;
                FCalibrationData.FPointList.back().push_back(point);
            }
            // Observers are notified once per point, outside the lock, so a view can draw the grid
            // as it fills.
            NotifyAllObservers();
        }
    }
    {
        std::lock_guard lock(FLock);
        FCalibrationData.evaluateError();
    }
    FCalibrationState.store(_standby);
    return true;
}

bool TCalibrationController::saveToFile(const std::filesystem::path& path) {
    // The scales are taken from the detector snapshot, so the file holds the scales the detector
    // uses now.
    const TXYDataValues detector = FDetector.FXYData.Snapshot();
    // The lock is held for the whole save, so the grid cannot change while it is written.
    std::lock_guard lock(FLock);
    FDataSaver.init(path);
    const bool saved = FDataSaver.saveToFile(FCalibrationData.FPointList, FCalibrationData.FPitch,
                                             FCalibrationData.NumberOfPointsInRow(),
                                             detector.FScaleX, detector.FScaleY);
    FDataSaver.release();
    FLastFileError = saved ? std::string() : "cannot write " + path.string();
    return saved;
}

void TCalibrationController::clearMinMaxOffsetXY() {
    std::lock_guard lock(FLock);
    FOffsetMinX = FOffsetMinY = kExtremeCleared;
    FOffsetMaxX = FOffsetMaxY = -kExtremeCleared;
}

void TCalibrationController::getMinMaxOffsetXY(double X, double Y) {
    std::lock_guard lock(FLock);
    // Each call widens the recorded extremes; an offset inside them changes nothing.
    FOffsetMinX = std::min(FOffsetMinX, X);
    FOffsetMaxX = std::max(FOffsetMaxX, X);
    FOffsetMinY = std::min(FOffsetMinY, Y);
    FOffsetMaxY = std::max(FOffsetMaxY, Y);
}

void TCalibrationController::OffsetExtremes(double& minX, double& maxX, double& minY,
                                            double& maxY) const {
    std::lock_guard lock(FLock);
    // Before any offset is recorded, min is 2147483647 and max its negative, so min > max means
    // nothing was recorded.
    minX = FOffsetMinX;
    maxX = FOffsetMaxX;
    minY = FOffsetMinY;
    maxY = FOffsetMaxY;
}

TPoint3D TCalibrationController::CurrentPoint() const {
    std::lock_guard lock(FLock);
    return FCurrentPoint;
}

TCalibrationPointList TCalibrationController::PointList() const {
    std::lock_guard lock(FLock);
    // A copy is made under the lock, so the caller gets a consistent grid.
    return FCalibrationData.FPointList;
}

TCalibrationPointList TCalibrationController::ErrorPointList() const {
    std::lock_guard lock(FLock);
    return FCalibrationData.FErrorPointList;
}

int TCalibrationController::PointsInRow() const {
    std::lock_guard lock(FLock);
    return FCalibrationData.NumberOfPointsInRow();
}

double TCalibrationController::Pitch() const {
    std::lock_guard lock(FLock);
    return FCalibrationData.FPitch;
}

std::string TCalibrationController::LastFileError() const {
    std::lock_guard lock(FLock);
    return FLastFileError;
}

} // namespace kyr5
