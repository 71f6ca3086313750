#include <gtest/gtest.h>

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

} // namespace
} // namespace kyr5
