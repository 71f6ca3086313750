// The squareness controller measuring a simulated machine with a known squareness error
// through the connection, the link threads and the detector record; the machine's time is
// driven by the test.
#include <atomic>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <string>

#include "Measurement/SimulatedMeasurementRig.h"
#include "Simulator/ScenarioBuilder.h"
#include "Squareness/SquarenessController.h"
#include "SquarenessTestSupport.h"

namespace kyr5 {
namespace {

using test::Travel;
using test::TSimulatedMeasurementRig;

constexpr double kSquarenessAsec = 12.0; // the axes' angle minus 90 degrees
constexpr double kOpticAsec = 3.0;       // the optic turns the beam by 90 degrees plus this
constexpr double kStartXUm = 500;
constexpr double kStartYUm = -300;
constexpr double kSlopeX = 0.02; // mm/m, beam against the first axis
constexpr double kSlopeY = 0.03;
constexpr double kSlope2Y = -0.04;
constexpr double kNoiseUm = 0.4;
constexpr double kRadPerAsec = std::numbers::pi / 648000.0;

TLinearGeometry Geometry() {
    TLinearGeometry g;
    g.StartX = kStartXUm;
    g.StartY = kStartYUm;
    g.SlopeX = kSlopeX;
    g.SlopeY = kSlopeY;
    g.SquarenessArcSec = kSquarenessAsec;
    g.OpticErrorArcSec = kOpticAsec;
    g.Slope2Y = kSlope2Y;
    return g;
}

// The view's part: ends a run on the main thread when the controller reports it complete,
// and keeps every state reported.
class TRunEndingView final : public TObserver {
public:
    TRunEndingView(TSquarenessController& Controller, TMainLoop& MainLoop)
        : FController(Controller), FMainLoop(MainLoop) {
        FController.AddObserver(this);
    }
    ~TRunEndingView() override { FController.RemoveObserver(this); }
    void Notify(TObject*) override {
        const measurementState State = FController.State();
        Last = State;
        if (State == sc_serie0_error || State == sc_serie1_error)
            ++Errors;
        if (State == sc_stop && !FEnding.exchange(true))
            FMainLoop.Post([this] {
                FController.EndCapture();
                ++Ended;
                FEnding = false;
            });
    }
    std::atomic<measurementState> Last{sc_none};
    std::atomic<int> Ended{0};
    std::atomic<int> Errors{0};

private:
    TSquarenessController& FController;
    TMainLoop& FMainLoop;
    std::atomic<bool> FEnding{false};
};

class SquarenessEndToEnd : public ::testing::Test {
protected:
    // The stream runs at 10 samples/s from scenario time 0, so positions come every 100 ms.
    // A start 150 ms before a travel begins lets the position 100 ms before it begin the
    // run; the first point stored is the one at the travel's start.
    static void MeasureRun(TSimulatedMeasurementRig& Rig, TSquarenessController& Controller,
                           double TravelStartMs, double UntilMs) {
        ASSERT_TRUE(Rig.RunTo(TravelStartMs - 150));
        ASSERT_TRUE(Controller.StartCapture())
            << SquarenessStartRefusalText(Controller.StartRefusal());
        ASSERT_TRUE(Rig.RunTo(UntilMs));
    }
};

// Two runs of 300 mm at 600 mm/min: the second is mirrored by the optic and negated, and
// the evaluation with the optic's error as adjustment reads back the machine's squareness.
TEST_F(SquarenessEndToEnd, TwoRunsReadBackTheSquarenessOfTheMachine) {
    TScenarioBuilder b("squareness-e2e");
    b.Seed(11).Linear(Geometry()).Noise(kNoiseUm);
    b.Hold(1000).Travel(1, 300, 600).Hold(4000).Travel(2, 300, 600).Hold(3000);
    TSimulatedMeasurementRig Rig(b.Build());
    ASSERT_TRUE(Rig.Connected);
    TSquarenessController Controller(nullptr, Rig.Devices(), kOpticAsec);
    TRunEndingView View(Controller, Rig.MainLoop);
    Controller.AssignMeasurementConfig({Travel(0, 300, 600), Travel(0, 300, 600)});
    ASSERT_TRUE(Rig.StartStream(kSquarenessSampleRate, 0));

    MeasureRun(Rig, Controller, 1000, 32000); // travel 1: 1000 to 31000 ms
    ASSERT_TRUE(Rig.WaitUntil([&] { return View.Ended == 1; }));
    EXPECT_EQ(Controller.State(), sc_none);
    MeasureRun(Rig, Controller, 35000, 67000); // travel 2: 35000 to 65000 ms
    ASSERT_TRUE(Rig.WaitUntil([&] { return View.Ended == 2; }));
    EXPECT_EQ(Controller.State(), sc_none);
    EXPECT_EQ(View.Errors, 0);

    const std::vector<TDPoint3D> First = Controller.SerieSnapshot(0);
    const std::vector<TDPoint3D> Second = Controller.SerieSnapshot(1);
    ASSERT_EQ(First.size(), 301u);
    ASSERT_EQ(Second.size(), 301u);
    // Readings in millimetres at the travel's positions; the second run negated.
    const double Tolerance = 5 * kNoiseUm / 1000;
    for (std::size_t i = 0; i < First.size(); i += 50) {
        const double s = static_cast<double>(i);
        EXPECT_NEAR(First[i].Z, s, 1e-9);
        EXPECT_NEAR(First[i].X, (kStartXUm + kSlopeX * s) / 1000, Tolerance) << i;
        EXPECT_NEAR(First[i].Y, (kStartYUm + kSlopeY * s) / 1000, Tolerance) << i;
        EXPECT_NEAR(Second[i].Y, (-kStartYUm + kSlope2Y * s) / 1000, Tolerance) << i;
        EXPECT_NEAR(Second[i].X, -kStartXUm / 1000, 0.01) << i;
    }

    // With 0.4 um noise over 300 mm the least-squares slope of a run is known to about
    // 0.06" (sum of both runs 0.08"); the end-points slope rests on two readings, 0.39" a
    // run (0.55" for both); the minimum zone on a few extreme readings, alike.
    for (statisticMethods Method : {sc_leastsquareness, sc_minimumzone, sc_endpoints}) {
        Controller.SetStatisticMethod(Method);
        const double Within = Method == sc_leastsquareness ? 0.5 : 2.5;
        const TSquarenessResult R = Controller.evaluateData(TairAlpha::_a_low, -1.0);
        ASSERT_FALSE(R.Empty()) << int(Method);
        // The values read back, in the test report.
        RecordProperty("squareness_asec_method_" + std::to_string(int(Method)),
                       std::to_string(R.Angle() - kRightAngleAsec));
        RecordProperty("error_um_per_m_method_" + std::to_string(int(Method)),
                       std::to_string(R.ErrorPerMetre()));
        EXPECT_NEAR(R.Angle() - kRightAngleAsec, kSquarenessAsec, Within) << int(Method);
        EXPECT_NEAR(R.ErrorPerMetre(), kSquarenessAsec * kMicrometresPerMetrePerAsec,
                    Within * kMicrometresPerMetrePerAsec)
            << int(Method);
        // Y slopes of 6.2" and -8.3", one run each.
        const double YWithin = (Method == sc_leastsquareness ? 0.3 : 1.5) * kRadPerAsec;
        EXPECT_NEAR(R.Values[2], kSlopeY * 1e-3, YWithin) << int(Method);
        EXPECT_NEAR(R.Values[3], kSlope2Y * 1e-3, YWithin) << int(Method);
        // Straight axes: the residuals are the reading noise.
        for (const auto& Residual : R.Residuals)
            for (const TDPoint3D& P : Residual->Serie)
                ASSERT_LT(std::fabs(P.X), 6 * kNoiseUm / 1000) << int(Method);
    }
    Controller.SetStatisticMethod(sc_leastsquareness);
    Controller.SetAveraging(true);
    const TSquarenessResult Smoothed = Controller.evaluateData(TairAlpha::_a_med, -1.0);
    ASSERT_FALSE(Smoothed.Empty());
    EXPECT_NEAR(Smoothed.Angle() - kRightAngleAsec, kSquarenessAsec, 0.5);
}

// The beam is blocked 10 s into the second travel: the run ends there, the check names
// the second run, the first run stays. Measured again, the pair gives the squareness.
TEST_F(SquarenessEndToEnd, BeamLostInTheSecondRunKeepsTheFirst) {
    TScenarioBuilder b("squareness-beam-lost");
    b.Seed(12).Linear(Geometry()).Noise(kNoiseUm);
    b.Hold(1000).Travel(1, 300, 600).Hold(4000).Travel(2, 300, 600); // to 65000 ms
    b.Travel(2, 0, 6000).Hold(1000).Travel(2, 300, 600).Hold(2000);  // again: 69000 to 99000
    b.Interruption(45050, 400);
    TSimulatedMeasurementRig Rig(b.Build());
    TSquarenessController Controller(nullptr, Rig.Devices(), kOpticAsec);
    TRunEndingView View(Controller, Rig.MainLoop);
    Controller.AssignMeasurementConfig({Travel(0, 300, 600), Travel(0, 300, 600)});
    ASSERT_TRUE(Rig.StartStream(kSquarenessSampleRate, 0));
    const int Registered = Rig.Detector.FXYData.ObserversCount();

    MeasureRun(Rig, Controller, 1000, 32000);
    ASSERT_TRUE(Rig.WaitUntil([&] { return View.Ended == 1; }));
    const std::vector<TDPoint3D> First = Controller.SerieSnapshot(0);
    ASSERT_EQ(First.size(), 301u);

    MeasureRun(Rig, Controller, 35000, 47000);
    ASSERT_TRUE(Rig.WaitUntil([&] { return Controller.State() == sc_serie1_error; }));
    EXPECT_EQ(View.Last, sc_serie1_error);
    EXPECT_EQ(View.Ended, 1);
    EXPECT_EQ(Rig.Detector.FXYData.ObserversCount(), Registered); // capture stopped
    // Positions from 35000 ms to the last before the blocking at 45050 ms, as measured.
    const std::vector<TDPoint3D> Partial = Controller.SerieSnapshot(1);
    ASSERT_EQ(Partial.size(), 101u);
    EXPECT_NEAR(Partial.back().X, kStartXUm / 1000, 0.01); // not negated
    const std::vector<TDPoint3D> Kept = Controller.SerieSnapshot(0);
    ASSERT_EQ(Kept.size(), First.size());
    for (std::size_t i = 0; i < Kept.size(); ++i) {
        EXPECT_EQ(Kept[i].X, First[i].X) << i;
        EXPECT_EQ(Kept[i].Y, First[i].Y) << i;
        EXPECT_EQ(Kept[i].Z, First[i].Z) << i;
    }

    MeasureRun(Rig, Controller, 69000, 100000);
    ASSERT_TRUE(Rig.WaitUntil([&] { return View.Ended == 2; }));
    EXPECT_EQ(Controller.CapturedSerie(), 1);
    ASSERT_EQ(Controller.PointCount(1), 301u);
    const TSquarenessResult R = Controller.evaluateData(TairAlpha::_a_low, -1.0);
    ASSERT_FALSE(R.Empty());
    EXPECT_NEAR(R.Angle() - kRightAngleAsec, kSquarenessAsec, 0.5);
}

// The second run is negated only when it holds more than 100 points: 99 mm at 600 mm/min
// gives 100 points, stored as measured; 100 mm gives 101, negated.
TEST_F(SquarenessEndToEnd, SecondRunIsNegatedFromHundredAndOnePoints) {
    struct TCase {
        double Travel2;
        std::size_t Points;
        double Sign;
    };
    for (const TCase& C : {TCase{99, 100, 1.0}, TCase{100, 101, -1.0}}) {
        TScenarioBuilder b("squareness-short-second-run");
        b.Seed(13).Linear(Geometry()).Noise(kNoiseUm);
        b.Hold(1000).Travel(1, 100, 600).Hold(4000).Travel(2, C.Travel2, 600).Hold(3000);
        TSimulatedMeasurementRig Rig(b.Build());
        TSquarenessController Controller(nullptr, Rig.Devices(), kOpticAsec);
        TRunEndingView View(Controller, Rig.MainLoop);
        Controller.AssignMeasurementConfig({Travel(0, 100, 600), Travel(0, C.Travel2, 600)});
        ASSERT_TRUE(Rig.StartStream(kSquarenessSampleRate, 0));
        MeasureRun(Rig, Controller, 1000, 12000);
        ASSERT_TRUE(Rig.WaitUntil([&] { return View.Ended == 1; }));
        MeasureRun(Rig, Controller, 15000, 16000 + 100 * C.Travel2);
        ASSERT_TRUE(Rig.WaitUntil([&] { return View.Ended == 2; }));

        const std::vector<TDPoint3D> Second = Controller.SerieSnapshot(1);
        ASSERT_EQ(Second.size(), C.Points) << C.Travel2;
        for (std::size_t i = 0; i < Second.size(); i += 20) {
            EXPECT_NEAR(Second[i].X, C.Sign * kStartXUm / 1000, 0.01) << C.Travel2 << " " << i;
            EXPECT_NEAR(Second[i].Y, C.Sign * kStartYUm / 1000, 0.01) << C.Travel2 << " " << i;
        }
        EXPECT_GT(Controller.SerieSnapshot(0)[50].X, 0.0); // the first run never
    }
}

} // namespace
} // namespace kyr5
