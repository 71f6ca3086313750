// Rotation, smoothing mode, the automatic cut, the debug record, files, and stops racing
// from two threads.
#include <atomic>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <numbers>
#include <thread>

#include "Axial/AxialMeasController.h"
#include "Common/Markers.h"
#include "Common/ServiceMode.h"
#include "Measurement/ControllerTestSupport.h"
#include "Support/TempFolder.h"

namespace kyr5 {
namespace {

using test::TDetectorBench;
using test::TStopLog;

// A series of Count points (millimetres) on a circle, at Z, with the given roll.
TSeriesData CircleSeries(double CX, double CY, double R, double Z, double Roll, double YScale = 1.0,
                         int Count = 360) {
    TSeriesData Series;
    for (int i = 0; i < Count; ++i) {
        const double a = i * 2 * std::numbers::pi / Count;
        Series.AddPoint({CX + R * std::cos(a), YScale * (CY + R * std::sin(a)), Z});
    }
    Series.SetRoll(Roll);
    return Series;
}

class AxialDataTest : public ::testing::Test {
protected:
    AxialDataTest() : Controller(Bench.Devices()) { Bench.Select(TConnectionType::_usb); }
    TDPoint3D Centre(std::size_t i) {
        const TSeriesDataList Series = Controller.SnapshotSeries();
        return {Series.at(i)->XCenter, Series.at(i)->YCenter, Series.at(i)->Z};
    }
    TDetectorBench Bench;
    TAxialMeasController Controller;
};

TEST_F(AxialDataTest, RotationByRollAndAngle) {
    Controller.AppendSeries(CircleSeries(1, 0, 0.05, 0, 90));
    Controller.AppendSeries(CircleSeries(1, 0, 0.05, 10, kMissingValue));
    Controller.evaluateDataForAllSeries();
    EXPECT_NEAR(Centre(0).X, 1, 1e-12);
    // Gravity: each series turned by minus its roll; a roll not measured turns nothing.
    Controller.rotateData(0);
    EXPECT_NEAR(Centre(0).X, 0, 1e-12);
    EXPECT_NEAR(Centre(0).Y, -1, 1e-12);
    EXPECT_NEAR(Centre(1).X, 1, 1e-12);
    // Angle 90: the first series' roll cancels it, the second turns by 90 degrees.
    Controller.rotateData(90);
    EXPECT_NEAR(Centre(0).X, 1, 1e-12);
    EXPECT_NEAR(Centre(1).X, 0, 1e-12);
    EXPECT_NEAR(Centre(1).Y, 1, 1e-12);
    EXPECT_EQ(Controller.CentreLists().CentersAndZ.size(), 2u); // each series once
    Controller.resetDataRotation();
    EXPECT_NEAR(Centre(0).X, 1, 1e-12);
    EXPECT_NEAR(Centre(1).Y, 0, 1e-12);
    EXPECT_EQ(Controller.CentreLists().CentersAndZ.size(), 2u);
}

TEST_F(AxialDataTest, RndtModeSetsTheBucketsAndTheYScaling) {
    // A detector whose Y reads 10 % large: the averaging mode scales Y back to the X extent.
    Controller.AppendSeries(CircleSeries(0.2, 0.1, 0.05, 0, kMissingValue, 1.1));
    EXPECT_TRUE(Controller.RndtMode());            // the axial screen starts with it on
    EXPECT_FALSE(Controller.IsAveragingApplied()); // nothing evaluated yet
    Controller.evaluateDataForAllSeries();
    EXPECT_TRUE(Controller.IsAveragingApplied());
    TSeriesDataList Series = Controller.SnapshotSeries();
    EXPECT_EQ(Series[0]->SmoothErrorList().size(), 72u);
    EXPECT_NEAR(Series[0]->YCenter, 0.1, 1e-9);
    EXPECT_NEAR(Series[0]->AbsoluteDeviationSmoothed(), 0, 1e-9);
    Controller.SetRndtMode(false);
    // The statement follows the results shown, not the switch, until they are evaluated again.
    EXPECT_TRUE(Controller.IsAveragingApplied());
    Controller.resetDataRotation();
    EXPECT_FALSE(Controller.IsAveragingApplied());
    Series = Controller.SnapshotSeries();
    EXPECT_EQ(Series[0]->SmoothErrorList().size(), 360u);
    EXPECT_NEAR(Series[0]->YCenter, 0.11, 1e-9);
    EXPECT_GT(Series[0]->AbsoluteDeviationSmoothed(), 0.004);
    Controller.clearData();
    EXPECT_FALSE(Controller.IsAveragingApplied());
}

// An automatic recording fed position by position: still, a circle of 3000 positions,
// still. The exact still phases give thresholds of 0.
class AxialAutomaticTest : public AxialDataTest {
protected:
    void Record() {
        auto& Config = Controller.MeasurementConfig();
        Config.SetPointCaptureMethod(pcm_auto);
        Config.SetNumberOfStages(4);
        Config.SetStartPosition(0);
        Config.SetEndPosition(60);
        ASSERT_TRUE(Controller.startMeasurement());
        Bench.Feed(0, 0);
        for (int i = 0; i < 300; ++i)
            Bench.Feed(140, 0);
        Bench.FeedCircle(100, 0, 40, 3000, 3.7);
        for (int i = 0; i < 300; ++i)
            Bench.Feed(Bench.Detector.FXYData.GetX(), Bench.Detector.FXYData.GetY());
        Controller.stopMeasurement(_ms_finished);
    }
};

TEST_F(AxialAutomaticTest, TheRecordingIsCutIntoReferencesAndStages) {
    Record();
    const TSeriesDataList Series = Controller.SnapshotSeries();
    ASSERT_EQ(Series.size(), 6u);
    const double Z[] = {0, 10, 20, 30, 40, 60};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_DOUBLE_EQ(Series[i]->Z, Z[i]) << i;
        EXPECT_DOUBLE_EQ(Series[i]->PointListXYZRaw().front().Z, Z[i]);
        // The averaging mode's Y scaling works on sampled extents: exact to 1e-5 um.
        EXPECT_NEAR(Series[i]->XCenter, 0.1, 1e-8) << i;
        EXPECT_NEAR(Series[i]->Radius, 0.04, 1e-6) << i;
    }
    EXPECT_EQ(Series[0]->PointListXYZRaw().size(), 601u);
    EXPECT_EQ(Series[5]->PointListXYZRaw().size(), 601u);
    // Middle part a + 600 ... b - 601: 1798 points, 449 per stage.
    EXPECT_EQ(Series[1]->PointListXYZRaw().size(), 449u);
    EXPECT_EQ(Controller.CurrentMeasuringStage(), 4);
    EXPECT_EQ(Controller.CentreLists().CentersAndZ.size(), 6u);
    EXPECT_NEAR(Controller.getXSlope(1), 0, 1e-6);
    EXPECT_FALSE(Controller.checkIfDataSaved());
}

TEST_F(AxialAutomaticTest, TheDebugRecordKeepsTheCutInServiceMode) {
    SetServiceMode(true);
    Record();
    TMesControllerDBG* Debug = Controller.getDebugInformation();
    ASSERT_NE(Debug, nullptr);
    // a = 300 (the circle's first point is where the spot rested), stages from a + 600
    // every 449, b - 600, b.
    const std::vector<int> Expected{300, 900, 1349, 1798, 2247, 2698, 3298};
    EXPECT_EQ(Debug->listOfSeries, Expected);
    EXPECT_EQ(Debug->ListOfPoints.size(), 3600u);
    EXPECT_EQ(Debug->XAxisFunction.size(), 3600u);
    EXPECT_DOUBLE_EQ(Debug->startDetectionThreshold, 0);
    // The service tool cuts a loaded recording the same way.
    TAxialMeasController Tool(Bench.Devices());
    TSeriesData Recording;
    for (std::size_t i = 0; i < Debug->XAxisFunction.size(); ++i)
        Recording.AddPoint({Debug->XAxisFunction[i], Debug->YAxisFunction[i], double(i)});
    Tool.MeasurementConfig().Assign(Controller.MeasurementConfig());
    Tool.MeasurementConfig().SetPointCaptureMethod(pcm_manual);
    ASSERT_NE(Tool.getDebugInformation(), nullptr);
    Tool.getDebugInformation()->evaluateREF(Recording);
    EXPECT_EQ(Tool.MeasurementConfig().PointCaptureMethod(), pcm_auto);
    EXPECT_EQ(Tool.SeriesCount(), 6u);
    EXPECT_EQ(Tool.getDebugInformation()->listOfSeries, Expected);
    SetServiceMode(false);
    EXPECT_EQ(Controller.getDebugInformation(), nullptr);
}

TEST_F(AxialAutomaticTest, OutsideServiceModeOnlyTheBoundsAreKept) {
    SetServiceMode(false);
    Record();
    Controller.clearData();
    Record();
    SetServiceMode(true);
    EXPECT_EQ(Controller.getDebugInformation()->listOfSeries, (std::vector<int>{300, 2698, 3298}));
    EXPECT_TRUE(Controller.getDebugInformation()->ListOfPoints.empty());
    SetServiceMode(false);
}

TEST_F(AxialDataTest, SavedAndLoadedMeasurementGivesTheSameResults) {
    auto& Config = Controller.MeasurementConfig();
    Config.SetPointCaptureMethod(pcm_manual);
    Config.SetNumberOfStages(3);
    Config.SetStageStep(25);
    for (int k = 0; k < 3; ++k) {
        ASSERT_TRUE(Controller.startMeasurement());
        Bench.Feed(0, 0);
        Bench.FeedCircle(50 + 1.5 * k, -30 - 0.7 * k * k, 45, 400, 5.3 + k);
        Controller.stopMeasurement(_ms_finished);
    }
    const test::TTempFolder Folder;
    const auto Path = Folder / "kyr5_axial_roundtrip.kyr1";
    ASSERT_TRUE(Controller.saveFile(Path));
    EXPECT_TRUE(Controller.IsDataSaved());
    EXPECT_TRUE(Controller.checkIfDataSaved());
    TAxialMeasController Loaded(Bench.Devices());
    ASSERT_TRUE(Loaded.loadFile(Path));
    EXPECT_TRUE(Loaded.IsDataSaved());
    EXPECT_EQ(Loaded.MeasurementInfo().FileName(), "kyr5_axial_roundtrip.kyr1");
    EXPECT_EQ(Loaded.MeasurementConfig().NumberOfStages(), 3);
    const TSeriesDataList A = Controller.SnapshotSeries();
    const TSeriesDataList B = Loaded.SnapshotSeries();
    ASSERT_EQ(A.size(), B.size());
    for (std::size_t i = 0; i < A.size(); ++i) {
        EXPECT_DOUBLE_EQ(A[i]->XCenter, B[i]->XCenter);
        EXPECT_DOUBLE_EQ(A[i]->YCenter, B[i]->YCenter);
        EXPECT_DOUBLE_EQ(A[i]->Radius, B[i]->Radius);
        EXPECT_DOUBLE_EQ(A[i]->AbsoluteDeviationSmoothed(), B[i]->AbsoluteDeviationSmoothed());
    }
    for (int Method = 0; Method < 3; ++Method) {
        EXPECT_DOUBLE_EQ(Controller.getXSlope(Method), Loaded.getXSlope(Method));
        EXPECT_DOUBLE_EQ(Controller.getYSlope(Method), Loaded.getYSlope(Method));
        EXPECT_DOUBLE_EQ(Controller.getYOffset(Method), Loaded.getYOffset(Method));
    }
    EXPECT_NE(Controller.getYSlope(1), 0.0);
    // A load while measuring is refused and changes nothing.
    ASSERT_TRUE(Loaded.startMeasurement());
    EXPECT_FALSE(Loaded.loadFile(Path));
    Loaded.stopMeasurement(_ms_standby);
    std::filesystem::remove(Path);
    EXPECT_FALSE(Loaded.loadFile(Path)); // gone: nothing loaded
    EXPECT_EQ(Loaded.SeriesCount(), 0u);
}

TEST_F(AxialDataTest, ClearDataAndTheXmlForm) {
    Controller.AppendSeries(CircleSeries(0, 0, 1, 0, 0));
    pugi::xml_document Doc;
    Controller.saveToXML(Doc.append_child("File"));
    const pugi::xml_node Data = Doc.child("File").child("MeasurementData");
    EXPECT_EQ(Data.attribute("version").as_int(), 1);
    EXPECT_EQ(Data.attribute("SeriesCount").as_int(), 1);
    EXPECT_TRUE(Data.child("Series"));
    Controller.clearData();
    EXPECT_EQ(Controller.SeriesCount(), 0u);
    EXPECT_EQ(Controller.MeasurementInfo().FileName(), "Axial_measurement");
    EXPECT_EQ(Controller.CurrentMeasuringStage(), 0);
    EXPECT_TRUE(Controller.CentreLists().XZ.empty());
}

// The receiving thread raises a beam error while the main thread presses stop: whichever
// claims the measurement completes it, exactly once.
TEST_F(AxialDataTest, StopsFromTwoThreadsCompleteTheMeasurementOnce) {
    Controller.MeasurementConfig().SetPointCaptureMethod(pcm_manual);
    Controller.MeasurementConfig().SetNumberOfStages(100000);
    int Evaluated = 0;
    for (int Round = 0; Round < 40; ++Round) {
        TStopLog Log(Controller);
        ASSERT_TRUE(Controller.startMeasurement());
        std::atomic<bool> Go{false};
        std::atomic<bool> CircleFed{false};
        std::thread Receiving([&] {
            while (!Go)
                std::this_thread::yield();
            Bench.Feed(0, 0);
            Bench.FeedCircle(10, 20, 40, 120);
            CircleFed = true;
            Bench.FeedInvalid(11 + Round % 3);
        });
        Go = true;
        // Every other round the stop comes once the circle is in, racing only the beam
        // error, so that some series are evaluated however the threads are scheduled.
        if (Round % 2 == 0) {
            while (!CircleFed)
                std::this_thread::yield();
        }
        for (int i = 0; i < Round * 50; ++i)
            std::this_thread::yield();
        Controller.stopMeasurement(_ms_standby);
        Receiving.join();
        Bench.MainLoop.ProcessPending();
        const auto States = Log.States();
        ASSERT_EQ(States.size(), 1u) << Round;
        EXPECT_TRUE(States[0] == _ms_standby || States[0] == _ms_emergency_stop);
        EXPECT_EQ(Controller.MeasurementState(), _ms_standby);
        const TSeriesDataList Series = Controller.SnapshotSeries();
        if (!Series.empty() && Series.back()->Radius > 0)
            ++Evaluated;
    }
    // Every series evaluated once: the centre list holds one entry per evaluated series.
    std::size_t WithCentre = 0;
    for (const auto& Series : Controller.SnapshotSeries())
        WithCentre += Series->Radius > 0 ? 1 : 0;
    EXPECT_EQ(Controller.CentreLists().CentersAndZ.size(), WithCentre);
    EXPECT_GT(Evaluated, 0);
}

} // namespace
} // namespace kyr5
