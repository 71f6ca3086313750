#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QMainWindow>
#include <QPointer>

#include "Calibration/qt/CalibrationFrame.h"
#include "Common/LivenessToken.h"
#include "Measurement/qt/CircleScreenContext.h"
#include "Shell/ApplicationManager.h"
#include "Shell/qt/Loading.h"
#include "Shell/qt/ServiceContext.h"
#include "Squareness/qt/SquarenessScreenContext.h"
#include "Straightness/qt/StraightnessScreenContext.h"

class QTabWidget;
class QToolButton;

namespace kyr5 {

class T2D;
class TAdjustmentForm;
class TAxialMeasurementAllFrame;
class TTStraightnessFrame;
class TStraightnessAllFrame;
class TCircularMeasurementAllFrame;
class TConnection;
class TConnectionPanelFrame;
class TFastSettingsPanel;
class TFirmwarePage;
class TSettingsForm;
class TManualConnectionView;
class TMeasurementView;
class TMethodChoiceFrame;
class TObjectHandler;
class TQtConnectionPanel;
class TQtMainLoop;
struct TReportTabContext;
class TServiceBasicInfoView;
class TServiceDeviceSelector;
class TServicePassword;
class TTABLET;
class TViewManager;

// The main window: the connection panel on the left, every page of the application on one
// page control whose tabs show only in service mode, and the fast-settings panel at the left
// edge. It creates the application manager first and frees it last, after every view that
// uses the devices.
class TMainForm final : public QMainWindow {
    Q_OBJECT

public:
    // Builds the frame of a page. Pages without a factory show their name and "not available
    // yet".
    using TPageFactory = std::function<QWidget*(QWidget* page, TMainForm& form)>;

    struct TOptions {
        TApplicationOptions Application;
        std::map<QString, TPageFactory> PageFactories;
        // Opens the settings window modally; none: a notice that it is not available yet.
        std::function<void(bool search)> OpenSettings;
        // Makes the file dialogs of the axial and circular screens; none: the toolkit's.
        std::function<std::unique_ptr<TOpenDialog>(QWidget*, TCircleFileDialog, TCircleScreenKind)>
            CircleFileDialog;
        // Makes the file dialogs of the straightness screen; none: the toolkit's.
        std::function<std::unique_ptr<TOpenDialog>(QWidget*, TStraightnessFileDialog)>
            StraightnessFileDialog;
        // Makes the file dialogs of the squareness screen; none: the toolkit's.
        std::function<std::unique_ptr<TOpenDialog>(QWidget*, TSquarenessFileDialog)>
            SquarenessFileDialog;
        // Makes the table file dialogs of the calibration page; none: the toolkit's.
        std::function<std::unique_ptr<TOpenDialog>(QWidget*, TCalibrationFileDialog)>
            CalibrationFileDialog;
        // Asks for the coaxiality comparison's folder; none: the toolkit's folder dialog.
        std::function<std::optional<std::filesystem::path>(QWidget*, const QString& title,
                                                           const std::filesystem::path& start)>
            CoAxialFolderDialog;
        // Makes the save dialogs of the service pages; none: the toolkit's.
        std::function<std::unique_ptr<TOpenDialog>(QWidget*, TServiceFileDialog)> ServiceFileDialog;
        // Makes the file dialogs of the settings window's logo and of the firmware page;
        // none: the toolkit's.
        std::function<std::unique_ptr<TOpenDialog>(QWidget*)> LogoDialog;
        std::function<std::unique_ptr<TOpenDialog>(QWidget*)> FirmwareDialog;
        // Adjusts what the report tabs are made with (save dialog, preview, error display).
        std::function<void(TReportTabContext&)> ReportTabs;
        // The clock that times the live page's warm-up check; none: the application's.
        std::function<TClock*()> WarmUpClock;
    };

    // Small enough for the smallest supported screen, 1280 x 720, less the title bar and a
    // task bar: every page fits this.
    static constexpr int kMinimumWidth = 1236;
    static constexpr int kMinimumHeight = 640;

    TMainForm(TQtMainLoop& mainLoop, TOptions options = {});
    ~TMainForm() override;

    TApplicationManager& Manager() const { return *FManager; }
    TViewManager& ViewManager() const { return *FViewManager; }
    TObjectHandler& TabHandler() const { return *FTabHandler; }
    TManualConnectionView& ManualConnectionView() const { return *FManualConnectionView2; }
    TConnectionPanelFrame* ConnectionPanel() const { return FConnectionPanel; }
    TMethodChoiceFrame* MethodChoice() const { return FMethodChoiceView; }
    TAxialMeasurementAllFrame* AxialFrame() const { return FAxialMeasurementView; }
    TCircularMeasurementAllFrame* CircularFrame() const { return FCircularMeasurementView; }
    // The straightness screen while its page is shown, else null.
    TTStraightnessFrame* StraightnessFrame() const;
    TStraightnessAllFrame* StraightnessSeriesFrame() const;
    TFastSettingsPanel* FastSettings() const { return FFastSettings; }
    QTabWidget* Pages() const { return FPages; }
    TAdjustmentForm* AdjustmentForm();
    TTABLET* Tablet();

    // Back to the method-choice page, after the current event.
    void GoToMenu();
    // Re-applies the language to the window and its frames.
    void Translate();
    // The page callback of the frames: selects a page by name.
    void SelectPageByName(const QString& name);
    bool IsServiceModeShown() const;
    // The device the service pages work on.
    TServiceDeviceSelector& ServiceSelector();
    // What the start-up splash watches and how it connects.
    TLoading::TSearch SplashSearch();
    // The exit question; Yes lets the window close.
    bool AskExit();
    // Opens a measurement file in the screen of its measurement, loaded as the screen's load
    // button would; false, with a message, when it is not a measurement file.
    bool OpenMeasurementFile(const std::filesystem::path& path);
    // The settings window showing only its connection page, searching at once (the
    // Bluetooth buttons).
    void OpenSearchMode();
    // The settings window while it is open, else null.
    TSettingsForm* SettingsForm() const;
    TFirmwarePage* FirmwarePage() const { return FFirmwarePage; }
    TCalibrationFrame* CalibrationFrame() const { return FCalibrationView; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildCentralWidget();
    void BuildPages();
    QWidget* AddPage(const QString& name, const QString& caption);
    void FillPage(QWidget* page, const QString& title);
    QWidget* CreateLiveMeasurement(QWidget* page);
    TCircleScreenContext CircleScreenContext(TCircleScreenKind kind);
    QWidget* CreateAxialFrame(QWidget* page);
    QWidget* CreateCircularFrame(QWidget* page);
    QWidget* CreateStraightnessFrame(QWidget* page);
    QWidget* CreateStraightnessSeriesFrame(QWidget* page);
    QWidget* CreateSquarenessFrame(QWidget* page);
    QWidget* CreateCoAxialFrame(QWidget* page);
    TReportTabContext ReportTabContext();
    void TranslateReportTabs();
    void OnPageChanged(int index);
    // The file OpenMeasurementFile hands to the next load dialog of a screen, once.
    std::unique_ptr<TOpenDialog> TakeFileToOpen();
    QWidget* CreateServicePage(QWidget* page);
    TServiceContext ServiceContext();
    void TranslateServicePages();
    void BindConnectionPanel();
    void CreateMethodChoice();
    void ChooseMethod(const QString& page, const char* captionKey, const char* captionDefault);
    void ChooseLiveMeasurement();
    void OpenSettings(bool search);
    void ShowSettingsForm(bool search);
    void ApplyLanguage(const std::string& id);
    void ChangeServiceCode(QWidget* parent);
    QWidget* CreateFirmwarePage(QWidget* page);
    QWidget* CreateCalibrationFrame(QWidget* page);
    // The Bluetooth buttons of a measurement screen open the search mode.
    void WireBluetoothButtons(QWidget* frame);
    // The frames with a section of their own that this window made.
    void TranslateOwnFrames();
    void TranslatePlaceholder(QWidget* placeholder);
    void ShowAdjustment();
    void ConnectDetectorClicked();
    void ConnectLaserClicked();
    void StartStatusReports(TConnection& connection, T2D& device);
    void ConnectByName(const std::string& name);
    void FeedServiceCode(const QString& text);
    void ToggleServiceModeOnScreen();
    bool IsDetectorConnected() const;
    void SetCaption(const QString& suffix);

    TQtMainLoop& FMainLoop;
    TOptions FOptions;
    std::filesystem::path FFileToOpen;
    std::unique_ptr<TApplicationManager> FManager;
    std::unique_ptr<TViewManager> FViewManager;
    std::unique_ptr<TObjectHandler> FTabHandler;
    QTabWidget* FPages = nullptr;
    TConnectionPanelFrame* FConnectionPanel = nullptr;
    QToolButton* FShowPanelButton = nullptr;
    TFastSettingsPanel* FFastSettings = nullptr;
    TMethodChoiceFrame* FMethodChoiceView = nullptr;
    TAxialMeasurementAllFrame* FAxialMeasurementView = nullptr;
    TCircularMeasurementAllFrame* FCircularMeasurementView = nullptr;
    QPointer<TTStraightnessFrame> FStraightnessFrame;
    QPointer<TStraightnessAllFrame> FStraightnessSeriesFrame;
    TMeasurementView* FMeasurementView = nullptr;
    TServiceBasicInfoView* FServiceBasicInfoView = nullptr;
    std::unique_ptr<TQtConnectionPanel> FConnectionPanelBinding;
    std::unique_ptr<TManualConnectionView> FManualConnectionView2;
    std::unique_ptr<TServicePassword> FServicePassword;
    QPointer<TAdjustmentForm> FAdjustmentForm;
    QPointer<TTABLET> FTablet;
    TServiceDeviceSelector* FServiceSelector = nullptr;
    std::vector<QPointer<QWidget>> FServicePages;
    std::map<QString, QString> FShownPageFactories; // pages whose frame lives while shown
    QPointer<TSettingsForm> FSettingsForm;
    TFirmwarePage* FFirmwarePage = nullptr;
    TCalibrationFrame* FCalibrationView = nullptr;
    bool FExitConfirmed = false;
    const QEvent* FLastKeyEvent = nullptr;
    QPointer<QWidget> FLastKeyReceiver;
    // Revoked first in the destructor: what the window queued on the main loop is dropped.
    TLivenessToken FLiveness;
};

} // namespace kyr5
