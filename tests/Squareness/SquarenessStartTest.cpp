// The starts the squareness controller refuses, the end of a run by the view and the
// settings it takes.
#include <gtest/gtest.h>
#include <limits>
#include <string>

#include "SquarenessCaptureFixture.h"
#include "SquarenessTestSupport.h"

namespace kyr5 {
namespace {

using test::SquarenessCapture;
using test::TDetectorBench;
using test::Travel;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST_F(SquarenessCapture, StartIsRefusedWithoutAUsableTravel) {
    struct TCase {
        const char* Name;
        TMeasurementConfig First, Second;
        bool FirstComplete;
        TSquarenessStartRefusal Expected;
    };
    const TCase Cases[] = {
        {"feed 0", Travel(0, 300, 0), Travel(0, 300, 600), false,
         TSquarenessStartRefusal::_sqr_no_feed_rate},
        {"feed not a number", Travel(0, 300, kNaN), Travel(0, 300, 600), false,
         TSquarenessStartRefusal::_sqr_no_feed_rate},
        {"start equals end", Travel(20, 20, 600), Travel(0, 300, 600), false,
         TSquarenessStartRefusal::_sqr_no_travel},
        {"second run feed 0", Travel(0, 2, 600), Travel(0, 300, 0), true,
         TSquarenessStartRefusal::_sqr_no_feed_rate},
        {"second run fine", Travel(0, 2, 600), Travel(0, 300, 600), true,
         TSquarenessStartRefusal::_sqr_none},
    };
    for (const TCase& C : Cases) {
        TDetectorBench CaseBench;
        TSquarenessController Case(nullptr, CaseBench.Devices(), 0);
        Case.AssignMeasurementConfig({C.First, Travel(0, 300, 600)});
        if (C.FirstComplete) {
            ASSERT_TRUE(Case.StartCapture());
            for (int i = 0; i <= 3; ++i)
                CaseBench.Feed(i, i);
            Case.EndCapture();
        }
        Case.AssignMeasurementConfig({C.First, C.Second});
        EXPECT_EQ(Case.CheckStart(), C.Expected) << C.Name;
        const bool Started = Case.StartCapture();
        EXPECT_EQ(Started, C.Expected == TSquarenessStartRefusal::_sqr_none) << C.Name;
        EXPECT_EQ(Case.StartRefusal(), C.Expected) << C.Name;
        if (Started)
            continue;
        EXPECT_EQ(Case.State(), sc_none) << C.Name;
        EXPECT_EQ(CaseBench.Detector.FXYData.ObserversCount(), 0) << C.Name;
        EXPECT_NE(std::string(SquarenessStartRefusalText(Case.StartRefusal())), "") << C.Name;
    }
}

TEST_F(SquarenessCapture, StartIsRefusedWithoutDetectorOrWhileMeasuring) {
    TSquarenessController NoDetector(nullptr, TMeasDevices{}, 0);
    NoDetector.AssignMeasurementConfig({Travel(0, 10, 600), Travel(0, 10, 600)});
    EXPECT_FALSE(NoDetector.StartCapture());
    EXPECT_EQ(NoDetector.StartRefusal(), TSquarenessStartRefusal::_sqr_no_detector);

    SetTravels(10, 10);
    ASSERT_TRUE(Controller.StartCapture());
    EXPECT_FALSE(Controller.StartCapture());
    EXPECT_EQ(Controller.StartRefusal(), TSquarenessStartRefusal::_sqr_already_measuring);
    EXPECT_EQ(Registered(), 1); // registered once
    Bench.Feed(0, 0);
    EXPECT_FALSE(Controller.StartCapture());
    Bench.Feed(0, 0);
    EXPECT_EQ(Controller.PointCount(0), 1u);
}

// The set-up changed to a feed of 0 after the start was accepted: the run does not begin.
TEST_F(SquarenessCapture, FeedClearedAfterTheStartEndsTheRunUncounted) {
    SetTravels(10, 10);
    ASSERT_TRUE(Controller.StartCapture());
    SetTravels(10, 10, 0);
    Bench.Feed(0, 0);
    EXPECT_EQ(Controller.State(), sc_error);
    EXPECT_EQ(Registered(), 0);
    EXPECT_EQ(Controller.PointCount(0), 0u);
    // A run without a count is not judged by the check either.
    SetTravels(2, 2);
    Controller.SetState(sc_none);
    CompleteRun(3);
    SetTravels(10, 10, 0);
    Controller.stopMeasurement();
    EXPECT_EQ(Controller.State(), sc_none);
}

TEST_F(SquarenessCapture, EndCaptureStopsAndChecks) {
    SetTravels(10, 10);
    Run(4);
    EXPECT_EQ(Registered(), 1);
    Controller.EndCapture();
    EXPECT_EQ(Registered(), 0);
    EXPECT_EQ(Controller.State(), sc_serie0_error);
    Bench.Feed(0, 0);
    EXPECT_EQ(Controller.PointCount(0), 4u);
}

TEST_F(SquarenessCapture, UpdateSettingsTakesTheAppliedMethod) {
    test::TStateLog Log(Controller);
    struct TCase {
        int Choice;
        statisticMethods Expected;
    };
    const TCase Cases[] = {
        {0, sc_endpoints},       {2, sc_minimumzone},     {3, sc_raw},
        {1, sc_leastsquareness}, {7, sc_leastsquareness}, {-1, sc_leastsquareness}};
    int Notifications = 0;
    for (const TCase& C : Cases) {
        Controller.Settings().FAMethodChoice = C.Choice;
        Controller.updateSettings();
        EXPECT_EQ(Controller.StatisticMethod(), C.Expected) << C.Choice;
        EXPECT_EQ(Log.Count, ++Notifications);
    }
}

// Capture on another thread while the main thread reads, evaluates and sets up: the runs
// and the state are shared between them (ThreadSanitizer checks this test).
} // namespace
} // namespace kyr5
