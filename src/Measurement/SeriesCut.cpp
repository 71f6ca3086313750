/*
 * Cuts a continuous recording into series at the points where X starts and stops changing.
 * StepList turns the points into step sizes. FindMotionBounds derives thresholds from the still
 * phases at both ends and finds the first and last step above them. PlanAxialCut and
 * PlanCircularCut turn those bounds into index ranges, which CutPoints copies with a new Z.
 */
#include "Measurement/SeriesCut.h"

#include <algorithm>
#include <cmath>

namespace kyr5 {

namespace {

int LastIndex(const TPointList& List) {
    return static_cast<int>(List.size()) - 1;
}

} // namespace

TPointList returnInRange(const TPointList& List, int First, int Last) {
    First = std::max(First, 0);
    Last = std::min(Last, LastIndex(List));
    if (Last < First)
        return {};
    return TPointList(List.begin() + First, List.begin() + Last + 1);
}

double findMax(const TPointList& List) {
    double Max = 0;
    for (const TDPoint3D& Point : List)
        Max = std::max(Max, Point.Y);
    return Max;
}

int SeriesIndexDistanceOverRange(const TPointList& FullSeries, double Value, bool reverse) {
    const int Count = static_cast<int>(FullSeries.size());
    for (int k = 0; k < Count; ++k) {
        const int i = reverse ? Count - 1 - k : k;
        if (std::fabs(FullSeries[static_cast<std::size_t>(i)].Y) > Value)
            return i;
    }
    return 0;
}

TPointList StepList(const TPointList& Points) {
    TPointList Steps;
    for (std::size_t i = 0; i + 1 < Points.size(); ++i)
        Steps.emplace_back(static_cast<double>(i), std::fabs(Points[i + 1].X - Points[i].X), 0.0);
    return Steps;
}

TMotionBounds FindMotionBounds(const TPointList& Steps) {
    TMotionBounds Bounds;
    const int Last = LastIndex(Steps);
    // Steps 0 ... 150 count as still. A largest still step of 0.01 gives a threshold of 0.02, and
    // Start is the first step larger than that.
    Bounds.StartThreshold = 2 * findMax(returnInRange(Steps, 0, kStillSteps - 1));
    Bounds.Start = SeriesIndexDistanceOverRange(Steps, Bounds.StartThreshold, false);
    // The same test from the other end: the last 151 steps give the stop threshold, and the search
    // runs backwards.
    Bounds.StopThreshold = 2 * findMax(returnInRange(Steps, Last - (kStillSteps - 1), Last));
    Bounds.Stop = SeriesIndexDistanceOverRange(Steps, Bounds.StopThreshold, true);
    return Bounds;
}

std::optional<TAxialCut> PlanAxialCut(const TPointList& Points, int NumberOfStages) {
    const int n = static_cast<int>(Points.size());
    // n must exceed 152 so that both 151-step still windows fit into the n - 1 steps.
    if (NumberOfStages < 1 || n <= kStillSteps + 1)
        return std::nullopt;
    TAxialCut Cut;
    Cut.Bounds = FindMotionBounds(StepList(Points));
    const int a = Cut.Bounds.Start;
    const int b = Cut.Bounds.Stop;
    const int MiddleFirst = a + kReferenceSpan;
    const int MiddleLast = b - kReferenceSpan - 1;
    // Example: a = 100 and b = 5100 give a middle part of 700 ... 4499, which is 3800 points. With
    // 3 stages w = 1266, and the last 2 middle points go into no stage.
    const int w = (MiddleLast - MiddleFirst + 1) / NumberOfStages;
    // The references must lie inside the recording and every stage needs points.
    if (MiddleFirst >= n || b - kReferenceSpan < 0 || w < 1)
        return std::nullopt;
    Cut.StartReference = {a, a + kReferenceSpan};
    for (int k = 0; k < NumberOfStages; ++k)
        Cut.Stages.push_back({MiddleFirst + k * w, MiddleFirst + k * w + w - 1});
    Cut.EndReference = {b - kReferenceSpan, b};
    return Cut;
}

std::optional<TCircularCut> PlanCircularCut(const TPointList& Points) {
    const int n = static_cast<int>(Points.size());
    if (n <= kStillSteps + 1)
        return std::nullopt;
    const TPointList Steps = StepList(Points);
    TCircularCut Cut;
    Cut.Bounds = FindMotionBounds(Steps);
    if (Cut.Bounds.Start + kReferenceSpan >= n)
        return std::nullopt;
    // With n = 3001, h = 1500: the first series ends at 1350 and the second starts at 1650.
    const int h = (n - 1) / 2;
    Cut.First = {Cut.Bounds.Start, h - kCircularPauseHalf};
    Cut.Second = {h + kCircularPauseHalf, std::min(Cut.Bounds.Stop, n - 1)};
    // The pause: the same step test on both halves against twice the largest of the 71
    // steps around the middle.
    const double PauseThreshold = 2 * findMax(returnInRange(Steps, h - 35, h + 35));
    const TPointList FirstHalf = returnInRange(Steps, 0, h);
    const TPointList SecondHalf = returnInRange(Steps, h, LastIndex(Steps));
    Cut.PauseStart = SeriesIndexDistanceOverRange(FirstHalf, PauseThreshold, true);
    // SecondHalf starts at step h, so its index is shifted by h. PauseStart needs no shift because
    // FirstHalf starts at 0.
    Cut.PauseEnd = h + SeriesIndexDistanceOverRange(SecondHalf, PauseThreshold, false);
    return Cut;
}

TPointList CutPoints(const TPointList& Points, const TIndexRange& Range, double Z) {
    TPointList Cut = returnInRange(Points, Range.First, Range.Last);
    for (TDPoint3D& Point : Cut)
        Point.Z = Z;
    return Cut;
}

} // namespace kyr5
