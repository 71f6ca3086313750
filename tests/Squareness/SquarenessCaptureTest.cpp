// Capture of the two squareness runs from the beam-position record: the run a start
// belongs to, the point count and positions, the completeness check, the mirrored second
// run and the refusals of a start.
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <thread>

#include "Squareness/SquarenessController.h"
#include "SquarenessCaptureFixture.h"
#include "SquarenessTestSupport.h"

namespace kyr5 {
namespace {

using test::SquarenessCapture;
using test::TDetectorBench;
using test::Travel;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(SquarenessExpectedIntervals, CountsSamplePeriodsOfTheTravel) {
    struct TCase {
        const char* Name;
        double Start, End, Feed;
        std::optional<std::int64_t> Expected;
    };
    const TCase Cases[] = {
        {"300 mm at 600 mm/min", 0, 300, 600, 300},
        {"backwards", 300, 0, 600, 300},
        {"negative feed", 0, 300, -600, 300},
        {"truncated", 0, 100, 7000, 8}, // 8.57 periods
        {"offset start", -50, 25, 1500, 30},
        {"no travel", 40, 40, 600, 0},
        {"shorter than a period", 0, 0.5, 600, 0},
        {"feed 0", 0, 300, 0, std::nullopt},
        {"feed not a number", 0, 300, kNaN, std::nullopt},
        {"end not a number", 0, kNaN, 600, std::nullopt},
        {"count beyond any run", 0, 1e12, 1e-3, std::nullopt},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(TSquarenessController::ExpectedIntervals(Travel(C.Start, C.End, C.Feed)),
                  C.Expected)
            << C.Name;
}

TEST_F(SquarenessCapture, CreatedIdleWithTheEtalonAngleAndLeastSquares) {
    TDetectorBench OtherBench;
    test::TStateLog View(Controller);
    TSquarenessController Created(&View, OtherBench.Devices(), 2.5);
    EXPECT_EQ(Created.State(), sc_none);
    EXPECT_EQ(Created.StatisticMethod(), sc_leastsquareness);
    EXPECT_DOUBLE_EQ(Created.SquarenessAdjustmentError(), 2.5);
    EXPECT_EQ(Created.Settings().FAMethodChoice, 1);
    EXPECT_TRUE(Created.Settings().FavgrEn);
    EXPECT_EQ(Created.Settings().FView, &View);
    EXPECT_FALSE(Created.IsFallbackMeasureEnabled());
    EXPECT_EQ(Created.MeasurementConfig(0).MeasurementType(), _mt_squareness);
    EXPECT_EQ(Created.MeasurementConfig(1).MeasurementType(), _mt_squareness);
    // The view is the controller's observer.
    Created.DeleteData();
    EXPECT_EQ(View.Count, 1);
}

// 0 to 300 mm at 600 mm/min: 300 periods of 0.1 s, 301 points 1 mm apart.
TEST_F(SquarenessCapture, RunOfThreeHundredMillimetresHoldsThreeHundredAndOnePoints) {
    SetTravels(300, 300);
    Bench.Detector.FAccelerometer.SetAttitude(0.5, -1.75);
    test::TStateLog Log(Controller);
    Run(300);
    EXPECT_EQ(Controller.State(), sc_measuring);
    EXPECT_EQ(Controller.PointCount(0), 300u);
    Bench.Feed(500 + 3000, -300 - 3000);
    EXPECT_EQ(Controller.State(), sc_stop);
    EXPECT_EQ(Log.Count, 302); // the beginning position and every stored one
    EXPECT_EQ(Controller.CapturedSerie(), 0);
    EXPECT_DOUBLE_EQ(Controller.Roll(0), -1.75);

    const std::vector<TDPoint3D> Serie = Controller.SerieSnapshot(0);
    ASSERT_EQ(Serie.size(), 301u);
    for (std::size_t i = 0; i < Serie.size(); ++i) {
        const double di = static_cast<double>(i);
        EXPECT_NEAR(Serie[i].Z, di, 1e-9) << i;
        EXPECT_NEAR(Serie[i].X, (500 + 10 * di) / 1000, 1e-12) << i;
        EXPECT_NEAR(Serie[i].Y, (-300 - 10 * di) / 1000, 1e-12) << i;
    }
    // Positions after the end of the run are not stored.
    Bench.Feed(1, 1);
    EXPECT_EQ(Controller.PointCount(0), 301u);
    EXPECT_EQ(Controller.PointCount(1), 0u);
    EXPECT_NE(Controller.GetgetMeasurementsInfo()[0]->AcquisitionDateTime(), "--");
}

// Which run a start captures, by what the runs hold, and with that run's own travel (run 0:
// 2 mm, 3 points; run 1: 4 mm, 5 points).
TEST_F(SquarenessCapture, StartChoosesTheFirstRunThatIsNotComplete) {
    struct TCase {
        const char* Name;
        std::function<void(SquarenessCapture&)> Before;
        int Captured;
        std::size_t OtherRunPoints; // points of the run not captured, after the start
    };
    const TCase Cases[] = {
        {"nothing measured", [](SquarenessCapture&) {}, 0, 0},
        {"first complete", [](SquarenessCapture& T) { T.CompleteRun(3); }, 1, 3},
        {"first aborted", [](SquarenessCapture& T) { T.AbortedRun(1); }, 0, 0},
        {"second aborted",
         [](SquarenessCapture& T) {
             T.CompleteRun(3);
             T.AbortedRun(2);
         },
         1, 3},
        {"both complete: both emptied",
         [](SquarenessCapture& T) {
             T.CompleteRun(3);
             T.CompleteRun(5);
         },
         0, 0},
    };
    for (const TCase& C : Cases) {
        Controller.DeleteData();
        Controller.SetState(sc_none);
        SetTravels(2, 4);
        C.Before(*this);
        ASSERT_TRUE(Controller.StartCapture()) << C.Name;
        Bench.Feed(0, 0);
        EXPECT_EQ(Controller.CapturedSerie(), C.Captured) << C.Name;
        EXPECT_EQ(Controller.State(), sc_measuring) << C.Name;
        EXPECT_EQ(Controller.PointCount(C.Captured), 0u) << C.Name;
        EXPECT_EQ(Controller.PointCount(1 - C.Captured), C.OtherRunPoints) << C.Name;
        const int Points = C.Captured == 0 ? 3 : 5;
        for (int i = 1; i < Points; ++i)
            Bench.Feed(i, i);
        EXPECT_EQ(Controller.State(), sc_measuring) << C.Name;
        Bench.Feed(Points, Points);
        EXPECT_EQ(Controller.State(), sc_stop) << C.Name;
        Controller.EndCapture();
    }
}

// The second run comes through the optic mirrored: a run of more than 100 points is
// negated once, when it completes.
TEST_F(SquarenessCapture, SecondRunOfMoreThanHundredPointsIsNegated) {
    struct TCase {
        double End1; // mm at 600 mm/min: End1 periods
        bool Negated;
    };
    for (const TCase& C : {TCase{99, false}, TCase{100, true}, TCase{300, true}}) {
        TDetectorBench CaseBench;
        TSquarenessController Case(nullptr, CaseBench.Devices(), 0);
        Case.AssignMeasurementConfig({Travel(0, 300, 600), Travel(0, C.End1, 600)});
        for (int RunIndex = 0; RunIndex < 2; ++RunIndex) {
            ASSERT_TRUE(Case.StartCapture());
            CaseBench.Feed(0, 0);
            const int Points = RunIndex == 0 ? 301 : static_cast<int>(C.End1) + 1;
            for (int i = 0; i < Points; ++i)
                CaseBench.Feed(200 + i, -100 - i);
            ASSERT_EQ(Case.State(), sc_stop) << C.End1;
            // Positions arriving before the view ends the run change nothing.
            CaseBench.Feed(1, 1);
            CaseBench.Feed(1, 1);
            Case.EndCapture();
        }
        const double Sign1 = C.Negated ? -1.0 : 1.0;
        const std::vector<TDPoint3D> First = Case.SerieSnapshot(0);
        const std::vector<TDPoint3D> Second = Case.SerieSnapshot(1);
        ASSERT_EQ(Second.size(), static_cast<std::size_t>(C.End1) + 1);
        for (std::size_t i = 0; i < Second.size(); ++i) {
            const double di = static_cast<double>(i);
            EXPECT_DOUBLE_EQ(First[i].X, (200 + di) / 1000);
            EXPECT_DOUBLE_EQ(Second[i].X, Sign1 * (200 + di) / 1000) << C.End1 << " " << i;
            EXPECT_DOUBLE_EQ(Second[i].Y, Sign1 * (-100 - di) / 1000) << C.End1 << " " << i;
            EXPECT_NEAR(Second[i].Z, di, 1e-9);
        }
    }
}

// Measuring the first run again (its set-up changed) leaves a finished second run as it is:
// it was negated when it was captured and is not turned back.
TEST_F(SquarenessCapture, RemeasuringTheFirstRunKeepsTheSecondAsStored) {
    SetTravels(150, 150);
    CompleteRun(151);
    CompleteRun(151);
    const std::vector<TDPoint3D> Second = Controller.SerieSnapshot(1);
    ASSERT_LT(Second[5].X, 0.0);
    SetTravels(120, 150); // the first run is no longer complete
    Run(121);
    EXPECT_EQ(Controller.CapturedSerie(), 0);
    EXPECT_EQ(Controller.State(), sc_stop);
    Controller.EndCapture();
    EXPECT_EQ(Controller.State(), sc_none);
    const std::vector<TDPoint3D> After = Controller.SerieSnapshot(1);
    ASSERT_EQ(After.size(), Second.size());
    for (std::size_t i = 0; i < After.size(); ++i)
        EXPECT_DOUBLE_EQ(After[i].X, Second[i].X) << i;
    EXPECT_GT(Controller.SerieSnapshot(0)[5].X, 0.0);
}

// A single lost position aborts the run; the check names the incomplete run; the other run
// stays as it was.
TEST_F(SquarenessCapture, LostBeamAbortsTheRunAndNamesIt) {
    struct TCase {
        int LostInRun;
        measurementState Expected;
    };
    for (const TCase& C : {TCase{0, sc_serie0_error}, TCase{1, sc_serie1_error}}) {
        TDetectorBench CaseBench;
        TSquarenessController Case(nullptr, CaseBench.Devices(), 0);
        test::TStateLog Log(Case);
        Case.AssignMeasurementConfig({Travel(0, 20, 600), Travel(0, 20, 600)});
        if (C.LostInRun == 1) {
            ASSERT_TRUE(Case.StartCapture());
            for (int i = 0; i <= 21; ++i)
                CaseBench.Feed(100 + i, 0);
            Case.EndCapture();
        }
        const std::vector<TDPoint3D> FirstBefore = Case.SerieSnapshot(0);
        ASSERT_TRUE(Case.StartCapture());
        EXPECT_EQ(CaseBench.Detector.FXYData.ObserversCount(), 1);
        CaseBench.Feed(0, 0);
        for (int i = 0; i < 7; ++i)
            CaseBench.Feed(300 + i, 0);
        CaseBench.Feed(0, 0, false);
        EXPECT_EQ(Case.State(), C.Expected) << C.LostInRun;
        EXPECT_EQ(Log.Last, C.Expected);
        EXPECT_EQ(CaseBench.Detector.FXYData.ObserversCount(), 0); // capture stopped
        EXPECT_EQ(Case.PointCount(C.LostInRun), 7u);
        if (C.LostInRun == 1) {
            const std::vector<TDPoint3D> FirstAfter = Case.SerieSnapshot(0);
            ASSERT_EQ(FirstAfter.size(), 21u);
            for (std::size_t i = 0; i < FirstAfter.size(); ++i)
                EXPECT_DOUBLE_EQ(FirstAfter[i].X, FirstBefore[i].X);
        }
        // Positions after the abort reach nothing.
        CaseBench.Feed(0, 0);
        EXPECT_EQ(Case.PointCount(C.LostInRun), 7u);
    }
}

// The connection is checked each second while a run is started or captured; the bench's
// connection never connects, so the first check finds the link lost.
TEST_F(SquarenessCapture, LostConnectionEndsTheRunAndNamesTheConnection) {
    test::TStateLog Log(Controller);
    SetTravels(20, 20); // 21 points each
    CompleteRun(21);
    // A complete run left no check behind: the time passing changes nothing.
    Bench.MainLoop.Advance(3000);
    EXPECT_EQ(Controller.State(), sc_none);
    EXPECT_FALSE(Controller.ConnectionLost());

    Run(7);
    ASSERT_EQ(Controller.State(), sc_measuring);
    Bench.MainLoop.Advance(999);
    EXPECT_EQ(Controller.State(), sc_measuring);
    Bench.MainLoop.Advance(1);
    EXPECT_EQ(Controller.State(), sc_serie1_error);
    EXPECT_EQ(Log.Last, sc_serie1_error);
    EXPECT_TRUE(Controller.ConnectionLost());
    EXPECT_EQ(Registered(), 0);
    // Both runs as they were: the first complete, the second up to the loss.
    EXPECT_EQ(Controller.PointCount(0), 21u);
    EXPECT_EQ(Controller.PointCount(1), 7u);
    Bench.Feed(0, 0);
    EXPECT_EQ(Controller.PointCount(1), 7u);

    // A run lost before its first position ends as an error too; a new start clears the
    // cause.
    ASSERT_TRUE(Controller.StartCapture());
    EXPECT_FALSE(Controller.ConnectionLost());
    Bench.MainLoop.Advance(1000);
    EXPECT_TRUE(Controller.ConnectionLost());
    EXPECT_EQ(Controller.State(), sc_serie1_error);
    EXPECT_EQ(Registered(), 0);
    const int Notifications = Log.Count;
    Bench.MainLoop.Advance(3000);
    EXPECT_EQ(Log.Count, Notifications);
}

TEST_F(SquarenessCapture, CompletenessCheckOnlyJudgesIdleOrFailedCaptures) {
    struct TCase {
        const char* Name;
        int Points0, Points1; // points stored in the runs (travels of 5 mm: 6 points)
        measurementState Before, After;
    };
    const TCase Cases[] = {
        {"idle, nothing", 0, 0, sc_none, sc_none},
        {"idle, both complete", 6, 6, sc_none, sc_none},
        {"idle, first short", 4, 6, sc_none, sc_serie0_error},
        {"idle, first long", 7, 0, sc_none, sc_serie0_error},
        {"idle, second short", 6, 2, sc_none, sc_serie1_error},
        {"idle, first complete, second empty", 6, 0, sc_none, sc_none},
        {"error, first short", 3, 0, sc_error, sc_serie0_error},
        {"error, both short: the first is named", 3, 3, sc_error, sc_serie0_error},
        {"measuring is not judged", 3, 0, sc_measuring, sc_measuring},
        {"start is not judged", 3, 0, sc_start, sc_start},
        {"stop is not judged", 3, 0, sc_stop, sc_stop},
        {"an earlier error stays", 3, 0, sc_serie1_error, sc_serie1_error},
    };
    test::TStateLog Log(Controller);
    for (const TCase& C : Cases) {
        // Runs of the wanted length are captured complete with travels of their own, then
        // judged against travels of 5 mm.
        Controller.DeleteData();
        Controller.SetState(sc_none);
        SetTravels(C.Points0 - 1, C.Points1 - 1);
        if (C.Points0 > 0)
            CompleteRun(C.Points0);
        if (C.Points1 > 0)
            CompleteRun(C.Points1);
        ASSERT_EQ(Controller.PointCount(0), static_cast<std::size_t>(C.Points0)) << C.Name;
        ASSERT_EQ(Controller.PointCount(1), static_cast<std::size_t>(C.Points1)) << C.Name;
        SetTravels(5, 5);
        Controller.SetState(C.Before);
        const int Before = Log.Count;
        Controller.stopMeasurement();
        EXPECT_EQ(Controller.State(), C.After) << C.Name;
        EXPECT_EQ(Log.Count, Before + 1) << C.Name;
    }
}

// A feed of 0 (the set-up page's "Clear data") or a travel without length gives no point
// count: such a run is refused before anything is captured.
TEST_F(SquarenessCapture, CaptureOnAnotherThreadWhileTheMainThreadReads) {
    SetTravels(300, 300);
    CompleteRun(301);
    ASSERT_TRUE(Controller.StartCapture());
    std::atomic<bool> Done{false};
    std::thread Receiver([&] {
        Bench.Feed(0, 0);
        for (int i = 0; i < 301; ++i)
            Bench.Feed(100 + i, 50 - i);
        Done = true;
    });
    int Reads = 0;
    while (!Done || Reads < 20) {
        const TSquarenessResult Result = Controller.evaluateData(TairAlpha::_a_low, -1.0);
        const std::vector<TDPoint3D> Second = Controller.SerieSnapshot(1);
        EXPECT_LE(Second.size(), 301u);
        EXPECT_LE(Controller.PointCount(1), 301u);
        EXPECT_NE(Controller.CheckStart(), TSquarenessStartRefusal::_sqr_no_feed_rate);
        Controller.AssignMeasurementConfig({Travel(0, 300, 600), Travel(0, 300, 600)});
        EXPECT_EQ(Controller.MeasurementConfig(1).LinearFeedRate(), 600);
        (void)Controller.State();
        (void)Result;
        ++Reads;
    }
    Receiver.join();
    EXPECT_EQ(Controller.State(), sc_stop);
    const std::vector<TDPoint3D> Second = Controller.SerieSnapshot(1);
    ASSERT_EQ(Second.size(), 301u);
    EXPECT_DOUBLE_EQ(Second[300].X, -0.4);
    Controller.EndCapture();
    EXPECT_EQ(Controller.State(), sc_none);
}

} // namespace
} // namespace kyr5
