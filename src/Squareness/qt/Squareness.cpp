/*
 * Builds and drives the squareness screen. A tab widget with a hidden tab bar switches between a
 * start page, the set-up page, the measurement page and a report page, and only the buttons wired
 * in ConnectControls move between them. The set-up page holds four groups of X/Y/Z position edits
 * (reference start and end, secondary start and end), the two axis choices and a feed. Setup,
 * ShowSetup and StoreState move these values between the edits and the saved squareness state, and
 * AxisChanged keeps the two axes different and enables only the edits they use. The measurement
 * page shows each run's chart, file path and an information page whose frame exists only while it
 * is shown; measuring, files and settings go through the view, which the constructor creates after
 * the pages and before wiring, translating and drawing.
 */
#include "Squareness/qt/Squareness.h"

#include <algorithm>
#include <cmath>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "Common/ServiceMode.h"
#include "Common/qt/BarCaption.h"
#include "Common/qt/Icons.h"
#include "Common/qt/NumberLocale.h"
#include "Common/qt/QtText.h"
#include "Connection/ConnectionGlobal/Connection.h"
#include "Converter/UnitConverterBase.h"
#include "Files/GlobalConfig.h"
#include "Lang/Lang.h"
#include "Measurement/qt/CoordinatesFrame.h"
#include "Measurement/qt/MeasInfoFrame.h"
#include "Measurement/qt/TrajectoryChart.h"
#include "Records/MeasurementInfo.h"
#include "Squareness/SquarenessController.h"
#include "Squareness/qt/SquarenessAllFrameGCodeGenerator.h"
#include "Squareness/qt/SquarenessView.h"

namespace kyr5 {

namespace {

// Indices into Menu in the order the constructor adds its pages: 0 start, 1 set-up, 2 measurement,
// 3 report. The tab bar is hidden, so setting these indices is the only way between pages.
constexpr int kSetupPage = 1;
constexpr int kMeasurementPage = 2;
constexpr double kPositionLimit = 100000.0; // mm
constexpr double kFeedLimit = 100000.0;     // mm/min

// Makes a typed number edit ranging from -limit to +limit with three decimals.
// ConvertSetupToDisplayUnits later raises the decimals when the distance unit needs more, and the
// feed edit's caller lifts its minimum to zero.
QDoubleSpinBox* NumberEdit(QWidget* parent, const char* name, double limit) {
    auto* edit = new QDoubleSpinBox(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setRange(-limit, limit);
    edit->setDecimals(3);
    // No plus/minus buttons: the values are typed.
    edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
    return edit;
}

// Makes a bar button with a 32-pixel standard style icon and its caption under the icon; it
// stretches vertically and keeps at least 96 pixels of width. The run tabs later turn their load
// and save buttons to icon only, with smaller icons.
QToolButton* CommandButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIconSize(QSize(32, 32));
    button->setMinimumWidth(96);
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    // A little smaller than the page's text: eleven captions share a 1280-pixel screen.
    QFont font = button->font();
    font.setPointSizeF(font.pointSizeF() * 0.9);
    button->setFont(font);
    return button;
}

} // namespace

// Builds all four pages before anything else, because ConnectControls, AxisChanged and Translate
// reach their widgets through the members those builders set.
TSquareness::TSquareness(TSquarenessScreenContext context, QWidget* parent)
    : QWidget(parent), FContext(std::move(context)) {
    setObjectName(QStringLiteral("TSquareness"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Menu = new QTabWidget(this);
    Menu->setObjectName(QStringLiteral("Menu"));
    // The pages are switched from code only, so the tabs themselves stay hidden.
    Menu->tabBar()->hide();
    Menu->addTab(MakeSelectPage(), QStringLiteral("Select"));
    Menu->addTab(MakeSetupPage(), QStringLiteral("MeasurementConfiguration"));
    Menu->addTab(MakeMeasurementPage(), QStringLiteral("l"));
    Menu->addTab(MakeReportPage(), QStringLiteral("Report"));
    layout->addWidget(Menu);
    // Runs after every page is built, so each position and feed edit reads and writes numbers in
    // the program's locale.
    for (QDoubleSpinBox* edit : findChildren<QDoubleSpinBox*>()) {
        edit->setLocale(ProgramNumberLocale());
    }
    // The screen opens on the set-up page, not on the start page.
    Menu->setCurrentIndex(kSetupPage);
    // Each run starts on its chart tab, so no information frame exists until the user opens that
    // run's information tab.
    FirstMeasurement->setCurrentWidget(FirstMeasurementPage);
    SecondMeasurement->setCurrentWidget(SecondMeasurementPage);

    // The view is made after the widgets it works on and before the wiring, because the button
    // handlers, Translate and DrawNow all go through it.
    FView = std::make_unique<TSquarenessView>(*this);
    ConnectControls();
    // -1 marks that no axis pair has been seen yet, so the first AxisChanged swaps nothing and
    // only records the current pair.
    horizontal = -1;
    vertical = -1;
    TSquarenessSetup setup;
    // A saved set-up, if one exists, replaces the defaults. ShowSetup blocks the axis signals, so
    // the explicit AxisChanged below is what enables the edits and stores the state.
    if (RestoreSquarenessSetup(SquarenessState::Existing(), setup)) {
        ShowSetup(setup);
    }
    AxisChanged();
    Translate();
    // The service tab with the Y angles is shown only in service mode.
    FirstMeasurement->setTabVisible(FirstMeasurement->indexOf(serviceTab), IsServiceMode());
    FView->DrawNow();
}

TSquareness::~TSquareness() {
    // The current edits are saved to the squareness state first, while the child widgets still
    // exist.
    StoreState();
    // The information frames write back into the runs before these go with the view.
    InformationPageChanged(-1);
    // The view is released here, in the screen's own destructor, before QWidget's destructor
    // deletes the child widgets.
    FView.reset();
}

// Looks up a translated text by key, passes the English text along with the key, and converts the
// result to a QString.
QString TSquareness::Tr(const char* key, const char* english) const {
    return ToQ(FContext.Lang->GetString(key, english));
}

// Start page: a large bold title over three centred buttons (execute, load, back), with twice as
// much stretch below as above.
QWidget* TSquareness::MakeSelectPage() {
    Select = new QWidget(this);
    Select->setObjectName(QStringLiteral("Select"));
    auto* layout = new QVBoxLayout(Select);
    layout->addStretch(1);
    lblTitle = new QLabel(Select);
    lblTitle->setAlignment(Qt::AlignCenter);
    QFont font = lblTitle->font();
    font.setPointSize(22);
    font.setBold(true);
    lblTitle->setFont(font);
    layout->addWidget(lblTitle);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnMeasurementExec = new QPushButton(Select);
    btnMeasurementExec->setObjectName(QStringLiteral("btnMeasurementExec"));
    btnMeasurementLoad = new QPushButton(Select);
    btnMeasurementLoad->setObjectName(QStringLiteral("btnMeasurementLoad"));
    btnBack2 = new QPushButton(Select);
    btnBack2->setObjectName(QStringLiteral("btnBack2"));
    for (QPushButton* button : {btnMeasurementExec, btnMeasurementLoad, btnBack2}) {
        button->setMinimumSize(200, 60);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addStretch(2);
    return Select;
}

// Set-up page, a centred panel with a grid. Row 0 holds the axis choices, rows 1 and 2 the four
// position groups, and row 3 the feed. The picture sits in column 6 over rows 1 to 3, and the
// buttons take row 4 across all seven columns.
QWidget* TSquareness::MakeSetupPage() {
    MeasurementConfiguration = new QWidget(this);
    MeasurementConfiguration->setObjectName(QStringLiteral("MeasurementConfiguration"));
    auto* outer = new QVBoxLayout(MeasurementConfiguration);
    auto* centre = new QHBoxLayout;
    centre->addStretch(1);
    auto* panel = new QWidget(MeasurementConfiguration);
    panel->setObjectName(QStringLiteral("SetupPanel"));
    auto* grid = new QGridLayout(panel);
    centre->addWidget(panel);
    centre->addStretch(1);
    outer->addStretch(1);
    outer->addLayout(centre);
    outer->addStretch(1);

    lblReferenceAxis = new QLabel(panel);
    lblSecondaryAxis = new QLabel(panel);
    // Free-text axis names sit next to each combo and have their own starting texts.
    XAxisEdit = new QLineEdit(QStringLiteral("Z"), panel);
    XAxisEdit->setObjectName(QStringLiteral("XAxisEdit"));
    ZAxisEdit = new QLineEdit(QStringLiteral("X"), panel);
    ZAxisEdit->setObjectName(QStringLiteral("ZAxisEdit"));
    ComboBox1 = new QComboBox(panel);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox2 = new QComboBox(panel);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    for (QComboBox* combo : {ComboBox1, ComboBox2}) {
        combo->addItems({QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")});
    }
    // Defaults are reference X (index 0) and secondary Y (index 1). Combo indices 0, 1 and 2 stand
    // for X, Y and Z throughout this file, matching the axis column of FCoordinates.
    ComboBox1->setCurrentIndex(0);
    ComboBox2->setCurrentIndex(1);
    lblReferenceAxis->setBuddy(ComboBox1);
    lblSecondaryAxis->setBuddy(ComboBox2);
    grid->addWidget(lblReferenceAxis, 0, 0);
    grid->addWidget(XAxisEdit, 0, 1);
    grid->addWidget(ComboBox1, 0, 2);
    grid->addWidget(lblSecondaryAxis, 0, 3);
    grid->addWidget(ZAxisEdit, 0, 4);
    grid->addWidget(ComboBox2, 0, 5);

    // Object names for the twelve position edits. They are ordered by group (reference start,
    // reference end, secondary start, secondary end) and then by axis X, Y, Z, and each edit is
    // also kept in a named member below.
    const char* names[4][3] = {{"FirstStartPositionSecondValueSpineEdit", "RealSpinEdit1",
                                "FirstStartPositionFirstValueSpineEdit"},
                               {"RealSpinEdit2", "RealSpinEdit3", "FirstStopPointValueSpinEdit"},
                               {"SecondStartPointFirstValueSpinEdit", "RealSpinEdit4",
                                "SecondStartPointSecondValueSpinEdit"},
                               {"SecondStopPointValueSpinEdit", "RealSpinEdit5", "RealSpinEdit6"}};
    // FCoordinates[group][axis] is the grid that Setup, ShowSetup, AxisChanged and
    // ConvertSetupToDisplayUnits all walk, so its group order must match the points arrays in
    // Setup and ShowSetup.
    for (int group = 0; group < 4; ++group) {
        FGroups[group] = new QGroupBox(panel);
        auto* groupLayout = new QGridLayout(FGroups[group]);
        for (int axis = 0; axis < 3; ++axis) {
            FCoordinateLabels[group][axis] = new QLabel(FGroups[group]);
            FCoordinates[group][axis] =
                NumberEdit(FGroups[group], names[group][axis], kPositionLimit);
            FCoordinateLabels[group][axis]->setBuddy(FCoordinates[group][axis]);
            groupLayout->addWidget(FCoordinateLabels[group][axis], axis, 0);
            groupLayout->addWidget(FCoordinates[group][axis], axis, 1);
        }
        // Reference travel on the left, secondary travel on the right.
        grid->addWidget(FGroups[group], 1 + group % 2, group < 2 ? 0 : 3, 1, 3);
    }
    // Named aliases of the same edits, in the group/axis order of FCoordinates.
    FirstStartPositionSecondValueSpineEdit = FCoordinates[0][0];
    RealSpinEdit1 = FCoordinates[0][1];
    FirstStartPositionFirstValueSpineEdit = FCoordinates[0][2];
    RealSpinEdit2 = FCoordinates[1][0];
    RealSpinEdit3 = FCoordinates[1][1];
    FirstStopPointValueSpinEdit = FCoordinates[1][2];
    SecondStartPointFirstValueSpinEdit = FCoordinates[2][0];
    RealSpinEdit4 = FCoordinates[2][1];
    SecondStartPointSecondValueSpinEdit = FCoordinates[2][2];
    SecondStopPointValueSpinEdit = FCoordinates[3][0];
    RealSpinEdit5 = FCoordinates[3][1];
    RealSpinEdit6 = FCoordinates[3][2];

    lblFeedRate = new QLabel(panel);
    FeedRateSpinEdit = NumberEdit(panel, "FeedRateSpinEdit", kFeedLimit);
    // A feed cannot be negative, unlike the positions.
    FeedRateSpinEdit->setMinimum(0);
    lblFeedRate->setBuddy(FeedRateSpinEdit);
    grid->addWidget(lblFeedRate, 3, 0);
    grid->addWidget(FeedRateSpinEdit, 3, 1, 1, 2);

    // The picture of how the beam turns between the two axes.
    auto* image = new TCoordinatesFrame(*FContext.Lang, panel);
    // Only the frame's picture is kept. It is reparented to the panel before the frame is deleted,
    // so deleting the frame does not take the picture with it.
    Image = image->Picture;
    Image->setParent(panel);
    Image->setMinimumSize(220, 220);
    delete image;
    grid->addWidget(Image, 1, 6, 3, 1);

    auto* buttons = new QHBoxLayout;
    btnBack4 = new QPushButton(panel);
    btnBack4->setObjectName(QStringLiteral("btnBack4"));
    btnClearData2 = new QPushButton(panel);
    btnClearData2->setObjectName(QStringLiteral("btnClearData2"));
    btnGenerateGCode = new QPushButton(panel);
    btnGenerateGCode->setObjectName(QStringLiteral("btnGenerateGCode"));
    btnNext = new QPushButton(panel);
    btnNext->setObjectName(QStringLiteral("btnNext"));
    buttons->addWidget(btnBack4);
    buttons->addStretch(1);
    for (QPushButton* button : {btnClearData2, btnGenerateGCode, btnNext}) {
        button->setMinimumHeight(40);
        buttons->addWidget(button);
    }
    grid->addLayout(buttons, 4, 0, 1, 7);
    return MeasurementConfiguration;
}

// Builds one run's tab widget: index 0 for the first run, any other value for the second. Tab 0
// holds the chart with the file path and the load/save buttons. Tab 1 is an information page whose
// layout starts empty and later takes a TMeasInfoFrame. Only the first run gets a third, service
// tab. The widgets made here are stored in that run's members.
QWidget* TSquareness::MakeRunTabs(int index) {
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(index == 0 ? QStringLiteral("FirstMeasurement")
                                   : QStringLiteral("SecondMeasurement"));
    auto* page = new QWidget(tabs);
    auto* layout = new QVBoxLayout(page);
    auto* chart = new TTrajectoryChart(page);
    chart->setObjectName(index == 0 ? QStringLiteral("FirstAxis") : QStringLiteral("SecondAxis"));
    layout->addWidget(chart, 1);
    auto* row = new QHBoxLayout;
    auto* path = new QLabel(page);
    path->setObjectName(index == 0 ? QStringLiteral("FirstPathLabel")
                                   : QStringLiteral("SecondPathLabel"));
    // The path can be selected and copied but not edited.
    path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(path, 1);
    auto* load = CommandButton(page, index == 0 ? "PngSpeedButton1" : "PngSpeedButton3",
                               QStyle::SP_DialogOpenButton);
    auto* save = CommandButton(page, index == 0 ? "PngSpeedButton2" : "PngSpeedButton4",
                               QStyle::SP_DialogSaveButton);
    // These run buttons show only their icon, so Translate gives them a tooltip and an accessible
    // name but no caption.
    for (QToolButton* button : {load, save}) {
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setMinimumWidth(0);
        button->setIconSize(QSize(24, 24));
        row->addWidget(button);
    }
    layout->addLayout(row);
    tabs->addTab(page, QString());
    auto* information = new QWidget(tabs);
    information->setObjectName(index == 0 ? QStringLiteral("FirstInformationPage")
                                          : QStringLiteral("SecondInformationPage"));
    information->setLayout(new QVBoxLayout);
    tabs->addTab(information, QString());
    if (index == 0) {
        FirstMeasurement = tabs;
        FirstMeasurementPage = page;
        FirstInformationPage = information;
        FirstAxis = chart;
        FirstPathLabel = path;
        PngSpeedButton1 = load;
        PngSpeedButton2 = save;
        serviceTab = new QWidget(tabs);
        serviceTab->setObjectName(QStringLiteral("serviceTab"));
        auto* service = new QVBoxLayout(serviceTab);
        Yangles = new QLabel(serviceTab);
        Yangles->setObjectName(QStringLiteral("Yangles"));
        service->addWidget(Yangles);
        service->addStretch(1);
        tabs->addTab(serviceTab, QString());
    } else {
        SecondMeasurement = tabs;
        SecondMeasurementPage = page;
        SecondInformationPage = information;
        SecondAxis = chart;
        SecondPathLabel = path;
        PngSpeedButton3 = load;
        PngSpeedButton4 = save;
    }
    return tabs;
}

// Measurement page: the two runs side by side with equal stretch, a centred wrapping data label,
// then the command bar. l must be set before MakeCommandBar is called, because the bar is parented
// to it.
QWidget* TSquareness::MakeMeasurementPage() {
    l = new QWidget(this);
    l->setObjectName(QStringLiteral("l"));
    auto* layout = new QVBoxLayout(l);
    auto* charts = new QHBoxLayout;
    charts->addWidget(MakeRunTabs(0), 1);
    charts->addWidget(MakeRunTabs(1), 1);
    layout->addLayout(charts, 1);
    DataLabel = new QLabel(l);
    DataLabel->setObjectName(QStringLiteral("DataLabel"));
    DataLabel->setAlignment(Qt::AlignCenter);
    DataLabel->setWordWrap(true);
    layout->addWidget(DataLabel);
    layout->addWidget(MakeCommandBar());
    return l;
}

// On the left the bar holds back, main menu, the optional beam control and the connection
// indicator; after a stretch come start/stop, clear, save, settings and report. It also starts the
// once-a-second timer that refreshes the connection icon.
QWidget* TSquareness::MakeCommandBar() {
    auto* bar = new QWidget(l);
    bar->setObjectName(QStringLiteral("CommandBar"));
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    btnBack3 = CommandButton(bar, "btnBack3", QStyle::SP_ArrowBack);
    btnBack = CommandButton(bar, "btnBack", QStyle::SP_DirHomeIcon);
    btnStartStopMeas = CommandButton(bar, "btnStartStopMeas", QStyle::SP_MediaPlay);
    btnClearData = CommandButton(bar, "btnClearData", QStyle::SP_TrashIcon);
    PngBitBtn1 = CommandButton(bar, "PngBitBtn1", QStyle::SP_FileDialogDetailedView);
    btnReportGen = CommandButton(bar, "btnReportGen", QStyle::SP_FileDialogContentsView);
    SaveToFilebtn = CommandButton(bar, "SaveToFilebtn", QStyle::SP_DialogSaveButton);
    layout->addWidget(btnBack3);
    layout->addWidget(btnBack);
    // The beam control button exists only when the context supplies a beam control action; later
    // code checks BeamControl2 for null before using it.
    if (FContext.BeamControl) {
        BeamControl2 = CommandButton(bar, "BeamControl2", QStyle::SP_DesktopIcon);
        layout->addWidget(BeamControl2);
    }
    BluetoothConnection = CommandButton(bar, "BluetoothConnection", QStyle::SP_DriveNetIcon);
    BluetoothConnection->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(BluetoothConnection);
    // The timer is parented to the screen, so it goes away with it. Each second it calls
    // UpdateConnectionPicture to ask the connection again, and the direct call below sets the icon
    // at once instead of waiting for the first tick.
    ConnectionCheckTimer = new QTimer(this);
    ConnectionCheckTimer->setInterval(1000);
    connect(ConnectionCheckTimer, &QTimer::timeout, this, &TSquareness::UpdateConnectionPicture);
    ConnectionCheckTimer->start();
    UpdateConnectionPicture();
    PngBitBtn1->setIcon(TIcons::Icon(TIcons::TKind::Settings));
    if (BeamControl2 != nullptr) {
        BeamControl2->setIcon(TIcons::Icon(TIcons::TKind::BeamAdjustment));
    }
    layout->addStretch(1);
    for (QToolButton* button :
         {btnStartStopMeas, btnClearData, SaveToFilebtn, PngBitBtn1, btnReportGen}) {
        layout->addWidget(button);
    }
    return bar;
}

// Report page: only a message and a back button to the measurement page.
QWidget* TSquareness::MakeReportPage() {
    ReportPage = new QWidget(this);
    ReportPage->setObjectName(QStringLiteral("ReportPage"));
    auto* layout = new QVBoxLayout(ReportPage);
    layout->addStretch(1);
    lblReport = new QLabel(ReportPage);
    lblReport->setObjectName(QStringLiteral("lblReport"));
    lblReport->setAlignment(Qt::AlignCenter);
    layout->addWidget(lblReport);
    btnReportBack = new QPushButton(ReportPage);
    btnReportBack->setObjectName(QStringLiteral("btnReportBack"));
    layout->addWidget(btnReportBack, 0, Qt::AlignCenter);
    layout->addStretch(1);
    return ReportPage;
}

// Wires every button, combo and run tab widget. It is called once from the constructor, after the
// view exists, because most handlers call FView.
void TSquareness::ConnectControls() {
    // toPage(n) returns a slot that shows page n; for example, toPage(kMeasurementPage) switches
    // Menu to index 2.
    auto toPage = [this](int page) { return [this, page] { Menu->setCurrentIndex(page); }; };
    // Execute leads to the set-up page; load goes straight to the measurement page, where the run
    // buttons read files.
    connect(btnMeasurementExec, &QPushButton::clicked, this, toPage(kSetupPage));
    connect(btnMeasurementLoad, &QPushButton::clicked, this, toPage(kMeasurementPage));
    // The start page's back button and the bar's main menu button disable themselves before asking
    // the main window to change, so further clicks emit nothing. The set-up page's back button
    // stays enabled.
    connect(btnBack2, &QPushButton::clicked, this, [this] {
        btnBack2->setEnabled(false);
        if (FContext.GoToMenu) {
            FContext.GoToMenu();
        }
    });
    connect(btnBack4, &QPushButton::clicked, this, [this] {
        if (FContext.GoToMenu) {
            FContext.GoToMenu();
        }
    });
    connect(btnBack3, &QToolButton::clicked, this, toPage(kSetupPage));
    connect(btnBack, &QToolButton::clicked, this, [this] {
        btnBack->setEnabled(false);
        if (FContext.GoToMenu) {
            FContext.GoToMenu();
        }
    });
    connect(btnGenerateGCode, &QPushButton::clicked, this, &TSquareness::ShowGCode);
    connect(btnClearData2, &QPushButton::clicked, this, &TSquareness::ClearSetup);
    connect(btnNext, &QPushButton::clicked, this, &TSquareness::ApplySetup);
    connect(btnStartStopMeas, &QToolButton::clicked, this, [this] { FView->ToggleMeasurement(); });
    connect(btnClearData, &QToolButton::clicked, this, [this] { FView->DeleteData(); });
    connect(PngBitBtn1, &QToolButton::clicked, this, [this] { FView->updateSettings(); });
    connect(btnReportGen, &QToolButton::clicked, this, &TSquareness::GoToReport);
    connect(btnReportBack, &QPushButton::clicked, this, toPage(kMeasurementPage));
    // Run index 0 or 1, with save false to load into that run and true to save it; see RunFile.
    connect(PngSpeedButton1, &QToolButton::clicked, this, [this] { RunFile(0, false); });
    connect(PngSpeedButton2, &QToolButton::clicked, this, [this] { RunFile(0, true); });
    connect(PngSpeedButton3, &QToolButton::clicked, this, [this] { RunFile(1, false); });
    connect(PngSpeedButton4, &QToolButton::clicked, this, [this] { RunFile(1, true); });
    // The bar's save button does the same as the second run's save button.
    connect(SaveToFilebtn, &QToolButton::clicked, this, [this] { RunFile(1, true); });
    if (BeamControl2 != nullptr) {
        connect(BeamControl2, &QToolButton::clicked, this, [this] { FContext.BeamControl(); });
    }
    // Every axis change, whether from the user or from ClearSetup, goes through AxisChanged; only
    // ShowSetup and AxisChanged itself block these signals.
    for (QComboBox* combo : {ComboBox1, ComboBox2}) {
        connect(combo, &QComboBox::currentIndexChanged, this, &TSquareness::AxisChanged);
    }
    // A tab switch in either run re-checks both information pages.
    for (QTabWidget* tabs : {FirstMeasurement, SecondMeasurement}) {
        connect(tabs, &QTabWidget::currentChanged, this, &TSquareness::InformationPageChanged);
    }
}

// The icon shows connected only when the context has a detector connection and its check succeeds;
// a missing connection shows the plain icon.
void TSquareness::UpdateConnectionPicture() {
    TConnection* connection = FContext.Devices.DetectorConnection;
    const bool up = connection != nullptr && connection->CheckConnection();
    BluetoothConnection->setIcon(
        TIcons::Icon(up ? TIcons::TKind::BluetoothConnected : TIcons::TKind::Bluetooth));
}

// Passes load or save through the view's flag, since LoadSaveSeries takes only the run index, then
// refreshes the path labels.
void TSquareness::RunFile(int index, bool save) {
    FView->isSaveToFileSelected = save;
    FView->LoadSaveSeries(index);
    UpdatePathLabels();
}

// An empty path leaves the labels as they are, so the load prompt set by Translate stays until a
// file is used.
void TSquareness::UpdatePathLabels() {
    const std::filesystem::path& path = FView->FilePath();
    if (path.empty()) {
        return;
    }
    // Both runs name the file last read or written, as the controller keeps one path.
    FirstPathLabel->setText(ToQ(path.string()));
    SecondPathLabel->setText(ToQ(path.string()));
}

// Each run's information page holds a frame only while it shows; leaving it writes the
// edits back into that run's information.
void TSquareness::InformationPageChanged(int) {
    // Index 0 of each array is the first run and index 1 the second, so MeasInfoFrame1 belongs to
    // the first run and MeasInfoFrame to the second.
    TMeasInfoFrame** frames[] = {&MeasInfoFrame1, &MeasInfoFrame};
    QTabWidget* tabs[] = {FirstMeasurement, SecondMeasurement};
    QWidget* pages[] = {FirstInformationPage, SecondInformationPage};
    // Without a view there are no infos and no page counts as shown, so any frame is dropped
    // without writing back.
    const std::vector<TMeasurementInfo*> infos =
        FView ? FView->Controller().GetgetMeasurementsInfo() : std::vector<TMeasurementInfo*>{};
    // Only two transitions act. A frame on a hidden page is written back and deleted. A shown page
    // without a frame gets a new one filled from that run's info. A run with no matching info gets
    // an unfilled frame, or loses its frame without a write-back.
    for (int run = 0; run < 2; ++run) {
        // The slot's argument is ignored and the state is read from the tab widgets. For example,
        // if the first run shows its chart while MeasInfoFrame1 exists, that frame is written into
        // infos[0] and deleted.
        const bool shown = FView && tabs[run]->currentWidget() == pages[run];
        TMeasInfoFrame*& frame = *frames[run];
        if (frame != nullptr && !shown) {
            if (run < static_cast<int>(infos.size())) {
                frame->updateLocalConfig(*infos[run]);
            }
            delete frame;
            frame = nullptr;
        } else if (frame == nullptr && shown) {
            frame = new TMeasInfoFrame(*FContext.Lang, FContext.GlobalInfo, pages[run]);
            frame->FisSquarenessMeasurement = true;
            if (run < static_cast<int>(infos.size())) {
                frame->passDataFromSettings(*infos[run]);
            }
            // The frame is added to the layout that MakeRunTabs left empty on the information
            // page.
            pages[run]->layout()->addWidget(frame);
        }
    }
}

// Unlike InformationPageChanged, this writes the open frames back without deleting them, so they
// stay on their pages; then it shows the report page.
void TSquareness::GoToReport() {
    // The report works on what the information pages hold now.
    const std::vector<TMeasurementInfo*> infos = FView->Controller().GetgetMeasurementsInfo();
    if (MeasInfoFrame1 != nullptr && !infos.empty()) {
        MeasInfoFrame1->updateLocalConfig(*infos[0]);
    }
    if (MeasInfoFrame != nullptr && infos.size() > 1) {
        MeasInfoFrame->updateLocalConfig(*infos[1]);
    }
    Menu->setCurrentWidget(ReportPage);
}

// Turns these five bar commands on or off together. Start/stop, the save button, beam control and
// connection are left as they are.
void TSquareness::SetCommandsEnabled(bool enabled) {
    for (QToolButton* button : {btnClearData, PngBitBtn1, btnReportGen, btnBack3, btnBack}) {
        button->setEnabled(enabled);
    }
}

// Reads the set-up as shown: four points in group order, axis indices 0 to 2 from the combos, and
// the feed. All values are in the units the edits currently display.
TSquarenessSetup TSquareness::Setup() const {
    TSquarenessSetup setup;
    TDPoint3D* points[] = {&setup.ReferenceStart, &setup.ReferenceEnd, &setup.SecondaryStart,
                           &setup.SecondaryEnd};
    for (int group = 0; group < 4; ++group) {
        points[group]->X = FCoordinates[group][0]->value();
        points[group]->Y = FCoordinates[group][1]->value();
        points[group]->Z = FCoordinates[group][2]->value();
    }
    setup.ReferenceAxis = ComboBox1->currentIndex();
    setup.SecondaryAxis = ComboBox2->currentIndex();
    setup.Feed = FeedRateSpinEdit->value();
    return setup;
}

// Writes a set-up into the edits. The combos are set with their signals blocked, so no AxisChanged
// runs and the enabled states are not updated here; the constructor calls AxisChanged afterwards
// for that reason.
void TSquareness::ShowSetup(const TSquarenessSetup& setup) {
    const TDPoint3D* points[] = {&setup.ReferenceStart, &setup.ReferenceEnd, &setup.SecondaryStart,
                                 &setup.SecondaryEnd};
    for (int group = 0; group < 4; ++group) {
        FCoordinates[group][0]->setValue(points[group]->X);
        FCoordinates[group][1]->setValue(points[group]->Y);
        FCoordinates[group][2]->setValue(points[group]->Z);
    }
    const QSignalBlocker first(ComboBox1);
    const QSignalBlocker second(ComboBox2);
    ComboBox1->setCurrentIndex(setup.ReferenceAxis);
    ComboBox2->setCurrentIndex(setup.SecondaryAxis);
    // setValue clamps a feed outside 0 to 100000 and a position outside plus or minus 100000, and
    // rounds to the edit's decimals.
    FeedRateSpinEdit->setValue(setup.Feed);
}

// Saves the set-up points built from the current edits; it only reads widgets.
void TSquareness::StoreState() const {
    SquarenessState::Instance().SaveState(SquarenessSetupPoints(Setup()));
}

// Keeps the reference and secondary axes different and enables only the edits those axes use.
// horizontal and vertical hold the pair seen last, so a choice that takes the other combo's old
// axis is read as a swap. With reference X (0) and secondary Y (1), picking X as the secondary
// sets the reference to Y.
void TSquareness::AxisChanged() {
    // Every position edit is disabled first; the loops below turn back on only those of the chosen
    // axes.
    for (auto& group : FCoordinates) {
        for (QDoubleSpinBox* edit : group) {
            edit->setEnabled(false);
        }
    }
    FeedRateSpinEdit->setEnabled(true);
    // Blocked so that the corrections below do not re-enter this method.
    const QSignalBlocker first(ComboBox1);
    const QSignalBlocker second(ComboBox2);
    // If the secondary took the old reference axis, the reference takes the old secondary axis;
    // the next branch is the mirror case for the reference combo.
    if (ComboBox2->currentIndex() == horizontal && vertical >= 0) {
        ComboBox1->setCurrentIndex(vertical);
    } else if (ComboBox1->currentIndex() == vertical && horizontal >= 0) {
        ComboBox2->setCurrentIndex(horizontal);
    }
    horizontal = ComboBox1->currentIndex();
    vertical = ComboBox2->currentIndex();
    if (horizontal == vertical) {
        // The same axis twice: the secondary moves on; the edits wait for the next change.
        ComboBox2->setCurrentIndex(vertical == 2 ? 0 : vertical + 1);
        vertical = ComboBox2->currentIndex();
        return;
    }
    // Reference start, reference end and secondary start take the reference axis coordinate;
    // secondary start, secondary end and reference start take the secondary one. With reference X
    // and secondary Y, groups 0 and 2 get X and Y, group 1 only X, group 3 only Y, and every Z
    // edit stays disabled.
    for (int group : {0, 1, 2}) {
        FCoordinates[group][horizontal]->setEnabled(true);
    }
    for (int group : {2, 3, 0}) {
        FCoordinates[group][vertical]->setEnabled(true);
    }
    // Only a pair of different axes is stored; the same-axis case returns above without storing.
    StoreState();
}

// Zeros every position and the feed and resets the axes to X and Y. The combo changes fire
// AxisChanged, which stores the state. If both combos already stood at X and Y, no signal fires
// and the zeros are stored only at the next StoreState.
void TSquareness::ClearSetup() {
    for (auto& group : FCoordinates) {
        for (QDoubleSpinBox* edit : group) {
            edit->setValue(0);
        }
    }
    FeedRateSpinEdit->setValue(0);
    ComboBox1->setCurrentIndex(0);
    ComboBox2->setCurrentIndex(1);
}

// Shows the measurement page, lets the generator apply the set-up through this screen, and then
// stores the set-up.
void TSquareness::ApplySetup() {
    Menu->setCurrentIndex(kMeasurementPage);
    TSquarenessAllFrameGCodeGenerator generator(*this);
    generator.apply();
    StoreState();
}

// Only shows the generated code; the page does not change and nothing is stored.
void TSquareness::ShowGCode() {
    TSquarenessAllFrameGCodeGenerator generator(*this);
    generator.showGCodes();
}

// Converts the set-up values first, so the unit names in the labels agree with the values in the
// edits. FView must exist, since the path prompt and the view's own Translate use it.
void TSquareness::Translate() {
    const TGlobalConfig& config = *FContext.Config;
    const TUnitConverterBase& converter = *FContext.Converter;
    const QString distance = ToQ(converter.UnitToStr(config.DistanceDisplayUnit()));
    const QString deviation = ToQ(converter.UnitToStr(config.DistanceDeviationDisplayUnit()));
    const QString feed = ToQ(converter.UnitToStr(config.FeedRateDisplayUnit()));
    ConvertSetupToDisplayUnits();
    lblTitle->setText(Tr("SquarenessMeasurement", "Squareness Measurement"));
    Menu->setTabText(0, Tr("SelectPage", "Select"));
    Menu->setTabText(1, Tr("SetupPage", "Set-up"));
    Menu->setTabText(2, Tr("Measurement", "Measurement"));
    Menu->setTabText(3, Tr("Report", "Report"));
    btnMeasurementExec->setText(Tr("ExecuteMeasurement", "Execute measurement"));
    btnMeasurementLoad->setText(Tr("LoadMeasurement", "Load measurement"));
    btnBack2->setText(Tr("Back", "Back"));
    lblReferenceAxis->setText(Tr("ReferenceAxisLabel", "Reference axis"));
    lblSecondaryAxis->setText(Tr("SecondaryAxis", "Secondary axis"));
    // Both start groups use the same title, so groups 0 and 2 get the same label texts and
    // accessible names.
    const QString groups[4] = {Tr("StartPosition", "Start Position"),
                               Tr("FinalReferencePosition", "Final Reference Position"),
                               Tr("StartPosition", "Start Position"),
                               Tr("FinalSecondaryPosition", "Final Secondary Position")};
    const QString axes[3] = {Tr("posx", "Pos X"), Tr("posy", "Pos Y"), Tr("posz", "Pos Z")};
    for (int group = 0; group < 4; ++group) {
        FGroups[group]->setTitle(groups[group]);
        for (int axis = 0; axis < 3; ++axis) {
            // Each label reads as the axis text followed by the distance unit's name from the
            // converter in brackets; the edit's accessible name puts the group title in front of
            // it.
            const QString text = QStringLiteral("%1 [%2]").arg(axes[axis], distance);
            FCoordinateLabels[group][axis]->setText(text);
            FCoordinates[group][axis]->setAccessibleName(groups[group] + QLatin1Char(' ') + text);
        }
    }
    lblFeedRate->setText(QStringLiteral("%1 [%2]").arg(Tr("Feedrate", "Feedrate"), feed));
    FeedRateSpinEdit->setAccessibleName(lblFeedRate->text());
    btnBack4->setText(Tr("Back", "Back"));
    btnClearData2->setText(Tr("ClearData", "Clear data"));
    btnGenerateGCode->setText(Tr("GenerateGCode", "Generate GCode"));
    btnNext->setText(Tr("Next", "Next"));

    FirstMeasurement->setTabText(0, Tr("Measurement", "Measurement"));
    SecondMeasurement->setTabText(0, Tr("Measurement", "Measurement"));
    FirstMeasurement->setTabText(1, Tr("MeasurementInformation", "Measurement Information") +
                                        QLatin1Char(' '));
    SecondMeasurement->setTabText(1, Tr("MeasurementInformation", "Measurement Information"));
    FirstMeasurement->setTabText(2, Tr("Service", "Service"));
    // Set only while the label is empty, so any text already in it is kept.
    if (Yangles->text().isEmpty()) {
        Yangles->setText(Tr("SeriesYAngles", "Series Y angles"));
    }
    const QString position =
        QStringLiteral("%1 [%2]").arg(Tr("ToolPosition", "Position along laser beam"), distance);
    const QString error =
        QStringLiteral("%1 [%2]").arg(Tr("toolAxis1Error", "Error in X plane"), deviation);
    FirstAxis->SetTitles(Tr("referenceAxis", "Reference Axis"), error, position);
    SecondAxis->SetTitles(Tr("secondAxis", "Second Axis"), error, position);
    FirstAxis->setAccessibleName(Tr("referenceAxis", "Reference Axis"));
    SecondAxis->setAccessibleName(Tr("secondAxis", "Second Axis"));
    // The load prompt is written only when no file path is known; a known path stays as
    // UpdatePathLabels set it.
    for (QLabel* path : {FirstPathLabel, SecondPathLabel}) {
        if (FView->FilePath().empty()) {
            path->setText(Tr("PleaseLoadFile", "Please Load File."));
        }
    }

    // Each command gets a translated tooltip and accessible name. BeamControl2 is null without
    // beam control, and the loop skips it.
    struct TCommandText {
        QAbstractButton* Button;
        const char* Key;
        const char* English;
    };
    const TCommandText commands[] = {
        {btnBack3, "Back", "Back"},
        {btnBack, "MainMenu", "Main menu"},
        {btnStartStopMeas, "StartOrStopMeasurement", "Start or stop measurement"},
        {btnClearData, "ClearData", "Clear data"},
        {PngBitBtn1, "Settings", "Settings"},
        {btnReportGen, "GenerateReport", "Generate report"},
        {PngSpeedButton1, "LoadFile", "Load file"},
        {PngSpeedButton2, "SaveFile", "Save file"},
        {PngSpeedButton3, "LoadFile", "Load file"},
        {PngSpeedButton4, "SaveFile", "Save file"},
        {SaveToFilebtn, "SaveFile", "Save file"},
        {BeamControl2, "BeamControl", "Beam control"},
        {BluetoothConnection, "Connection", "Connection"},
    };
    for (const TCommandText& command : commands) {
        if (command.Button == nullptr) {
            continue;
        }
        const QString text = Tr(command.Key, command.English);
        command.Button->setToolTip(text);
        command.Button->setAccessibleName(text);
        // A caption is set only on tool buttons that show text, which leaves out the icon-only run
        // buttons. Start/stop keeps its current caption and gets Start only when it has none.
        if (command.Button != btnStartStopMeas &&
            qobject_cast<QToolButton*>(command.Button) != nullptr &&
            static_cast<QToolButton*>(command.Button)->toolButtonStyle() !=
                Qt::ToolButtonIconOnly) {
            command.Button->setText(BarCaption(text));
        }
    }
    if (btnStartStopMeas->text().isEmpty()) {
        btnStartStopMeas->setText(Tr("Start", "Start"));
    }
    btnMeasurementExec->setToolTip(btnMeasurementExec->text());
    btnMeasurementLoad->setToolTip(btnMeasurementLoad->text());
    lblReport->setText(Tr("SquarenessReport", "Squareness report") + QStringLiteral("\n") +
                       Tr("NotAvailableYet", "not available yet"));
    btnReportBack->setText(Tr("Back", "Back"));
    // Open information frames are retranslated; closed ones are made anew, already translated,
    // when their page is shown.
    for (TMeasInfoFrame* frame : {MeasInfoFrame, MeasInfoFrame1}) {
        if (frame != nullptr) {
            frame->Translate();
        }
    }
    ComboBox1->setAccessibleName(lblReferenceAxis->text());
    ComboBox2->setAccessibleName(lblSecondaryAxis->text());
    XAxisEdit->setAccessibleName(lblReferenceAxis->text() + QStringLiteral(": ") +
                                 Tr("AxisName", "Axis name"));
    ZAxisEdit->setAccessibleName(lblSecondaryAxis->text() + QStringLiteral(": ") +
                                 Tr("AxisName", "Axis name"));
    // Runs after every name above is set, because widgets without their own name copy their
    // parent's accessible name.
    NameForAccessibility();
    FView->Translate();
}

// The set-up edits hold values in the units shown; when the configured units change, the
// values are converted so that they keep naming the same positions and feed.
void TSquareness::ConvertSetupToDisplayUnits() {
    // Reads the units from the configuration on each call; the edits' range stays as NumberEdit
    // set it.
    const TGlobalConfig& config = *FContext.Config;
    const TUnitConverterBase& converter = *FContext.Converter;
    const TUnit distance = config.DistanceDisplayUnit();
    const TUnit feed = config.FeedRateDisplayUnit();
    // As many decimals as the unit shows, at least three; set before a value is converted,
    // so that the converted value keeps them.
    const int decimals = std::max(converter.GetPrecision(distance), 3);
    for (auto& group : FCoordinates) {
        for (QDoubleSpinBox* edit : group) {
            // The value is read before setDecimals, which may round it, so the conversion starts
            // from the value as it was.
            const double shown = edit->value();
            edit->setDecimals(decimals);
            // On the first call, from the constructor, no unit has been recorded, so the values
            // are taken as already in the current unit. Later, a changed unit sends each value
            // through the main unit into the new one, and setValue clamps the result to the edit's
            // range.
            if (FShownDistanceUnit && *FShownDistanceUnit != distance) {
                const double mm = converter.ConvertDistanceToMainUnit(*FShownDistanceUnit, shown);
                edit->setValue(converter.ConvertDistance(distance, mm));
            }
        }
    }
    // The feed goes through the converter's general conversion in the same two steps, and only
    // when its unit has changed.
    if (FShownFeedUnit && *FShownFeedUnit != feed) {
        const double main =
            converter.UniversalConversionToMainUnit(*FShownFeedUnit, FeedRateSpinEdit->value());
        FeedRateSpinEdit->setValue(converter.UniversalConversion(feed, main));
    }
    // Recording the units means a later call with an unchanged configuration converts nothing and
    // only reapplies the decimals.
    FShownDistanceUnit = distance;
    FShownFeedUnit = feed;
}

// Gives every child widget an accessible name. Inner parts with an empty object name, or one
// starting with qt_, copy their parent's name. Any other widget that is still unnamed gets its
// button text or, failing that, its object name.
void TSquareness::NameForAccessibility() {
    // Parents come before their children here, so inner parts of a control (a spin box's
    // edit, a chart's viewport) take the control's current name.
    for (QWidget* widget : findChildren<QWidget*>()) {
        const QString name = widget->objectName();
        if ((name.isEmpty() || name.startsWith(QLatin1String("qt_"))) &&
            widget->parentWidget() != nullptr) {
            widget->setAccessibleName(widget->parentWidget()->accessibleName());
        } else if (widget->accessibleName().isEmpty()) {
            auto* button = qobject_cast<QAbstractButton*>(widget);
            widget->setAccessibleName(
                button != nullptr && !button->text().isEmpty() ? button->text() : name);
        }
    }
}

} // namespace kyr5
