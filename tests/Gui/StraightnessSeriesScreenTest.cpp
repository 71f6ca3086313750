// The series straightness screen driven by clicks on the simulated set: an automatic capture
// started by the machine's signalling move, on the test's clock.
#include <cmath>
#include <memory>
#include <numbers>

#include <QChart>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QXYSeries>

#include "Common/qt/QtMainLoop.h"
#include "Connection/ConnectionGlobal/Connection.h"
#include "Device/2D.h"
#include "Files/GlobalConfig.h"
#include "Files/ScriptedDialog.h"
#include "GuiTestSupport.h"
#include "Lang/Lang.h"
#include "Measurement/qt/RadioGroup.h"
#include "Measurement/qt/TrajectoryChart.h"
#include "Shell/qt/ConnectionPanelFrame.h"
#include "Shell/qt/MainForm.h"
#include "SimulatedWindowTest.h"
#include "Simulator/ScenarioBuilder.h"
#include "Simulator/SimulatedSet.h"
#include "Simulator/SimulatorPhyLayer.h"
#include "Straightness/StraightnessMeasController.h"
#include "Straightness/qt/RelationSettings.h"
#include "Straightness/qt/StraightnessAllFrame.h"
#include "Straightness/qt/StraightnessMeasView.h"

namespace kyr5::test {

namespace {

QList<QPointF> ChartPoints(TTrajectoryChart* chart) {
    const auto series = chart->Chart()->series();
    return series.size() < 2 ? QList<QPointF>{} : static_cast<QXYSeries*>(series[1])->points();
}

} // namespace

class TStraightnessSeriesScreenTest final : public TSimulatedWindowTest {
    Q_OBJECT

private slots:
    void cleanup();
    void automaticRunStartsWithTheSignallingMoveAndShowsItsPoints();
    void manualCaptureTakesOnePointPerStageAndUnsavedDataAreKept();

private:
    void StartWindow(const TScenario& scenario);
    void SaveScreenshots();
};

void TStraightnessSeriesScreenTest::StartWindow(const TScenario& scenario) {
    TMainForm::TOptions options;
    ScriptStraightnessDialogs(options);
    ShowWindow(scenario, std::move(options));
    ConnectDetector();
    QVERIFY(RunTo(500));
}

void TStraightnessSeriesScreenTest::cleanup() {
    CloseWindow();
}

// The machine waits, moves the spot 900 um sideways and back, dwells and travels 100 mm at
// 600 mm/min: the controller plans 100 points and starts them itself after the way back.
void TStraightnessSeriesScreenTest::automaticRunStartsWithTheSignallingMoveAndShowsItsPoints() {
    TLinearGeometry g;
    g.StartX = 200;
    g.StartY = -100;
    g.SlopeX = 0.05;
    g.SlopeY = -0.03;
    g.ProfileX = {{6.0, 50, 0}};
    StartWindow(TScenarioBuilder("straightness-series")
                    .Seed(5)
                    .Linear(g)
                    .Noise(0.1)
                    .Hold(2000)
                    .SignalMove(900, 0, 1200)
                    .Hold(1000)
                    .Travel(1, 100, 600)
                    .Hold(3000)
                    .Build());
    FForm->SelectPageByName(QStringLiteral("StraightnessSeries"));
    TStraightnessAllFrame* frame = FForm->StraightnessSeriesFrame();
    QVERIFY(frame != nullptr);
    QVERIFY(frame->isVisible());
    QCoreApplication::processEvents(); // lays the page out before it is clicked
    TStraightnessMeasController& controller = FForm->Manager().StraightnessController();

    // Set-up by clicks: automatic, 0 to 100 mm at 600 mm/min.
    // On its indicator: the button is as wide as its group.
    QRadioButton* automatic = frame->rgMeasurementMethod->Item(0);
    QTest::mouseClick(automatic, Qt::LeftButton, {}, QPoint(8, automatic->height() / 2));
    QCOMPARE(frame->rgMeasurementMethod->ItemIndex(), 0);
    QVERIFY(frame->edtLinearFeedRate->isVisibleTo(frame));
    QVERIFY(!frame->edtStep->isVisibleTo(frame));
    QVERIFY(frame->btnGenerateGCode->isEnabled());
    frame->edtP11Z->setValue(0);
    frame->edtP12Z->setValue(100);
    frame->edtLinearFeedRate->setValue(600);
    QCOMPARE(frame->txtDistance->text(), QStringLiteral("Distance: 100,000"));
    QCOMPARE(frame->txtZ11->text(), QStringLiteral("Start Point  Abs: Z [mm]"));
    // A change of display units shows the same set-up converted; the controller keeps it.
    TGlobalConfig& config = FForm->Manager().GlobalConfig();
    config.SetDistanceDisplayUnit(TUnit::_um);
    config.update();
    QTRY_COMPARE(frame->edtP12Z->value(), 100000.0);
    QCOMPARE(frame->txtZ11->text(), QStringLiteral("Start Point  Abs: Z [µm]"));
    QCOMPARE(controller.MeasurementConfig().EndPosition(), 100.0);
    config.SetDistanceDisplayUnit(TUnit::_mm);
    config.update();
    QTRY_COMPARE(frame->edtP12Z->value(), 100.0);
    QCOMPARE(controller.MeasurementConfig().LinearFeedRate(), 600.0);

    // The noise reduction off: the grid shows the least-squares deviations of the points.
    frame->RelationSettings().Avrg->setChecked(false);
    frame->RelationSettings().accept();
    QVERIFY(!controller.isAveragingSet());

    // Every focusable control has a name (a spin box's or chart's inner parts carry theirs).
    frame->pgcMeasurement->setCurrentWidget(frame->tbshtMeasurement);
    for (QWidget* root : std::initializer_list<QWidget*>{frame, &frame->RelationSettings()}) {
        for (QWidget* control : root->findChildren<QWidget*>()) {
            if (qobject_cast<QAbstractSpinBox*>(control->parentWidget()) != nullptr ||
                control->parentWidget() == frame->strngrdResult ||
                qobject_cast<QAbstractScrollArea*>(control->parentWidget()) != nullptr) {
                continue;
            }
            if (control->focusPolicy() != Qt::NoFocus) {
                QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
            }
        }
    }
    QCOMPARE(controller.MeasurementConfig().PointCaptureMethod(), pcm_auto);
    QCOMPARE(controller.MeasurementConfig().EndPosition(), 100.0);
    QCOMPARE(controller.MeasurementConfig().LinearFeedRate(), 600.0);

    QVERIFY(RunTo(1050));
    QTest::mouseClick(frame->btnStartStop, Qt::LeftButton);
    QCOMPARE(controller.MeasurementState(), _ms_measuring);
    QCOMPARE(controller.AmountOfPoints(), 100LL);
    QCOMPARE(frame->btnStartStop->text(), QStringLiteral("Stop"));
    QVERIFY(!frame->btnSave->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(frame->lblMeasurementState->text(),
                              QStringLiteral("Waiting for the machine's signalling move"), kWaitMs);
    // Out and back, but not yet at the first point.
    QVERIFY(RunTo(4300));
    QTRY_COMPARE_WITH_TIMEOUT(controller.AutoMeasureState(), _mds_as_startMeasure, kWaitMs);
    QCOMPARE(frame->strngrdResult->rowCount(), 0);
    QVERIFY(RunTo(16000));
    QTRY_COMPARE_WITH_TIMEOUT(frame->lblMeasurementState->text(),
                              QStringLiteral("Measurement has finished"), kWaitMs);
    QCOMPARE(controller.LastStopState(), _ms_finished);
    QCOMPARE(frame->btnStartStop->text(), QStringLiteral("Start"));
    QVERIFY(frame->btnSave->isEnabled());
    frame->View().DrawNow();

    const TSeriesDataList series = controller.SnapshotSeries();
    QCOMPARE(series.size(), std::size_t{1});
    QCOMPARE(series[0]->RawPointCount(), std::size_t{100});
    QCOMPARE(frame->strngrdResult->rowCount(), 100);
    TTrajectoryChart* charts[2] = {frame->chtXZ, frame->chtYZ};
    for (int plane = 0; plane < 2; ++plane) {
        const TPointList expected = controller.ResolveStatistic(0, 1, plane).value();
        QCOMPARE(expected.size(), std::size_t{100});
        const QList<QPointF> shown = ChartPoints(charts[plane]);
        QCOMPARE(shown.size(), qsizetype{100});
        for (qsizetype k = 0; k < shown.size(); ++k) {
            const TDPoint3D& e = expected[static_cast<std::size_t>(k)];
            QVERIFY(std::abs(shown[k].x() - e.X) < 1e-9);        // mm
            QVERIFY(std::abs(shown[k].y() - e.Y * 1000) < 1e-6); // um
            const QString cell = frame->strngrdResult->item(static_cast<int>(k), plane + 1)->text();
            // Shown to 0.1 um.
            QVERIFY2(std::abs(QString(cell).replace(',', '.').toDouble() - e.Y * 1000) < 0.051,
                     qPrintable(cell));
        }
        // The points lie 1 mm apart from the start; the profile is far above the noise.
        QCOMPARE(shown.back().x(), 99.0);
    }
    QVERIFY(frame->strngrdResult->horizontalHeaderItem(1)->text() == QStringLiteral("X [µm]"));
    // The relation window's method picks the lists shown; a cancelled choice changes nothing.
    struct TMethodCase {
        int Method;
        bool Accept;
        int Shown;
    };
    const TMethodCase methods[] = {{3, true, 3}, {0, false, 3}, {0, true, 0}, {2, true, 2}};
    for (const TMethodCase& m : methods) {
        QTest::mouseClick(frame->btnSettings, Qt::LeftButton);
        TRelationSettings& dialog = frame->RelationSettings();
        QTRY_VERIFY(dialog.isVisible());
        dialog.rgMethodChoice1->SetItemIndex(m.Method);
        QTest::mouseClick(m.Accept ? dialog.btnOk : dialog.btnCancel, Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        frame->View().DrawNow();
        const TPointList expected = controller.ResolveStatistic(0, m.Shown, 0).value();
        const QList<QPointF> shown = ChartPoints(frame->chtXZ);
        QCOMPARE(static_cast<std::size_t>(shown.size()), expected.size());
        for (qsizetype k = 0; k < shown.size(); ++k) {
            QVERIFY(std::abs(shown[k].y() - expected[static_cast<std::size_t>(k)].Y * 1000) < 1e-6);
        }
    }
    // Raw and fitted profiles differ, so the cases above tell the methods apart.
    QVERIFY(std::abs(controller.ResolveStatistic(0, 3, 0).value().front().Y -
                     controller.ResolveStatistic(0, 0, 0).value().front().Y) > 1e-4);

    // The status line follows the language.
    FForm->Manager().Lang().SetLanguage("de");
    FForm->Translate();
    QCOMPARE(frame->lblMeasurementState->text(), QStringLiteral("Messung beendet"));
    FForm->Manager().Lang().SetLanguage("en");
    FForm->Translate();
    SaveScreenshots();

    // Saved through the dialog, cleared, loaded again: the same 100 points are shown.
    QTemporaryDir folder;
    FNextFile = QDir(folder.path()).filePath("series.kyr4").toStdString();
    QTest::mouseClick(frame->btnSave, Qt::LeftButton);
    QVERIFY(std::filesystem::exists(FNextFile));
    QTest::mouseClick(frame->btnClear, Qt::LeftButton);
    frame->View().DrawNow();
    QCOMPARE(controller.SeriesCount(), std::size_t{0});
    QCOMPARE(frame->strngrdResult->rowCount(), 0);
    QCOMPARE(ChartPoints(frame->chtXZ).size(), qsizetype{0});
    QTest::mouseClick(frame->btnLoad, Qt::LeftButton);
    frame->View().DrawNow();
    QCOMPARE(controller.SeriesCount(), std::size_t{1});
    QCOMPARE(frame->strngrdResult->rowCount(), 100);
    QCOMPARE(ChartPoints(frame->chtYZ).size(), qsizetype{100});
}

// Manual capture over 100 mm in steps of 25 mm: the machine dwells at each stage, the
// user clicks "Capture" there; the fifth point ends the measurement. Clearing the unsaved
// series asks first, and No keeps them.
void TStraightnessSeriesScreenTest::manualCaptureTakesOnePointPerStageAndUnsavedDataAreKept() {
    TLinearGeometry g;
    g.StartX = 150;
    g.StartY = 40;
    g.SlopeX = 0.08;
    g.SlopeY = -0.05;
    g.ProfileY = {{4.0, 80, 30}};
    TScenarioBuilder scenario("straightness-series-manual");
    scenario.Seed(7).Linear(g).Noise(0.1).Hold(2000);
    for (int stage = 1; stage <= 4; ++stage) {
        scenario.Travel(1, 25.0 * stage, 1500).Hold(2000); // 1 s of travel, 2 s of dwell
    }
    StartWindow(scenario.Hold(2000).Build());
    FForm->SelectPageByName(QStringLiteral("StraightnessSeries"));
    TStraightnessAllFrame* frame = FForm->StraightnessSeriesFrame();
    QVERIFY(frame != nullptr);
    QCoreApplication::processEvents();
    TStraightnessMeasController& controller = FForm->Manager().StraightnessController();

    QRadioButton* manual = frame->rgMeasurementMethod->Item(2);
    QTest::mouseClick(manual, Qt::LeftButton, {}, QPoint(8, manual->height() / 2));
    QCOMPARE(controller.MeasurementConfig().PointCaptureMethod(), pcm_manual);
    QVERIFY(frame->edtStep->isVisibleTo(frame));
    QVERIFY(!frame->edtLinearFeedRate->isVisibleTo(frame));
    frame->edtP11Z->setValue(0);
    frame->edtP12Z->setValue(100);
    frame->edtStep->setValue(25);
    QCOMPARE(controller.MeasurementConfig().StageStep(), 25.0);

    frame->pgcMeasurement->setCurrentWidget(frame->tbshtMeasurement);
    QVERIFY(RunTo(1000));
    QTest::mouseClick(frame->btnStartStop, Qt::LeftButton);
    QCOMPARE(controller.MeasurementState(), _ms_measuring);
    QVERIFY(frame->btnCapturePoint->isVisible());
    QVERIFY(frame->btnCapturePoint->isEnabled());
    // The middle of each dwell: 1.5 s, then every 3 s.
    for (int stage = 0; stage <= 4; ++stage) {
        QVERIFY(RunTo(1500 + 3000.0 * stage));
        QTest::mouseClick(frame->btnCapturePoint, Qt::LeftButton);
        QVERIFY(RunTo(1700 + 3000.0 * stage));
        QTRY_COMPARE_WITH_TIMEOUT(controller.SnapshotSeries().at(0)->RawPointCount(),
                                  static_cast<std::size_t>(stage + 1), kWaitMs);
    }
    QTRY_COMPARE_WITH_TIMEOUT(frame->lblMeasurementState->text(),
                              QStringLiteral("Measurement has finished"), kWaitMs);
    QCOMPARE(controller.LastStopState(), _ms_finished);
    QVERIFY(!frame->btnCapturePoint->isEnabled());
    frame->View().DrawNow();

    // The captured points: one per stage, where the simulated spot was (x, y, position).
    const TPointList raw = controller.SnapshotSeries().at(0)->PointListXYZRaw();
    QCOMPARE(raw.size(), std::size_t{5});
    for (int plane = 0; plane < 2; ++plane) {
        for (std::size_t k = 0; k < raw.size(); ++k) {
            const double s = 25.0 * static_cast<double>(k);
            const double value = plane == 0 ? raw[k].X : raw[k].Y;
            QCOMPARE(raw[k].Z, s);
            double spot = plane == 0 ? g.StartX + g.SlopeX * s : g.StartY + g.SlopeY * s;
            for (const TProfileTerm& t : plane == 0 ? g.ProfileX : g.ProfileY) {
                spot += t.Amplitude * std::sin(2 * std::numbers::pi * s / t.PeriodMm +
                                               t.PhaseDeg * std::numbers::pi / 180);
            }
            // Micrometres in the simulation, millimetres in the series; 0.1 um of noise.
            QVERIFY2(std::abs(value * 1000 - spot) < 0.6,
                     qPrintable(QStringLiteral("%1 %2: %3 / %4")
                                    .arg(plane)
                                    .arg(s)
                                    .arg(value * 1000)
                                    .arg(spot)));
        }
    }
    QCOMPARE(frame->strngrdResult->rowCount(), 5);

    // Unsaved: clearing asks, No keeps the series; Yes clears.
    QString question;
    AnswerNextMessageBox(QMessageBox::No, &question);
    QTest::mouseClick(frame->btnClear, Qt::LeftButton);
    QVERIFY2(question.contains(QStringLiteral("Unsaved data will be lost")), qPrintable(question));
    QCOMPARE(controller.SeriesCount(), std::size_t{1});
    AnswerNextMessageBox(QMessageBox::Yes);
    QTest::mouseClick(frame->btnClear, Qt::LeftButton);
    QCOMPARE(controller.SeriesCount(), std::size_t{0});
}

// With KYR5_SCREENSHOT_DIR set: the results at two sizes, one German.
void TStraightnessSeriesScreenTest::SaveScreenshots() {
    SaveWindowScreenshots(QStringLiteral("straightness-series"));
}

int RunStraightnessSeriesScreenTests(int argc, char** argv) {
    TStraightnessSeriesScreenTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace kyr5::test

#include "StraightnessSeriesScreenTest.moc"
