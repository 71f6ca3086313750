/*
 * Builds the straightness screen as a tab widget with its tab bar hidden, so pages change only
 * through button handlers calling setCurrentIndex: 0 start, 1 set-up, 2 measurement, 3 report. The
 * constructor builds every page first, then starts the detector stream and creates the G-code view
 * and the main view, which both hold this frame by reference and drive its widgets. It then
 * restores the saved set-up, connects the controls, translates, and opens on the set-up page.
 * Button handlers forward to TStraightnessView or the G-code view. The destructor writes the
 * set-up fields back to the settings and returns the stream to its idle rate.
 */
#include "Straightness/qt/StraightnessFrame.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "Common/qt/BarCaption.h"
#include "Common/qt/NumberLocale.h"
#include "Connection/ConnectionGlobal/Connection.h"
#include "Converter/UnitConverterBase.h"
#include "Device/2D.h"
#include "Files/GlobalConfig.h"
#include "Lang/Lang.h"
#include "Measurement/qt/RadioGroup.h"
#include "Measurement/qt/TrajectoryChart.h"
#include "Straightness/StraightnessSettings.h"
#include "Straightness/qt/StraightnessGCodeGeneratorViewREF.h"
#include "Straightness/qt/StraightnessView.h"

namespace kyr5 {

namespace {

// Sample rate passed to SendStartStreamDataFrame while measuring; the destructor sends
// kIdleSampleRate instead.
constexpr int kMeasuringSampleRate = 10;
constexpr int kIdleSampleRate = 100;
// Interval of the connection-icon timer, so the icon can lag a connection change by up to one
// second.
constexpr int kConnectionCheckMs = 1000;

// Spin box from minimum to 100000 with three decimals, in the program's number locale; positions
// pass -100000, feed rate and step pass 0. For the start, stop and step edits, showConfig later
// raises the decimals to the display unit's precision when that is above three.
QDoubleSpinBox* NumberEdit(const QString& name, double minimum, QWidget* parent) {
    auto* edit = new QDoubleSpinBox(parent);
    edit->setObjectName(name);
    edit->setRange(minimum, 100000);
    edit->setDecimals(3);
    // Typed values only: no plus/minus buttons.
    edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
    edit->setAccessibleName(name);
    edit->setLocale(ProgramNumberLocale());
    return edit;
}

// Large push button for the start, set-up and report pages, at least 40 pixels high.
QPushButton* PageButton(const QString& name, QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setMinimumHeight(40);
    return button;
}

// Icon-over-text bar button. The icon comes from parent->style(), so parent must not be null. The
// Expanding horizontal policy makes the bar buttons share the bar's width.
QToolButton* BarButton(const QString& name, QStyle::StandardPixmap icon, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setIconSize(QSize(24, 24));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    button->setMinimumHeight(56);
    return button;
}

} // namespace

// The order below matters. Pages must exist before RestoreSetup, ConnectControls and Translate
// touch their widgets. Translate also calls FView and FGCodeView, so both must be created first.
TTStraightnessFrame::TTStraightnessFrame(TStraightnessScreenContext context, QWidget* parent)
    : QWidget(parent), FContext(std::move(context)) {
    setObjectName(QStringLiteral("TStraightnessFrame"));
    pgcMeasurement = new QTabWidget(this);
    pgcMeasurement->setObjectName(QStringLiteral("pgcMeasurement"));
    pgcMeasurement->setAccessibleName(QStringLiteral("Straightness pages"));
    tbshtMain = MakeStartPage();
    tbshtGCodeGenerator = MakeSetupPage();
    tbshtStatistic = MakeMeasurementPage();
    tbshtReport = MakeReportPage();
    pgcMeasurement->addTab(tbshtMain, QStringLiteral("Main"));
    pgcMeasurement->addTab(tbshtGCodeGenerator, QStringLiteral("Set-up"));
    pgcMeasurement->addTab(tbshtStatistic, QStringLiteral("Measurement"));
    pgcMeasurement->addTab(tbshtReport, QStringLiteral("Report"));
    // With the tab bar hidden, the indices used by the handlers must match the addTab order above.
    pgcMeasurement->tabBar()->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pgcMeasurement);

    StartMeasuringStream();
    FGCodeView = std::make_unique<TStraightnessGCodeGeneratorViewREF>(*this);
    FView = std::make_unique<TStraightnessView>(*this);
    // Runs before ConnectControls, so the values it sets fire none of the view handlers connected
    // there.
    RestoreSetup();
    ConnectControls();
    // The automatic capture is not offered.
    rgMeasurementMethod->Item(0)->setEnabled(false);
    Translate();
    // Applies the restored method's field visibility, then pushes the restored fields into the
    // view's configuration.
    FGCodeView->ChangeMeasurementMethod();
    FView->updateMeasurementConfig();
    // Opens directly on the set-up page, not the start page.
    pgcMeasurement->setCurrentIndex(1);
    // Sets the icon at once instead of waiting for the first timer tick; does nothing when no
    // connection button was made.
    UpdateConnectionIcon();
}

// Stores the set-up while the child widgets still exist, since QWidget deletes them only after
// this body runs. The view is destroyed before the idle stream is sent. The idle band is the full
// averaging value, where the measuring stream sends a tenth of it: with Averaging 50, idle sends
// 50 and measuring sends 5.
TTStraightnessFrame::~TTStraightnessFrame() {
    StoreSetup();
    FView.reset();
    StartStream(kIdleSampleRate, FContext.Config != nullptr ? FContext.Config->Averaging() : 0);
}

// Looks the key up in the context's language table, handing it the English text as a fallback.
QString TTStraightnessFrame::Tr(const char* key, const char* english) const {
    return QString::fromStdString(FContext.Lang->GetString(key, english));
}

// Integer division: Averaging 25 gives band 2, and Averaging below 10 gives 0. With no config the
// band is 0.
void TTStraightnessFrame::StartMeasuringStream() {
    StartStream(kMeasuringSampleRate,
                FContext.Config != nullptr ? FContext.Config->Averaging() / 10 : 0);
}

// Sends only when a detector and a connection exist and CheckConnection reports true. Otherwise
// nothing is sent, and nothing retries later.
void TTStraightnessFrame::StartStream(int sampleRate, int band) {
    if (FContext.Detector != nullptr && FContext.DetectorConnection != nullptr &&
        FContext.DetectorConnection->CheckConnection()) {
        FContext.Detector->FXYData.SendStartStreamDataFrame(sampleRate, band);
    }
}

// Start page: a title at 1.8 times the font size in bold, then three buttons at least 320 wide,
// centred between two stretches.
QWidget* TTStraightnessFrame::MakeStartPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tbshtMain"));
    lblTitle = new QLabel(page);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setAlignment(Qt::AlignCenter);
    QFont font = lblTitle->font();
    font.setPointSizeF(font.pointSizeF() * 1.8);
    font.setBold(true);
    lblTitle->setFont(font);
    btnMeasurementExec = PageButton(QStringLiteral("btnMeasurementExec"), page);
    btnMeasurementLoad = PageButton(QStringLiteral("btnMeasurementLoad"), page);
    btnBack = PageButton(QStringLiteral("btnBack"), page);
    auto* layout = new QVBoxLayout(page);
    layout->addStretch();
    layout->addWidget(lblTitle);
    for (QPushButton* button : {btnMeasurementExec, btnMeasurementLoad, btnBack}) {
        layout->addWidget(button, 0, Qt::AlignHCenter);
        button->setMinimumWidth(320);
    }
    layout->addStretch();
    return page;
}

// Set-up page: the method radio group on the left (stretch 1), the form on the right (stretch 2)
// and the button row at the bottom. The item order Automatic, Semi-Automatic, Manual gives indices
// 0, 1, 2, which CaptureMethodOfItem maps to capture methods.
QWidget* TTStraightnessFrame::MakeSetupPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tbshtGCodeGenerator"));
    rgMeasurementMethod = new TRadioGroup(QStringLiteral("rgMeasurementMethod"), page);
    rgMeasurementMethod->SetItems(
        {QStringLiteral("Automatic"), QStringLiteral("Semi-Automatic"), QStringLiteral("Manual")});
    auto* form = new QFormLayout;
    txtZ11 = new QLabel(page);
    StartPositionEdt = NumberEdit(QStringLiteral("StartPositionEdt"), -100000, page);
    txtZ12 = new QLabel(page);
    StopPositionEdt = NumberEdit(QStringLiteral("StopPositionEdt"), -100000, page);
    txtLinearFeedRate = new QLabel(page);
    LinearFeedRateEdt = NumberEdit(QStringLiteral("LinearFeedRateEdt"), 0, page);
    txtStep = new QLabel(page);
    StepEdt = NumberEdit(QStringLiteral("StepEdt"), 0, page);
    txtDistance = new QLabel(page);
    txtDistance->setObjectName(QStringLiteral("txtDistance"));
    txtAxis = new QLabel(page);
    edtAxis = new QLineEdit(page);
    edtAxis->setObjectName(QStringLiteral("edtAxis"));
    edtAxis->setAccessibleName(QStringLiteral("Measured axis name"));
    txtStartAxisName = new QLabel(page);
    startAxisName = new QLineEdit(page);
    startAxisName->setObjectName(QStringLiteral("startAxisName"));
    startAxisName->setAccessibleName(QStringLiteral("Second axis name"));
    RdBtnLinearAxis = new QRadioButton(page);
    RdBtnLinearAxis->setObjectName(QStringLiteral("RdBtnLinearAxis"));
    RdBtnRadialAxis = new QRadioButton(page);
    RdBtnRadialAxis->setObjectName(QStringLiteral("RdBtnRadialAxis"));
    auto* axisKind = new QHBoxLayout;
    axisKind->addWidget(RdBtnLinearAxis);
    axisKind->addWidget(RdBtnRadialAxis);
    axisKind->addStretch();
    form->addRow(txtZ11, StartPositionEdt);
    form->addRow(txtZ12, StopPositionEdt);
    form->addRow(txtLinearFeedRate, LinearFeedRateEdt);
    form->addRow(txtStep, StepEdt);
    // Spans the whole row. Its text comes only from UpdateDistanceLabel.
    form->addRow(txtDistance);
    form->addRow(txtAxis, edtAxis);
    form->addRow(txtStartAxisName, startAxisName);
    form->addRow(axisKind);

    btnGenerateGCode = PageButton(QStringLiteral("btnGenerateGCode"), page);
    btnClearData2 = PageButton(QStringLiteral("btnClearData2"), page);
    btnBack2 = PageButton(QStringLiteral("btnBack2"), page);
    LoadFile = PageButton(QStringLiteral("LoadFile"), page);
    btnNext = PageButton(QStringLiteral("btnNext"), page);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnBack2, btnClearData2, btnGenerateGCode, LoadFile, btnNext}) {
        buttons->addWidget(b);
    }
    auto* columns = new QHBoxLayout;
    columns->addWidget(rgMeasurementMethod, 1, Qt::AlignTop);
    columns->addLayout(form, 2);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(columns);
    layout->addStretch();
    layout->addLayout(buttons);
    return page;
}

// Measurement page: an inner tab widget (charts with result labels, point table, information tab)
// above the command bar.
QWidget* TTStraightnessFrame::MakeMeasurementPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tbshtStatistic"));
    InformationTab = new QTabWidget(page);
    InformationTab->setObjectName(QStringLiteral("InformationTab"));
    InformationTab->setAccessibleName(QStringLiteral("Measurement tabs"));

    tsStraightness = new QWidget(InformationTab);
    tsStraightness->setObjectName(QStringLiteral("tsStraightness"));
    lblMeasurementState = new QLabel(tsStraightness);
    lblMeasurementState->setObjectName(QStringLiteral("lblMeasurementState"));
    lblMeasurementState->setWordWrap(true);
    QFont stateFont = lblMeasurementState->font();
    stateFont.setPointSizeF(stateFont.pointSizeF() * 1.3);
    stateFont.setBold(true);
    lblMeasurementState->setFont(stateFont);
    lblResult = new QLabel(tsStraightness);
    lblResult->setObjectName(QStringLiteral("lblResult"));
    lblResultUncertainty = new QLabel(tsStraightness);
    lblResultUncertainty->setObjectName(QStringLiteral("lblResultUncertainty"));
    lblResultUncertainty->setAccessibleName(QStringLiteral("Straightness uncertainty"));
    chtXCoordinates = new TTrajectoryChart(tsStraightness);
    chtXCoordinates->setObjectName(QStringLiteral("chtXCoordinates"));
    chtXCoordinates->setAccessibleName(QStringLiteral("X profile chart"));
    chtYCoordinates = new TTrajectoryChart(tsStraightness);
    chtYCoordinates->setObjectName(QStringLiteral("chtYCoordinates"));
    chtYCoordinates->setAccessibleName(QStringLiteral("Y profile chart"));
    auto* charts = new QHBoxLayout;
    charts->addWidget(chtXCoordinates);
    charts->addWidget(chtYCoordinates);
    auto* chartsLayout = new QVBoxLayout(tsStraightness);
    chartsLayout->addLayout(charts, 1);
    chartsLayout->addWidget(lblResult);
    chartsLayout->addWidget(lblResultUncertainty);
    chartsLayout->addWidget(lblMeasurementState);

    tsData = new QWidget(InformationTab);
    tsData->setObjectName(QStringLiteral("tsData"));
    strngrdResult = new QTableWidget(tsData);
    strngrdResult->setObjectName(QStringLiteral("strngrdResult"));
    strngrdResult->setAccessibleName(QStringLiteral("Point list"));
    // Read-only point table with both headers hidden and its columns stretched to the table's
    // width.
    strngrdResult->setEditTriggers(QAbstractItemView::NoEditTriggers);
    strngrdResult->verticalHeader()->hide();
    strngrdResult->horizontalHeader()->hide();
    strngrdResult->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    auto* dataLayout = new QVBoxLayout(tsData);
    dataLayout->addWidget(strngrdResult);

    // Filled by the measurement-information frame.
    tsMeasurementInformation = new QWidget(InformationTab);
    tsMeasurementInformation->setObjectName(QStringLiteral("tsMeasurementInformation"));
    tsMeasurementInformation->setAccessibleName(QStringLiteral("Measurement Info"));

    InformationTab->addTab(tsStraightness, QStringLiteral("Straightness"));
    InformationTab->addTab(tsData, QStringLiteral("Data"));
    InformationTab->addTab(tsMeasurementInformation, QStringLiteral("Measurement Info"));

    auto* bar = new QWidget(page);
    bar->setObjectName(QStringLiteral("pnlNavigationButtons"));
    btnBack3 = BarButton(QStringLiteral("btnBack3"), QStyle::SP_ArrowBack, bar);
    btnBack4 = BarButton(QStringLiteral("btnBack4"), QStyle::SP_DirHomeIcon, bar);
    btnLoadFile = BarButton(QStringLiteral("btnLoadFile"), QStyle::SP_DialogOpenButton, bar);
    btnSaveFile = BarButton(QStringLiteral("btnSaveFile"), QStyle::SP_DialogSaveButton, bar);
    btnReportGen =
        BarButton(QStringLiteral("btnReportGen"), QStyle::SP_FileDialogDetailedView, bar);
    btnClearData = BarButton(QStringLiteral("btnClearData"), QStyle::SP_TrashIcon, bar);
    SettingsBtn = BarButton(QStringLiteral("SettingsBtn"), QStyle::SP_FileDialogInfoView, bar);
    btnCapturePointMeas =
        BarButton(QStringLiteral("btnCapturePointMeas"), QStyle::SP_DialogApplyButton, bar);
    btnStartStopMeas = BarButton(QStringLiteral("btnStartStopMeas"), QStyle::SP_MediaPlay, bar);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    for (QToolButton* b : {btnBack3, btnBack4, btnLoadFile, btnSaveFile, btnReportGen, btnClearData,
                           SettingsBtn, btnCapturePointMeas, btnStartStopMeas}) {
        barLayout->addWidget(b);
    }
    // Made only when the context has a beam-control callback. Otherwise it stays nullptr, and
    // ConnectControls and Translate skip it.
    if (FContext.BeamControl) {
        BeamControl3 = BarButton(QStringLiteral("BeamControl3"), QStyle::SP_ComputerIcon, bar);
        barLayout->addWidget(BeamControl3);
    }
    // Button and timer are made only with a Connect callback. The timer is parented to the frame,
    // so it stops and is deleted with it.
    if (FContext.Connect) {
        BluetoothConnection2 =
            BarButton(QStringLiteral("BluetoothConnection2"), QStyle::SP_DriveNetIcon, bar);
        barLayout->addWidget(BluetoothConnection2);
        ConnectionCheckTimer = new QTimer(this);
        ConnectionCheckTimer->setInterval(kConnectionCheckMs);
        connect(ConnectionCheckTimer, &QTimer::timeout, this,
                &TTStraightnessFrame::UpdateConnectionIcon);
        ConnectionCheckTimer->start();
    }
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(InformationTab, 1);
    layout->addWidget(bar);
    return page;
}

// Report page: a centred label, filled by the report button's handler, and a back button.
QWidget* TTStraightnessFrame::MakeReportPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tbshtReport"));
    lblReport = new QLabel(page);
    lblReport->setObjectName(QStringLiteral("lblReport"));
    lblReport->setAlignment(Qt::AlignCenter);
    btnReportBack = PageButton(QStringLiteral("btnReportBack"), page);
    auto* layout = new QVBoxLayout(page);
    layout->addStretch();
    layout->addWidget(lblReport);
    layout->addWidget(btnReportBack, 0, Qt::AlignHCenter);
    layout->addStretch();
    return page;
}

// Shows the network icon and a "Connected" tooltip when CheckConnection succeeds. It shows a
// warning icon when it fails or there is no connection object.
void TTStraightnessFrame::UpdateConnectionIcon() {
    if (BluetoothConnection2 == nullptr) {
        return;
    }
    const bool connected =
        FContext.DetectorConnection != nullptr && FContext.DetectorConnection->CheckConnection();
    BluetoothConnection2->setIcon(
        style()->standardIcon(connected ? QStyle::SP_DriveNetIcon : QStyle::SP_MessageBoxWarning));
    BluetoothConnection2->setToolTip(connected ? Tr("Connected", "Connected")
                                               : Tr("NotConnected", "Not connected"));
}

void TTStraightnessFrame::ConnectControls() {
    auto goToMenu = [this] {
        if (FContext.GoToMenu) {
            FContext.GoToMenu();
        }
    };
    // Execute measurement goes to the set-up page, index 1.
    connect(btnMeasurementExec, &QPushButton::clicked, this,
            [this] { pgcMeasurement->setCurrentIndex(1); });
    // Shared by the start page's and the set-up page's load buttons. It switches to the
    // measurement page before loading.
    auto load = [this] {
        pgcMeasurement->setCurrentIndex(2);
        FView->LoadMeasurement();
    };
    connect(btnMeasurementLoad, &QPushButton::clicked, this, load);
    connect(LoadFile, &QPushButton::clicked, this, load);
    // Each back button disables itself before the menu callback runs, so later clicks do nothing;
    // nothing here enables it again.
    for (QPushButton* back : {btnBack, btnBack2}) {
        connect(back, &QPushButton::clicked, this, [back, goToMenu] {
            back->setEnabled(false);
            goToMenu();
        });
    }
    // The home button on the measurement bar calls the menu directly: no emergency stop, and it is
    // not disabled.
    connect(btnBack4, &QToolButton::clicked, this, goToMenu);
    // Copies the current fields into the view's configuration before generating, so generation
    // uses what is on screen.
    connect(btnGenerateGCode, &QPushButton::clicked, this, [this] {
        FView->updateMeasurementConfig();
        FView->generateGCodes();
    });
    connect(btnClearData2, &QPushButton::clicked, this, [this] { FView->clearData(); });
    // Like generate, it refreshes the configuration and the state label before showing the
    // measurement page.
    connect(btnNext, &QPushButton::clicked, this, [this] {
        FView->updateMeasurementConfig();
        FView->updateMeasurementLabelstate();
        pgcMeasurement->setCurrentIndex(2);
    });
    // Calls emergencyStop before going back to set-up, so leaving the measurement page ends any
    // running motion handling in the view.
    connect(btnBack3, &QToolButton::clicked, this, [this] {
        FView->emergencyStop();
        pgcMeasurement->setCurrentIndex(1);
    });
    connect(btnStartStopMeas, &QToolButton::clicked, this, [this] { FView->ToggleMeasurement(); });
    connect(btnCapturePointMeas, &QToolButton::clicked, this, [this] { FView->CapturePoint(); });
    connect(btnClearData, &QToolButton::clicked, this, [this] { FView->clearMeasurementData(); });
    connect(btnSaveFile, &QToolButton::clicked, this, [this] { FView->SaveMeasurement(); });
    connect(btnLoadFile, &QToolButton::clicked, this, [this] { FView->LoadMeasurement(); });
    // The report page shows only a translated placeholder text.
    connect(btnReportGen, &QToolButton::clicked, this, [this] {
        lblReport->setText(Tr("Report", "Report") + QStringLiteral("\n") +
                           Tr("NotAvailableYet", "not available yet"));
        pgcMeasurement->setCurrentIndex(3);
    });
    connect(btnReportBack, &QPushButton::clicked, this,
            [this] { pgcMeasurement->setCurrentIndex(2); });
    connect(SettingsBtn, &QToolButton::clicked, this, [this] { FView->showRelationFrame(); });
    // Null checks match the conditional creation in MakeMeasurementPage.
    if (BeamControl3 != nullptr) {
        connect(BeamControl3, &QToolButton::clicked, this, [this] { FContext.BeamControl(); });
    }
    if (BluetoothConnection2 != nullptr) {
        connect(BluetoothConnection2, &QToolButton::clicked, this, [this] { FContext.Connect(); });
    }
    // Visibility is updated first, then the configuration is rebuilt from the fields; the clicked
    // index itself is ignored.
    connect(rgMeasurementMethod, &TRadioGroup::Clicked, this, [this](int) {
        FGCodeView->ChangeMeasurementMethod();
        FView->updateMeasurementConfig();
    });
    connect(edtAxis, &QLineEdit::textChanged, this, [this] { FView->SetLinearAxisName(); });
    // Editing the start or stop position recomputes the distance label at once.
    for (QDoubleSpinBox* edit : {StartPositionEdt, StopPositionEdt}) {
        connect(edit, &QDoubleSpinBox::valueChanged, this,
                [this] { FGCodeView->UpdateDistanceLabel(); });
    }
}

// Settings layout: settings[0] = (method item, radial flag, start); settings[1] = (stop, feed
// rate, step); axisNames = measured axis, second axis. Values are kept exactly as shown in the
// edits, with no unit conversion. With no settings object, the fields keep their defaults.
void TTStraightnessFrame::RestoreSetup() {
    if (FContext.Settings == nullptr) {
        return;
    }
    const TStraightnessSettings& s = *FContext.Settings;
    // The cast truncates, and anything outside 1..2 becomes 1. For example, X = 0 gives 1, X = 2.0
    // gives 2 and X = 3 gives 1.
    int item = static_cast<int>(s.settings[0].X);
    // "Automatic" is not offered: an old set-up opens as semi-automatic.
    if (item < 1 || item > 2) {
        item = 1;
    }
    rgMeasurementMethod->SetItemIndex(item);
    (s.settings[0].Y != 0 ? RdBtnRadialAxis : RdBtnLinearAxis)->setChecked(true);
    // setValue clamps to each edit's range, so a stored negative feed rate or step shows as 0.
    StartPositionEdt->setValue(s.settings[0].Z);
    StopPositionEdt->setValue(s.settings[1].X);
    LinearFeedRateEdt->setValue(s.settings[1].Y);
    StepEdt->setValue(s.settings[1].Z);
    // Reads axisNames[0] and [1], so the settings must hold at least two names. StoreSetup always
    // writes exactly two.
    edtAxis->setText(QString::fromStdString(s.axisNames[0]));
    startAxisName->setText(QString::fromStdString(s.axisNames[1]));
}

// Mirror of RestoreSetup. It writes the edits' displayed values and the method item in the same
// slots.
void TTStraightnessFrame::StoreSetup() {
    if (FContext.Settings == nullptr) {
        return;
    }
    TStraightnessSettings& s = *FContext.Settings;
    // Stores the radio group's index as X and 0.0 (linear) or 1.0 (radial) as Y.
    s.settings[0] = TDPoint3D(rgMeasurementMethod->ItemIndex(),
                              RdBtnLinearAxis->isChecked() ? 0.0 : 1.0, StartPositionEdt->value());
    s.settings[1] =
        TDPoint3D(StopPositionEdt->value(), LinearFeedRateEdt->value(), StepEdt->value());
    s.axisNames = {edtAxis->text().toStdString(), startAxisName->text().toStdString()};
}

// Sets every visible text from the language table. It dereferences FContext.Converter and
// FContext.Config without checks, so both must be set whenever this runs.
void TTStraightnessFrame::Translate() {
    lblTitle->setText(Tr("StraightnessMeasurement", "Straightness Measurement"));
    btnMeasurementExec->setText(Tr("ExecuteMeasurement", "Execute measurement"));
    btnMeasurementLoad->setText(Tr("LoadMeasurement", "Load measurement"));
    btnBack->setText(Tr("MainMenu", "Main menu"));
    rgMeasurementMethod->setTitle(Tr("MeasurementMethod", "Measurement method"));
    rgMeasurementMethod->SetItemTexts({Tr("Automatic", "Automatic"),
                                       Tr("Semi-Automatic", "Semi-Automatic"),
                                       Tr("Manual", "Manual")});
    RdBtnLinearAxis->setText(Tr("linearAxis", "linear axis"));
    RdBtnRadialAxis->setText(Tr("radialAxis", "radial axis"));
    RdBtnLinearAxis->setAccessibleName(RdBtnLinearAxis->text());
    RdBtnRadialAxis->setAccessibleName(RdBtnRadialAxis->text());
    // Appends the feed-rate display unit in brackets; the step label below does the same with the
    // distance unit.
    txtLinearFeedRate->setText(
        Tr("LinearFeedRate", "Linear feed rate") +
        QStringLiteral(" [%1]").arg(QString::fromStdString(
            FContext.Converter->UnitToStr(FContext.Config->FeedRateDisplayUnit()))));
    txtStep->setText(QStringLiteral("%1 [%2]").arg(
        Tr("Step", "Step"), QString::fromStdString(FContext.Converter->UnitToStr(
                                FContext.Config->DistanceDisplayUnit()))));
    txtAxis->setText(Tr("AxisName", "Axis name"));
    txtStartAxisName->setText(Tr("SecondAxisName", "Second axis name"));
    btnGenerateGCode->setText(Tr("GenerateGCode", "Generate GCode"));
    btnClearData2->setText(Tr("ClearData", "Clear data"));
    btnBack2->setText(Tr("Back", "Back"));
    LoadFile->setText(Tr("LoadMeasurement", "Load measurement"));
    btnNext->setText(Tr("Next", "Next"));
    pgcMeasurement->setTabText(0, Tr("StartPage", "Main"));
    pgcMeasurement->setTabText(1, Tr("SetupPage", "Set-up"));
    pgcMeasurement->setTabText(2, Tr("Measurement", "Measurement"));
    pgcMeasurement->setTabText(3, Tr("Report", "Report"));
    InformationTab->setTabText(0, Tr("Straightness", "Straightness"));
    InformationTab->setTabText(1, Tr("Data", "Data"));
    InformationTab->setTabText(2, Tr("MeasurementInfo", "Measurement Info"));
    // Bar buttons with their texts. The beam and connection entries may be nullptr and are skipped
    // in the loop.
    const std::pair<QToolButton*, QString> bar[] = {
        {btnBack3, Tr("Back", "Back")},
        {btnBack4, Tr("MainMenu", "Main menu")},
        {btnLoadFile, Tr("LoadMeasurement", "Load measurement")},
        {btnSaveFile, Tr("SaveMeasurement", "Save measurement")},
        {btnReportGen, Tr("GenerateReport", "Generate report")},
        {btnClearData, Tr("ClearData", "Clear data")},
        {SettingsBtn, Tr("Settings", "Settings")},
        {btnCapturePointMeas, Tr("CapturePoint", "Capture point")},
        {btnStartStopMeas, Tr("StartStopMeasurement", "Start or stop measurement")},
        {BeamControl3, Tr("BeamControl", "Beam control")},
        {BluetoothConnection2, Tr("Connection", "Connection")}};
    for (const auto& [button, text] : bar) {
        if (button != nullptr) {
            // The caption goes through BarCaption, while the tooltip and accessible name keep the
            // full text.
            button->setText(BarCaption(text));
            button->setToolTip(text);
            button->setAccessibleName(text);
        }
    }
    // Copies each button's new text into its accessible name and tooltip, so this must follow the
    // setText calls above.
    for (QPushButton* b : {btnMeasurementExec, btnMeasurementLoad, btnBack, btnGenerateGCode,
                           btnClearData2, btnBack2, LoadFile, btnNext}) {
        b->setAccessibleName(b->text());
        b->setToolTip(b->text());
    }
    btnReportBack->setText(Tr("Back", "Back"));
    btnReportBack->setAccessibleName(btnReportBack->text());
    for (QDoubleSpinBox* edit : {StartPositionEdt, StopPositionEdt, LinearFeedRateEdt, StepEdt}) {
        edit->setAccessibleName(edit->objectName());
    }
    StartPositionEdt->setAccessibleName(Tr("StartPoint", "Start Point"));
    StopPositionEdt->setAccessibleName(Tr("EndPoint", "End Point"));
    LinearFeedRateEdt->setAccessibleName(Tr("LinearFeedRate", "Linear feed rate"));
    StepEdt->setAccessibleName(Tr("Step", "Step"));
    // Ends by refreshing the texts the views build themselves: the start and end labels with the
    // axis name, the distance label and the measurement tab.
    FView->SetLinearAxisName();
    FGCodeView->UpdateDistanceLabel();
    FView->InitialiseMeasurementTab();
}

} // namespace kyr5
