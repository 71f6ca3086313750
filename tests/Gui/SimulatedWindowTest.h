#pragma once

#include <filesystem>
#include <memory>

#include <QObject>
#include <QStringList>

#include "Common/Clock.h"
#include "Common/qt/QtMainLoop.h"
#include "Files/FileDialogs.h"
#include "Shell/qt/MainForm.h"
#include "Simulator/Scenario.h"
#include "Simulator/SimulatedSet.h"

namespace kyr5::test {

// The base of the screens' window tests: the main window on a simulated set whose machine
// runs on the test's clock, so the machine moves only when the test says. The screens'
// scripted file dialogs answer with FNextFile.
class TSimulatedWindowTest : public QObject {
    Q_OBJECT

public:
    static constexpr int kWaitMs = 30000;

protected:
    // Enables the simulation, makes the window (English, 1280 x 720, the shipped language
    // files) and shows it.
    void ShowWindow(const TScenario& scenario, TMainForm::TOptions options = {});
    // Selects the simulated detector on the connection panel and connects it.
    void ConnectDetector();
    // The same for the simulated laser unit.
    void ConnectLaser();
    // Moves the machine to scenario time ms in steps of at most half a second; each step
    // ends when the positions due up to then have reached the detector's record.
    bool RunTo(double ms);
    // Every frame the detector sent up to now has been applied.
    bool Barrier();
    // A scripted file dialog answering with FNextFile: a save dialog when save is set.
    std::unique_ptr<TOpenDialog> ScriptedDialog(bool save) const;
    // The straightness screens' file dialogs answer with FNextFile.
    void ScriptStraightnessDialogs(TMainForm::TOptions& options);
    // The report tabs write their PDF to FPdf (the shipped templates) and collect their error
    // messages in FReportErrors.
    void ScriptReportTabs(TMainForm::TOptions& options);
    // With KYR5_SCREENSHOT_DIR set: the window as it is at 1920 x 1080 and 1280 x 720, and in
    // German at 1280 x 720, as <name>-<size>.png and <name>-de-1280x720.png; English again
    // afterwards.
    void SaveWindowScreenshots(const QString& name);
    // Frees the window and ends the simulation.
    void CloseWindow();

    TManualClock FSimClock{1000};
    std::shared_ptr<TSimulatedSet> FSet;
    std::unique_ptr<TQtMainLoop> FLoop;
    std::unique_ptr<TMainForm> FForm;
    std::filesystem::path FNextFile;
    std::filesystem::path FPdf;
    QStringList FReportErrors;
};

} // namespace kyr5::test
