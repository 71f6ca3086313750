// The main window's service pages and the device they work on.
#include <QPushButton>
#include <QRadioButton>

#include "Common/qt/QtMainLoop.h"
#include "Device/2D.h"
#include "Files/qt/QtFileDialog.h"
#include "Lang/Lang.h"
#include "Shell/qt/AccelerometerView.h"
#include "Shell/qt/ConnectionPanelFrame.h"
#include "Shell/qt/MainForm.h"
#include "Shell/qt/ServiceDeviceSelector.h"
#include "Shell/qt/ServiceDummyView.h"
#include "Shell/qt/ServiceMeasurementView.h"
#include "Shell/qt/ServicePage.h"

namespace kyr5 {

namespace {

// The toolkit's save dialogs of the service pages.
std::unique_ptr<TOpenDialog> ServiceToolkitDialog(const TLang& lang, QWidget* parent,
                                                  TServiceFileDialog kind) {
    // Both kinds of file share the title, the filter and the extension. They differ only in the
    // start value: "Log_" for log files and "chart.txt" for every other kind.
    const QString title = QString::fromStdString(lang.GetString("SaveFile", "Save file"));
    auto dialog = std::make_unique<TQtSaveDialog>(parent, title, QStringLiteral("Log File (*.txt)"),
                                                  QStringLiteral("txt"));
    dialog->SetInitialDir(kind == TServiceFileDialog::LogFile ? "Log_" : "chart.txt");
    return dialog;
}

// Calls Translate only if the page is of type TPage. qobject_cast gives null for other types and
// for a null pointer, so those pages are skipped.
template <typename TPage> void TranslatePage(QWidget* page) {
    if (auto* typed = qobject_cast<TPage*>(page)) {
        typed->Translate();
    }
}

} // namespace

// The selector is built once, on first use. That first call also binds it to the panel's radio
// buttons and version button, so FConnectionPanel must already exist. Later calls return the same
// selector.
TServiceDeviceSelector& TMainForm::ServiceSelector() {
    if (FServiceSelector == nullptr) {
        TApplicationManager& manager = *FManager;
        FServiceSelector =
            new TServiceDeviceSelector({&manager.DetectorDevice(), &manager.DetectorConnection()},
                                       {&manager.LaserDevice(), &manager.LaserConnection()}, this);
        FServiceSelector->Bind(FConnectionPanel->rbLaser, FConnectionPanel->rbDetector,
                               FConnectionPanel->btnVedaziderVersion);
        // Start and stop borders arrive for the accelerometer of the chosen device.
        for (T2D* device : {&manager.DetectorDevice(), &manager.LaserDevice()}) {
            // Each device's hooks get a copy of the selector's hook for the chosen device.
            device->UpdateHooks([hook = FServiceSelector->SelectedDeviceHook()](
                                    TDeviceHooks& hooks) { hooks.ServiceSelectedDevice = hook; });
        }
    }
    return *FServiceSelector;
}

TServiceContext TMainForm::ServiceContext() {
    TServiceContext context;
    context.MainLoop = &FMainLoop;
    context.Lang = &FManager->Lang();
    context.Selector = &ServiceSelector();
    auto factory = FOptions.ServiceFileDialog;
    TApplicationManager* manager = FManager.get();
    // The factory option is captured by value. Without it, the service toolkit dialog is built
    // with the manager's current language.
    context.Dialog = [manager, factory](QWidget* parent, TServiceFileDialog kind) {
        return factory ? factory(parent, kind)
                       : ServiceToolkitDialog(manager->Lang(), parent, kind);
    };
    return context;
}

// The frames of the service pages; null for any other page.
QWidget* TMainForm::CreateServicePage(QWidget* page) {
    // The name decides the frame. The four service pages get their own views, and any other name
    // returns null so that FillPage goes on to the placeholder.
    const QString name = page->objectName();
    QWidget* frame = nullptr;
    if (name == QLatin1String("ServiceTabSheet")) {
        frame = new TServicePage(ServiceContext(), page);
    } else if (name == QLatin1String("MeasurementTabSheet")) {
        frame = new TServiceMeasurementView(ServiceContext(), page);
    } else if (name == QLatin1String("AccelerometerTabSheet")) {
        frame = new TAccelerometerView(ServiceContext(), page);
    } else if (name == QLatin1String("TabSheet1")) {
        frame = new TServiceDummyView(ServiceContext(), page);
    }
    if (frame != nullptr) {
        // Pages are kept as QPointer entries, so a page deleted later becomes null and
        // TranslatePage skips it.
        FServicePages.emplace_back(frame);
    }
    return frame;
}

void TMainForm::TranslateServicePages() {
    for (const QPointer<QWidget>& page : FServicePages) {
        // Each page is offered to all four types, and only the matching type translates it.
        TranslatePage<TServicePage>(page);
        TranslatePage<TServiceMeasurementView>(page);
        TranslatePage<TAccelerometerView>(page);
        TranslatePage<TServiceDummyView>(page);
    }
}

} // namespace kyr5
