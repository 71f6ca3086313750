// The validation on the settings window's info page, with the window on the simulated set
// through the real link threads: "Validate" fills the table with the cases the command line
// checks, "Save report" writes their PDF through the save dialog, and the texts follow the
// language.
#include "Settings/qt/ValidationPanel.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "Converter/ConverterUnit.h"
#include "Files/GlobalConfig.h"
#include "Files/ScriptedDialog.h"
#include "Files/Validation/ValidationSuite.h"
#include "Files/Validation/ValidationTable.h"
#include "GuiTestSupport.h"
#include "Lang/Lang.h"
#include "Settings/qt/SettingsForm.h"
#include "SimulatedWindowTest.h"
#include "Simulator/ScenarioBuilder.h"
#include "Support/PdfText.h"

namespace kyr5::test {

class TValidationPanelTest final : public TSimulatedWindowTest {
    Q_OBJECT

private slots:
    // QtTest calls init before and cleanup after each test slot, so every slot starts from a
    // freshly shown window with the detector connected, and it ends with the settings window
    // deleted and English restored.
    void init();
    void cleanup();
    void validateShowsTheTableAndSavesTheReport();
    void textsFollowTheLanguage();

private:
    // The settings window on the main window's objects, its report dialog answering with
    // FNextFile, opened on the info page by a click on its tab.
    TSettingsForm* OpenInfoPage();
    void RunValidation(TValidationPanel* panel);

    // A QPointer reads null once the form it tracks is destroyed, so cleanup's delete is harmless
    // when no settings window was opened or it is already gone.
    QPointer<TSettingsForm> FSettings;
};

void TValidationPanelTest::init() {
    // A noiseless, looped static scenario, so the detector keeps reporting the same position for
    // the whole slot.
    ShowWindow(TScenarioBuilder("static").Static(120, -80).Noise(0).Hold(1000).Loop().Build());
    ConnectDetector();
}

void TValidationPanelTest::cleanup() {
    // The settings window is deleted before the main window is closed, so it does not outlive the
    // manager objects its context points into.
    delete FSettings.data();
    // English is restored here as well, so textsFollowTheLanguage failing between its two switches
    // leaves no German for the next slot.
    FForm->Manager().Lang().SetLanguage("en");
    CloseWindow();
}

TSettingsForm* TValidationPanelTest::OpenInfoPage() {
    TApplicationManager& manager = FForm->Manager();
    TSettingsContext context;
    context.MainLoop = FLoop.get();
    context.Lang = &manager.Lang();
    context.Config = &manager.GlobalConfig();
    context.Converter = &manager.DisplayConverter();
    context.DetectorConnection = &manager.DetectorConnection();
    context.LaserConnection = &manager.LaserConnection();
    context.Detector = &manager.DetectorDevice();
    context.Laser = &manager.LaserDevice();
    // The lambda reads FNextFile only when a dialog is made, at the report click, so a test may
    // set the file after opening the page.
    context.ReportDialog = [this](QWidget*) {
        return std::make_unique<TFakeSaveDialog>(FNextFile);
    };
    context.ReportTemplates = std::filesystem::path(KYR5_SOURCE_DIR) / "Reports";
    // Errors are collected in FReportErrors, which the test later compares with an empty list.
    context.ShowReportError = [this](const QString& text, QWidget*) { FReportErrors << text; };
    FSettings = new TSettingsForm(std::move(context), FForm.get());
    FSettings->show();
    (void)QTest::qWaitForWindowExposed(FSettings);
    QTabBar* tabs = FSettings->pgcSettings->tabBar();
    const int info = FSettings->pgcSettings->indexOf(FSettings->tbshtInfo);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(info).center());
    (void)QTest::qWaitFor([this] { return FSettings->ValidationPanel->btnValidate->isVisible(); });
    return FSettings;
}

void TValidationPanelTest::RunValidation(TValidationPanel* panel) {
    QTest::mouseClick(panel->btnValidate, Qt::LeftButton);
    // The button is disabled right after the click while the run is in progress; its re-enabling
    // marks the end, waited for up to kWaitMs.
    QVERIFY(!panel->btnValidate->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(panel->btnValidate->isEnabled(), kWaitMs);
}

// Every cell is the one the core's table gives for the same cases; the summary counts
// them; the saved PDF holds the version and the rows.
void TValidationPanelTest::validateShowsTheTableAndSavesTheReport() {
    TValidationPanel* panel = OpenInfoPage()->ValidationPanel;
    QVERIFY(panel->btnValidate->isVisible());
    QVERIFY(!panel->btnValidationReport->isEnabled());
    RunValidation(panel);
    // The suite is run again in the test to get the expected cells, so the comparison holds only
    // if it gives the same cases each run.
    const TValidationCases expected = TValidationSuite().Run();
    QCOMPARE(panel->tblValidation->rowCount(), static_cast<int>(expected.size()));
    for (int r = 0; r < panel->tblValidation->rowCount(); ++r) {
        const std::vector<std::string> cells = ValidationRow(expected[static_cast<size_t>(r)]);
        // All six columns are compared; header columns 1 and 5, checked in textsFollowTheLanguage,
        // lie in this range.
        for (int c = 0; c < 6; ++c)
            QCOMPARE(panel->tblValidation->item(r, c)->text().toStdString(), cells[c]);
    }
    QCOMPARE(panel->tblValidation->item(0, 0)->text(),
             QStringLiteral("NIST StRD Norris: slope B1"));
    const QString count = QString::number(expected.size());
    // For example, with 12 cases the label must read "12 of 12 cases passed - Validation passed".
    QCOMPARE(panel->lblValidationResult->text(),
             count + QStringLiteral(" of ") + count +
                 QStringLiteral(" cases passed - Validation passed"));
    const QString screenshots = qEnvironmentVariable("KYR5_SCREENSHOT_DIR");
    if (!screenshots.isEmpty()) {
        QDir().mkpath(screenshots);
        QVERIFY(FSettings->grab().save(QDir(screenshots).filePath("settings-validation.png")));
    }

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // This is set before the click because the dialog factory reads FNextFile only when the dialog
    // is made.
    FNextFile = std::filesystem::path(folder.path().toStdString()) / "validation.pdf";
    QVERIFY(panel->btnValidationReport->isEnabled());
    QTest::mouseClick(panel->btnValidationReport, Qt::LeftButton);
    QCOMPARE(FReportErrors, QStringList());
    QVERIFY(std::filesystem::exists(FNextFile));
    std::string text = PdfText(FNextFile.string());
    // Spaces are stripped because extracted PDF text may space words differently, so the needles
    // below are written without spaces.
    std::erase(text, ' ');
    // The extracted text is passed as the message, so a failure shows what the PDF held.
    QVERIFY2(text.find("Programversion5.0.0") != std::string::npos, text.c_str());
    QVERIFY(text.find("NISTStRDNorris:slopeB1") != std::string::npos);
    QVERIFY(text.find(count.toStdString() + "of" + count.toStdString() + "casespassed") !=
            std::string::npos);
}

void TValidationPanelTest::textsFollowTheLanguage() {
    TSettingsForm* form = OpenInfoPage();
    TValidationPanel* panel = form->ValidationPanel;
    QVERIFY(panel->btnValidate->isVisible());
    // The result label is filled by a run first, so the check that it ends in German shows that
    // Translate also re-translates existing results.
    RunValidation(panel);
    FForm->Manager().Lang().SetLanguage("de");
    form->Translate();
    QCOMPARE(panel->btnValidate->text(), QStringLiteral("Validieren"));
    QCOMPARE(panel->btnValidationReport->text(), QStringLiteral("Bericht speichern"));
    QCOMPARE(panel->title(), QStringLiteral("Validierung der Auswertung"));
    QCOMPARE(panel->tblValidation->horizontalHeaderItem(1)->text(), QStringLiteral("Erwartet"));
    QVERIFY(panel->lblValidationResult->text().endsWith(QStringLiteral("Validierung bestanden")));
    FForm->Manager().Lang().SetLanguage("en");
    form->Translate();
    QCOMPARE(panel->btnValidate->text(), QStringLiteral("Validate"));
    QCOMPARE(panel->tblValidation->horizontalHeaderItem(5)->text(), QStringLiteral("Result"));
}

// Runs every slot with the given arguments and returns the QTest exit code, which is non-zero when
// a check failed.
int RunValidationPanelTests(int argc, char** argv) {
    TValidationPanelTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace kyr5::test

#include "ValidationPanelTest.moc"
