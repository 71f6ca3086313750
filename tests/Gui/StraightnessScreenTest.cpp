// The straightness screen driven by clicks on the simulated set, through the real link
// threads. The simulated machine runs on the test's clock, so the travel lies where the
// test puts it; the countdown is ticked by the test.
#include <cmath>
#include <fstream>
#include <memory>
#include <numbers>

#include <QChart>
#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QXYSeries>

#include "Axial/AxialMeasController.h"
#include "Axial/qt/AxialMeasurementAllFrame.h"
#include "Common/qt/QtMainLoop.h"
#include "Connection/ConnectionGlobal/Connection.h"
#include "Converter/ConverterUnit.h"
#include "Device/2D.h"
#include "Evaluation/AirNoiseCanceling.h"
#include "Files/GlobalConfig.h"
#include "Files/MeasurementDataFiles.h"
#include "Files/ScriptedDialog.h"
#include "GuiTestSupport.h"
#include "Lang/Lang.h"
#include "Measurement/qt/RadioGroup.h"
#include "Measurement/qt/TrajectoryChart.h"
#include "Records/MeasurementData.h"
#include "Shell/qt/ConnectionPanelFrame.h"
#include "Shell/qt/MainForm.h"
#include "Shell/qt/MethodChoiceFrame.h"
#include "SimulatedWindowTest.h"
#include "Simulator/ScenarioBuilder.h"
#include "Simulator/SimulatedSet.h"
#include "Simulator/SimulatorPhyLayer.h"
#include "Straightness/ReferenceFit.h"
#include "Straightness/qt/RelationSettingsForm.h"
#include "Straightness/qt/StraightnessFrame.h"
#include "Straightness/qt/StraightnessView.h"

namespace kyr5::test {

namespace {

constexpr double kNoise = 0.2; // micrometres

// The axis under test: a slope and a profile in both planes (micrometres, positions in mm).
TLinearGeometry Axis() {
    TLinearGeometry g;
    g.StartX = 300;
    g.StartY = -200;
    g.SlopeX = 0.012;
    g.SlopeY = -0.020;
    g.ProfileX = {{12.0, 80, 20}, {3.0, 37, 0}};
    g.ProfileY = {{8.0, 60, 60}};
    return g;
}

double Spot(const TLinearGeometry& g, bool x, double s) {
    double v = x ? g.StartX + g.SlopeX * s : g.StartY + g.SlopeY * s;
    for (const TProfileTerm& t : x ? g.ProfileX : g.ProfileY) {
        v += t.Amplitude *
             std::sin(2 * std::numbers::pi * s / t.PeriodMm + t.PhaseDeg * std::numbers::pi / 180);
    }
    return v;
}

// The points a trajectory chart draws (its data line is the second series).
QList<QPointF> ChartPoints(TTrajectoryChart* chart) {
    const auto series = chart->Chart()->series();
    return series.size() < 2 ? QList<QPointF>{} : static_cast<QXYSeries*>(series[1])->points();
}

} // namespace

class TStraightnessScreenTest final : public TSimulatedWindowTest {
    Q_OBJECT

private slots:
    void cleanup();
    void semiAutomaticRunShowsWhatTheEvaluationGivesAndTheInjectedProfile();
    void loadedFileFollowsTheRelationSettingsAndTheUnits();
    void aFileNamedOnTheCommandLineOpensInItsScreen();

private:
    void StartWindow(const TScenario& scenario);
    void SaveScreenshots(TTStraightnessFrame* frame);
};

void TStraightnessScreenTest::StartWindow(const TScenario& scenario) {
    TMainForm::TOptions options;
    ScriptStraightnessDialogs(options);
    ShowWindow(scenario, std::move(options));
    ConnectDetector();
    // The window sends its start-stream once more after the connection; let it go out
    // before the screen asks for its own rate, as a user's pace would.
    QVERIFY(RunTo(500));
}

void TStraightnessScreenTest::cleanup() {
    CloseWindow();
}

void TStraightnessScreenTest::semiAutomaticRunShowsWhatTheEvaluationGivesAndTheInjectedProfile() {
    const TLinearGeometry g = Axis();
    StartWindow(TScenarioBuilder("straightness-screen")
                    .Seed(11)
                    .Linear(g)
                    .Noise(kNoise)
                    .Hold(3000)
                    .Travel(1, 300, 1000)
                    .Hold(3000)
                    .Build());
    QTest::mouseClick(FForm->MethodChoice()->findChild<QToolButton*>("btnStraightness"),
                      Qt::LeftButton);
    TTStraightnessFrame* frame = FForm->StraightnessFrame();
    QVERIFY(frame != nullptr);
    QCOMPARE(frame->pgcMeasurement->currentWidget(), frame->tbshtGCodeGenerator);
    // The default set-up: semi-automatic, "Automatic" not offered, feed shown, step hidden.
    QCOMPARE(frame->rgMeasurementMethod->ItemIndex(), 1);
    QVERIFY(!frame->rgMeasurementMethod->Item(0)->isEnabled());
    QVERIFY(frame->LinearFeedRateEdt->isVisibleTo(frame));
    QVERIFY(!frame->StepEdt->isVisibleTo(frame));
    QCOMPARE(frame->txtZ11->text(), QStringLiteral("Start Point  Abs: Z [mm]"));
    for (QWidget* control : frame->findChildren<QWidget*>()) {
        // A spin box's editor is named by its spin box.
        if (qobject_cast<QAbstractSpinBox*>(control->parentWidget()) != nullptr) {
            continue;
        }
        if (control->isVisibleTo(frame) && control->focusPolicy() != Qt::NoFocus) {
            QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
        }
    }

    // Set-up: 300 mm at 1000 mm/min.
    frame->StartPositionEdt->setValue(0);
    frame->StopPositionEdt->setValue(300);
    frame->LinearFeedRateEdt->setValue(1000);
    QCOMPARE(frame->txtDistance->text(), QStringLiteral("Distance: 300,000"));
    SaveScreenshots(frame);
    QTest::mouseClick(frame->btnNext, Qt::LeftButton);
    QCOMPARE(frame->pgcMeasurement->currentWidget(), frame->tbshtStatistic);
    QVERIFY(!frame->InformationTab->isTabVisible(1)); // "Data": manual capture only
    QVERIFY(!frame->btnCapturePointMeas->isVisibleTo(frame));
    TStraightnessView& view = frame->View();
    QCOMPARE(view.Controller().MeasurementConfig().EndPosition(), 300.0);
    QCOMPARE(view.Controller().MeasurementConfig().LinearFeedRate(), 1000.0);
    QCOMPARE(frame->lblMeasurementState->text(),
             QStringLiteral("After measurement is started, wait till the timer counts to 0 and "
                            "run program on machine."));

    // Start the countdown, let the machine come to shortly before its travel, then tick the
    // countdown out here; nothing else runs between the ticks.
    QTest::mouseClick(frame->btnStartStopMeas, Qt::LeftButton);
    QVERIFY(view.IsCountingDown());
    QVERIFY(!view.Controller().isMeasuring());
    QVERIFY(!frame->btnSaveFile->isEnabled());
    QCOMPARE(frame->lblMeasurementState->text(), QStringLiteral("Please Wait: 10,0"));
    QVERIFY(RunTo(2750));
    QVERIFY(!view.Controller().isMeasuring());
    int ticks = 0;
    double before = view.TimerValue();
    while (view.IsCountingDown() && ticks <= 100) {
        view.OnCountdownTick();
        ++ticks;
        if (view.IsCountingDown()) {
            QVERIFY(std::abs(before - view.TimerValue() - 0.1) < 1e-9);
            QVERIFY(frame->lblMeasurementState->text().startsWith(QStringLiteral("Please Wait: ")));
            before = view.TimerValue();
        }
    }
    QVERIFY(!view.IsCountingDown());
    QVERIFY(view.Controller().isMeasuring());
    QVERIFY(RunTo(3000 + 18000 + 1000));
    QTRY_COMPARE_WITH_TIMEOUT(frame->lblMeasurementState->text(),
                              QStringLiteral("Measurement has finished"), kWaitMs);
    QVERIFY(!view.Controller().isMeasuring());
    QVERIFY(frame->btnSaveFile->isEnabled());
    QCOMPARE(view.Controller().Serie().size(), std::size_t{180});

    // Save, then evaluate the saved file as the command line does: the weak noise
    // reduction, then both profiles referred to the end-points line.
    QTemporaryDir folder;
    FNextFile = QDir(folder.path()).filePath("run.kyr4").toStdString();
    QTest::mouseClick(frame->btnSaveFile, Qt::LeftButton);
    QVERIFY(std::filesystem::exists(FNextFile));
    TMeasurementConfig config(_mt_straightness);
    TMeasurementData data;
    QVERIFY(ImportData::Execute(FNextFile, config, data));
    QCOMPARE(data.Serie.size(), std::size_t{180});
    TAirNoiseCanceling reducer;
    TPointList reduced;
    QVERIFY(reducer.Reduce(data.Serie, TairAlpha::_a_low, 0, reduced));
    std::vector<TPointList> expected;
    TEvaluationError error = TEvaluationError::_ee_none;
    QVERIFY(FitRunReferences(0, reduced, expected, error));

    TTrajectoryChart* charts[2] = {frame->chtXCoordinates, frame->chtYCoordinates};
    for (std::size_t plane = 0; plane < 2; ++plane) {
        const QList<QPointF> shown = ChartPoints(charts[plane]);
        QCOMPARE(static_cast<std::size_t>(shown.size()), expected[plane].size());
        QVERIFY(charts[plane]->IsZeroLineVisible());
        double sumSq = 0;
        for (qsizetype k = 0; k < shown.size(); ++k) {
            const TDPoint3D& e = expected[plane][static_cast<std::size_t>(k)];
            // Positions in mm, deviations in micrometres.
            QVERIFY(std::abs(shown[k].x() - e.X) < 1e-9);
            // The file keeps 0.01 um; the in-memory run was shown.
            QVERIFY2(
                std::abs(shown[k].y() - e.Y * 1000) < 0.02,
                qPrintable(QStringLiteral("%1: %2 %3").arg(k).arg(shown[k].y()).arg(e.Y * 1000)));
            // The injected profile less its end-points line, at the same position.
            const double s = e.X;
            const double first = Spot(g, plane == 0, 0),
                         last = Spot(g, plane == 0, 300 * 179.0 / 180);
            const double line = first + (last - first) * s / (300 * 179.0 / 180);
            const double d = shown[k].y() - (Spot(g, plane == 0, s) - line);
            sumSq += d * d;
        }
        // The noise, the weak smoothing's lag (below 0.7 um on this profile) and what both
        // move the end points by.
        const double rms = std::sqrt(sumSq / static_cast<double>(shown.size()));
        QVERIFY2(rms < 1.5, qPrintable(QString::number(rms)));
    }
    // The result line: the straightness of both planes in micrometres.
    const QString result = frame->lblResult->text();
    QRegularExpression numbers(QStringLiteral("X ([-0-9.,]+)  Y ([-0-9.,]+)"));
    const auto match = numbers.match(result);
    QVERIFY2(match.hasMatch(), qPrintable(result));
    for (int plane = 0; plane < 2; ++plane) {
        const double shownValue = match.captured(plane + 1).replace(',', '.').toDouble();
        const double value = ProfileStraightness(expected[static_cast<std::size_t>(plane)]) * 1000;
        // Shown to 0.1 um; the file keeps 0.01 um.
        QVERIFY2(std::abs(shownValue - value) < 0.07, qPrintable(result));
        QVERIFY(value > 10); // the injected profile is far above the noise
    }
    // Beside it, the expanded uncertainty of each plane, as the controller evaluated it:
    // above zero (the simulated spot scatters) and far below the injected profile.
    const QString uText = frame->lblResultUncertainty->text();
    const auto uMatch =
        QRegularExpression(QStringLiteral("^Uncertainty \u00b1 U \\(k = 2\\): X ([-0-9.,]+)  "
                                          "Y ([-0-9.,]+) \\[µm\\]$"))
            .match(uText);
    QVERIFY2(uMatch.hasMatch(), qPrintable(uText));
    const std::vector<TProfileUncertainty> u = view.Controller().FinishedUncertainty();
    QCOMPARE(u.size(), std::size_t{2});
    for (int plane = 0; plane < 2; ++plane) {
        const double shownU = uMatch.captured(plane + 1).replace(',', '.').toDouble();
        const double expectedU = 2.0 * u[static_cast<std::size_t>(plane)].Straightness * 1000;
        QVERIFY2(std::abs(shownU - expectedU) < 0.051, qPrintable(uText));
        QVERIFY2(shownU > 0.0, qPrintable(uText)); // two digits of U, never a bare 0,0
        QVERIFY2(expectedU > 0.0 && expectedU < 10.0, qPrintable(uText));
    }
    SaveScreenshots(frame);
}

// A loaded file is evaluated at once; the relation settings change the reference line of
// the shown profiles and the result, and imperial units change every shown number.
void TStraightnessScreenTest::loadedFileFollowsTheRelationSettingsAndTheUnits() {
    StartWindow(TScenarioBuilder("straightness-load").Hold(2000).Build());
    // A run of 61 points over 300 mm: a slope, a bow and a wave in X, a slope and a bow in
    // Y (millimetres, as the files keep them).
    TMeasurementConfig config(_mt_straightness);
    config.SetEndPosition(300);
    TMeasurementData data;
    for (int k = 0; k <= 60; ++k) {
        const double s = 5.0 * k;
        const double u = s / 300;
        data.Serie.push_back(TDPoint3D(0.004 * u + 0.012 * u * (1 - u) +
                                           0.002 * std::sin(2 * std::numbers::pi * s / 75),
                                       -0.006 * u - 0.008 * u * (1 - u), s));
    }
    QTemporaryDir folder;
    FNextFile = QDir(folder.path()).filePath("profile.kyr4").toStdString();
    QVERIFY(ExportData::Execute(FNextFile, config, data));

    QTest::mouseClick(FForm->MethodChoice()->findChild<QToolButton*>("btnStraightness"),
                      Qt::LeftButton);
    TTStraightnessFrame* frame = FForm->StraightnessFrame();
    QVERIFY(frame != nullptr);
    QTest::mouseClick(frame->LoadFile, Qt::LeftButton);
    QCOMPARE(frame->pgcMeasurement->currentWidget(), frame->tbshtStatistic);
    TStraightnessView& view = frame->View();
    QCOMPARE(view.Controller().Serie().size(), std::size_t{61});

    // Each row: the relation settings chosen in the dialog, then the profiles the screen
    // must show, evaluated here from the file's points.
    struct TCase {
        int Method;
        bool Averaging;
    };
    const TCase cases[] = {{1, false}, {2, false}, {0, true}};
    for (const TCase& row : cases) {
        HandleNextModal([&row](QDialog* dialog) {
            auto* form = qobject_cast<TRelationSettingsForm*>(dialog);
            QVERIFY(form != nullptr);
            form->rgMethodChoice1->SetItemIndex(row.Method);
            form->Avrg->setChecked(row.Averaging);
            QTest::mouseClick(form->btnNext1, Qt::LeftButton);
        });
        QTest::mouseClick(frame->SettingsBtn, Qt::LeftButton);
        TPointList source = data.Serie;
        if (row.Averaging) {
            TAirNoiseCanceling reducer;
            QVERIFY(reducer.Reduce(data.Serie, TairAlpha::_a_low, 0, source));
        }
        std::vector<TPointList> expected;
        TEvaluationError error = TEvaluationError::_ee_none;
        QVERIFY(FitRunReferences(row.Method, source, expected, error));
        QCOMPARE(view.Evaluated().size(), std::size_t{2});
        for (std::size_t plane = 0; plane < 2; ++plane) {
            const QList<QPointF> shown =
                ChartPoints(plane == 0 ? frame->chtXCoordinates : frame->chtYCoordinates);
            QCOMPARE(static_cast<std::size_t>(shown.size()), expected[plane].size());
            for (qsizetype k = 0; k < shown.size(); ++k) {
                QVERIFY(std::abs(shown[k].y() -
                                 expected[plane][static_cast<std::size_t>(k)].Y * 1000) < 1e-6);
            }
        }
        const QString result = frame->lblResult->text();
        const auto match =
            QRegularExpression(QStringLiteral("X ([-0-9.,]+)  Y ([-0-9.,]+) \\[")).match(result);
        QVERIFY2(match.hasMatch(), qPrintable(result));
        for (int plane = 0; plane < 2; ++plane) {
            const double value =
                ProfileStraightness(expected[static_cast<std::size_t>(plane)]) * 1000;
            QVERIFY2(std::abs(Number(match.captured(plane + 1)) - value) < 0.051,
                     qPrintable(QStringLiteral("method %1: %2, expected %3")
                                    .arg(row.Method)
                                    .arg(result)
                                    .arg(value)));
        }
    }

    // Imperial units: the result in mils (25.4 um each).
    const double metric = ProfileStraightness(view.Evaluated()[0]) * 1000;
    TGlobalConfig& units = FForm->Manager().GlobalConfig();
    units.SetUnitSystem(TUnitSystem::_imperial);
    units.update();
    const TUnitConverterBase& converter = FForm->Manager().RawValueConverter();
    const QString deviationUnit =
        QString::fromStdString(converter.UnitToStr(units.DistanceDeviationDisplayUnit()));
    QCOMPARE(units.DistanceDeviationDisplayUnit(), TUnit::_mils);
    QTRY_VERIFY2(frame->lblResult->text().endsWith(QStringLiteral("[%1]").arg(deviationUnit)),
                 qPrintable(frame->lblResult->text()));
    const auto imperial =
        QRegularExpression(QStringLiteral("X ([-0-9.,]+)  Y")).match(frame->lblResult->text());
    QVERIFY(imperial.hasMatch());
    QVERIFY2(std::abs(Number(imperial.captured(1)) - metric / 25.4) < 0.006,
             qPrintable(frame->lblResult->text()));
    units.SetUnitSystem(TUnitSystem::_metric);
    units.update();
    QTRY_VERIFY(frame->lblResult->text().endsWith(QStringLiteral("[µm]")));
}

// What a double-click in the file manager does: the file opens in its measurement's screen,
// loaded; a file that is not a measurement says so and opens nothing.
void TStraightnessScreenTest::aFileNamedOnTheCommandLineOpensInItsScreen() {
    StartWindow(TScenarioBuilder("open-file").Hold(2000).Build());
    TMeasurementConfig config(_mt_straightness);
    config.SetEndPosition(100);
    TMeasurementData data;
    for (int k = 0; k <= 20; ++k) {
        data.Serie.push_back(TDPoint3D(0.001 * k, -0.002 * k + 0.003 * (k % 3), 5.0 * k));
    }
    QTemporaryDir folder;
    const std::filesystem::path straightness =
        QDir(folder.path()).filePath("run.kyr4").toStdString();
    QVERIFY(ExportData::Execute(straightness, config, data));
    QVERIFY(FForm->OpenMeasurementFile(straightness));
    TTStraightnessFrame* frame = FForm->StraightnessFrame();
    QVERIFY(frame != nullptr);
    QCOMPARE(frame->pgcMeasurement->currentWidget(), frame->tbshtStatistic);
    QCOMPARE(frame->View().Controller().Serie().size(), std::size_t{21});
    QVERIFY(frame->lblResult->text().startsWith(QStringLiteral("Straightness: X ")));

    // An axial file: the axial screen with its two series.
    const std::filesystem::path axial =
        std::filesystem::path(KYR5_TEST_DATA_DIR) / "Cli" / "two_series.kyr1";
    QVERIFY(FForm->OpenMeasurementFile(axial));
    QVERIFY(FForm->AxialFrame() != nullptr && FForm->AxialFrame()->isVisible());
    QCOMPARE(FForm->Manager().AxialController().SeriesCount(), std::size_t{2});

    // Not a measurement file: a message, nothing opened, no dialog left answered.
    const std::filesystem::path text = QDir(folder.path()).filePath("notes.kyr1").toStdString();
    std::ofstream(text) << "not a measurement";
    QString message;
    AnswerNextMessageBox(QMessageBox::Ok, &message);
    QVERIFY(!FForm->OpenMeasurementFile(text));
    QVERIFY2(message.contains(QStringLiteral("not a measurement file")), qPrintable(message));
}

// With KYR5_SCREENSHOT_DIR set: the set-up or measurement page at two sizes, one German.
void TStraightnessScreenTest::SaveScreenshots(TTStraightnessFrame* frame) {
    const bool results = frame->pgcMeasurement->currentWidget() == frame->tbshtStatistic;
    SaveWindowScreenshots(results ? QStringLiteral("straightness-results")
                                  : QStringLiteral("straightness-setup"));
}

int RunStraightnessScreenTests(int argc, char** argv) {
    TStraightnessScreenTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace kyr5::test

#include "StraightnessScreenTest.moc"
