// The squareness controller's work on the main thread: evaluation, set-up, files and the
// views' read access to the runs.
#include "Squareness/SquarenessController.h"

namespace kyr5 {

// Builds the evaluation input from the controller's current method, averaging flag and adjustment
// error and uncertainty, then evaluates snapshots of both runs. Each snapshot is taken under that
// run's own lock, but FLock is not taken here, so the settings are read as they stand on the main
// thread.
TSquarenessResult TSquarenessController::evaluateData(TairAlpha alpha, double val) {
    TSquarenessEvaluationInput Input;
    Input.Method = FstatisticMethod;
    Input.Averaging = FisAveragingSet;
    Input.alpha = alpha;
    Input.val = val;
    Input.AdjustmentError = FSquarenessAdjustmentErro;
    Input.AdjustmentUncertainty = FSquarenessAdjustmentUncertainty;
    TSquarenessResult Result =
        EvaluateSquareness(Series[0]->SerieSnapshot(), Series[1]->SerieSnapshot(), Input);
    // FSquarenessErro keeps Values[0], the angle between the axes in arc seconds. An empty result
    // (for example sc_raw, or a run of fewer than two points) leaves the previous value in place.
    if (!Result.Values.empty())
        FSquarenessErro = Result.Values[0];
    return Result;
}

bool TSquarenessController::AssignMeasurementConfig(
    const std::vector<TMeasurementConfig>& configs) {
    std::lock_guard Lock(FLock);
    // Copies pairwise up to the shorter of the two lengths. An empty list changes nothing, and a
    // third or later entry is ignored.
    for (std::size_t i = 0; i < MeasurementConfigs.size() && i < configs.size(); ++i)
        MeasurementConfigs[i].Assign(configs[i]);
    return true;
}

TFileControllerResult TSquarenessController::LoadSerie(int index, TOpenDialog& Dialog) {
    TFileController Files(&Dialog);
    // The state is read once. An invalid index, a dialog not in open mode, or a run being started
    // or measured returns a default result without opening the dialog.
    const measurementState State = FState.load();
    if (!ValidIndex(index) || Files.Mode() != _tfc_open || State == sc_start ||
        State == sc_measuring)
        return {};
    // Read into a fresh run first: a cancelled dialog or a damaged file leaves the run as
    // it was.
    TMeasurementData Loaded;
    // Config starts as a copy of the stored configuration for the file reader to fill. It replaces
    // the stored one only after the read succeeds.
    TMeasurementConfig Config = MeasurementConfig(index);
    TFileControllerResult Result = Files.Execute(Loaded, Config);
    if (!Result.Succeeded)
        return Result;
    {
        // FLock guards the configuration, and the run's own lock guards its points, which the
        // capture thread and the views read. The swap hands the old points to Loaded, and they are
        // freed when it goes out of scope.
        std::lock_guard Lock(FLock);
        TMeasurementData& Data = *Series[index];
        {
            const auto Guard = Data.Lock();
            Data.Serie.swap(Loaded.Serie);
        }
        Data.measurementInfo() = Loaded.measurementInfo();
        MeasurementConfigs[index] = Config;
    }
    // The path is set and observers are notified only after the lock scope has closed, so
    // observers can call back into the controller.
    FpathToFile = Result.FileName;
    NotifyAllObservers();
    return Result;
}

TFileControllerResult TSquarenessController::saveSerie(int index, TSaveDialog& Dialog) {
    if (!ValidIndex(index))
        return {};
    // A copy taken under the lock: the run may be being captured meanwhile.
    TMeasurementData Copy;
    TMeasurementConfig Config(_mt_squareness);
    {
        std::lock_guard Lock(FLock);
        const TMeasurementData& Data = *Series[index];
        {
            const auto Guard = Data.Lock();
            Copy.Serie = Data.Serie;
            Copy.Roll = Data.Roll;
        }
        Copy.measurementInfo() = Data.measurementInfo();
        Config = MeasurementConfigs[index];
    }
    TFileControllerResult Result = TFileController(&Dialog).Execute(Copy, Config);
    if (!Result.Succeeded)
        return Result;
    {
        // The file name written into the information.
        std::lock_guard Lock(FLock);
        // Only the file name is written back into the live run's information. Points captured
        // meanwhile are kept.
        Series[index]->measurementInfo().SetFileName(Copy.measurementInfo().FileName());
    }
    FpathToFile = Result.FileName;
    NotifyAllObservers();
    return Result;
}

void TSquarenessController::updateSettings() {
    // Only the values 0 to 3 change the method; any other value leaves it unchanged. The observers
    // are notified in every case.
    switch (FSettings.FAMethodChoice) {
    case sc_endpoints:
    case sc_leastsquareness:
    case sc_minimumzone:
    case sc_raw:
        FstatisticMethod = static_cast<statisticMethods>(FSettings.FAMethodChoice);
        break;
    default:
        break;
    }
    NotifyAllObservers();
}

std::vector<TMeasurementInfo*> TSquarenessController::GetgetMeasurementsInfo() {
    return {&Series[0]->measurementInfo(), &Series[1]->measurementInfo()};
}

std::vector<TDPoint3D> TSquarenessController::SerieSnapshot(int index) const {
    return ValidIndex(index) ? Series[index]->SerieSnapshot() : std::vector<TDPoint3D>{};
}

// The count is read under the run's own lock, because the capture thread may be appending.
std::size_t TSquarenessController::PointCount(int index) const {
    if (!ValidIndex(index))
        return 0;
    const auto Guard = Series[index]->Lock();
    return Series[index]->Serie.size();
}

double TSquarenessController::Roll(int index) const {
    if (!ValidIndex(index))
        return 0.0;
    const auto Guard = Series[index]->Lock();
    return Series[index]->Roll;
}

// An invalid index gives a fresh squareness configuration instead of a stored one.
TMeasurementConfig TSquarenessController::MeasurementConfig(int index) const {
    std::lock_guard Lock(FLock);
    TMeasurementConfig Copy(_mt_squareness);
    if (ValidIndex(index))
        Copy = MeasurementConfigs[index];
    return Copy;
}

} // namespace kyr5
