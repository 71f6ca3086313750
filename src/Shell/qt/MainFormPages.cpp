// The main window's pages and its connection panel.
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "Axial/qt/LiveMeasureDisplayFrame.h"
#include "Common/qt/BeamChart.h"
#include "Common/qt/Icons.h"
#include "Common/qt/QtMainLoop.h"
#include "Connection/ConnectionGlobal/Connection.h"
#include "Converter/ConverterUnit.h"
#include "Device/2D.h"
#include "Device/Discovery/ManualConnectionView.h"
#include "Device/qt/QtConnectionPanel.h"
#include "Files/GlobalConfig.h"
#include "Shell/qt/ConnectionPanelFrame.h"
#include "Shell/qt/FastSettingsPanel.h"
#include "Shell/qt/MainForm.h"
#include "Shell/qt/MeasurementView.h"
#include "Shell/qt/ObjectHandler.h"
#include "Shell/qt/PlaceholderPage.h"
#include "Shell/qt/ServiceBasicInfoView.h"
#include "Shell/qt/ViewManager.h"

namespace kyr5 {

namespace {

// Describes one page of the main tabs. Name becomes the page's object name and is the key for
// factories and navigation. Caption is the tab text.
struct TPageSpec {
    const char* Name;
    const char* Caption;
    const char* Title; // of a placeholder; nullptr: an empty page
    // When true, the frame is built on each showing of the page and freed when another page shows.
    // When false, it is built once while the pages are created.
    bool CreatedWhenShown;
};

// Every page of the main page control, in order; the application moves between them by name.
constexpr TPageSpec kPages[] = {
    {"tsMethodChoice", "MethodChoice", nullptr, false},
    {"ManualConnection", "ManualConnection", nullptr, false},
    {"ServiceTabSheet", "ServiceTabSheet", "Service: frames, parameters, data stream", false},
    {"FirmwareTabSheet", "FirmwareTabSheet", "Firmware update", false},
    {"MeasurementTabSheet", "MeasurementTabSheet", "Beam measurement", false},
    {"AccelerometerTabSheet", "AccelerometerTabSheet", "Accelerometer", false},
    {"Axial", "Axial measurement", "Axial Measurement", false},
    {"Straightness", "Straightness", "Straightness Measurement", true},
    {"StraightnessSeries", "StraightnessSeries", "Series straightness", false},
    {"Calibration", "Calibration", "Calibration", false},
    {"LiveMeasurement", "LiveMeasurement", "Live measurement", true},
    {"SquarenessNew", "SquarenessNew", "Squareness", true},
    {"Circular", "Circular", "Circular measurement", false},
    {"CoAxial", "CoAxial", "CoAxial", true},
    {"AxialFrame", "AxialFrame", nullptr, false},
    {"TabSheet1", "ServiceDummyTab", "Simulated beam position", false},
    {"Tailstock", "Tailstock", nullptr, false},
    {"TailstockSecond", "TailstockSecond", nullptr, false},
    {"Squareness", "Squareness", nullptr, false},
    {"TailstockService", "TailstockService", nullptr, false},
    {"AxialSecond", "AxialSecond", nullptr, false},
    {"BallBar", "BallBar", nullptr, false},
};

} // namespace

// The row holds the connection panel, a narrow button to show the panel again, and the page tabs.
// The tabs have stretch 1, so they take all the spare width. The panel must exist before
// BuildPages, because service pages bind to its radio buttons through ServiceSelector.
void TMainForm::BuildCentralWidget() {
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("CentralWidget"));
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    FConnectionPanel = new TConnectionPanelFrame(central);
    FShowPanelButton = new QToolButton(central);
    FShowPanelButton->setObjectName(QStringLiteral("btnShowPanel"));
    FShowPanelButton->setIcon(TIcons::Icon(TIcons::TKind::PanelShow));
    FShowPanelButton->setToolTip(QStringLiteral("<"));
    FShowPanelButton->setFixedWidth(22);
    FShowPanelButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    // The show button stays hidden until the panel reports it has been hidden.
    FShowPanelButton->hide();
    FPages = new QTabWidget(central);
    FPages->setObjectName(QStringLiteral("PageControl"));
    FPages->setDocumentMode(true);
    row->addWidget(FConnectionPanel, 0, Qt::AlignTop);
    row->addWidget(FShowPanelButton);
    row->addWidget(FPages, 1);
    setCentralWidget(central);
    // Top-aligned only for the slide; otherwise the panel fills the height.
    FConnectionPanel->setMinimumHeight(0);
    row->setAlignment(FConnectionPanel, Qt::Alignment());

    // Hiding runs in three steps. The panel's hide button starts the slide, the panel's Hidden
    // signal shows the narrow button, and clicking that button hides it again and slides the panel
    // back.
    connect(FConnectionPanel->btnHidePanel, &QToolButton::clicked, FConnectionPanel,
            &TConnectionPanelFrame::HideAnimated);
    connect(FConnectionPanel, &TConnectionPanelFrame::Hidden, FShowPanelButton, &QWidget::show);
    connect(FShowPanelButton, &QToolButton::clicked, this, [this] {
        FShowPanelButton->hide();
        FConnectionPanel->ShowAnimated();
    });
    BuildPages();
}

void TMainForm::BuildPages() {
    // For example, "Axial" has a title and is filled now. "Straightness" is only registered in
    // FShownPageFactories and is filled later in OnPageChanged. "Tailstock" has no title and stays
    // an empty page.
    for (const TPageSpec& entry : kPages) {
        QWidget* page =
            AddPage(QString::fromLatin1(entry.Name), QString::fromLatin1(entry.Caption));
        if (entry.Title == nullptr) {
            continue;
        }
        if (entry.CreatedWhenShown) {
            FShownPageFactories[page->objectName()] = QString::fromLatin1(entry.Title);
        } else {
            FillPage(page, QString::fromLatin1(entry.Title));
        }
    }
    // The signal is connected only after every tab exists, so adding tabs while building never
    // calls OnPageChanged.
    connect(FPages, &QTabWidget::currentChanged, this, &TMainForm::OnPageChanged);
}

// Each page gets a margin-free vertical layout. FillPage adds the frame through page->layout() and
// needs that layout to exist.
QWidget* TMainForm::AddPage(const QString& name, const QString& caption) {
    auto* page = new QWidget(FPages);
    page->setObjectName(name);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    FPages->addTab(page, caption);
    return page;
}

// Puts the page's frame in: the one its factory builds, or a placeholder.
void TMainForm::FillPage(QWidget* page, const QString& title) {
    // Frames are tried in a fixed order. A page-factory option for the page name wins. Next come
    // the named builders. CreateServicePage returns null for names that are not service pages. The
    // placeholder is used only if every earlier step left the frame null.
    QWidget* frame = nullptr;
    const auto factory = FOptions.PageFactories.find(page->objectName());
    // An entry may hold an empty function, and an empty function counts as no factory.
    if (factory != FOptions.PageFactories.end() && factory->second) {
        frame = factory->second(page, *this);
    }
    if (frame == nullptr && page->objectName() == QLatin1String("LiveMeasurement")) {
        frame = CreateLiveMeasurement(page);
    }
    if (frame == nullptr && page->objectName() == QLatin1String("Axial")) {
        frame = CreateAxialFrame(page);
    }
    if (frame == nullptr && page->objectName() == QLatin1String("Circular")) {
        frame = CreateCircularFrame(page);
    }
    if (frame == nullptr && page->objectName() == QLatin1String("Straightness")) {
        frame = CreateStraightnessFrame(page);
    }
    if (frame == nullptr && page->objectName() == QLatin1String("StraightnessSeries")) {
        frame = CreateStraightnessSeriesFrame(page);
    }
    if (frame == nullptr && page->objectName() == QLatin1String("SquarenessNew")) {
        frame = CreateSquarenessFrame(page);
    }
    if (frame == nullptr && page->objectName() == QLatin1String("Calibration")) {
        frame = CreateCalibrationFrame(page);
    }
    if (frame == nullptr && page->objectName() == QLatin1String("CoAxial")) {
        frame = CreateCoAxialFrame(page);
    }
    if (frame == nullptr && page->objectName() == QLatin1String("FirmwareTabSheet")) {
        frame = CreateFirmwarePage(page);
    }
    // For example, "TabSheet1" matches no named builder above and gets a TServiceDummyView here.
    if (frame == nullptr) {
        frame = CreateServicePage(page);
    }
    if (frame == nullptr) {
        frame = new TPlaceholderPage(
            title, [this] { GoToMenu(); }, page);
        TranslatePlaceholder(frame);
    }
    page->layout()->addWidget(frame);
    // Every filled frame has its Bluetooth buttons wired to open search mode.
    WireBluetoothButtons(frame);
    // Frames of pages built on showing are handed to FTabHandler. OnPageChanged then frees them
    // through DeletetAll when the page changes.
    if (FShownPageFactories.count(page->objectName()) != 0) {
        FTabHandler->add(frame);
    }
}

QWidget* TMainForm::CreateLiveMeasurement(QWidget* page) {
    TApplicationManager* manager = FManager.get();
    TLiveMeasure::TContext context;
    context.MainLoop = &FMainLoop;
    context.Detector = &manager->DetectorDevice();
    context.DetectorConnection = &manager->DetectorConnection();
    context.Lang = &manager->Lang();
    context.Converter = &manager->DisplayConverter();
    context.DisplayUnit = [manager] { return manager->GlobalConfig().DistanceDisplayUnit(); };
    // A warm-up clock option replaces the manager's clock when it is set.
    context.Clock = FOptions.WarmUpClock ? FOptions.WarmUpClock() : &manager->Clock();
    // After the click: choosing another page frees this frame.
    auto select = [this](const QString& name) {
        // The page change is posted rather than made inside the click. Changing pages calls
        // DeletetAll, which would free this frame while its own handler is still running.
        FMainLoop.Post(FLiveness.Guard([this, name] { SelectPageByName(name); }));
    };
    return new TLiveMeasureDisplayFrame(std::move(context), std::move(select), page);
}

// Frames of the old page are freed before anything else, then the new page is rebuilt if it is
// built on showing. For example, leaving "Straightness" for "Axial" frees the straightness frame
// and rebuilds nothing.
void TMainForm::OnPageChanged(int index) {
    // Showing or hiding any page frees the frames that live only while their page shows.
    FTabHandler->DeletetAll();
    QWidget* page = FPages->widget(index);
    // The index can point at no page, for example -1 when there are no tabs. QTabWidget::widget
    // returns null then, and the method stops here.
    if (page == nullptr) {
        return;
    }
    const auto shown = FShownPageFactories.find(page->objectName());
    if (shown != FShownPageFactories.end()) {
        FillPage(page, shown->second);
    }
    // Returning to the method choice page clears the window caption.
    if (page->objectName() == QLatin1String("tsMethodChoice")) {
        SetCaption(QString());
    }
}

void TMainForm::BindConnectionPanel() {
    TApplicationManager& manager = *FManager;
    TConnectionPanelFrame& panel = *FConnectionPanel;
    // Both views draw on the panel's widgets and are parented to the panel, so they are freed with
    // it.
    FMeasurementView =
        new TMeasurementView(manager.DetectorConnection(), manager.DetectorDevice(), manager.Lang(),
                             {&FMainLoop, &manager.DisplayConverter(), &manager.GlobalConfig()},
                             panel.BeamChart, panel.lblCoordinates, &panel);
    FServiceBasicInfoView = new TServiceBasicInfoView(
        {&manager.DetectorConnection(), &manager.DetectorDevice(), panel.DetectorInfo.Battery,
         panel.DetectorInfo.Signal, panel.DetectorInfo.Percent},
        {&manager.LaserConnection(), &manager.LaserDevice(), panel.LaserInfo.Battery,
         panel.LaserInfo.Signal, panel.LaserInfo.Percent},
        &panel);
    // The zoom button switches the beam chart in or out of full screen and resets its zoom each
    // time.
    connect(panel.btnChartZoom, &QToolButton::clicked, &panel, [&panel] {
        panel.BeamChart->ToggleFullScreen();
        panel.BeamChart->ResetZoom();
    });

    TManualConnectionView::TDevices devices;
    devices.LaserConnection = &manager.LaserConnection();
    devices.DetectorConnection = &manager.DetectorConnection();
    devices.Laser = &manager.LaserDevice();
    devices.Detector = &manager.DetectorDevice();
    // The band is read from the averaging setting each time it is needed.
    devices.Band = [&manager] { return static_cast<int>(manager.GlobalConfig().Averaging()); };
    FManualConnectionView2 =
        std::make_unique<TManualConnectionView>(FMainLoop, manager.Lang(), std::move(devices));
    TQtConnectionPanel::TWidgets widgets;
    widgets.Searching = panel.btnSearchDevices;
    widgets.ConnectDetector = panel.btnConnectDetector;
    widgets.DisconnectDetector = panel.btnDisconnectDetector;
    widgets.ConnectLaser = panel.btnConnectLaser;
    widgets.DisconnectLaser = panel.btnDisconnectLaser;
    widgets.DetectorList = panel.lstDetectorDevices;
    widgets.LaserList = panel.lstLaserDevices;
    widgets.StatusLine = panel.lblConnection;
    // The lambdas below capture this raw pointer. It stays valid only while FManualConnectionView2
    // holds the view.
    TManualConnectionView* view = FManualConnectionView2.get();
    FConnectionPanelBinding = std::make_unique<TQtConnectionPanel>(
        widgets, [view](TConnectionPanel::TList list, const std::string& row) {
            return view->IsRowConnected(list, row);
        });
    connect(panel.btnSearchDevices, &QPushButton::clicked, this, [view] { view->searchDevices(); });
    // Connect clicks go through the form's own methods so that status reports start after each
    // connection. Disconnect clicks go straight to the view.
    connect(panel.btnConnectDetector, &QPushButton::clicked, this,
            &TMainForm::ConnectDetectorClicked);
    connect(panel.btnDisconnectDetector, &QPushButton::clicked, this,
            [view] { view->disconnectFromDetectorBtnClick(); });
    connect(panel.btnConnectLaser, &QPushButton::clicked, this, &TMainForm::ConnectLaserClicked);
    connect(panel.btnDisconnectLaser, &QPushButton::clicked, this,
            [view] { view->disconnectfromLaserBtnClick(); });
}

// The battery and signal pictures need the device's status reports; they are switched on
// whenever a device has been connected.
void TMainForm::StartStatusReports(TConnection& connection, T2D& device) {
    // Status reports are requested only when the connection check succeeds. Otherwise nothing is
    // sent.
    if (connection.CheckConnection()) {
        device.FServiceParameters.SendAutoCommunicationOnFrame();
    }
}

void TMainForm::ConnectLaserClicked() {
    FManualConnectionView2->connectToLaserBtnClick();
    StartStatusReports(FManager->LaserConnection(), FManager->LaserDevice());
}

void TMainForm::ConnectDetectorClicked() {
    FManualConnectionView2->connectToDetectorBtnClick();
    StartStatusReports(FManager->DetectorConnection(), FManager->DetectorDevice());
    // The same start-stream once more after the view returns; the transmitter keeps one
    // frame per key, so an unsent copy is replaced rather than doubled.
    TApplicationManager* manager = FManager.get();
    // This runs from the main loop after the click handler and the view have returned.
    FMainLoop.Post(FLiveness.Guard([manager] {
        manager->DetectorDevice().FXYData.SendStartStreamDataFrame(
            TManualConnectionView::kStreamSampleRate,
            static_cast<int>(manager->GlobalConfig().Averaging()));
    }));
}

// Connects a device found by the first search, as if its row were chosen on the panel.
void TMainForm::ConnectByName(const std::string& name) {
    // A name containing this marker goes to the laser list, and every other name goes to the
    // detector list.
    const bool laser = name.find("KYR5L_") != std::string::npos;
    QListWidget* list =
        laser ? FConnectionPanel->lstLaserDevices : FConnectionPanel->lstDetectorDevices;
    // Only an exact text match counts. With no match nothing happens. With several matches the
    // last one is used.
    const auto items = list->findItems(QString::fromStdString(name), Qt::MatchExactly);
    if (items.isEmpty()) {
        return;
    }
    // The selection is cleared first so that only the found row is selected when the connect
    // handler reads the list.
    list->clearSelection();
    list->setCurrentItem(items.last());
    items.last()->setSelected(true);
    if (laser) {
        ConnectLaserClicked();
    } else {
        ConnectDetectorClicked();
    }
}

// These callbacks serve the loading screen's first search. The search has ended when discovery
// reaches _endDiscovery. The found names come from the controller's device list at each call, and
// a chosen name is connected through ConnectByName.
TLoading::TSearch TMainForm::SplashSearch() {
    TLoading::TSearch search;
    search.HasEnded = [this] {
        return FManualConnectionView2->Controller().State() == TConnectionState::_endDiscovery;
    };
    search.FoundNames = [this] {
        std::vector<std::string> names;
        FManualConnectionView2->Controller().DevicesList().DevicesListToStringList(names);
        return names;
    };
    search.Connect = [this](const std::string& name) { ConnectByName(name); };
    return search;
}

} // namespace kyr5
