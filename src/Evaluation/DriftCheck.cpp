#include "Evaluation/DriftCheck.h"

#include <algorithm>
#include <cmath>

namespace kyr5 {

TDriftCheck::TDriftCheck(TDriftSettings settings) : FSettings(settings) {}

void TDriftCheck::Clear() {
    FBin = {};
    FWindow.clear();
    FFirstMs.reset();
    FStatus = {};
}

void TDriftCheck::Add(std::uint64_t tMs, double xUm, double yUm) {
    if (!std::isfinite(xUm) || !std::isfinite(yUm))
        return;
    if (FBin.Count > 0 && tMs < FBin.LastT)
        return; // out of order: a sample from before the last one says nothing new
    if (!FFirstMs)
        FFirstMs = tMs;
    const std::uint64_t index = tMs / std::max<std::uint64_t>(FSettings.BinMs, 1);
    if (FBin.Count > 0 && index != FBin.Index)
        CloseBin();
    if (FBin.Count == 0) {
        FBin.Index = index;
        FBin.FirstT = tMs;
    }
    FBin.LastT = tMs;
    FBin.SumDt += static_cast<double>(tMs - FBin.FirstT);
    FBin.SumX += xUm;
    FBin.SumY += yUm;
    ++FBin.Count;
}

// A finished bin joins the window as its mean; the window drops what is older than its
// length, and the rate and the verdict are evaluated anew.
void TDriftCheck::CloseBin() {
    const double n = static_cast<double>(FBin.Count);
    const auto meanT = FBin.FirstT + static_cast<std::uint64_t>(std::llround(FBin.SumDt / n));
    FWindow.push_back({meanT, FBin.SumX / n, FBin.SumY / n});
    const std::uint64_t lastT = FBin.LastT;
    FBin = {};
    while (FWindow.size() > 1 && FWindow.front().T + FSettings.WindowMs < lastT)
        FWindow.pop_front();
    Evaluate(lastT);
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
