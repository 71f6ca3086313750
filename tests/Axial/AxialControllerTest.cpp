// The axial controller driven through its detector record, with the test as the receiving
// thread.
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

#include "Axial/AxialMeasController.h"
#include "Common/ServiceMode.h"
#include "Measurement/ControllerTestSupport.h"
#include "Records/XMLFileHelper.h"

namespace kyr5 {
namespace {

using test::TDetectorBench;
using test::TStopLog;

// Every test drives the controller through the bench with USB selected and manual capture: each
// stage is a start, positions fed from the test thread, then a stop.
class AxialControllerTest : public ::testing::Test {
protected:
    AxialControllerTest() : Controller(Bench.Devices()) {
        Bench.Select(TConnectionType::_usb);
        // Manual capture makes each start/stop pair one stage. The automatic cut is covered in the
        // data tests.
        Config().SetPointCaptureMethod(pcm_manual);
        // Exact circles: no Y scaling, so results are exact to rounding.
        Controller.SetRndtMode(false);
    }
    // This returns a reference into the controller, so a setting changed here applies to the next
    // start.
    TMeasurementConfig& Config() { return Controller.MeasurementConfig(); }
    // One manual stage: start, a circle of Count positions (centre and radius in
    // micrometres), stop.
    void Stage(double CX, double CY, double R, int Count = 200) {
        // A fatal assertion in a void helper returns only from Stage. The calling test keeps
        // running and fails later on its own checks.
        ASSERT_TRUE(Controller.startMeasurement());
        Bench.Feed(0, 0); // starts the series, not stored
        Bench.FeedCircle(CX, CY, R, Count);
        // Stopping as finished completes the stage. The series is evaluated when it holds enough
        // points, and the stage counter advances.
        Controller.stopMeasurement(_ms_finished);
    }
    // Three stages at Z = 0, 30, 60 on an axis tilted TiltX, TiltY mm/m (um per mm).
    void TiltedAxis(double TiltX, double TiltY) {
        // Stage heights are the start plus the index times the step: 0, 30 and 60, the same Z
        // values the loop uses. At Z = 60 with TiltX 0.05, the centre X is 120 + 3 = 123 um and
        // the radius is 46 um.
        Config().SetNumberOfStages(3);
        Config().SetStartPosition(0);
        Config().SetStageStep(30);
        for (double Z : {0.0, 30.0, 60.0})
            Stage(120 + TiltX * Z, -80 + TiltY * Z, 40 + 0.1 * Z);
    }

    // Bench is declared before Controller, so it is constructed first. The controller's
    // initialiser reads Bench.Devices(), so reordering these members would read an unbuilt bench.
    TDetectorBench Bench;
    TAxialMeasController Controller;
};

TEST_F(AxialControllerTest, StartRefusesWithoutADetectorAndTheTimerShowsTheNotice) {
    // A separate controller keeps the fixture's one untouched. Its refused start still arms the
    // connection timer, which gives no notice at 999 ms, one notice at 1000 ms, and then turns
    // itself off.
    TAxialMeasController Other(Bench.Devices());
    Bench.DetectorConnection.ClearConnection();
    EXPECT_FALSE(Other.startMeasurement());
    EXPECT_EQ(Other.StartRefusal(), TStartRefusal::_sr_detector_not_connected);
    EXPECT_STREQ(StartRefusalText(Other.StartRefusal()), "The detector is not connected.");
    EXPECT_EQ(Other.MeasurementState(), _ms_standby);
    EXPECT_TRUE(Other.IsConnectionTimerEnabled());
    Bench.MainLoop.Advance(999);
    EXPECT_EQ(Bench.Notices, 0);
    Bench.MainLoop.Advance(1);
    EXPECT_EQ(Bench.Notices, 1);
    EXPECT_FALSE(Other.IsConnectionTimerEnabled());
    // A refused start leaves no observer on the detector data.
    EXPECT_EQ(Bench.Detector.FXYData.ObserversCount(), 0);
}

TEST_F(AxialControllerTest, DevicesOfEveryKindAndTheSimulatedSourceLetItStart) {
    for (TConnectionType Type : {TConnectionType::_usb, TConnectionType::_bt,
                                 TConnectionType::_serial, TConnectionType::_simulator}) {
        // For every connection type, the first start succeeds and a second start is refused until
        // the stop.
        Bench.Select(Type);
        EXPECT_TRUE(Controller.startMeasurement()) << ConnectionTypeName(Type);
        EXPECT_FALSE(Controller.startMeasurement()); // already running
        EXPECT_EQ(Controller.StartRefusal(), TStartRefusal::_sr_already_measuring);
        Controller.stopMeasurement(_ms_standby);
    }
    Bench.DetectorConnection.ClearConnection();
    // With no connection, the debug-data state lets a start through. It is switched back so later
    // tests see the normal source.
    Bench.Detector.FXYData.setDebugDataState(true);
    EXPECT_TRUE(Controller.startMeasurement());
    Controller.stopMeasurement(_ms_standby);
    Bench.Detector.FXYData.setDebugDataState(false);
}

TEST_F(AxialControllerTest, ManualSeriesTakeTheirStagePositions) {
    Config().SetStartPosition(100);
    Config().SetStageStep(10);
    Config().SetNumberOfStages(5);
    ASSERT_TRUE(Controller.startMeasurement());
    EXPECT_EQ(Controller.MeasurementState(), _ms_measuring);
    EXPECT_EQ(Controller.MeasurementDetectorState(), _mds_add_new_series);
    // The first position after a start only moves the detector state from adding a new series to
    // measuring.
    Bench.Feed(5000, 5000); // starts the series, not stored
    EXPECT_EQ(Controller.MeasurementDetectorState(), _mds_measuring);
    // Positions are fed in micrometres and stored in millimetres, so (1000, -2000) becomes (1.0,
    // -2.0). Z is the stage position, 100.
    Bench.Feed(1000, -2000);
    Bench.Feed(7, 7, false); // invalid: not stored
    Controller.stopMeasurement(_ms_finished);
    Stage(0, 0, 50);
    const TSeriesDataList Series = Controller.SnapshotSeries();
    ASSERT_EQ(Series.size(), 2u);
    ASSERT_EQ(Series[0]->PointListXYZRaw().size(), 1u);
    EXPECT_EQ(Series[0]->PointListXYZRaw()[0], (TDPoint3D{1.0, -2.0, 100.0})); // millimetres
    EXPECT_EQ(Series[0]->PointListXYZ()[0], (TDPoint3D{1.0, -2.0, 100.0}));
    // The second stage sits at start plus one step: 100 + 10 = 110.
    EXPECT_DOUBLE_EQ(Series[1]->PointListXYZRaw()[0].Z, 110.0);
    EXPECT_EQ(Series[1]->PointListXYZRaw().size(), 200u);
    EXPECT_EQ(Controller.CurrentMeasuringStage(), 2);
    // Fewer than 100 points: not evaluated; 200 points: evaluated.
    EXPECT_DOUBLE_EQ(Series[0]->Radius, 0.0);
    // A radius of 50 um is 0.05 mm.
    EXPECT_NEAR(Series[1]->Radius, 0.05, 1e-12);
}

TEST_F(AxialControllerTest, ThreeStagesGiveTheInjectedTiltByEveryMethod) {
    // The centres lie exactly on a line, so the least-squares, end-points and minimum-zone methods
    // all return the injected slopes.
    TiltedAxis(0.05, -0.02);
    const TAxialTrends T = Controller.Trends();
    for (double Slope : {T.XLeastSquareTrend, T.XEndPointsTrend, T.XMinimumZoneTrend})
        EXPECT_NEAR(Slope, 0.05, 1e-9);
    for (double Slope : {T.YLeastSquareTrend, T.YEndPointsTrend, T.YMinimumZoneTrend})
        EXPECT_NEAR(Slope, -0.02, 1e-9);
    // Offsets: the centre line at Z = 0 in the deviation display unit (micrometres).
    for (double Offset : {T.XLeastSquareOffset, T.XEndPointsOffset, T.XMinimumZoneOffset})
        EXPECT_NEAR(Offset, 120, 1e-6);
    EXPECT_NEAR(T.YLeastSquareOffset, -80, 1e-6);
    // The getters take a method index: 0 is end points, 1 is least squares and 2 is minimum zone.
    EXPECT_DOUBLE_EQ(Controller.getXSlope(1), T.XLeastSquareTrend);
    EXPECT_DOUBLE_EQ(Controller.getYSlope(0), T.YEndPointsTrend);
    EXPECT_DOUBLE_EQ(Controller.getXOffset(2), T.XMinimumZoneOffset);
    // Index 3 and index -1 both give 0.
    EXPECT_DOUBLE_EQ(Controller.getXSlope(3), 0.0); // "Raw data"
    EXPECT_DOUBLE_EQ(Controller.getYOffset(-1), 0.0);
    const TCentreLists Lists = Controller.CentreLists();
    ASSERT_EQ(Lists.XZ.size(), 3u);
    EXPECT_NEAR(Lists.XZ[2].X, 60, 1e-12);
    // XZ pairs Z in millimetres with the X centre in millimetres. At Z = 60 that is 123 / 1000 =
    // 0.123.
    EXPECT_NEAR(Lists.XZ[2].Y, (120 + 0.05 * 60) / 1000, 1e-12);
    ASSERT_EQ(Lists.LSMYZ.size(), 3u);
    // With collinear centres, every least-squares YZ entry has a Y of 0.
    for (const TDPoint3D& P : Lists.LSMYZ)
        EXPECT_NEAR(P.Y, 0, 1e-12);
    EXPECT_EQ(Lists.MZXZ.size(), 3u);
    EXPECT_EQ(Lists.EPXZ.size(), 3u);
    const TSeriesDataList Series = Controller.SnapshotSeries();
    // Exact circles leave no smoothed deviation.
    EXPECT_NEAR(Series[2]->Radius, (40 + 6) / 1000.0, 1e-12);
    EXPECT_NEAR(Series[2]->AbsoluteDeviationSmoothed(), 0, 1e-12);
}

TEST_F(AxialControllerTest, OffsetsFollowTheDeviationDisplayUnit) {
    TMeasDevices Devices = Bench.Devices();
    // Only the display unit differs from the fixture's devices.
    Devices.DeviationDisplayUnit = [] { return TUnit::_mm; };
    TAxialMeasController InMillimetres(Devices);
    InMillimetres.MeasurementConfig().SetPointCaptureMethod(pcm_manual);
    InMillimetres.SetRndtMode(false);
    InMillimetres.MeasurementConfig().SetStageStep(50);
    for (double Z : {0.0, 50.0}) {
        ASSERT_TRUE(InMillimetres.startMeasurement());
        Bench.Feed(0, 0);
        // The centres are 200 um at Z 0 and 205 um at Z 50. That gives a slope of 5 / 50 = 0.1 and
        // an offset of 200 um, shown as 0.2 mm.
        Bench.FeedCircle(200 + 0.1 * Z, 0, 40, 150);
        InMillimetres.stopMeasurement(_ms_finished);
    }
    EXPECT_NEAR(InMillimetres.getXOffset(1), 0.2, 1e-9);
    EXPECT_NEAR(InMillimetres.getXSlope(1), 0.1, 1e-9);
}

TEST_F(AxialControllerTest, ACompletedMeasurementIsReplacedByTheNextStart) {
    TiltedAxis(0.05, -0.02);
    EXPECT_EQ(Controller.CurrentMeasuringStage(), 3);
    EXPECT_FALSE(Controller.checkIfDataSaved()); // all stages measured, not saved
    // After every stage is measured, a new start discards the series and resets the file name.
    ASSERT_TRUE(Controller.startMeasurement());
    EXPECT_EQ(Controller.SeriesCount(), 0u);
    EXPECT_EQ(Controller.MeasurementInfo().FileName(), "Axial_measurement");
    Controller.stopMeasurement(_ms_standby);
}

// Start and stop with no position in between: the earlier series is not completed again
// (its centre would count twice in the trend).
TEST_F(AxialControllerTest, AStopBeforeTheFirstPositionLeavesEarlierSeriesAlone) {
    TStopLog Log(Controller);
    Config().SetNumberOfStages(5);
    Config().SetStageStep(10);
    // Stages at Z 0 and 10 with centres 0 and 10 um give a slope of 10 / 10 = 1.0. This checks
    // that the empty third stage added no centre.
    Stage(0, 0, 40);
    Stage(10, 0, 40);
    ASSERT_TRUE(Controller.startMeasurement());
    Controller.stopMeasurement(_ms_standby);
    // Three stops are logged: two finished stages and the standby stop.
    EXPECT_EQ(Log.States().size(), 3u); // the view still hears of the stop
    EXPECT_EQ(Controller.SeriesCount(), 2u);
    EXPECT_EQ(Controller.CentreLists().CentersAndZ.size(), 2u);
    EXPECT_NEAR(Controller.getXSlope(1), 1.0, 1e-9);
}

TEST_F(AxialControllerTest, CheckIfDataSaved) {
    EXPECT_TRUE(Controller.checkIfDataSaved()); // no series
    Config().SetNumberOfStages(1);
    ASSERT_TRUE(Controller.startMeasurement());
    // With no position, no series is created, so the stage count stays 0.
    Controller.stopMeasurement(_ms_standby);          // a series without points
    EXPECT_EQ(Controller.CurrentMeasuringStage(), 0); // no position arrived: no series
    ASSERT_TRUE(Controller.startMeasurement());
    // The series-starting position creates a series but stores no raw point.
    Bench.Feed(0, 0);
    Controller.stopMeasurement(_ms_standby);
    EXPECT_EQ(Controller.SeriesCount(), 1u);
    EXPECT_FALSE(Controller.hasData());
    EXPECT_TRUE(Controller.checkIfDataSaved()); // a series that holds no raw point
}

TEST_F(AxialControllerTest, TheEleventhInvalidPositionStopsWithEmergencyStop) {
    TStopLog Log(Controller);
    // Four stages keep the second stop from finishing the whole measurement.
    Config().SetNumberOfStages(4);
    Config().SetStageStep(10);
    Stage(0, 0, 40);
    ASSERT_TRUE(Controller.startMeasurement());
    Bench.Feed(0, 0);
    Bench.FeedCircle(30, 0, 40, 150);
    // Ten invalid positions in a row are tolerated.
    Bench.FeedInvalid(10);
    EXPECT_EQ(Controller.MeasurementState(), _ms_measuring);
    // The eleventh invalid position forces an emergency stop with a beam error. The stop detaches
    // from the detector data and turns off the connection timer.
    Bench.FeedInvalid(1);
    ASSERT_EQ(Log.States(), (std::vector<TMeasState>{_ms_finished, _ms_emergency_stop}));
    EXPECT_EQ(Controller.MeasurementState(), _ms_standby);
    EXPECT_EQ(Controller.LastStopState(), _ms_emergency_stop);
    EXPECT_EQ(Controller.SignalController().SignalState(), _es_beam_error);
    EXPECT_EQ(Controller.MeasurementDetectorState(), _mds_idle);
    EXPECT_EQ(Bench.Detector.FXYData.ObserversCount(), 0);
    EXPECT_FALSE(Controller.IsConnectionTimerEnabled());
    // The series so far are completed: both evaluated, and the centre trend from both.
    const TSeriesDataList Series = Controller.SnapshotSeries();
    ASSERT_EQ(Series.size(), 2u);
    // The interrupted second stage is still evaluated: 30 um becomes 0.03 mm.
    EXPECT_NEAR(Series[1]->XCenter, 0.03, 1e-12);
    EXPECT_EQ(Controller.CentreLists().CentersAndZ.size(), 2u);
    Bench.FeedInvalid(5); // no longer observed: nothing more happens
    EXPECT_EQ(Log.States().size(), 2u);
}

TEST_F(AxialControllerTest, ALostConnectionStopsTheMeasurementOnTheNextTick) {
    TStopLog Log(Controller);
    ASSERT_TRUE(Controller.startMeasurement());
    Bench.Feed(0, 0);
    Bench.FeedCircle(0, 0, 40, 120);
    // After one second, the timer's tick finds no connection and stops the running measurement.
    Bench.MainLoop.Advance(1000); // the test connection never connects
    EXPECT_EQ(Bench.Notices, 1);
    // A running measurement ends as an emergency stop that names the lost connection.
    EXPECT_EQ(Log.States(), std::vector<TMeasState>{_ms_emergency_stop});
    EXPECT_EQ(Controller.LastStopState(), _ms_emergency_stop);
    EXPECT_EQ(Controller.SignalController().SignalState(), _es_connection_error);
    EXPECT_EQ(Controller.MeasurementState(), _ms_standby);
    EXPECT_EQ(Controller.MeasurementDetectorState(), _mds_idle);
    EXPECT_FALSE(Controller.IsConnectionTimerEnabled());
    // The 120 positions fed before the lost connection are still evaluated.
    EXPECT_NEAR(Controller.SnapshotSeries()[0]->Radius, 0.04, 1e-12);
}

} // namespace
} // namespace kyr5
