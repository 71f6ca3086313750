// Evaluation, rotation, centre trends and files of TCircleSeriesController.
#include <spdlog/spdlog.h>
#include <string>

#include "Common/Log.h"
#include "Evaluation/EvaluationError.h"
#include "Measurement/CircleSeriesController.h"

namespace kyr5 {

namespace {

// The place of a trend's uncertainty: X then Y per method index.
std::size_t TrendSlot(int Method, bool IsX) {
    // The slot is the method index times two, plus 0 for X or 1 for Y. For example, least squares
    // (1) for Y gives 1*2+1 = 3, so indices 0..2 fill the six slots.
    return static_cast<std::size_t>(Method) * 2 + (IsX ? 0 : 1);
}

} // namespace

void TCircleSeriesController::clearData() {
    std::lock_guard Lock(FSeriesLock);
    ClearAllLocked();
}

// The caller holds the series lock. Clears the series, the evaluation, the stage, the debug
// record, the centre lists and the trends, and resets the file name and the saved flag.
void TCircleSeriesController::ClearAllLocked() {
    ClearSeriesLocked();
    FCircleErrorController.clearData();
    FAveragingApplied = false;
    // With the stage at 0, the next start does not count as following a completed measurement.
    FCurrentMeasuringStage = 0;
    DBG->clearData();
    FMeasurementInfo.SetFileName(DefaultFileName());
    SetDataSaved(false);
    for (TPointList* List : {&FXZPointList, &FYZPointList, &FLSMXZPointList, &FLSMYZPointList,
                             &FEPXZPointList, &FEPYZPointList, &FMZXZPointList, &FMZYZPointList})
        List->clear();
    FTrendUncertainties = {};
    // Derived controllers drop their stored trends here, matching the zeroed uncertainties.
    ClearTrends();
}

void TCircleSeriesController::evaluateDataForOneSeries(int index) {
    std::lock_guard Lock(FSeriesLock);
    EvaluateOneLocked(index);
}

void TCircleSeriesController::evaluateDataForLastSeries() {
    std::lock_guard Lock(FSeriesLock);
    EvaluateLastSeriesLocked();
}

void TCircleSeriesController::EvaluateLastSeriesLocked() {
    // Nothing is evaluated when there are no series; otherwise the last index is size-1.
    if (!FSeriesData.empty())
        EvaluateOneLocked(static_cast<int>(FSeriesData.size()) - 1);
}

void TCircleSeriesController::evaluateDataForAllSeries() {
    std::lock_guard Lock(FSeriesLock);
    EvaluateAllSeriesLocked();
}

void TCircleSeriesController::EvaluateOneLocked(int Index) {
    // A failed circle fit is only logged; the centre lists and trends are still refreshed from
    // what the evaluation holds.
    if (!FCircleErrorController.evaluateDataForOneSeries(Index))
        LogEvaluationFailure();
    AfterEvaluationLocked();
}

void TCircleSeriesController::LogEvaluationFailure() const {
    // A negative FailedSeries means the failure lies in the centre trend rather than in one
    // circle, so the message names no series.
    const int Series = FCircleErrorController.FailedSeries();
    const std::string Error = EvaluationErrorText(FCircleErrorController.LastError());
    if (Series < 0)
        Log().warn("The centre trend could not be evaluated: {}", Error);
    else
        Log().warn("The circle of series {} could not be evaluated: {}", Series, Error);
}

// Every series once: the centres collected by earlier evaluations are dropped first, so
// each series contributes its centre exactly once.
void TCircleSeriesController::EvaluateAllSeriesLocked() {
    FCircleErrorController.clearData();
    if (!FCircleErrorController.evaluateDataForAllSeries())
        LogEvaluationFailure();
    AfterEvaluationLocked();
}

void TCircleSeriesController::AfterEvaluationLocked() {
    // Recorded at each evaluation, so IsAveragingApplied reports the mode the results were made
    // with even if the switch changes later.
    FAveragingApplied = FRNDT;
    refreshCenterLists();
    evaluateStatistics();
}

void TCircleSeriesController::rotateData(double angle) {
    std::lock_guard Lock(FSeriesLock);
    // The collected centres are dropped first, so each series contributes one centre from this
    // pass.
    FCircleErrorController.clearData();
    for (std::size_t i = 0; i < FSeriesData.size(); ++i) {
        // The smoother is reset for each series so that buckets from the previous series do not
        // carry into the next fit.
        FCircleErrorController.CircleSmoother().clearData();
        if (!FCircleErrorController.rotateAndEvaluateDataForOneSeries(angle, static_cast<int>(i)))
            LogEvaluationFailure();
    }
    AfterEvaluationLocked();
}

void TCircleSeriesController::resetDataRotation() {
    std::lock_guard Lock(FSeriesLock);
    FCircleErrorController.clearData();
    for (std::size_t i = 0; i < FSeriesData.size(); ++i) {
        FCircleErrorController.CircleSmoother().clearData();
        // The evaluated points are restored from the raw copy, which undoes an earlier rotation
        // and the averaging's Y scaling before evaluation.
        FSeriesData[i]->PointListXYZ() = FSeriesData[i]->PointListXYZRaw();
        if (!FCircleErrorController.evaluateDataForOneSeries(static_cast<int>(i)))
            LogEvaluationFailure();
    }
    AfterEvaluationLocked();
}

void TCircleSeriesController::SetRndtMode(bool Value) {
    std::lock_guard Lock(FSeriesLock);
    FRNDT = Value;
    // The bucket is 5 degrees with averaging and 1 without. Nothing is re-evaluated here; the
    // setting applies from the next evaluation.
    FCircleErrorController.SetAngleRangeToSmooth(Value ? 5.0 : 1.0);
    FCircleErrorController.SetRndtMode(Value);
}

bool TCircleSeriesController::IsAveragingApplied() const {
    std::lock_guard Lock(FSeriesLock);
    return FAveragingApplied;
}

void TCircleSeriesController::refreshCenterLists() {
    const TPointList& Centres = FCircleErrorController.CentersAndZ();
    // Fewer than two centres leave the previous lists in place, since no line can be fitted to one
    // point.
    if (Centres.size() <= 1)
        return;
    FXZPointList.clear();
    FYZPointList.clear();
    for (const TDPoint3D& Centre : Centres) {
        // Z goes into X and the centre coordinate into Y, so the line evaluators fit centre offset
        // against axial position. For example, centre (0.2, -0.1) at Z 40 gives (40, 0.2, 0) and
        // (40, -0.1, 0).
        FXZPointList.emplace_back(Centre.Z, Centre.X, 0.0);
        FYZPointList.emplace_back(Centre.Z, Centre.Y, 0.0);
    }
}

void TCircleSeriesController::evaluateStatistics() {
    // Trends are refitted only when at least two centres exist; otherwise the earlier fitted lists
    // and uncertainties stay.
    if (FXZPointList.size() <= 1 || FYZPointList.size() <= 1)
        return;
    for (TPointList* List : {&FLSMXZPointList, &FLSMYZPointList, &FEPXZPointList, &FEPYZPointList,
                             &FMZXZPointList, &FMZYZPointList})
        List->clear();
    // Every slot is reset, so a method that fails below has a default uncertainty rather than an
    // old one.
    FTrendUncertainties = {};
    FitLine(TTrendMethod::_tm_least_squares, true, FXZPointList, FLSMXZPointList);
    FitLine(TTrendMethod::_tm_least_squares, false, FYZPointList, FLSMYZPointList);
    FitLine(TTrendMethod::_tm_end_points, true, FXZPointList, FEPXZPointList);
    FitLine(TTrendMethod::_tm_end_points, false, FYZPointList, FEPYZPointList);
    FitLine(TTrendMethod::_tm_minimum_zone, true, FXZPointList, FMZXZPointList);
    FitLine(TTrendMethod::_tm_minimum_zone, false, FYZPointList, FMZYZPointList);
}

// One reference line through the centres with the circle evaluation's line evaluators. A
// line that cannot be fitted (all centres at one Z) leaves its list empty and a zero trend.
void TCircleSeriesController::FitLine(TTrendMethod Method, bool IsX, const TPointList& Centres,
                                      TPointList& Fitted) {
    bool Ok = false;
    double Slope = 0;
    double Offset = 0;
    TEvaluationError Error = TEvaluationError::_ee_none;
    if (Method == TTrendMethod::_tm_least_squares) {
        TLeastSquareMethod& Line = FCircleErrorController.LeastSquareMethod();
        Line.Init(Centres);
        Ok = Line.run();
        Fitted = Ok ? Line.ReturnFittedPointList() : TPointList{};
        Slope = Line.SlopeAngleInMMOverM();
        Offset = Line.FreeWord();
        Error = Line.LastError();
    } else if (Method == TTrendMethod::_tm_end_points) {
        TEndedPointsMethod& Line = FCircleErrorController.EndedPointsMethod();
        Line.init(Centres);
        Ok = Line.run();
        Fitted = Ok ? Line.ReturnFittedPointList() : TPointList{};
        Slope = Line.SlopeAngleInMMOverM();
        Offset = Line.FreeWordEndPointsLine();
        Error = Line.LastError();
    } else {
        TMinZone2DExtended& Zone = FCircleErrorController.MinZoneMethod();
        Zone.init(Centres);
        Ok = Zone.run();
        Fitted = Ok ? Zone.ReturnFittedPointList() : TPointList{};
        // The minimum zone's slope and offset are read only after a successful run. The other two
        // methods read theirs regardless, and a failure zeroes them below.
        Slope = Ok ? Zone.SlopeAngleInMMOverM() : 0.0;
        // The offset is the mean line's value at Z = 0.
        Offset = Ok ? Zone.MeanLine().GetY(0) : 0.0;
        Error = Zone.LastError();
    }
    if (!Ok) {
        Log().warn("Centre trend ({}) could not be fitted: {}", static_cast<int>(Method),
                   EvaluationErrorText(Error));
        // A failed fit reports a zero trend to StoreTrend.
        Slope = Offset = 0;
    }
    StoreTrend(Method, IsX, Slope, Offset);
    // The uncertainty is computed only for a fitted line, because it needs the fitted deviations.
    if (Ok)
        FTrendUncertainties[TrendSlot(static_cast<int>(Method), IsX)] =
            CentreTrendUncertainty(Method, IsX, Centres, Fitted);
}

// The trend line's weights on the centres and the centres' uncertainties from their circle
// fits; the minimum zone finds its supporting centres from the fitted deviations.
TLineUncertainty TCircleSeriesController::CentreTrendUncertainty(TTrendMethod Method, bool IsX,
                                                                 const TPointList& Centres,
                                                                 const TPointList& Fitted) const {
    const TPointList& Uncertainties = FCircleErrorController.CentreUncertainties();
    // Centres and their uncertainties must pair one to one; a size mismatch returns a
    // default-constructed uncertainty.
    if (Uncertainties.size() != Centres.size())
        return {};
    std::vector<double> uCentre;
    for (const TDPoint3D& u : Uncertainties)
        uCentre.push_back(IsX ? u.X : u.Y);
    std::vector<double> Deviations;
    // The deviations are the Y values of the fitted list.
    for (const TDPoint3D& P : Fitted)
        Deviations.push_back(P.Y);
    // The cast requires TTrendMethod's values to match the corresponding TLineReference values.
    return PropagateLine(ReferenceWeights(static_cast<TLineReference>(Method), Centres, Deviations),
                         uCentre);
}

TLineUncertainty TCircleSeriesController::TrendUncertainty(int idx, bool IsX) const {
    // An index outside 0..2 returns a default uncertainty without taking the lock.
    if (idx < 0 || idx > 2)
        return {};
    std::lock_guard Lock(FSeriesLock);
    return FTrendUncertainties[TrendSlot(idx, IsX)];
}

bool TCircleSeriesController::checkIfDataSaved() const {
    // Data of a measurement whose stage differs from the configured count always counts as saved;
    // only a completed measurement uses the base's saved flag.
    if (FCurrentMeasuringStage != FMeasurementConfig.NumberOfStages())
        return true;
    return TBasicMeasController::checkIfDataSaved();
}

bool TCircleSeriesController::loadFile(const std::filesystem::path& path) {
    // A pending stop is completed first, and loading is refused while capture still runs.
    FinishPendingStop();
    if (MeasurementDetectorState() != _mds_idle)
        return false;
    clearData();
    const bool Loaded = FImportExportDataController.loadFromFileAndEvaluateData(path, *this);
    // The data is marked saved whether or not the file gave data.
    SetDataSaved(true);
    return Loaded;
}

bool TCircleSeriesController::saveFile(const std::filesystem::path& path) {
    bool Saved = false;
    {
        std::lock_guard Lock(FSeriesLock);
        // Writing under the lock keeps the receiving thread from appending points while the file
        // is written.
        Saved = FImportExportDataController.saveToFile(path, *this);
    }
    if (Saved)
        SetDataSaved(true);
    return Saved;
}

void TCircleSeriesController::AppendSeries(const TSeriesData& Series) {
    std::lock_guard Lock(FSeriesLock);
    // The copy is appended without evaluation and without a stage change.
    FSeriesData.push_back(std::make_unique<TSeriesData>(Series));
}

std::unique_ptr<TSeriesData> TCircleSeriesController::CutSeries(const TSeriesData& Source,
                                                                const TIndexRange& Range,
                                                                double Z) const {
    auto Series = std::make_unique<TSeriesData>();
    // The raw and evaluated lists are cut with the same range and both given Z, so
    // resetDataRotation can later restore the cut points.
    Series->PointListXYZRaw() = CutPoints(Source.PointListXYZRaw(), Range, Z);
    Series->PointListXYZ() = CutPoints(Source.PointListXYZ(), Range, Z);
    return Series;
}

void TCircleSeriesController::ReplaceLastSeriesLocked(std::vector<std::unique_ptr<TSeriesData>> Cut,
                                                      int Stage) {
    // Requires at least one series. The last series, which is the recording, is replaced by the
    // cut pieces; then every series is evaluated again and the stage is set to the caller's count.
    FSeriesData.pop_back();
    for (auto& Series : Cut)
        FSeriesData.push_back(std::move(Series));
    EvaluateAllSeriesLocked();
    FCurrentMeasuringStage = Stage;
}

TCentreLists TCircleSeriesController::CentreLists() const {
    std::lock_guard Lock(FSeriesLock);
    // Copies are taken under the lock, so the caller gets one consistent set of lists.
    return {FXZPointList,    FYZPointList,   FLSMXZPointList,
            FLSMYZPointList, FEPXZPointList, FEPYZPointList,
            FMZXZPointList,  FMZYZPointList, FCircleErrorController.CentersAndZ()};
}

} // namespace kyr5
