// The circular controller recording a simulated circle path end to end.
#include <cmath>
#include <gtest/gtest.h>

#include "Circular/CircularMeasController.h"
#include "Measurement/SimulatedMeasurementRig.h"
#include "Simulator/ScenarioBuilder.h"

namespace kyr5 {
namespace {

using test::TSimulatedMeasurementRig;

// Mean smoothed deviation of the buckets within 10 degrees of Angle (evaluation angles).
double MeanDeviationAround(const TSeriesData& Series, double Angle) {
    double Sum = 0;
    int Count = 0;
    for (const TDPoint3D& Bucket : Series.SmoothErrorList()) {
        if (std::fabs(Bucket.X - Angle) <= 10) {
            Sum += Bucket.Y;
            ++Count;
        }
    }
    return Count > 0 ? Sum / Count : 1e9;
}

// Still 3 s, a counter-clockwise turn, a pause of 3 s, a clockwise turn, still 3 s. At
// 100 mm/min a turn of radius 2 mm takes 7.54 s; the recording from 0.5 s to 0.5 s before
// the end puts the middle of the pause in the middle of the recording, and the 299
// positions the cut leaves out there are the pause.
TScenario TwoTurns(const TCircleGeometry& Circle) {
    return TScenarioBuilder("circular")
        .Seed(3)
        .Circle(Circle)
        .Noise(0.2)
        .Hold(3000)
        .CirclePath(1, 1, 100)
        .Hold(3000)
        .CirclePath(1, -1, 100)
        .Hold(3000)
        .Build();
}

// A path of radius 2000 um around (30, -20) with a two-lobe ovality of the given amplitude,
// largest at OvalityAngleDeg of the path.
TCircleGeometry OvalCircle(double Amplitude, double OvalityAngleDeg) {
    TCircleGeometry Circle;
    Circle.CentreX = 30;
    Circle.CentreY = -20;
    Circle.Radius = 2000;
    Circle.Ovality = Amplitude;
    Circle.OvalityAngleDeg = OvalityAngleDeg;
    return Circle;
}

// Records the automatic run of the rig's path and stops it.
void RecordAutomaticRun(TSimulatedMeasurementRig& Rig, TCircularMeasController& Controller) {
    auto& Config = Controller.MeasurementConfig();
    Config.SetPointCaptureMethod(pcm_auto);
    Config.SetStartPosition(0);
    Config.SetEndPosition(0);
    ASSERT_TRUE(Rig.StartStream(100, 0));
    ASSERT_TRUE(Rig.RunTo(500));
    ASSERT_TRUE(Controller.startMeasurement());
    const double End = Rig.Set->Machine().DurationMs() - 500;
    ASSERT_TRUE(Rig.RunTo(End));
    Controller.stopMeasurement(_ms_finished);
}

// Checks a series read back from the circle of OvalCircle: centre, radius, and the points of
// one turn (754 positions) less the first or last few degrees, where the spot moves too
// little in X to be told from rest.
void ExpectOneTurnOfTheCircle(const TSeriesData& S) {
    // Micrometres, as the detector reports them.
    EXPECT_NEAR(S.XCenter, 30, 0.1);
    EXPECT_NEAR(S.YCenter, -20, 0.1);
    EXPECT_NEAR(S.Radius, 2000, 0.1);
    EXPECT_GT(S.RawPointCount(), 700u);
    EXPECT_LT(S.RawPointCount(), 760u);
}

TEST(CircularEndToEnd, AutomaticRecordingIsCutIntoItsTwoTurns) {
    TSimulatedMeasurementRig Rig(TwoTurns(OvalCircle(2, 30)));
    ASSERT_TRUE(Rig.Connected);
    TCircularMeasController Controller(Rig.Devices());
    // The averaging mode scales Y to the X extent before each fit; on an oval path that
    // removes part of the very ovality measured here, so it is off for this read-back.
    Controller.SetRndtMode(false);
    ASSERT_NO_FATAL_FAILURE(RecordAutomaticRun(Rig, Controller));

    const TSeriesDataList Series = Controller.SnapshotSeries();
    ASSERT_EQ(Series.size(), 2u);
    for (const auto& S : Series) {
        ExpectOneTurnOfTheCircle(*S);
        // The two-lobe ovality of 2 um at 30 degrees: +2 um around 30 and 210 degrees of
        // the path, -2 um around 120 and 300 (the evaluation's angles run from -X, so 180
        // more), and a smoothed range of 4 um plus the noise of 1-degree buckets.
        EXPECT_NEAR(MeanDeviationAround(*S, 30 + 180), 2, 0.15);
        EXPECT_NEAR(MeanDeviationAround(*S, 210 - 180), 2, 0.15);
        EXPECT_NEAR(MeanDeviationAround(*S, 120 + 180), -2, 0.15);
        EXPECT_NEAR(MeanDeviationAround(*S, 300 - 180), -2, 0.15);
        EXPECT_GT(S->AbsoluteDeviationSmoothed(), 3.8);
        EXPECT_LT(S->AbsoluteDeviationSmoothed(), 4.8);
    }
    EXPECT_EQ(Controller.CurrentMeasuringStage(), Controller.MeasurementConfig().NumberOfStages());
}

// An ovality along the machine axes, radius 2001 um along X and 1999 um along Y (an X/Y
// scale mismatch): the very shape the averaging would scale away. The controller as the
// screen creates it reads the 2 um back.
TEST(CircularEndToEnd, AnOvalityAlongTheAxesIsReadBackWithTheDefaultSettings) {
    TSimulatedMeasurementRig Rig(TwoTurns(OvalCircle(1, 0)));
    ASSERT_TRUE(Rig.Connected);
    TCircularMeasController Controller(Rig.Devices());
    ASSERT_NO_FATAL_FAILURE(RecordAutomaticRun(Rig, Controller));

    EXPECT_FALSE(Controller.IsAveragingApplied());
    const TSeriesDataList Series = Controller.SnapshotSeries();
    ASSERT_EQ(Series.size(), 2u);
    for (const auto& S : Series) {
        ExpectOneTurnOfTheCircle(*S);
        // +1 um along X (path 0 and 180 degrees, evaluation 180 and 360), -1 um along Y
        // (evaluation 90 and 270); the smoothed range is 2 um plus the buckets' noise.
        EXPECT_NEAR(MeanDeviationAround(*S, 180), 1, 0.15);
        EXPECT_NEAR(MeanDeviationAround(*S, 360), 1, 0.15);
        EXPECT_NEAR(MeanDeviationAround(*S, 90), -1, 0.15);
        EXPECT_NEAR(MeanDeviationAround(*S, 270), -1, 0.15);
        EXPECT_GT(S->AbsoluteDeviationSmoothed(), 1.8);
        EXPECT_LT(S->AbsoluteDeviationSmoothed(), 2.8);
    }
}

} // namespace
} // namespace kyr5
