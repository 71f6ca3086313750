// The main window's settings window, search mode, service code and firmware page.
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "Common/qt/QtMainLoop.h"
#include "Connection/ConnectionGlobal/Connection.h"
#include "Converter/ConverterUnit.h"
#include "Device/2D.h"
#include "Device/Discovery/ManualConnectionView.h"
#include "Device/Service/FirmwareUpdater.h"
#include "Files/GlobalConfig.h"
#include "Lang/Lang.h"
#include "Lang/qt/QtTranslatable.h"
#include "Settings/qt/SettingsForm.h"
#include "Shell/ServiceCode.h"
#include "Shell/ServicePassword.h"
#include "Shell/qt/AdjustmentForm.h"
#include "Shell/qt/ConnectionPanelFrame.h"
#include "Shell/qt/FirmwarePage.h"
#include "Shell/qt/MainForm.h"
#include "Shell/qt/MeasurementView.h"
#include "Shell/qt/ServiceCodeForm.h"
#include "Shell/qt/TABLET.h"

namespace kyr5 {

TSettingsForm* TMainForm::SettingsForm() const {
    // Returns null once the form has closed. WA_DeleteOnClose deletes it, and the QPointer then
    // clears itself.
    return FSettingsForm.data();
}

void TMainForm::OpenSearchMode() {
    OpenSettings(true);
}

// Only one settings form exists at a time. If one is open, it is only raised and the search flag
// is ignored. Once it closes and is deleted, the next call builds a new one.
void TMainForm::ShowSettingsForm(bool search) {
    if (!FSettingsForm.isNull()) {
        FSettingsForm->raise();
        return;
    }
    TApplicationManager& manager = *FManager;
    TSettingsContext context;
    context.MainLoop = &FMainLoop;
    context.Lang = &manager.Lang();
    context.Config = &manager.GlobalConfig();
    context.Converter = &manager.DisplayConverter();
    context.DetectorConnection = &manager.DetectorConnection();
    context.LaserConnection = &manager.LaserConnection();
    context.Detector = &manager.DetectorDevice();
    context.Laser = &manager.LaserDevice();
    context.ApplyLanguage = [this](const std::string& id) { ApplyLanguage(id); };
    // After a device connects, its status reports are switched on. The detector also gets its data
    // stream started, with the averaging setting as the band.
    context.Connected = [this](bool laser) {
        T2D& device = laser ? FManager->LaserDevice() : FManager->DetectorDevice();
        device.FServiceParameters.SendAutoCommunicationOnFrame();
        if (!laser) {
            device.FXYData.SendStartStreamDataFrame(
                TSettingsForm::kStreamSampleRate,
                static_cast<int>(FManager->GlobalConfig().Averaging()));
        }
    };
    context.LogoDialog = FOptions.LogoDialog;
    context.ChangeServiceCode = [this](QWidget* parent) { ChangeServiceCode(parent); };
    FSettingsForm = new TSettingsForm(std::move(context), this);
    FSettingsForm->setAttribute(Qt::WA_DeleteOnClose);
    FSettingsForm->setWindowModality(Qt::ApplicationModal);
    // The search flag is set before show so the form has it when it first appears.
    FSettingsForm->shouldBeginWithSearch = search;
    // Modal without a nested event loop: the opener returns at once.
    FSettingsForm->show();
}

// The manager switches language first, so Translate reads the texts of the new language.
void TMainForm::ApplyLanguage(const std::string& id) {
    FManager->SetLanguage(id);
    Translate();
}

void TMainForm::ChangeServiceCode(QWidget* parent) {
    // The form starts from the code stored in the default file and is given the same file. On
    // acceptance, the callback replaces FServicePassword with one built on the new code.
    auto* form = new TServiceCodeForm(
        FManager->Lang(), TServiceCode::Load(TServiceCode::DefaultFile()),
        TServiceCode::DefaultFile(),
        [this](const TServiceCode& code) {
            // The typed-key watcher checks against the new code from now on.
            FServicePassword = std::make_unique<TServicePassword>(
                code, FMainLoop, FLiveness.Guard([this](bool) { ToggleServiceModeOnScreen(); }));
        },
        parent);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->setWindowModality(Qt::ApplicationModal);
    form->show();
}

QWidget* TMainForm::CreateFirmwarePage(QWidget* page) {
    TApplicationManager* manager = FManager.get();
    TFirmwarePage::TContext context;
    context.MainLoop = &FMainLoop;
    context.Lang = &manager->Lang();
    context.Dialog = FOptions.FirmwareDialog;
    // The page gets the updaters of both devices. Selected names the one to use at each call.
    context.Updaters = {&manager->FirmwareUpdater(manager->DetectorDevice()),
                        &manager->FirmwareUpdater(manager->LaserDevice())};
    // The device chosen with the service panel's selector.
    context.Selected = [this, manager] {
        // The laser radio button is read at each call, so the page follows the selector's current
        // choice.
        const bool laser = FConnectionPanel->rbLaser->isChecked();
        T2D& device = laser ? manager->LaserDevice() : manager->DetectorDevice();
        return TFirmwarePage::TSelected{laser ? &manager->LaserConnection()
                                              : &manager->DetectorConnection(),
                                        &manager->FirmwareUpdater(device)};
    };
    FFirmwarePage = new TFirmwarePage(std::move(context), page);
    return FFirmwarePage;
}

void TMainForm::WireBluetoothButtons(QWidget* frame) {
    for (const char* name : {"btnBluetooth", "BluetoothConnection", "BluetoothConnection2"}) {
        for (QToolButton* button : frame->findChildren<QToolButton*>(QString::fromLatin1(name))) {
            // With UniqueConnection, wiring the same frame again adds no second connection, so
            // each click opens search mode once.
            connect(button, &QToolButton::clicked, this, &TMainForm::OpenSearchMode,
                    Qt::UniqueConnection);
        }
    }
}

// A page still waiting for its screen: its title is keyed by the page's name.
void TMainForm::TranslatePlaceholder(QWidget* placeholder) {
    const TLang& lang = FManager->Lang();
    auto tr = [&lang](const std::string& key, const QString& english) {
        return QString::fromStdString(lang.GetString(key, english.toStdString()));
    };
    if (auto* title = placeholder->findChild<QLabel*>(QStringLiteral("PlaceholderTitle"))) {
        // The title key is the parent page's name plus "Title", and the label's "ownText" property
        // is the fallback. For example, a placeholder on the "Calibration" page uses the key
        // "CalibrationTitle".
        title->setText(tr(placeholder->parentWidget()->objectName().toStdString() + "Title",
                          title->property("ownText").toString()));
    }
    if (auto* text = placeholder->findChild<QLabel*>(QStringLiteral("PlaceholderText"))) {
        text->setText(tr("NotAvailableYet", QStringLiteral("not available yet")));
    }
    if (auto* back = placeholder->findChild<QPushButton*>(QStringLiteral("PlaceholderBack"))) {
        back->setText(tr("Back", QStringLiteral("Back")));
    }
}

// Only frames that exist are translated. The forms that delete themselves on close are checked
// through their QPointer.
void TMainForm::TranslateOwnFrames() {
    const TLang& lang = FManager->Lang();
    if (FFirmwarePage != nullptr) {
        FFirmwarePage->Translate();
    }
    if (FCalibrationView != nullptr) {
        FCalibrationView->Translate();
    }
    if (!FSettingsForm.isNull()) {
        FSettingsForm->Translate();
    }
    if (!FTablet.isNull()) {
        TQtTranslatable::Translate(lang, FTablet.data());
    }
    if (!FAdjustmentForm.isNull()) {
        FAdjustmentForm->Translate(lang);
    }
    // Placeholders are found by object name among all pages, so each one present at this call is
    // translated again.
    for (QWidget* placeholder : FPages->findChildren<QWidget*>(QStringLiteral("PlaceholderPage"))) {
        TranslatePlaceholder(placeholder);
    }
    // Status texts written before the switch are written again in the new language.
    if (FManualConnectionView2) {
        FManualConnectionView2->updateConnectionLabel();
    }
    if (FMeasurementView != nullptr) {
        FMeasurementView->Notify(nullptr);
    }
}

} // namespace kyr5
