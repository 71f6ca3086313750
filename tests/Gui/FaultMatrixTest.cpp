// The measurement screens against the faults of the shop floor, on the simulated set through
// the real link threads: the beam interrupted, the detector silent, the detector unplugged,
// corrupted bytes, the detector's battery running empty and the laser unit lost. For each,
// the screen says what happened, the measurement stops cleanly, the points measured before
// are kept and saved, and the program reconnects and measures again.
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "Axial/AxialMeasController.h"
#include "Axial/qt/AxialMeasurementAllFrame.h"
#include "Circular/CircularMeasController.h"
#include "Circular/qt/CircularMeasurementAllFrame.h"
#include "Connection/ConnectionGlobal/Connection.h"
#include "GuiTestSupport.h"
#include "Lang/Lang.h"
#include "Measurement/qt/RadioGroup.h"
#include "Shell/qt/ConnectionPanelFrame.h"
#include "Shell/qt/MainForm.h"
#include "Shell/qt/MethodChoiceFrame.h"
#include "SimulatedWindowTest.h"
#include "Simulator/ScenarioBuilder.h"
#include "Simulator/SimulatedSet.h"
#include "Support/PdfText.h"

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

// When the fault strikes (scenario ms) and how long the run goes on after it.
constexpr double kFaultMs = 6000;
constexpr double kAfterMs = 3000;
// When the screen is checked: within the fault (the silence lasts kAfterMs).
constexpr double kFaultShownMs = 1000;
// The detector's battery: empty exactly at kFaultMs.
constexpr double kBatteryStart = 1.0;

TScenario ScenarioFor(TScreen screen, TFault fault) {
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
    if (fault == TFault::BeamInterrupted) {
        b.Interruption(kFaultMs, 2000);
    }
    // The battery of the detector, or of the laser unit (which then goes dark and off the
    // link), runs empty.
    if (fault == TFault::BatteryEmpty || fault == TFault::LaserLost) {
        TBatterySpec& battery =
            fault == TFault::BatteryEmpty ? b.DetectorSpec().Battery : b.LaserSpec().Battery;
        battery.StartPercent = kBatteryStart;
        battery.DrainPercentPerHour = kBatteryStart * 3600000.0 / kFaultMs;
    }
    TScenario scenario = b.Build();
    return scenario;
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

} // namespace

class TFaultMatrixTest final : public TSimulatedWindowTest {
    Q_OBJECT

private slots:
    void cleanup();
    void faultStopsCleanlyKeepsTheDataAndReconnects_data();
    void faultStopsCleanlyKeepsTheDataAndReconnects();

private:
    void OpenScreen(TScreen screen);
    TCircleMeasurementFrame* Frame() const { return FFrame; }
    TCircleSeriesController& Controller() const;
    std::vector<std::size_t> RawPoints() const;
    void Inject(TFault fault);
    void Reconnect(TFault fault);

    TCircleMeasurementFrame* FFrame = nullptr;
    TScreen FScreen = TScreen::Axial;
};

void TFaultMatrixTest::cleanup() {
    FFrame = nullptr;
    CloseWindow();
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

void TFaultMatrixTest::Inject(TFault fault) {
    switch (fault) {
    case TFault::BeamInterrupted:
    case TFault::BatteryEmpty:
    case TFault::LaserLost:
        break; // in the scenario, at kFaultMs
    case TFault::DetectorSilent:
        FSet->WithFaults(TSimUnit::Detector, [](TSimFaultInjector& faults) {
            faults.AddSilence(kFaultMs, kAfterMs); // past the watchdog on the program's clock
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

// The unit is back (plugged in, charged, the laser switched on again) and the operator
// connects it on the connection panel.
void TFaultMatrixTest::Reconnect(TFault fault) {
    FSimClock.Advance(static_cast<std::uint64_t>(kFaultMs + kAfterMs - FSet->ScenarioMs()));
    switch (fault) {
    case TFault::BatteryEmpty:
        FSet->WithDetector([](TSimulatedDetector& detector) { detector.PlugInCharger(); });
        break;
    case TFault::CorruptBytes:
        FSet->WithFaults(TSimUnit::Detector,
                         [](TSimFaultInjector& faults) { faults.SetCorruptRate(0); });
        break;
    case TFault::LaserLost:
        FSet->WithLaser([](TSimulatedLaser& laser) { laser.PlugInCharger(); });
        if (FForm->ConnectionPanel()->btnDisconnectLaser->isEnabled()) {
            QTest::mouseClick(FForm->ConnectionPanel()->btnDisconnectLaser, Qt::LeftButton);
        }
        ConnectLaser();
        return;
    default:
        break;
    }
    FSet->Reconnect(TSimUnit::Detector);
    TConnectionPanelFrame* panel = FForm->ConnectionPanel();
    if (panel->btnDisconnectDetector->isEnabled()) {
        QTest::mouseClick(panel->btnDisconnectDetector, Qt::LeftButton);
    }
    ConnectDetector();
}

void TFaultMatrixTest::faultStopsCleanlyKeepsTheDataAndReconnects_data() {
    QTest::addColumn<TScreen>("screen");
    QTest::addColumn<TFault>("fault");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("stops");
    const struct {
        const char* Name;
        TFault Fault;
        const char* Message;
        bool Stops;
    } faults[] = {
        {"beam interrupted", TFault::BeamInterrupted, "Check laser beam", true},
        {"detector silent", TFault::DetectorSilent, "Check connection", true},
        {"detector unplugged", TFault::Unplugged, "Check connection", true},
        {"1 % corrupted bytes", TFault::CorruptBytes, "Measurement finished", false},
        {"battery empty", TFault::BatteryEmpty, "Check connection", true},
        {"laser lost", TFault::LaserLost, "Check laser beam", true},
    };
    const struct {
        const char* Name;
        TScreen Screen;
    } screens[] = {{"axial", TScreen::Axial}, {"circular", TScreen::Circular}};
    for (const auto& screen : screens) {
        for (const auto& fault : faults) {
            QTest::addRow("%s, %s", screen.Name, fault.Name)
                << screen.Screen << fault.Fault << QStringLiteral("en")
                << QString::fromLatin1(fault.Message) << fault.Stops;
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
    ShowWindow(ScenarioFor(screen, fault), std::move(options));
    FForm->Manager().Lang().SetLanguage(language.toStdString());
    FForm->Translate();
    ConnectDetector();
    ConnectLaser();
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

    Inject(fault);
    // The link may be gone: the time moves on without waiting for the detector.
    FSimClock.Advance(static_cast<std::uint64_t>(kFaultMs + kFaultShownMs - FSet->ScenarioMs()));
    if (stops) {
        QTRY_VERIFY_WITH_TIMEOUT(Controller().MeasurementState() != _ms_measuring, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(FFrame->lblMeasurementState->text(), message, kWaitMs);
    } else {
        QVERIFY(Barrier());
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
    Reconnect(fault);
    const double again = FSet->ScenarioMs() + 500;
    QVERIFY(RunTo(again));
    QTest::mouseClick(FFrame->btnStartStop, Qt::LeftButton);
    QCOMPARE(Controller().MeasurementState(), _ms_measuring);
    QVERIFY(RunTo(again + 2000));
    QTest::mouseClick(FFrame->btnStartStop, Qt::LeftButton);
    const std::vector<std::size_t> more = RawPoints();
    QCOMPARE(more.size(), after.size() + 1);
    QVERIFY2(more.back() > 100, qPrintable(QString::number(more.back())));
}

int RunFaultMatrixTests(int argc, char** argv) {
    TFaultMatrixTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace kyr5::test

#include "FaultMatrixTest.moc"
