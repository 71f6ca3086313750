#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <optional>

#include "Circular/CircularMeasController.h"
#include "Common/ServiceMode.h"
#include "Measurement/ControllerTestSupport.h"

namespace kyr5 {
namespace {

using test::TDetectorBench;

class CircularControllerTest : public ::testing::Test {
protected:
    CircularControllerTest() : Controller(Bench.Devices()) {
        Bench.Select(TConnectionType::_usb);
        auto& Config = Controller.MeasurementConfig();
        Config.SetPointCaptureMethod(pcm_auto);
        Config.SetStartPosition(5);
        Config.SetEndPosition(7);
    }
    // Still, a turn, a still pause, a turn back, still; n positions after the first.
    void Record(int Still, int Turn, int Pause) {
        ASSERT_TRUE(Controller.startMeasurement());
        Bench.Feed(0, 0);
        for (int i = 0; i < Still; ++i)
            Bench.Feed(2030, -20);
        Bench.FeedCircle(30, -20, 2000, Turn, 360.0 / Turn);
        for (int i = 0; i < Pause; ++i)
            Bench.Feed(2030, -20);
        Bench.FeedCircle(30, -20, 2000, Turn, -360.0 / Turn);
        for (int i = 0; i < Still; ++i)
            Bench.Feed(2030, -20);
        Controller.stopMeasurement(_ms_finished);
    }
    TDetectorBench Bench;
    TCircularMeasController Controller;
};

TEST_F(CircularControllerTest, AnAutomaticRunGivesTwoSeriesInMicrometres) {
    Record(300, 800, 400); // n = 2600, h = 1299: pause 1100 ... 1499
    const TSeriesDataList Series = Controller.SnapshotSeries();
    ASSERT_EQ(Series.size(), 2u);
    EXPECT_NEAR(Series[0]->XCenter, 30, 1e-6);
    EXPECT_NEAR(Series[0]->YCenter, -20, 1e-6);
    EXPECT_NEAR(Series[1]->Radius, 2000, 1e-6);
    EXPECT_DOUBLE_EQ(Series[0]->Z, 5);
    EXPECT_DOUBLE_EQ(Series[1]->Z, 7);
    // The first turn's first step is a = 300; the first series runs to h - 150 = 1149, the
    // second from h + 150 = 1449 to the last moving step b = 2299.
    EXPECT_EQ(Series[0]->PointListXYZRaw().size(), 850u);
    EXPECT_EQ(Series[0]->PointListXYZRaw().front(), (TDPoint3D{2030, -20, 5}));
    EXPECT_EQ(Series[1]->PointListXYZRaw().size(), 2299u - 1449u + 1u);
    EXPECT_EQ(Controller.CurrentMeasuringStage(), Controller.MeasurementConfig().NumberOfStages());
    EXPECT_EQ(Controller.MeasurementInfo().FileName(), "Circular_measurement");
}

TEST_F(CircularControllerTest, ShortOrLateRecordingsAreNotCut) {
    Controller.MeasurementConfig().SetNumberOfStages(7);
    ASSERT_TRUE(Controller.startMeasurement());
    Bench.Feed(0, 0);
    Bench.FeedCircle(0, 0, 500, 1600);
    Controller.stopMeasurement(_ms_finished);
    TSeriesDataList Series = Controller.SnapshotSeries();
    ASSERT_EQ(Series.size(), 1u); // exactly 1600 points: kept as recorded, not evaluated
    EXPECT_EQ(Series[0]->RawPointCount(), 1600u);
    EXPECT_DOUBLE_EQ(Series[0]->Radius, 0);
    // Motion only in the last 500 samples: the recording is dropped.
    ASSERT_TRUE(Controller.startMeasurement());
    Bench.Feed(0, 0);
    for (int i = 0; i < 1500; ++i)
        Bench.Feed(100, 100);
    Bench.FeedCircle(0, 0, 500, 500);
    Controller.stopMeasurement(_ms_finished);
    EXPECT_EQ(Controller.SeriesCount(), 1u);
    EXPECT_EQ(Controller.CurrentMeasuringStage(), 2);
}

TEST_F(CircularControllerTest, OnlyADeviceLetsItStart) {
    Bench.DetectorConnection.ClearConnection();
    Bench.Detector.FXYData.setDebugDataState(true);
    EXPECT_FALSE(Controller.startMeasurement());
    EXPECT_EQ(Controller.StartRefusal(), TStartRefusal::_sr_detector_not_connected);
    Bench.Detector.FXYData.setDebugDataState(false);
    Bench.Select(TConnectionType::_simulator);
    EXPECT_TRUE(Controller.startMeasurement());
    Controller.stopMeasurement(_ms_standby);
}

TEST_F(CircularControllerTest, TheDebugRecordBoundsThePause) {
    SetServiceMode(true);
    Record(300, 800, 400);
    const TMesControllerDBG* Debug = Controller.getDebugInformation();
    ASSERT_NE(Debug, nullptr);
    ASSERT_EQ(Debug->listOfSeries.size(), 5u);
    EXPECT_EQ(Debug->listOfSeries[0], 300);
    // The first turn's last moving step and the second turn's first.
    EXPECT_NEAR(Debug->listOfSeries[1], 1099, 2);
    EXPECT_NEAR(Debug->listOfSeries[2], 1500, 2);
    EXPECT_EQ(Debug->ListOfPoints.size(), 2600u);
    SetServiceMode(false);
}

// One turn of 720 positions (micrometres) on the path of a machine whose X reads 1 um long
// and Y 1 um short on a radius of 2000 um around (30, -20): an ellipse of semi-axes 2001
// and 1999 along the axes, whose radius runs 2000 + cos(2t) to within 1/4000 um, so its
// ovality is 2 um. The extremes 0, 90, 180 and 270 degrees are among the positions.
TSeriesData OvalAlongTheAxes() {
    constexpr int Count = 720;
    TSeriesData Series;
    for (int i = 0; i < Count; ++i) {
        const double t = i * 2 * std::numbers::pi / Count;
        Series.AddPoint({30 + 2001 * std::cos(t), -20 + 1999 * std::sin(t), 5});
    }
    return Series;
}

// The averaging scales Y to the X extent and so turns that ellipse into a circle: what the
// circular measurement is there to find disappears. The screen starts with it off.
TEST(CircularAveraging, OffReportsAnOvalityAlongTheAxesThatOnFlattens) {
    struct TCase {
        const char* Name;
        std::optional<bool> Averaging; // none: the controller's default
        double Ovality, Tolerance;
    };
    // Off: the 2 um of the construction, less at most 1/2000 um of the ellipse's second
    // order and 1/2000 um of the 1-degree buckets, whose middles miss the extremes by 0.5
    // degrees. On: the scaled points lie on a circle of radius 2001 up to rounding.
    const TCase Cases[] = {
        {"default", std::nullopt, 2.0, 2e-3}, {"off", false, 2.0, 2e-3}, {"on", true, 0.0, 1e-6}};
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        TDetectorBench Bench;
        TCircularMeasController Controller(Bench.Devices());
        if (c.Averaging)
            Controller.SetRndtMode(*c.Averaging);
        Controller.AppendSeries(OvalAlongTheAxes());
        Controller.evaluateDataForAllSeries();
        const TSeriesDataList Series = Controller.SnapshotSeries();
        ASSERT_EQ(Series.size(), 1u);
        EXPECT_NEAR(Series[0]->AbsoluteDeviationSmoothed(), c.Ovality, c.Tolerance);
        EXPECT_NEAR(Series[0]->MaxDeviation - Series[0]->MinDeviation, c.Ovality, c.Tolerance);
        EXPECT_NEAR(Series[0]->XCenter, 30, 1e-6);
        EXPECT_EQ(Controller.IsAveragingApplied(), c.Averaging.value_or(false));
        // 1-degree buckets when off, 5-degree ones when on.
        EXPECT_EQ(Series[0]->SmoothErrorList().size(), c.Averaging.value_or(false) ? 72u : 360u);
    }
}

} // namespace
} // namespace kyr5
