// The report tab on the straightness screen, driven by clicks on the simulated set: a
// measured run, the typed descriptive data, the PDF read back with pdftotext, the print
// preview, a cancelled save and an unknown measurement type.
#include <array>
#include <cstdio>

#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "Converter/ConverterUnit1.h"
#include "Files/ScriptedDialog.h"
#include "GuiTestSupport.h"
#include "Reports/qt/ReportFrameRefactored.h"
#include "Shell/qt/MainForm.h"
#include "Shell/qt/MethodChoiceFrame.h"
#include "SimulatedWindowTest.h"
#include "Simulator/ScenarioBuilder.h"
#include "Straightness/ReferenceFit.h"
#include "Straightness/qt/StraightnessFrame.h"
#include "Straightness/qt/StraightnessView.h"
#include "Support/PdfText.h"

namespace kyr5::test {

namespace {} // namespace

// A QtTest case that runs the main window over a simulated set. The report context's hooks feed
// the fields below instead of opening dialogs, so the test can check what was saved, previewed or
// reported.
class TReportTabTest final : public TSimulatedWindowTest {
    Q_OBJECT

private slots:
    void cleanup();
    void straightnessReportHoldsTypedDataAndFigures();

private:
    void MeasureStraightness();

    // The path the fake save dialog returns. An empty optional acts as a cancelled dialog, which
    // is how the test checks a cancel after resetting it.
    std::optional<std::filesystem::path> FSaveAs;
    // Counts calls to the preview hook. FPreviewPages keeps the page count of the report it was
    // last given.
    int FPreviews = 0;
    int FPreviewPages = 0;
    // Collects every text passed to ShowError, so the test can require none or exactly one
    // message.
    QStringList FErrors;
};

// QtTest runs cleanup after each test slot, so every slot starts from its own ShowWindow.
void TReportTabTest::cleanup() {
    CloseWindow();
}

// A semi-automatic straightness run of 300 mm over the simulated machine.
void TReportTabTest::MeasureStraightness() {
    // Geometry of the simulated linear axis: a slope on X and one profile entry per axis, giving
    // the two straightness profiles the report later prints.
    TLinearGeometry g;
    g.SlopeX = 0.01;
    g.ProfileX = {{10.0, 90, 0}};
    g.ProfileY = {{6.0, 70, 30}};
    TMainForm::TOptions options;
    ScriptStraightnessDialogs(options);
    // Fills the report tab's context. Templates come from the source tree's Reports folder, and
    // the save, preview and error callbacks go to the fake dialog and the counters above.
    options.ReportTabs = [this](TReportTabContext& context) {
        context.Templates = std::filesystem::path(KYR5_SOURCE_DIR) / "Reports";
        context.SaveDialog = [this](QWidget*) {
            return std::make_unique<TFakeSaveDialog>(FSaveAs);
        };
        // Besides counting, this saves each page as report-straightness-N.png, with N counted from
        // 1, when KYR5_SCREENSHOT_DIR is set. The 60 is passed as PageImage's second argument.
        context.Preview = [this](const TReportRenderer& report, QWidget*) {
            ++FPreviews;
            FPreviewPages = report.PageCount();
            const QString folder = qEnvironmentVariable("KYR5_SCREENSHOT_DIR");
            for (int page = 0; !folder.isEmpty() && page < report.PageCount(); ++page)
                report.PageImage(page, 60).save(QDir(folder).filePath(
                    QStringLiteral("report-straightness-%1.png").arg(page + 1)));
        };
        context.ShowError = [this](const QString& text, QWidget*) { FErrors << text; };
    };
    // Timeline: a 3000 ms hold, the 300 mm travel, then another 3000 ms hold. At a feed of 1000
    // per minute, 300 mm takes 18000 ms, which is the middle term of the later RunTo.
    ShowWindow(TScenarioBuilder("report-tab")
                   .Seed(5)
                   .Linear(g)
                   .Noise(0.2)
                   .Hold(3000)
                   .Travel(1, 300, 1000)
                   .Hold(3000)
                   .Build(),
               std::move(options));
    ConnectDetector();
    // 500 ms falls inside the first hold, so the method is chosen while the axis is still at rest.
    QVERIFY(RunTo(500));
    QTest::mouseClick(FForm->MethodChoice()->findChild<QToolButton*>("btnStraightness"),
                      Qt::LeftButton);
    TTStraightnessFrame* frame = FForm->StraightnessFrame();
    QVERIFY(frame != nullptr);
    // The frame's range and feed match the scenario's travel, so the recorded points cover the
    // whole move.
    frame->StartPositionEdt->setValue(0);
    frame->StopPositionEdt->setValue(300);
    frame->LinearFeedRateEdt->setValue(1000);
    QTest::mouseClick(frame->btnNext, Qt::LeftButton);
    QTest::mouseClick(frame->btnStartStopMeas, Qt::LeftButton);
    // 2750 ms is still before the travel starts at 3000 ms.
    QVERIFY(RunTo(2750));
    TStraightnessView& view = frame->View();
    // Drives the countdown by hand rather than waiting on its timer. The 101-tick bound keeps a
    // countdown that never ends from looping forever.
    for (int tick = 0; view.IsCountingDown() && tick <= 100; ++tick)
        view.OnCountdownTick();
    // 3000 ms hold plus 18000 ms travel plus 1000 ms of the last hold, so the run ends with the
    // axis standing still.
    QVERIFY(RunTo(3000 + 18000 + 1000));
    QTRY_COMPARE_WITH_TIMEOUT(frame->lblMeasurementState->text(),
                              QStringLiteral("Measurement has finished"), kWaitMs);
}

void TReportTabTest::straightnessReportHoldsTypedDataAndFigures() {
    MeasureStraightness();
    TTStraightnessFrame* frame = FForm->StraightnessFrame();
    QVERIFY(frame != nullptr);
    QTest::mouseClick(frame->btnReportGen, Qt::LeftButton);
    // Clicking btnReportGen must switch the measurement page control to the report sheet.
    QCOMPARE(frame->pgcMeasurement->currentWidget(), frame->tbshtReport);
    auto* tab = frame->tbshtReport->findChild<TReportFrameRefactored*>();
    QVERIFY(tab != nullptr);
    QVERIFY(tab->isVisible());
    QVERIFY(tab->CheckBox1->isVisible());
    // Every visible control that takes focus needs an accessible name; its objectName becomes the
    // failure message.
    for (QWidget* control : tab->findChildren<QWidget*>()) {
        if (control->isVisibleTo(tab) && control->focusPolicy() != Qt::NoFocus)
            QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
    }
    const std::pair<QLineEdit*, const char*> typed[] = {{tab->edtMachine, "DMU 50"},
                                                        {tab->edtMachineSN, "SN-4711"},
                                                        {tab->edtMachineOperator, "J. Novak"},
                                                        {tab->AxisLabelEdt, "X"}};
    for (const auto& [edit, text] : typed) {
        // Clearing first makes the typed text replace any prefilled value. keyClicks sends real
        // key events, so the edit's change handlers run.
        edit->clear();
        QTest::keyClicks(edit, QString::fromLatin1(text));
    }
    // The operator text reaches the controller's measurement info as it is typed, with no separate
    // commit step.
    QCOMPARE(frame->View().Controller().MeasurementInfo().MachineOperator(), "J. Novak");
    QTest::mouseClick(tab->CheckBox1, Qt::LeftButton);
    // Ticking CheckBox1 includes the point list, which is where the "Table of Points" section
    // checked later comes from.
    QVERIFY(FForm->Manager().MeasurementInfo().pointListIncluded());

    // Create report: the PDF holds the typed data, the method and the straightness of both
    // profiles as the screen evaluated them, in the display units; 180 points need a table
    // over more than one page.
    QTemporaryDir folder;
    // FSaveAs must be set before Button4 is clicked, since the fake dialog reads it when it is
    // created.
    FSaveAs = QDir(folder.path()).filePath("report.pdf").toStdString();
    QTest::mouseClick(tab->Button4, Qt::LeftButton);
    QVERIFY(FErrors.isEmpty());
    QVERIFY(std::filesystem::exists(*FSaveAs));
    const std::string text = PdfText(FSaveAs->string());
    for (const char* part : {"DMU 50", "SN-4711", "J. Novak", "End Points", "Table of Points"})
        QVERIFY2(text.find(part) != std::string::npos, part);
    // Each expected figure comes from the screen's own evaluated profiles, in micrometres through
    // the unit converter, and must appear verbatim in the PDF text.
    const std::vector<TPointList>& profiles = frame->View().Evaluated();
    QCOMPARE(profiles.size(), std::size_t{2});
    TUnitConverter1 mm;
    for (const TPointList& profile : profiles) {
        const std::string figure =
            mm.DistanceAndUnitToStr(TUnit::_um, ProfileStraightness(profile));
        QVERIFY2(text.find(figure) != std::string::npos, figure.c_str());
    }
    QVERIFY(tab->LastDocument().has_value());
    const std::size_t pages = tab->LastDocument()->Pages.size();
    QVERIFY(pages >= 4);
    // The last page's footer reads "N / N"; with 5 pages, for example, it must contain "5 / 5".
    const std::string last = std::to_string(pages) + " / " + std::to_string(pages);
    QVERIFY(tab->LastDocument()->PageText(pages - 1).find(last) != std::string::npos);

    // A cancelled dialog writes nothing and says nothing.
    std::filesystem::remove(*FSaveAs);
    // With no path, the fake dialog cancels. The folder must then be empty, which rules out even a
    // partial file.
    FSaveAs.reset();
    QTest::mouseClick(tab->Button4, Qt::LeftButton);
    QVERIFY(FErrors.isEmpty());
    QVERIFY(std::filesystem::is_empty(folder.path().toStdString()));

    // Next: the preview of the same report.
    QTest::mouseClick(tab->Button6, Qt::LeftButton);
    // The preview must render as many pages as the saved PDF had.
    QCOMPARE(FPreviews, 1);
    QCOMPARE(FPreviewPages, static_cast<int>(pages));

    // An unknown measurement type: the message, no preview.
    tab->createAndShowReport(5);
    QCOMPARE(FErrors, QStringList{QStringLiteral("Error during report generation")});
    QCOMPARE(FPreviews, 1);

    // Button3 leaves the report sheet.
    QTest::mouseClick(tab->Button3, Qt::LeftButton);
    QVERIFY(frame->pgcMeasurement->currentWidget() != frame->tbshtReport);
}

// Runs every slot of this class through QTest::qExec and returns its exit code, which is non-zero
// when a check failed.
int RunReportTabTests(int argc, char** argv) {
    TReportTabTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace kyr5::test

#include "ReportTabTest.moc"
