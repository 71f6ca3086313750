// The measurement screens against the faults of the shop floor, on the simulated set through
// the real link threads: the beam interrupted, the detector silent, the detector unplugged,
// corrupted bytes, the detector's battery running empty and the laser unit lost. For each,
// the screen says what happened, the measurement stops cleanly, the points measured before
// are kept and saved, and the program reconnects and measures again. The live page has no
// measurement to stop or save: it says what happened, keeps what it shows and its warm-up
// record, and streams again after the reconnect.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "Axial/AxialMeasController.h"
#include "Axial/qt/AxialMeasurementAllFrame.h"
#include "Axial/qt/LiveMeasureDisplayFrame.h"
#include "Axial/qt/Measure.h"
#include "Axial/qt/WarmUpPage.h"
#include "Calibration/CalibrationController.h"
#include "Calibration/CalibrationView.h"
#include "Calibration/qt/CalibrationFrame.h"
#include "Circular/CircularMeasController.h"
#include "Circular/qt/CircularMeasurementAllFrame.h"
#include "Connection/ConnectionGlobal/Connection.h"
#include "Device/2D.h"
#include "GuiTestSupport.h"
#include "Lang/Lang.h"
#include "Measurement/qt/RadioGroup.h"
#include "Shell/qt/ConnectionPanelFrame.h"
#include "Shell/qt/MainForm.h"
#include "Shell/qt/MethodChoiceFrame.h"
#include "SimulatedWindowTest.h"
#include "Simulator/ScenarioBuilder.h"
#include "Simulator/SimulatedSet.h"
#include "Squareness/SquarenessController.h"
#include "Squareness/SquarenessState.h"
#include "Squareness/qt/Squareness.h"
#include "Squareness/qt/SquarenessView.h"
#include "Straightness/StraightnessMeasController.h"
#include "Straightness/qt/StraightnessAllFrame.h"
#include "Straightness/qt/StraightnessFrame.h"
#include "Straightness/qt/StraightnessView.h"
#include "Support/PdfText.h"
#include "Support/SimulatedCalibrationGrid.h"
#include "Support/TestClock.h"

namespace kyr5::test {

namespace {

enum class TFault {
    BeamInterrupted,
    DetectorSilent,
    Unplugged,
    CorruptBytes,
    BatteryEmpty,
    LaserLost
};
enum class TScreen { Axial, Circular };

} // namespace
} // namespace kyr5::test

Q_DECLARE_METATYPE(kyr5::test::TFault)
Q_DECLARE_METATYPE(kyr5::test::TScreen)

namespace kyr5::test {
namespace {

// When the fault strikes (scenario ms) on the circle, straightness and live screens, and how
// long the run goes on after it.
constexpr double kFaultMs = 6000;
constexpr double kAfterMs = 3000;
// When the screen is checked: within the fault (the silence lasts kAfterMs).
constexpr double kFaultShownMs = 1000;
// The detector's battery: empty exactly at the fault.
constexpr double kBatteryStart = 1.0;

// Squareness: the first travel runs from 11 s to 17 s, the second from 28 s to 34 s (60 mm
// each at 600 mm/min, 61 points); the fault strikes in the middle of the second.
constexpr double kFirstTravelMs = 11000;
constexpr double kSecondTravelMs = 28000;
constexpr double kSquarenessFaultMs = 31000;
constexpr std::size_t kRunPoints = 61;

// Calibration: the positioner holds 2 s, then moves 1 s and dwells 4.5 s per grid point;
// three points are captured before the fault.
constexpr double kGridHoldMs = 2000;
constexpr double kGridMoveMs = 1000;
constexpr double kGridDwellMs = 4500;
constexpr double kCalibrationFaultMs = 19500;

// The fault in the scenario: the beam interrupted for 2 s, or the battery of the detector or
// of the laser unit (which then goes dark and off the link) empty at faultMs.
void AddFault(TScenarioBuilder& b, TFault fault, double faultMs) {
    if (fault == TFault::BeamInterrupted) {
        b.Interruption(faultMs, 2000);
    }
    if (fault == TFault::BatteryEmpty || fault == TFault::LaserLost) {
        TBatterySpec& battery =
            fault == TFault::BatteryEmpty ? b.DetectorSpec().Battery : b.LaserSpec().Battery;
        battery.StartPercent = kBatteryStart;
        battery.DrainPercentPerHour = kBatteryStart * 3600000.0 / faultMs;
    }
}

TScenario CircleScenario(TScreen screen, TFault fault) {
    TScenarioBuilder b("fault-matrix");
    b.Seed(11).Noise(0.3);
    if (screen == TScreen::Axial) {
        TSpindleGeometry spindle;
        spindle.Runout = 40;
        b.Spindle(spindle).Spin(60000, 120);
    } else {
        TCircleGeometry circle;
        circle.Radius = 2000;
        b.Circle(circle).Hold(1000).CirclePath(20, 1, 100).Hold(60000);
    }
    AddFault(b, fault, kFaultMs);
    return b.Build();
}

TScenario LinearScenario(const char* name, TFault fault, bool twoTravels) {
    TLinearGeometry g;
    g.StartX = 150;
    g.StartY = -60;
    g.SlopeX = 0.02;
    g.SlopeY = -0.03;
    TScenarioBuilder b(name);
    b.Seed(5).Linear(g).Noise(0.2);
    if (twoTravels) {
        b.Hold(kFirstTravelMs)
            .Travel(1, 60, 600)
            .Hold(kSecondTravelMs - kFirstTravelMs - 6000)
            .Travel(2, 60, 600)
            .Hold(60000);
        AddFault(b, fault, kSquarenessFaultMs);
    } else {
        b.Hold(1500).Travel(1, 300, 600).Hold(60000);
        AddFault(b, fault, kFaultMs);
    }
    return b.Build();
}

TScenario GridScenario(TFault fault) {
    TScenarioBuilder b("fault-matrix-grid");
    b.GridSetup(grid::kDistortion)
        .Noise(grid::kNoiseUm)
        .Hold(kGridHoldMs)
        .Grid(grid::kPoints, grid::kPitch, kGridMoveMs, kGridDwellMs)
        .Hold(600000);
    AddFault(b, fault, kCalibrationFaultMs);
    return b.Build();
}

// What kyr5-cli info says of a saved file: the number of raw points of every series.
std::vector<std::size_t> SavedRawPoints(const std::filesystem::path& file) {
    const nlohmann::json info = nlohmann::json::parse(
        CommandOutput(std::string(KYR5_CLI_BINARY) + " --json info '" + file.string() + "'"));
    std::vector<std::size_t> points;
    for (const auto& series : info["series"]) {
        points.push_back(series["raw_points"].get<std::size_t>());
    }
    return points;
}

std::size_t Total(const std::vector<std::size_t>& points) {
    std::size_t total = 0;
    for (const std::size_t n : points) {
        total += n;
    }
    return total;
}

struct TFaultRow {
    const char* Name;
    TFault Fault;
};
constexpr TFaultRow kFaults[] = {
    {"beam interrupted", TFault::BeamInterrupted}, {"detector silent", TFault::DetectorSilent},
    {"detector unplugged", TFault::Unplugged},     {"1 % corrupted bytes", TFault::CorruptBytes},
    {"battery empty", TFault::BatteryEmpty},       {"laser lost", TFault::LaserLost},
};

// One row per fault in English with what the screen says (in the order of kFaults) and
// whether the fault stops the measurement, and the unplugged detector in German.
void AddRows(const std::array<const char*, 6>& messages, const std::array<bool, 6>& stops) {
    QTest::addColumn<TFault>("fault");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("stops");
    for (std::size_t i = 0; i < std::size(kFaults); ++i) {
        QTest::addRow("%s", kFaults[i].Name) << kFaults[i].Fault << QStringLiteral("en")
                                             << QString::fromUtf8(messages[i]) << stops[i];
    }
    QTest::addRow("detector unplugged, German")
        << TFault::Unplugged << QStringLiteral("de") << QStringLiteral("Verbindung prüfen") << true;
}

} // namespace

class TFaultMatrixTest final : public TSimulatedWindowTest {
    Q_OBJECT

private slots:
    void cleanup();
    void faultStopsCleanlyKeepsTheDataAndReconnects_data();
    void faultStopsCleanlyKeepsTheDataAndReconnects();
    void straightnessSeries_data();
    void straightnessSeries();
    void straightness_data();
    void straightness();
    void squareness_data();
    void squareness();
    void calibration_data();
    void calibration();
    void livePage_data();
    void livePage();

private:
    void Start(const TScenario& scenario, TMainForm::TOptions options, const QString& language);
    void OpenScreen(TScreen screen);
    TCircleSeriesController& Controller() const;
    std::vector<std::size_t> RawPoints() const;
    void Inject(TFault fault, double faultMs);
    // The program's clock moves into the fault without waiting for the detector, whose link
    // may be gone.
    void AdvanceIntoFault(double faultMs);
    // The unit is back (plugged in, charged, the laser switched on again) and the operator
    // connects it on the connection panel.
    void Reconnect(TFault fault, double faultMs);
    // Straightness: the start, the countdown ticked through, the capture under way.
    void StartStraightness(TTStraightnessFrame* frame, double atMs);
    // Squareness: the start, the countdown ticked through, the run under way.
    void StartRun(TSquareness* frame, double atMs);
    // Calibration: service mode, the page, a 3 x 3 grid typed and started.
    void StartCalibration();
    void Type(QDoubleSpinBox* edit, const QString& text);
    // The detector has answered a link test. With corrupted bytes a test frame or its answer
    // may be lost, so the test is sent again.
    bool Answered();
    // RunTo for a link that loses frames.
    bool Drive(double ms);

    TCircleMeasurementFrame* FFrame = nullptr;
    TScreen FScreen = TScreen::Axial;
    TSimulatedTimeClock FCalibrationClock{FSimClock};
    std::unique_ptr<QTemporaryDir> FLogFolder;
};

void TFaultMatrixTest::cleanup() {
    FFrame = nullptr;
    CloseWindow();
    SquarenessState::Instance().SaveState({});
    FLogFolder.reset();
}

void TFaultMatrixTest::Start(const TScenario& scenario, TMainForm::TOptions options,
                             const QString& language) {
    ShowWindow(scenario, std::move(options));
    FForm->Manager().Lang().SetLanguage(language.toStdString());
    FForm->Translate();
    ConnectDetector();
    ConnectLaser();
}

TCircleSeriesController& TFaultMatrixTest::Controller() const {
    if (FScreen == TScreen::Axial) {
        return FForm->Manager().AxialController();
    }
    return FForm->CircularFrame()->Controller();
}

std::vector<std::size_t> TFaultMatrixTest::RawPoints() const {
    return Controller().WithSeries([](const TSeriesDataList& list) {
        std::vector<std::size_t> points;
        for (const auto& series : list) {
            points.push_back(series->RawPointCount());
        }
        return points;
    });
}

void TFaultMatrixTest::OpenScreen(TScreen screen) {
    FScreen = screen;
    const char* button = screen == TScreen::Axial ? "btnAxial" : "btnBallBar";
    QTest::mouseClick(FForm->MethodChoice()->findChild<QToolButton*>(button), Qt::LeftButton);
    if (screen == TScreen::Axial) {
        TAxialMeasurementAllFrame* frame = FForm->AxialFrame();
        FFrame = frame;
        QTest::mouseClick(frame->btnExecuteMeasurement, Qt::LeftButton);
    } else {
        FFrame = FForm->CircularFrame();
        FFrame->pgcMeasurement->setCurrentWidget(FFrame->tbshtGCodeGenerator);
    }
    QVERIFY(FFrame != nullptr);
    // Manual capture: every start and stop is one series.
    QTest::mouseClick(FFrame->MeasurementTypeRadioGroup->Item(1), Qt::LeftButton);
    FFrame->edtNumberOfStages->setValue(5);
    QTest::mouseClick(FFrame->btnNext, Qt::LeftButton);
    QCOMPARE(Controller().MeasurementConfig().PointCaptureMethod(), pcm_manual);
}

void TFaultMatrixTest::Inject(TFault fault, double faultMs) {
    switch (fault) {
    case TFault::BeamInterrupted:
    case TFault::BatteryEmpty:
    case TFault::LaserLost:
        break; // in the scenario
    case TFault::DetectorSilent:
        FSet->WithFaults(TSimUnit::Detector, [faultMs](TSimFaultInjector& faults) {
            faults.AddSilence(faultMs, kAfterMs); // past the watchdog on the program's clock
        });
        break;
    case TFault::Unplugged:
        FSet->Disconnect(TSimUnit::Detector);
        break;
    case TFault::CorruptBytes:
        FSet->WithFaults(TSimUnit::Detector,
                         [](TSimFaultInjector& faults) { faults.SetCorruptRate(0.01); });
        break;
    }
}

bool TFaultMatrixTest::Answered() {
    constexpr int kAttempts = 30;
    constexpr int kAttemptMs = 1000;
    T2D& detector = FForm->Manager().DetectorDevice();
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const std::uint32_t before =
            detector.FServiceParameters.Snapshot().FCommunicationLinkTestAckCounter;
        detector.FServiceParameters.SendCommunicationTestFrame();
        if (QTest::qWaitFor(
                [&] {
                    return detector.FServiceParameters.Snapshot().FCommunicationLinkTestAckCounter >
                           before;
                },
                kAttemptMs)) {
            return true;
        }
    }
    return false;
}

bool TFaultMatrixTest::Drive(double ms) {
    while (FSet->ScenarioMs() < ms) {
        FSimClock.Advance(
            static_cast<std::uint64_t>(std::ceil(std::min(500.0, ms - FSet->ScenarioMs()))));
        if (!Answered()) {
            return false;
        }
    }
    return true;
}

void TFaultMatrixTest::AdvanceIntoFault(double faultMs) {
    FSimClock.Advance(static_cast<std::uint64_t>(faultMs + kFaultShownMs - FSet->ScenarioMs()));
}

void TFaultMatrixTest::Reconnect(TFault fault, double faultMs) {
    FSimClock.Advance(static_cast<std::uint64_t>(faultMs + kAfterMs - FSet->ScenarioMs()));
    switch (fault) {
    case TFault::BatteryEmpty:
        FSet->WithDetector([](TSimulatedDetector& detector) { detector.PlugInCharger(); });
        break;
    case TFault::CorruptBytes:
        FSet->WithFaults(TSimUnit::Detector,
                         [](TSimFaultInjector& faults) { faults.SetCorruptRate(0); });
        break;
    default:
        break;
    }
    switch (fault) {
    case TFault::LaserLost:
        FSet->WithLaser([](TSimulatedLaser& laser) { laser.PlugInCharger(); });
        if (FForm->ConnectionPanel()->btnDisconnectLaser->isEnabled()) {
            QTest::mouseClick(FForm->ConnectionPanel()->btnDisconnectLaser, Qt::LeftButton);
        }
        ConnectLaser();
        break;
    default:
        FSet->Reconnect(TSimUnit::Detector);
        if (FForm->ConnectionPanel()->btnDisconnectDetector->isEnabled()) {
            QTest::mouseClick(FForm->ConnectionPanel()->btnDisconnectDetector, Qt::LeftButton);
        }
        ConnectDetector();
        break;
    }
    // The panel's own stream command, posted by the connect, is out before the operator's
    // next click, as it is for a hand on the mouse.
    QVERIFY(Barrier());
}

void TFaultMatrixTest::faultStopsCleanlyKeepsTheDataAndReconnects_data() {
    QTest::addColumn<TScreen>("screen");
    QTest::addColumn<TFault>("fault");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("stops");
    const char* messages[] = {"Check laser beam",     "Check connection", "Check connection",
                              "Measurement finished", "Check connection", "Check laser beam"};
    const bool stops[] = {true, true, true, false, true, true};
    const struct {
        const char* Name;
        TScreen Screen;
    } screens[] = {{"axial", TScreen::Axial}, {"circular", TScreen::Circular}};
    for (const auto& screen : screens) {
        for (std::size_t i = 0; i < std::size(kFaults); ++i) {
            QTest::addRow("%s, %s", screen.Name, kFaults[i].Name)
                << screen.Screen << kFaults[i].Fault << QStringLiteral("en")
                << QString::fromLatin1(messages[i]) << stops[i];
        }
    }
    QTest::addRow("axial, detector unplugged, German")
        << TScreen::Axial << TFault::Unplugged << QStringLiteral("de")
        << QStringLiteral("Verbindung prüfen") << true;
}

void TFaultMatrixTest::faultStopsCleanlyKeepsTheDataAndReconnects() {
    QFETCH(TScreen, screen);
    QFETCH(TFault, fault);
    QFETCH(QString, language);
    QFETCH(QString, message);
    QFETCH(bool, stops);

    TMainForm::TOptions options;
    options.CircleFileDialog = [this](QWidget*, TCircleFileDialog kind,
                                      TCircleScreenKind) -> std::unique_ptr<TOpenDialog> {
        return ScriptedDialog(kind == TCircleFileDialog::SaveMeasurement);
    };
    Start(CircleScenario(screen, fault), std::move(options), language);
    OpenScreen(screen);

    // A whole series, then a second one that the fault interrupts.
    QVERIFY(RunTo(1500));
    QTest::mouseClick(FFrame->btnStartStop, Qt::LeftButton);
    QVERIFY(RunTo(3500));
    QTest::mouseClick(FFrame->btnStartStop, Qt::LeftButton);
    QTest::mouseClick(FFrame->btnStartStop, Qt::LeftButton);
    QCOMPARE(Controller().MeasurementState(), _ms_measuring);
    QVERIFY(RunTo(kFaultMs - 500));
    const std::vector<std::size_t> before = RawPoints();
    QCOMPARE(before.size(), std::size_t{2});
    QVERIFY(before[0] > 100 && before[1] > 100);

    Inject(fault, kFaultMs);
    AdvanceIntoFault(kFaultMs);
    if (stops) {
        QTRY_VERIFY_WITH_TIMEOUT(Controller().MeasurementState() != _ms_measuring, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(FFrame->lblMeasurementState->text(), message, kWaitMs);
    } else {
        QVERIFY(Answered());
        QCOMPARE(Controller().MeasurementState(), _ms_measuring);
        QVERIFY(Total(RawPoints()) > Total(before));
        QTest::mouseClick(FFrame->btnStartStop, Qt::LeftButton);
        QTRY_COMPARE(FFrame->lblMeasurementState->text(), message);
    }
    // Stopped as after a stop: the controls are back and the data are all there.
    QTRY_VERIFY(FFrame->btnSave->isEnabled());
    QVERIFY(FFrame->btnClear->isEnabled());
    QVERIFY(FFrame->btnLoad->isEnabled());
    const std::vector<std::size_t> after = RawPoints();
    QCOMPARE(after.size(), before.size());
    QCOMPARE(after[0], before[0]);
    QVERIFY2(after[1] >= before[1], qPrintable(QString::number(after[1])));

    // Saved and read back by the command line: every point kept.
    QTemporaryDir folder;
    FNextFile = std::filesystem::path(folder.path().toStdString()) / "fault.kyr1";
    QTest::mouseClick(FFrame->btnSave, Qt::LeftButton);
    QVERIFY(std::filesystem::exists(FNextFile));
    QCOMPARE(SavedRawPoints(FNextFile), after);

    // The set is back: reconnected on the panel, a new series is measured.
    Reconnect(fault, kFaultMs);
    const double again = FSet->ScenarioMs() + 500;
    QVERIFY(RunTo(again));
    QTest::mouseClick(FFrame->btnStartStop, Qt::LeftButton);
    QCOMPARE(Controller().MeasurementState(), _ms_measuring);
    QVERIFY(RunTo(again + 2000));
    QTest::mouseClick(FFrame->btnStartStop, Qt::LeftButton);
    const std::vector<std::size_t> more = RawPoints();
    QCOMPARE(more.size(), after.size() + 1);
    QVERIFY2(more.back() > 100, qPrintable(QString::number(more.back())));
    qInfo("points before %zu, after %zu, saved %zu, after the reconnect %zu", Total(before),
          Total(after), Total(SavedRawPoints(FNextFile)), more.back());
}

void TFaultMatrixTest::straightnessSeries_data() {
    AddRows({"Measurement stopped: signal lost", "Check connection", "Check connection",
             "Measurement stopped", "Check connection", "Measurement stopped: signal lost"},
            {true, true, true, false, true, true});
}

// Semi-automatic capture over 300 mm at 600 mm/min: the series grows by ten points a second.
void TFaultMatrixTest::straightnessSeries() {
    QFETCH(TFault, fault);
    QFETCH(QString, language);
    QFETCH(QString, message);
    QFETCH(bool, stops);

    TMainForm::TOptions options;
    ScriptStraightnessDialogs(options);
    Start(LinearScenario("fault-matrix-straightness", fault, false), std::move(options), language);
    FForm->SelectPageByName(QStringLiteral("StraightnessSeries"));
    TStraightnessAllFrame* frame = FForm->StraightnessSeriesFrame();
    QVERIFY(frame != nullptr);
    QCoreApplication::processEvents(); // lays the page out before it is clicked
    TStraightnessMeasController& controller = FForm->Manager().StraightnessController();
    QRadioButton* semiAutomatic = frame->rgMeasurementMethod->Item(1);
    QTest::mouseClick(semiAutomatic, Qt::LeftButton, {}, QPoint(8, semiAutomatic->height() / 2));
    frame->edtP11Z->setValue(0);
    frame->edtP12Z->setValue(300);
    frame->edtLinearFeedRate->setValue(600);
    frame->pgcMeasurement->setCurrentWidget(frame->tbshtMeasurement);
    const auto points = [&controller] {
        return controller.WithSeries([](const TSeriesDataList& list) {
            return list.empty() ? std::size_t{0} : list.back()->RawPointCount();
        });
    };

    QVERIFY(RunTo(1000));
    QTest::mouseClick(frame->btnStartStop, Qt::LeftButton);
    QCOMPARE(controller.MeasurementState(), _ms_measuring);
    QCOMPARE(controller.MeasurementConfig().PointCaptureMethod(), pcm_semiAuto);
    QVERIFY(RunTo(kFaultMs - 500));
    const std::size_t before = points();
    QVERIFY2(before > 30, qPrintable(QString::number(before)));

    Inject(fault, kFaultMs);
    AdvanceIntoFault(kFaultMs);
    if (fault == TFault::BeamInterrupted || fault == TFault::LaserLost) {
        // More than ten positions without a beam at ten positions a second.
        QVERIFY(RunTo(kFaultMs + 1800));
    }
    if (stops) {
        QTRY_VERIFY_WITH_TIMEOUT(controller.MeasurementState() != _ms_measuring, kWaitMs);
    } else {
        QVERIFY(Drive(kFaultMs + 1500));
        QCOMPARE(controller.MeasurementState(), _ms_measuring);
        QVERIFY(points() > before);
        QTest::mouseClick(frame->btnStartStop, Qt::LeftButton);
    }
    QTRY_COMPARE_WITH_TIMEOUT(frame->lblMeasurementState->text(), message, kWaitMs);
    // Stopped as after a stop: the controls are back, the points are there.
    QTRY_VERIFY(frame->btnSave->isEnabled());
    QVERIFY(frame->btnClear->isEnabled());
    QVERIFY(frame->btnLoad->isEnabled());
    QVERIFY(!frame->btnCapturePoint->isEnabled());
    const std::size_t after = points();
    QCOMPARE(controller.SeriesCount(), std::size_t{1});
    QVERIFY2(after >= before, qPrintable(QString::number(after)));

    // Saved, cleared and loaded again: the same points.
    QTemporaryDir folder;
    FNextFile = std::filesystem::path(folder.path().toStdString()) / "fault.kyr4";
    QTest::mouseClick(frame->btnSave, Qt::LeftButton);
    QVERIFY(std::filesystem::exists(FNextFile));
    QTest::mouseClick(frame->btnClear, Qt::LeftButton);
    QCOMPARE(controller.SeriesCount(), std::size_t{0});
    QTest::mouseClick(frame->btnLoad, Qt::LeftButton);
    QCOMPARE(controller.SeriesCount(), std::size_t{1});
    QCOMPARE(points(), after);

    // Reconnected on the panel: a new measurement captures again.
    Reconnect(fault, kFaultMs);
    const double again = FSet->ScenarioMs() + 500;
    QVERIFY(RunTo(again));
    QTest::mouseClick(frame->btnStartStop, Qt::LeftButton);
    QCOMPARE(controller.MeasurementState(), _ms_measuring);
    QVERIFY(RunTo(again + 2000));
    QTest::mouseClick(frame->btnStartStop, Qt::LeftButton);
    QTRY_VERIFY(controller.MeasurementState() != _ms_measuring);
    QVERIFY2(points() >= 15, qPrintable(QString::number(points())));
    qInfo("points before %zu, after %zu, loaded %zu, after the reconnect %zu", before, after, after,
          points());
}

void TFaultMatrixTest::straightness_data() {
    // The capture skips positions without a beam and goes on when it is back; so the beam,
    // the laser and corrupted bytes do not stop it (the screen asks for the beam meanwhile).
    // The operator stops it then.
    const char* stopped = "Measurement stopped";
    AddRows({stopped, "Check connection", "Check connection", stopped, "Check connection", stopped},
            {false, true, true, false, true, false});
}

void TFaultMatrixTest::StartStraightness(TTStraightnessFrame* frame, double atMs) {
    TStraightnessView& view = frame->View();
    QVERIFY(RunTo(atMs));
    QTest::mouseClick(frame->btnStartStopMeas, Qt::LeftButton);
    QVERIFY(view.IsCountingDown());
    view.SemiAutoTimer()->setInterval(std::chrono::hours(1)); // this test ticks it
    for (int tick = 0; tick < 100; ++tick) {
        view.OnCountdownTick();
    }
    QVERIFY(Barrier()); // the measuring stream is in force before the capture starts
    view.OnCountdownTick();
    QVERIFY(!view.IsCountingDown());
    QVERIFY(view.Controller().isMeasuring());
}

// The main straightness screen, semi-automatic over 300 mm at 600 mm/min: ten points a
// second once the countdown is through.
void TFaultMatrixTest::straightness() {
    QFETCH(TFault, fault);
    QFETCH(QString, language);
    QFETCH(QString, message);
    QFETCH(bool, stops);

    TMainForm::TOptions options;
    ScriptStraightnessDialogs(options);
    Start(LinearScenario("fault-matrix-straightness-main", fault, false), std::move(options),
          language);
    QTest::mouseClick(FForm->MethodChoice()->findChild<QToolButton*>("btnStraightness"),
                      Qt::LeftButton);
    TTStraightnessFrame* frame = FForm->StraightnessFrame();
    QVERIFY(frame != nullptr);
    frame->StartPositionEdt->setValue(0);
    frame->StopPositionEdt->setValue(300);
    frame->LinearFeedRateEdt->setValue(600);
    QTest::mouseClick(frame->btnNext, Qt::LeftButton);
    TStraightnessController& controller = frame->View().Controller();
    QCOMPARE(controller.MeasurementConfig().PointCaptureMethod(), pcm_semiAuto);
    const auto points = [&controller] { return controller.Serie().size(); };

    StartStraightness(frame, 1000);
    QVERIFY(RunTo(kFaultMs - 500));
    const std::size_t before = points();
    QVERIFY2(before > 30, qPrintable(QString::number(before)));

    Inject(fault, kFaultMs);
    AdvanceIntoFault(kFaultMs);
    if (stops) {
        QTRY_VERIFY_WITH_TIMEOUT(!controller.isMeasuring(), kWaitMs);
    } else {
        if (fault == TFault::BeamInterrupted || fault == TFault::LaserLost) {
            // More than ten positions without a beam at ten positions a second.
            QVERIFY(RunTo(kFaultMs + 1800));
            QTRY_COMPARE(frame->lblMeasurementState->text(), QStringLiteral("Check laser beam"));
        }
        QVERIFY(Drive(kFaultMs + 2500));
        QVERIFY(controller.isMeasuring());
        QTest::mouseClick(frame->btnStartStopMeas, Qt::LeftButton);
        QVERIFY(!controller.isMeasuring());
    }
    QTRY_COMPARE_WITH_TIMEOUT(frame->lblMeasurementState->text(), message, kWaitMs);
    QCOMPARE(controller.ConnectionLost(), stops);
    // Stopped as after a stop: the controls are back, the points are there.
    QVERIFY(frame->btnSaveFile->isEnabled());
    QVERIFY(frame->btnClearData->isEnabled());
    QVERIFY(frame->btnLoadFile->isEnabled());
    QVERIFY(!frame->View().IsCountingDown());
    const std::size_t after = points();
    QVERIFY2(after >= before, qPrintable(QString::number(after)));
    QVERIFY2(after < 300, qPrintable(QString::number(after)));

    // Saved, cleared and loaded again: the same points.
    QTemporaryDir folder;
    FNextFile = std::filesystem::path(folder.path().toStdString()) / "fault.kyr4";
    QTest::mouseClick(frame->btnSaveFile, Qt::LeftButton);
    QVERIFY(std::filesystem::exists(FNextFile));
    QTest::mouseClick(frame->btnClearData, Qt::LeftButton);
    QCOMPARE(points(), std::size_t{0});
    QTest::mouseClick(frame->btnLoadFile, Qt::LeftButton);
    QCOMPARE(points(), after);

    // Reconnected on the panel: a new measurement captures again.
    Reconnect(fault, kFaultMs);
    StartStraightness(frame, FSet->ScenarioMs() + 500);
    QVERIFY(!controller.ConnectionLost());
    QVERIFY(RunTo(FSet->ScenarioMs() + 2000));
    QVERIFY(controller.isMeasuring());
    QTest::mouseClick(frame->btnStartStopMeas, Qt::LeftButton);
    QVERIFY(!controller.isMeasuring());
    QVERIFY2(points() >= 15, qPrintable(QString::number(points())));
    qInfo("points before %zu, after %zu, loaded %zu, after the reconnect %zu", before, after, after,
          points());
}

void TFaultMatrixTest::squareness_data() {
    const char* lost = "The error occur during measuring the second serie, please measure the "
                       "serie again.";
    AddRows({lost, "Check connection", "Check connection", "Angle between the axes",
             "Check connection", lost},
            {true, true, true, false, true, true});
}

void TFaultMatrixTest::StartRun(TSquareness* frame, double atMs) {
    TSquarenessView& view = frame->View();
    QVERIFY(RunTo(atMs));
    QTest::mouseClick(frame->btnStartStopMeas, Qt::LeftButton);
    QVERIFY(view.IsCountdownRunning());
    view.CountdownTimer()->setInterval(std::chrono::hours(1)); // this test ticks it
    // The machine waits meanwhile; the stream's new rate is in force before the eleventh
    // second starts the run.
    for (int tick = 0; tick < 100; ++tick) {
        view.CountdownTick();
    }
    QVERIFY(Barrier());
    view.CountdownTick();
    QVERIFY(!view.IsCountdownRunning());
    QCOMPARE(view.Controller().State(), sc_start);
}

// Two travels of 60 mm; the fault strikes the second.
void TFaultMatrixTest::squareness() {
    QFETCH(TFault, fault);
    QFETCH(QString, language);
    QFETCH(QString, message);
    QFETCH(bool, stops);

    TMainForm::TOptions options;
    options.SquarenessFileDialog =
        [this](QWidget*, TSquarenessFileDialog kind) -> std::unique_ptr<TOpenDialog> {
        return ScriptedDialog(kind == TSquarenessFileDialog::SaveSerie);
    };
    Start(LinearScenario("fault-matrix-squareness", fault, true), std::move(options), language);
    QTest::mouseClick(FForm->MethodChoice()->findChild<QToolButton*>("btnSquareness"),
                      Qt::LeftButton);
    auto* frame = FForm->Pages()->currentWidget()->findChild<TSquareness*>();
    QVERIFY(frame != nullptr);
    frame->Menu->setCurrentWidget(frame->Select);
    QTest::mouseClick(frame->btnMeasurementExec, Qt::LeftButton);
    QTest::mouseClick(frame->btnClearData2, Qt::LeftButton);
    frame->RealSpinEdit2->setValue(60);
    frame->RealSpinEdit5->setValue(60);
    frame->FeedRateSpinEdit->setValue(600);
    QTest::mouseClick(frame->btnNext, Qt::LeftButton);
    TSquarenessController& controller = frame->View().Controller();

    StartRun(frame, kFirstTravelMs - 150);
    QVERIFY(RunTo(kFirstTravelMs + 6500));
    QTRY_COMPARE_WITH_TIMEOUT(controller.State(), sc_none, kWaitMs);
    QCOMPARE(controller.PointCount(0), kRunPoints);
    StartRun(frame, kSecondTravelMs - 150);
    QVERIFY(RunTo(kSquarenessFaultMs - 500));
    QCOMPARE(controller.State(), sc_measuring);
    const std::size_t before = controller.PointCount(1);
    QVERIFY2(before > 20, qPrintable(QString::number(before)));

    Inject(fault, kSquarenessFaultMs);
    AdvanceIntoFault(kSquarenessFaultMs);
    if (stops) {
        QTRY_VERIFY_WITH_TIMEOUT(controller.State() != sc_measuring, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(frame->DataLabel->text(), message, kWaitMs);
        QVERIFY(controller.PointCount(1) < kRunPoints);
    } else {
        // The run goes on to its end (later by the positions lost) and the angle is shown.
        QVERIFY(Drive(kSecondTravelMs + 9000));
        QTRY_COMPARE_WITH_TIMEOUT(controller.State(), sc_none, kWaitMs);
        QTRY_VERIFY2(frame->DataLabel->text().startsWith(message),
                     qPrintable(frame->DataLabel->text()));
        QCOMPARE(controller.PointCount(1), kRunPoints);
    }
    // Stopped as after a stop: the controls are back, the first run whole, the second up to
    // the fault.
    QVERIFY(frame->btnClearData->isEnabled());
    QVERIFY(frame->btnBack->isEnabled());
    QVERIFY(!frame->View().IsCountdownRunning());
    QCOMPARE(controller.PointCount(0), kRunPoints);
    const std::size_t after = controller.PointCount(1);
    QVERIFY2(after >= before, qPrintable(QString::number(after)));

    // Both runs saved, cleared and loaded again: the same points.
    QTemporaryDir folder;
    const std::filesystem::path files[] = {
        std::filesystem::path(folder.path().toStdString()) / "first.kyr4",
        std::filesystem::path(folder.path().toStdString()) / "second.kyr4"};
    QToolButton* saves[] = {frame->PngSpeedButton2, frame->PngSpeedButton4};
    QToolButton* loads[] = {frame->PngSpeedButton1, frame->PngSpeedButton3};
    for (int run = 0; run < 2; ++run) {
        FNextFile = files[run];
        QTest::mouseClick(saves[run], Qt::LeftButton);
        QVERIFY(std::filesystem::exists(FNextFile));
    }
    QTest::mouseClick(frame->btnClearData, Qt::LeftButton);
    QCOMPARE(controller.PointCount(0) + controller.PointCount(1), std::size_t{0});
    for (int run = 0; run < 2; ++run) {
        FNextFile = files[run];
        QTest::mouseClick(loads[run], Qt::LeftButton);
    }
    QCOMPARE(controller.PointCount(0), kRunPoints);
    QCOMPARE(controller.PointCount(1), after);

    // Reconnected on the panel: a new run captures again.
    Reconnect(fault, kSquarenessFaultMs);
    StartRun(frame, FSet->ScenarioMs() + 500);
    QVERIFY(RunTo(FSet->ScenarioMs() + 2000));
    const int run = controller.CapturedSerie();
    const QString state = QStringLiteral("state %1, run %2, points %3 and %4: %5")
                              .arg(controller.State())
                              .arg(run)
                              .arg(controller.PointCount(0))
                              .arg(controller.PointCount(1))
                              .arg(frame->DataLabel->text());
    QVERIFY2(controller.State() == sc_measuring, qPrintable(state));
    QVERIFY2(controller.PointCount(run) >= 10, qPrintable(state));
    qInfo("points before %zu + %zu, after %zu + %zu, loaded the same, after the reconnect %zu",
          kRunPoints, before, kRunPoints, after, controller.PointCount(run));
    // Stopped by the operator before its end: the run is named as incomplete.
    QTest::mouseClick(frame->btnStartStopMeas, Qt::LeftButton);
    QCOMPARE(controller.State(), run == 0 ? sc_serie0_error : sc_serie1_error);
    QVERIFY(frame->btnClearData->isEnabled());
}

void TFaultMatrixTest::calibration_data() {
    // The capture ignores positions without a beam, as the procedure asks, and goes on when
    // the beam is back; so beam and laser do not stop it. The operator stops it then.
    AddRows({"Measuremnt finished", "Check connection", "Check connection", "Measuremnt finished",
             "Check connection", "Measuremnt finished"},
            {false, true, true, false, true, false});
}

void TFaultMatrixTest::Type(QDoubleSpinBox* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

void TFaultMatrixTest::StartCalibration() {
    TCalibrationFrame* frame = FForm->CalibrationFrame();
    if (!FForm->IsServiceModeShown()) {
        QTest::keyClicks(FForm.get(), "47152036");
        QTRY_VERIFY_WITH_TIMEOUT(FForm->IsServiceModeShown(), kWaitMs);
    }
    QTabWidget* pages = FForm->Pages();
    pages->tabBar()->setCurrentIndex(pages->indexOf(frame->parentWidget()));
    QTRY_VERIFY(frame->isVisible());
    Type(frame->edtNumPoint, QStringLiteral("3"));
    Type(frame->edtPitch, QStringLiteral("1000"));
    QTest::mouseClick(frame->Start, Qt::LeftButton);
    // The start asks the detector for its scale and offset first.
    QTRY_VERIFY_WITH_TIMEOUT(frame->View()->MeasuringState() == _measuring, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(frame->isEnabled(), kWaitMs);
}

void TFaultMatrixTest::calibration() {
    QFETCH(TFault, fault);
    QFETCH(QString, language);
    QFETCH(QString, message);
    QFETCH(bool, stops);

    FLogFolder = std::make_unique<QTemporaryDir>();
    TMainForm::TOptions options;
    options.Application.CalibrationClock = &FCalibrationClock;
    options.Application.CalibrationLogFolder = FLogFolder->path().toStdString();
    options.CalibrationFileDialog =
        [this](QWidget*, TCalibrationFileDialog kind) -> std::unique_ptr<TOpenDialog> {
        return ScriptedDialog(kind == TCalibrationFileDialog::SaveTable);
    };
    Start(GridScenario(fault), std::move(options), language);
    TCalibrationFrame* frame = FForm->CalibrationFrame();
    QVERIFY(frame != nullptr);
    StartCalibration();
    if (QTest::currentTestFailed()) {
        return;
    }
    const auto captured = [this] {
        std::size_t n = 0;
        for (const auto& row : FForm->Manager().CalibrationController().PointList()) {
            n += row.size();
        }
        return n;
    };
    QVERIFY(RunTo(kCalibrationFaultMs - 500));
    const std::size_t before = captured();
    QCOMPARE(before, std::size_t{3});
    QCOMPARE(frame->FPointGrid->rowCount(), 3);

    Inject(fault, kCalibrationFaultMs);
    AdvanceIntoFault(kCalibrationFaultMs);
    if (stops) {
        QTRY_VERIFY_WITH_TIMEOUT(frame->View()->MeasuringState() == _stop, kWaitMs);
    } else {
        // Still capturing; the operator stops it a point later.
        QVERIFY(Answered());
        QCOMPARE(frame->View()->MeasuringState(), _measuring);
        const double next = kGridHoldMs + 5 * (kGridMoveMs + kGridDwellMs);
        QVERIFY(Drive(next));
        // More points where the beam came back; none while the laser is dark.
        if (fault == TFault::LaserLost) {
            QCOMPARE(captured(), before);
        } else {
            QVERIFY2(captured() > before, qPrintable(QString::number(captured())));
        }
        QTest::mouseClick(frame->Stop, Qt::LeftButton);
    }
    QTRY_COMPARE_WITH_TIMEOUT(frame->lblMeasurementState->text(), message, kWaitMs);
    QCOMPARE(FForm->Manager().CalibrationController().State(), TCalibrationController::_standby);
    QVERIFY(frame->Start->isEnabled());
    QVERIFY(frame->Save->isEnabled());
    QVERIFY(frame->ChangeValueView->isEnabled());
    const std::size_t after = captured();
    QVERIFY(after >= before);
    QCOMPARE(frame->FPointGrid->rowCount(), static_cast<int>(after));

    // The table saved and loaded again: the same points.
    QTemporaryDir folder;
    FNextFile = std::filesystem::path(folder.path().toStdString()) / "table.txt";
    QTest::mouseClick(frame->Save, Qt::LeftButton);
    QVERIFY(std::filesystem::exists(FNextFile));
    frame->View()->clearView();
    QCOMPARE(frame->FPointGrid->rowCount(), 0);
    QTest::mouseClick(frame->Load, Qt::LeftButton);
    QCOMPARE(frame->FPointGrid->rowCount(), static_cast<int>(after));
    QCOMPARE(captured(), after);

    // Reconnected on the panel: a new capture takes points again.
    Reconnect(fault, kCalibrationFaultMs);
    StartCalibration();
    const double end = kGridHoldMs + 9 * (kGridMoveMs + kGridDwellMs) + 1000;
    while (captured() == 0 && FSet->ScenarioMs() < end) {
        QVERIFY(RunTo(FSet->ScenarioMs() + 500));
    }
    QVERIFY(captured() > 0);
    QTRY_VERIFY(frame->FPointGrid->rowCount() > 0);
    qInfo("points before %zu, after %zu, loaded the same, after the reconnect %zu", before, after,
          captured());
    QTest::mouseClick(frame->Stop, Qt::LeftButton);
}

void TFaultMatrixTest::livePage_data() {
    // Nothing is wrong with the positions the corrupted bytes leave: nothing is shown.
    AddRows({"Check laser beam", "Check connection", "Check connection", "", "Check connection",
             "Check laser beam"},
            {true, true, true, false, true, true});
}

// A laser 40 um off the spindle axis turning: the page shows the spot and records the beam
// for the warm-up check.
void TFaultMatrixTest::livePage() {
    QFETCH(TFault, fault);
    QFETCH(QString, language);
    QFETCH(QString, message);
    QFETCH(bool, stops);

    TMainForm::TOptions options;
    options.WarmUpClock = [this] { return &FSimClock; }; // the warm-up record on machine time
    Start(CircleScenario(TScreen::Axial, fault), std::move(options), language);
    QTest::mouseClick(FForm->MethodChoice()->findChild<QToolButton*>("live_measure_btn"),
                      Qt::LeftButton);
    QCOMPARE(FForm->Pages()->currentWidget()->objectName(), QStringLiteral("LiveMeasurement"));
    auto* live = FForm->Pages()->currentWidget()->findChild<TLiveMeasureDisplayFrame*>();
    QVERIFY(live != nullptr);
    TMeasure* page = live->Measure();
    QVERIFY(page != nullptr);
    const auto recorded = [live] { return live->WarmUp()->Monitor().Trace(1000000).size(); };

    QVERIFY(RunTo(kFaultMs - 500));
    QTRY_VERIFY(page->lbl1->text() != QStringLiteral("X: NaN"));
    QCOMPARE(page->lblState->text(), QString());
    const std::size_t before = recorded();
    QVERIFY(before > 0);

    Inject(fault, kFaultMs);
    AdvanceIntoFault(kFaultMs);
    if (stops) {
        QTRY_COMPARE_WITH_TIMEOUT(page->lblState->text(), message, kWaitMs);
        // What the page showed and recorded stays.
        QVERIFY(page->lbl1->text() != QStringLiteral("X: NaN"));
        if (fault == TFault::Unplugged && language == QStringLiteral("en")) {
            SaveWindowScreenshots(QStringLiteral("fault-live-unplugged"));
        }
    } else {
        // The positions the corrupted bytes leave go on into the record, and nothing is said.
        const std::size_t during = recorded();
        FSimClock.Advance(2000);
        QTRY_VERIFY_WITH_TIMEOUT(recorded() > during, kWaitMs);
        QCOMPARE(page->lblState->text(), message);
    }
    QVERIFY(recorded() >= before);

    // Reconnected on the panel: the positions come again and the message goes.
    Reconnect(fault, kFaultMs);
    const std::size_t kept = recorded();
    QVERIFY(RunTo(FSet->ScenarioMs() + 2000));
    QTRY_COMPARE_WITH_TIMEOUT(page->lblState->text(), QString(), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(recorded() > kept, kWaitMs);
    qInfo("recorded before %zu, kept %zu, after the reconnect %zu", before, kept, recorded());
    QVERIFY(page->lbl1->text() != QStringLiteral("X: NaN"));
}

int RunFaultMatrixTests(int argc, char** argv) {
    TFaultMatrixTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace kyr5::test

#include "FaultMatrixTest.moc"
