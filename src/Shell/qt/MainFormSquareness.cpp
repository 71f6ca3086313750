// The squareness screen of the main window and what it is given.
#include "CNC/qt/GCodeForm.h"
#include "Common/qt/QtMainLoop.h"
#include "Connection/ConnectionGlobal/Connection.h"
#include "Converter/ConverterUnit1.h"
#include "Files/GlobalConfig.h"
#include "Files/qt/QtFileDialog.h"
#include "Lang/Lang.h"
#include "Reports/qt/ReportTabs.h"
#include "Shell/qt/MainForm.h"
#include "Squareness/SquarenessController.h"
#include "Squareness/qt/Squareness.h"

namespace kyr5 {

namespace {

// The toolkit's dialog for a run's file, with the filter and extension of a squareness run.
std::unique_ptr<TOpenDialog> SquarenessToolkitDialog(const TLang& lang, QWidget* parent,
                                                     TSquarenessFileDialog kind) {
    // One constant supplies both the filter's pattern and the default extension, so the two always
    // name the same extension.
    const QString filter = QStringLiteral("Straightness Measurement (*.%1)")
                               .arg(QString::fromLatin1(kSquarenessFileExtension));
    const QString extension = QString::fromLatin1(kSquarenessFileExtension);
    // Only SaveSerie gets a save dialog; every other kind, LoadSerie included, falls through to an
    // open dialog.
    if (kind == TSquarenessFileDialog::SaveSerie) {
        return std::make_unique<TQtSaveDialog>(
            parent, QString::fromStdString(lang.GetString("SaveFile", "Save file")), filter,
            extension);
    }
    return std::make_unique<TQtOpenDialog>(
        parent, QString::fromStdString(lang.GetString("LoadFile", "Load file")), filter, extension);
}

} // namespace

// Fills the squareness context from the application manager's shared objects and this window's
// main loop, then builds a TSquareness under page and gives it the report tab. No member keeps the
// screen; it is reached only through page.
QWidget* TMainForm::CreateSquarenessFrame(QWidget* page) {
    TApplicationManager* manager = FManager.get();
    TSquarenessScreenContext context;
    context.Devices.DetectorConnection = &manager->DetectorConnection();
    context.Devices.Detector = &manager->DetectorDevice();
    context.Devices.MainLoop = &FMainLoop;
    // The unit is read through the manager each time the lambda runs, so a later change in the
    // global configuration reaches the screen.
    context.Devices.DeviationDisplayUnit = [manager] {
        return manager->GlobalConfig().DistanceDeviationDisplayUnit();
    };
    context.Lang = &manager->Lang();
    context.Config = &manager->GlobalConfig();
    context.Converter = &manager->RawValueConverter();
    context.GlobalInfo = &manager->MeasurementInfo();
    // Copied so the lambda holds its own copy of the option; an empty factory selects the toolkit
    // dialog.
    auto factory = FOptions.SquarenessFileDialog;
    context.Dialog = [this, manager, factory](QWidget* parent, TSquarenessFileDialog kind) {
        if (kind == TSquarenessFileDialog::LoadSerie) {
            // For a load, a non-empty result of TakeFileToOpen is used in place of any dialog;
            // saves never consult it.
            if (auto fixed = TakeFileToOpen()) {
                return fixed;
            }
        }
        return factory ? factory(parent, kind)
                       : SquarenessToolkitDialog(manager->Lang(), parent, kind);
    };
    context.GoToMenu = [this] { GoToMenu(); };
    context.ShowGCodeForm = [manager](const std::vector<TMeasurementConfig>& configs,
                                      QWidget* parent) {
        TGCodeForm::Execute(manager->Lang(), configs, parent);
    };
    context.BeamControl = [this] { ShowAdjustment(); };
    // context is moved in here and must not be read after this line.
    auto* screen = new TSquareness(std::move(context), page);
    InstallReportTab(*screen, ReportTabContext());
    return screen;
}

} // namespace kyr5
