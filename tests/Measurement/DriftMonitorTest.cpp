#include "Measurement/DriftMonitor.h"

#include <cmath>
#include <gtest/gtest.h>
#include <iostream>

#include "SimulatedMeasurementRig.h"
#include "Simulator/ScenarioBuilder.h"

namespace kyr5 {
namespace {

constexpr double kMin = 60000.0;

// A laser warming up on the simulated set: the spot settles exponentially by (40, -25) um
// with a time constant of 8 minutes. Its drift rate |A|/tau * exp(-t/tau) falls to 1 um/min at
// t = tau * ln(|A| / (tau * 1 um/min)); with a hold of 2 minutes the scenario says "stable"
// at that time plus 2 minutes. The check, fed through the real link threads, says so within
// 10 % of that time.
TEST(DriftMonitor, ReportsAWarmUpStableWhenTheScenarioSays) {
    const double amplitude = std::hypot(40.0, -25.0);
    const double tau = 8.0; // minutes
    const TDriftSettings settings{static_cast<std::uint64_t>(2 * kMin), 1.0,
                                  static_cast<std::uint64_t>(2 * kMin)};
    const double expected = tau * std::log(amplitude / tau) + 2.0; // minutes

    test::TSimulatedMeasurementRig rig(TScenarioBuilder("warm-up")
                                           .Static(150, -80)
                                           .Noise(0.3)
                                           .WarmUp(40, -25, tau * kMin)
                                           .Hold(60000)
                                           .Loop()
                                           .Build());
    ASSERT_TRUE(rig.Connected);
    TDriftMonitor monitor(rig.Detector.FXYData, rig.SimClock, settings);
    ASSERT_TRUE(rig.StartStream(10, 0));
    const double start = rig.ScenarioMs();
    monitor.Restart(settings); // positions from the stream's start on
    std::optional<double> stableAt;
    std::optional<double> rateAtTenMinutes;
    while (!stableAt && rig.ScenarioMs() < start + 30 * kMin) {
        ASSERT_TRUE(rig.RunTo(rig.ScenarioMs() + 1000));
        const TDriftStatus status = monitor.Status();
        if (!rateAtTenMinutes && rig.ScenarioMs() >= start + 10 * kMin)
            rateAtTenMinutes = status.RateUmPerMin;
        if (status.Stable)
            stableAt = static_cast<double>(*status.StableAfterMs) / kMin;
    }
    ASSERT_TRUE(stableAt) << "never stable";
    EXPECT_NEAR(*stableAt, expected, 0.1 * expected);
    std::cout << "stable after " << *stableAt << " min; the scenario says " << expected << " min\n";
    // At 10 minutes the beam still drifts by about |A|/tau * exp(-(10 - 1)/tau) (the fit over
    // the last two minutes sees the rate of about a minute earlier).
    ASSERT_TRUE(rateAtTenMinutes);
    EXPECT_NEAR(*rateAtTenMinutes, amplitude / tau * std::exp(-9.0 / tau), 0.15);
    EXPECT_GT(monitor.Trace(500).size(), 100u);
}

} // namespace
} // namespace kyr5
