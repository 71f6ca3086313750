/*
 * Checks the simulated machine's motion and beam-spot model. Each test builds a scenario with
 * TScenarioBuilder, constructs a TMachineModel and samples StateAt, SpotAt, GeometricSpotAt or
 * LaserRollDeg at chosen millisecond times. Noise is set to 0 wherever exact positions are
 * compared. Expected values are worked out by hand from the geometry, with each step taking its
 * distance over its feed, converted to milliseconds.
 */
#include "Simulator/MachineModel.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

#include "Simulator/ScenarioBuilder.h"

namespace kyr5 {
namespace {

constexpr double kPi = std::numbers::pi;

TEST(MachineModel, SpindleSpotTurnsOnTheRunoutCircleAroundTheTiltedAxis) {
    TSpindleGeometry g;
    g.CentreX = 100;
    g.CentreY = -50;
    g.TiltX = 0.02; // 0.02 um per mm of Z
    g.TiltY = -0.01;
    g.Runout = 30;
    const TMachineModel model(
        TScenarioBuilder().Spindle(g).Noise(0).MoveZ(100, 6000).Spin(1000, 600).Build());
    // MoveZ takes 100 mm / 6000 mm/min = 1000 ms; then 600 rpm = one turn per 100 ms.
    EXPECT_DOUBLE_EQ(model.DurationMs(), 2000);
    EXPECT_DOUBLE_EQ(model.StateAt(500).Z, 50);
    for (const double t : {1000.0, 1025.0, 1050.0, 1100.0, 1333.0}) {
        const TSpot spot = model.SpotAt(t);
        // The tilt shifts the centre by tilt times Z: at Z = 100 this gives cx = 100 + 2 = 102 and
        // cy = -50 - 1 = -51.
        const double cx = 100 + 0.02 * 100, cy = -50 - 0.01 * 100;
        EXPECT_NEAR(std::hypot(spot.X - cx, spot.Y - cy), 30, 1e-9) << t;
        // The spin starts at 1000 ms and one turn takes 100 ms. At t = 1025 the angle is a quarter
        // turn (pi/2), so the spot sits at (102, -21).
        const double angle = 2 * kPi * (t - 1000) / 100;
        EXPECT_NEAR(spot.X, cx + 30 * std::cos(angle), 1e-9) << t;
        EXPECT_NEAR(spot.Y, cy + 30 * std::sin(angle), 1e-9) << t;
    }
    // After the spin the spindle holds its last angle.
    EXPECT_NEAR(model.SpotAt(5000).X, model.SpotAt(2000).X, 1e-9);
}

TEST(MachineModel, TravelFollowsSlopeAndProfileAndTakesTheFeedTime) {
    TLinearGeometry g;
    g.StartX = 10;
    g.SlopeX = 0.05;
    g.SlopeY = -0.02;
    g.ProfileX = {{3.0, 200, 0}};
    const TMachineModel model(
        TScenarioBuilder().Linear(g).Noise(0).Hold(1000).Travel(1, 300, 600).Build());
    // The 1000 ms hold plus 300 mm at 600 mm/min (0.5 min = 30000 ms).
    EXPECT_DOUBLE_EQ(model.DurationMs(), 1000 + 30000);
    const double t = 1000 + 15000; // half way: 150 mm
    EXPECT_DOUBLE_EQ(model.StateAt(t).AxisPos1, 150);
    const TSpot spot = model.SpotAt(t);
    // At 150 mm the profile term is 3 sin(2 pi 150 / 200) = 3 sin(1.5 pi) = -3, so X = 10 + 7.5 -
    // 3 = 14.5.
    EXPECT_NEAR(spot.X, 10 + 0.05 * 150 + 3 * std::sin(2 * kPi * 150 / 200), 1e-9);
    EXPECT_NEAR(spot.Y, -0.02 * 150, 1e-9);
}

TEST(MachineModel, SquarenessRunsAddUpToTheInjectedAngle) {
    TLinearGeometry g;
    g.SlopeX = ArcSecToSlope(4.0);
    g.SquarenessArcSec = 10;
    g.OpticErrorArcSec = 2.5;
    const TMachineModel model(
        TScenarioBuilder().Linear(g).Noise(0).Travel(1, 100, 600).Travel(2, 100, 600).Build());
    // Positions 20 and 80 mm of each run (10 s per run).
    const double s1 = SlopeToArcSec((model.SpotAt(8000).X - model.SpotAt(2000).X) / 60);
    // The second run comes through the optic mirrored; the evaluation negates it.
    const double s2 = -SlopeToArcSec((model.SpotAt(18000).X - model.SpotAt(12000).X) / 60);
    // Each run is 100 mm at 600 mm/min = 10 s, so 2000 and 8000 ms are the 20 and 80 mm points, 60
    // mm apart. The first run's slope is SlopeX alone, giving 4 arcsec.
    EXPECT_NEAR(s1, 4.0, 1e-9);
    // First slope, negated second slope and optic error must add to the squareness, so s2 = 10 - 4
    // - 2.5 = 3.5 arcsec.
    EXPECT_NEAR(s1 + s2 + g.OpticErrorArcSec, g.SquarenessArcSec, 1e-9);
}

TEST(MachineModel, SignallingMoveGoesOutHoldsAndComesBack) {
    const TMachineModel model(
        TScenarioBuilder().Static(5, 5).Noise(0).Hold(100).SignalMove(900, -300, 1000).Build());
    // Before the move starts at 100 ms, the spot sits at the static position (5, 5).
    EXPECT_DOUBLE_EQ(model.SpotAt(50).X, 5);
    // Half way through the 1000 ms signal move, the spot is offset by the full (900, -300). At the
    // end of the move it is back at (5, 5).
    EXPECT_DOUBLE_EQ(model.SpotAt(100 + 500).X, 905);
    EXPECT_DOUBLE_EQ(model.SpotAt(100 + 500).Y, -295);
    EXPECT_DOUBLE_EQ(model.SpotAt(100 + 1000).X, 5);
}

TEST(MachineModel, CircleRunsAtTheFeedInTheGivenDirection) {
    TCircleGeometry g;
    g.Radius = 1000;
    g.Ovality = 0;
    const TMachineModel model(TScenarioBuilder().Circle(g).Noise(0).CirclePath(1, -1, 600).Build());
    // 2 pi mm at 600 mm/min.
    EXPECT_NEAR(model.DurationMs(), 2 * kPi / 600 * 60000, 1e-9);
    const TSpot quarter = model.SpotAt(model.DurationMs() / 4);
    // With direction -1, the quarter-turn point lies at (0, -1000), below the centre.
    EXPECT_NEAR(quarter.X, 0, 1e-9);
    EXPECT_NEAR(quarter.Y, -1000, 1e-9);
}

TEST(MachineModel, GridVisitsRowsFromTopLeftAndDwells) {
    const TMachineModel model(
        TScenarioBuilder().GridSetup().Noise(0).Grid(3, 1000, 200, 800).Build());
    // Nine points 1000 um apart, visited row by row from the top left. Each point takes 200 + 800
    // = 1000 ms, so k * 1000 + 600 falls in point k's dwell.
    const double expected[][2] = {{-1000, 1000}, {0, 1000},      {1000, 1000}, {-1000, 0},   {0, 0},
                                  {1000, 0},     {-1000, -1000}, {0, -1000},   {1000, -1000}};
    for (int k = 0; k < 9; ++k) {
        const TSpot spot = model.SpotAt(k * 1000 + 600); // in the dwell of point k
        EXPECT_DOUBLE_EQ(spot.X, expected[k][0]) << k;
        EXPECT_DOUBLE_EQ(spot.Y, expected[k][1]) << k;
    }
}

TEST(MachineModel, NoiseRepeatsForTheSameSeedOnly) {
    const TScenario a =
        TScenarioBuilder().Seed(5).Static(0, 0).Noise(1).Turbulence(2).Hold(1000).Build();
    // Only the seed differs, so any change in the spot comes from the random stream.
    TScenario b = a;
    b.Seed = 6;
    const TMachineModel first(a), second(a), other(b);
    double sumSq = 0;
    for (int i = 0; i < 2000; ++i) {
        const double t = i * 5.0;
        // Exact equality rather than a tolerance: the same seed must repeat the noise bit for bit.
        EXPECT_EQ(first.SpotAt(t).X, second.SpotAt(t).X);
        EXPECT_NE(first.SpotAt(t).X, other.SpotAt(t).X);
        // GeometricSpotAt is the noiseless spot, so this difference holds noise and turbulence
        // alone.
        sumSq += std::pow(first.SpotAt(t).X - first.GeometricSpotAt(t).X, 2);
    }
    // White noise of 1 um and a turbulence of amplitude 2 um.
    const double rms = std::sqrt(sumSq / 2000);
    // The bounds are wide enough for the random spread of 2000 samples.
    EXPECT_GT(rms, 1.0);
    EXPECT_LT(rms, 4.0);
}

TEST(MachineModel, BeamInterruptionsBlockTheBeam) {
    const TMachineModel fixed(
        TScenarioBuilder().Static(0, 0).Interruption(100, 50).Hold(1000).Build());
    // Interruption(100, 50) blocks the half-open interval from 100 to 150 ms: 100 and 149 are
    // blocked, 99 and 150 are not.
    EXPECT_FALSE(fixed.SpotAt(99).Blocked);
    EXPECT_TRUE(fixed.SpotAt(100).Blocked);
    EXPECT_TRUE(fixed.SpotAt(149).Blocked);
    EXPECT_FALSE(fixed.SpotAt(150).Blocked);

    const TMachineModel random(
        TScenarioBuilder().Static(0, 0).RandomInterruptions(30, 200).Hold(1000).Build());
    int blocked = 0;
    // 60000 samples 10 ms apart; about a tenth, near 6000, should be blocked.
    for (int t = 0; t < 600000; t += 10)
        blocked += random.SpotAt(t).Blocked ? 1 : 0;
    // 30 per minute of 200 ms over ten minutes: about 300 x 200 ms = 60 s of 600 s.
    EXPECT_GT(blocked, 4000);
    EXPECT_LT(blocked, 8000);
}

TEST(MachineModel, LoopRepeatsTheTimeline) {
    const TMachineModel model(
        TScenarioBuilder().Static(0, 0).Noise(0).Hold(100).SignalMove(500, 0, 400).Loop().Build());
    // The loop period is 100 + 400 = 500 ms, so 300 and 2800 ms are the same moment. That moment
    // is 200 ms into the 400 ms signal move, at its far point X = 500.
    EXPECT_DOUBLE_EQ(model.SpotAt(300).X, model.SpotAt(300 + 5 * 500).X);
    EXPECT_DOUBLE_EQ(model.SpotAt(300).X, 500);
}

TEST(MachineModel, LaserRollFollowsTheSpindle) {
    const TMachineModel model(TScenarioBuilder().Spindle({}).Spin(1000, 60).Build());
    // 60 rpm: a quarter turn in 250 ms.
    EXPECT_NEAR(model.LaserRollDeg(250), 90, 1e-9);
    // 60 rpm is one turn per second. At 750 ms the roll is three quarters of a turn, reported as
    // -90 rather than 270.
    EXPECT_NEAR(model.LaserRollDeg(750), -90, 1e-9);
}

} // namespace
} // namespace kyr5
