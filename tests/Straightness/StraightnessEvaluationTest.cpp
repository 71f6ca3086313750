// Evaluation and files of the controller of the straightness screen, checked against
// reference lines computed independently in the test.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <numbers>
#include <optional>
#include <random>
#include <thread>
#include <unistd.h>

#include "Files/ScriptedDialog.h"
#include "IndependentReferences.h"
#include "Measurement/ControllerTestSupport.h"
#include "Straightness/ReferenceFit.h"
#include "Straightness/StraightnessController.h"
#include "Support/TempFolder.h"

namespace kyr5 {
namespace {

using test::TDetectorBench;

// 300 mm at 1000 mm/min: 180 points 5/3 mm apart.
constexpr double kTravel = 300;
// At 1000 mm/min the 300 mm travel takes 18 s; 180 points is ten per second of travel.
constexpr double kFeed = 1000;
constexpr std::size_t kPoints = 180;

// Micrometres at position P (mm): a slope, two harmonics and optional noise.
struct TProfile {
    double Slope = 0, Amplitude = 0, Period = 120, Phase = 0, Noise = 0;
    // Draws one normal sample on every call, even with Noise at 0, so for a given seed the values
    // depend on the order of calls (X then Y at each position). The second harmonic always has a
    // 37 mm period and 0.3 of the amplitude, whatever Period and Phase are. Its result is in
    // micrometres; the stored points come out a thousand times smaller.
    double At(double P, std::mt19937& Rng) const {
        std::normal_distribution<double> N(0, 1);
        return Slope * P + Amplitude * std::sin(2 * std::numbers::pi * P / Period + Phase) +
               0.3 * Amplitude * std::sin(2 * std::numbers::pi * P / 37) + Noise * N(Rng);
    }
};

// The fixture's controller is bound to the bench's detector and set up for a semi-automatic 0 to
// 300 mm run at kFeed. Averaging is off, so each evaluation shows the bare reference line unless a
// test turns smoothing on.
class StraightnessEvaluationTest : public ::testing::Test {
protected:
    StraightnessEvaluationTest() : Controller(&Bench.Detector) {
        Controller.RegisterWithDetector();
        auto& C = Controller.MeasurementConfig();
        C.SetPointCaptureMethod(pcm_semiAuto);
        C.SetStartPosition(0);
        C.SetEndPosition(kTravel);
        C.SetLinearFeedRate(kFeed);
        Controller.Settings().FAvgrEn = false;
    }
    // Each call starts from cleared data. The two leading zero feeds come before the first stored
    // point, and the 180 profile feeds that follow are enough to finish the run, so no stop from
    // the test is needed to reach kStateFinished.
    void Measure(const TProfile& X, const TProfile& Y, unsigned Seed = 1) {
        std::mt19937 Rng(Seed);
        Controller.clearData();
        Controller.RegisterWithDetector();
        ASSERT_TRUE(Controller.startMeasurement());
        Bench.Feed(0, 0);
        Bench.Feed(0, 0);
        for (std::size_t k = 0; k < kPoints; ++k) {
            // Position k lies at k x 300 / 180 mm, for example k = 3 gives 5 mm.
            const double P = k * kTravel / kPoints;
            Bench.Feed(X.At(P, Rng), Y.At(P, Rng));
        }
        ASSERT_EQ(Controller.MeasurementState(), TStraightnessController::kStateFinished);
        Controller.stopMeasurement();
    }
    // Evaluation reads the method from Settings, so setting it and calling getFinishedMeasurement
    // must happen together; the result holds the X plane, then the Y plane.
    std::vector<TPointList> Evaluate(int Method) {
        Controller.Settings().FmethodChoice = Method;
        return Controller.getFinishedMeasurement();
    }
    // (position, deviation) profiles of the stored points.
    TPointList Profile(bool X) const {
        // Z is the position and X or Y the deviation, the (position, value) form the independent
        // references take.
        TPointList P;
        for (const TDPoint3D& S : Controller.Serie())
            P.emplace_back(S.Z, X ? S.X : S.Y, 0);
        return P;
    }

    TDetectorBench Bench;
    TStraightnessController Controller;
};

// A slope of 0.012 um/mm, 4 um at a 120 mm period with a 0.3 rad phase, and no noise.
const TProfile kX{0.012, 4.0, 120, 0.3, 0};
const TProfile kY{-0.020, 2.5, 90, 1.1, 0};

TEST_F(StraightnessEvaluationTest, EveryMethodEqualsTheIndependentReference) {
    Measure(kX, kY);
    // Method 0 is the end-points line, 1 least squares, 2 the minimum zone, and 3 the stored
    // values without a reference; all four must match the test's own computation.
    for (int Method = 0; Method <= 3; ++Method) {
        SCOPED_TRACE(Method);
        const auto Result = Evaluate(Method);
        ASSERT_EQ(Result.size(), 2u);
        for (int Plane = 0; Plane < 2; ++Plane) {
            const TPointList P = Profile(Plane == 0);
            const std::vector<double> Expected = test::ReferenceDeviations(Method, P);
            ASSERT_EQ(Result[Plane].size(), P.size());
            for (std::size_t k = 0; k < P.size(); ++k) {
                EXPECT_DOUBLE_EQ(Result[Plane][k].X, P[k].X);
                EXPECT_NEAR(Result[Plane][k].Y, Expected[k], 1e-9) << Plane << " " << k;
            }
        }
    }
}

// A manual run from 0 to 100 with step 30 ends with a shorter stage (0, 30, 60, 90, 100):
// a straight but tilted profile lies on its end-points line at every position.
TEST(StraightnessReferenceFit, EndPointsLineIsTakenAtEachPosition) {
    // Every point lies on y = 3 + 0.5 x, for example 3 + 0.5 x 30 = 18, including the short last
    // stage from 90 to 100.
    const TPointList Profile{{0, 3, 0}, {30, 18, 0}, {60, 33, 0}, {90, 48, 0}, {100, 53, 0}};
    TPointList Fitted;
    TEvaluationError Error = TEvaluationError::_ee_none;
    ASSERT_TRUE(FitReference(0, Profile, Fitted, Error));
    ASSERT_EQ(Fitted.size(), Profile.size());
    for (std::size_t k = 0; k < Profile.size(); ++k) {
        EXPECT_DOUBLE_EQ(Fitted[k].X, Profile[k].X);
        EXPECT_NEAR(Fitted[k].Y, 0.0, 1e-12) << k;
    }
    // A bump of 2 at 60 shows as 2 there and nowhere else.
    TPointList Bumped = Profile;
    // The end points are unchanged, so the line is too, and only position 60 shows the added 2.
    Bumped[2].Y += 2;
    ASSERT_TRUE(FitReference(0, Bumped, Fitted, Error));
    const std::vector<double> Expected = test::EndPointsDeviations(Bumped);
    for (std::size_t k = 0; k < Bumped.size(); ++k)
        EXPECT_NEAR(Fitted[k].Y, Expected[k], 1e-12) << k;
    EXPECT_NEAR(Fitted[2].Y, 2.0, 1e-12);
}

// The width of a referred profile, the quantity compared between methods.
double Straightness(const TPointList& Fitted) {
    std::vector<double> d;
    for (const TDPoint3D& p : Fitted)
        d.push_back(p.Y);
    return test::Spread(d);
}

TEST_F(StraightnessEvaluationTest, MinimumZoneIsNeverWiderThanTheOtherReferences) {
    // Noise from 0.5 to 3 um and a different phase per seed check the inequality on six profiles.
    for (unsigned Seed = 1; Seed <= 6; ++Seed) {
        TProfile X = kX, Y = kY;
        X.Noise = Y.Noise = 0.5 * Seed;
        X.Phase = Seed;
        Measure(X, Y, Seed);
        const auto EP = Evaluate(0), LS = Evaluate(1), MZ = Evaluate(2);
        for (int Plane = 0; Plane < 2; ++Plane) {
            const double Zone = Straightness(MZ[Plane]);
            // The zone's width is perpendicular, its spread vertical: they differ by the
            // factor sqrt(1 + slope^2), 1 + 1e-10 at most here.
            EXPECT_LE(Zone, Straightness(LS[Plane]) * (1 + 1e-9)) << Seed;
            EXPECT_LE(Zone, Straightness(EP[Plane]) * (1 + 1e-9)) << Seed;
            // A noisy profile never lies on one line, so the zone has a width.
            EXPECT_GT(Zone, 0);
        }
    }
}

TEST_F(StraightnessEvaluationTest, NoiseReductionSmoothsTheScatterButKeepsTheProfile) {
    // With no harmonics this profile is a slight slope under 2 um of noise, so the scatter
    // dominates.
    const TProfile Noisy{0.01, 0, 120, 0, 2.0};
    Measure(Noisy, Noisy, 3);
    auto Rms = [](const TPointList& L) {
        double s = 0;
        for (const auto& p : L)
            s += p.Y * p.Y;
        return std::sqrt(s / static_cast<double>(L.size()));
    };
    // Least squares on the X plane, almost all of it noise; strong smoothing has to halve it.
    const double Raw = Rms(Evaluate(1)[0]);
    Controller.Settings().FAvgrEn = true;
    Controller.Settings().FavrgType = 2; // strong
    const double Strong = Rms(Evaluate(1)[0]);
    EXPECT_LT(Strong, Raw / 2);
    // A smooth profile keeps its shape under weak averaging (lag of a quarter sample).
    Controller.Settings().FAvgrEn = false;
    Measure(kX, kY);
    const auto Plain = Evaluate(1);
    Controller.Settings().FAvgrEn = true;
    Controller.Settings().FavrgType = 0;
    const auto Weak = Evaluate(1);
    for (std::size_t k = 0; k < kPoints; ++k)
        EXPECT_NEAR(Weak[0][k].Y, Plain[0][k].Y, 2e-4) << k; // 0.2 um
    // An averaging type outside weak, medium and strong smooths nothing.
    Controller.Settings().FavrgType = 7;
    const auto None = Evaluate(1);
    for (std::size_t k = 0; k < kPoints; ++k)
        EXPECT_NEAR(None[1][k].Y, Plain[1][k].Y, 1e-12) << k;
}

TEST_F(StraightnessEvaluationTest, TooFewPointsOrUnknownMethodGiveNoProfiles) {
    auto& C = Controller.MeasurementConfig();
    // Stage positions come from the step, 0, 10, 20 and so on, not from the fed values.
    C.SetPointCaptureMethod(pcm_manual);
    C.SetStageStep(10);
    C.SetNumberOfStages(5);
    ASSERT_TRUE(Controller.startMeasurement());
    // Feeds without a capture command store nothing.
    Bench.Feed(0, 0);
    Bench.Feed(0, 0);
    for (int k = 0; k < 2; ++k) {
        Controller.SetCapturePoint(true);
        Bench.Feed(100.0 * k, 50);
    }
    // With two points even the method without a reference returns nothing.
    EXPECT_TRUE(Evaluate(3).empty());
    EXPECT_EQ(Controller.LastEvaluationError(), TEvaluationError::_ee_too_few_points);
    Controller.SetCapturePoint(true);
    Bench.Feed(300, -50);
    const auto Raw = Evaluate(3);
    ASSERT_EQ(Raw.size(), 2u);
    // Method 3 gives the stored values in millimetres: 100 um fed in X is 0.1 and -50 um in Y is
    // -0.05.
    const TPointList ExpectedX{{0, 0, 0}, {10, 0.1, 0}, {20, 0.3, 0}};
    const TPointList ExpectedY{{0, 0.05, 0}, {10, 0.05, 0}, {20, -0.05, 0}};
    EXPECT_EQ(Raw[0], ExpectedX);
    EXPECT_EQ(Raw[1], ExpectedY);
    // Methods above 3 are refused with their own error.
    EXPECT_TRUE(Evaluate(4).empty());
    EXPECT_EQ(Controller.LastEvaluationError(), TEvaluationError::_ee_invalid_parameter);
}

TEST_F(StraightnessEvaluationTest, AllPointsAtOnePositionGiveNoEndPointsLine) {
    auto& C = Controller.MeasurementConfig();
    C.SetPointCaptureMethod(pcm_manual);
    // A step of 0 puts every captured point at position 0, so the end-points line has no run to
    // divide by.
    C.SetStageStep(0);
    C.SetNumberOfStages(0);
    ASSERT_TRUE(Controller.startMeasurement());
    Bench.Feed(0, 0);
    Bench.Feed(0, 0);
    for (int k = 0; k < 4; ++k) {
        Controller.SetCapturePoint(true);
        Bench.Feed(10.0 * k, 0);
    }
    EXPECT_TRUE(Evaluate(0).empty());
    EXPECT_EQ(Controller.LastEvaluationError(), TEvaluationError::_ee_equal_x);
}

// A file in this test program's own temporary folder.
std::filesystem::path TempFile(const std::string& Name) {
    // Created once on first use and shared by every test in the program; tests keep apart by file
    // name.
    static const test::TTempFolder Folder("kyr5-straightness");
    return Folder / Name;
}

TEST_F(StraightnessEvaluationTest, SavedMeasurementLoadsBackWithItsSetUpAndInformation) {
    Measure(kX, kY);
    TMeasurementInfo Info = Controller.MeasurementInfo();
    Info.SetMachineName("Mill 7");
    Controller.SetMeasurementInfo(Info);
    const TPointList Saved = Controller.Serie();
    const auto Path = TempFile("round.kyr4");
    ASSERT_TRUE(Controller.SaveFile(Path));
    // After saving, the information holds the file's name without its folder.
    EXPECT_EQ(Controller.MeasurementInfo().FileName(), Path.filename().string());

    TStraightnessController Loaded(nullptr);
    // Set to 1 first, so the later check on kFeed proves the file restored the feed rate.
    Loaded.MeasurementConfig().SetLinearFeedRate(1);
    ASSERT_TRUE(Loaded.LoadFile(Path));
    std::filesystem::remove(Path);
    EXPECT_EQ(Loaded.Serie(), Saved);
    EXPECT_DOUBLE_EQ(Loaded.MeasurementConfig().EndPosition(), kTravel);
    EXPECT_DOUBLE_EQ(Loaded.MeasurementConfig().LinearFeedRate(), kFeed);
    EXPECT_EQ(Loaded.MeasurementConfig().MeasurementType(), _mt_straightness);
    EXPECT_EQ(Loaded.MeasurementInfo().MachineName(), "Mill 7");
    // Loaded has its own settings, so its averaging is turned off too before the results are
    // compared.
    Loaded.Settings().FAvgrEn = false;
    Loaded.Settings().FmethodChoice = 2;
    EXPECT_EQ(Loaded.getFinishedMeasurement(), Evaluate(2));
}

TEST_F(StraightnessEvaluationTest, DialogsSaveAndLoadAndACancelledLoadKeepsTheData) {
    Measure(kX, kY);
    const TPointList Measured = Controller.Serie();
    const auto Path = TempFile("dialog.kyr4");
    test::TFakeSaveDialog Save(Path);
    ASSERT_TRUE(Controller.SaveMeasurement(Save).Succeeded);
    ASSERT_TRUE(std::filesystem::exists(Path));

    // An empty path stands for a cancelled dialog: the load fails and the data and set-up stay as
    // measured.
    test::TFakeOpenDialog Cancel(std::nullopt);
    EXPECT_FALSE(Controller.LoadMeasurement(Cancel).Succeeded);
    EXPECT_EQ(Controller.Serie(), Measured);
    EXPECT_DOUBLE_EQ(Controller.MeasurementConfig().LinearFeedRate(), kFeed);

    // A path to a file that does not exist also fails without touching the data.
    test::TFakeOpenDialog Missing(TempFile("missing.kyr4"));
    EXPECT_FALSE(Controller.LoadMeasurement(Missing).Succeeded);
    EXPECT_EQ(Controller.Serie(), Measured);

    TStraightnessController Other(nullptr);
    test::TFakeOpenDialog Open(Path);
    const TFileControllerResult Result = Other.LoadMeasurement(Open);
    EXPECT_EQ(Result.Mode, _tfc_open);
    EXPECT_TRUE(Result.Succeeded);
    EXPECT_EQ(Other.Serie(), Measured);
    std::filesystem::remove(Path);
}

TEST_F(StraightnessEvaluationTest, CsvExportAndRefusalWhileMeasuring) {
    Measure(kX, kY);
    const auto Csv = TempFile("table.csv");
    // The same SaveFile writes a semicolon table when the path ends in .csv.
    ASSERT_TRUE(Controller.SaveFile(Csv));
    std::ifstream In(Csv);
    std::string Header, First;
    std::getline(In, Header);
    std::getline(In, First);
    // getline strips only the newline, so the trailing carriage return shows that rows end in CR
    // LF.
    EXPECT_EQ(Header, "Serie_0_X;Serie_0_Y;Serie_0_Z;\r");
    const TDPoint3D P = Controller.Serie()[0];
    char Expected[128];
    // Five decimals per value; under a locale with a decimal comma snprintf would print commas,
    // which the next lines turn into points.
    std::snprintf(Expected, sizeof Expected, "%.5f;%.5f;%.5f;\r", P.X, P.Y, P.Z);
    // The table always uses a decimal point.
    std::string Text = Expected;
    std::replace(Text.begin(), Text.end(), ',', '.');
    EXPECT_EQ(First, Text);
    std::filesystem::remove(Csv);

    ASSERT_TRUE(Controller.startMeasurement());
    // During a measurement saving is refused and no file is created.
    EXPECT_FALSE(Controller.SaveFile(TempFile("refused.kyr4")));
    EXPECT_FALSE(Controller.LoadFile(Csv));
    EXPECT_FALSE(std::filesystem::exists(TempFile("refused.kyr4")));
}

// Positions arrive on another thread while the main thread reads and evaluates.
TEST_F(StraightnessEvaluationTest, CaptureOnAnotherThreadWhileTheScreenReads) {
    // Every read below then runs the minimum zone evaluation while points keep arriving.
    Controller.Settings().FmethodChoice = 2;
    ASSERT_TRUE(Controller.startMeasurement());
    std::atomic<bool> Done{false};
    std::thread Feeder([&] {
        // Two leading positions and then kPoints more, enough to finish with kPoints stored.
        for (std::size_t k = 0; k < kPoints + 2; ++k)
            Bench.Feed(5.0 * std::sin(0.1 * k), 3.0 * std::cos(0.07 * k));
        Done = true;
    });
    std::size_t Reads = 0;
    // Runs at least once even if the feeder finishes first.
    while (!Done || Reads == 0) {
        const TPointList S = Controller.Serie();
        // A snapshot taken mid-capture must still be in strictly rising position order.
        for (std::size_t k = 1; k < S.size(); ++k)
            ASSERT_GT(S[k].Z, S[k - 1].Z);
        (void)Controller.getFinishedMeasurement();
        (void)Controller.MeasurementInfo();
        (void)Controller.Roll();
        ++Reads;
    }
    Feeder.join();
    EXPECT_EQ(Controller.Serie().size(), kPoints);
    EXPECT_EQ(Controller.MeasurementState(), TStraightnessController::kStateFinished);
    EXPECT_EQ(Controller.getFinishedMeasurement().size(), 2u);
}

} // namespace
} // namespace kyr5
