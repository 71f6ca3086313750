// The live display's logic: the ring buffer, the live circle centre, the page's readouts
// and buttons, and leaving the page while the beam streams from another thread.
#include "Axial/LiveMeasure.h"

#include <atomic>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <numbers>
#include <thread>

#include "Axial/CircularArray.h"
#include "Axial/DynamicPolarUpdater.h"
#include "Common/Assert.h"
#include "Common/DecimalSeparator.h"
#include "Common/ManualMainLoop.h"
#include "Common/Markers.h"
#include "Connection/ConnectionGlobal/Connection.h"
#include "Connection/ConnectionGlobal/PhyLayerRegistry.h"
#include "Connection/Frames/STDFrame.h"
#include "Converter/ConverterUnit.h"
#include "Device/2D.h"
#include "Measurement/SignalController.h"

namespace kyr5 {
namespace {

TEST(CircularArray, KeepsTheNewestPointsOldestFirst) {
    TCircularArray ring(3);
    for (double v : {1.0, 2.0, 3.0, 4.0}) {
        ring.Add({v, 0, 0});
    }
    EXPECT_EQ(ring.GetItem(0).X, 2);
    EXPECT_EQ(ring.GetItem(1).X, 3);
    EXPECT_EQ(ring.GetItem(2).X, 4);
    EXPECT_EQ(ring.TotalCount(), 4u);
    EXPECT_EQ(ring.Count(), 3u);

    // Cleared, it counts afresh from slot 0 but keeps the table.
    ring.Clear();
    EXPECT_EQ(ring.Count(), 0u);
    EXPECT_EQ(ring.TotalCount(), 0u);
    ring.Add({9, 0, 0});
    EXPECT_EQ(ring.GetItem(0).X, 9);
    EXPECT_EQ(ring.GetItem(1).X, 2);

    ring.SetSize(2);
    EXPECT_EQ(ring.GetItem(0).X, 0);
    EXPECT_EQ(ring.Count(), 0u);
}

void FeedCircle(TDynamicPolarUpdater& updater, double cx, double cy, double r, int count) {
    for (int i = 0; i < count; ++i) {
        const double a = i * 2 * std::numbers::pi / count;
        updater.addPoint(cx + r * std::cos(a), cy + r * std::sin(a));
    }
}

TEST(DynamicPolarUpdater, FitsTheCentreOfAPlausibleCircleOnly) {
    struct TCase {
        double Radius;
        bool Accepted;
    };
    const TCase cases[] = {{1000, true}, {400, false}, {2900, true}, {3100, false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Radius);
        TDynamicPolarUpdater updater;
        updater.start();
        FeedCircle(updater, 200, -300, c.Radius, TDynamicPolarUpdater::kBufferSize);
        EXPECT_THROW(updater.getX(), EAssertionFailed);
        updater.stop();
        if (c.Accepted) {
            EXPECT_NEAR(updater.getX(), 200, 1e-6);
            EXPECT_NEAR(updater.getY(), -300, 1e-6);
        } else {
            EXPECT_EQ(updater.getX(), kMissingCircleCentre);
            EXPECT_EQ(updater.getY(), kMissingCircleCentre);
        }
    }
}

TEST(DynamicPolarUpdater, NoCentreBeforeAnyFit) {
    TDynamicPolarUpdater updater;
    EXPECT_EQ(updater.getX(), kMissingCircleCentre);
    // Stopped with no position held: no circle goes through nothing.
    updater.start();
    updater.stop();
    EXPECT_EQ(updater.getY(), kMissingCircleCentre);
}

// A table not yet full, and one refilled after a clear, give the centre of the positions
// held: neither the unwritten slots at the origin nor the positions before the clear count.
TEST(DynamicPolarUpdater, FitsOnlyThePositionsHeld) {
    TDynamicPolarUpdater updater;
    updater.start();
    FeedCircle(updater, 200, -300, 1000, 60);
    updater.stop();
    EXPECT_NEAR(updater.getX(), 200, 1e-6);
    EXPECT_NEAR(updater.getY(), -300, 1e-6);

    updater.start();
    FeedCircle(updater, -50, 80, 1500, TDynamicPolarUpdater::kBufferSize);
    updater.clear();
    FeedCircle(updater, 400, 100, 800, 90);
    updater.stop();
    EXPECT_NEAR(updater.getX(), 400, 1e-6);
    EXPECT_NEAR(updater.getY(), 100, 1e-6);
}

// The page's logic on a detector record with no link; the test plays the receiving thread.
class LiveMeasureTest : public ::testing::Test {
protected:
    LiveMeasureTest() {
        TLiveMeasure::TContext context;
        context.MainLoop = &Loop;
        context.Detector = &Detector;
        context.Converter = &Converter;
        context.DisplayUnit = [this] { return Unit; };
        context.Changed = [this] { ++Changes; };
        Live = std::make_unique<TLiveMeasure>(std::move(context));
        Loop.Advance(TLiveMeasure::kRegisterDelayMs);
    }

    void Feed(double x, double y, bool valid = true) {
        Detector.DecodeFrame(TSTDFrame::MakeFloats(4, valid ? 0 : 1, 200, static_cast<float>(x),
                                                   static_cast<float>(y)));
        Loop.ProcessPending();
    }
    void FeedCircle(double cx, double cy, double r, int count) {
        for (int i = 0; i < count; ++i) {
            const double a = i * 2 * std::numbers::pi / 360;
            Feed(cx + r * std::cos(a), cy + r * std::sin(a));
        }
    }
    const TLiveMeasureScreen& Screen() const { return Live->Screen(); }

    TPointDecimalHold Point;
    TManualMainLoop Loop;
    T2D Detector{&Loop, Loop.ManualClock()};
    TUnitConverter Converter;
    TUnit Unit = TUnit::_um;
    int Changes = 0;
    std::unique_ptr<TLiveMeasure> Live;
};

TEST_F(LiveMeasureTest, StartsAtTheDefaultBoundAndRegistersAfterTheStreamSwitch) {
    EXPECT_EQ(Screen().XText, "X: NaN");
    EXPECT_FALSE(Screen().CircleCenterResult.has_value());
    EXPECT_EQ(Live->GetMeasureBound(), 5.0);
    EXPECT_EQ(Screen().Bound, "Bound: 5.0 \u00B5m");
    EXPECT_TRUE(Live->IsRegistered());
    Live->TrackBar1Change(125);
    EXPECT_EQ(Live->GetMeasureBound(), 12.5);
    EXPECT_EQ(Screen().Bound, "Bound: 12.5 \u00B5m");
}

TEST_F(LiveMeasureTest, ReadoutShowsEveryFifthPositionInTheDisplayUnit) {
    Feed(150, -80);
    EXPECT_EQ(Screen().XText, "X: 150.0 \u00B5m");
    EXPECT_EQ(Screen().YText, "Y: -80.0 \u00B5m");
    for (int i = 1; i < TLiveMeasure::kReadoutEvery; ++i) {
        Feed(151, -81);
    }
    EXPECT_EQ(Screen().XText, "X: 150.0 \u00B5m");
    Unit = TUnit::_mm;
    Feed(152, -82);
    EXPECT_EQ(Screen().XText, "X: 0.152 mm");
    EXPECT_EQ(Screen().YText, "Y: -0.082 mm");
}

TEST_F(LiveMeasureTest, ZeroButtonsTakeAndReleaseTheReference) {
    Feed(150, -80);
    Live->btn1Click();
    EXPECT_TRUE(Screen().XZeroDown);
    EXPECT_FALSE(Screen().YZeroDown);
    EXPECT_EQ(Screen().XText, "X: 0.0 \u00B5m");
    EXPECT_EQ(Screen().YText, "Y: -80.0 \u00B5m");
    Live->btn2Click();
    EXPECT_EQ(Screen().YText, "Y: 0.0 \u00B5m");
    Live->btn1Click();
    EXPECT_FALSE(Screen().XZeroDown);
    EXPECT_EQ(Screen().XText, "X: 150.0 \u00B5m");
}

TEST_F(LiveMeasureTest, TurningSpotShowsTheCircleCentreAndServesAsReference) {
    // Without a centre, the relative mode has nothing to refer to.
    Live->CircleRelatedPosButton1Click();
    EXPECT_FALSE(Screen().RelativeDown);
    EXPECT_TRUE(Screen().ZeroButtonsEnabled);
    EXPECT_EQ(Screen().CircleCenterResult.value_or(""),
              "Turn the spindle first to find the circle centre.");

    FeedCircle(200, -300, 1000, 720); // fills the 500 newest positions
    EXPECT_EQ(Screen().CircleCenterResult.value_or(""), "X:200.0 \u00B5m, Y:-300.0 \u00B5m");

    Live->CircleRelatedPosButton1Click();
    EXPECT_TRUE(Screen().RelativeDown);
    EXPECT_FALSE(Screen().ZeroButtonsEnabled);
    EXPECT_TRUE(Screen().XZeroDown && Screen().YZeroDown);
    EXPECT_EQ(Screen().FrezzedPos, "Reference: X: 200.0 \u00B5m, Y: -300.0 \u00B5m");
    // The buffer starts afresh; once full again the centre reads relative to the reference.
    FeedCircle(230, -290, 1000, 720);
    EXPECT_EQ(Screen().CircleCenterResult.value_or(""), "X:30.0 \u00B5m, Y:10.0 \u00B5m");
    Feed(230, -290);
    Feed(230, -290); // the readout of every fifth position
    Feed(230, -290);
    Feed(230, -290);
    Feed(230, -290);
    EXPECT_EQ(Screen().XText, "X: 30.0 \u00B5m");

    Live->CircleRelatedPosButton1Click();
    EXPECT_FALSE(Screen().RelativeDown);
    EXPECT_TRUE(Screen().ZeroButtonsEnabled);
    EXPECT_EQ(Screen().CircleCenterResult.value_or(""), "Please start measure.");
    EXPECT_FALSE(Screen().XZeroDown || Screen().YZeroDown);
}

// A run of invalid positions shows the lost beam; the readout keeps the last position and
// the next valid one clears the state.
TEST_F(LiveMeasureTest, LostBeamIsShownAndTheReadoutKept) {
    for (int i = 0; i < 10; ++i)
        Feed(120, -80);
    const std::string x = Screen().XText;
    EXPECT_EQ(Screen().State, "");
    for (int i = 0; i < TSignalController::kInvalidFramesBorder; ++i)
        Feed(0, 0, false);
    EXPECT_EQ(Screen().State, "") << "a short gap is no loss";
    Feed(0, 0, false);
    EXPECT_EQ(Screen().State, "Check laser beam");
    EXPECT_EQ(Screen().XText, x);
    for (int i = 0; i < 20; ++i)
        Feed(0, 0, false);
    EXPECT_EQ(Screen().XText, x) << "an invalid position is no position";
    Feed(130, -80);
    EXPECT_EQ(Screen().State, "");
}

// The detector's connection is checked each second; one that never connects is lost, and
// positions arriving again show it back.
TEST(LiveMeasureConnection, LostDetectorIsShownUntilPositionsComeAgain) {
    TPointDecimalHold point;
    TManualMainLoop loop;
    T2D detector{&loop, loop.ManualClock()};
    TPhyLayerRegistry registry;
    TConnection connection{loop.ManualClock(), registry};
    TUnitConverter converter;
    TLiveMeasure::TContext context;
    context.MainLoop = &loop;
    context.Detector = &detector;
    context.DetectorConnection = &connection;
    context.Converter = &converter;
    TLiveMeasure live(std::move(context));
    loop.Advance(TLiveMeasure::kRegisterDelayMs);
    const auto feed = [&](float x) {
        detector.DecodeFrame(TSTDFrame::MakeFloats(4, 0, 200, x, 0));
        loop.ProcessPending();
    };
    for (int i = 0; i < 5; ++i)
        feed(50);
    EXPECT_EQ(live.Screen().State, "");
    const std::string x = live.Screen().XText;
    loop.Advance(TConnection::kLinkCheckMs);
    EXPECT_EQ(live.Screen().State, "Check connection");
    EXPECT_EQ(live.Screen().XText, x);
    feed(60);
    EXPECT_EQ(live.Screen().State, "");
}

TEST_F(LiveMeasureTest, PositionsArrivingFasterThanTheMainThreadQueueOneUpdate) {
    const int before = Changes;
    for (int i = 0; i < 10; ++i) {
        Detector.DecodeFrame(TSTDFrame::MakeFloats(4, 0, 200, static_cast<float>(100 + i), 5.0f));
    }
    EXPECT_EQ(Loop.ProcessPending(), 1);
    EXPECT_EQ(Changes - before, 2);                // one position: the start toggle and the update
    EXPECT_EQ(Screen().XText, "X: 109.0 \u00B5m"); // the newest
}

// Leaving the page while the receiving thread notifies: the main thread unregisters and
// frees the page in the middle of a burst. With the receiving thread waiting for the main
// thread this would deadlock; the queued update must neither block nor run on a freed page.
TEST(LiveMeasureThreads, LeavingThePageDuringABurstNeitherDeadlocksNorTouchesIt) {
    for (int round = 0; round < 20; ++round) {
        TManualMainLoop loop;
        T2D detector{&loop, loop.ManualClock()};
        TUnitConverter converter;
        TLiveMeasure::TContext context;
        context.MainLoop = &loop;
        context.Detector = &detector;
        context.Converter = &converter;
        auto live = std::make_unique<TLiveMeasure>(std::move(context));
        loop.Advance(TLiveMeasure::kRegisterDelayMs);
        ASSERT_TRUE(live->IsRegistered());

        std::atomic<bool> stop{false};
        std::atomic<int> sent{0};
        std::thread receiving([&] {
            while (!stop.load()) {
                const float x = static_cast<float>(sent.fetch_add(1) % 1000);
                detector.DecodeFrame(TSTDFrame::MakeFloats(4, 0, 200, x, -x));
            }
        });
        while (sent.load() < 200) {
            loop.ProcessPending();
        }
        live.reset();
        const int afterLeave = sent.load();
        while (sent.load() < afterLeave + 200) {
            loop.ProcessPending(); // updates queued before the page went are dropped
        }
        stop.store(true);
        receiving.join();
        loop.ProcessPending();
        EXPECT_EQ(detector.FXYData.ObserversCount(), 0);
    }
}

} // namespace
} // namespace kyr5
