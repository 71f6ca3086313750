// The squareness screen driven by clicks on the simulated set, through the real link
// threads. The simulated machine runs on the test's clock; the countdown before a travel is
// ticked by the test.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "Common/DecimalSeparator.h"
#include "Common/qt/QtMainLoop.h"
#include "Connection/ConnectionGlobal/Connection.h"
#include "Converter/ConverterUnit1.h"
#include "Device/2D.h"
#include "Files/GlobalConfig.h"
#include "Files/ScriptedDialog.h"
#include "GuiTestSupport.h"
#include "Lang/Lang.h"
#include "Measurement/qt/CoordinatesFrame.h"
#include "Measurement/qt/MeasInfoFrame.h"
#include "Measurement/qt/RadioGroup.h"
#include "Measurement/qt/TrajectoryChart.h"
#include "Records/MeasurementInfo.h"
#include "Reports/qt/ReportFrameRefactored.h"
#include "Shell/qt/ConnectionPanelFrame.h"
#include "Shell/qt/MainForm.h"
#include "Shell/qt/MethodChoiceFrame.h"
#include "SimulatedWindowTest.h"
#include "Simulator/ScenarioBuilder.h"
#include "Simulator/SimulatedSet.h"
#include "Simulator/SimulatorPhyLayer.h"
#include "Squareness/SquarenessController.h"
#include "Squareness/SquarenessState.h"
#include "Squareness/qt/Squareness.h"
#include "Squareness/qt/SquarenessSettingsForm.h"
#include "Squareness/qt/SquarenessView.h"
#include "Support/PdfText.h"

namespace kyr5::test {

namespace {

constexpr double kSquarenessAsec = 12.0; // the axes' angle minus 90 degrees
constexpr double kOpticAsec = 3.0;       // the optic turns the beam by 90 degrees plus this
constexpr double kNoiseUm = 0.4;
// Travel 1 runs from 11000 to 41000 ms, travel 2 from 55000 to 85000 ms: 300 mm each at
// 600 mm/min; each is preceded by the ten seconds of the countdown.
constexpr double kFirstTravelMs = 11000;
constexpr double kSecondTravelMs = 55000;

// The second travel loses the beam for half a second in its middle.
TScenario SquarenessScenario(bool beamLostInSecondTravel = false) {
    TLinearGeometry g;
    g.StartX = 500;
    g.StartY = -300;
    g.SlopeX = 0.02;
    g.SlopeY = 0.03;
    g.SquarenessArcSec = kSquarenessAsec;
    g.OpticErrorArcSec = kOpticAsec;
    g.Slope2Y = -0.04;
    TScenarioBuilder b("squareness-gui");
    b.Seed(11).Linear(g).Noise(kNoiseUm);
    b.Hold(kFirstTravelMs).Travel(1, 300, 600).Hold(kSecondTravelMs - kFirstTravelMs - 30000);
    if (beamLostInSecondTravel) {
        b.Travel(2, 150, 600).BeamOff(500).Travel(2, 300, 600).Hold(2500);
    } else {
        b.Travel(2, 300, 600).Hold(3000);
    }
    return b.Build();
}

// The class and name of a widget and of its ancestors, for a failure message.
QString Ancestry(const QWidget* widget) {
    QStringList names;
    for (; widget != nullptr; widget = widget->parentWidget()) {
        names << QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(':') +
                     widget->objectName();
    }
    return names.join(QStringLiteral(" < "));
}

// Every control the user can reach on the page shown has a name for assistive tools.
void VerifyAccessibleNames(QWidget* root) {
    for (QWidget* control : root->findChildren<QWidget*>()) {
        if (control->isVisibleTo(root) && control->focusPolicy() != Qt::NoFocus) {
            QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(Ancestry(control)));
        }
    }
}

} // namespace

namespace {

// What kyr5-cli evaluate gives for the two runs with the screen's settings and the adjustment
// error's standard uncertainty UE in arc seconds.
nlohmann::json Evaluated(const std::array<std::filesystem::path, 2>& runs, double uE) {
    return nlohmann::json::parse(CommandOutput(
        std::string(KYR5_CLI_BINARY) + " --json evaluate '" + runs[0].string() + "' '" +
        runs[1].string() + "' --mode squareness --method least-squares --noise off --adjustment " +
        std::to_string(kOpticAsec) + " --adjustment-u " + std::to_string(uE)));
}

// The expanded uncertainty (µm/m) shown behind the squareness error; NaN when none shows.
double ShownU(TSquareness* frame) {
    const auto match = QRegularExpression(QStringLiteral("\u00b1 ([0-9,]+) [µμ]m/m \\(k = 2\\)$"))
                           .match(frame->DataLabel->text());
    return match.hasMatch() ? Number(match.captured(1)) : std::nan("");
}

} // namespace

class TSquarenessScreenTest final : public TSimulatedWindowTest {
    Q_OBJECT

private slots:
    void cleanup();
    void twoTravelsShowTheAngleBetweenTheAxes();
    void measurementInformationEditsReachTheRecord();
    void axisChoiceAndCountdownStop();
    void beamLostInTheSecondTravelKeepsTheFirst();

private:
    void StartWindow(bool beamLostInSecondTravel = false);
    TSquareness* OpenScreen();
    void MeasureTravel(TSquareness* frame, double travelStartMs, int run);
    void SaveScreenshots(TSquareness* frame);
    void ReportAgreesWithTheCommandLine(TSquareness* frame, double perMetre);
    void AdjustmentUncertaintyAddsInQuadrature(TSquareness* frame);
    // Saves both runs into Folder by the screen's save buttons; their paths.
    std::array<std::filesystem::path, 2> SaveRuns(TSquareness* frame, const QTemporaryDir& folder);
};

void TSquarenessScreenTest::StartWindow(bool beamLostInSecondTravel) {
    const TScenario scenario = SquarenessScenario(beamLostInSecondTravel);
    TMainForm::TOptions options;
    // The run files' dialogs answer with the file the test names next.
    options.SquarenessFileDialog =
        [this](QWidget*, TSquarenessFileDialog kind) -> std::unique_ptr<TOpenDialog> {
        return ScriptedDialog(kind == TSquarenessFileDialog::SaveSerie);
    };
    ScriptReportTabs(options);
    ShowWindow(scenario, std::move(options));
}

void TSquarenessScreenTest::cleanup() {
    CloseWindow();
    SquarenessState::Instance().SaveState({});
}

TSquareness* TSquarenessScreenTest::OpenScreen() {
    QTest::mouseClick(FForm->MethodChoice()->findChild<QToolButton*>("btnSquareness"),
                      Qt::LeftButton);
    if (FForm->Pages()->currentWidget()->objectName() != QLatin1String("SquarenessNew")) {
        return nullptr;
    }
    return FForm->Pages()->currentWidget()->findChild<TSquareness*>();
}

// Start, the countdown (ticked here while the machine time runs with it, as it does on a
// shop floor: the stream's new rate is in force before the run), the travel; the run ends
// by itself when complete.
void TSquarenessScreenTest::MeasureTravel(TSquareness* frame, double travelStartMs, int run) {
    TSquarenessView& view = frame->View();
    const double startMs = travelStartMs - 150 - 1000 * TSquarenessView::kCountdownSeconds;
    QVERIFY(RunTo(startMs));
    QTest::mouseClick(frame->btnStartStopMeas, Qt::LeftButton);
    QVERIFY(view.IsCountdownRunning());
    view.CountdownTimer()->setInterval(std::chrono::hours(1)); // this test ticks it
    QCOMPARE(frame->DataLabel->text(), QStringLiteral("Please wait: 10,0 s"));
    QVERIFY(!frame->btnClearData->isEnabled());
    QVERIFY(!frame->btnBack->isEnabled());
    view.CountdownTick();
    QCOMPARE(frame->DataLabel->text(), QStringLiteral("Please wait: 9,9 s"));
    for (int tick = 1; tick < 100; ++tick) {
        QVERIFY(RunTo(startMs + 100.0 * tick));
        view.CountdownTick();
    }
    QCOMPARE(view.Controller().State(), sc_none);
    QVERIFY(RunTo(travelStartMs - 150));
    view.CountdownTick(); // the eleventh second starts the run
    QVERIFY(!view.IsCountdownRunning());
    QCOMPARE(view.Controller().State(), sc_start);
    QCOMPARE(frame->DataLabel->text(), QStringLiteral("Measurement has started"));
    QVERIFY(RunTo(travelStartMs + 31000));
    QTRY_COMPARE_WITH_TIMEOUT(view.Controller().State(), sc_none, kWaitMs);
    QCOMPARE(view.Controller().PointCount(run), std::size_t{301});
    QVERIFY(frame->btnClearData->isEnabled());
}

void TSquarenessScreenTest::twoTravelsShowTheAngleBetweenTheAxes() {
    StartWindow();
    ConnectDetector();
    TSquareness* frame = OpenScreen();
    QVERIFY(frame != nullptr);
    QCOMPARE(frame->Menu->currentWidget(), frame->MeasurementConfiguration);
    for (QWidget* page : {frame->Select, frame->MeasurementConfiguration, frame->l}) {
        frame->Menu->setCurrentWidget(page);
        VerifyAccessibleNames(frame);
    }

    // Set-up: X from 0 to 300 mm, then Y from 0 to 300 mm, 600 mm/min.
    frame->Menu->setCurrentWidget(frame->Select);
    QTest::mouseClick(frame->btnMeasurementExec, Qt::LeftButton);
    QCOMPARE(frame->Menu->currentWidget(), frame->MeasurementConfiguration);
    QTest::mouseClick(frame->btnClearData2, Qt::LeftButton);
    QCOMPARE(frame->ComboBox1->currentText(), QStringLiteral("X"));
    QCOMPARE(frame->ComboBox2->currentText(), QStringLiteral("Y"));
    QVERIFY(frame->RealSpinEdit2->isEnabled());  // reference end X
    QVERIFY(!frame->RealSpinEdit3->isEnabled()); // reference end Y
    QVERIFY(frame->RealSpinEdit5->isEnabled());  // secondary end Y
    QVERIFY(!frame->RealSpinEdit6->isEnabled()); // secondary end Z
    frame->RealSpinEdit2->setValue(300);
    frame->RealSpinEdit5->setValue(300);
    frame->FeedRateSpinEdit->setValue(600);
    QCOMPARE(frame->lblFeedRate->text(), QStringLiteral("Feedrate [mm/min]"));
    SaveScreenshots(frame);
    QTest::mouseClick(frame->btnNext, Qt::LeftButton);
    QCOMPARE(frame->Menu->currentWidget(), frame->l);
    TSquarenessController& controller = frame->View().Controller();
    const TMeasurementConfig first = controller.MeasurementConfig(0);
    const TMeasurementConfig second = controller.MeasurementConfig(1);
    QCOMPARE(first.StartPosition(), 0.0);
    QCOMPARE(first.EndPosition(), 300.0);
    QCOMPARE(second.EndPosition(), 300.0);
    QCOMPARE(second.LinearFeedRate(), 600.0);
    QCOMPARE(first.AxisLabelX(), std::string("X"));
    QCOMPARE(first.AxisLabelZ(), std::string("Y"));
    QCOMPARE(frame->DataLabel->text(), QStringLiteral("Press Start in software"));

    // Settings: no smoothing, the optic's adjustment error.
    HandleNextModal([](QDialog* dialog) {
        auto* form = qobject_cast<TTheSquarenessSettingsForm*>(dialog);
        if (form == nullptr) {
            return;
        }
        VerifyAccessibleNames(form);
        QVERIFY(!form->rgMethodChoice->Item(3)->isEnabled()); // "Raw data" is not offered
        QCOMPARE(form->rgRelation->Item(2)->text(), QStringLiteral("Angle [°]:"));
        if (form->chkAveraging->isChecked()) {
            QTest::mouseClick(form->chkAveraging, Qt::LeftButton);
        }
        form->edtAdjustmentError->setValue(kOpticAsec);
        QTest::mouseClick(form->btnApply, Qt::LeftButton);
    });
    QTest::mouseClick(frame->PngBitBtn1, Qt::LeftButton);
    QCOMPARE(controller.SquarenessAdjustmentError(), kOpticAsec);
    QVERIFY(!controller.IsAveragingSet());
    QCOMPARE(controller.StatisticMethod(), sc_leastsquareness);

    MeasureTravel(frame, kFirstTravelMs, 0);
    if (QTest::currentTestFailed()) {
        return;
    }
    QTRY_COMPARE(frame->DataLabel->text(),
                 QStringLiteral("Please wait till the device move to next position and begin "
                                "measurement of second axis"));
    QTRY_VERIFY(frame->FirstAxis->PointCount() == 301);
    MeasureTravel(frame, kSecondTravelMs, 1);
    if (QTest::currentTestFailed()) {
        return;
    }

    // The result: the angle in degrees and the squareness error in um/m; over 300 mm with
    // 0.4 um of noise the two least-squares slopes are known to about 0.1".
    const QRegularExpression result(
        QStringLiteral("Angle between the axes: ([0-9,]+) ° , (-?[0-9,]+) (?:\u00b1 [0-9,]+ )?"
                       "[µμ]m/m"));
    QTRY_VERIFY2(result.match(frame->DataLabel->text()).hasMatch(),
                 qPrintable(frame->DataLabel->text()));
    const auto match = result.match(frame->DataLabel->text());
    const double degrees = Number(match.captured(1));
    const double perMetre = Number(match.captured(2));
    QVERIFY2(std::abs(degrees - (90 + kSquarenessAsec / 3600)) < 0.0002,
             qPrintable(frame->DataLabel->text()));
    QVERIFY2(std::abs(perMetre - kSquarenessAsec * kMicrometresPerMetrePerAsec) <
                 0.5 * kMicrometresPerMetrePerAsec,
             qPrintable(frame->DataLabel->text()));
    // Beside it the expanded uncertainty (k = 2): two slopes over 301 points 1 mm apart,
    // Sxx = 301 (301^2 - 1) / 12 mm^2, each u = s / sqrt(Sxx); with s = 0.4 um that is
    // U = 2 sqrt(2) s / sqrt(Sxx) = 0.75 um/m. The scatter estimated from the readings (the
    // detector's whole-micrometre steps add to it) may lie between 0.32 and 0.64 um.
    const double shownU = ShownU(frame);
    const double perSigmaUm =
        2.0 * std::sqrt(2.0) / std::sqrt(301.0 * (301.0 * 301.0 - 1) / 12.0) * 1e3;
    QVERIFY2(shownU > 0.32 * perSigmaUm && shownU < 0.64 * perSigmaUm,
             qPrintable(frame->DataLabel->text()));
    QCOMPARE(frame->FirstAxis->PointCount(), 301);
    QCOMPARE(frame->SecondAxis->PointCount(), 301);
    QVERIFY(frame->Yangles->text().contains(QStringLiteral("First serie")));
    ReportAgreesWithTheCommandLine(frame, perMetre);
    if (QTest::currentTestFailed()) {
        return;
    }
    AdjustmentUncertaintyAddsInQuadrature(frame);
    if (QTest::currentTestFailed()) {
        return;
    }

    // Imperial units: the result and the chart titles follow the configuration.
    TGlobalConfig& units = FForm->Manager().GlobalConfig();
    SaveScreenshots(frame);
    units.SetUnitSystem(TUnitSystem::_imperial);
    units.update();
    QTRY_VERIFY2(frame->DataLabel->text().contains(QStringLiteral("mils/inch")),
                 qPrintable(frame->DataLabel->text()));
    const QString feedUnit = QString::fromStdString(
        FForm->Manager().RawValueConverter().UnitToStr(units.FeedRateDisplayUnit()));
    QVERIFY(feedUnit != QStringLiteral("mm/min"));
    QCOMPARE(frame->lblFeedRate->text(), QStringLiteral("Feedrate [%1]").arg(feedUnit));
    QCOMPARE(frame->FCoordinateLabels[1][0]->text(), QStringLiteral("Pos X [inch]"));
    QVERIFY(std::abs(frame->RealSpinEdit2->value() - 300 / 25.4) < 1e-3);
    units.SetUnitSystem(TUnitSystem::_metric);
    units.update();

    // The reference run goes to a file and comes back after the runs were cleared.
    QTemporaryDir folder;
    FNextFile =
        std::filesystem::path(folder.filePath(QStringLiteral("reference.kyr4")).toStdString());
    QTest::mouseClick(frame->PngSpeedButton2, Qt::LeftButton);
    QVERIFY(std::filesystem::exists(FNextFile));
    QCOMPARE(frame->FirstPathLabel->text(), QString::fromStdString(FNextFile.string()));
    QTest::mouseClick(frame->btnClearData, Qt::LeftButton);
    QCOMPARE(controller.PointCount(0), std::size_t{0});
    QCOMPARE(controller.PointCount(1), std::size_t{0});
    QTRY_COMPARE(frame->DataLabel->text(), QStringLiteral("Press Start in software"));
    QTest::mouseClick(frame->PngSpeedButton1, Qt::LeftButton);
    QCOMPARE(controller.PointCount(0), std::size_t{301});
    QTRY_COMPARE(frame->FirstAxis->PointCount(), 301);
    QCOMPARE(frame->SecondAxis->PointCount(), 0);

    // The report page says what it is and that it is not there yet.
    QTest::mouseClick(frame->btnReportGen, Qt::LeftButton);
    QCOMPARE(frame->Menu->currentWidget(), frame->ReportPage);
    QVERIFY(frame->lblReport->text().contains(QStringLiteral("not available yet")));
}

// Both runs saved; kyr5-cli evaluate gives the same squareness for the two files (with the
// adjustment entered and no smoothing, as on the screen), and the report made on the
// screen's report tab shows that figure and the typed serial number.
std::array<std::filesystem::path, 2> TSquarenessScreenTest::SaveRuns(TSquareness* frame,
                                                                     const QTemporaryDir& folder) {
    std::array<std::filesystem::path, 2> runs;
    QToolButton* saveButtons[2] = {frame->PngSpeedButton2, frame->PngSpeedButton4};
    for (int run = 0; run < 2; ++run) {
        runs[run] =
            QDir(folder.path()).filePath(QStringLiteral("run%1.kyr4").arg(run)).toStdString();
        FNextFile = runs[run];
        QTest::mouseClick(saveButtons[run], Qt::LeftButton);
    }
    return runs;
}

// The standard uncertainty u(E) of the adjustment error entered in the settings adds to the
// angle's in quadrature: U = 2 sqrt(u0^2 + u(E)^2), u0 from the two slopes. The screen shows
// what kyr5-cli evaluate --adjustment-u gives for the same runs, before and after.
void TSquarenessScreenTest::AdjustmentUncertaintyAddsInQuadrature(TSquareness* frame) {
    QTemporaryDir folder;
    const auto runs = SaveRuns(frame, folder);
    TSquarenessController& controller = frame->View().Controller();
    QCOMPARE(controller.SquarenessAdjustmentUncertainty(), 0.0);
    const double before = Evaluated(runs, 0.0)["error_um_per_m_u_k2"].get<double>();
    QVERIFY2(std::abs(ShownU(frame) - before) < 0.0006, qPrintable(frame->DataLabel->text()));

    constexpr double kUE = 0.2; // arc seconds, about twice the slopes' own
    HandleNextModal([](QDialog* dialog) {
        auto* form = qobject_cast<TTheSquarenessSettingsForm*>(dialog);
        if (form == nullptr) {
            return;
        }
        QCOMPARE(form->edtAdjustmentUncertainty->value(), 0.0);
        QVERIFY(!form->edtAdjustmentUncertainty->accessibleName().isEmpty());
        form->edtAdjustmentUncertainty->setValue(kUE);
        const QString shots = qEnvironmentVariable("KYR5_SCREENSHOT_DIR");
        if (!shots.isEmpty()) {
            form->grab().save(shots + QStringLiteral("/squareness-settings.png"));
        }
        QTest::mouseClick(form->btnApply, Qt::LeftButton);
    });
    QTest::mouseClick(frame->PngBitBtn1, Qt::LeftButton);
    QCOMPARE(controller.SquarenessAdjustmentUncertainty(), kUE);
    const double uE = kUE * kMicrometresPerMetrePerAsec;
    const double expected = 2.0 * std::sqrt(before * before / 4.0 + uE * uE);
    QTRY_VERIFY2(std::abs(ShownU(frame) - expected) < 0.0006, qPrintable(frame->DataLabel->text()));
    // Not the plain sum, nor u(E) alone: the slopes' share is large enough to tell.
    QVERIFY(std::abs(expected - (before + 2.0 * uE)) > 0.1);
    QVERIFY(std::abs(expected - 2.0 * uE) > 0.01);
    const double cli = Evaluated(runs, kUE)["error_um_per_m_u_k2"].get<double>();
    QVERIFY2(std::abs(ShownU(frame) - cli) < 0.0006,
             qPrintable(QStringLiteral("%1 / %2").arg(frame->DataLabel->text()).arg(cli)));

    // Back to none, so that what follows sees the slopes' uncertainty alone.
    HandleNextModal([](QDialog* dialog) {
        if (auto* form = qobject_cast<TTheSquarenessSettingsForm*>(dialog)) {
            form->edtAdjustmentUncertainty->setValue(0.0);
            QTest::mouseClick(form->btnApply, Qt::LeftButton);
        }
    });
    QTest::mouseClick(frame->PngBitBtn1, Qt::LeftButton);
    QTRY_VERIFY2(std::abs(ShownU(frame) - before) < 0.0006, qPrintable(frame->DataLabel->text()));
}

void TSquarenessScreenTest::ReportAgreesWithTheCommandLine(TSquareness* frame, double perMetre) {
    QTemporaryDir folder;
    const auto runs = SaveRuns(frame, folder);
    for (const auto& run : runs) {
        QVERIFY(std::filesystem::exists(run));
    }
    const nlohmann::json evaluated = Evaluated(runs, 0.0);
    const double cliPerMetre =
        evaluated["error_arcsec"].get<double>() * kMicrometresPerMetrePerAsec;
    // The screen shows three decimals.
    QVERIFY2(std::abs(cliPerMetre - perMetre) < 0.002,
             qPrintable(QStringLiteral("%1 / %2").arg(cliPerMetre).arg(perMetre)));

    QTest::mouseClick(frame->btnReportGen, Qt::LeftButton);
    auto* tab = frame->ReportPage->findChild<TReportFrameRefactored*>();
    QVERIFY(tab != nullptr && tab->isVisible());
    tab->edtMachineSN->clear();
    QTest::keyClicks(tab->edtMachineSN, QStringLiteral("SN-4711"));
    FPdf = QDir(folder.path()).filePath(QStringLiteral("squareness.pdf")).toStdString();
    QTest::mouseClick(tab->Button4, Qt::LeftButton);
    QVERIFY2(FReportErrors.isEmpty(), qPrintable(FReportErrors.join(QLatin1Char('\n'))));
    std::string text = PdfText(FPdf.string(), true);
    std::erase(text, ' ');
    std::string figure = QString::number(perMetre, 'f', 3).toStdString();
    std::replace(figure.begin(), figure.end(), '.', DecimalSeparator());
    for (const std::string& part :
         {std::string("Squarenessmeasurement"), std::string("SN-4711"), figure}) {
        QVERIFY2(text.find(part) != std::string::npos, (part + "\n" + text).c_str());
    }
    QTest::mouseClick(tab->Button3, Qt::LeftButton);
}

void TSquarenessScreenTest::measurementInformationEditsReachTheRecord() {
    StartWindow();
    TMeasurementInfo& global = FForm->Manager().MeasurementInfo();
    global.SetMachineName("Shared");
    struct TCase {
        bool Squareness;
        const char* GlobalAfterApply;
    };
    // A squareness run's frame keeps its edits to the run; another frame's "Apply" shares
    // them.
    const TCase cases[] = {{true, "Shared"}, {false, "Mill 7"}};
    for (const TCase& c : cases) {
        TMeasurementInfo info;
        info.SetMachineName("Lathe");
        info.SetAxis("Z");
        TMeasInfoFrame frame(FForm->Manager().Lang(), &global);
        frame.FisSquarenessMeasurement = c.Squareness;
        frame.passDataFromSettings(info);
        for (QLineEdit* edit : frame.findChildren<QLineEdit*>()) {
            if (edit != frame.edtMachine && edit != frame.AxisLabelEdt) {
                edit->clear();
            }
        }
        QCOMPARE(frame.edtMachine->text(), QStringLiteral("Lathe"));
        QCOMPARE(frame.AxisLabelEdt->text(), QStringLiteral("Z"));
        frame.edtMachine->clear();
        QTest::keyClicks(frame.edtMachine, QStringLiteral("Mill 7"));
        QTest::keyClicks(frame.edtComment, QStringLiteral("after repair"));
        QTest::keyClicks(frame.edtMachineSN, QStringLiteral("SN-42"));
        QTest::keyClicks(frame.edtMachineOperator, QStringLiteral("Ann"));
        frame.updateLocalConfig(info);
        QCOMPARE(QString::fromStdString(info.MachineName()), QStringLiteral("Mill 7"));
        QCOMPARE(QString::fromStdString(info.Comments()), QStringLiteral("after repair"));
        QCOMPARE(QString::fromStdString(info.MachineSN()), QStringLiteral("SN-42"));
        QCOMPARE(QString::fromStdString(info.MachineOperator()), QStringLiteral("Ann"));
        QCOMPARE(QString::fromStdString(info.Axis()), QStringLiteral("Z"));
        QTest::mouseClick(frame.Button1, Qt::LeftButton);
        QCOMPARE(global.MachineName(), std::string(c.GlobalAfterApply));
        VerifyAccessibleNames(&frame);
    }

    // The coordinates picture: its texts and names.
    TCoordinatesFrame coordinates(FForm->Manager().Lang());
    QCOMPARE(coordinates.windowTitle(), QStringLiteral("Coordinates"));
    QCOMPARE(coordinates.lblX->text(), QStringLiteral("X"));
    QVERIFY(!coordinates.lblGlobal->text().isEmpty());
    VerifyAccessibleNames(&coordinates);

    // On the screen: the run's information page writes back into the run when left.
    TSquareness* screen = OpenScreen();
    QVERIFY(screen != nullptr);
    screen->Menu->setCurrentWidget(screen->l);
    screen->SecondMeasurement->setCurrentWidget(screen->SecondInformationPage);
    QVERIFY(screen->MeasInfoFrame != nullptr);
    screen->MeasInfoFrame->edtMachine->clear();
    QTest::keyClicks(screen->MeasInfoFrame->edtMachine, QStringLiteral("Portal"));
    screen->SecondMeasurement->setCurrentWidget(screen->SecondMeasurementPage);
    QVERIFY(screen->MeasInfoFrame == nullptr);
    QCOMPARE(screen->View().Controller().GetgetMeasurementsInfo().at(1)->MachineName(),
             std::string("Portal"));
}

void TSquarenessScreenTest::axisChoiceAndCountdownStop() {
    StartWindow();
    ConnectDetector();
    // A stored set-up with "Z" for both axes: the secondary wraps to "X" and every coordinate
    // waits for the next change.
    SquarenessState::Instance().SaveState({{1, 2, 3}, {4, 5, 6}, {2, 2, 500}});
    TSquareness* frame = OpenScreen();
    QVERIFY(frame != nullptr);
    QCOMPARE(frame->ComboBox1->currentText(), QStringLiteral("Z"));
    QCOMPARE(frame->ComboBox2->currentText(), QStringLiteral("X"));
    QCOMPARE(frame->FeedRateSpinEdit->value(), 500.0);
    QVERIFY(frame->FeedRateSpinEdit->isEnabled());
    for (int group = 0; group < 4; ++group) {
        for (int axis = 0; axis < 3; ++axis) {
            QVERIFY(!frame->Coordinate(group, axis)->isEnabled());
        }
    }
    // Choosing the reference axis the secondary had swaps them.
    frame->ComboBox1->setCurrentIndex(1);
    QCOMPARE(frame->ComboBox2->currentIndex(), 0);
    frame->ComboBox2->setCurrentIndex(2);
    QCOMPARE(frame->ComboBox1->currentIndex(), 1);
    QVERIFY(frame->FirstStopPointValueSpinEdit->isEnabled() == false);
    QVERIFY(frame->RealSpinEdit3->isEnabled()); // reference end Y
    QVERIFY(frame->RealSpinEdit6->isEnabled()); // secondary end Z
    frame->RealSpinEdit3->setValue(125);
    // The set-up outlives the screen.
    FForm->SelectPageByName(QStringLiteral("tsMethodChoice"));
    QTRY_VERIFY(FForm->Pages()->currentWidget()->objectName() != QLatin1String("SquarenessNew"));
    frame = OpenScreen();
    QVERIFY(frame != nullptr);
    QCOMPARE(frame->ComboBox1->currentIndex(), 1);
    QCOMPARE(frame->ComboBox2->currentIndex(), 2);
    QCOMPARE(frame->RealSpinEdit3->value(), 125.0);

    // "Generate GCode" hands both travels to the controller and opens the program window.
    QString opened;
    HandleNextModal([&opened](QDialog* dialog) {
        opened = QString::fromLatin1(dialog->metaObject()->className());
    });
    QTest::mouseClick(frame->btnGenerateGCode, Qt::LeftButton);
    QCOMPARE(opened, QStringLiteral("kyr5::TGCodeForm"));
    QCOMPARE(frame->View().Controller().MeasurementConfig(0).AxisLabelX(), std::string("Y"));
    QCOMPARE(frame->View().Controller().MeasurementConfig(0).EndPosition(), 125.0);
    QCOMPARE(frame->View().Controller().MeasurementConfig(1).AxisLabelZ(), std::string("Z"));

    // Start twice within the countdown: stopped by the user.
    frame->Menu->setCurrentWidget(frame->l);
    QTest::mouseClick(frame->btnStartStopMeas, Qt::LeftButton);
    QVERIFY(frame->View().IsCountdownRunning());
    QTest::mouseClick(frame->btnStartStopMeas, Qt::LeftButton);
    QVERIFY(!frame->View().IsCountdownRunning());
    QCOMPARE(frame->DataLabel->text(), QStringLiteral("Measurement has been stoped by user."));
    QCOMPARE(frame->View().Controller().State(), sc_none);
    QVERIFY(frame->btnClearData->isEnabled());
}

void TSquarenessScreenTest::beamLostInTheSecondTravelKeepsTheFirst() {
    StartWindow(true);
    ConnectDetector();
    TSquareness* frame = OpenScreen();
    QVERIFY(frame != nullptr);
    QTest::mouseClick(frame->btnClearData2, Qt::LeftButton);
    frame->RealSpinEdit2->setValue(300);
    frame->RealSpinEdit5->setValue(300);
    frame->FeedRateSpinEdit->setValue(600);
    QTest::mouseClick(frame->btnNext, Qt::LeftButton);
    MeasureTravel(frame, kFirstTravelMs, 0);
    if (QTest::currentTestFailed()) {
        return;
    }
    TSquarenessController& controller = frame->View().Controller();
    QVERIFY(RunTo(kSecondTravelMs - 150));
    QTest::mouseClick(frame->btnStartStopMeas, Qt::LeftButton);
    for (int tick = 0; tick <= 100; ++tick) {
        frame->View().CountdownTick();
    }
    QCOMPARE(controller.State(), sc_start);
    QVERIFY(RunTo(kSecondTravelMs + 20000));
    QTRY_COMPARE_WITH_TIMEOUT(controller.State(), sc_serie1_error, kWaitMs);
    QTRY_COMPARE(frame->DataLabel->text(),
                 QStringLiteral("The error occur during measuring the second serie, please "
                                "measure the serie again."));
    QCOMPARE(controller.PointCount(0), std::size_t{301});
    QVERIFY(controller.PointCount(1) < 301);
    QVERIFY(frame->btnClearData->isEnabled());
    QVERIFY(!frame->View().IsCountdownRunning());
    QTRY_COMPARE(frame->FirstAxis->PointCount(), 301);
}

void TSquarenessScreenTest::SaveScreenshots(TSquareness* frame) {
    const QString folder = qEnvironmentVariable("KYR5_SCREENSHOT_DIR");
    if (folder.isEmpty()) {
        return;
    }
    QDir().mkpath(folder);
    const QString page = frame->Menu->currentWidget() == frame->l ? QStringLiteral("results")
                                                                  : QStringLiteral("setup");
    const QSize sizes[] = {{1920, 1080}, {1280, 720}};
    for (const QSize& size : sizes) {
        FForm->resize(size);
        QTest::qWait(50);
        frame->View().DrawNow();
        FForm->grab().save(QStringLiteral("%1/squareness-%2-%3x%4.png")
                               .arg(folder, page)
                               .arg(size.width())
                               .arg(size.height()));
    }
    FForm->Manager().Lang().SetLanguage("de");
    FForm->Translate();
    frame->Translate();
    QTest::qWait(50);
    frame->View().DrawNow();
    FForm->grab().save(QStringLiteral("%1/squareness-%2-de-1280x720.png").arg(folder, page));
    FForm->Manager().Lang().SetLanguage("en");
    FForm->Translate();
    frame->Translate();
    frame->View().DrawNow();
}

int RunSquarenessScreenTests(int argc, char** argv) {
    TSquarenessScreenTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace kyr5::test

#include "SquarenessScreenTest.moc"
