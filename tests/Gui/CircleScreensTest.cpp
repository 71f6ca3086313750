// The axial and circular screens driven by clicks on the simulated set, through the real
// link threads. The simulated machine runs on the test's clock: it moves only when the test
// advances it, so every stage lies where the test puts it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <tuple>

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "Axial/AxialMeasController.h"
#include "Axial/qt/AxialMeasurementAllFrame.h"
#include "CNC/qt/GCodeForm.h"
#include "Circular/CircularMeasController.h"
#include "Circular/qt/CircularMeasurementAllFrame.h"
#include "Common/DecimalSeparator.h"
#include "Common/ServiceMode.h"
#include "Common/qt/QtMainLoop.h"
#include "Connection/ConnectionGlobal/Connection.h"
#include "Device/2D.h"
#include "Files/GlobalConfig.h"
#include "Files/ScriptedDialog.h"
#include "GuiTestSupport.h"
#include "Lang/Lang.h"
#include "Measurement/qt/CircleMeasView.h"
#include "Measurement/qt/CircleSettingsForm.h"
#include "Measurement/qt/CoordinatesFrame.h"
#include "Measurement/qt/MeasInfoFrame.h"
#include "Measurement/qt/PolarRunoutChart.h"
#include "Measurement/qt/RadioGroup.h"
#include "Measurement/qt/SeriesLegend.h"
#include "Records/MeasurementInfo.h"
#include "Reports/qt/ReportFrameRefactored.h"
#include "Shell/qt/ConnectionPanelFrame.h"
#include "Shell/qt/MainForm.h"
#include "Shell/qt/MethodChoiceFrame.h"
#include "SimulatedWindowTest.h"
#include "Simulator/ScenarioBuilder.h"
#include "Simulator/SimulatedSet.h"
#include "Simulator/SimulatorPhyLayer.h"
#include "Support/FileContents.h"
#include "Support/FileSizeLimit.h"
#include "Support/PdfText.h"

namespace kyr5::test {

namespace {

constexpr double kTiltX = 0.040;  // mm/m
constexpr double kTiltY = -0.025; // mm/m
constexpr double kRpm = 120;

// Manual stages at Z = 0, 30, 60 mm: move, hold 1 s, spin 5 s, hold 1 s.
struct TWindow {
    double From, To;
};
const TWindow kSpins[] = {{1000, 6000}, {8600, 13600}, {16200, 21200}};

TScenario AxialManualScenario() {
    TSpindleGeometry spindle;
    spindle.CentreX = 150;
    spindle.CentreY = -90;
    spindle.TiltX = kTiltX;
    spindle.TiltY = kTiltY;
    spindle.Runout = 40;
    TScenarioBuilder b("axial-gui");
    b.Seed(7).Spindle(spindle).Noise(0.3);
    for (double z : {0.0, 30.0, 60.0}) {
        b.MoveZ(z, 3000).Hold(1000).Spin(5000, kRpm).Hold(1000);
    }
    return b.Build();
}

// Radius 2000 um, 1 um of ovality along the machine axes (an X/Y scale mismatch).
TScenario CircularScenario() {
    TCircleGeometry circle;
    circle.CentreX = 30;
    circle.CentreY = -20;
    circle.Radius = 2000;
    circle.Ovality = 1;
    circle.OvalityAngleDeg = 0;
    return TScenarioBuilder("circular-gui")
        .Seed(3)
        .Circle(circle)
        .Noise(0.2)
        .Hold(3000)
        .CirclePath(1, 1, 100)
        .Hold(3000)
        .CirclePath(1, -1, 100)
        .Hold(3000)
        .Build();
}

// The text of a label of the dialog that is open now, or an empty text.
QString ModalDialogText() {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) {
        return {};
    }
    QString text;
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        text += label->text() + QLatin1Char('\n');
    }
    return text;
}

// A cell's text, or an empty text while the grid is being redrawn.
QString Cell(const QTableWidget* grid, int row, int column) {
    const QTableWidgetItem* item = grid->item(row, column);
    return item != nullptr ? item->text() : QString();
}

// The value of a "value ± U" cell.
double ValueOf(const QString& cell) {
    return Number(cell.section(QStringLiteral(" \u00b1"), 0, 0));
}

QStringList GridRows(const QTableWidget* grid) {
    QStringList rows;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid->columnCount(); ++c) {
            cells << (grid->item(r, c) != nullptr ? grid->item(r, c)->text() : QString());
        }
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

} // namespace

class TCircleScreensTest final : public TSimulatedWindowTest {
    Q_OBJECT

private slots:
    void cleanup();
    void axialManualRunReadsBackTheTiltAndSurvivesSaveAndLoad();
    void circularAutomaticRunShowsBothTurnsAndTheOvality();
    void startingWithoutDetectorShowsTheNotice();

private:
    void StartWindow(const TScenario& scenario);
    // Moves the machine to scenario time ms; each step ends when the positions due up to
    // then have reached the detector's record.
    void SaveScreenshots(const QString& name);
    void ReportOfTheSavedFile(TCircleMeasurementFrame* frame);
    void UncertaintiesAsTheCommandLine(TCircleMeasurementFrame* frame,
                                       const nlohmann::json& evaluated, double toMicrometres,
                                       const std::string& report, bool withTilts);
    void SaveOnAFullDiskKeepsTheFile(TCircleMeasurementFrame* frame);
    std::string ReportText(TCircleMeasurementFrame* frame);
};

void TCircleScreensTest::StartWindow(const TScenario& scenario) {
    TMainForm::TOptions options;
    // The screens' dialogs answer with the file the test names next.
    options.CircleFileDialog = [this](QWidget*, TCircleFileDialog kind,
                                      TCircleScreenKind) -> std::unique_ptr<TOpenDialog> {
        return ScriptedDialog(kind == TCircleFileDialog::SaveMeasurement ||
                              kind == TCircleFileDialog::SaveDebug);
    };
    ScriptReportTabs(options);
    ShowWindow(scenario, std::move(options));
}

void TCircleScreensTest::cleanup() {
    CloseWindow();
}

void TCircleScreensTest::axialManualRunReadsBackTheTiltAndSurvivesSaveAndLoad() {
    StartWindow(AxialManualScenario());
    ConnectDetector();
    QTest::mouseClick(FForm->MethodChoice()->findChild<QToolButton*>("btnAxial"), Qt::LeftButton);
    TAxialMeasurementAllFrame* frame = FForm->AxialFrame();
    QVERIFY(frame != nullptr);
    QCOMPARE(FForm->Pages()->currentWidget()->objectName(), QStringLiteral("Axial"));
    QCOMPARE(frame->pgcMeasurement->currentWidget(), frame->tbshtMain);
    for (QWidget* control : frame->findChildren<QWidget*>()) {
        if (control->isVisibleTo(frame) && control->focusPolicy() != Qt::NoFocus) {
            QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
        }
    }

    // Set-up: manual capture, three stages from Z 0 to 60 mm.
    QTest::mouseClick(frame->btnExecuteMeasurement, Qt::LeftButton);
    QCOMPARE(frame->pgcMeasurement->currentWidget(), frame->tbshtGCodeGenerator);
    QTest::mouseClick(frame->MeasurementTypeRadioGroup->Item(1), Qt::LeftButton);
    frame->edtNumberOfStages->setValue(3);
    frame->edtP11Z->setValue(0);
    frame->edtP12Z->setValue(60);
    QCOMPARE(frame->txtStep->text(), QStringLiteral("Step: 30,00"));
    QTest::mouseClick(frame->btnNext, Qt::LeftButton);
    QCOMPARE(frame->pgcMeasurement->currentWidget(), frame->tbshtStatistic);
    QCOMPARE(frame->MeasurementInformation->text(),
             QStringLiteral("Press button to start measurement"));
    const TMeasurementConfig& config = FForm->Manager().AxialController().MeasurementConfig();
    QCOMPARE(config.PointCaptureMethod(), pcm_manual);
    QCOMPARE(config.NumberOfStages(), 3);
    QCOMPARE(config.EndPosition(), 60.0);

    const QString instructions[] = {QStringLiteral("Please move the device to the next position"),
                                    QStringLiteral("Please move the device to the next position"),
                                    QStringLiteral("The measurement Has Ended")};
    for (int stage = 0; stage < 3; ++stage) {
        QVERIFY(RunTo(kSpins[stage].From + 300));
        QTest::mouseClick(frame->btnStartStop, Qt::LeftButton);
        QCOMPARE(frame->MeasurementInformation->text(),
                 QStringLiteral("Please rotate the device several times"));
        QVERIFY(!frame->btnSave->isEnabled());
        QVERIFY(RunTo(kSpins[stage].To - 300));
        QTest::mouseClick(frame->btnStartStop, Qt::LeftButton);
        QCOMPARE(frame->MeasurementInformation->text(), instructions[stage]);
    }
    // The redraw after the last stop shows the third stage, evaluated.
    QTRY_COMPARE(Cell(frame->strngrdResult, 3, 1), QStringLiteral("60,0000"));
    QCOMPARE(frame->strngrdResult->rowCount(), 4);
    frame->InformationTab->setCurrentWidget(frame->tsData);

    // The grid: stage positions and centres in micrometres; their trend is the tilt.
    QCOMPARE(Cell(frame->strngrdResult, 0, 1), QStringLiteral("Tool position [mm]"));
    QCOMPARE(Cell(frame->strngrdResult, 0, 2),
             QStringLiteral("Tool axis 1 error [µm]\n\u00b1 U (k = 2)"));
    double z[3], x[3], y[3];
    for (int row = 0; row < 3; ++row) {
        z[row] = Number(Cell(frame->strngrdResult, row + 1, 1));
        x[row] = ValueOf(Cell(frame->strngrdResult, row + 1, 2));
        y[row] = ValueOf(Cell(frame->strngrdResult, row + 1, 3));
        QVERIFY2(z[row] == 30.0 * row, qPrintable(GridRows(frame->strngrdResult).join('\n')));
    }
    QVERIFY2(std::abs((x[2] - x[0]) / 60 - kTiltX) < 0.004, qPrintable(QString::number(x[2])));
    QVERIFY2(std::abs((y[2] - y[0]) / 60 - kTiltY) < 0.004, qPrintable(QString::number(y[2])));

    // The label: total tilt and the tilt in each axis, mm/m.
    const QString label = frame->lblResult->text();
    const QRegularExpression tilts(
        QStringLiteral("Total error (-?[0-9,]+).*Tool axis 1 error (-?[0-9,]+).*"
                       "Tool axis 2 error (-?[0-9,]+)"),
        QRegularExpression::DotMatchesEverythingOption);
    const auto match = tilts.match(label);
    QVERIFY2(match.hasMatch(), qPrintable(label));
    QVERIFY2(std::abs(Number(match.captured(2)) - kTiltX) < 0.004, qPrintable(label));
    QVERIFY2(std::abs(Number(match.captured(3)) - kTiltY) < 0.004, qPrintable(label));
    QVERIFY2(std::abs(Number(match.captured(1)) - std::hypot(kTiltX, kTiltY)) < 0.005,
             qPrintable(label));
    QVERIFY2(label.contains(QStringLiteral("Averaging applied")), qPrintable(label));
    QCOMPARE(frame->chtPolar->DrawnSeriesCount(), 4);

    // Imperial units: every number and unit label of the screen follows the configuration.
    TGlobalConfig& units = FForm->Manager().GlobalConfig();
    units.SetUnitSystem(TUnitSystem::_imperial);
    units.update();
    QTRY_COMPARE(Cell(frame->strngrdResult, 0, 1), QStringLiteral("Tool position [inch]"));
    QCOMPARE(Cell(frame->strngrdResult, 0, 2),
             QStringLiteral("Tool axis 1 error [mils]\n\u00b1 U (k = 2)"));
    QTRY_VERIFY(std::abs(ValueOf(Cell(frame->strngrdResult, 1, 2)) - x[0] / 25.4) < 0.1);
    QVERIFY2(frame->lblResult->text().contains(QStringLiteral("mils/inch")),
             qPrintable(frame->lblResult->text()));
    QCOMPARE(frame->txtZ11->text(), QStringLiteral("Start Point  Abs: Z [inch]"));
    QVERIFY(std::abs(frame->edtP12Z->value() - 60 / 25.4) < 1e-3);
    units.SetUnitSystem(TUnitSystem::_metric);
    units.update();
    QTRY_COMPARE(Cell(frame->strngrdResult, 0, 1), QStringLiteral("Tool position [mm]"));

    // The set-up page opens the CNC program window on the set-up shown.
    QString program;
    HandleNextModal([&program](QDialog* dialog) {
        if (auto* form = qobject_cast<TGCodeForm*>(dialog)) {
            program = form->findChild<QPlainTextEdit*>()->toPlainText();
        }
    });
    QTest::mouseClick(frame->btnGenerateGCode, Qt::LeftButton);
    QVERIFY2(program.contains(QStringLiteral("60")), qPrintable(program));

    // Three polar series plus the zero circle: the error zone is drawn with the results.
    QTRY_VERIFY(frame->chtPolar->ErrorZoneSeriesCount() > 0);
    SaveScreenshots(QStringLiteral("axial"));

    // Unsaved data: starting asks first, and No leaves everything as it was.
    QString question;
    AnswerNextMessageBox(QMessageBox::No, &question);
    QTest::mouseClick(frame->btnStartStop, Qt::LeftButton);
    QVERIFY2(question.contains(QStringLiteral("Unsaved data will be lost")), qPrintable(question));
    QCOMPARE(FForm->Manager().AxialController().MeasurementState(), _ms_standby);
    QCOMPARE(FForm->Manager().AxialController().SeriesCount(), 3u);

    // Save and load through the dialogs give the same grid.
    const QStringList before = GridRows(frame->strngrdResult);
    QTemporaryDir folder;
    FNextFile = std::filesystem::path(folder.path().toStdString()) / "stages.kyr1";
    QTest::mouseClick(frame->btnSave, Qt::LeftButton);
    QCOMPARE(frame->lblMeasurementState->text(), QStringLiteral("Files saved"));
    QVERIFY(std::filesystem::exists(FNextFile));
    SaveOnAFullDiskKeepsTheFile(frame);
    AnswerNextMessageBox(QMessageBox::Yes);
    QTest::mouseClick(frame->btnClear, Qt::LeftButton);
    QTRY_COMPARE(frame->strngrdResult->rowCount(), 1);
    QTest::mouseClick(frame->btnLoad, Qt::LeftButton);
    QCOMPARE(frame->lblMeasurementState->text(), QStringLiteral("Loading finished"));
    QTRY_COMPARE(GridRows(frame->strngrdResult), before);
    ReportOfTheSavedFile(frame);

    // The settings dialog switches the error zone off.
    QTRY_VERIFY(frame->chtPolar->ErrorZoneSeriesCount() > 0);
    HandleNextModal([](QDialog* dialog) {
        auto* settings = qobject_cast<TCircleSettingsForm*>(dialog);
        QVERIFY(settings != nullptr);
        QVERIFY(settings->CheckBox2->isChecked());
        settings->CheckBox2->setChecked(false);
        QTest::mouseClick(settings->btnApply, Qt::LeftButton);
    });
    QTest::mouseClick(frame->btnSettings, Qt::LeftButton);
    QTRY_COMPARE(frame->chtPolar->ErrorZoneSeriesCount(), 0);

    // The measurement-information frame lives while its tab shows; "Apply" fills the program's
    // measurement information.
    frame->InformationTab->setCurrentWidget(frame->tsMeasurementInformation);
    QVERIFY(frame->MeasInfoFrame != nullptr);
    frame->MeasInfoFrame->edtMachine->clear();
    QTest::keyClicks(frame->MeasInfoFrame->edtMachine, QStringLiteral("Mill 7"));
    QTest::mouseClick(frame->MeasInfoFrame->Button1, Qt::LeftButton);
    QCOMPARE(QString::fromStdString(FForm->Manager().MeasurementInfo().MachineName()),
             QStringLiteral("Mill 7"));
    QPointer<TMeasInfoFrame> info = frame->MeasInfoFrame;
    frame->InformationTab->setCurrentWidget(frame->tsPolar);
    QTRY_VERIFY(info.isNull());

    // The coordinates picture opens from the settings dialog.
    bool coordinatesShown = false;
    HandleNextModal([&coordinatesShown](QDialog* dialog) {
        auto* settings = qobject_cast<TCircleSettingsForm*>(dialog);
        QVERIFY(settings != nullptr);
        HandleNextModal([&coordinatesShown](QDialog* picture) {
            coordinatesShown = qobject_cast<TCoordinatesFrame*>(picture) != nullptr;
        });
        QTest::mouseClick(settings->btnCoordinates, Qt::LeftButton);
    });
    QTest::mouseClick(frame->btnSettings, Qt::LeftButton);
    QVERIFY(coordinatesShown);

    // Removing the second series from the legend: the third keeps its colour.
    const QColor third = frame->chtPolar->MeasuredSeriesColour(2);
    QTest::mouseClick(frame->chtPolar->Legend()->RemoveButton(1), Qt::LeftButton);
    QCOMPARE(FForm->Manager().AxialController().SeriesCount(), 2u);
    QCOMPARE(frame->chtPolar->DrawnSeriesCount(), 3);
    QCOMPARE(frame->chtPolar->MeasuredSeriesColour(1), third);
}

// The report of the run just saved, made on the screen's report tab with typed data: the
// PDF's text without blanks; the typed data are checked here.
std::string TCircleScreensTest::ReportText(TCircleMeasurementFrame* frame) {
    QTest::mouseClick(frame->btnReport, Qt::LeftButton);
    auto* tab = frame->tbshtReport->findChild<TReportFrameRefactored*>();
    if (tab == nullptr || !tab->isVisible()) {
        QTest::qFail("no report tab", __FILE__, __LINE__);
        return {};
    }
    const std::pair<QLineEdit*, const char*> typed[] = {{tab->edtMachine, "DMU 50"},
                                                        {tab->edtMachineSN, "SN-4711"},
                                                        {tab->edtMachineOperator, "J. Novak"}};
    for (const auto& [edit, text] : typed) {
        edit->clear();
        QTest::keyClicks(edit, QString::fromLatin1(text));
    }
    QTemporaryDir folder;
    FPdf = QDir(folder.path()).filePath("report.pdf").toStdString();
    QTest::mouseClick(tab->Button4, Qt::LeftButton);
    std::string text = PdfText(FPdf.string(), true);
    std::erase(text, ' ');
    QTest::mouseClick(tab->Button3, Qt::LeftButton); // back to the measurement
    if (!FReportErrors.isEmpty()) {
        QTest::qFail(qPrintable(FReportErrors.join(QLatin1Char('\n'))), __FILE__, __LINE__);
    }
    for (const char* part : {"DMU50", "SN-4711", "J.Novak"}) {
        if (text.find(part) == std::string::npos) {
            QTest::qFail(part, __FILE__, __LINE__);
        }
    }
    return text;
}

namespace {

// What kyr5-cli evaluate prints for a file, as JSON.
nlohmann::json EvaluatedByTheCommandLine(const std::filesystem::path& file) {
    return nlohmann::json::parse(
        CommandOutput(std::string(KYR5_CLI_BINARY) + " --json evaluate '" + file.string() + "'"));
}

// Whether a report holds a figure printed with a point, as the window writes it (with the
// program's decimal separator); the report's text comes without blanks.
bool Holds(const std::string& text, std::string figure) {
    std::replace(figure.begin(), figure.end(), '.', DecimalSeparator());
    figure.erase(std::remove(figure.begin(), figure.end(), ' '), figure.end());
    return text.find(figure) != std::string::npos;
}

// "value ± U" of a figure the command line gives with its expanded uncertainty: U with two
// significant digits (as printf's "%.1e" rounds it), the value to U's last decimal, never
// fewer decimals than Normal; Normal when U would need more than Normal + 4.
std::string WithU(double value, double u, int normal) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1e", u);
    const int exponent = std::atoi(std::strchr(text, 'e') + 1);
    const int wanted = u > 0 ? 1 - exponent : normal;
    const int decimals = wanted > normal + 4 ? normal : std::max(wanted, normal);
    std::snprintf(text, sizeof text, "%.*f \u00b1 %.*f", decimals, value, decimals, u);
    return text;
}

} // namespace

// Saving over FNextFile when the disk holds no more than a few bytes fails with a message
// that says so, and the file saved before is still there, whole.
void TCircleScreensTest::SaveOnAFullDiskKeepsTheFile(TCircleMeasurementFrame* frame) {
    const std::string before = ReadFile(FNextFile);
    QString message;
    {
        const TFileSizeLimit full(512);
        QVERIFY(full.Active());
        AnswerNextMessageBox(QMessageBox::Ok, &message);
        QTest::mouseClick(frame->btnSave, Qt::LeftButton);
    }
    QVERIFY2(message.startsWith(QStringLiteral("Error occurs\nThe disk is full.")),
             qPrintable(message));
    QCOMPARE(frame->lblMeasurementState->text(), QStringLiteral("Error occurs"));
    QVERIFY(ReadFile(FNextFile) == before);
    QCOMPARE(QDir(QString::fromStdString(FNextFile.parent_path().string())).count(), 3u);
}

// The report of the axial run just saved and loaded holds the name of the measurement and
// the figures kyr5-cli evaluate prints for the saved file: the centres of every series and
// the axial error.
void TCircleScreensTest::ReportOfTheSavedFile(TCircleMeasurementFrame* frame) {
    const nlohmann::json evaluated = EvaluatedByTheCommandLine(FNextFile);
    const std::string text = ReportText(frame);
    QVERIFY(text.find("Axialmeasurement") != std::string::npos);
    QCOMPARE(evaluated["series"].size(), std::size_t{3});
    // The centres (in mm, shown in micrometres) follow with their uncertainties.
    const std::string axialError =
        "Axialerror:" +
        WithU(evaluated["tilt_mm_per_m"]["total"].get<double>(),
              evaluated["tilt_mm_per_m"]["total_u_k2"].get<double>(), 3) +
        "mm/m(k=2)";
    QVERIFY2(Holds(text, axialError), axialError.c_str());
    UncertaintiesAsTheCommandLine(frame, evaluated, 1000.0, text, true);
}

// The centres in the grid and the report, and the tilts in the result label, as "value ± U"
// from what kyr5-cli evaluate gives for the same file (centres in micrometres with at least
// one decimal, tilts in mm/m with at least three).
void TCircleScreensTest::UncertaintiesAsTheCommandLine(TCircleMeasurementFrame* frame,
                                                       const nlohmann::json& evaluated,
                                                       double toMicrometres,
                                                       const std::string& report, bool withTilts) {
    const QTableWidget* grid = frame->strngrdResult;
    QTRY_COMPARE(Cell(grid, 0, 3), QStringLiteral("Tool axis 2 error [µm]\n\u00b1 U (k = 2)"));
    int row = 0;
    for (const auto& series : evaluated["series"]) {
        ++row;
        const std::tuple<int, const char*, const char*> columns[] = {
            {2, "centre_x", "centre_x_u_k2"}, {3, "centre_y", "centre_y_u_k2"}};
        for (const auto& [column, key, uKey] : columns) {
            const std::string figure = WithU(series[key].get<double>() * toMicrometres,
                                             series[uKey].get<double>() * toMicrometres, 1);
            // The grid may still be redrawn after the screenshots' change of language.
            const auto shown = [&] {
                std::string text = Cell(grid, row, column).toStdString();
                std::replace(text.begin(), text.end(), DecimalSeparator(), '.');
                return text;
            };
            QTRY_VERIFY2(shown() == figure, (shown() + " / " + figure).c_str());
            QVERIFY2(Holds(report, figure), figure.c_str());
        }
    }
    const QString label = frame->lblResult->text();
    // Turns at one position give no centre trend: the tilts stand without an uncertainty.
    if (!withTilts) {
        QVERIFY2(!label.contains(QStringLiteral("\u00b1")), qPrintable(label));
        return;
    }
    const std::tuple<const char*, const char*, const char*> tilts[] = {
        {"Total error", "total", "total_u_k2"},
        {"Tool axis 1 error", "axis_1", "axis_1_u_k2"},
        {"Tool axis 2 error", "axis_2", "axis_2_u_k2"}};
    for (const auto& [name, key, uKey] : tilts) {
        const auto match = QRegularExpression(QString::fromLatin1(name) +
                                              QStringLiteral(" (-?[0-9,]+ \u00b1 [0-9,]+) "
                                                             "mm/m \\(k = 2\\)"))
                               .match(label);
        QVERIFY2(match.hasMatch(), qPrintable(label));
        std::string shown = match.captured(1).toStdString();
        std::replace(shown.begin(), shown.end(), DecimalSeparator(), '.');
        QCOMPARE(shown, WithU(evaluated["tilt_mm_per_m"][key].get<double>(),
                              evaluated["tilt_mm_per_m"][uKey].get<double>(), 3));
    }
}

void TCircleScreensTest::circularAutomaticRunShowsBothTurnsAndTheOvality() {
    StartWindow(CircularScenario());
    // In service mode the automatic cut keeps its recording for the service tools.
    SetServiceMode(true);
    ConnectDetector();
    QTest::mouseClick(FForm->MethodChoice()->findChild<QToolButton*>("btnBallBar"), Qt::LeftButton);
    TCircularMeasurementAllFrame* frame = FForm->CircularFrame();
    QVERIFY(frame != nullptr);
    QCOMPARE(FForm->Pages()->currentWidget()->objectName(), QStringLiteral("Circular"));
    QCOMPARE(FForm->Manager().CircularController(), &frame->Controller());
    QCOMPARE(frame->pgcMeasurement->currentWidget(), frame->tbshtStatistic);
    QVERIFY(!frame->CheckBox1->isChecked());

    frame->pgcMeasurement->setCurrentWidget(frame->tbshtGCodeGenerator);
    QTest::mouseClick(frame->MeasurementTypeRadioGroup->Item(0), Qt::LeftButton);
    QTest::mouseClick(frame->btnNext, Qt::LeftButton);
    QCOMPARE(frame->Controller().MeasurementConfig().PointCaptureMethod(), pcm_auto);
    QVERIFY(!frame->IsInstructionShown());

    QVERIFY(RunTo(500));
    QTest::mouseClick(frame->btnStartStop, Qt::LeftButton);
    QCOMPARE(frame->Controller().MeasurementState(), _ms_measuring);
    QVERIFY(RunTo(FSet->Machine().DurationMs() - 500));
    QTest::mouseClick(frame->btnStartStop, Qt::LeftButton);

    // Two turns, each a series: the polar chart holds both and the zero circle.
    QTRY_COMPARE(frame->strngrdResult->rowCount(), 3);
    QCOMPARE(frame->chtPolar->DrawnSeriesCount(), 3);
    QCOMPARE(frame->chtPolar->ErrorZoneSeriesCount(), 0);
    // The 2 um ovality stands in the grid's circular deviation of both turns.
    for (int row = 1; row <= 2; ++row) {
        const double deviation = Number(Cell(frame->strngrdResult, row, 4));
        QVERIFY2(deviation > 1.8 && deviation < 2.8,
                 qPrintable(Cell(frame->strngrdResult, row, 4)));
    }
    QVERIFY(!frame->lblResult->text().contains(QStringLiteral("Averaging applied")));
    SaveScreenshots(QStringLiteral("circular"));

    // Saved, the run's report holds the circular deviation of both turns that kyr5-cli
    // evaluate gives for the file (micrometres, one decimal).
    QTemporaryDir saved;
    FNextFile = std::filesystem::path(saved.path().toStdString()) / "circle.kyr1";
    QTest::mouseClick(frame->btnSave, Qt::LeftButton);
    QVERIFY(std::filesystem::exists(FNextFile));
    const nlohmann::json evaluated = EvaluatedByTheCommandLine(FNextFile);
    QVERIFY(evaluated["mode"] == "circular");
    QCOMPARE(evaluated["series"].size(), std::size_t{2});
    const std::string text = ReportText(frame);
    QVERIFY(text.find("Circularmeasurement") != std::string::npos);
    for (const auto& series : evaluated["series"]) {
        char figure[32];
        std::snprintf(figure, sizeof figure, "%.1f", series["circular_deviation"].get<double>());
        QVERIFY2(Holds(text, figure), figure);
    }
    UncertaintiesAsTheCommandLine(frame, evaluated, 1.0, text, false);

    // The service tools: the recording saved with every digit, loaded back and cut again.
    frame->pgcMeasurement->setCurrentWidget(frame->tbshtGCodeGenerator);
    QTest::mouseClick(frame->btnNext, Qt::LeftButton);
    QVERIFY(frame->InformationTab->isTabVisible(frame->InformationTab->indexOf(frame->tsService)));
    QTemporaryDir folder;
    FNextFile = std::filesystem::path(folder.path().toStdString()) / "recording.txt";
    QTest::mouseClick(frame->btnServiceSave, Qt::LeftButton);
    QVERIFY(std::filesystem::file_size(FNextFile) > 1000);
    QTest::mouseClick(frame->btnServiceLoad, Qt::LeftButton);
    QChart* chart = frame->DebugChart->chart();
    QCOMPARE(chart->series().size(), 2);
    QCOMPARE(chart->series().at(0)->name(), QStringLiteral("X"));
    const std::size_t before = frame->Controller().SeriesCount();
    QTest::mouseClick(frame->btnServiceCalculate, Qt::LeftButton);
    // X, Y, both differences, the two thresholds and a line at every cut.
    QVERIFY2(chart->series().size() > 6, qPrintable(QString::number(chart->series().size())));
    QCOMPARE(frame->Controller().SeriesCount(), before + 2);
    SetServiceMode(false);
}

void TCircleScreensTest::startingWithoutDetectorShowsTheNotice() {
    StartWindow(AxialManualScenario());
    QTest::mouseClick(FForm->MethodChoice()->findChild<QToolButton*>("btnAxial"), Qt::LeftButton);
    TAxialMeasurementAllFrame* frame = FForm->AxialFrame();
    QTest::mouseClick(frame->btnExecuteMeasurement, Qt::LeftButton);
    QTest::mouseClick(frame->btnNext, Qt::LeftButton);
    QString notice;
    HandleNextModal([&notice](QDialog*) { notice = ModalDialogText(); });
    QTest::mouseClick(frame->btnStartStop, Qt::LeftButton);
    QVERIFY2(notice.contains(QStringLiteral("Please connect the detector")), qPrintable(notice));
    QCOMPARE(FForm->Manager().AxialController().MeasurementState(), _ms_standby);
}

// With KYR5_SCREENSHOT_DIR set, the window with the screen's tabs at two sizes.
void TCircleScreensTest::SaveScreenshots(const QString& name) {
    const QString folder = qEnvironmentVariable("KYR5_SCREENSHOT_DIR");
    if (folder.isEmpty()) {
        return;
    }
    QDir().mkpath(folder);
    auto* frame = qobject_cast<TCircleMeasurementFrame*>(
        FForm->Pages()->currentWidget()->findChild<TCircleMeasurementFrame*>());
    const QSize sizes[] = {{1920, 1080}, {1280, 720}};
    for (const QSize& size : sizes) {
        FForm->resize(size);
        for (int tab = 0; tab < frame->InformationTab->count(); ++tab) {
            if (!frame->InformationTab->isTabVisible(tab)) {
                continue;
            }
            frame->InformationTab->setCurrentIndex(tab);
            for (int sub = 0; sub < (tab == 1 ? 2 : 1); ++sub) {
                if (tab == 1) {
                    frame->ToolPositionTabs->setCurrentIndex(sub);
                }
                QTest::qWait(50);
                frame->View().DrawNow();
                FForm->grab().save(QStringLiteral("%1/%2-%3x%4-tab%5%6.png")
                                       .arg(folder, name)
                                       .arg(size.width())
                                       .arg(size.height())
                                       .arg(tab)
                                       .arg(sub));
            }
        }
        frame->pgcMeasurement->setCurrentWidget(frame->tbshtGCodeGenerator);
        QTest::qWait(50);
        FForm->grab().save(QStringLiteral("%1/%2-%3x%4-setup.png")
                               .arg(folder, name)
                               .arg(size.width())
                               .arg(size.height()));
        frame->pgcMeasurement->setCurrentWidget(frame->tbshtStatistic);
    }
    FForm->Manager().Lang().SetLanguage("de");
    FForm->Translate();
    FForm->resize(1280, 720);
    frame->InformationTab->setCurrentWidget(frame->tsData);
    QTest::qWait(50);
    frame->View().DrawNow();
    FForm->grab().save(QStringLiteral("%1/%2-de-1280x720-data.png").arg(folder, name));
    FForm->Manager().Lang().SetLanguage("en");
    FForm->Translate();
}

int RunCircleScreensTests(int argc, char** argv) {
    TCircleScreensTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace kyr5::test

#include "CircleScreensTest.moc"
