/*
 * Implements the zoom arithmetic for the polar charts. init records the ranges of the first press
 * and derives the bubble's radius ratio. MouseMoveStep and WheelStep turn pointer movement into a
 * TZoomStep sized by the current X range and FSensitive. Zoom applies a step and enforces limits.
 * MiddleButton cycles the sensitivity, and RestoreRanges returns the ranges stored by init.
 */
#include "Evaluation/ChartRotation.h"

#include <cmath>
#include <cstdlib>

namespace kyr5 {

double TChartRotation::init(const TChartRanges& Ranges, bool HasBubble, double FirstBubbleRadius,
                            bool FullScreenActive) {
    FIsFirstEnter = false;
    FXInitMinimum = Ranges.XMinimum;
    FXInitMaximum = Ranges.XMaximum;
    FYInitMinimum = Ranges.YMinimum;
    FYInitMaximum = Ranges.YMaximum;
    // The ratio is updated only with a bubble, a nonzero left maximum and a finite radius. Radius
    // 50 with maximum 1000 gives 0.05, or about 0.0167 in full screen.
    if (HasBubble && Ranges.YMaximum != 0.0 && std::isfinite(FirstBubbleRadius)) {
        FRadiusRatio = FirstBubbleRadius / Ranges.YMaximum;
        if (FullScreenActive) {
            FRadiusRatio /= 3.0;
        }
    }
    return Ranges.YMaximum * FRadiusRatio;
}

void TChartRotation::MiddleButton() {
    // Successive presses give 0.005, 0.015, 0.045, then 0.135 exceeds 0.08 and the sensitivity
    // wraps back to 0.005.
    FSensitive *= 3.0;
    if (FSensitive > 0.08) {
        FSensitive = kInitialSensitive;
    }
}

TChartRanges TChartRotation::RestoreRanges() const {
    return {FXInitMinimum, FXInitMaximum, FYInitMinimum, FYInitMaximum};
}

TZoomStep TChartRotation::MouseMoveStep(int PreviousY, int Y, const TChartRanges& Current,
                                        bool FullScreenActive, int ScreenWidth,
                                        int ScreenHeight) const {
    const int d = PreviousY - Y;
    // Upward movement gives positive d. With 4 pixels, an X range of 20 and sensitivity 0.005, the
    // amount is 0.4 per side.
    const double amount = std::abs(d) * (Current.XMaximum - Current.XMinimum) * FSensitive;
    TZoomStep step{d, amount, amount};
    if (FullScreenActive && ScreenHeight > 0) {
        // In full screen the X amount is stretched by the aspect ratio. A 1920×1080 screen turns
        // 0.4 into about 0.711.
        step.AmountX = amount * ScreenWidth / ScreenHeight;
    }
    return step;
}

TZoomStep TChartRotation::WheelStep(int WheelDelta, const TChartRanges& Current) const {
    const double amount = (Current.XMaximum - Current.XMinimum) * FSensitive;
    return {WheelDelta, amount, amount};
}

TZoomResult TChartRotation::Zoom(const TChartRanges& Current, const TZoomStep& Step,
                                 bool IsBubbleChart) const {
    // Only the sign of Direction counts. Its magnitude is already reflected in the amounts.
    const double sign = Step.Direction > 0 ? 1.0 : Step.Direction < 0 ? -1.0 : 0.0;
    TChartRanges next = {
        Current.XMinimum - sign * Step.AmountX, Current.XMaximum + sign * Step.AmountX,
        Current.YMinimum - sign * Step.AmountY, Current.YMaximum + sign * Step.AmountY};
    TZoomResult result;
    if (IsBubbleChart) {
        // The negated test also rejects NaN. A rejected step returns the current ranges with
        // Applied left false.
        if (!(next.YMaximum >= 499.0 && next.YMaximum <= 2020.0)) {
            result.Ranges = Current;
            result.BubbleRadius = Current.YMaximum * FRadiusRatio;
            return result;
        }
        result.BubbleRadius = next.YMaximum * FRadiusRatio;
    } else {
        const auto clampRange = [](double& minimum, double& maximum) {
            // A range of 2500 resets to -1000 … 1000. A range of 1.5 resets to -1 … 1. Each axis
            // is clamped separately.
            if (maximum - minimum > 2000.0) {
                minimum = -1000.0;
                maximum = 1000.0;
            } else if (maximum - minimum < 2.0) {
                minimum = -1.0;
                maximum = 1.0;
            }
        };
        clampRange(next.XMinimum, next.XMaximum);
        clampRange(next.YMinimum, next.YMaximum);
    }
    result.Applied = true;
    result.Ranges = next;
    return result;
}

} // namespace kyr5
