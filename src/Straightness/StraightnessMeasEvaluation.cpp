// Evaluation, rotation and files of TStraightnessMeasController.
#include <cmath>
#include <numbers>
#include <spdlog/spdlog.h>

#include "Common/Log.h"
#include "Common/Markers.h"
#include "Common/TolerantCompare.h"
#include "Straightness/ReferenceFit.h"
#include "Straightness/StraightnessMeasController.h"

namespace kyr5 {

namespace {

// The X and Y profiles of points (x, y, position): (position, x, 0) and (position, y, 0).
void SplitProfiles(const TPointList& Points, TPointList& XZ, TPointList& YZ) {
    // Both profiles come from the same point list, so their positions match point for point.
    XZ = RunProfile(Points, true);
    YZ = RunProfile(Points, false);
}

TPointList Fitted(int Method, const TPointList& Profile) {
    TPointList Result;
    TEvaluationError Error = TEvaluationError::_ee_none;
    // On failure this logs and returns Result as FitReference left it, and the caller goes on with
    // the remaining fits.
    if (!FitReference(Method, Profile, Result, Error))
        Log().warn("Straightness series: reference {} could not be laid: {}", Method,
                   EvaluationErrorText(Error));
    return Result;
}

} // namespace

void TStraightnessMeasController::clearData() {
    // Clearing under the series lock keeps a capture from appending to a list while it is being
    // cleared. The data is then marked unsaved.
    std::lock_guard Lock(FSeriesLock);
    FCircleErrorController.clearData();
    SetDataSaved(false);
    ClearSeriesLocked();
}

void TStraightnessMeasController::evaluateDataForOneSeries(int index) {
    std::lock_guard Lock(FSeriesLock);
    // An index outside the list is ignored.
    if (index >= 0 && static_cast<std::size_t>(index) < FSeriesData.size())
        EvaluateSeriesLocked(static_cast<std::size_t>(index));
}

void TStraightnessMeasController::evaluateDataForLastSeries() {
    std::lock_guard Lock(FSeriesLock);
    if (!FSeriesData.empty())
        EvaluateSeriesLocked(FSeriesData.size() - 1);
}

void TStraightnessMeasController::evaluateDataForAllSeries() {
    std::lock_guard Lock(FSeriesLock);
    for (std::size_t i = 0; i < FSeriesData.size(); ++i)
        EvaluateSeriesLocked(i);
}

// The slopes of the series' points against the position, then both profiles (after the
// noise reduction when it is on) and their three reference fits.
void TStraightnessMeasController::EvaluateSeriesLocked(std::size_t Index) {
    TSeriesData& S = *FSeriesData[Index];
    // With fewer than two points in either plane, the series keeps its previous statistic.
    if (S.PointListXZ().size() < 2 || S.PointListYZ().size() < 2)
        return;
    // A slope failure is only logged, and the profiles are still fitted.
    if (FCircleErrorController.evaluateSlope(S.PointListXYZ())) {
        S.SetSlopeXInRadians(FCircleErrorController.XSlopeInRadians());
        S.SetSlopeYInRadians(FCircleErrorController.YSlopeInRadians());
        S.SetSlopeXInMMOverM(FCircleErrorController.XSlopeInMMOverM());
        S.SetSlopeYInMMOverM(FCircleErrorController.YSlopeInMMOverM());
    } else {
        Log().warn("Straightness series {}: slopes could not be evaluated: {}", Index,
                   EvaluationErrorText(FCircleErrorController.LastError()));
    }
    TPointList XZ = S.PointListXZ();
    TPointList YZ = S.PointListYZ();
    if (FisAveragingSet) {
        TAirNoiseCanceling Reducer;
        TPointList Reduced;
        // The reduction works on the rotated point list and is then split into both profiles. If
        // it fails, the unreduced plane lists are used.
        if (Reducer.Reduce(S.PointListXYZ(), FAlpha, 0, Reduced))
            SplitProfiles(Reduced, XZ, YZ);
        else
            Log().warn("Straightness series {}: noise reduction failed: {}", Index,
                       EvaluationErrorText(Reducer.LastError()));
    }
    TStatisticData& St = S.Statistic();
    // Method numbers are 1 least squares, 0 end points and 2 minimum zone, the same codes
    // ResolveStatistic accepts.
    St.SetLSMPointListXZ(Fitted(1, XZ));
    St.SetLSMPointListYZ(Fitted(1, YZ));
    St.SetEPPointListXZ(Fitted(0, XZ));
    St.SetEPPointListYZ(Fitted(0, YZ));
    St.SetMZPointListXZ(Fitted(2, XZ));
    St.SetMZPointListYZ(Fitted(2, YZ));
    // The profiles are moved only after every fit has read them.
    St.RAWPointListXZ() = std::move(XZ);
    St.RAWPointListYZ() = std::move(YZ);
}

void TStraightnessMeasController::RebuildPlaneListsLocked(TSeriesData& Series) {
    SplitProfiles(Series.PointListXYZ(), Series.PointListXZ(), Series.PointListYZ());
}

// Each series is turned by the chosen angle plus the detector's roll recorded at its own
// start: the roll is an absolute reading, so adding up the rolls of earlier series would
// turn every later series too far.
void TStraightnessMeasController::rotateData(double Angle) {
    std::lock_guard Lock(FSeriesLock);
    // With Angle 2 and a roll of 0.5, Turn is 2.5 degrees. If the roll is the missing value, Turn
    // is just 2.
    const double Base = TolerantEqual(Angle, kMissingValue) ? 0.0 : Angle;
    for (std::size_t i = 0; i < FSeriesData.size(); ++i) {
        TSeriesData& S = *FSeriesData[i];
        if (S.PointListXYZRaw().empty())
            continue;
        const double Turn = TolerantEqual(S.Roll(), kMissingValue) ? Base : Base + S.Roll();
        const double a = Turn * std::numbers::pi / 180.0;
        const double c = std::cos(a);
        const double s = std::sin(a);
        TPointList& Rotated = S.PointListXYZ();
        // Rebuilt from the raw points each time, so repeated rotations replace each other instead
        // of adding up.
        Rotated.clear();
        for (const TDPoint3D& P : S.PointListXYZRaw())
            Rotated.emplace_back(P.X * c + P.Y * s, -P.X * s + P.Y * c, P.Z);
        RebuildPlaneListsLocked(S);
        EvaluateSeriesLocked(i);
    }
}

void TStraightnessMeasController::resetDataRotation() {
    std::lock_guard Lock(FSeriesLock);
    for (std::size_t i = 0; i < FSeriesData.size(); ++i) {
        TSeriesData& S = *FSeriesData[i];
        if (S.PointListXYZRaw().empty())
            continue;
        // Series without raw points are skipped, as in rotateData.
        S.PointListXYZ() = S.PointListXYZRaw();
        RebuildPlaneListsLocked(S);
        EvaluateSeriesLocked(i);
    }
}

std::optional<TPointList>
TStraightnessMeasController::ResolveStatistic(int SeriesIndex, int methodType, int seriesField) {
    std::lock_guard Lock(FSeriesLock);
    // Every series is re-evaluated before the one requested is read, so the answer reflects the
    // current rotation and settings.
    for (std::size_t i = 0; i < FSeriesData.size(); ++i)
        EvaluateSeriesLocked(i);
    if (SeriesIndex < 0 || static_cast<std::size_t>(SeriesIndex) >= FSeriesData.size() ||
        seriesField < 0 || seriesField > 1)
        return std::nullopt;
    const TStatisticData& St = FSeriesData[static_cast<std::size_t>(SeriesIndex)]->Statistic();
    const bool X = seriesField == 0;
    switch (methodType) {
    case 0:
        return X ? St.EPPointListXZ() : St.EPPointListYZ();
    case 1:
        return X ? St.LSMPointListXZ() : St.LSMPointListYZ();
    case 2:
        return X ? St.MZPointListXZ() : St.MZPointListYZ();
    case 3:
        return X ? St.RAWPointListXZ() : St.RAWPointListYZ();
    default:
        return std::nullopt;
    }
}

bool TStraightnessMeasController::saveFile(const std::filesystem::path& path) {
    bool Saved = false;
    {
        std::lock_guard Lock(FSeriesLock);
        // The file is written under the series lock, so no capture can append while it is being
        // saved.
        Saved = FImportExportDataController.saveToFile(path, *this);
    }
    if (Saved)
        SetDataSaved(true);
    return Saved;
}

bool TStraightnessMeasController::loadFile(const std::filesystem::path& path) {
    FinishPendingStop();
    // Any pending stop completes first, and a running capture refuses the load. After the load the
    // data counts as saved, whether or not the file gave data.
    if (MeasurementDetectorState() != TMeasurementDetectorState::_mds_idle)
        return false;
    clearData();
    const bool Loaded = FImportExportDataController.loadFromFileAndEvaluateData(path, *this);
    SetDataSaved(true);
    return Loaded;
}

} // namespace kyr5
