// Statistics, rotation, files and threads of the series straightness controller.
#include <atomic>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <numbers>
#include <thread>
#include <unistd.h>

#include "Common/Markers.h"
#include "IndependentReferences.h"
#include "Measurement/ControllerTestSupport.h"
#include "Straightness/StraightnessMeasController.h"
#include "Support/TempFolder.h"

namespace kyr5 {
namespace {

using test::TDetectorBench;
using TCtl = TStraightnessMeasController;

// X and Y in micrometres at position P (mm): slopes and harmonics.
double ProfileX(double P) {
    // The linear term is 0.015 µm per mm, which is 0.015 mm/m; the sine adds up to ±3 µm with a
    // period of about 69 mm (2π·11), so over 0..60 it does not average out.
    return 200 + 0.015 * P + 3.0 * std::sin(P / 11.0);
}
double ProfileY(double P) {
    return -150 - 0.02 * P + 2.0 * std::cos(P / 7.0);
}

class StraightnessSeriesDataTest : public ::testing::Test {
protected:
    StraightnessSeriesDataTest() : Controller(Bench.Devices()) {
        Bench.Select(TConnectionType::_usb);
        auto& C = Controller.MeasurementConfig();
        C.SetPointCaptureMethod(pcm_semiAuto);
        C.SetStartPosition(0);
        C.SetEndPosition(60);
        C.SetLinearFeedRate(600); // 1 mm per position, 61 points
        // Averaging is off, so the raw statistic equals the fed values; the averaging test
        // switches it on itself.
        Controller.SetAveraging(false);
    }
    // ASSERT_ in a void helper returns only from Measure, so a caller goes on after a failed start
    // or stop.
    void Measure(double Roll = 0) {
        Bench.Detector.FAccelerometer.SetAttitude(0, Roll);
        ASSERT_TRUE(Controller.startMeasurement());
        // A (0,0) sample comes before the 61 profile samples; the first test shows that the
        // statistic still has exactly 61 points.
        Bench.Feed(0, 0);
        for (int k = 0; k <= 60; ++k)
            Bench.Feed(ProfileX(k), ProfileY(k));
        ASSERT_EQ(Controller.LastStopState(), _ms_finished);
    }
    TSeriesDataList Series() const { return Controller.SnapshotSeries(); }

    // Bench is declared before Controller because members are built in declaration order and the
    // Controller initialiser calls Bench.Devices().
    TDetectorBench Bench;
    TCtl Controller;
};

TEST_F(StraightnessSeriesDataTest, ResolveStatisticGivesEachMethodsProfile) {
    Measure();
    const TSeriesDataList S = Series();
    ASSERT_EQ(S.size(), 1u);
    for (int Plane = 0; Plane < 2; ++Plane) {
        TPointList Profile;
        for (int k = 0; k <= 60; ++k)
            Profile.emplace_back(k, (Plane == 0 ? ProfileX(k) : ProfileY(k)) / 1000, 0);
        // Method 3 gives the raw profile: X is the position in mm and Y is the fed value turned
        // from µm into mm, e.g. k = 0 in plane 0 gives 200 / 1000 = 0.2.
        const auto RawList = Controller.ResolveStatistic(0, 3, Plane);
        ASSERT_TRUE(RawList.has_value());
        ASSERT_EQ(RawList->size(), Profile.size());
        for (std::size_t k = 0; k < Profile.size(); ++k) {
            EXPECT_DOUBLE_EQ((*RawList)[k].X, Profile[k].X);
            EXPECT_NEAR((*RawList)[k].Y, Profile[k].Y, 1e-12);
        }
        // Methods 0..2 are checked against independent reference deviations of the resolved raw
        // list, not of the fed values.
        for (int Method = 0; Method < 3; ++Method) {
            const auto List = Controller.ResolveStatistic(0, Method, Plane);
            ASSERT_TRUE(List.has_value());
            const std::vector<double> Expected = test::ReferenceDeviations(Method, *RawList);
            ASSERT_EQ(List->size(), Expected.size());
            for (std::size_t k = 0; k < Expected.size(); ++k)
                EXPECT_NEAR((*List)[k].Y, Expected[k], 1e-9) << Method << " " << Plane;
        }
    }
    // The slopes of the series: 0.015 and -0.02 mm/m plus what the harmonics add, as the
    // least-squares line of the raw profile gives them.
    for (int Plane = 0; Plane < 2; ++Plane) {
        const TPointList P = *Controller.ResolveStatistic(0, 3, Plane);
        const std::vector<double> D = test::LeastSquaresDeviations(P);
        // slope = (y_last - d_last - (y_first - d_first)) / (x_last - x_first)
        const double Slope = ((P.back().Y - D.back()) - (P.front().Y - D.front())) /
                             (P.back().X - P.front().X) * 1000;
        // The factor 1000 in Slope turns mm per mm into the mm per m the series reports.
        EXPECT_NEAR(Plane == 0 ? S[0]->SlopeXInMMOverM() : S[0]->SlopeYInMMOverM(), Slope, 1e-9);
    }
    // There is one series, methods 0..3 and planes 0..1; each out-of-range argument, negative
    // included, gives an empty optional.
    EXPECT_FALSE(Controller.ResolveStatistic(1, 0, 0).has_value());
    EXPECT_FALSE(Controller.ResolveStatistic(-1, 0, 0).has_value());
    EXPECT_FALSE(Controller.ResolveStatistic(0, 4, 0).has_value());
    EXPECT_FALSE(Controller.ResolveStatistic(0, 0, 2).has_value());
}

TEST_F(StraightnessSeriesDataTest, AveragingSmoothsTheRawProfileOfTheStatistic) {
    Measure();
    const TPointList Plain = *Controller.ResolveStatistic(0, 3, 0);
    // Averaging is applied when the statistic is resolved, so switching it on after the
    // measurement changes the result for the same stored data.
    Controller.SetAveraging(true);
    Controller.SetAlpha(TairAlpha::_a_hi);
    const TPointList Smoothed = *Controller.ResolveStatistic(0, 3, 0);
    ASSERT_EQ(Smoothed.size(), Plain.size());
    // The first point keeps its value, the rest is damped around the end-points trend.
    EXPECT_NEAR(Smoothed.front().Y, Plain.front().Y, 1e-12);
    EXPECT_NE(Smoothed[30].Y, Plain[30].Y);
    // The spread of the deviations from the least-squares line has to shrink, which shows that the
    // harmonics were damped.
    EXPECT_LT(test::Spread(test::LeastSquaresDeviations(Smoothed)),
              test::Spread(test::LeastSquaresDeviations(Plain)));
}

struct TRotationCase {
    double Roll, Angle, Turn; // degrees; Turn = the expected rotation
};

TEST_F(StraightnessSeriesDataTest, RotationByRollAndAngleAndBack) {
    // Turn is Roll plus Angle, with a missing value counting as zero: 60 + 30 = 90, -20 with no
    // angle gives -20, and no roll with 45 gives 45.
    const TRotationCase Cases[] = {
        {60, 30, 90}, {0, 0, 0}, {-20, kMissingValue, -20}, {kMissingValue, 45, 45}};
    for (const TRotationCase& C : Cases) {
        SCOPED_TRACE(C.Turn);
        Measure(C.Roll);
        Controller.rotateData(C.Angle);
        const TSeriesDataList S = Series();
        // Degrees to radians; with a = 90° the formulas below give X' = Y and Y' = -X.
        const double a = C.Turn * std::numbers::pi / 180;
        const TPointList& Raw = S[0]->PointListXYZRaw();
        const TPointList& Rot = S[0]->PointListXYZ();
        ASSERT_EQ(Rot.size(), Raw.size());
        for (std::size_t k = 0; k < Raw.size(); ++k) {
            EXPECT_NEAR(Rot[k].X, Raw[k].X * std::cos(a) + Raw[k].Y * std::sin(a), 1e-12);
            EXPECT_NEAR(Rot[k].Y, -Raw[k].X * std::sin(a) + Raw[k].Y * std::cos(a), 1e-12);
            EXPECT_EQ(Rot[k].Z, Raw[k].Z);
            // The plane lists put the position Z on the abscissa and the rotated deviation as the
            // ordinate.
            EXPECT_EQ(S[0]->PointListXZ()[k], TDPoint3D(Rot[k].Z, Rot[k].X, 0));
            EXPECT_EQ(S[0]->PointListYZ()[k], TDPoint3D(Rot[k].Z, Rot[k].Y, 0));
        }
        // The statistic follows the rotated points.
        EXPECT_NEAR(Controller.ResolveStatistic(0, 3, 1)->at(7).Y, Rot[7].Y, 1e-12);
        Controller.resetDataRotation();
        EXPECT_EQ(Series()[0]->PointListXYZ(), Raw);
        // After the reset, plane 0 equals the raw X exactly, which is why EXPECT_EQ is used here
        // and not a tolerance.
        EXPECT_EQ(Controller.ResolveStatistic(0, 3, 0)->at(7).Y, Raw[7].X);
    }
}

// The roll is the detector's attitude at each series' start: two series taken at the same
// roll turn by the same angle, not the second by the sum of both rolls.
TEST_F(StraightnessSeriesDataTest, EachSeriesTurnsByItsOwnRoll) {
    const double Rolls[] = {10, 10, kMissingValue};
    for (double Roll : Rolls) {
        TSeriesData& S = Controller.AddSeries();
        // Each series gets its roll set directly; the third has none, so only the angle applies to
        // it.
        S.SetRoll(Roll);
        for (int k = 0; k <= 20; ++k)
            S.PointListXYZRaw().emplace_back(ProfileX(k) / 1000, ProfileY(k) / 1000, k);
    }
    Controller.rotateData(5);
    const TSeriesDataList S = Series();
    ASSERT_EQ(S.size(), 3u);
    // 10 + 5 = 15 for both series at roll 10, which would not happen if the rolls were summed over
    // the series; the missing roll leaves 5.
    const double Turns[] = {15, 15, 5};
    for (std::size_t i = 0; i < 3; ++i) {
        const double a = Turns[i] * std::numbers::pi / 180;
        const TDPoint3D& Raw = S[i]->PointListXYZRaw()[20];
        ASSERT_EQ(S[i]->PointListXYZ().size(), 21u);
        EXPECT_NEAR(S[i]->PointListXYZ()[20].X, Raw.X * std::cos(a) + Raw.Y * std::sin(a), 1e-12)
            << i;
    }
}

TEST_F(StraightnessSeriesDataTest, SavedSeriesLoadBackEvaluatedAndWithoutRoll) {
    Measure(12);
    const test::TTempFolder Folder("kyr5-straightness");
    const auto Path = Folder / "series.kyr4";
    EXPECT_FALSE(Controller.IsDataSaved());
    ASSERT_TRUE(Controller.saveFile(Path));
    EXPECT_TRUE(Controller.IsDataSaved());
    // The rotation is reset before the snapshot, so the statistics compared below are those of the
    // raw points, the same as the loaded series without a roll.
    Controller.resetDataRotation();
    const TSeriesDataList Saved = Series();

    // A separate bench and controller show that everything compared comes from the file alone.
    TDetectorBench Other;
    TCtl Loaded(Other.Devices());
    // Averaging is off here as well, matching the fixture controller, so the statistics can be
    // compared exactly.
    Loaded.SetAveraging(false);
    ASSERT_TRUE(Loaded.loadFile(Path));
    std::filesystem::remove(Path);
    EXPECT_TRUE(Loaded.IsDataSaved());
    const TSeriesDataList Again = Loaded.SnapshotSeries();
    ASSERT_EQ(Again.size(), 1u);
    EXPECT_EQ(Again[0]->PointListXYZRaw(), Saved[0]->PointListXYZRaw());
    EXPECT_EQ(Again[0]->Statistic().MZPointListXZ(), Saved[0]->Statistic().MZPointListXZ());
    EXPECT_EQ(Again[0]->Statistic().EPPointListYZ(), Saved[0]->Statistic().EPPointListYZ());
    EXPECT_DOUBLE_EQ(Again[0]->SlopeYInMMOverM(), Saved[0]->SlopeYInMMOverM());
    EXPECT_EQ(Loaded.MeasurementConfig().MeasurementType(), _mt_straightness);
    // The roll is not kept in the file: "Gravity" then turns by the angle only.
    EXPECT_EQ(Again[0]->Roll(), kMissingValue);

    // Loading is refused while measuring and leaves the data.
    ASSERT_TRUE(Controller.startMeasurement());
    EXPECT_FALSE(Controller.loadFile(Path));
    Controller.stopMeasurement(_ms_standby);
}

// The receiving thread finishes or breaks off captures while the main thread stops them:
// each measurement is completed exactly once, on the main thread.
TEST_F(StraightnessSeriesDataTest, StopsFromBothThreadsCompleteEachMeasurementOnce) {
    int Completions = 0;
    class TCount final : public TObserver {
    public:
        TCount(TCtl& C, int& N) : FC(C), FN(N) {}
        // It counts every notification that arrives while the controller is not measuring; the
        // test expects exactly one per round, so a second completion shows up in the count.
        void Notify(TObject*) override {
            if (FC.MeasurementState() != _ms_measuring)
                ++FN;
        }
        TCtl& FC;
        int& FN;
    } Counter(Controller, Completions);
    Controller.AddObserver(&Counter);
    for (int Round = 0; Round < 30; ++Round) {
        ASSERT_TRUE(Controller.startMeasurement());
        std::atomic<bool> Go{false};
        std::thread Feeder([&] {
            // The feeder spins on the flag so that it starts as close as possible to the stop
            // below and the two threads race.
            while (!Go) {
            }
            Bench.Feed(0, 0);
            for (int k = 0; k < 80; ++k)
                Bench.Feed(ProfileX(k), ProfileY(k), k < 20 || Round % 2 == 0);
        });
        Go = true;
        // In rounds 0, 3, 6 … the main thread stops while the feeder is still sending.
        if (Round % 3 == 0)
            Controller.stopMeasurement(_ms_standby);
        Feeder.join();
        // Events posted from the feeder thread run here on the main thread, before the second
        // stop, which must not complete the measurement again.
        Bench.MainLoop.ProcessPending();
        Controller.stopMeasurement(_ms_standby);
        Bench.MainLoop.ProcessPending();
        EXPECT_EQ(Completions, Round + 1) << Round;
        EXPECT_EQ(Controller.MeasurementDetectorState(),
                  TCtl::TMeasurementDetectorState::_mds_idle);
        // A finished or broken-off round leaves at most one series, not one more for each round.
        EXPECT_LE(Controller.SnapshotSeries().size(), 1u);
    }
    Controller.RemoveObserver(&Counter);
}

} // namespace
} // namespace kyr5
