/*
 * The main window's construction, teardown and shell actions live here. The constructor creates
 * the application manager, builds the pages, adds the fast-settings panel and method-choice frame,
 * binds the connection panel, and then hides every tab, which is service mode off. Method-choice
 * handlers switch pages through the view manager and set the caption. An application-wide event
 * filter feeds typed printable ASCII to the service password, whose callback toggles the service
 * tabs. The destructor revokes queued work, frees views and frames, closes the main loop, and only
 * then frees the manager.
 */
#include "Shell/qt/MainForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMessageBox>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include "Axial/qt/AxialMeasurementAllFrame.h"
#include "Circular/qt/CircularMeasurementAllFrame.h"
#include "Common/qt/BeamChart.h"
#include "Common/qt/QtMainLoop.h"
#include "Connection/ConnectionGlobal/Connection.h"
#include "Device/Discovery/ManualConnectionView.h"
#include "Device/qt/ConnectionNotEstablishedForm.h"
#include "Device/qt/QtConnectionPanel.h"
#include "Lang/Lang.h"
#include "Lang/qt/QtTranslatable.h"
#include "Settings/qt/SettingsForm.h"
#include "Shell/ServiceCode.h"
#include "Shell/ServicePassword.h"
#include "Shell/qt/AdjustmentForm.h"
#include "Shell/qt/ConnectionPanelFrame.h"
#include "Shell/qt/FastSettingsPanel.h"
#include "Shell/qt/MethodChoiceFrame.h"
#include "Shell/qt/ObjectHandler.h"
#include "Shell/qt/TABLET.h"
#include "Shell/qt/ViewManager.h"
#include "Squareness/qt/CoAxial.h"
#include "Straightness/qt/StraightnessAllFrame.h"
#include "Straightness/qt/StraightnessFrame.h"

namespace kyr5 {

namespace {
// Lower and upper limits handed to the beam chart's drag zoom.
constexpr double kZoomMin = 500;
constexpr double kZoomMax = 2000;
} // namespace

TMainForm::TMainForm(TQtMainLoop& mainLoop, TOptions options)
    : FMainLoop(mainLoop), FOptions(std::move(options)) {
    setObjectName(QStringLiteral("MainForm"));
    FManager = std::make_unique<TApplicationManager>(FMainLoop, FOptions.Application);
    FTabHandler = std::make_unique<TObjectHandler>();
    BuildCentralWidget();
    // The view manager is made after BuildCentralWidget because it needs FPages, which is used
    // here.
    FViewManager = std::make_unique<TViewManager>(FPages);
    FFastSettings =
        new TFastSettingsPanel(centralWidget(), [this] { return IsDetectorConnected(); });
    connect(FFastSettings->BluetoothButton(), &QToolButton::clicked, this,
            &TMainForm::OpenSearchMode);
    connect(FFastSettings->AdjustmentButton(), &QToolButton::clicked, this,
            &TMainForm::ShowAdjustment);
    CreateMethodChoice();
    // The password callback is guarded by FLiveness, so a match reported after the destructor's
    // Revoke is dropped. Its bool argument is ignored, and each call toggles service mode.
    FServicePassword = std::make_unique<TServicePassword>(
        TServiceCode::Load(TServiceCode::DefaultFile()), FMainLoop,
        FLiveness.Guard([this](bool) { ToggleServiceModeOnScreen(); }));
    BindConnectionPanel();
    // This needs FConnectionPanelBinding, which BindConnectionPanel creates, so the order of these
    // two lines matters.
    FManualConnectionView2->init(*FConnectionPanelBinding);
    SetCaption(QString());
    FPages->tabBar()->hide();
    // Hiding the tab bar and every tab is the state that ToggleServiceModeOnScreen reads as
    // service mode off.
    for (int i = 0; i < FPages->count(); ++i) {
        FPages->setTabVisible(i, false);
    }
    FPages->setCurrentIndex(0);
    FConnectionPanel->rbDetector->setChecked(true);
    FConnectionPanel->BeamChart->EnableDragZoom(kZoomMin, kZoomMax);
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    Translate();
    // The filter is installed on the application so it sees key presses sent to any widget. The
    // destructor removes it.
    qApp->installEventFilter(this);
}

TMainForm::~TMainForm() {
    // Revoking first drops closures already posted by GoToMenu or the password, so none runs on a
    // half-destroyed window.
    FLiveness.Revoke();
    qApp->removeEventFilter(this);
    // Each QPointer yields null if its window is already gone, and deleting null does nothing.
    delete FSettingsForm.data();
    // Views and frames first: they observe and read the devices.
    delete FAdjustmentForm.data();
    delete FTablet.data();
    FServicePassword.reset();
    FTabHandler->DeletetAll();
    FManualConnectionView2.reset();
    FConnectionPanelBinding.reset();
    delete takeCentralWidget();
    // Threads waiting for the GUI thread are released before the link threads are joined.
    FMainLoop.Close();
    // The manager is freed only after the main loop is closed and every view using it is deleted.
    FManager.reset();
    FViewManager.reset();
    FTabHandler.reset();
}

void TMainForm::CreateMethodChoice() {
    TMethodChoiceFrame::THandlers handlers;
    // The screen is reset before its page is shown.
    handlers.Axial = [this] {
        if (FAxialMeasurementView != nullptr) {
            FAxialMeasurementView->Init();
        }
        ChooseMethod(QStringLiteral("Axial"), "AxialMeasurement", "Axial Measurement");
    };
    handlers.Circular = [this] {
        if (FCircularMeasurementView != nullptr) {
            FCircularMeasurementView->Init();
        }
        ChooseMethod(QStringLiteral("Circular"), "CircularMeasurement", "Circular Measurement");
    };
    handlers.Straightness = [this] {
        ChooseMethod(QStringLiteral("Straightness"), "Straightness", "Straightness Measurement");
    };
    handlers.Squareness = [this] {
        ChooseMethod(QStringLiteral("SquarenessNew"), "Squareness", "Squareness");
    };
    handlers.CoAxial = [this] {
        ChooseMethod(QStringLiteral("CoAxial"), "CoaxialMeasurement", "CoAxial");
    };
    handlers.Live = [this] { ChooseLiveMeasurement(); };
    handlers.Exit = [this] {
        if (AskExit()) {
            // Setting this flag stops closeEvent from asking the exit question a second time.
            FExitConfirmed = true;
            close();
        }
    };
    handlers.Settings = [this] { OpenSettings(false); };
    handlers.Bluetooth = [this] { OpenSearchMode(); };
    handlers.BeamAdjustment = [this] { ShowAdjustment(); };
    handlers.IsDetectorConnected = [this] { return IsDetectorConnected(); };
    handlers.Translate = [this](QWidget* frame) {
        TQtTranslatable::Translate(FManager->Lang(), frame);
    };
    // Page 0 is the method-choice page; GoToMenu and the missing-page fallbacks return to it. Its
    // layout must already exist.
    QWidget* page = FPages->widget(0);
    FMethodChoiceView = new TMethodChoiceFrame(page, std::move(handlers));
    page->layout()->addWidget(FMethodChoiceView);
    FMethodChoiceView->Init();
}

void TMainForm::SetCaption(const QString& suffix) {
    const QString name = QString::fromStdString(TApplicationManager::GetAppName());
    // Example: the suffix "Squareness" gives "<app name> - Squareness"; an empty suffix gives the
    // name alone.
    setWindowTitle(suffix.isEmpty() ? name : name + QStringLiteral(" - ") + suffix);
}

bool TMainForm::IsDetectorConnected() const {
    return FManager->DetectorConnection().CheckConnection();
}

void TMainForm::ChooseMethod(const QString& page, const char* captionKey,
                             const char* captionDefault) {
    // An unknown page name shows a notice and falls back to page 0 instead of switching.
    if (FViewManager->findPageByName(page) < 0) {
        QMessageBox::information(this, windowTitle(), QStringLiteral("Tab not exist"));
        FViewManager->setPage(0);
        return;
    }
    FViewManager->setPage(page);
    SetCaption(QString::fromStdString(FManager->Lang().GetString(captionKey, captionDefault)));
}

void TMainForm::ChooseLiveMeasurement() {
    if (IsDetectorConnected()) {
        SelectPageByName(QStringLiteral("LiveMeasurement"));
    } else {
        TConnectionNotEstablishedForm::Execute(FManager->Lang(), this);
    }
}

void TMainForm::SelectPageByName(const QString& name) {
    try {
        FViewManager->setPage(name);
    } catch (const std::out_of_range&) {
        QMessageBox::information(this, windowTitle(), QStringLiteral("Tab not exist"));
        FViewManager->setPage(0);
    }
}

void TMainForm::GoToMenu() {
    // Posted rather than called, so the switch happens after the current event, such as a click on
    // the page being left. The guard drops it once the window is being destroyed.
    FMainLoop.Post(FLiveness.Guard([this] { FViewManager->setPage(0); }));
}

void TMainForm::OpenSettings(bool search) {
    // A supplied OpenSettings replaces the built-in settings form.
    if (FOptions.OpenSettings) {
        FOptions.OpenSettings(search);
        return;
    }
    ShowSettingsForm(search);
}

TAdjustmentForm* TMainForm::AdjustmentForm() {
    // The form is created on first use. Through the QPointer it is created again if it was
    // deleted, and the destructor deletes it.
    if (FAdjustmentForm.isNull()) {
        FAdjustmentForm = new TAdjustmentForm(FManager->DetectorDevice(), FManager->Lang());
    }
    return FAdjustmentForm.data();
}

TTABLET* TMainForm::Tablet() {
    if (FTablet.isNull()) {
        FTablet = new TTABLET([this] { OpenSettings(false); });
        // Translated once, when created.
        TQtTranslatable::Translate(FManager->Lang(), FTablet.data());
    }
    return FTablet.data();
}

void TMainForm::ShowAdjustment() {
    TAdjustmentForm* form = AdjustmentForm();
    form->show();
    // raise brings an already open form to the front.
    form->raise();
}

void TMainForm::Translate() {
    TQtTranslatable::Translate(FManager->Lang(), this);
    TQtTranslatable::Translate(FManager->Lang(), FMethodChoiceView);
    if (FAxialMeasurementView != nullptr) {
        FAxialMeasurementView->Translate();
    }
    if (FCircularMeasurementView != nullptr) {
        FCircularMeasurementView->Translate();
    }
    if (TTStraightnessFrame* straightness = StraightnessFrame()) {
        straightness->Translate();
    }
    if (TStraightnessAllFrame* series = StraightnessSeriesFrame()) {
        series->Translate();
    }
    // Every coaxiality screen under the pages is translated, however many there are.
    for (TCoAxial* coAxial : FPages->findChildren<TCoAxial*>()) {
        coAxial->Translate();
    }
    TranslateServicePages();
    TranslateReportTabs();
    TranslateOwnFrames();
}

bool TMainForm::IsServiceModeShown() const {
    return FPages->tabBar()->isVisible();
}

void TMainForm::ToggleServiceModeOnScreen() {
    // Service mode counts as shown only when the tab bar and every tab are visible. Example: the
    // bar is visible but tab 3 is hidden, so allVisible is false and every tab is shown.
    bool allVisible = FPages->tabBar()->isVisible();
    for (int i = 0; i < FPages->count() && allVisible; ++i) {
        allVisible = FPages->isTabVisible(i);
    }
    for (int i = 0; i < FPages->count(); ++i) {
        FPages->setTabVisible(i, !allVisible);
    }
    FPages->tabBar()->setVisible(!allVisible);
    // Either way the window returns to page 0, flips the device selector and rechecks the detector
    // button.
    FViewManager->setPage(0);
    FConnectionPanel->SetDeviceSelectorShown(!FConnectionPanel->IsDeviceSelectorShown());
    FConnectionPanel->rbDetector->setChecked(true);
}

void TMainForm::FeedServiceCode(const QString& text) {
    for (const QChar c : text) {
        // Only printable ASCII reaches the password, one character at a time in order. Control
        // characters such as Enter's, and non-ASCII letters, are dropped.
        if (c.unicode() < 128 && c.isPrint()) {
            FServicePassword->KeyTyped(static_cast<char>(c.unicode()));
        }
    }
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    // FServicePassword is null before the constructor creates it and after the destructor resets
    // it.
    if (event->type() == QEvent::KeyPress && FServicePassword) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // The event passes up from the focus widget to its parents, and every step comes
        // through here: a key counts once, at the first widget of this window that sees it.
        const bool propagated = event == FLastKeyEvent && widget != nullptr &&
                                !FLastKeyReceiver.isNull() && widget != FLastKeyReceiver &&
                                widget->isAncestorOf(FLastKeyReceiver);
        // Keys for other windows, such as the adjustment form or a dialog, do not count. Example:
        // a key in a line edit is fed there, and its parent frame then sees the same event, which
        // counts as propagated and is skipped.
        if (widget != nullptr && widget->window() == this && !propagated) {
            FLastKeyEvent = event;
            FLastKeyReceiver = widget;
            FeedServiceCode(static_cast<QKeyEvent*>(event)->text());
        }
    }
    // The filter only watches: it never consumes an event.
    return QMainWindow::eventFilter(watched, event);
}

bool TMainForm::AskExit() {
    const QString question = QString::fromStdString(FManager->Lang().GetString(
                                 "DoYouWantToExit", "Do You want to exit")) +
                             QStringLiteral("?");
    // No is the default, so pressing Enter does not exit.
    return QMessageBox::question(this, windowTitle(), question, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

void TMainForm::closeEvent(QCloseEvent* event) {
    // A confirmed exit, from the Exit handler or an earlier yes, closes without asking again.
    if (FExitConfirmed || AskExit()) {
        FExitConfirmed = true;
        event->accept();
        return;
    }
    event->ignore();
}

void TMainForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (FFastSettings != nullptr) {
        // The panel is put back in place after every resize.
        FFastSettings->KeepInPlace();
    }
}

} // namespace kyr5
