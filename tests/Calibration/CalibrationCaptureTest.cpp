#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Calibration/CalibrationController.h"
#include "Common/DecimalSeparator.h"
#include "Connection/Frames/STDFrame.h"
#include "Device/DeviceTestSupport.h"
#include "Support/FileContents.h"
#include "Support/TempFolder.h"

namespace kyr5 {
namespace {

using TState = TCalibrationController::TCalibrationState;

// The controller on a detector object fed with beam-position frames through its dispatch,
// on a manual clock.
class CalibrationCapture : public testing::Test {
protected:
    CalibrationCapture() { Controller.AddObserver(&Observer); }
    ~CalibrationCapture() override { Controller.RemoveObserver(&Observer); }

    void Sample(double x, double y, bool valid = true) {
        Detector.DecodeFrame(TSTDFrame::MakeFloats(4, valid ? 0 : 1, 200, static_cast<float>(x),
                                                   static_cast<float>(y)));
    }
    // The spot at (x, y) for ms, one sample every periodMs, the clock moving after each.
    void Hold(double x, double y, int ms, int periodMs = 100) {
        for (int t = 0; t < ms; t += periodMs) {
            Sample(x, y);
            Clock.Advance(static_cast<std::uint64_t>(periodMs));
        }
    }
    std::string StoppedLog() {
        Controller.stop();
        return test::ReadFile(Folder.Path() / TDataLogger::kFileName);
    }
    int Notifications() const { return Observer.Total(); }
    std::size_t Captured() const {
        std::size_t count = 0;
        for (const TCalibrationRow& row : Controller.PointList())
            count += row.size();
        return count;
    }

    TManualClock Clock{10000};
    T2D Detector{nullptr, Clock};
    test::TTempFolder Folder;
    TCalibrationController Controller{Detector, Clock, Folder.Path()};
    test::TCountingObserver Observer;
};

TEST_F(CalibrationCapture, ASpotThatNeverLeavesStaysWaitingAndLogsEverySample) {
    Controller.SetGrid(3, 100);
    ASSERT_TRUE(Controller.start());
    EXPECT_EQ(Controller.State(), TState::_init);
    for (int i = 0; i < 10; ++i) {
        Sample(i % 2 == 0 ? 10 : -10, i % 3 == 0 ? -10 : 10); // 20 units apart at most
        Clock.Advance(1000);
    }
    EXPECT_EQ(Controller.State(), TState::_waitingForStartingStretch);
    EXPECT_EQ(Captured(), 0U);
    const std::string log = StoppedLog();
    // The first sample only sets the reference; the other nine are logged as unassigned.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 9);
    EXPECT_EQ(log.find("***"), std::string::npos);
    EXPECT_EQ(Controller.State(), TState::_standby);
}

// The spot leaves the start, stops, and stays within 4 units for the given time.
TEST_F(CalibrationCapture, APointNeedsMoreThanTheDwellTime) {
    struct TCase {
        std::uint64_t StillMs;
        float Drift; // of the last sample from the first still one
        bool Captured;
    };
    const TCase cases[] = {
        {3500, 0, false}, {3501, 0, true}, {8000, 4, true}, {8000, 4.5f, false}, {1000, 0, false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.StillMs << " ms, drift " << c.Drift);
        Controller.SetGrid(3, 100);
        Controller.start();
        Sample(0, 0);
        Sample(100, 100); // leaves the 20-unit range
        EXPECT_EQ(Controller.State(), TState::_waitingForStoppingStretch);
        Sample(100, 100); // first still sample: the dwell starts
        Clock.Advance(c.StillMs);
        Sample(100 + c.Drift, 100 - c.Drift);
        EXPECT_EQ(Captured(), c.Captured ? 1U : 0U);
        EXPECT_EQ(Controller.State(),
                  c.Captured ? TState::_capturing : TState::_waitingForStoppingStretch);
        if (c.Captured) {
            EXPECT_FLOAT_EQ(Controller.PointList()[0][0].X, 100 + c.Drift);
        }
        Controller.stop();
    }
}

// A positioner that creeps (3 units per sample) is moving, not still: nothing is captured
// during the creep, and the point is taken only after 3.5 s of real stillness at its end.
TEST_F(CalibrationCapture, ASlowMoveIsNotTakenForStillness) {
    Controller.SetGrid(2, 100);
    Controller.start();
    Hold(0, 0, 200);
    Hold(-50, 50, 200); // leaves: waiting for the first stop
    double x = -50;
    for (int i = 0; i < 80; ++i) { // 8 s of creeping
        x += 3;
        Hold(x, 50, 100);
    }
    EXPECT_EQ(Captured(), 0U);
    const std::uint64_t arrived = Clock.NowMs();
    while (Captured() == 0 && Clock.NowMs() - arrived < 10000)
        Hold(x, 50, 100);
    ASSERT_EQ(Captured(), 1U);
    EXPECT_GT(Clock.NowMs() - arrived, TCalibrationController::kWaitingTimeMs);
    EXPECT_FLOAT_EQ(Controller.PointList()[0][0].X, static_cast<float>(x));
}

// The controller's state and captured count at each notification.
class TStateLog final : public TObserver {
public:
    explicit TStateLog(TCalibrationController& controller) : FController(controller) {
        FController.AddObserver(this);
    }
    ~TStateLog() override { FController.RemoveObserver(this); }
    void Notify(TObject*) override { States.push_back(FController.State()); }
    std::vector<TState> States;

private:
    TCalibrationController& FController;
};

// Nine points on a 3 x 3 grid of pitch 100, each measured with its own error: they fill the
// rows in order, the capture ends by itself and the errors are measured minus nominal.
TEST_F(CalibrationCapture, ThreeByThreeGridFillsRowsAndComputesErrors) {
    TStateLog states(Controller);
    Controller.SetGrid(3, 100);
    Controller.start();
    Hold(0, 0, 500);
    const auto error = [](int i, int j) { return TPoint3D{1.5f * i, -0.5f * j - 1, 0}; };
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const double x = (j - 1) * 100.0 + error(i, j).X;
            const double y = (1 - i) * 100.0 + error(i, j).Y;
            Hold(x + 40, y + 40, 300); // on the way
            Hold(x + 0.3, y - 0.2, 300);
            Hold(x, y, 4000);
        }
    }
    EXPECT_EQ(Controller.State(), TState::_standby);
    EXPECT_EQ(Notifications(), 10) << "nine captures and the end of the grid";
    // Every capture, the last one too, is announced while capturing; then the end.
    std::vector<TState> expected(9, TState::_capturing);
    expected.push_back(TState::_standby);
    EXPECT_EQ(states.States, expected);
    const TCalibrationPointList points = Controller.PointList();
    const TCalibrationPointList errors = Controller.ErrorPointList();
    ASSERT_EQ(points.size(), 3U);
    ASSERT_EQ(errors.size(), 3U);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(points[i].size(), 3U);
        ASSERT_EQ(errors[i].size(), 3U);
        for (int j = 0; j < 3; ++j) {
            EXPECT_NEAR(errors[i][j].X, error(i, j).X, 1e-4) << i << "," << j;
            EXPECT_NEAR(errors[i][j].Y, error(i, j).Y, 1e-4) << i << "," << j;
        }
    }
    // Samples after the end change nothing until the capture is stopped.
    Hold(500, 500, 500);
    Hold(0, 0, 5000);
    EXPECT_EQ(Controller.ErrorPointList().size(), 3U);
    EXPECT_EQ(Captured(), 9U);
    EXPECT_EQ(Notifications(), 10);
}

TEST_F(CalibrationCapture, InvalidSamplesAreLoggedAndOtherwiseIgnored) {
    Controller.SetGrid(2, 100);
    Controller.start();
    Sample(0, 0);
    Sample(60, 60);
    Sample(60, 60); // the dwell starts
    Clock.Advance(2000);
    Sample(900, -900, false); // a jump without beam
    Clock.Advance(1600);
    Sample(60, 60);
    EXPECT_EQ(Captured(), 1U) << "the invalid sample neither moved the spot nor broke the dwell";
    EXPECT_FLOAT_EQ(Controller.CurrentPoint().X, 60);
}

// The log with "." as separator even where the user's separator is ",".
TEST_F(CalibrationCapture, LogFileHasTheCaptureForm) {
    const char previous = DecimalSeparator();
    SetDecimalSeparator(',');
    Controller.SetGrid(2, 100);
    Controller.start();
    Sample(0, 0);
    Sample(1.5, -2.25);
    Sample(7, 8, false);
    Sample(100, 100);
    Sample(100, 100);
    Clock.Advance(3600);
    Sample(100.5, 100);
    const std::string log = StoppedLog();
    SetDecimalSeparator(previous);
    EXPECT_EQ(log, "1.500;-2.250;0.000\n"
                   "***INVALID***\n7.000;8.000;0.000\n***INVALID***\n"
                   "100.000;100.000;0.000\n"
                   "***ASSIGNED***\n100.500;100.000;0.000\n***ASSIGNED***\n");
}

TEST_F(CalibrationCapture, StopEndsTheCaptureAndStartBeginsAfresh) {
    Controller.SetGrid(2, 100);
    Controller.start();
    Sample(0, 0);
    Sample(60, 60);
    Hold(60, 60, 4000);
    ASSERT_EQ(Captured(), 1U);
    Controller.stop();
    EXPECT_EQ(Controller.State(), TState::_standby);
    Hold(-60, 60, 500);
    Hold(-60, -60, 4000);
    EXPECT_EQ(Captured(), 1U) << "no samples are taken after stop";
    Controller.start();
    EXPECT_EQ(Captured(), 0U);
    EXPECT_EQ(Controller.PointList().size(), 2U) << "N empty rows";
}

TEST_F(CalibrationCapture, OffsetExtremes) {
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    Controller.OffsetExtremes(minX, maxX, minY, maxY);
    EXPECT_EQ(minX, 2147483647.0);
    EXPECT_EQ(maxY, -2147483647.0);
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{{5, -3}, {-2, 7}, {1, 1}})
        Controller.getMinMaxOffsetXY(x, y);
    Controller.OffsetExtremes(minX, maxX, minY, maxY);
    EXPECT_EQ(std::vector<double>({minX, maxX, minY, maxY}), std::vector<double>({-2, 5, -3, 7}));
    Controller.clearMinMaxOffsetXY();
    Controller.OffsetExtremes(minX, maxX, minY, maxY);
    EXPECT_EQ(maxX, -2147483647.0);
}

} // namespace
} // namespace kyr5
