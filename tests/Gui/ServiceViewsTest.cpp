// The service pages on the simulated set through the real link threads: frames, data stream
// and its log, device parameters, EEPROM dump, beam measurement, accelerometer, simulated
// beam source and the device selector.
#include <fstream>
#include <sstream>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "Common/qt/BeamChart.h"
#include "Connection/ConnectionGlobal/Connection.h"
#include "Device/2D.h"
#include "Files/ScriptedDialog.h"
#include "GuiTestSupport.h"
#include "Lang/Lang.h"
#include "Shell/qt/AccelerometerView.h"
#include "Shell/qt/ConnectionPanelFrame.h"
#include "Shell/qt/MainForm.h"
#include "Shell/qt/ServiceChartView.h"
#include "Shell/qt/ServiceDataView.h"
#include "Shell/qt/ServiceDeviceSelector.h"
#include "Shell/qt/ServiceDummyView.h"
#include "Shell/qt/ServiceFrameSender.h"
#include "Shell/qt/ServiceMeasurementView.h"
#include "Shell/qt/ServicePage.h"
#include "Shell/qt/ServiceParametersView.h"
#include "Shell/qt/ServiceProcessorInfoView.h"
#include "Shell/qt/ServiceSendFrameView.h"
#include "Shell/qt/ServiceTestChart.h"
#include "SimulatedWindowTest.h"
#include "Simulator/ScenarioBuilder.h"
#include "Simulator/SimulatedDetector.h"
#include "Simulator/SimulatedLaser.h"
#include "Simulator/SimulatedSet.h"

namespace kyr5::test {

namespace {

// The spot turns on a 300 um circle; every few seconds the beam is lost for half a second,
// so the stream carries valid and not valid positions.
TScenario ServiceScenario() {
    // Spin centre (120, -80) with a runout of 300. Loop repeats the spin and beam-off steps for as
    // long as a test runs, so long runs keep producing both kinds of record.
    TSpindleGeometry spindle;
    spindle.CentreX = 120;
    spindle.CentreY = -80;
    spindle.Runout = 300;
    return TScenarioBuilder("service-gui")
        .Seed(5)
        .Spindle(spindle)
        .Noise(0.5)
        .Spin(2500, 60)
        .BeamOff(500)
        .Loop()
        .Build();
}

// getline strips the '\n'. A missing file gives an empty vector, because the stream fails on the
// first read.
std::vector<std::string> ReadLines(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Reads the whole file byte for byte, for exact comparison with expected text; a missing file
// gives an empty string.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

// A QtTest case for the service pages, run on a simulated set connected through the real link
// threads. init gives each slot a fresh window, and the save-dialog hook answers from
// FCancelDialog and FNextFile.
class TServiceViewsTest final : public TSimulatedWindowTest {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void linkTestFrameEchoAppearsInTheFrameLogOnlyWhileShown();
    void dataStreamShowsPositionsAndItsLogIsCompleteAfterStop();
    void rawChartShowsTheFourChannelsAndSavesTheFirstTwo();
    void laserPowerAndSleepTimeoutReachTheSimulatorAndReadBack();
    void eepromDumpShowsTheSimulatedEeprom();
    void deviceSelectorMovesTheViewsAndTheSpeedFlag();
    void beamMeasurementPageLogsAndDraws();
    void accelerometerPageShowsAttitudeAndBorders();
    void simulatedBeamSourceRunsOnlyWhileEnabled();
    void servicePagesSpeakGerman();
    void everyServicePageScreenshot();

private:
    void EnterServiceMode(const QString& page);
    // Moves the scenario on by ms from where it stands now, not to an absolute time.
    void RunFor(double ms) { QVERIFY(RunTo(FSet->ScenarioMs() + ms)); }
    // The machine runs along with real time, so the panels' once-a-second views see the
    // devices connected and reporting.
    void RunLive(int ms) {
        // Alternates 100 ms of scenario time with 100 ms of real event processing; 1500 ms, for
        // example, gives 15 rounds.
        for (int done = 0; done < ms; done += 100) {
            RunFor(100);
            QTest::qWait(100);
        }
    }
    // Returns the form's first child of type T, or null when there is none.
    template <typename T> T* Page() const { return FForm->findChild<T*>(); }
    // On the box's indicator: a box wider than its text takes no click beside it.
    static void Tick(QCheckBox* box) {
        // Clicks 6 px from the left edge, halfway down, which lands on the indicator.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }

    // Temporary folder for the log, chart and dump files; it is removed when the test object is
    // destroyed.
    QTemporaryDir FFolder;
    // When true, the fake service file dialog returns no path, which the views treat as a cancel.
    bool FCancelDialog = false;
};

// Runs before each slot. The dialog hook reads FCancelDialog and FNextFile only when a dialog is
// requested, so tests set them just before the click that asks for a file.
void TServiceViewsTest::init() {
    FCancelDialog = false;
    TMainForm::TOptions options;
    options.ServiceFileDialog = [this](QWidget*, TServiceFileDialog) {
        return std::make_unique<TFakeSaveDialog>(
            FCancelDialog ? std::nullopt : std::optional<std::filesystem::path>(FNextFile));
    };
    ShowWindow(ServiceScenario(), std::move(options));
    ConnectDetector();
}

void TServiceViewsTest::cleanup() {
    CloseWindow();
}

// Types the key sequence only when service mode is not already shown, because typing it again
// toggles the mode off. It then waits until the named page is current.
void TServiceViewsTest::EnterServiceMode(const QString& page) {
    if (!FForm->IsServiceModeShown()) {
        QTest::keyClicks(FForm.get(), "47152036");
        QTRY_VERIFY_WITH_TIMEOUT(FForm->IsServiceModeShown(), kWaitMs);
    }
    FForm->SelectPageByName(page);
    QTRY_COMPARE(FForm->Pages()->currentWidget()->objectName(), page);
}

void TServiceViewsTest::linkTestFrameEchoAppearsInTheFrameLogOnlyWhileShown() {
    EnterServiceMode(QStringLiteral("ServiceTabSheet"));
    TServicePage* page = Page<TServicePage>();
    QVERIFY(page != nullptr);
    TServiceSendFrameView* frames = page->Frames;
    TServiceFrameSender* sender = page->Sender;
    // Command 12 (link test) with four words; the device echoes the whole frame.
    sender->edHeader[0]->setValue(12);
    // The values make byte order visible: 258 is 0x0102 and is echoed low byte first as 02,01.
    const int words[] = {258, 772, 1286, 65535};
    for (int i = 0; i < 4; ++i) {
        sender->edWord[static_cast<std::size_t>(i)]->setValue(words[i]);
    }

    // With the log off, an echo collects nothing.
    QTest::mouseClick(sender->btnSendInt, Qt::LeftButton);
    // After Barrier and a 100 ms wait the echo has had time to arrive, so a count of 0 shows the
    // frame log was off.
    QVERIFY(Barrier());
    QTest::qWait(100);
    QCOMPARE(frames->lstFrames->count(), 0);

    Tick(frames->ShowFrames);
    QVERIFY(frames->ShowFrames->isChecked());
    QTest::mouseClick(sender->btnSendInt, Qt::LeftButton);
    // The echo: start byte, command 12, frame id 0, device id 0, the words little-endian.
    const QString echo = QStringLiteral("A7,0C,00,00,02,01,04,03,06,05,FF,FF");
    QTRY_VERIFY_WITH_TIMEOUT(!frames->lstFrames->findItems(echo, Qt::MatchStartsWith).isEmpty(),
                             kWaitMs);
    // The newest row is selected, and the list holds no more than 21 entries here.
    QCOMPARE(frames->lstFrames->currentRow(), frames->lstFrames->count() - 1);
    QVERIFY(frames->lstFrames->count() <= 21);
    QVERIFY(frames->lblFPS->text().startsWith(QStringLiteral("FPS: ")));

    // A float frame: the raw view shows its floats once it is echoed.
    sender->edFloat[0]->setValue(1.25);
    sender->edFloat[1]->setValue(-3.5);
    QTest::mouseClick(sender->btnSendFloat, Qt::LeftButton);
    // Floats show with a comma and five decimals: 1.25 becomes "1,25000".
    QTRY_COMPARE_WITH_TIMEOUT(frames->lblFloat[0]->text(), QStringLiteral("1,25000"), kWaitMs);
    QCOMPARE(frames->lblFloat[1]->text(), QStringLiteral("-3,50000"));

    // Clearing empties the list. Unticking ShowFrames then stops further echoes from being
    // collected.
    QTest::mouseClick(frames->ClearFrames, Qt::LeftButton);
    QCOMPARE(frames->lstFrames->count(), 0);
    Tick(frames->ShowFrames);
    QTest::mouseClick(sender->btnSendInt, Qt::LeftButton);
    QVERIFY(Barrier());
    QTest::qWait(100);
    QCOMPARE(frames->lstFrames->count(), 0);
}

void TServiceViewsTest::dataStreamShowsPositionsAndItsLogIsCompleteAfterStop() {
    EnterServiceMode(QStringLiteral("ServiceTabSheet"));
    TServicePage* page = Page<TServicePage>();
    TServiceDataView* data = page->Data;
    TServiceTestChart* chart = page->TestChart;
    T2D& detector = FForm->Manager().DetectorDevice();

    // A cancelled dialog leaves the box unchecked.
    FCancelDialog = true;
    Tick(data->SaveToFile);
    QVERIFY(!data->SaveToFile->isChecked());
    QVERIFY(!data->LogFile().IsOpen());

    FCancelDialog = false;
    FNextFile = FFolder.filePath(QStringLiteral("Log_stream.txt")).toStdString();
    Tick(data->SaveToFile);
    QVERIFY(data->SaveToFile->isChecked());
    QVERIFY(data->LogFile().IsOpen());
    // Once chkChart is ticked, the shared test chart drops its fixed axes for the stream.
    Tick(page->RawChart->chkChart);
    QVERIFY(!chart->HasFixedAxes());
    data->edSampleRate->setValue(50);
    QTest::mouseClick(data->btnStart, Qt::LeftButton);
    QVERIFY(Barrier());
    // The sample rate typed in the view reaches the detector's XY data once the link has caught
    // up.
    QCOMPARE(detector.FXYData.Snapshot().FMeasurementSampleRate, 50);
    RunFor(6000);

    // Labels show the record's position.
    QTRY_VERIFY_WITH_TIMEOUT(Number(data->lblX->text()) != 0, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(chart->PointCount(0) > 100, kWaitMs);
    // Channels 0 and 1 must have the same number of points.
    QCOMPARE(chart->PointCount(1), chart->PointCount(0));
    QVERIFY(chart->InvalidMarkCount() > 0);
    QTest::mouseClick(data->btnStop, Qt::LeftButton);
    QVERIFY(Barrier());
    // Unticking SaveToFile closes the log; the file is read only after that, when every queued
    // line has been written.
    Tick(data->SaveToFile);
    QVERIFY(!data->LogFile().IsOpen());

    // Closing wrote every line queued: the file holds them all, each "%f;%f;valid".
    const std::vector<std::string> lines = ReadLines(FNextFile);
    QVERIFY(lines.size() > 100);
    QCOMPARE(lines.size(), data->LogFile().LineCount());
    // Point decimals, two places, then the validity word, as BeamLogLine writes them, e.g.
    // "1.50;-2.25;valid".
    const QRegularExpression format(
        QStringLiteral(R"(^-?\d+\.\d\d;-?\d+\.\d\d;(valid|not valid)$)"));
    int notValid = 0;
    for (const std::string& line : lines) {
        QVERIFY2(format.match(QString::fromStdString(line)).hasMatch(), line.c_str());
        notValid += line.ends_with(";not valid") ? 1 : 0;
    }
    QVERIFY(notValid > 0);
    // Both counts must be non-zero, which shows the beam-off steps reached the log.
    QVERIFY(notValid < static_cast<int>(lines.size()));

    // Status reports fill the processor and battery details.
    QTest::mouseClick(data->btnStatusOn, Qt::LeftButton);
    RunFor(2500);
    // The RSSI label must end in " dBm", and its first word, read as a number, must be negative.
    QTRY_VERIFY_WITH_TIMEOUT(page->Processor->lblRSSI->text().endsWith(QStringLiteral(" dBm")),
                             kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(Number(page->Processor->lblRSSI->text().section(' ', 0, 0)) < 0,
                             kWaitMs);
}

void TServiceViewsTest::rawChartShowsTheFourChannelsAndSavesTheFirstTwo() {
    EnterServiceMode(QStringLiteral("ServiceTabSheet"));
    TServicePage* page = Page<TServicePage>();
    TServiceChartView* raw = page->RawChart;
    TServiceTestChart* chart = page->TestChart;
    // Before chkChart is touched, the test chart has fixed axes.
    QVERIFY(chart->HasFixedAxes());
    raw->edInterval->setValue(100);
    // Ticking chkGauss starts periodic raw requests at the 100 interval; unticking it below stops
    // them.
    Tick(raw->chkGauss);
    QVERIFY(raw->IsRequesting());
    // Every channel's 256 samples replace its line.
    QTRY_VERIFY_WITH_TIMEOUT(chart->PointCount(0) == 256 && chart->PointCount(1) == 256 &&
                                 chart->PointCount(2) == 256 && chart->PointCount(3) == 256,
                             kWaitMs);
    Tick(raw->chkGauss);
    QVERIFY(!raw->IsRequesting());
    // Barrier lets any answer still in flight arrive before the chart is saved.
    QVERIFY(Barrier());

    FNextFile = FFolder.filePath(QStringLiteral("chart.txt")).toStdString();
    // The save writes one line per sample, 256 in all, from the first two channels only, with
    // comma decimals and a trailing semicolon.
    QTest::mouseClick(raw->btnSaveChart, Qt::LeftButton);
    const std::vector<std::string> lines = ReadLines(FNextFile);
    QCOMPARE(lines.size(), std::size_t{256});
    // The simulated channels are a peak of 3000 on a floor of 200.
    double highest = 0;
    double lowest = 1e9;
    const QRegularExpression format(QStringLiteral(R"(^(\d+,\d\d);(\d+,\d\d);$)"));
    for (const std::string& line : lines) {
        const QRegularExpressionMatch match = format.match(QString::fromStdString(line));
        QVERIFY2(match.hasMatch(), line.c_str());
        for (int value = 1; value <= 2; ++value) {
            highest = std::max(highest, Number(match.captured(value)));
            lowest = std::min(lowest, Number(match.captured(value)));
        }
    }
    // Noise may push the peak a little above 3000, up to 3200, while the floor must be exactly
    // 200.
    QVERIFY2(highest > 3000 && highest <= 3200, qPrintable(QString::number(highest)));
    QCOMPARE(lowest, 200.0);
}

void TServiceViewsTest::laserPowerAndSleepTimeoutReachTheSimulatorAndReadBack() {
    ConnectLaser();
    EnterServiceMode(QStringLiteral("ServiceTabSheet"));
    TServiceParametersView* parameters = Page<TServicePage>()->Parameters;

    // After sending 42, the field is zeroed and read back, so a 42 there must have come from the
    // device.
    parameters->edLaserPower->setValue(42);
    QTest::mouseClick(parameters->btnSendLaserCurrent, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(
        FSet->WithLaser([](TSimulatedLaser& laser) { return laser.LaserCurrent(); }), 42, kWaitMs);
    parameters->edLaserPower->setValue(0);
    QTest::mouseClick(parameters->btnReadLaserCurrent, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(parameters->edLaserPower->value(), 42, kWaitMs);

    // The sleep timeout goes to the chosen device: the detector, then the laser.
    parameters->edSleepTimeout->setValue(300);
    QTest::mouseClick(parameters->btnSendSleepTimeout, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(
        FSet->WithDetector([](TSimulatedDetector& d) { return d.SleepTimeout(); }), 300, kWaitMs);
    QTest::mouseClick(FForm->ConnectionPanel()->rbLaser, Qt::LeftButton);
    parameters->edSleepTimeout->setValue(120);
    QTest::mouseClick(parameters->btnSendSleepTimeout, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(FSet->WithLaser([](TSimulatedLaser& l) { return l.SleepTimeout(); }),
                              120, kWaitMs);
    QCOMPARE(FSet->WithDetector([](TSimulatedDetector& d) { return d.SleepTimeout(); }), 300);

    // Link test and firmware version of the laser.
    QTest::mouseClick(parameters->btnResetLinkTest, Qt::LeftButton);
    QTest::mouseClick(parameters->btnLinkTest, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(parameters->lblLinkTest->text().contains(QStringLiteral("Echoed: 1")),
                             kWaitMs);
    QTest::mouseClick(parameters->btnFirmwareVersion, Qt::LeftButton);
    // The expected version string is "major.minor.build", taken from the scenario's laser spec.
    const TUnitSpec laser = FSet->Scenario().Laser;
    const QString version = QStringLiteral("%1.%2.%3")
                                .arg(laser.FirmwareMajor)
                                .arg(laser.FirmwareMinor)
                                .arg(laser.FirmwareBuild);
    QTRY_COMPARE_WITH_TIMEOUT(parameters->lblFirmwareVersion->text(), version, kWaitMs);
}

void TServiceViewsTest::eepromDumpShowsTheSimulatedEeprom() {
    // The dump file test_eeprom.txt is checked in FFolder, so the desktop variable points there
    // and is unset at the end.
    qputenv("XDG_DESKTOP_DIR", FFolder.path().toLocal8Bit());
    EnterServiceMode(QStringLiteral("ServiceTabSheet"));
    TServiceParametersView* parameters = Page<TServicePage>()->Parameters;
    QTest::mouseClick(parameters->btnReadEeprom, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!parameters->txtEeprom->toPlainText().isEmpty(), kWaitMs);

    // The simulator's own bytes, in the dump's text form, are what the page and file show.
    const std::vector<std::uint8_t> bytes =
        FSet->WithDetector([](TSimulatedDetector& d) { return d.Eeprom(); });
    QVERIFY(!bytes.empty());
    const std::string expected = TEeprom::DumpText(static_cast<std::uint32_t>(bytes.size()), bytes);
    QCOMPARE(parameters->txtEeprom->toPlainText().toStdString(), expected);
    const std::filesystem::path file =
        FFolder.filePath(QStringLiteral("test_eeprom.txt")).toStdString();
    // QTRY, because the file may be written after the text box is filled.
    QTRY_COMPARE_WITH_TIMEOUT(ReadAll(file), expected, kWaitMs);
    QVERIFY(parameters->lblEeprom->text().startsWith(
        QStringLiteral("%1 of %1 bytes").arg(bytes.size())));
    qunsetenv("XDG_DESKTOP_DIR");
}

void TServiceViewsTest::deviceSelectorMovesTheViewsAndTheSpeedFlag() {
    ConnectLaser();
    EnterServiceMode(QStringLiteral("ServiceTabSheet"));
    TConnectionPanelFrame* panel = FForm->ConnectionPanel();
    TServicePage* page = Page<TServicePage>();
    T2D& detector = FForm->Manager().DetectorDevice();
    T2D& laser = FForm->Manager().LaserDevice();
    // The detector is selected at the start.
    QVERIFY(panel->rbDetector->isChecked());
    QVERIFY(&FForm->ServiceSelector().Device() == &detector);

    // The battery views of the service page and the beam-measurement page move over.
    const int detectorBattery = detector.FBatteryInfoData.ObserversCount();
    const int laserBattery = laser.FBatteryInfoData.ObserversCount();
    const int detectorAccelerometer = detector.FAccelerometer.ObserversCount();
    // Sets the laser connection's Vedazider flag before switching, so btnVedaziderVersion must
    // show the laser's flag once it is selected.
    FForm->Manager().LaserConnection().ChangeStateOfVedaziderVersion(true);
    QTest::mouseClick(panel->rbLaser, Qt::LeftButton);
    QVERIFY(&FForm->ServiceSelector().Device() == &laser);
    QCOMPARE(detector.FBatteryInfoData.ObserversCount(), detectorBattery - 2);
    QCOMPARE(laser.FBatteryInfoData.ObserversCount(), laserBattery + 2);
    QCOMPARE(detector.FAccelerometer.ObserversCount(), detectorAccelerometer - 1);
    QVERIFY(panel->btnVedaziderVersion->isChecked());

    // A frame log notification now shows the laser's raw words.
    Tick(page->Frames->ShowFrames);
    page->Sender->edHeader[0]->setValue(12);
    page->Sender->edWord[0]->setValue(4321);
    page->Sender->edWord[3]->setValue(77);
    QTest::mouseClick(page->Sender->btnSendInt, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(page->Frames->lblData[0]->text(), QStringLiteral("4321"), kWaitMs);
    QCOMPARE(page->Frames->lblData[3]->text(), QStringLiteral("77"));

    // Back to the detector: its flag shows; pressing the toggle stores it there.
    QTest::mouseClick(panel->rbDetector, Qt::LeftButton);
    QCOMPARE(detector.FBatteryInfoData.ObserversCount(), detectorBattery);
    QVERIFY(!panel->btnVedaziderVersion->isChecked());
    QTest::mouseClick(panel->btnVedaziderVersion, Qt::LeftButton);
    QVERIFY(FForm->Manager().DetectorConnection().IsVedaziderVersion());
    QVERIFY(FForm->Manager().LaserConnection().IsVedaziderVersion());
}

void TServiceViewsTest::beamMeasurementPageLogsAndDraws() {
    EnterServiceMode(QStringLiteral("MeasurementTabSheet"));
    auto* view = Page<TServiceMeasurementView>();
    QVERIFY(view != nullptr);
    QCOMPARE(view->BeamChart->AxisMaximum(), TBeamChart::kAxisLimit);
    QCOMPARE(view->BeamChart->BubbleRadius(), TServiceMeasurementView::kBubbleRadius);
    // btnStream's text switches between "start" and "stop".
    QTest::mouseClick(view->btnStream, Qt::LeftButton);
    QCOMPARE(view->btnStream->text(), QStringLiteral("stop"));
    FNextFile = FFolder.filePath(QStringLiteral("Log_beam.txt")).toStdString();
    // lblFile shows only the file name, not the folder.
    QTest::mouseClick(view->btnSelectFile, Qt::LeftButton);
    QCOMPARE(view->lblFile->text(), QStringLiteral("Log_beam.txt"));
    QTest::mouseClick(view->btnMeasurement, Qt::LeftButton);
    QVERIFY(view->IsLogging());
    QCOMPARE(view->btnMeasurement->text(), QStringLiteral("stop"));
    RunFor(4000);

    QTRY_VERIFY_WITH_TIMEOUT(view->TimeChart->PointCount(0) > 50, kWaitMs);
    QVERIFY(view->TimeChart->InvalidMarkCount() > 0);
    QTRY_VERIFY_WITH_TIMEOUT(view->lblH->text().startsWith(QStringLiteral("H: ")), kWaitMs);
    // One snapshot of the detector's XY data; the bubble must reach that position.
    const TXYDataValues beam = FForm->Manager().DetectorDevice().FXYData.Snapshot();
    QTRY_COMPARE_WITH_TIMEOUT(view->BeamChart->BubblePosition(), QPointF(beam.FX, beam.FY),
                              kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(view->pbSignalQuality->value() > 0, kWaitMs);
    // Status reports came on with the stream.
    QTRY_VERIFY_WITH_TIMEOUT(view->lblBatteryLevel->text().startsWith(QStringLiteral("BL: ")),
                             kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(view->lblBatteryState->text() != QStringLiteral("not defined"),
                             kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(view->pbBeamLevelX->value() > 0, kWaitMs);

    // Stopping closes the log, so the file holds exactly LineCount lines.
    QTest::mouseClick(view->btnMeasurement, Qt::LeftButton);
    QVERIFY(!view->IsLogging());
    const std::vector<std::string> lines = ReadLines(FNextFile);
    QCOMPARE(lines.size(), view->LogFile().LineCount());
    QVERIFY(lines.size() > 50);
    QTest::mouseClick(view->btnStream, Qt::LeftButton);
    QCOMPARE(view->btnStream->text(), QStringLiteral("start"));

    // Beam-level bars: the readout rate less 5, within 0 to 100.
    QCOMPARE(TServiceMeasurementView::BeamLevel(3), 0);
    QCOMPARE(TServiceMeasurementView::BeamLevel(55.9), 50);
    QCOMPARE(TServiceMeasurementView::BeamLevel(400), 100);
}

void TServiceViewsTest::accelerometerPageShowsAttitudeAndBorders() {
    EnterServiceMode(QStringLiteral("AccelerometerTabSheet"));
    auto* view = Page<TAccelerometerView>();
    QVERIFY(view != nullptr);
    FNextFile = FFolder.filePath(QStringLiteral("Log_acc.txt")).toStdString();
    Tick(view->SaveToFile);
    QTest::mouseClick(view->btnStartXYZ, Qt::LeftButton);
    RunFor(3000);
    QTRY_VERIFY_WITH_TIMEOUT(view->Chart->PointCount(0) > 10, kWaitMs);
    QVERIFY(view->lblPitch->text().startsWith(QStringLiteral("Pitch: ")));
    QTest::mouseClick(view->btnStopXYZ, Qt::LeftButton);
    QVERIFY(Barrier());
    Tick(view->SaveToFile);
    const std::vector<std::string> lines = ReadLines(FNextFile);
    QVERIFY(!lines.empty());
    QCOMPARE(lines.size(), view->LogFile().LineCount());
    // Each line holds four signed whole numbers separated by semicolons.
    const QRegularExpression format(QStringLiteral(R"(^-?\d+;-?\d+;-?\d+;-?\d+$)"));
    for (const std::string& line : lines) {
        QVERIFY2(format.match(QString::fromStdString(line)).hasMatch(), line.c_str());
    }
    QTest::mouseClick(view->btnClearChart, Qt::LeftButton);
    QCOMPARE(view->Chart->PointCount(0), 0);

    // Borders: written, cleared, read back from the simulated detector.
    view->edStopBorder->setValue(33);
    view->edStartBorder->setValue(66);
    QTest::mouseClick(view->btnSendBorders, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(
        FSet->WithDetector([](TSimulatedDetector& d) { return d.Accelerometer().StartBorder(); }),
        66, kWaitMs);
    QTest::mouseClick(view->btnClearBorders, Qt::LeftButton);
    QCOMPARE(view->edStopBorder->value(), 0);
    QTest::mouseClick(view->btnReadBorders, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(view->edStopBorder->value(), 33, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(view->edStartBorder->value(), 66, kWaitMs);
}

void TServiceViewsTest::simulatedBeamSourceRunsOnlyWhileEnabled() {
    // TabSheet1 is the page that holds TServiceDummyView.
    EnterServiceMode(QStringLiteral("TabSheet1"));
    auto* view = Page<TServiceDummyView>();
    QVERIFY(view != nullptr);
    TXYData& beam = FForm->Manager().DetectorDevice().FXYData;
    view->edCircleRadius->setValue(800);
    view->edCircleSpeed->setValue(3);
    // CircleData chooses the circle shape; EnableDummyData starts the debug data with radius 800
    // and speed 3.
    Tick(view->CircleData);
    Tick(view->EnableDummyData);
    QVERIFY(beam.IsDebugDataRunning());
    QCOMPARE(beam.DebugSettings().FCircleRadius, 800.0);
    QVERIFY(beam.DebugSettings().FisCircle);
    // A circle of radius 800 around the origin.
    QTRY_VERIFY_WITH_TIMEOUT(view->lblPosition->text().startsWith(QStringLiteral("X: ")), kWaitMs);
    // Every generated position lies on the 800 circle to within 1e-6.
    QTRY_VERIFY_WITH_TIMEOUT(
        std::abs(std::hypot(beam.GetX(), beam.GetY()) - 800) < 1e-6 && beam.GetX() != 0, kWaitMs);
    Tick(view->EnableDummyData);
    QVERIFY(!beam.IsDebugDataRunning());
}

void TServiceViewsTest::servicePagesSpeakGerman() {
    EnterServiceMode(QStringLiteral("ServiceTabSheet"));
    // Switches the language and retranslates. Both visible texts and accessible names must follow.
    FForm->Manager().Lang().SetLanguage("de");
    FForm->Translate();
    TServicePage* page = Page<TServicePage>();
    QCOMPARE(page->Parameters->btnReadEeprom->text(), QStringLiteral("EEPROM lesen"));
    QCOMPARE(page->Parameters->btnReadEeprom->accessibleName(), QStringLiteral("EEPROM lesen"));
    QCOMPARE(page->Data->title(), QStringLiteral("Datenstrom"));
    QCOMPARE(page->Parameters->edSleepTimeout->accessibleName(), QStringLiteral("Ruhezeit [s]"));
    QCOMPARE(Page<TServiceMeasurementView>()->btnSelectFile->text(),
             QStringLiteral("Datei wählen"));
    QCOMPARE(Page<TAccelerometerView>()->rbRotational->text(), QStringLiteral("Drehung"));
    QCOMPARE(Page<TServiceDummyView>()->EnableDummyData->text(),
             QStringLiteral("Simulierte Daten einschalten"));
    // Every control a user can reach has a name for screen readers.
    for (QWidget* control : FForm->Pages()->findChildren<QWidget*>()) {
        // Only buttons and spin boxes that take focus, inside the four service pages, are checked.
        if (control->focusPolicy() != Qt::NoFocus &&
            (qobject_cast<QAbstractButton*>(control) || qobject_cast<QAbstractSpinBox*>(control)) &&
            (Page<TServicePage>()->isAncestorOf(control) ||
             Page<TServiceMeasurementView>()->isAncestorOf(control) ||
             Page<TAccelerometerView>()->isAncestorOf(control) ||
             Page<TServiceDummyView>()->isAncestorOf(control))) {
            QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
        }
    }
    FForm->Manager().Lang().SetLanguage("en");
}

// With KYR5_SCREENSHOT_DIR set, every service page with live data at two sizes.
void TServiceViewsTest::everyServicePageScreenshot() {
    const QString folder = qEnvironmentVariable("KYR5_SCREENSHOT_DIR");
    // The test is skipped unless a screenshot folder is given.
    if (folder.isEmpty()) {
        QSKIP("KYR5_SCREENSHOT_DIR not set");
    }
    QDir().mkpath(folder);
    qputenv("XDG_DESKTOP_DIR", FFolder.path().toLocal8Bit());
    ConnectLaser();
    EnterServiceMode(QStringLiteral("ServiceTabSheet"));
    TServicePage* page = Page<TServicePage>();
    Tick(page->Frames->ShowFrames);
    Tick(page->RawChart->chkChart);
    QTest::mouseClick(page->Data->btnStatusOn, Qt::LeftButton);
    QTest::mouseClick(page->Data->btnStart, Qt::LeftButton);
    QTest::mouseClick(page->Parameters->btnReadEeprom, Qt::LeftButton);
    QTest::mouseClick(page->Parameters->btnLinkTest, Qt::LeftButton);
    QTest::mouseClick(page->Parameters->btnFirmwareVersion, Qt::LeftButton);
    RunFor(3000);
    QTRY_VERIFY_WITH_TIMEOUT(!page->Parameters->txtEeprom->toPlainText().isEmpty(), kWaitMs);
    auto* measurement = Page<TServiceMeasurementView>();
    QTest::mouseClick(measurement->btnMeasurement, Qt::LeftButton);
    auto* accelerometer = Page<TAccelerometerView>();
    QTest::mouseClick(accelerometer->btnStartXYZ, Qt::LeftButton);
    QTest::mouseClick(accelerometer->btnReadBorders, Qt::LeftButton);
    auto* dummy = Page<TServiceDummyView>();
    const struct {
        const char* Page;
        const char* File;
    } shots[] = {{"ServiceTabSheet", "service-frames"},
                 {"MeasurementTabSheet", "service-beam-measurement"},
                 {"AccelerometerTabSheet", "service-accelerometer"},
                 {"TabSheet1", "service-simulated-beam"}};
    // Each of the four pages is shot at both sizes, giving 8 files named like
    // service-frames-1920x1080.png.
    const QSize sizes[] = {{1920, 1080}, {1280, 720}};
    for (const QSize& size : sizes) {
        FForm->resize(size);
        for (const auto& shot : shots) {
            EnterServiceMode(QString::fromLatin1(shot.Page));
            const bool simulated = QString::fromLatin1(shot.Page) == QLatin1String("TabSheet1");
            // The simulated page gets a radius-1200 circle and 500 ms of real time. The other
            // pages get RunLive(1500), so their once-a-second views refresh with live data.
            if (simulated) {
                dummy->edCircleRadius->setValue(1200);
                dummy->edCircleSpeed->setValue(3);
                dummy->CircleData->setChecked(true);
                dummy->EnableDummyData->setChecked(true);
                QTest::qWait(500);
            } else {
                RunLive(1500);
            }
            QTest::qWait(100);
            FForm->grab().save(QStringLiteral("%1/%2-%3x%4.png")
                                   .arg(folder, QString::fromLatin1(shot.File))
                                   .arg(size.width())
                                   .arg(size.height()));
            // Simulated data is switched off after every shot, so it does not feed the next page's
            // picture.
            dummy->EnableDummyData->setChecked(false);
        }
    }
    qunsetenv("XDG_DESKTOP_DIR");
}

// Runs every slot of this class through QTest::qExec and returns its exit code.
int RunServiceViewsTests(int argc, char** argv) {
    TServiceViewsTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace kyr5::test

#include "ServiceViewsTest.moc"
