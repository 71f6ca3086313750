#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <QDialog>

#include "Common/LivenessToken.h"
#include "Files/FileDialogs.h"

class QButtonGroup;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;

namespace kyr5 {

class T2D;
class TConnection;
class TGlobalConfig;
class TInfoView;
class TLang;
class TMainLoop;
class TUnitConverterBase;
class TValidationPanel;

// What the settings window works on; the main window fills it.
struct TSettingsContext {
    TMainLoop* MainLoop = nullptr;
    TLang* Lang = nullptr;
    TGlobalConfig* Config = nullptr;
    const TUnitConverterBase* Converter = nullptr; // the unit labels
    TConnection* DetectorConnection = nullptr;
    TConnection* LaserConnection = nullptr;
    T2D* Detector = nullptr;
    T2D* Laser = nullptr;
    // Switches the program to the language of this id and retranslates every window.
    std::function<void(const std::string& id)> ApplyLanguage;
    // After a device was connected here: status reports on, the stream started.
    std::function<void(bool laser)> Connected;
    // The logo's file dialog; none: the toolkit's.
    std::function<std::unique_ptr<TOpenDialog>(QWidget* parent)> LogoDialog;
    // The validation report's save dialog, templates and error message (defaults: the
    // toolkit's dialog, the program's templates, a message box).
    std::function<std::unique_ptr<TSaveDialog>(QWidget* parent)> ReportDialog;
    std::filesystem::path ReportTemplates;
    std::function<void(const QString& text, QWidget* parent)> ShowReportError;
    // Service mode only: the change of the service code; none hides its button.
    std::function<void(QWidget* parent)> ChangeServiceCode;
};

// The settings window: language, display units, report logo, averaging of the detector's
// stream and right-angle coefficient, the devices' firmware versions, device search and
// connection. Choices go straight into the global configuration, which is saved when the
// window closes; unit changes notify the configuration's observers at once, so open screens
// follow. The device search and a connection run on the window's worker thread; the window
// does not close while one runs.
class TSettingsForm final : public QDialog {
    Q_OBJECT

public:
    // The averaging items "0s", "0.01s", "0.1s", "0.5s", "1s" and the detector's averaging
    // count each stands for; the empty last item leaves the stored count as it is.
    static constexpr int kAveragingCounts[] = {1, 50, 100, 200, 500};
    static constexpr int kDefaultAveragingItem = 1;
    static constexpr int kStreamSampleRate = 100;
    // A firmware version not (yet) reported.
    static constexpr const char* kNoVersion = "X.X.XX";

    explicit TSettingsForm(TSettingsContext context, QWidget* parent = nullptr);
    ~TSettingsForm() override;

    // Set by the opener before showing: only the connection page, and a search at once.
    bool shouldBeginWithSearch = false;

    // The averaging item of a stored count, -1 for a count no item stands for.
    static int AveragingItem(int count);
    bool IsSearching() const { return FIsSearching.load(); }
    // Re-applies the language to this window.
    void Translate();
    // Fills the firmware-version labels (main thread; the info view queues it).
    void ShowFirmwareVersions();

    QTabWidget* pgcSettings;
    QWidget* tbshtLang;
    QGroupBox* rgLangList;
    QWidget* tbshtUnits;
    QGroupBox* rgDistance;
    QGroupBox* rgDistanceDeviation;
    QGroupBox* rgAngleError;
    QGroupBox* rgFeedRate;
    QGroupBox* rgAngle;
    QWidget* tbshtlogo;
    QLabel* lblPath;
    QLabel* imgLogo;
    QToolButton* btnLoadLogo;
    QLineEdit* edtLogoPath;
    QWidget* tbshtInfo;
    QLabel* InfoLaserFirmwareVersionValueLabel;
    QLabel* InfoDetectorFirmwareVersionValueLabel;
    QPushButton* InfoRefreshPngBitBtn;
    QPushButton* btnChangeServiceCode;
    TValidationPanel* ValidationPanel;
    QWidget* Settings;
    QComboBox* AvgMeasure;
    QLabel* EtaAngleLabel;
    QDoubleSpinBox* EtaAngle;
    QLabel* EtaAngleUncertaintyLabel;
    QDoubleSpinBox* EtaAngleUncertainty;
    QWidget* Connection;
    QGroupBox* grpDetectorConnection;
    QListWidget* DetectorList;
    QLabel* ConnectionStatusLabel;
    QPushButton* ConnectBitBtn;
    QPushButton* pngbtbtnDetectorConnect;
    QProgressBar* ProgressBar1;
    QGroupBox* GroupBox2;
    QListWidget* LaserList;
    QPushButton* PngBitBtn1;
    QPushButton* btn1;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildLanguagePage();
    void BuildUnitsPage();
    QGroupBox* UnitGroup(const char* name, const char* caption);
    void BuildLogoPage();
    void BuildInfoPage();
    void BuildSettingsPage();
    void BuildConnectionPage();
    void FillUnits();
    void FillUnitGroup(QGroupBox* group, int first, int last, int current);
    void UnitClicked(QGroupBox* group, int index);
    void FillLanguages();
    std::vector<std::pair<std::string, std::string>> Languages() const;
    void ShowLogo(const QString& path);
    void LoadLogoClicked();
    void LogoPathEdited(const QString& text);
    void SettingsShown();
    void Accept();
    void RefreshInfo();
    QString Tr(const char* key, const char* english) const;
    void ShowConnectionState();

    // Device search and connection (SettingsSearch.cpp).
    void StartSearch();
    void SearchFinished(const std::vector<std::string>& names);
    void ConnectDetectorClicked();
    void ConnectLaserClicked();
    void RunConnection(bool laser, const std::string& name);
    void ConnectionFinished(bool laser, bool connected);
    void SetBusy(bool busy);
    void StartWorker(std::function<void()> work);

    TSettingsContext FContext;
    std::unique_ptr<TInfoView> FInfoView;
    std::atomic<bool> FIsSearching{false};
    bool FBusy = false;
    TLivenessToken FLiveness;
    std::jthread FSearchThread; // last: joined before the members it uses go
};

} // namespace kyr5
