#include "Evaluation/DriftCheck.h"

#include <cmath>

namespace kyr5 {

TDriftCheck::TDriftCheck(TDriftSettings settings) : FSettings(settings) {}

void TDriftCheck::Clear() {
    FWindow.clear();
    FFirstMs.reset();
    FStatus = {};
}

void TDriftCheck::Add(std::uint64_t tMs, double xUm, double yUm) {
    if (!std::isfinite(xUm) || !std::isfinite(yUm))
        return;
    if (!FWindow.empty() && tMs < FWindow.back().T)
        return; // out of order: a sample from before the last one says nothing new
    if (!FFirstMs)
        FFirstMs = tMs;
    FWindow.push_back({tMs, xUm, yUm});
    while (FWindow.front().T + FSettings.WindowMs < tMs)
        FWindow.pop_front();
    Evaluate(tMs);
}

// Slopes of both coordinates over the window, in two passes about the means so that long
// runs (large times) lose no precision.
void TDriftCheck::Evaluate(std::uint64_t tMs) {
    const double n = static_cast<double>(FWindow.size());
    const std::uint64_t origin = FWindow.front().T;
    double meanT = 0, meanX = 0, meanY = 0;
    for (const TSample& s : FWindow) {
        meanT += static_cast<double>(s.T - origin);
        meanX += s.X;
        meanY += s.Y;
    }
    meanT /= n;
    meanX /= n;
    meanY /= n;
    double stt = 0, stx = 0, sty = 0;
    for (const TSample& s : FWindow) {
        const double dt = static_cast<double>(s.T - origin) - meanT;
        stt += dt * dt;
        stx += dt * (s.X - meanX);
        sty += dt * (s.Y - meanY);
    }
    constexpr double kMsPerMin = 60000.0;
    FStatus.RateXUmPerMin = stt > 0 ? stx / stt * kMsPerMin : 0;
    FStatus.RateYUmPerMin = stt > 0 ? sty / stt * kMsPerMin : 0;
    FStatus.RateUmPerMin = std::hypot(FStatus.RateXUmPerMin, FStatus.RateYUmPerMin);
    FStatus.WindowFilled = tMs - *FFirstMs >= FSettings.WindowMs;
    if (!FStatus.WindowFilled || FStatus.RateUmPerMin > FSettings.ThresholdUmPerMin) {
        FStatus.BelowSinceMs.reset();
        FStatus.Stable = false;
        return;
    }
    if (!FStatus.BelowSinceMs)
        FStatus.BelowSinceMs = tMs;
    FStatus.Stable = tMs - *FStatus.BelowSinceMs >= FSettings.HoldMs;
    if (FStatus.Stable && !FStatus.StableAfterMs)
        FStatus.StableAfterMs = tMs - *FFirstMs;
}

} // namespace kyr5
