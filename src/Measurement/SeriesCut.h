#pragma once

#include <optional>
#include <vector>

#include "Records/PointList.h"

namespace kyr5 {

// The automatic cut of a continuous recording into series. A recording starts and ends
// with the spot still; the first and the last sample-to-sample step in X that exceeds
// twice the largest step of the still phase mark where the machine started and stopped.
// Indices below are into the recording's point list; ranges are inclusive.

// A new list with the entries First ... Last; empty when Last < First. Indices outside
// the list are clipped to it.
TPointList returnInRange(const TPointList& List, int First, int Last);
// The largest Y of the entries, starting from 0.
double findMax(const TPointList& List);
// The first index (reverse: the last) whose |Y| exceeds Value; 0 when there is none.
int SeriesIndexDistanceOverRange(const TPointList& FullSeries, double Value, bool reverse);
// (i, |X[i+1] - X[i]|, 0) for i = 0 ... n - 2.
TPointList StepList(const TPointList& Points);

struct TIndexRange {
    int First = 0;
    int Last = -1;
    int Count() const { return Last >= First ? Last - First + 1 : 0; }
    bool operator==(const TIndexRange&) const = default;
};

// Where a recording starts and stops moving.
struct TMotionBounds {
    int Start = 0; // a
    int Stop = 0;  // b
    double StartThreshold = 0;
    double StopThreshold = 0;
};

// Samples of the still phase at each end taken for the thresholds (151 steps).
constexpr int kStillSteps = 151;
// Points of a reference series after the start / before the stop (601 points).
constexpr int kReferenceSpan = 600;
// The shortest recording that is cut (more points than this).
constexpr int kMinAutomaticPoints = 1600;

// Needs more than kStillSteps + 1 points.
TMotionBounds FindMotionBounds(const TPointList& Steps);

// The axial cut: the start reference (601 points from a), NumberOfStages stages of w
// points each from the middle part (a + 600 ... b - 601), the end reference (b - 600 ...
// b). None when the recording cannot be cut that way (NumberOfStages < 1, the references
// do not fit, or the middle part holds fewer points than stages).
struct TAxialCut {
    TMotionBounds Bounds;
    TIndexRange StartReference;
    std::vector<TIndexRange> Stages;
    TIndexRange EndReference;
};
std::optional<TAxialCut> PlanAxialCut(const TPointList& Points, int NumberOfStages);

// The circular cut: two turns with a pause in the middle of the recording. With
// h = (n - 1) / 2 the first series takes a ... h - 150 and the second h + 150 ... b. None
// when the start index leaves no room (a + 600 >= n): the recording is dropped.
// PauseStart / PauseEnd bound the pause (the service chart shows them).
struct TCircularCut {
    TMotionBounds Bounds;
    TIndexRange First;
    TIndexRange Second;
    int PauseStart = 0;
    int PauseEnd = 0;
};
constexpr int kCircularPauseHalf = 150;
std::optional<TCircularCut> PlanCircularCut(const TPointList& Points);

// The points of Range, each with its Z replaced by Z.
TPointList CutPoints(const TPointList& Points, const TIndexRange& Range, double Z);

} // namespace kyr5
