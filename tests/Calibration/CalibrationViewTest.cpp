/*
 * Drives TCalibrationView against a fake window, a manually stepped main loop and a T2D detector
 * fed with hand-made frames, then checks what the window shows. Work the view posts from other
 * threads reaches the window only when the test calls ProcessPending or Advance on the loop, so
 * every check follows one of those. Start requests are either never answered, which costs a wait
 * per request, or answered through Answer, which releases a gate clock once the reply frame is
 * decoded. The fixture switches the decimal separator to a comma and restores it afterwards.
 */
#include "Calibration/CalibrationView.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Common/DecimalSeparator.h"
#include "Common/ManualMainLoop.h"
#include "Connection/ConnectionGlobal/Connection.h"
#include "Connection/ConnectionGlobal/PhyLayerRegistry.h"
#include "Connection/Frames/STDFrame.h"
#include "Support/FileContents.h"
#include "Support/TempFolder.h"
#include "Support/TestClock.h"

namespace kyr5 {
namespace {

using TState = TCalibrationController::TCalibrationState;

// The calibration window's controls as plain values.
class TFakeWindow final : public TCalibrationWindow {
public:
    // Every status text is kept in order, so a test can check the last one or the whole sequence.
    void SetStatusText(const std::string& text) override { Status.push_back(text); }
    void SetStatusRed(bool red) override { Red = red; }
    int NumberOfPoints() const override { return Points; }
    double Pitch() const override { return PitchValue; }
    void SetNumberOfPoints(int n) override { Points = n; }
    void SetPitch(double pitch) override { PitchValue = pitch; }
    void SetScale(double x, double y) override { Scale = {x, y}; }
    void SetOffset(double x, double y) override { Offset = {x, y}; }
    double OffsetX() const override { return Offset.first; }
    double OffsetY() const override { return Offset.second; }
    void ClearGrid() override { Rows.clear(); }
    void AddGridRow(const std::string& nr, const std::string& x, const std::string& y) override {
        Rows.push_back({nr, x, y});
    }
    void ScrollGridToEnd() override { ++Scrolls; }
    void SetGridEnabled(bool enabled) override { GridEnabled = enabled; }
    void SetShowErrorEnabled(bool enabled) override { ShowErrorEnabled = enabled; }
    void SetShowErrorCaption(const std::string& caption) override { Caption = caption; }
    void SetOffsetLabel(const std::string& text) override { OffsetLabel = text; }
    // Each call is recorded, so a test can require exactly one busy-on followed by one busy-off.
    void SetBusy(bool busy) override { Busy.push_back(busy); }

    std::vector<std::string> Status;
    bool Red = false;
    int Points = 0;
    double PitchValue = 0;
    std::pair<double, double> Scale{0, 0};
    std::pair<double, double> Offset{0, 0};
    std::vector<std::vector<std::string>> Rows;
    int Scrolls = 0;
    bool GridEnabled = false;
    // Starts as true, so a test can see the view turning it off when a capture starts.
    bool ShowErrorEnabled = true;
    std::string Caption;
    std::string OffsetLabel;
    std::vector<bool> Busy;
};

class CalibrationView : public testing::Test {
protected:
    // watched: the view watches a connection that never connects.
    explicit CalibrationView(TClock* waitClock = nullptr, bool watched = false)
        : View(Controller, Detector, Loop, nullptr, waitClock, watched ? &Connection : nullptr) {
        // With a comma separator, grid texts read "50,250" rather than "50.250".
        SetDecimalSeparator(',');
        View.init(Window);
    }
    ~CalibrationView() override {
        // The start thread is joined before any member it uses is destroyed, and the window work
        // it queued runs while Window still exists.
        View.WaitForStartThread();
        Loop.ProcessPending();
        SetDecimalSeparator(Previous);
    }
    void Sample(double x, double y) {
        // A position sample carrying x and y as floats, the kind the capture and the offset search
        // consume.
        Detector.DecodeFrame(
            TSTDFrame::MakeFloats(4, 0, 200, static_cast<float>(x), static_cast<float>(y)));
    }
    // The spot leaves the start, stands still at (50, 50) past the dwell and is taken at
    // (lastX, 50).
    void CapturePoint(double lastX) {
        Sample(0, 0);
        Sample(50, 50);
        Sample(50, 50);
        // Moves the manual clock 3600 ms forward between two equal samples, which is what holds
        // the spot still past the dwell.
        Loop.ManualClock().Advance(3600);
        Sample(lastX, 50);
        Loop.ProcessPending();
    }
    void StartAndFinish() {
        View.startThread();
        // startThread runs the start sequence on another thread; after it is joined,
        // ProcessPending delivers the window updates it queued.
        View.WaitForStartThread();
        Loop.ProcessPending();
    }

    // Declared first, so it holds the separator in use before the constructor body switches it to
    // a comma.
    const char Previous = DecimalSeparator();
    TManualMainLoop Loop;
    T2D Detector{&Loop, Loop.ManualClock()};
    test::TTempFolder Folder;
    TCalibrationController Controller{Detector, Loop.ManualClock(), Folder.Path()};
    TFakeWindow Window;
    TPhyLayerRegistry Registry;
    TConnection Connection{Loop.ManualClock(), Registry};
    // Declared last, so it is built after, and destroyed before, the controller, detector, loop,
    // window and connection it refers to.
    TCalibrationView View;
};

// Without answers from the detector the start waits 5 s per request and then checks what
// the window holds.
TEST_F(CalibrationView, StartIsRefusedWithTheReason) {
    struct TCase {
        int Points;
        double Pitch;
        double OffsetX;
        std::string Status;
    };
    const TCase cases[] = {{0, 10, 0, "Enter number of points in line"},
                           {3, 0, 0, "Enter pitch"},
                           {3, 10, 2, "Delete offset and adjust beam position again"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Status);
        // Each case starts from a fresh fake window, so status and busy records from earlier cases
        // do not leak in.
        Window = TFakeWindow{};
        Window.Points = c.Points;
        Window.PitchValue = c.Pitch;
        Window.Offset = {c.OffsetX, 0};
        const std::uint64_t before = Loop.ManualClock().NowMs();
        StartAndFinish();
        // Two requests go unanswered, and each waits kAnswerWaitMs on the manual clock, so at
        // least twice that must pass.
        EXPECT_GE(Loop.ManualClock().NowMs() - before, 2 * TCalibrationView::kAnswerWaitMs);
        ASSERT_FALSE(Window.Status.empty());
        EXPECT_EQ(Window.Status.back(), c.Status);
        EXPECT_EQ(Window.Busy, (std::vector<bool>{true, false}));
        EXPECT_EQ(Controller.State(), TState::_standby);
        EXPECT_EQ(View.MeasuringState(), _stop);
    }
}

class CalibrationViewAnswered : public CalibrationView {
protected:
    // The gate clock becomes the view's wait clock, so a wait ends only when Answer lets it.
    explicit CalibrationViewAnswered(bool watched = false) : CalibrationView(&Gate, watched) {}
    // Waits (bounded) until the request is queued, answers it and lets the wait go on.
    bool Answer(int command, float x, float y) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Polls until a transmitter slot holds the request for this command; an Index of
        // kSlotCount means none does yet. Real time bounds the wait at 30 s, so a request that
        // never comes fails the test instead of hanging it.
        while (Detector.Transmitter().AckTicket(command, 0, 0).Index ==
               TL2DTransmitter::kSlotCount) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The reply repeats the request's command and carries the values; only after it is decoded
        // does Gate.Pass release the waiting start thread.
        Detector.DecodeFrame(TSTDFrame::MakeFloats(command, 0, 0, x, y));
        Gate.Pass();
        return true;
    }
    test::TGateClock Gate;
};

// The detector's answers fill the scale and offset edits; a cleared offset lets the capture
// start even though the window held another one. The status blinks until the grid is done.
TEST_F(CalibrationViewAnswered, CaptureRunsFromStartToFinish) {
    Window.Points = 1;
    Window.PitchValue = 100;
    Window.Offset = {5, 5};
    View.startThread();
    // The 55 answer fills the scale edits with 1.5 and 2.5; the 54 answer of zeros is the cleared
    // offset.
    ASSERT_TRUE(Answer(55, 1.5f, 2.5f));
    ASSERT_TRUE(Answer(54, 0, 0));
    View.WaitForStartThread();
    Loop.ProcessPending();
    EXPECT_EQ(Window.Scale, (std::pair<double, double>{1.5, 2.5}));
    EXPECT_EQ(Window.Offset, (std::pair<double, double>{0, 0}));
    EXPECT_EQ(Controller.State(), TState::_init);
    EXPECT_EQ(View.MeasuringState(), _measuring);
    EXPECT_FALSE(Window.ShowErrorEnabled);
    // Each Advance of 1000 ms runs the blink timer once: the status turns red after the first
    // second and back after the second.
    Loop.Advance(1000);
    EXPECT_EQ(Window.Status.back(), "Calibration in progress");
    EXPECT_TRUE(Window.Red);
    Loop.Advance(1000);
    EXPECT_FALSE(Window.Red);

    // With one point per line the grid is 1 x 1, so this single capture finishes the run. It is
    // taken at the last sample, x 50.25 and y 50, shown as "50,250" and "50,000".
    CapturePoint(50.25);
    ASSERT_EQ(Window.Rows.size(), 1U);
    EXPECT_EQ(Window.Rows[0], (std::vector<std::string>{"1", "50,250", "50,000"}));
    EXPECT_EQ(Window.Status.back(), "Measuremnt finished");
    EXPECT_EQ(View.MeasuringState(), _stop);
    EXPECT_TRUE(Window.ShowErrorEnabled);
    EXPECT_FALSE(Window.Red);
    const std::size_t shown = Window.Status.size();
    // Three more seconds would blink three times if the timer still ran.
    Loop.Advance(3000);
    EXPECT_EQ(Window.Status.size(), shown) << "the blinking stopped";
}

class CalibrationViewWatched : public CalibrationViewAnswered {
protected:
    CalibrationViewWatched() : CalibrationViewAnswered(true) {}
};

// The detector's link is checked each second of a capture: a lost link stops it with the
// reason, and the points captured before stay in the table and on the grid.
TEST_F(CalibrationViewWatched, LostDetectorStopsTheCaptureAndKeepsItsPoints) {
    Window.Points = 2;
    Window.PitchValue = 100;
    View.startThread();
    ASSERT_TRUE(Answer(55, 1, 1));
    ASSERT_TRUE(Answer(54, 0, 0));
    View.WaitForStartThread();
    Loop.ProcessPending();
    ASSERT_EQ(View.MeasuringState(), _measuring);
    CapturePoint(50);
    ASSERT_EQ(Window.Rows.size(), 1U);
    EXPECT_EQ(View.MeasuringState(), _measuring);

    // The first one-second link check finds the never-connected connection and stops the capture.
    Loop.Advance(1000); // the connection never connects: lost
    EXPECT_EQ(Window.Status.back(), "Check connection");
    EXPECT_EQ(View.MeasuringState(), _stop);
    EXPECT_EQ(Controller.State(), TState::_standby);
    EXPECT_TRUE(Window.ShowErrorEnabled);
    EXPECT_FALSE(Window.Red);
    EXPECT_EQ(Window.Rows.size(), 1U);
    // The controller's table still holds the one point captured before the stop.
    const TCalibrationPointList rows = Controller.PointList();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].size(), 1U);
    // Positions after the stop add nothing, and no check follows.
    Sample(900, 900);
    Loop.ManualClock().Advance(3600);
    Sample(900, 900);
    const std::size_t shown = Window.Status.size();
    Loop.Advance(3000);
    EXPECT_EQ(Window.Status.size(), shown);
    EXPECT_EQ(Window.Rows.size(), 1U);
}

TEST_F(CalibrationView, TransferProgressIsShown) {
    const auto table = Folder.Path() / "t.txt";
    // Table text: a version line, then pitch, points per line, X scale and Y scale, then the rows
    // separated by "***", each point as x;y;z.
    test::WriteFile(table, "ver=2;\n10.000;2;1.0;1.0;\n***\n-5;5;0\n5;5;0\n***\n-5;-5;0\n5;-5;0\n");
    ASSERT_TRUE(View.loadFromFile(table));
    Window.Status.clear();
    View.sendCalibrationData();
    // Start, parameters, one more status, then the four points as entries 3 to 6 from X 0 Y 0 to X
    // 1 Y 1, then the end.
    ASSERT_EQ(Window.Status.size(), 8U);
    EXPECT_EQ(Window.Status[0], "Start frame has been sent");
    EXPECT_EQ(Window.Status[1], "Parameters frame has been sent");
    EXPECT_EQ(Window.Status[3], "Point X: 0  Y: 0 has been sent");
    EXPECT_EQ(Window.Status[6], "Point X: 1  Y: 1 has been sent");
    EXPECT_EQ(Window.Status[7], "End frame has been sent");
    EXPECT_EQ(View.MeasuringState(), _stop);

    // A read: parameters, a point, the end; the grid then shows the errors.
    Window.Status.clear();
    View.readCalibrationData();
    // A read switches the view to _readingData until the end frame arrives.
    EXPECT_EQ(View.MeasuringState(), _readingData);
    Detector.DecodeFrame(TSTDFrame::MakeWords(59, 255, 255, 0, 0x4120, 2, 0)); // pitch 10.0
    Detector.DecodeFrame(TSTDFrame::MakeFloats(59, 1, 0, 0.5f, -0.25f));
    Detector.DecodeFrame(TSTDFrame::Make(59, 254, 255));
    EXPECT_EQ(Window.Status, (std::vector<std::string>{"Point X: 65535  Y: 65535 has been received",
                                                       "Point X: 1  Y: 0 has been received",
                                                       "End frame has been received"}));
    EXPECT_EQ(View.MeasuringState(), _stop);
    EXPECT_EQ(Window.Caption, "Show real");
    EXPECT_EQ(Window.Points, 2);
    EXPECT_EQ(Window.PitchValue, 10.0);
    // After the read, the 2 x 2 grid shows four rows, the read values written with three decimals.
    ASSERT_EQ(Window.Rows.size(), 4U);
    EXPECT_EQ(Window.Rows[3], (std::vector<std::string>{"4", "0,500", "-0,250"}));
}

// Loading shows every point and fills the edits; "Show error" toggles the grid.
TEST_F(CalibrationView, LoadShowsPointsAndShowDataToggles) {
    const auto table = Folder.Path() / "t.txt";
    // Pitch 250 with two points per line, so the nominal points lie at plus and minus 125.
    test::WriteFile(table, "ver=2;\n250.000;2;1.5;-0.5;\n***\n-125.5;124.25;0\n124.75;125;0\n"
                           "***\n-124;-125.125;0\n125;-124.5;0\n");
    ASSERT_TRUE(View.loadFromFile(table));
    EXPECT_EQ(View.LastFolder(), Folder.Path());
    ASSERT_EQ(Window.Rows.size(), 4U);
    EXPECT_EQ(Window.Rows[0], (std::vector<std::string>{"1", "-125,500", "124,250"}));
    EXPECT_EQ(Window.Points, 2);
    EXPECT_EQ(Window.PitchValue, 250.0);
    EXPECT_EQ(Window.Scale, (std::pair<double, double>{1.5, -0.5}));
    // The first toggle shows errors: row 1, taken at (-125.5, 124.25) against the nominal (-125,
    // 125), becomes (-0.5, -0.75).
    View.showData();
    EXPECT_EQ(Window.Caption, "Show real");
    EXPECT_EQ(Window.Rows[0], (std::vector<std::string>{"1", "-0,500", "-0,750"}));
    View.showData();
    EXPECT_EQ(Window.Caption, "Show error");
    EXPECT_EQ(Window.Rows[0][1], "-125,500");

    ASSERT_TRUE(View.saveToFile(Folder.Path() / "copy.txt"));
    // 31 characters cover exactly the version line, the parameter line and the first "***" line.
    EXPECT_EQ(test::ReadFile(Folder.Path() / "copy.txt").substr(0, 31),
              "ver=2;\n250.000;2;1.5;-0.5;\n***\n");
    // Loading a missing file, or saving into a folder that does not exist, returns false and
    // leaves the view stopped.
    EXPECT_FALSE(View.loadFromFile(Folder.Path() / "missing.txt"));
    EXPECT_FALSE(View.saveToFile(Folder.Path() / "no" / "such.txt"));
    EXPECT_EQ(View.MeasuringState(), _stop);
}

// The offset search shows the extremes of the travel; its end puts the middle into the edits.
TEST_F(CalibrationView, OffsetSearch) {
    View.startOffsetSearch();
    Sample(10, 20);
    Sample(-30, 40);
    Sample(50, -60);
    View.stopOffsetSearch();
    Sample(1000, 1000); // after the search: not counted
    Loop.ProcessPending();
    EXPECT_EQ(Window.OffsetLabel, "Min X: -30,000 Max X: 50,000\r\nMin Y: -60 Max X:  40");
    // The middle of the travel: X (-30 + 50) / 2 = 10 and Y (-60 + 40) / 2 = -10.
    EXPECT_EQ(Window.Offset, (std::pair<double, double>{10, -10}));
}

// Window work that another thread queued is dropped when the view goes before the main loop
// runs it: the start sequence, the detector's answers and the offset search's beam
// positions. Each case first shows that its work does reach the window of a live view.
TEST(CalibrationViewLifetime, WorkQueuedByOtherThreadsIsDroppedWithTheView) {
    struct TCase {
        const char* Name;
        std::function<void(TCalibrationView&, T2D&)> Trigger; // on another thread
        std::function<bool(const TFakeWindow&)> Shown;
    };
    const TCase cases[] = {
        {"start sequence",
         [](TCalibrationView& view, T2D&) {
             view.startThread();
             view.WaitForStartThread();
         },
         [](const TFakeWindow& w) { return !w.Busy.empty() && !w.Status.empty(); }},
        {"scale answer",
         [](TCalibrationView&, T2D& detector) {
             detector.DecodeFrame(TSTDFrame::MakeFloats(55, 0, 0, 1.5f, 2.5f));
         },
         [](const TFakeWindow& w) {
             return w.Scale == std::pair<double, double>{1.5, 2.5};
         }},
        {"offset answer",
         [](TCalibrationView&, T2D& detector) {
             detector.DecodeFrame(TSTDFrame::MakeFloats(54, 0, 0, 3.0f, 4.0f));
         },
         [](const TFakeWindow& w) {
             return w.Offset == std::pair<double, double>{3, 4};
         }},
        {"offset search",
         [](TCalibrationView&, T2D& detector) {
             detector.DecodeFrame(TSTDFrame::MakeFloats(4, 0, 200, 10.0f, 20.0f));
         },
         [](const TFakeWindow& w) { return !w.OffsetLabel.empty(); }},
    };
    for (const TCase& c : cases) {
        // Each case runs twice: once to show that the work reaches a live view's window, and once
        // with the view destroyed first.
        for (const bool destroyFirst : {false, true}) {
            SCOPED_TRACE(std::string(c.Name) +
                         (destroyFirst ? ", view destroyed" : ", view alive"));
            TManualMainLoop loop;
            T2D detector{&loop, loop.ManualClock()};
            test::TTempFolder folder;
            TCalibrationController controller{detector, loop.ManualClock(), folder.Path()};
            TFakeWindow window;
            // Built without a wait clock or a connection, unlike the fixture's view.
            auto view = std::make_unique<TCalibrationView>(controller, detector, loop);
            view->init(window);
            view->startOffsetSearch(); // on throughout, for the beam-position case
            loop.ProcessPending();
            // Nothing from the trigger may be visible before it runs.
            ASSERT_FALSE(c.Shown(window));

            // The trigger runs on its own thread and is joined, so its window work is queued on
            // the loop but not yet run.
            std::thread([&] { c.Trigger(*view, detector); }).join();
            if (destroyFirst) {
                view.reset();
            }
            // The queued items still run in both variants; after the reset they must leave the
            // window untouched.
            EXPECT_GT(loop.ProcessPending(), 0) << "nothing was queued";
            EXPECT_EQ(c.Shown(window), !destroyFirst);
        }
    }
}

} // namespace
} // namespace kyr5
