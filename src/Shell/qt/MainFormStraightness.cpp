// The straightness screen of the main window and what it is given.
#include "CNC/qt/GCodeForm.h"
#include "Common/qt/QtMainLoop.h"
#include "Connection/ConnectionGlobal/Connection.h"
#include "Converter/ConverterUnit1.h"
#include "Files/GlobalConfig.h"
#include "Files/qt/QtFileDialog.h"
#include "Lang/Lang.h"
#include "Reports/qt/ReportTabs.h"
#include "Shell/qt/MainForm.h"
#include "Straightness/StraightnessController.h"
#include "Straightness/StraightnessSettings.h"
#include "Straightness/qt/StraightnessFrame.h"

namespace kyr5 {

namespace {

// The toolkit's dialog for a straightness file: measurement files, and CSV when saving.
std::unique_ptr<TOpenDialog> StraightnessToolkitDialog(const TLang& lang, QWidget* parent,
                                                       TStraightnessFileDialog kind) {
    // Looks a key up in the language, falls back to the English text, and converts the result to
    // QString.
    auto tr = [&lang](const char* key, const char* english) {
        return QString::fromStdString(lang.GetString(key, english));
    };
    // Only LoadMeasurement opens; every other kind gets a save dialog that also offers CSV.
    if (kind == TStraightnessFileDialog::LoadMeasurement) {
        return std::make_unique<TQtOpenDialog>(
            parent, tr("LoadMeasurement", "Load measurement"),
            QStringLiteral("Straightness Measurement (*.kyr4)"),
            QString::fromLatin1(TStraightnessController::kDefaultExt));
    }
    return std::make_unique<TQtSaveDialog>(
        parent, tr("SaveMeasurement", "Save measurement"),
        QStringLiteral("Straightness Measurement (*.kyr4);;csv (*.csv)"),
        QString::fromLatin1(TStraightnessController::kDefaultExt));
}

} // namespace

// Returns the frame that CreateStraightnessFrame stored.
TTStraightnessFrame* TMainForm::StraightnessFrame() const {
    return FStraightnessFrame.data();
}

// Builds the single straightness screen from the manager's settings, language, configuration,
// converter and detector objects. It keeps the frame in FStraightnessFrame so that
// StraightnessFrame can reach it, then installs its report tab.
QWidget* TMainForm::CreateStraightnessFrame(QWidget* page) {
    TApplicationManager* manager = FManager.get();
    TStraightnessScreenContext context;
    // FManager and manager are the same object here.
    context.Settings = &FManager->StraightnessSettings();
    context.MainLoop = &FMainLoop;
    context.Lang = &manager->Lang();
    context.Config = &manager->GlobalConfig();
    context.Converter = &manager->RawValueConverter();
    context.DetectorConnection = &manager->DetectorConnection();
    context.Detector = &manager->DetectorDevice();
    auto factory = FOptions.StraightnessFileDialog;
    // Order for a load: a non-empty result of TakeFileToOpen, then the injected factory, then the
    // toolkit dialog; a save skips the first step.
    context.Dialog = [this, manager, factory](QWidget* parent, TStraightnessFileDialog dialog) {
        if (dialog == TStraightnessFileDialog::LoadMeasurement) {
            if (auto fixed = TakeFileToOpen()) {
                return fixed;
            }
        }
        return factory ? factory(parent, dialog)
                       : StraightnessToolkitDialog(manager->Lang(), parent, dialog);
    };
    context.GoToMenu = [this] { GoToMenu(); };
    // This form takes one configuration, while the squareness screen passes a vector of them.
    context.ShowGCodeForm = [manager](const TMeasurementConfig& config, QWidget* parent) {
        TGCodeForm::Execute(manager->Lang(), config, parent);
    };
    context.BeamControl = [this] { ShowAdjustment(); };
    // Of the three screens here, only this one gets Connect, which opens the search mode.
    context.Connect = [this] { OpenSearchMode(); };
    FStraightnessFrame = new TTStraightnessFrame(std::move(context), page);
    InstallReportTab(*FStraightnessFrame, ReportTabContext());
    return FStraightnessFrame;
}

} // namespace kyr5
