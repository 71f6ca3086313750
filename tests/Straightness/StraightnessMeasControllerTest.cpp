// The series straightness controller driven through its detector record, with the test as
// the receiving thread.
#include "Straightness/StraightnessMeasController.h"

#include <atomic>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <unistd.h>

#include "Common/Markers.h"
#include "IndependentReferences.h"
#include "Measurement/ControllerTestSupport.h"

namespace kyr5 {
namespace {

using test::TDetectorBench;
using TCtl = TStraightnessMeasController;

// Records the state of every notification that reports a stop (the controller also
// notifies with each captured position while measuring).
class TStopLog final : public TObserver {
public:
    explicit TStopLog(TBasicMeasController& Controller) : FController(Controller) {
        FController.AddObserver(this);
    }
    ~TStopLog() override { FController.RemoveObserver(this); }
    void Notify(TObject*) override {
        const TMeasState State = FController.MeasurementState();
        std::lock_guard Lock(FLock);
        if (State != _ms_measuring)
            FStates.push_back(State);
    }
    std::vector<TMeasState> States() const {
        std::lock_guard Lock(FLock);
        return FStates;
    }

private:
    TBasicMeasController& FController;
    mutable std::mutex FLock;
    std::vector<TMeasState> FStates;
};

class StraightnessMeasControllerTest : public ::testing::Test {
protected:
    StraightnessMeasControllerTest() : Controller(Bench.Devices()), Log(Controller) {
        Bench.Select(TConnectionType::_usb);
    }
    void Plan(TPointCaptureMethod Method, double Start, double End, double FeedOrStep,
              bool Radial = false) {
        auto& C = Controller.MeasurementConfig();
        C.SetPointCaptureMethod(Method);
        C.SetStartPosition(Start);
        C.SetEndPosition(End);
        C.SetIsRadialAxis(Radial);
        if (Method == pcm_manual)
            C.SetStageStep(FeedOrStep);
        else
            C.SetLinearFeedRate(FeedOrStep);
    }
    // Start and the position that opens the series.
    void Start() {
        ASSERT_TRUE(Controller.startMeasurement());
        Bench.Feed(0, 0);
        ASSERT_EQ(Controller.MeasurementDetectorState(),
                  TCtl::TMeasurementDetectorState::_mds_measuring);
    }
    TPointList Raw(std::size_t Series = 0) const {
        return Controller.WithSeries([&](const TSeriesDataList& L) {
            return Series < L.size() ? L[Series]->PointListXYZRaw() : TPointList{};
        });
    }
    std::vector<double> Positions() const {
        std::vector<double> Z;
        for (const TDPoint3D& P : Raw())
            Z.push_back(P.Z);
        return Z;
    }

    TDetectorBench Bench;
    TCtl Controller;
    TStopLog Log;
};

struct TRefusalCase {
    TPointCaptureMethod Method;
    double Feed, Step;
    bool Select;
    TStraightnessStartRefusal Expected;
};

TEST_F(StraightnessMeasControllerTest, StartIsRefusedWithAReason) {
    const TRefusalCase Cases[] = {
        {pcm_semiAuto, 600, 25, false, TStraightnessStartRefusal::_ssr_detector_not_connected},
        {pcm_semiAuto, 0, 25, true, TStraightnessStartRefusal::_ssr_zero_feed},
        {pcm_auto, 0, 25, true, TStraightnessStartRefusal::_ssr_zero_feed},
        {pcm_manual, 600, 0, true, TStraightnessStartRefusal::_ssr_zero_step},
        {pcm_manual, 0, 25, true, TStraightnessStartRefusal::_ssr_none},
    };
    for (const TRefusalCase& C : Cases) {
        TDetectorBench Other;
        if (C.Select)
            Other.Select(TConnectionType::_usb);
        TCtl Fresh(Other.Devices());
        auto& Config = Fresh.MeasurementConfig();
        Config.SetPointCaptureMethod(C.Method);
        Config.SetEndPosition(100);
        Config.SetLinearFeedRate(C.Feed);
        Config.SetStageStep(C.Step);
        const bool Accepted = C.Expected == TStraightnessStartRefusal::_ssr_none;
        EXPECT_EQ(Fresh.startMeasurement(), Accepted) << static_cast<int>(C.Expected);
        EXPECT_EQ(Fresh.StartRefusal(), C.Expected);
        EXPECT_EQ(Fresh.MeasurementState(), Accepted ? _ms_measuring : _ms_standby);
        EXPECT_EQ(Other.Detector.FXYData.ObserversCount(), Accepted ? 1 : 0);
        if (Accepted) {
            EXPECT_FALSE(Fresh.startMeasurement());
            EXPECT_EQ(Fresh.StartRefusal(), TStraightnessStartRefusal::_ssr_already_measuring);
            Fresh.stopMeasurement(_ms_standby);
        }
    }
}

TEST_F(StraightnessMeasControllerTest, ManualCaptureEndsAfterTheLastStage) {
    Plan(pcm_manual, 0, 100, 25);
    Start();
    for (int k = 0; k < 5; ++k) {
        Bench.Feed(5, 5); // no command: nothing taken
        Controller.SetCapturePoint(true);
        Bench.Feed(100.0 * k, -20.0 * k);
        if (k < 4) {
            EXPECT_EQ(Controller.ActualStep(), k + 1);
        }
    }
    EXPECT_EQ(Positions(), (std::vector<double>{0, 25, 50, 75, 100}));
    ASSERT_EQ(Log.States().size(), 1u);
    EXPECT_EQ(Log.States()[0], _ms_finished);
    EXPECT_EQ(Controller.MeasurementState(), _ms_standby);
    EXPECT_EQ(Controller.ActualStep(), 0);
    EXPECT_EQ(Bench.Detector.FXYData.ObserversCount(), 0);
    // Completed series: plane lists and all three references.
    Controller.WithSeries([](const TSeriesDataList& L) {
        const TSeriesData& S = *L.back();
        EXPECT_EQ(S.PointListXZ()[4], TDPoint3D(100, 0.4, 0));
        EXPECT_EQ(S.PointListYZ()[4], TDPoint3D(100, -0.08, 0));
        EXPECT_EQ(S.Statistic().MZPointListYZ().size(), 5u);
        // The points lie on one line: 4 um per mm in X, -0.8 um per mm in Y.
        EXPECT_NEAR(S.SlopeXInMMOverM(), 4.0, 1e-9);
        EXPECT_NEAR(S.SlopeYInMMOverM(), -0.8, 1e-9);
        for (const TDPoint3D& P : S.Statistic().LSMPointListXZ())
            EXPECT_NEAR(P.Y, 0, 1e-12);
        return 0;
    });
}

struct TTimedCase {
    double Start, End;
    bool Radial;
    std::size_t Points;
    double Step;
};

// 10 positions per second of travel at 600 mm/min (1 mm apart; whole seconds, halved for a
// radial axis), one more to close.
TEST_F(StraightnessMeasControllerTest, SemiAutomaticCaptureTakesTenPointsPerSecondOfTravel) {
    const TTimedCase Cases[] = {{0, 10, false, 11, 1.0},
                                {10, 0, false, 11, -1.0},
                                {0, 20, true, 11, 1.0},
                                {0, 25.5, false, 21, 1.0}};
    for (const TTimedCase& C : Cases) {
        SCOPED_TRACE(C.End);
        Plan(pcm_semiAuto, C.Start, C.End, 600, C.Radial);
        Start();
        for (std::size_t k = 0; k + 1 < C.Points; ++k)
            Bench.Feed(10.0 * k, 0);
        EXPECT_EQ(Controller.MeasurementDetectorState(),
                  TCtl::TMeasurementDetectorState::_mds_measuring);
        Bench.Feed(0, 0);
        EXPECT_EQ(Controller.MeasurementDetectorState(),
                  TCtl::TMeasurementDetectorState::_mds_idle);
        EXPECT_EQ(Controller.LastStopState(), _ms_finished);
        const std::vector<double> Z = Positions();
        ASSERT_EQ(Z.size(), C.Points);
        for (std::size_t k = 0; k < Z.size(); ++k)
            EXPECT_NEAR(Z[k], C.Start + k * C.Step, 1e-9);
        EXPECT_EQ(Controller.AutoStartSerie(), -1);
    }
}

struct TAutoCase {
    const char* Name;
    double OutX, OutY; // the signalling move
    int OutSamples;
    bool Back;
    bool Starts;
};

// The machine's signalling move: out by more than 800 units, back within 10 in X and Y,
// then 11 positions are skipped and the 12th is the first point.
TEST_F(StraightnessMeasControllerTest, AutomaticCaptureStartsAfterTheSignallingMove) {
    const TAutoCase Cases[] = {
        {"X out and back", 900, 0, 3, true, true},
        {"Y out and back", 0, -850, 1, true, true},
        {"stays out", 900, 0, 40, false, false},
        {"too small", 790, 790, 3, true, false},
    };
    const double BaseX = 5000, BaseY = -3000; // the beam is not centred on the detector
    for (const TAutoCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        Plan(pcm_auto, 0, 10, 600); // 10 points
        Start();
        for (int k = 0; k < 3; ++k)
            Bench.Feed(BaseX + 0.4 * k, BaseY);
        for (int k = 0; k < C.OutSamples; ++k)
            Bench.Feed(BaseX + C.OutX, BaseY + C.OutY);
        if (C.Back)
            Bench.Feed(BaseX + 2, BaseY - 3);
        // Positions after the way back are told apart by their X.
        const double StayX = C.Back ? BaseX : BaseX + C.OutX;
        const double StayY = C.Back ? BaseY : BaseY + C.OutY;
        for (int k = 1; k <= 11; ++k)
            Bench.Feed(StayX + 0.1 * k, StayY);
        EXPECT_TRUE(Raw().empty());
        for (int k = 12; k <= 30; ++k)
            Bench.Feed(StayX + 0.1 * k, StayY);
        const TPointList P = Raw();
        if (!C.Starts) {
            EXPECT_TRUE(P.empty());
            EXPECT_EQ(Controller.MeasurementDetectorState(),
                      TCtl::TMeasurementDetectorState::_mds_measuring);
            Controller.stopMeasurement(_ms_standby);
            continue;
        }
        ASSERT_EQ(P.size(), 10u);
        EXPECT_NEAR(P[0].X, (BaseX + 1.2) / 1000, 1e-12);
        EXPECT_NEAR(P[9].X, (BaseX + 2.1) / 1000, 1e-12);
        EXPECT_DOUBLE_EQ(P[9].Z, 9.0);
        EXPECT_EQ(Controller.LastStopState(), _ms_finished);
        EXPECT_EQ(Controller.AutoMeasureState(), _mds_as_idle);
    }
}

TEST_F(StraightnessMeasControllerTest, BeamLossStopsWithEmergencyStop) {
    Plan(pcm_semiAuto, 0, 100, 600);
    Start();
    for (int k = 0; k < 5; ++k)
        Bench.Feed(k, k);
    Bench.FeedInvalid(10);
    EXPECT_EQ(Controller.MeasurementDetectorState(),
              TCtl::TMeasurementDetectorState::_mds_measuring);
    Bench.FeedInvalid(1);
    ASSERT_EQ(Log.States().size(), 1u);
    EXPECT_EQ(Log.States()[0], _ms_emergency_stop);
    EXPECT_EQ(Raw().size(), 5u);
    EXPECT_EQ(Bench.Detector.FXYData.ObserversCount(), 0);
    // A stop pressed afterwards reports nothing more.
    Controller.stopMeasurement(_ms_standby);
    EXPECT_EQ(Log.States().size(), 1u);
}

TEST_F(StraightnessMeasControllerTest, LostConnectionOnTheTimerStopsAndShowsTheNotice) {
    Plan(pcm_semiAuto, 0, 100, 600);
    Start();
    for (int k = 0; k < 5; ++k)
        Bench.Feed(k, k);
    EXPECT_TRUE(Controller.IsConnectionTimerEnabled());
    Bench.MainLoop.Advance(1000); // the test connection never connects
    EXPECT_EQ(Bench.Notices, 1);
    // The running capture ends as an emergency stop that names the lost connection; the
    // points taken before stay.
    ASSERT_EQ(Log.States().size(), 1u);
    EXPECT_EQ(Log.States()[0], _ms_emergency_stop);
    EXPECT_EQ(Controller.LastStopState(), _ms_emergency_stop);
    EXPECT_EQ(Controller.SignalController().SignalState(), _es_connection_error);
    EXPECT_EQ(Controller.MeasurementState(), _ms_standby);
    EXPECT_EQ(Raw().size(), 5u);
    EXPECT_EQ(Bench.Detector.FXYData.ObserversCount(), 0);
    EXPECT_FALSE(Controller.IsConnectionTimerEnabled());
}

// A stop claimed on the receiving thread is completed on the main thread. A controller
// destroyed before the main loop gets to it is left alone (the completion still runs
// through the loop, and a sanitizer build would catch a use of the freed controller).
TEST(StraightnessMeasControllerLifetime, StopQueuedByTheReceivingThreadIsDroppedWithIt) {
    for (const bool destroyFirst : {false, true}) {
        SCOPED_TRACE(destroyFirst ? "controller destroyed" : "controller alive");
        TDetectorBench Bench;
        Bench.Select(TConnectionType::_usb);
        auto Controller = std::make_unique<TCtl>(Bench.Devices());
        auto& C = Controller->MeasurementConfig();
        C.SetPointCaptureMethod(pcm_semiAuto);
        C.SetStartPosition(0);
        C.SetEndPosition(100);
        C.SetLinearFeedRate(600);
        ASSERT_TRUE(Controller->startMeasurement());
        Bench.Feed(0, 0);
        std::thread([&] { Bench.FeedInvalid(11); }).join(); // the beam is lost
        EXPECT_EQ(Controller->LastStopState(), _ms_standby) << "completed off the main thread";
        if (destroyFirst)
            Controller.reset();
        EXPECT_EQ(Bench.MainLoop.ProcessPending(), 1);
        if (!destroyFirst) {
            EXPECT_EQ(Controller->LastStopState(), _ms_emergency_stop);
            EXPECT_EQ(Bench.Detector.FXYData.ObserversCount(), 0);
        }
    }
}

} // namespace
} // namespace kyr5
