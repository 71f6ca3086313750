#pragma once

#include <climits>

namespace kyr5 {

// Axis ranges of a polar chart: bottom/top share X, left/right share Y.
struct TChartRanges {
    double XMinimum = 0.0;
    double XMaximum = 0.0;
    double YMinimum = 0.0;
    double YMaximum = 0.0;
};

// One zoom request: direction (> 0 widens, < 0 narrows, 0 keeps) and the amounts for the
// left (Y) and bottom (X) axes.
struct TZoomStep {
    int Direction = 0;
    double AmountY = 0.0;
    double AmountX = 0.0;
};

// The result of a zoom: whether the chart changes, its new ranges and, for a bubble
// chart, the new radius of the bubble.
struct TZoomResult {
    bool Applied = false;
    TChartRanges Ranges;
    double BubbleRadius = 0.0;
};

// Zoom of the axial and circular polar charts by mouse: the arithmetic. The chart's
// mouse handlers (the GUI) feed it the axis ranges and pointer positions and apply what
// it returns.
class TChartRotation {
public:
    static constexpr double kInitialSensitive = 0.005;
    static constexpr int kNoFullScreenTool = INT_MAX;

    // First press on a chart: keeps its ranges; the bubble radius ratio is the first
    // bubble's radius over the left maximum, divided by 3 with the full-screen tool
    // active. Returns the radius the bubble is reset to (left maximum times the ratio);
    // a left maximum of 0 keeps the previous ratio.
    double init(const TChartRanges& Ranges, bool HasBubble, double FirstBubbleRadius,
                bool FullScreenActive);
    // Middle button: the sensitivity cycles 0.005, 0.015, 0.045.
    void MiddleButton();
    // Left and right buttons together: the ranges of the first press and the bubble
    // radius for them.
    TChartRanges RestoreRanges() const;
    double RestoredBubbleRadius() const { return FYInitMaximum * FRadiusRatio; }
    // Left-button drag from PreviousY to Y (pixels, upwards widens).
    TZoomStep MouseMoveStep(int PreviousY, int Y, const TChartRanges& Current,
                            bool FullScreenActive, int ScreenWidth, int ScreenHeight) const;
    TZoomStep WheelStep(int WheelDelta, const TChartRanges& Current) const;
    // Applies a step: a bubble chart changes only while its left maximum stays within
    // 499 ... 2020; other charts fall back to -1000 ... 1000 beyond a range of 2000 and to
    // -1 ... 1 below a range of 2.
    TZoomResult Zoom(const TChartRanges& Current, const TZoomStep& Step, bool IsBubbleChart) const;

    double Sensitive() const { return FSensitive; }
    bool IsFirstEnter() const { return FIsFirstEnter; }
    void SetFullScreenToolIndex(int Index) { FFullScreenToolIndex = Index; }
    int FullScreenToolIndex() const { return FFullScreenToolIndex; }
    double RadiusRatio() const { return FRadiusRatio; }

private:
    double FSensitive = kInitialSensitive;
    bool FIsFirstEnter = true;
    double FXInitMinimum = 0.0;
    double FXInitMaximum = 0.0;
    double FYInitMinimum = 0.0;
    double FYInitMaximum = 0.0;
    double FRadiusRatio = 0.0;
    int FFullScreenToolIndex = kNoFullScreenTool;
};

} // namespace kyr5
