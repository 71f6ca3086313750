/*
 * Test-base helpers for showing the main window on a simulated set that moves only when the test
 * advances FSimClock. ShowWindow builds the set, the main loop and the form; the Connect helpers
 * then link the simulated devices through the connection panel. RunTo advances the clock in
 * bounded steps and calls Barrier after each one, so the window catches up before the next step.
 * The Script helpers fill TMainForm::TOptions with fake dialogs, so they must run before
 * ShowWindow receives the options. CloseWindow tears everything down in the reverse order of
 * construction.
 */
#include "SimulatedWindowTest.h"

#include <cmath>

#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "Common/qt/QtMainLoop.h"
#include "Connection/ConnectionGlobal/Connection.h"
#include "Device/2D.h"
#include "Files/ScriptedDialog.h"
#include "GuiTestSupport.h"
#include "Lang/Lang.h"
#include "Reports/qt/ReportFrameRefactored.h"
#include "Shell/qt/ConnectionPanelFrame.h"
#include "Simulator/SimulatedSet.h"
#include "Simulator/SimulatorPhyLayer.h"

namespace kyr5::test {

void TSimulatedWindowTest::ShowWindow(const TScenario& scenario, TMainForm::TOptions options) {
    FSet = EnableSimulation(scenario, FSimClock);
    FLoop = std::make_unique<TQtMainLoop>();
    FForm = MakeMainForm(*FLoop, std::move(options));
    FForm->Manager().Lang().SetLanguage("en");
    FForm->resize(1280, 720);
    FForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
}

namespace {

// Selects the one device of the list and presses connect.
void ConnectTheListed(QListWidget* list, QPushButton* connect, TConnection& connection) {
    // Waits until the list holds exactly one device before picking item 0.
    QTRY_COMPARE(list->count(), 1);
    list->item(0)->setSelected(true);
    QTest::mouseClick(connect, Qt::LeftButton);
    // Fails unless the link is up within kWaitMs.
    QTRY_VERIFY_WITH_TIMEOUT(connection.CheckConnection(), TSimulatedWindowTest::kWaitMs);
}

} // namespace

void TSimulatedWindowTest::ConnectDetector() {
    ConnectTheListed(FForm->ConnectionPanel()->lstDetectorDevices,
                     FForm->ConnectionPanel()->btnConnectDetector,
                     FForm->Manager().DetectorConnection());
}

void TSimulatedWindowTest::ConnectLaser() {
    ConnectTheListed(FForm->ConnectionPanel()->lstLaserDevices,
                     FForm->ConnectionPanel()->btnConnectLaser, FForm->Manager().LaserConnection());
}

bool TSimulatedWindowTest::Barrier() {
    T2D& detector = FForm->Manager().DetectorDevice();
    // Reads the acknowledgement counter before sending, so only an answer to this test frame can
    // raise it.
    const std::uint32_t before =
        detector.FServiceParameters.Snapshot().FCommunicationLinkTestAckCounter;
    detector.FServiceParameters.SendCommunicationTestFrame();
    // Returns false if no acknowledgement arrives within kWaitMs.
    return QTest::qWaitFor(
        [&] {
            return detector.FServiceParameters.Snapshot().FCommunicationLinkTestAckCounter > before;
        },
        kWaitMs);
}

bool TSimulatedWindowTest::RunTo(double ms) {
    while (FSet->ScenarioMs() < ms) {
        // Caps each step at 500 ms, for example from 1000 to 2200 ms it takes steps of 500, 500
        // and 200.
        const double step = std::min(500.0, ms - FSet->ScenarioMs());
        // The clock takes whole milliseconds, so a fractional remainder such as 0.3 is rounded up
        // to 1 and the loop still ends.
        FSimClock.Advance(static_cast<std::uint64_t>(std::ceil(step)));
        if (!Barrier()) {
            return false;
        }
    }
    return true;
}

std::unique_ptr<TOpenDialog> TSimulatedWindowTest::ScriptedDialog(bool save) const {
    if (save) {
        return std::make_unique<TFakeSaveDialog>(FNextFile);
    }
    return std::make_unique<TFakeOpenDialog>(FNextFile);
}

void TSimulatedWindowTest::ScriptStraightnessDialogs(TMainForm::TOptions& options) {
    options.StraightnessFileDialog =
        [this](QWidget*, TStraightnessFileDialog kind) -> std::unique_ptr<TOpenDialog> {
        // Only SaveMeasurement gets a save dialog; every other kind gets an open dialog.
        return ScriptedDialog(kind == TStraightnessFileDialog::SaveMeasurement);
    };
}

void TSimulatedWindowTest::ScriptReportTabs(TMainForm::TOptions& options) {
    options.ReportTabs = [this](TReportTabContext& context) {
        // Templates come from the source tree.
        context.Templates = std::filesystem::path(KYR5_SOURCE_DIR) / "Reports";
        context.SaveDialog = [this](QWidget*) { return std::make_unique<TFakeSaveDialog>(FPdf); };
        context.ShowError = [this](const QString& text, QWidget*) { FReportErrors << text; };
    };
}

void TSimulatedWindowTest::SaveWindowScreenshots(const QString& name) {
    const QString folder = qEnvironmentVariable("KYR5_SCREENSHOT_DIR");
    if (folder.isEmpty()) {
        return;
    }
    // Creates the folder if it is missing.
    QDir().mkpath(folder);
    const QSize sizes[] = {{1920, 1080}, {1280, 720}};
    for (const QSize& size : sizes) {
        FForm->resize(size);
        // Lets the event loop lay out the resized window before it is grabbed.
        QTest::qWait(50);
        FForm->grab().save(QStringLiteral("%1/%2-%3x%4.png")
                               .arg(folder, name)
                               .arg(size.width())
                               .arg(size.height()));
    }
    FForm->Manager().Lang().SetLanguage("de");
    FForm->Translate();
    QTest::qWait(50);
    FForm->grab().save(QStringLiteral("%1/%2-de-1280x720.png").arg(folder, name));
    // Switches back to English so that later checks see English texts.
    FForm->Manager().Lang().SetLanguage("en");
    FForm->Translate();
}

void TSimulatedWindowTest::CloseWindow() {
    // Frees the form before the loop it was made with, and ends the simulation before releasing
    // the set.
    FForm.reset();
    FLoop.reset();
    DisableSimulation();
    FSet.reset();
}

} // namespace kyr5::test
