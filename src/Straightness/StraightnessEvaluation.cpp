// Evaluation and files of TStraightnessController.
#include <spdlog/spdlog.h>

#include "Common/Log.h"
#include "Evaluation/AirNoiseCanceling.h"
#include "Files/MeasurementDataFiles.h"
#include "Straightness/ReferenceFit.h"
#include "Straightness/StraightnessController.h"

namespace kyr5 {

namespace TempSettings {

// Maps the averaging-type setting to the air noise filter strength: 0 low, 1 medium, 2 high. Any
// other value gives _a_non.
TairAlpha AirAlphaOf(int FavrgType) {
    switch (FavrgType) {
    case 0:
        return TairAlpha::_a_low;
    case 1:
        return TairAlpha::_a_med;
    case 2:
        return TairAlpha::_a_hi;
    default:
        return TairAlpha::_a_non;
    }
}

} // namespace TempSettings

// The error and the published uncertainty are cleared before anything else, so a failed evaluation
// leaves no uncertainty from an earlier run.
std::vector<TPointList> TStraightnessController::getFinishedMeasurement() {
    FLastEvaluationError = TEvaluationError::_ee_none;
    {
        std::lock_guard Lock(FLock);
        FFinishedUncertainty.clear();
    }
    TPointList Source = Serie();
    // Keeps the unreduced series, which serves as the measured profile for the uncertainty even
    // after Source is replaced by the reduced one.
    const TPointList Measured = Source;
    // The stored series decides, not the reduced one.
    if (Source.size() < 3) {
        FLastEvaluationError = TEvaluationError::_ee_too_few_points;
        return {};
    }
    if (FSettings.FAvgrEn) {
        TAirNoiseCanceling Reducer;
        TPointList Reduced;
        // On failure the reducer's own error becomes FLastEvaluationError, and an empty list is
        // returned.
        if (!Reducer.Reduce(Source, TempSettings::AirAlphaOf(FSettings.FavrgType), 0, Reduced)) {
            FLastEvaluationError = Reducer.LastError();
            Log().warn("Straightness: noise reduction failed: {}",
                       EvaluationErrorText(FLastEvaluationError));
            return {};
        }
        Source = std::move(Reduced);
    }
    std::vector<TPointList> Result;
    if (!FitRunReferences(FSettings.FmethodChoice, Source, Result, FLastEvaluationError)) {
        Log().warn("Straightness: reference {} could not be laid: {}", FSettings.FmethodChoice,
                   EvaluationErrorText(FLastEvaluationError));
        return {};
    }
    std::vector<TProfileUncertainty> Uncertainty;
    // i == 0 takes the first run profile with Result[0], and i == 1 the second with Result[1].
    // This relies on a successful FitRunReferences having filled at least two lists.
    for (int i = 0; i < 2; ++i)
        Uncertainty.push_back(ReferredProfileUncertainty(
            static_cast<TLineReference>(FSettings.FmethodChoice), RunProfile(Source, i == 0),
            Result[static_cast<std::size_t>(i)], RunProfile(Measured, i == 0)));
    // The fitting runs unlocked and only the store is locked. FinishedUncertainty reads under the
    // same lock, so a reader sees either the empty list or the complete one.
    std::lock_guard Lock(FLock);
    FFinishedUncertainty = std::move(Uncertainty);
    return Result;
}

std::vector<TProfileUncertainty> TStraightnessController::FinishedUncertainty() const {
    std::lock_guard Lock(FLock);
    return FFinishedUncertainty;
}

// Roll, a snapshot of the series and the information are copied under FLock, so the saves below
// work on a copy while capture may go on.
void TStraightnessController::CopyDataTo(TMeasurementData& Data) const {
    std::lock_guard Lock(FLock);
    Data.Roll = FMeasurementData.Roll;
    Data.Serie = FMeasurementData.SerieSnapshot();
    Data.measurementInfo() = FMeasurementData.measurementInfo();
}

// Takes a file's measurement: series, information and configuration.
bool TStraightnessController::ReplaceData(TMeasurementData& Data,
                                          const TMeasurementConfig& Config) {
    std::lock_guard Lock(FLock);
    if (FisMeasuring)
        return false;
    {
        // The series has its own lock in addition to FLock.
        const auto Guard = FMeasurementData.Lock();
        FMeasurementData.Serie = std::move(Data.Serie);
    }
    FMeasurementData.measurementInfo() = Data.measurementInfo();
    FMeasurementConfig = Config;
    return true;
}

TFileControllerResult TStraightnessController::LoadMeasurement(TOpenDialog& Dialog) {
    if (FisMeasuring)
        return {};
    // The dialog controller empties what it reads into first: a copy, so that a cancelled
    // or failed load loses nothing.
    TMeasurementData Data;
    TMeasurementConfig Config = FMeasurementConfig;
    TFileController Controller(&Dialog);
    TFileControllerResult Result = Controller.Execute(Data, Config);
    // Only an opened file replaces the data. A successful dialog is still reported as failed when
    // ReplaceData refuses because a measurement has started in the meantime.
    if (Result.Mode == _tfc_open && Result.Succeeded)
        Result.Succeeded = ReplaceData(Data, Config);
    return Result;
}

TFileControllerResult TStraightnessController::SaveMeasurement(TSaveDialog& Dialog) {
    if (FisMeasuring)
        return {};
    TMeasurementData Data;
    CopyDataTo(Data);
    TMeasurementConfig Config = FMeasurementConfig;
    TFileController Controller(&Dialog);
    const TFileControllerResult Result = Controller.Execute(Data, Config);
    // Only the file name chosen in the dialog is written back to the live information.
    if (Result.Succeeded) {
        std::lock_guard Lock(FLock);
        FMeasurementData.measurementInfo().SetFileName(Data.measurementInfo().FileName());
    }
    return Result;
}

bool TStraightnessController::LoadFile(const std::filesystem::path& Path) {
    if (FisMeasuring)
        return false;
    TMeasurementData Data;
    TMeasurementConfig Config = FMeasurementConfig;
    // The import fills a cleared copy. The live configuration changes only when both the import
    // and ReplaceData succeed.
    Config.clearData();
    return ImportData::Execute(Path, Config, Data) && ReplaceData(Data, Config);
}

bool TStraightnessController::SaveFile(const std::filesystem::path& Path) {
    if (FisMeasuring)
        return false;
    TMeasurementData Data;
    CopyDataTo(Data);
    // This export uses the live configuration directly, unlike the dialog save, which passes a
    // copy.
    if (!ExportData::Execute(Path, FMeasurementConfig, Data))
        return false;
    std::lock_guard Lock(FLock);
    FMeasurementData.measurementInfo().SetFileName(Data.measurementInfo().FileName());
    return true;
}

} // namespace kyr5
