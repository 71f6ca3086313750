#pragma once

#include <gtest/gtest.h>

#include "Measurement/ControllerTestSupport.h"
#include "Squareness/SquarenessController.h"
#include "SquarenessTestSupport.h"

namespace kyr5::test {

// A squareness controller on a detector whose positions the test feeds, as the receiving
// thread would.
class SquarenessCapture : public ::testing::Test {
public:
    void SetTravels(double End0, double End1, double Feed = 600) {
        Controller.AssignMeasurementConfig({Travel(0, End0, Feed), Travel(0, End1, Feed)});
    }
    // A run as the view starts it: the start, the position that begins the run, then
    // Points positions (X, Y) = (X0 + 10 i, Y0 - 10 i) micrometres.
    void Run(int Points, double X0 = 500, double Y0 = -300) {
        ASSERT_TRUE(Controller.StartCapture())
            << SquarenessStartRefusalText(Controller.StartRefusal());
        Bench.Feed(0, 0);
        for (int i = 0; i < Points; ++i)
            Bench.Feed(X0 + 10.0 * i, Y0 - 10.0 * i);
    }
    // A complete run ended by the view.
    void CompleteRun(int Points) {
        Run(Points);
        ASSERT_EQ(Controller.State(), sc_stop);
        Controller.EndCapture();
    }
    // A run whose beam is lost after Points positions.
    void AbortedRun(int Points) {
        Run(Points);
        Bench.Feed(0, 0, false);
    }
    int Registered() const { return Bench.Detector.FXYData.ObserversCount(); }

    TDetectorBench Bench;
    TSquarenessController Controller{nullptr, Bench.Devices(), 1.25};
};

} // namespace kyr5::test
