// The series straightness screen of the main window, on a page of its own for the service
// staff, and what it is given.
#include "CNC/qt/GCodeForm.h"
#include "Common/qt/QtMainLoop.h"
#include "Converter/ConverterUnit1.h"
#include "Device/2D.h"
#include "Files/GlobalConfig.h"
#include "Files/qt/QtFileDialog.h"
#include "Lang/Lang.h"
#include "Reports/qt/ReportTabs.h"
#include "Shell/qt/MainForm.h"
#include "Straightness/StraightnessMeasController.h"
#include "Straightness/qt/StraightnessAllFrame.h"

namespace kyr5 {

namespace {

// The toolkit's dialog for a series straightness file.
std::unique_ptr<TOpenDialog> SeriesToolkitDialog(const TLang& lang, QWidget* parent,
                                                 TStraightnessFileDialog kind) {
    auto tr = [&lang](const char* key, const char* english) {
        return QString::fromStdString(lang.GetString(key, english));
    };
    // One filter serves both kinds, so no CSV choice is offered. The default extension is written
    // out here rather than taken from the controller.
    const QString filter = QStringLiteral("Straightness Measurement (*.kyr4)");
    if (kind == TStraightnessFileDialog::LoadMeasurement) {
        return std::make_unique<TQtOpenDialog>(parent, tr("LoadMeasurement", "Load measurement"),
                                               filter, QStringLiteral("kyr4"));
    }
    return std::make_unique<TQtSaveDialog>(parent, tr("SaveMeasurement", "Save measurement"),
                                           filter, QStringLiteral("kyr4"));
}

} // namespace

TStraightnessAllFrame* TMainForm::StraightnessSeriesFrame() const {
    return FStraightnessSeriesFrame.data();
}

// Builds the series screen around the manager's shared straightness controller. The frame is kept
// in FStraightnessSeriesFrame for StraightnessSeriesFrame and receives a report tab.
QWidget* TMainForm::CreateStraightnessSeriesFrame(QWidget* page) {
    TApplicationManager* manager = FManager.get();
    TStraightnessSeriesScreenContext context;
    context.Controller = &manager->StraightnessController();
    context.MainLoop = &FMainLoop;
    context.Lang = &manager->Lang();
    context.Config = &manager->GlobalConfig();
    context.Converter = &manager->RawValueConverter();
    context.Detector = &manager->DetectorDevice();
    auto factory = FOptions.StraightnessFileDialog;
    // There is no TakeFileToOpen step here, so the lambda does not capture this; every call goes
    // to the factory or the toolkit dialog.
    context.Dialog = [manager, factory](QWidget* parent, TStraightnessFileDialog dialog) {
        return factory ? factory(parent, dialog)
                       : SeriesToolkitDialog(manager->Lang(), parent, dialog);
    };
    // The series screen gets no GoToMenu or BeamControl callback; it is given only the G-code
    // form.
    context.ShowGCodeForm = [manager](const TMeasurementConfig& config, QWidget* parent) {
        TGCodeForm::Execute(manager->Lang(), config, parent);
    };
    FStraightnessSeriesFrame = new TStraightnessAllFrame(std::move(context), page);
    InstallReportTab(*FStraightnessSeriesFrame, ReportTabContext());
    return FStraightnessSeriesFrame;
}

} // namespace kyr5
