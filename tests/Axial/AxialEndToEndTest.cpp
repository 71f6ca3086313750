// The axial controller measuring a simulated spindle through the connection, the link
// threads and the detector record; the machine's time is driven by the test.
#include <filesystem>
#include <gtest/gtest.h>

#include "Axial/AxialMeasController.h"
#include "Measurement/ControllerTestSupport.h"
#include "Measurement/SimulatedMeasurementRig.h"
#include "Simulator/ScenarioBuilder.h"
#include "Support/TempFolder.h"

namespace kyr5 {
namespace {

using test::TSimulatedMeasurementRig;
using test::TStopLog;

constexpr double kTiltX = 0.050;  // mm/m
constexpr double kTiltY = -0.020; // mm/m
constexpr double kCentreX = 150;  // um, where the axis meets the detector at Z = 0
constexpr double kCentreY = -90;
constexpr double kRunout = 40;       // um
constexpr double kRunoutPerMm = 0.1; // um per mm of Z
constexpr double kRpm = 120;

TSpindleGeometry Spindle(double CentreX = kCentreX, double CentreY = kCentreY) {
    TSpindleGeometry g;
    g.CentreX = CentreX;
    g.CentreY = CentreY;
    g.TiltX = kTiltX;
    g.TiltY = kTiltY;
    g.Runout = kRunout;
    g.RunoutPerMm = kRunoutPerMm;
    return g;
}

// Model centre of the spot circle at Z, millimetres.
double ModelX(double Z, double CentreX = kCentreX) {
    return (CentreX + kTiltX * Z) / 1000;
}
double ModelY(double Z, double CentreY = kCentreY) {
    return (CentreY + kTiltY * Z) / 1000;
}

// Manual stages at Z = 0, 30, 60: move, hold 1 s, spin 5 s, hold 1 s. Spin windows (ms):
// [1000, 6000], [8600, 13600], [16200, 21200].
struct TWindow {
    double From, To, Z;
};
const TWindow kManualSpins[] = {{1000, 6000, 0}, {8600, 13600, 30}, {16200, 21200, 60}};

TScenarioBuilder ManualScenario() {
    TScenarioBuilder b("axial-manual");
    b.Seed(5).Spindle(Spindle()).Noise(0.3);
    for (const TWindow& W : kManualSpins)
        b.MoveZ(W.Z, 3000).Hold(1000).Spin(5000, kRpm).Hold(1000);
    return b;
}

class AxialEndToEnd : public ::testing::Test {
protected:
    void SetUpController(TAxialMeasController& Controller) {
        auto& Config = Controller.MeasurementConfig();
        Config.SetPointCaptureMethod(pcm_manual);
        Config.SetNumberOfStages(3);
        Config.SetStartPosition(0);
        Config.SetStageStep(30);
    }
    // One manual stage inside a spin window, as the operator does it.
    void MeasureStage(TSimulatedMeasurementRig& Rig, TAxialMeasController& Controller,
                      const TWindow& W, double Until = -1) {
        ASSERT_TRUE(Rig.RunTo(W.From + 300));
        ASSERT_TRUE(Controller.startMeasurement());
        ASSERT_TRUE(Rig.RunTo(Until > 0 ? Until : W.To - 300));
        if (Until < 0)
            Controller.stopMeasurement(_ms_finished);
    }
};

// Centres, radii and the tool-axis tilt read back from three manual stages. The Y scaling
// of the averaging mode is off here: it rescales Y about the detector's origin by a ratio
// of extents that carries the reading noise, which would move these centres by tenths of a
// micrometre.
TEST_F(AxialEndToEnd, ManualStagesReadBackTheInjectedTiltAndRunout) {
    TSimulatedMeasurementRig Rig(ManualScenario().Build());
    ASSERT_TRUE(Rig.Connected);
    TAxialMeasController Controller(Rig.Devices());
    SetUpController(Controller);
    Controller.SetRndtMode(false);
    ASSERT_TRUE(Rig.StartStream(100, 1));
    for (const TWindow& W : kManualSpins)
        MeasureStage(Rig, Controller, W);

    const TSeriesDataList Series = Controller.SnapshotSeries();
    ASSERT_EQ(Series.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const double Z = kManualSpins[i].Z;
        EXPECT_NEAR(static_cast<double>(Series[i]->RawPointCount()), 440, 2) << i;
        EXPECT_DOUBLE_EQ(Series[i]->Z, Z);
        EXPECT_NEAR(Series[i]->XCenter, ModelX(Z), 1e-4) << i; // 0.1 um
        EXPECT_NEAR(Series[i]->YCenter, ModelY(Z), 1e-4) << i;
        EXPECT_NEAR(Series[i]->Radius, (kRunout + kRunoutPerMm * Z) / 1000, 1e-4) << i;
        // A round spot path: the circular deviation is the reading noise only.
        EXPECT_LT(Series[i]->AbsoluteDeviationSmoothed(), 0.0025) << i;
    }
    const TAxialTrends T = Controller.Trends();
    EXPECT_NEAR(T.XLeastSquareTrend, kTiltX, 0.003);
    EXPECT_NEAR(T.YLeastSquareTrend, kTiltY, 0.003);
    EXPECT_NEAR(T.XEndPointsTrend, kTiltX, 0.004);
    EXPECT_NEAR(T.YMinimumZoneTrend, kTiltY, 0.004);
    EXPECT_NEAR(T.XLeastSquareOffset, kCentreX, 0.1); // micrometres
    EXPECT_NEAR(T.YLeastSquareOffset, kCentreY, 0.1);
    EXPECT_EQ(Controller.CurrentMeasuringStage(), 3);

    // Saved and loaded, the measurement gives the same results.
    const test::TTempFolder Folder;
    const auto Path = Folder / "kyr5_axial_e2e.kyr1";
    ASSERT_TRUE(Controller.saveFile(Path));
    TAxialMeasController Loaded(Rig.Devices());
    Loaded.SetRndtMode(false);
    ASSERT_TRUE(Loaded.loadFile(Path));
    const TSeriesDataList Again = Loaded.SnapshotSeries();
    ASSERT_EQ(Again.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(Again[i]->XCenter, Series[i]->XCenter);
        EXPECT_DOUBLE_EQ(Again[i]->YCenter, Series[i]->YCenter);
        EXPECT_DOUBLE_EQ(Again[i]->AbsoluteDeviationSmoothed(),
                         Series[i]->AbsoluteDeviationSmoothed());
    }
    for (int Method = 0; Method < 3; ++Method) {
        EXPECT_DOUBLE_EQ(Loaded.getXSlope(Method), Controller.getXSlope(Method));
        EXPECT_DOUBLE_EQ(Loaded.getYSlope(Method), Controller.getYSlope(Method));
        EXPECT_DOUBLE_EQ(Loaded.getXOffset(Method), Controller.getXOffset(Method));
    }
}

// The beam is blocked 2 s into the second stage: the eleventh invalid position stops the
// measurement from the receiving thread, and both series are completed.
TEST_F(AxialEndToEnd, BeamLossStopsWithEmergencyStopAndCompletesTheSeries) {
    const TWindow Second = kManualSpins[1];
    TSimulatedMeasurementRig Rig(ManualScenario().Interruption(Second.From + 2000, 500).Build());
    TAxialMeasController Controller(Rig.Devices());
    SetUpController(Controller);
    Controller.SetRndtMode(false);
    TStopLog Log(Controller);
    ASSERT_TRUE(Rig.StartStream(100, 1));
    MeasureStage(Rig, Controller, kManualSpins[0]);
    MeasureStage(Rig, Controller, Second, Second.From + 3000);
    ASSERT_TRUE(Rig.WaitUntil([&] { return Log.States().size() == 2; }));
    EXPECT_EQ(Log.States()[1], _ms_emergency_stop);
    EXPECT_EQ(Controller.LastStopState(), _ms_emergency_stop);
    EXPECT_EQ(Controller.SignalController().SignalState(), _es_beam_error);
    EXPECT_EQ(Controller.MeasurementState(), _ms_standby);
    EXPECT_EQ(Controller.MeasurementDetectorState(), _mds_idle);
    const TSeriesDataList Series = Controller.SnapshotSeries();
    ASSERT_EQ(Series.size(), 2u);
    // Positions from +300 ms to the blocking at +2000 ms.
    EXPECT_NEAR(static_cast<double>(Series[1]->RawPointCount()), 170, 3);
    EXPECT_NEAR(Series[1]->XCenter, ModelX(30), 2e-4);
    EXPECT_NEAR(Series[1]->YCenter, ModelY(30), 2e-4);
    EXPECT_NEAR(Controller.getXSlope(1), kTiltX, 0.01);
    // A stop pressed afterwards changes nothing.
    Controller.stopMeasurement(_ms_standby);
    EXPECT_EQ(Log.States().size(), 2u);
}

// The automatic recording: still, the spindle turning at Z = 0 (the start reference), at
// 10, 20, 30 and 40 mm (the four stages), at 60 mm (the end reference), still again. The
// moves between positions are quick (0.1 s), so each stage window of the cut holds the
// spindle at its own position.
TEST_F(AxialEndToEnd, AutomaticRecordingIsCutIntoReferencesAndStages) {
    TScenarioBuilder b("axial-automatic");
    b.Seed(9).Spindle(Spindle(30, -20)).Noise(0.1).Hold(3000).Spin(6000, kRpm);
    for (int k = 1; k <= 4; ++k)
        b.SpinAlongZ(100, kRpm, 10.0 * k).Spin(7900, kRpm);
    b.SpinAlongZ(100, kRpm, 60).Spin(6000, kRpm).Hold(3000);
    TSimulatedMeasurementRig Rig(b.Build());
    TAxialMeasController Controller(Rig.Devices());
    auto& Config = Controller.MeasurementConfig();
    Config.SetPointCaptureMethod(pcm_auto);
    Config.SetNumberOfStages(4);
    Config.SetStartPosition(0);
    Config.SetEndPosition(60);
    ASSERT_TRUE(Rig.StartStream(100, 1));
    ASSERT_TRUE(Rig.RunTo(500));
    ASSERT_TRUE(Controller.startMeasurement());
    ASSERT_TRUE(Rig.RunTo(Rig.Set->Machine().DurationMs() - 500));
    Controller.stopMeasurement(_ms_finished);

    const TSeriesDataList Series = Controller.SnapshotSeries();
    ASSERT_EQ(Series.size(), 6u);
    const double Z[] = {0, 10, 20, 30, 40, 60};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_DOUBLE_EQ(Series[i]->Z, Z[i]) << i;
        EXPECT_NEAR(Series[i]->XCenter, ModelX(Z[i], 30), 2e-4) << i;
        EXPECT_NEAR(Series[i]->YCenter, ModelY(Z[i], -20), 2e-4) << i;
        EXPECT_NEAR(Series[i]->Radius, (kRunout + kRunoutPerMm * Z[i]) / 1000, 2e-4) << i;
    }
    EXPECT_EQ(Series[0]->RawPointCount(), 601u);
    EXPECT_EQ(Series[5]->RawPointCount(), 601u);
    EXPECT_NEAR(static_cast<double>(Series[1]->RawPointCount()), 810, 15);
    EXPECT_EQ(Controller.CurrentMeasuringStage(), 4);
    EXPECT_NEAR(Controller.getXSlope(1), kTiltX, 0.005);
    EXPECT_NEAR(Controller.getYSlope(1), kTiltY, 0.005);
}

} // namespace
} // namespace kyr5
