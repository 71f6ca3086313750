// The controller of the straightness screen driven through its detector record, with the
// test as the receiving thread.
#include "Straightness/StraightnessController.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <thread>
#include <unistd.h>

#include "IndependentReferences.h"
#include "Measurement/ControllerTestSupport.h"

namespace kyr5 {
namespace {

using test::TDetectorBench;

constexpr TDateTime kNow{2026, 3, 14, 15, 9, 26};

// Counts the controller's notifications.
class TCounter final : public TObserver {
public:
    void Notify(TObject*) override { ++Count; }
    int Count = 0;
};

class StraightnessControllerTest : public ::testing::Test {
protected:
    StraightnessControllerTest() : Controller(&Bench.Detector, [] { return kNow; }) {
        Controller.RegisterWithDetector();
    }
    TMeasurementConfig& Config() { return Controller.MeasurementConfig(); }
    void Plan(TPointCaptureMethod Method, double Start, double End, double FeedOrStep,
              int Stages = 0) {
        Config().SetPointCaptureMethod(Method);
        Config().SetStartPosition(Start);
        Config().SetEndPosition(End);
        if (Method == pcm_manual) {
            Config().SetStageStep(FeedOrStep);
            Config().SetNumberOfStages(Stages);
        } else {
            Config().SetLinearFeedRate(FeedOrStep);
        }
    }
    // Start and the two positions of the preparation and the stamp.
    void Start() {
        ASSERT_TRUE(Controller.startMeasurement());
        Bench.Feed(0, 0);
        Bench.Feed(0, 0);
        ASSERT_EQ(Controller.MeasurementState(), TStraightnessController::kStateCapture);
    }
    std::vector<double> Positions() const {
        std::vector<double> Z;
        for (const TDPoint3D& P : Controller.Serie())
            Z.push_back(P.Z);
        return Z;
    }

    TDetectorBench Bench;
    TStraightnessController Controller;
};

struct TManualCase {
    double Start, End, Step;
    int Stages;
    std::vector<double> Expected;
};

TEST_F(StraightnessControllerTest, ManualCaptureTakesOnePointPerCommandAtTheStages) {
    const TManualCase Cases[] = {
        {0, 100, 25, 4, {0, 25, 50, 75, 100}},
        {50, 150, 25, 4, {50, 75, 100, 125, 150}},
        {100, 0, 25, 4, {100, 75, 50, 25, 0}}, // towards a smaller end position
        {0, 90, -40, 3, {0, 40, 80, 90}},      // the last stage ends at the end position
    };
    for (const TManualCase& C : Cases) {
        SCOPED_TRACE(C.Start);
        Controller.clearData();
        Plan(pcm_manual, C.Start, C.End, C.Step, C.Stages);
        Controller.RegisterWithDetector();
        Start();
        for (std::size_t k = 0; k < C.Expected.size(); ++k) {
            Bench.Feed(1000, 2000); // no command: nothing taken
            ASSERT_EQ(Controller.Serie().size(), k);
            EXPECT_EQ(Controller.MeasurementState(), TStraightnessController::kStateCapture);
            Controller.SetCapturePoint(true);
            Bench.Feed(1000.0 * k, -500.0 * k);
            EXPECT_FALSE(Controller.CapturePoint());
        }
        EXPECT_EQ(Positions(), C.Expected);
        EXPECT_DOUBLE_EQ(Controller.Serie().back().X, (C.Expected.size() - 1) * 1.0); // mm
        EXPECT_DOUBLE_EQ(Controller.Serie().back().Y, (C.Expected.size() - 1) * -0.5);
        EXPECT_EQ(Controller.MeasurementState(), TStraightnessController::kStateFinished);
        EXPECT_TRUE(Controller.isMeasuring()); // the view stops it
        // The next position leaves the record.
        EXPECT_EQ(Bench.Detector.FXYData.ObserversCount(), 1);
        Bench.Feed(0, 0);
        EXPECT_EQ(Bench.Detector.FXYData.ObserversCount(), 0);
        Controller.stopMeasurement();
    }
}

TEST_F(StraightnessControllerTest, InvalidPositionNeverCreatesAPointAndTheRequestStaysPending) {
    Plan(pcm_manual, 0, 100, 25, 4);
    Start();
    Controller.SetCapturePoint(true);
    Bench.Feed(300, 300, false);
    EXPECT_TRUE(Controller.Serie().empty());
    EXPECT_TRUE(Controller.CapturePoint());
    Bench.Feed(300, 400);
    ASSERT_EQ(Controller.Serie().size(), 1u);
    EXPECT_DOUBLE_EQ(Controller.Serie()[0].Y, 0.4);
}

TEST_F(StraightnessControllerTest, ManualCaptureWithoutStagesDoesNotFinishByItself) {
    Plan(pcm_manual, 0, 100, 25, 0);
    Start();
    for (int k = 0; k < 8; ++k) {
        Controller.SetCapturePoint(true);
        Bench.Feed(0, 0);
    }
    EXPECT_EQ(Controller.Serie().size(), 8u);
    EXPECT_EQ(Controller.MeasurementState(), TStraightnessController::kStateCapture);
    EXPECT_DOUBLE_EQ(Controller.Serie()[7].Z, 175);
}

TEST_F(StraightnessControllerTest, PreparationAndStampTakeRollAndTimeButNoPoint) {
    Bench.Detector.FAccelerometer.SetAttitude(1.5, -2.25);
    Plan(pcm_semiAuto, 0, 100, 600);
    Controller.clearData();
    EXPECT_TRUE(Controller.isDataCleared());
    ASSERT_TRUE(Controller.startMeasurement());
    Bench.Feed(10, 10);
    EXPECT_EQ(Controller.MeasurementState(), TStraightnessController::kStateStamp);
    EXPECT_FALSE(Controller.isDataCleared());
    EXPECT_DOUBLE_EQ(Controller.Roll(), -2.25);
    const std::string TimeOnly = Controller.MeasurementInfo().AcquisitionDateTime();
    Bench.Feed(10, 10);
    EXPECT_TRUE(Controller.Serie().empty());
    EXPECT_EQ(Controller.MeasurementInfo().AcquisitionDateTime(), FormatShortDateLongTime(kNow));
    // The preparation kept only the time of day, which ends the date-time text.
    ASSERT_FALSE(TimeOnly.empty());
    const std::string Full = FormatShortDateLongTime(kNow);
    EXPECT_EQ(Full.substr(Full.size() - TimeOnly.size()), TimeOnly);
    EXPECT_NE(TimeOnly, Full);
}

struct TTimedCase {
    double Start, End, Feed;
    std::size_t Points;
    double Step;
};

// 100 mm at 600 mm/min take 10 s: 100 points 1 mm apart.
TEST_F(StraightnessControllerTest, SemiAutomaticCapturePlacesPointsByTheFeedAndFinishes) {
    const TTimedCase Cases[] = {
        {0, 100, 600, 100, 1.0}, {100, 0, 600, 100, -1.0}, {10, 40, 1000, 18, 30.0 / 18}};
    for (const TTimedCase& C : Cases) {
        SCOPED_TRACE(C.End);
        Controller.clearData();
        Controller.RegisterWithDetector();
        Plan(pcm_semiAuto, C.Start, C.End, C.Feed);
        Start();
        for (std::size_t k = 0; k + 1 < C.Points; ++k) {
            Bench.Feed(k, 0);
            if (k == 3)
                Bench.Feed(0, 0, false); // skipped
        }
        EXPECT_EQ(Controller.MeasurementState(), TStraightnessController::kStateCapture);
        Bench.Feed(0, 0);
        EXPECT_EQ(Controller.MeasurementState(), TStraightnessController::kStateFinished);
        const TPointList S = Controller.Serie();
        ASSERT_EQ(S.size(), C.Points);
        for (std::size_t k = 0; k < S.size(); ++k)
            EXPECT_NEAR(S[k].Z, C.Start + k * C.Step, 1e-9) << k;
        Bench.Feed(0, 0);
        EXPECT_EQ(Controller.Serie().size(), C.Points);
        Controller.stopMeasurement();
    }
}

// A run of positions without a beam shows the beam as lost while the capture waits for it;
// one position with the beam, or a new start, ends that.
TEST_F(StraightnessControllerTest, PositionsWithoutBeamShowTheBeamLostUntilItComesBack) {
    Plan(pcm_semiAuto, 0, 100, 600);
    Start();
    Bench.Feed(1, 0);
    for (int k = 0; k < TSignalController::kInvalidFramesBorder; ++k)
        Bench.Feed(0, 0, false);
    EXPECT_FALSE(Controller.BeamLost()); // a short gap is no loss
    Bench.Feed(0, 0, false);
    EXPECT_TRUE(Controller.BeamLost());
    EXPECT_TRUE(Controller.isMeasuring());
    EXPECT_EQ(Controller.Serie().size(), 1u);
    Bench.Feed(2, 0);
    EXPECT_FALSE(Controller.BeamLost());
    EXPECT_EQ(Controller.Serie().size(), 2u);

    for (int k = 0; k <= TSignalController::kInvalidFramesBorder; ++k)
        Bench.Feed(0, 0, false);
    ASSERT_TRUE(Controller.BeamLost());
    Controller.stopMeasurement();
    Controller.clearData();
    Controller.RegisterWithDetector();
    Start();
    EXPECT_FALSE(Controller.BeamLost());
}

// Automatic capture stores from the first position on; a stored point 1 mm off the first
// marks the machine's start for the rest of the controller's life.
TEST_F(StraightnessControllerTest, AutomaticCaptureMarksTheMachinesStart) {
    Plan(pcm_auto, 0, 100, 600);
    Start();
    Bench.Feed(0, 0);
    Bench.Feed(999, 0);
    Bench.Feed(0, -999);
    EXPECT_FALSE(Controller.AutomaticMeasureStarted());
    // The look runs over the points stored before the new position.
    Bench.Feed(0, -1000);
    EXPECT_FALSE(Controller.AutomaticMeasureStarted());
    Bench.Feed(0, 0);
    EXPECT_TRUE(Controller.AutomaticMeasureStarted());
    ASSERT_EQ(Controller.Serie().size(), 5u);
    EXPECT_DOUBLE_EQ(Controller.Serie()[3].Z, 3.0);
    EXPECT_DOUBLE_EQ(Controller.Serie()[3].Y, -1.0);
    Controller.stopMeasurement();
    Controller.clearData();
    Start();
    Bench.Feed(0, 0);
    EXPECT_TRUE(Controller.AutomaticMeasureStarted());
}

struct TRefusalCase {
    TPointCaptureMethod Method;
    double Start, End, Feed;
    TStraightnessStartRefusal Expected;
};

TEST_F(StraightnessControllerTest, TimedCaptureWithoutFeedOrTravelIsRefused) {
    const double NaN = std::nan("");
    const TRefusalCase Cases[] = {
        {pcm_semiAuto, 0, 100, 0, TStraightnessStartRefusal::_ssr_zero_feed},
        {pcm_auto, 0, 100, 0, TStraightnessStartRefusal::_ssr_zero_feed},
        {pcm_semiAuto, 0, 100, -600, TStraightnessStartRefusal::_ssr_zero_feed},
        {pcm_semiAuto, 0, 100, NaN, TStraightnessStartRefusal::_ssr_zero_feed},
        {pcm_semiAuto, 50, 50, 600, TStraightnessStartRefusal::_ssr_zero_travel},
        {pcm_manual, 0, 100, 0, TStraightnessStartRefusal::_ssr_none},
    };
    for (const TRefusalCase& C : Cases) {
        TStraightnessController Fresh(&Bench.Detector);
        TCounter Counter;
        Fresh.AddObserver(&Counter);
        Fresh.MeasurementConfig().SetPointCaptureMethod(C.Method);
        Fresh.MeasurementConfig().SetStartPosition(C.Start);
        Fresh.MeasurementConfig().SetEndPosition(C.End);
        Fresh.MeasurementConfig().SetLinearFeedRate(C.Feed);
        Fresh.MeasurementConfig().SetStageStep(25);
        const bool Refused = C.Expected != TStraightnessStartRefusal::_ssr_none;
        EXPECT_EQ(Fresh.startMeasurement(), !Refused) << C.Feed;
        EXPECT_EQ(Fresh.StartRefusal(), C.Expected);
        EXPECT_EQ(Fresh.isMeasuring(), !Refused);
        EXPECT_EQ(Counter.Count, Refused ? 0 : 1);
        if (Refused) {
            EXPECT_STRNE(StraightnessStartRefusalText(C.Expected), "");
        }
        Fresh.RemoveObserver(&Counter);
    }
}

// The link is checked each second while measuring; the bench's connection never connects,
// so the first check finds the link lost.
TEST_F(StraightnessControllerTest, LostConnectionEndsTheCaptureAndKeepsItsPoints) {
    const TPointCaptureMethod Methods[] = {pcm_manual, pcm_semiAuto, pcm_auto};
    for (const TPointCaptureMethod Method : Methods) {
        SCOPED_TRACE(static_cast<int>(Method));
        TDetectorBench Rig;
        TStraightnessController Watched(Rig.Devices(), [] { return kNow; });
        TCounter Counter;
        Watched.AddObserver(&Counter);
        Watched.MeasurementConfig().SetPointCaptureMethod(Method);
        Watched.MeasurementConfig().SetEndPosition(100);
        Watched.MeasurementConfig().SetLinearFeedRate(600); // 100 points
        Watched.MeasurementConfig().SetStageStep(25);
        Watched.MeasurementConfig().SetNumberOfStages(4);
        Watched.RegisterWithDetector();
        ASSERT_TRUE(Watched.startMeasurement());
        Rig.Feed(0, 0);
        Rig.Feed(0, 0);
        for (int k = 0; k < 3; ++k) {
            Watched.SetCapturePoint(true);
            Rig.Feed(100.0 * k, -100.0 * k);
        }
        const TPointList Before = Watched.Serie();
        ASSERT_EQ(Before.size(), 3u);

        Rig.MainLoop.Advance(999);
        EXPECT_TRUE(Watched.isMeasuring());
        const int Heard = Counter.Count;
        Rig.MainLoop.Advance(1);
        EXPECT_FALSE(Watched.isMeasuring());
        EXPECT_TRUE(Watched.ConnectionLost());
        EXPECT_EQ(Counter.Count, Heard + 1);
        EXPECT_EQ(Rig.Detector.FXYData.ObserversCount(), 0);
        // Positions still arriving take nothing; the points are kept and can be saved.
        Watched.SetCapturePoint(true);
        Rig.Feed(900, 900);
        const TPointList After = Watched.Serie();
        ASSERT_EQ(After.size(), Before.size());
        EXPECT_DOUBLE_EQ(After[2].Y, Before[2].Y);
        const auto File = std::filesystem::temp_directory_path() /
                          ("straightness-lost-" + std::to_string(getpid()) + ".kyr4");
        ASSERT_TRUE(Watched.SaveFile(File));
        TStraightnessController Loaded(nullptr);
        ASSERT_TRUE(Loaded.LoadFile(File));
        std::filesystem::remove(File);
        EXPECT_EQ(Loaded.Serie().size(), 3u);
        // No more checks: the time passing changes nothing.
        Rig.MainLoop.Advance(3000);
        EXPECT_EQ(Counter.Count, Heard + 1);
        // A new start clears the cause.
        ASSERT_TRUE(Watched.startMeasurement());
        EXPECT_FALSE(Watched.ConnectionLost());
        Watched.stopMeasurement();
        Rig.MainLoop.Advance(3000);
        EXPECT_FALSE(Watched.ConnectionLost());
        Watched.RemoveObserver(&Counter);
    }
}

// A capture that has all its points waits for the screen to stop it; a lost link then is
// not its cause.
TEST_F(StraightnessControllerTest, FinishedCaptureIsNotEndedByTheConnectionCheck) {
    TDetectorBench Rig;
    TStraightnessController Watched(Rig.Devices(), [] { return kNow; });
    Watched.MeasurementConfig().SetPointCaptureMethod(pcm_manual);
    Watched.MeasurementConfig().SetEndPosition(100);
    Watched.MeasurementConfig().SetStageStep(50);
    Watched.MeasurementConfig().SetNumberOfStages(2);
    Watched.RegisterWithDetector();
    ASSERT_TRUE(Watched.startMeasurement());
    Rig.Feed(0, 0);
    Rig.Feed(0, 0);
    for (int k = 0; k < 3; ++k) {
        Watched.SetCapturePoint(true);
        Rig.Feed(0, 0);
    }
    ASSERT_EQ(Watched.MeasurementState(), TStraightnessController::kStateFinished);
    Rig.MainLoop.Advance(1000);
    EXPECT_TRUE(Watched.isMeasuring());
    EXPECT_FALSE(Watched.ConnectionLost());
    Watched.stopMeasurement();
}

TEST_F(StraightnessControllerTest,
       ObserversHearEveryNotificationButStoppedControllerStoresNothing) {
    TCounter Counter;
    Controller.AddObserver(&Counter);
    Plan(pcm_semiAuto, 0, 100, 600);
    Bench.Feed(1, 1);
    Bench.Feed(1, 1);
    Bench.Feed(1, 1);
    EXPECT_EQ(Counter.Count, 3);
    EXPECT_EQ(Controller.MeasurementState(), TStraightnessController::kStatePrepare);
    EXPECT_TRUE(Controller.Serie().empty());
    Controller.RemoveObserver(&Counter);
}

} // namespace
} // namespace kyr5
