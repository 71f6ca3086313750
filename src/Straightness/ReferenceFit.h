#pragma once

#include <vector>

#include "Evaluation/EvaluationError.h"
#include "Records/PointList.h"

namespace kyr5 {

// The reference methods of a straightness profile, by the index the screens and the
// report use.
enum class TReferenceMethod : int {
    _rm_end_points = 0,
    _rm_least_squares = 1,
    _rm_minimum_zone = 2,
    _rm_raw = 3,
};

// Refers a profile of (position, deviation) points to the reference line of Method: the
// end-points line (the levelled profile), the least-squares line (the residuals) or the
// centre line of the minimum zone (the vertical deviations); _rm_raw gives the profile
// unchanged. False, with Error and Fitted empty, when the line cannot be laid (too few
// points, all positions equal, values that are not finite) or Method is unknown.
bool FitReference(int Method, const TPointList& Profile, TPointList& Fitted,
                  TEvaluationError& Error);

// One profile of a run of (x, y, position) points: (position, x) when TakeX, else
// (position, y).
TPointList RunProfile(const TPointList& Run, bool TakeX);

// Both profiles of a run, X then Y, each referred to the reference line of Method. False,
// with Error and Fitted empty, when either line cannot be laid.
bool FitRunReferences(int Method, const TPointList& Run, std::vector<TPointList>& Fitted,
                      TEvaluationError& Error);

// The straightness of a referred profile: largest minus smallest deviation; 0 when empty.
double ProfileStraightness(const TPointList& Fitted);

} // namespace kyr5
