/*
 * Computes the squareness angle and error from two straightness runs. Each run is optionally
 * smoothed first. Its X readings are then laid out as a profile against position and fitted with
 * the chosen reference line: end points, least squares or minimum zone. The two fitted slopes,
 * plus the optic's adjustment error and 90 degrees, give the angle. Fit turns each method's run
 * and results into a TProfileFit. Profile and ResidualSeries reorder coordinates between the
 * stored layout (X, Y, position) and the fitters' layout (position, reading, 0). The slope
 * uncertainties of the two runs are combined with the adjustment uncertainty in quadrature.
 */
#include "Squareness/SquarenessEvaluation.h"

#include <cmath>
#include <spdlog/spdlog.h>

#include "Common/Log.h"
#include "Converter/AngleConverter.h"
#include "Converter/ConverterUnit1.h"
#include "Evaluation/EndedPointsMethod.h"
#include "Evaluation/LeastSquareMethod.h"
#include "Evaluation/MinZone2DExtended.h"
#include "Evaluation/ProfileUncertainty.h"

namespace kyr5 {

namespace {

// A failing run() is logged with the method's error text and gives an unfitted result. Otherwise
// the slope is kept in both arc seconds and radians, together with the fitter's deviation list.
template <typename TMethod> TProfileFit Fit(TMethod& Method) {
    TProfileFit Result;
    if (!Method.run()) {
        Log().info("Squareness: no reference line: {}", EvaluationErrorText(Method.LastError()));
        return Result;
    }
    Result.Fitted = true;
    Result.SlopeAsec = Method.SlopeAngleAsec();
    Result.SlopeRad = Method.SlopeAngle();
    Result.Deviations = Method.ReturnFittedPointList();
    return Result;
}

// (position, X reading, 0) or (position, Y reading, 0) of every point.
std::vector<TDPoint3D> Profile(const std::vector<TDPoint3D>& Serie, bool UseY) {
    std::vector<TDPoint3D> Result;
    Result.reserve(Serie.size());
    for (const TDPoint3D& P : Serie)
        Result.emplace_back(P.Z, UseY ? P.Y : P.X, 0.0);
    return Result;
}

// The deviations laid out like measured points: (deviation, 0, position).
std::unique_ptr<TMeasurementData> ResidualSeries(const std::vector<TDPoint3D>& Deviations) {
    auto Series = std::make_unique<TMeasurementData>();
    Series->Serie.reserve(Deviations.size());
    for (const TDPoint3D& D : Deviations)
        Series->Serie.emplace_back(D.Y, 0.0, D.X);
    return Series;
}

// The sources of the X profiles: the runs themselves or their smoothed copies.
bool Sources(const std::vector<TDPoint3D>& Serie, const TSquarenessEvaluationInput& Input,
             std::vector<TDPoint3D>& Source) {
    // Without averaging the run is copied unchanged.
    if (!Input.Averaging) {
        Source = Serie;
        return true;
    }
    TAirNoiseCanceling Canceling;
    // The smoothing strength comes from alpha and val. A refusal is logged, and the caller then
    // gives no result for either run.
    if (Canceling.Reduce(Serie, Input.alpha, Input.val, Source))
        return true;
    Log().info("Squareness: smoothing refused: {}", EvaluationErrorText(Canceling.LastError()));
    return false;
}

// The slope uncertainty of a fitted profile in arc seconds.
double SlopeUncertaintyAsec(statisticMethods Method, const std::vector<TDPoint3D>& Fitted,
                            const TProfileFit& Fit, const std::vector<TDPoint3D>& Measured) {
    // The uncertainty is computed from the profile that was fitted (smoothed when averaging), the
    // fit's deviations and the unsmoothed profile. An invalid result counts as 0 arc seconds.
    const TProfileUncertainty u = ReferredProfileUncertainty(static_cast<TLineReference>(Method),
                                                             Fitted, Fit.Deviations, Measured);
    if (!u.Valid)
        return 0.0;
    // The line's slope angle is taken at the fitted gradient tan(SlopeRad) and converted from
    // radians to arc seconds.
    return TAngleConverter().RadToASec(u.Line.SlopeAngle(std::tan(Fit.SlopeRad)));
}

} // namespace

TProfileFit FitProfile(statisticMethods Method, const std::vector<TDPoint3D>& Profile) {
    // sc_raw, like any value not listed, falls through to a default result with Fitted false.
    switch (Method) {
    case sc_endpoints: {
        TEndedPointsMethod EndPoints;
        EndPoints.init(Profile);
        return Fit(EndPoints);
    }
    case sc_leastsquareness: {
        TLeastSquareMethod LeastSquares;
        LeastSquares.Init(Profile);
        return Fit(LeastSquares);
    }
    case sc_minimumzone: {
        TMinZone2DExtended MinimumZone;
        MinimumZone.init(Profile);
        return Fit(MinimumZone);
    }
    case sc_raw:
        break;
    }
    return {};
}

TSquarenessResult EvaluateSquareness(const std::vector<TDPoint3D>& Serie0,
                                     const std::vector<TDPoint3D>& Serie1,
                                     const TSquarenessEvaluationInput& Input) {
    TSquarenessResult Result;
    // With fewer than two points in either run, or with sc_raw, both lists stay empty.
    if (Serie0.size() < 2 || Serie1.size() < 2 || Input.Method == sc_raw)
        return Result;
    std::vector<TDPoint3D> P;
    std::vector<TDPoint3D> Q;
    if (!Sources(Serie0, Input, P) || !Sources(Serie1, Input, Q))
        return Result;
    // Only X profiles are fitted for the angle. The Y readings are used just for the slopes at the
    // end.
    const std::vector<TDPoint3D> ProfileP = Profile(P, false);
    const std::vector<TDPoint3D> ProfileQ = Profile(Q, false);
    const TProfileFit First = FitProfile(Input.Method, ProfileP);
    const TProfileFit Second = FitProfile(Input.Method, ProfileQ);
    if (!First.Fitted || !Second.Fitted)
        return Result;
    TSquarenessUncertainty& u = Result.Uncertainty;
    u.Slope[0] = SlopeUncertaintyAsec(Input.Method, ProfileP, First, Profile(Serie0, false));
    u.Slope[1] = SlopeUncertaintyAsec(Input.Method, ProfileQ, Second, Profile(Serie1, false));
    // The three inputs are treated as uncorrelated. For example, 0.3, 0.4 and 0 arc seconds
    // combine to 0.5.
    u.Angle = std::sqrt(u.Slope[0] * u.Slope[0] + u.Slope[1] * u.Slope[1] +
                        Input.AdjustmentUncertainty * Input.AdjustmentUncertainty);
    // A NaN or infinite combination marks the uncertainty as invalid while the result itself is
    // still returned.
    u.Valid = std::isfinite(u.Angle);

    const TUnitConverter1 Converter;
    // Worked example: s1 = 2, s2 = -1.5 and an adjustment of 1 give A = 324001.5 and A - 90
    // degrees = 1.5 arc seconds. If the converter leaves arc seconds unchanged, the error is 1.5 x
    // 4.84813, about 7.27 micrometres per metre.
    const double A = First.SlopeAsec + Second.SlopeAsec + Input.AdjustmentError + kRightAngleAsec;
    const double Error =
        Converter.ConvertAngle(TUnit::_asec, A - kRightAngleAsec) * kMicrometresPerMetrePerAsec;
    Result.Residuals.push_back(ResidualSeries(First.Deviations));
    Result.Residuals.push_back(ResidualSeries(Second.Deviations));
    // The Y slopes of the runs as measured; a line that cannot be fitted reads 0.
    const TProfileFit Y0 = FitProfile(Input.Method, Profile(Serie0, true));
    const TProfileFit Y1 = FitProfile(Input.Method, Profile(Serie1, true));
    // A Y profile that cannot be fitted leaves SlopeRad at its default of 0, so the result is
    // still returned.
    Result.Values = {Converter.ConvertAngle(TUnit::_asec, A), Error, Y0.SlopeRad, Y1.SlopeRad};
    return Result;
}

} // namespace kyr5
