// The axial and circular screens of the main window and what they are given.
#include <QVBoxLayout>

#include "Axial/AxialMeasController.h"
#include "Axial/qt/AxialMeasurementAllFrame.h"
#include "CNC/qt/GCodeForm.h"
#include "Circular/CircularMeasController.h"
#include "Circular/qt/CircularMeasurementAllFrame.h"
#include "Common/qt/QtMainLoop.h"
#include "Connection/ConnectionGlobal/Connection.h"
#include "Converter/ConverterUnit.h"
#include "Converter/ConverterUnit1.h"
#include "Files/GlobalConfig.h"
#include "Files/qt/QtFileDialog.h"
#include "Lang/Lang.h"
#include "Reports/qt/ReportTabs.h"
#include "Shell/qt/MainForm.h"

namespace kyr5 {

namespace {

// The toolkit's dialog for a file of a circle screen, with its filter and extension.
std::unique_ptr<TOpenDialog> ToolkitDialog(const TLang& lang, QWidget* parent,
                                           TCircleFileDialog kind, TCircleScreenKind screen) {
    // The axial screen and the circular screen differ only in the filter text of the measurement
    // dialogs, and this flag picks which text to use.
    const bool axial = screen == TCircleScreenKind::Axial;
    auto tr = [&lang](const char* key, const char* english) {
        return QString::fromStdString(lang.GetString(key, english));
    };
    // Each case returns its own dialog. SaveDebug breaks out of the switch, and so would any kind
    // that no case names; both end at the save dialog below.
    switch (kind) {
    case TCircleFileDialog::LoadMeasurement:
        return std::make_unique<TQtOpenDialog>(
            parent, tr("LoadMeasurement", "Load measurement"),
            axial ? QStringLiteral("Axial Measurement Data File (*.kyr1)")
                  : QStringLiteral("Circular Measurement Data File (*.kyr1)"),
            QStringLiteral("kyr1"));
    case TCircleFileDialog::SaveMeasurement:
        return std::make_unique<TQtSaveDialog>(
            parent, tr("SaveMeasurement", "Save measurement"),
            axial ? QStringLiteral("Axial measurement (*.kyr1);;CSV (*.csv)")
                  : QStringLiteral("Circular measurement (*.kyr1)"),
            QStringLiteral("kyr1"));
    case TCircleFileDialog::LoadDebug:
        return std::make_unique<TQtOpenDialog>(
            parent, tr("Load", "Load"), QStringLiteral("AutomaticMeasDebugInformation (*.txt)"),
            QStringLiteral("txt"));
    case TCircleFileDialog::SaveDebug:
        break;
    }
    // The debug save dialog is the fallback for SaveDebug and for any kind the switch does not
    // return from.
    return std::make_unique<TQtSaveDialog>(parent, tr("Save", "Save"),
                                           QStringLiteral("AutomaticMeasDebugInformation (*.txt)"),
                                           QStringLiteral("txt"));
}

} // namespace

// The axial and circular screens share this context, and so does the coaxial screen's hidden axial
// screen. The two kinds differ in the converter they get and in whether BeamControl is set.
TCircleScreenContext TMainForm::CircleScreenContext(TCircleScreenKind kind) {
    TApplicationManager* manager = FManager.get();
    TCircleScreenContext context;
    context.Kind = kind;
    context.MainLoop = &FMainLoop;
    context.Lang = &manager->Lang();
    context.Config = &manager->GlobalConfig();
    // The static_cast gives both branches of the conditional one pointer type. Axial screens get
    // the raw-value converter and circular screens get the display converter.
    context.Converter = kind == TCircleScreenKind::Axial
                            ? static_cast<const TUnitConverterBase*>(&manager->RawValueConverter())
                            : &manager->DisplayConverter();
    context.DetectorConnection = &manager->DetectorConnection();
    context.Detector = &manager->DetectorDevice();
    context.Laser = &manager->LaserDevice();
    context.Rotation = &manager->ChartRotation();
    context.GlobalInfo = &manager->MeasurementInfo();
    // The factory option is copied into the lambda, so each dialog request uses the copy held
    // here.
    auto factory = FOptions.CircleFileDialog;
    // Dialogs are chosen in a fixed order. A measurement load first takes a file pending from the
    // command line. Next comes the factory option, if it is set. The toolkit dialog is used last.
    context.Dialog = [this, manager, kind, factory](QWidget* parent, TCircleFileDialog dialog) {
        if (dialog == TCircleFileDialog::LoadMeasurement) {
            // TakeFileToOpen empties the pending path. Only the first load after
            // OpenMeasurementFile gets the fixed file, and the emptied path tells
            // OpenMeasurementFile that the screen asked for it.
            if (auto fixed = TakeFileToOpen()) {
                return fixed;
            }
        }
        return factory ? factory(parent, dialog, kind)
                       : ToolkitDialog(manager->Lang(), parent, dialog, kind);
    };
    context.GoToMenu = [this] { GoToMenu(); };
    context.ShowGCodeForm = [manager](const TMeasurementConfig& config, QWidget* parent) {
        TGCodeForm::Execute(manager->Lang(), config, parent);
    };
    // Only the axial screen gets a beam-control action. For the circular screen it keeps the
    // context's default.
    if (kind == TCircleScreenKind::Axial) {
        context.BeamControl = [this] { ShowAdjustment(); };
    }
    return context;
}

QWidget* TMainForm::CreateAxialFrame(QWidget* page) {
    // The frame is kept in FAxialMeasurementView so that OpenMeasurementFile can click its load
    // button.
    FAxialMeasurementView = new TAxialMeasurementAllFrame(
        CircleScreenContext(TCircleScreenKind::Axial), FManager->AxialController(), page);
    InstallReportTab(*FAxialMeasurementView, ReportTabContext());
    return FAxialMeasurementView;
}

QWidget* TMainForm::CreateCircularFrame(QWidget* page) {
    TApplicationManager* manager = FManager.get();
    TMeasDevices devices;
    devices.DetectorConnection = &manager->DetectorConnection();
    devices.Detector = &manager->DetectorDevice();
    devices.MainLoop = &FMainLoop;
    // The deviation unit is read from the configuration each time this is called, not fixed when
    // the frame is built.
    devices.DeviationDisplayUnit = [manager] {
        return manager->GlobalConfig().DistanceDeviationDisplayUnit();
    };
    FCircularMeasurementView = new TCircularMeasurementAllFrame(
        CircleScreenContext(TCircleScreenKind::Circular), devices,
        [manager](TCircularMeasController* controller) {
            manager->SetCircularController(controller);
        },
        page);
    InstallReportTab(*FCircularMeasurementView, ReportTabContext());
    return FCircularMeasurementView;
}

} // namespace kyr5
