// The straightness controllers measuring a simulated linear axis through the connection,
// the link threads and the detector record; the machine's time is driven by the test.
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <numbers>

#include "IndependentReferences.h"
#include "Measurement/SimulatedMeasurementRig.h"
#include "Simulator/ScenarioBuilder.h"
#include "Straightness/StraightnessController.h"
#include "Straightness/StraightnessMeasController.h"

namespace kyr5 {
namespace {

using test::TSimulatedMeasurementRig;

constexpr double kNoise = 0.2; // micrometres, standard deviation of the reading

// The axis under test: slopes in both planes and a known straightness profile.
TLinearGeometry Axis(double SlopeX = 0.012) {
    TLinearGeometry g;
    g.StartX = 300;
    g.StartY = -200;
    g.SlopeX = SlopeX; // um per mm
    g.SlopeY = -0.020;
    // Steep enough that a capture one position (5/3 mm) out of step is caught: up to
    // 1.5 um/mm in X and 0.8 um/mm in Y.
    g.ProfileX = {{12.0, 80, 20}, {3.0, 37, 0}};
    g.ProfileY = {{8.0, 60, 60}};
    return g;
}

// The spot the axis puts on the detector at position S (mm), micrometres, without noise.
double Harmonics(const std::vector<TProfileTerm>& Terms, double S) {
    double Sum = 0;
    for (const TProfileTerm& T : Terms)
        Sum += T.Amplitude * std::sin(2 * std::numbers::pi * S / T.PeriodMm +
                                      T.PhaseDeg * std::numbers::pi / 180);
    return Sum;
}
double InjectedX(const TLinearGeometry& g, double S) {
    return g.StartX + g.SlopeX * S + Harmonics(g.ProfileX, S);
}
double InjectedY(const TLinearGeometry& g, double S) {
    return g.StartY + g.SlopeY * S + Harmonics(g.ProfileY, S);
}

// Each evaluated profile against the injected one less the same method's line, computed
// independently from the noise-free profile at the measured positions: the difference is
// the reading noise and what it moves the reference line by. Evaluated(method, plane)
// gives the controller's referred profile; Extra is what a smoothing adds (micrometres).
void ExpectInjectedProfile(const std::vector<double>& Positions, const TLinearGeometry& g,
                           const std::function<TPointList(int, int)>& Evaluated, double Extra = 0) {
    for (int Plane = 0; Plane < 2; ++Plane) {
        TPointList Injected;
        for (const double Z : Positions)
            Injected.emplace_back(Z, (Plane == 0 ? InjectedX(g, Z) : InjectedY(g, Z)) / 1000, 0);
        std::vector<double> Spreads;
        for (int Method = 0; Method <= 2; ++Method) {
            SCOPED_TRACE(Method);
            const TPointList Result = Evaluated(Method, Plane);
            const std::vector<double> Expected = test::ReferenceDeviations(Method, Injected);
            ASSERT_EQ(Result.size(), Expected.size());
            double SumSq = 0, Worst = 0;
            std::vector<double> d;
            for (std::size_t k = 0; k < Expected.size(); ++k) {
                EXPECT_DOUBLE_EQ(Result[k].X, Positions[k]);
                const double e = (Result[k].Y - Expected[k]) * 1000; // um
                SumSq += e * e;
                Worst = std::max(Worst, std::fabs(e));
                d.push_back(Result[k].Y);
            }
            const double Rms = std::sqrt(SumSq / static_cast<double>(Expected.size()));
            EXPECT_LT(Rms, 2.5 * kNoise + Extra) << "plane " << Plane;
            EXPECT_LT(Worst, 8 * kNoise + Extra) << "plane " << Plane;
            // The profile is far larger than the noise: the check has teeth.
            EXPECT_GT(test::Spread(Expected) * 1000, 20 * kNoise);
            Spreads.push_back(test::Spread(d));
        }
        // On the same data the minimum zone is never wider than the other references.
        EXPECT_LE(Spreads[2], Spreads[0] * (1 + 1e-9));
        EXPECT_LE(Spreads[2], Spreads[1] * (1 + 1e-9));
    }
}

void ExpectInjectedProfile(TStraightnessController& Controller, const TLinearGeometry& g,
                           double Extra = 0) {
    std::vector<double> Positions;
    for (const TDPoint3D& P : Controller.Serie())
        Positions.push_back(P.Z);
    ExpectInjectedProfile(
        Positions, g,
        [&](int Method, int Plane) {
            Controller.Settings().FmethodChoice = Method;
            const std::vector<TPointList> Result = Controller.getFinishedMeasurement();
            return Result.size() == 2 ? Result[static_cast<std::size_t>(Plane)] : TPointList{};
        },
        Extra);
}

// Semi-automatic: the operator starts the capture before the machine's travel. The stream
// starts at scenario time 0 at 10 positions per second, so positions fall on whole tenths
// of a second: started at 2.75 s, the controller prepares at 2.8 s, stamps at 2.9 s and
// takes its first point at 3.0 s, when the 18 s travel from 0 to 300 mm begins.
TEST(StraightnessEndToEnd, SemiAutomaticReadsBackTheInjectedProfileByEveryMethod) {
    const TLinearGeometry g = Axis();
    TSimulatedMeasurementRig Rig(TScenarioBuilder("straightness-semi")
                                     .Seed(11)
                                     .Linear(g)
                                     .Noise(kNoise)
                                     .Hold(3000)
                                     .Travel(1, 300, 1000)
                                     .Hold(3000)
                                     .Build());
    ASSERT_TRUE(Rig.Connected);
    ASSERT_EQ(Rig.ScenarioMs(), 0);
    ASSERT_TRUE(Rig.StartStream(10, 0));
    TStraightnessController Controller(&Rig.Detector);
    auto& C = Controller.MeasurementConfig();
    C.SetPointCaptureMethod(pcm_semiAuto);
    C.SetStartPosition(0);
    C.SetEndPosition(300);
    C.SetLinearFeedRate(1000);
    ASSERT_TRUE(Rig.RunTo(2750));
    Controller.RegisterWithDetector();
    ASSERT_TRUE(Controller.startMeasurement());
    ASSERT_TRUE(Rig.RunTo(3000 + 18000 + 1000));
    ASSERT_EQ(Controller.MeasurementState(), TStraightnessController::kStateFinished);
    EXPECT_EQ(Rig.Detector.FXYData.ObserversCount(), 0); // left the record by itself
    Controller.stopMeasurement();
    ASSERT_EQ(Controller.Serie().size(), 180u);
    EXPECT_NEAR(Controller.Serie().back().Z, 179 * 300.0 / 180, 1e-9);

    Controller.Settings().FAvgrEn = false;
    ExpectInjectedProfile(Controller, g);
    // The default weak noise reduction lags the profile by a quarter of a position:
    // 0.25 x 5/3 mm x 1.5 um/mm = 0.63 um at most.
    Controller.Settings().FAvgrEn = true;
    Controller.Settings().FavrgType = 0;
    ExpectInjectedProfile(Controller, g, 0.63);
}

// Manual: the machine stops at 0, 25, ... 300 mm; the operator captures a point in each
// stop.
TEST(StraightnessEndToEnd, ManualStagesReadBackTheInjectedProfileByEveryMethod) {
    const TLinearGeometry g = Axis();
    TScenarioBuilder b("straightness-manual");
    b.Seed(12).Linear(g).Noise(kNoise).Hold(1500);
    for (int k = 1; k <= 12; ++k)
        b.Travel(1, 25.0 * k, 3000).Hold(1500); // 0.5 s move, 1.5 s stop
    TSimulatedMeasurementRig Rig(b.Build());
    ASSERT_TRUE(Rig.Connected);
    ASSERT_TRUE(Rig.StartStream(10, 0));
    TStraightnessController Controller(&Rig.Detector);
    auto& C = Controller.MeasurementConfig();
    C.SetPointCaptureMethod(pcm_manual);
    C.SetStartPosition(0);
    C.SetEndPosition(300);
    C.SetStageStep(25);
    C.SetNumberOfStages(12);
    ASSERT_TRUE(Rig.RunTo(150));
    Controller.RegisterWithDetector();
    ASSERT_TRUE(Controller.startMeasurement());
    for (int k = 0; k <= 12; ++k) {
        const double StopMiddle = k == 0 ? 750 : 1500 + 2000.0 * k - 750;
        ASSERT_TRUE(Rig.RunTo(StopMiddle - 250));
        Controller.SetCapturePoint(true);
        ASSERT_TRUE(Rig.RunTo(StopMiddle));
        ASSERT_FALSE(Controller.CapturePoint()) << k;
    }
    ASSERT_EQ(Controller.MeasurementState(), TStraightnessController::kStateFinished);
    Controller.stopMeasurement();
    Controller.UnregisterFromDetector();
    const TPointList S = Controller.Serie();
    ASSERT_EQ(S.size(), 13u);
    for (int k = 0; k <= 12; ++k)
        EXPECT_DOUBLE_EQ(S[static_cast<std::size_t>(k)].Z, 25.0 * k);
    Controller.Settings().FAvgrEn = false;
    ExpectInjectedProfile(Controller, g);
}

// Semi-automatic series capture: the position that opens the series comes at 2.9 s, the
// first point at 3.0 s when the 100 mm travel at 600 mm/min begins; 101 points 1 mm apart.
TEST(StraightnessEndToEnd, SeriesSemiAutomaticStatisticsReadBackTheInjectedProfile) {
    const TLinearGeometry g = Axis();
    TSimulatedMeasurementRig Rig(TScenarioBuilder("straightness-series")
                                     .Seed(14)
                                     .Linear(g)
                                     .Noise(kNoise)
                                     .Hold(3000)
                                     .Travel(1, 100, 600)
                                     .Hold(3000)
                                     .Build());
    ASSERT_TRUE(Rig.Connected);
    ASSERT_EQ(Rig.ScenarioMs(), 0);
    ASSERT_TRUE(Rig.StartStream(10, 0));
    TStraightnessMeasController Controller(Rig.Devices());
    auto& C = Controller.MeasurementConfig();
    C.SetPointCaptureMethod(pcm_semiAuto);
    C.SetStartPosition(0);
    C.SetEndPosition(100);
    C.SetLinearFeedRate(600);
    Controller.SetAveraging(false);
    ASSERT_TRUE(Rig.RunTo(2850));
    ASSERT_TRUE(Controller.startMeasurement());
    ASSERT_TRUE(Rig.RunTo(14500));
    ASSERT_TRUE(Rig.WaitUntil([&] { return Controller.LastStopState() == _ms_finished; }));
    const TSeriesDataList Series = Controller.SnapshotSeries();
    std::vector<double> Positions;
    for (const TDPoint3D& P : Series.front()->PointListXYZRaw())
        Positions.push_back(P.Z);
    ASSERT_EQ(Positions.size(), 101u);
    EXPECT_DOUBLE_EQ(Positions.back(), 100.0);
    ExpectInjectedProfile(Positions, g, [&](int Method, int Plane) {
        return Controller.ResolveStatistic(0, Method, Plane).value_or(TPointList{});
    });
}

// Automatic series capture: the machine waits, moves the spot 900 um sideways and back
// (out by 2.3 s, back at 3.2 s), dwells and travels 100 mm at 600 mm/min from 4.2 s. The
// capture starts 11 positions after the way back, at 4.4 s, and takes 100 points.
TEST(StraightnessEndToEnd, SignallingMoveStartsTheSeriesCaptureElevenPositionsLater) {
    const TLinearGeometry g = Axis(5.0); // 5 um per mm tells neighbouring positions apart
    TSimulatedMeasurementRig Rig(TScenarioBuilder("straightness-auto")
                                     .Seed(13)
                                     .Linear(g)
                                     .Noise(0.1)
                                     .Hold(2000)
                                     .SignalMove(900, 0, 1200)
                                     .Hold(1000)
                                     .Travel(1, 100, 600)
                                     .Hold(3000)
                                     .Build());
    ASSERT_TRUE(Rig.Connected);
    ASSERT_TRUE(Rig.StartStream(10, 0));
    TStraightnessMeasController Controller(Rig.Devices());
    auto& C = Controller.MeasurementConfig();
    C.SetPointCaptureMethod(pcm_auto);
    C.SetStartPosition(0);
    C.SetEndPosition(100);
    C.SetLinearFeedRate(600);
    Controller.SetAveraging(false);
    ASSERT_TRUE(Rig.RunTo(1050));
    ASSERT_TRUE(Controller.startMeasurement());
    ASSERT_TRUE(Rig.RunTo(4300));
    EXPECT_EQ(Controller.AutoMeasureState(), _mds_as_startMeasure);
    EXPECT_EQ(Controller.SnapshotSeries().front()->RawPointCount(), 0u);
    ASSERT_TRUE(Rig.RunTo(4400));
    ASSERT_TRUE(
        Rig.WaitUntil([&] { return Controller.SnapshotSeries().front()->RawPointCount() == 1; }));
    ASSERT_TRUE(Rig.RunTo(16000));
    ASSERT_TRUE(Rig.WaitUntil([&] { return Controller.LastStopState() == _ms_finished; }));

    const TSeriesDataList Series = Controller.SnapshotSeries();
    ASSERT_EQ(Series.size(), 1u);
    const TPointList& Raw = Series[0]->PointListXYZRaw();
    ASSERT_EQ(Raw.size(), 100u);
    // The first point is the position at 4.4 s (2 mm into the travel), not its neighbours.
    EXPECT_NEAR(Raw[0].X * 1000, InjectedX(g, 2), 0.6);
    EXPECT_GT(std::fabs(Raw[0].X * 1000 - InjectedX(g, 1)), 3);
    EXPECT_GT(std::fabs(Raw[0].X * 1000 - InjectedX(g, 3)), 3);
    for (std::size_t k = 0; k < Raw.size(); ++k) {
        EXPECT_DOUBLE_EQ(Raw[k].Z, static_cast<double>(k)); // placed by the feed, 1 mm apart
        const double Machine = std::min(100.0, 2.0 + static_cast<double>(k));
        EXPECT_NEAR(Raw[k].Y * 1000, InjectedY(g, Machine), 0.6) << k;
    }
    EXPECT_EQ(Controller.MeasurementState(), _ms_standby);
    EXPECT_EQ(Rig.Detector.FXYData.ObserversCount(), 0);
    // Evaluated on completion: the X slope is that of the least-squares line through the
    // injected spot at the machine's positions (5 um/mm plus what the profile adds).
    TPointList Injected;
    for (std::size_t k = 0; k < Raw.size(); ++k)
        Injected.emplace_back(Raw[k].Z, InjectedX(g, std::min(100.0, 2.0 + k)), 0);
    const std::vector<double> D = test::LeastSquaresDeviations(Injected);
    const double Slope = ((Injected.back().Y - D.back()) - (Injected.front().Y - D.front())) /
                         (Injected.back().X - Injected.front().X); // um/mm = mm/m
    EXPECT_NEAR(Series[0]->SlopeXInMMOverM(), Slope, 0.005);
    EXPECT_GT(std::fabs(Slope - 5.0), 0.02); // the profile's share is visible
}

} // namespace
} // namespace kyr5
