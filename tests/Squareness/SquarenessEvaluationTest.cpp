// The squareness evaluation: the angle between the axes from the slopes of both runs, the
// error per metre, the residuals and the Y slopes, by every reference line.
#include "Squareness/SquarenessEvaluation.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

#include "Common/Format.h"
#include "Measurement/ControllerTestSupport.h"
#include "Squareness/SquarenessController.h"
#include "SquarenessTestSupport.h"

namespace kyr5 {
namespace {

constexpr double kRadPerAsec = std::numbers::pi / 648000.0;

// Points (X, Y, position) of a run along 0..Length mm in Count steps whose X and Y lie on
// lines through X0, Y0 with the slope angles SlopeXAsec and SlopeYAsec, plus Bump(i) on X.
std::vector<TDPoint3D> Line(double SlopeXAsec, double SlopeYAsec, int Count = 301,
                            double Length = 300, double X0 = 0.25, double Y0 = -0.1,
                            const std::function<double(int)>& Bump = {}) {
    std::vector<TDPoint3D> Points;
    for (int i = 0; i < Count; ++i) {
        const double Z = Count > 1 ? Length * i / (Count - 1) : 0.0;
        const double X = X0 + std::tan(SlopeXAsec * kRadPerAsec) * Z + (Bump ? Bump(i) : 0.0);
        Points.emplace_back(X, Y0 + std::tan(SlopeYAsec * kRadPerAsec) * Z, Z);
    }
    return Points;
}

TSquarenessEvaluationInput Input(statisticMethods Method, double Adjustment = 0.0) {
    TSquarenessEvaluationInput In;
    In.Method = Method;
    In.AdjustmentError = Adjustment;
    return In;
}

// Slopes of +2" and -1" with an adjustment error of 0.5": 90 degrees and 1.5", that is
// 90.0004 degrees and 1.5 x 4.84813 = 7.272195 um/m, by every reference line.
TEST(SquarenessEvaluation, AngleAndErrorFromBothSlopesAndTheAdjustment) {
    const std::vector<TDPoint3D> First = Line(2.0, 36.0);
    const std::vector<TDPoint3D> Second = Line(-1.0, -18.0, 201, 100, -0.4, 0.3);
    for (statisticMethods Method : {sc_endpoints, sc_leastsquareness, sc_minimumzone}) {
        const TSquarenessResult R = EvaluateSquareness(First, Second, Input(Method, 0.5));
        ASSERT_FALSE(R.Empty()) << int(Method);
        ASSERT_EQ(R.Values.size(), 4u);
        EXPECT_NEAR(R.Angle(), 324001.5, 1e-6) << int(Method);
        EXPECT_NEAR(R.ErrorPerMetre(), 7.272195, 1e-6) << int(Method);
        EXPECT_EQ(Format("%.4f", R.Angle() / 3600), Format("%.4f", 90.0004)) << int(Method);
        EXPECT_NEAR(R.Values[2], 36.0 * kRadPerAsec, 1e-12) << int(Method);
        EXPECT_NEAR(R.Values[3], -18.0 * kRadPerAsec, 1e-12) << int(Method);
        // Points on the lines: the residuals are zero, laid out (deviation, 0, position).
        ASSERT_EQ(R.Residuals.size(), 2u);
        ASSERT_EQ(R.Residuals[0]->Serie.size(), First.size());
        ASSERT_EQ(R.Residuals[1]->Serie.size(), Second.size());
        for (std::size_t i = 0; i < First.size(); ++i) {
            EXPECT_NEAR(R.Residuals[0]->Serie[i].X, 0.0, 1e-12);
            EXPECT_EQ(R.Residuals[0]->Serie[i].Y, 0.0);
            EXPECT_DOUBLE_EQ(R.Residuals[0]->Serie[i].Z, First[i].Z);
        }
    }
}

// A run with a bump 50 um high at 60 mm: each reference line takes its own slope. The
// references: the line through the end points, the zone lying on the undisturbed points,
// and the textbook least-squares slope Sxz / Szz. The second run is level, so the angle
// minus 90 degrees is the first run's slope.
TEST(SquarenessEvaluation, EachReferenceLineGivesItsOwnSlope) {
    const double Base = 3.0; // arc seconds
    const auto Bump = [](int i) { return i == 60 ? 0.050 : 0.0; };
    const std::vector<TDPoint3D> First = Line(Base, 0, 301, 300, 0.25, -0.1, Bump);
    const std::vector<TDPoint3D> Level = Line(0, 0);

    double MeanZ = 0, MeanX = 0;
    for (const TDPoint3D& P : First) {
        MeanZ += P.Z / First.size();
        MeanX += P.X / First.size();
    }
    double Szz = 0, Szx = 0;
    for (const TDPoint3D& P : First) {
        Szz += (P.Z - MeanZ) * (P.Z - MeanZ);
        Szx += (P.Z - MeanZ) * (P.X - MeanX);
    }
    const double LeastSquaresAsec = std::atan(Szx / Szz) / kRadPerAsec;
    const double Intercept = MeanX - Szx / Szz * MeanZ;

    struct TCase {
        statisticMethods Method;
        double SlopeAsec;
    };
    for (const TCase& C : {TCase{sc_endpoints, Base}, TCase{sc_minimumzone, Base},
                           TCase{sc_leastsquareness, LeastSquaresAsec}}) {
        const TSquarenessResult R = EvaluateSquareness(First, Level, Input(C.Method));
        ASSERT_FALSE(R.Empty());
        EXPECT_NEAR(R.Angle() - kRightAngleAsec, C.SlopeAsec, 1e-6) << int(C.Method);
        EXPECT_NEAR(R.ErrorPerMetre(), C.SlopeAsec * 4.84813, 1e-5) << int(C.Method);
    }
    EXPECT_GT(std::fabs(LeastSquaresAsec - Base), 0.01); // the bump does tilt it

    const TSquarenessResult R = EvaluateSquareness(First, Level, Input(sc_leastsquareness));
    for (std::size_t i = 0; i < First.size(); i += 30) {
        const double Residual = First[i].X - (Szx / Szz * First[i].Z + Intercept);
        EXPECT_NEAR(R.Residuals[0]->Serie[i].X, Residual, 1e-9) << i;
    }
    const TSquarenessResult Zone = EvaluateSquareness(First, Level, Input(sc_minimumzone));
    const double ZoneBump = Zone.Residuals[0]->Serie[60].X - Zone.Residuals[0]->Serie[0].X;
    EXPECT_NEAR(ZoneBump, 0.050, 1e-9);
}

TEST(SquarenessEvaluation, NoResultWithoutTwoRunsOfTwoPointsOrAFittableLine) {
    const std::vector<TDPoint3D> Good = Line(1, 1);
    const std::vector<TDPoint3D> One = Line(1, 1, 1);
    const std::vector<TDPoint3D> AllAtOnePosition = {{0.1, 0, 5}, {0.2, 0, 5}, {0.3, 0, 5}};
    struct TCase {
        const char* Name;
        std::vector<TDPoint3D> First, Second;
        TSquarenessEvaluationInput In;
    };
    TSquarenessEvaluationInput BadSmoothing = Input(sc_leastsquareness);
    BadSmoothing.Averaging = true;
    BadSmoothing.alpha = TairAlpha::_a_cust; // with the strength -1: refused
    const TCase Cases[] = {
        {"first empty", {}, Good, Input(sc_leastsquareness)},
        {"second of one point", Good, One, Input(sc_endpoints)},
        {"raw data", Good, Good, Input(sc_raw)},
        {"no line through one position", Good, AllAtOnePosition, Input(sc_leastsquareness)},
        {"end points at one position", AllAtOnePosition, Good, Input(sc_endpoints)},
        {"zone at one position", AllAtOnePosition, Good, Input(sc_minimumzone)},
        {"smoothing refused", Good, Good, BadSmoothing},
    };
    for (const TCase& C : Cases) {
        const TSquarenessResult R = EvaluateSquareness(C.First, C.Second, C.In);
        EXPECT_TRUE(R.Residuals.empty()) << C.Name;
        EXPECT_TRUE(R.Values.empty()) << C.Name;
    }
}

// Smoothing acts on the X profiles only; the Y slopes are those of the runs as measured.
TEST(SquarenessEvaluation, SmoothingLeavesTheYSlopesAsMeasured) {
    const auto Zigzag = [](int i) { return (i % 2 == 0 ? 1.0 : -1.0) * 0.004; };
    const auto YZigzag = [](std::vector<TDPoint3D> Points) {
        for (std::size_t i = 0; i < Points.size(); ++i)
            Points[i].Y += (i % 3 == 0 ? 0.003 : -0.0015) * (i < 150 ? 1.0 : 2.0);
        return Points;
    };
    const std::vector<TDPoint3D> First = YZigzag(Line(4, 10, 301, 300, 0.1, 0.1, Zigzag));
    const std::vector<TDPoint3D> Second = YZigzag(Line(-2, 5, 301, 300, 0.1, 0.1, Zigzag));
    TSquarenessEvaluationInput Smoothed = Input(sc_leastsquareness);
    Smoothed.Averaging = true;
    Smoothed.alpha = TairAlpha::_a_hi;
    const TSquarenessResult Raw = EvaluateSquareness(First, Second, Input(sc_leastsquareness));
    const TSquarenessResult Smooth = EvaluateSquareness(First, Second, Smoothed);
    ASSERT_FALSE(Raw.Empty());
    ASSERT_FALSE(Smooth.Empty());
    EXPECT_DOUBLE_EQ(Smooth.Values[2], Raw.Values[2]);
    EXPECT_DOUBLE_EQ(Smooth.Values[3], Raw.Values[3]);
    // The smoothed residuals are a fraction of the zigzag.
    double RawPeak = 0, SmoothPeak = 0;
    for (std::size_t i = 100; i < 200; ++i) {
        RawPeak = std::max(RawPeak, std::fabs(Raw.Residuals[0]->Serie[i].X));
        SmoothPeak = std::max(SmoothPeak, std::fabs(Smooth.Residuals[0]->Serie[i].X));
    }
    EXPECT_NEAR(RawPeak, 0.004, 5e-4);
    EXPECT_LT(SmoothPeak, RawPeak / 4);
}

// Through the controller: its method, smoothing flag and adjustment error are used, and
// the angle is kept.
TEST(SquarenessControllerEvaluation, UsesTheControllerSettingsAndKeepsTheAngle) {
    test::TDetectorBench Bench;
    TSquarenessController Controller(nullptr, Bench.Devices(), 0.5);
    Controller.AssignMeasurementConfig({test::Travel(0, 30, 600), test::Travel(0, 30, 600)});
    // Run 0 rises 10 um over its 30 mm, run 1 (31 points, not mirrored) falls 5 um.
    for (int Run = 0; Run < 2; ++Run) {
        ASSERT_TRUE(Controller.StartCapture());
        Bench.Feed(0, 0);
        for (int i = 0; i <= 30; ++i)
            Bench.Feed(Run == 0 ? 10.0 * i / 30 : 40 - 5.0 * i / 30, 0);
        Controller.EndCapture();
    }
    const double s1 = std::atan(0.010 / 30) / kRadPerAsec;
    const double s2 = std::atan(-0.005 / 30) / kRadPerAsec;
    for (statisticMethods Method : {sc_endpoints, sc_leastsquareness, sc_minimumzone}) {
        Controller.SetStatisticMethod(Method);
        const TSquarenessResult R = Controller.evaluateData(TairAlpha::_a_low, -1.0);
        ASSERT_FALSE(R.Empty());
        EXPECT_NEAR(R.Angle(), kRightAngleAsec + s1 + s2 + 0.5, 1e-6);
        EXPECT_DOUBLE_EQ(Controller.SquarenessError(), R.Angle());
    }
    Controller.SetSquarenessAdjustmentError(-2);
    Controller.SetAveraging(true);
    const TSquarenessResult R = Controller.evaluateData(TairAlpha::_a_med, -1.0);
    ASSERT_FALSE(R.Empty());
    EXPECT_NEAR(R.Angle(), kRightAngleAsec + s1 + s2 - 2, 1e-6); // a line stays a line
    Controller.SetStatisticMethod(sc_raw);
    EXPECT_TRUE(Controller.evaluateData(TairAlpha::_a_low, -1.0).Empty());
    EXPECT_DOUBLE_EQ(Controller.SquarenessError(), R.Angle()); // an empty result keeps it
}

} // namespace
} // namespace kyr5
