#include "Straightness/ReferenceFit.h"

#include <algorithm>

#include "Evaluation/EndedPointsMethod.h"
#include "Evaluation/LeastSquareMethod.h"
#include "Evaluation/MinZone2DExtended.h"

namespace kyr5 {

namespace {

// A fresh evaluator per profile: the end-points evaluator keeps its extremes over runs.
template <typename TFit> bool RunFit(TFit& Fit, TPointList& Fitted, TEvaluationError& Error) {
    if (!Fit.run()) {
        Error = Fit.LastError();
        return false;
    }
    Fitted = Fit.ReturnFittedPointList();
    return true;
}

// The profile less the line through its first and last point, the line taken at each
// point's position: a manual run's last stage is shorter than the others, so levelling by
// point index would tilt every deviation.
void LevelByPosition(TPointList& Fitted, const TPointList& Profile) {
    const TDPoint3D& F = Profile.front();
    const TDPoint3D& L = Profile.back();
    const double Slope = (L.Y - F.Y) / (L.X - F.X);
    for (std::size_t i = 0; i < Profile.size(); ++i)
        Fitted[i].Y = Profile[i].Y - (F.Y + Slope * (Profile[i].X - F.X));
}

} // namespace

bool FitReference(int Method, const TPointList& Profile, TPointList& Fitted,
                  TEvaluationError& Error) {
    Fitted.clear();
    Error = TEvaluationError::_ee_none;
    switch (static_cast<TReferenceMethod>(Method)) {
    case TReferenceMethod::_rm_end_points: {
        // The evaluator checks the profile (two distinct end positions, finite values).
        TEndedPointsMethod Fit;
        Fit.init(Profile);
        if (!RunFit(Fit, Fitted, Error))
            return false;
        LevelByPosition(Fitted, Profile);
        return true;
    }
    case TReferenceMethod::_rm_least_squares: {
        TLeastSquareMethod Fit;
        Fit.Init(Profile);
        return RunFit(Fit, Fitted, Error);
    }
    case TReferenceMethod::_rm_minimum_zone: {
        TMinZone2DExtended Fit;
        Fit.init(Profile);
        return RunFit(Fit, Fitted, Error);
    }
    case TReferenceMethod::_rm_raw:
        Fitted = Profile;
        return true;
    }
    Error = TEvaluationError::_ee_invalid_parameter;
    return false;
}

TPointList RunProfile(const TPointList& Run, bool TakeX) {
    TPointList Profile;
    Profile.reserve(Run.size());
    for (const TDPoint3D& P : Run)
        Profile.emplace_back(P.Z, TakeX ? P.X : P.Y, 0.0);
    return Profile;
}

bool FitRunReferences(int Method, const TPointList& Run, std::vector<TPointList>& Fitted,
                      TEvaluationError& Error) {
    Fitted.assign(2, {});
    if (FitReference(Method, RunProfile(Run, true), Fitted[0], Error) &&
        FitReference(Method, RunProfile(Run, false), Fitted[1], Error))
        return true;
    Fitted.clear();
    return false;
}

double ProfileStraightness(const TPointList& Fitted) {
    if (Fitted.empty())
        return 0.0;
    const auto [Min, Max] =
        std::minmax_element(Fitted.begin(), Fitted.end(),
                            [](const TDPoint3D& a, const TDPoint3D& b) { return a.Y < b.Y; });
    return Max->Y - Min->Y;
}

} // namespace kyr5
