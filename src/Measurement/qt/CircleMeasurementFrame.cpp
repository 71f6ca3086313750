/*
 * Builds the screen for one circle measurement, axial or circular as chosen by the context, as a
 * stack of four pages: start, set-up, measurement and report. The stack is a QTabWidget with its
 * tab bar hidden, and button handlers switch pages with setCurrentWidget. The constructor builds
 * the widget tree first, then creates the settings, measurement view, settings form and set-up
 * view from those widgets, wires the signals, names widgets for accessibility and translates the
 * texts. Most buttons forward to TCircleMeasView or TCircleSetupView. FContext supplies the
 * controller, language, rotation, connection and the menu and beam-control callbacks. On the
 * measurement page, a grid row holds the instruction label and another holds the navigation bar,
 * and each row's minimum height is switched between a fixed value and zero.
 */
#include "Measurement/qt/CircleMeasurementFrame.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "Common/qt/Icons.h"
#include "Common/qt/NumberLocale.h"
#include "Connection/ConnectionGlobal/Connection.h"
#include "Lang/Lang.h"
#include "Measurement/qt/CentresChart.h"
#include "Measurement/qt/CircleMeasView.h"
#include "Measurement/qt/CircleSettingsForm.h"
#include "Measurement/qt/CircleSetupView.h"
#include "Measurement/qt/CoordinatesFrame.h"
#include "Measurement/qt/MeasInfoFrame.h"
#include "Measurement/qt/PolarRunoutChart.h"
#include "Measurement/qt/RadioGroup.h"
#include "Measurement/qt/ReportPlaceholderPage.h"
#include "Measurement/qt/TrajectoryChart.h"

namespace kyr5 {

namespace {

// Heights of the instruction row and the navigation bar: low enough that the charts keep
// most of a 720-pixel screen.
constexpr int kInstructionHeight = 64;
constexpr int kNavigationHeight = 64;
// Grid rows of the measurement screen below the information tabs in row 0. ShowInstruction,
// CollapseInstruction and CollapseNavigation address these rows by index, so they must match the
// addWidget calls in MakeMeasurementScreen.
constexpr int kInstructionRow = 1;
constexpr int kNavigationRow = 2;

// Creates a bar button with text under a 24-pixel standard icon taken from the parent's style, so
// the parent must not be null. The expanding size policy makes every button in the bar share its
// width and height equally.
QToolButton* NavigationButton(const QString& name, QStyle::StandardPixmap icon, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setIconSize(QSize(24, 24));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return button;
}

// Position fields accept -100000 to 100000 with three decimals. They use the program's number
// locale instead of the widget default, so the decimal separator matches the rest of the program.
QDoubleSpinBox* PositionEdit(const QString& name, QWidget* parent) {
    auto* edit = new QDoubleSpinBox(parent);
    edit->setObjectName(name);
    edit->setRange(-100000, 100000);
    edit->setDecimals(3);
    edit->setLocale(ProgramNumberLocale());
    return edit;
}

} // namespace

TCircleMeasurementFrame::TCircleMeasurementFrame(TCircleScreenContext context, QWidget* parent)
    : QWidget(parent), FContext(std::move(context)) {
    // The object name depends on the kind, so the axial and circular frames can be told apart by
    // name.
    setObjectName(IsAxial() ? QStringLiteral("TAxialMeasurementAllFrame")
                            : QStringLiteral("TCircularMeasurementAllFrame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pgcMeasurement = new QTabWidget(this);
    pgcMeasurement->setObjectName(QStringLiteral("pgcMeasurement"));
    // With the tab bar hidden, the user cannot change pages directly. Only the handlers in
    // ConnectControls and the calls in the constructor and Init select a page, and the tab texts
    // set in Translate are never displayed.
    pgcMeasurement->tabBar()->hide();
    pgcMeasurement->setDocumentMode(true);
    layout->addWidget(pgcMeasurement);
    // The Make functions assign the member widget pointers that TSettings, the views and
    // ConnectControls dereference below, so they must run first.
    tbshtMain = MakeStartPage();
    tbshtGCodeGenerator = MakeSetupPage();
    tbshtStatistic = MakeMeasurementScreen();
    tbshtReport = MakeReportPage();
    pgcMeasurement->addTab(tbshtMain, QStringLiteral("tbshtMain"));
    pgcMeasurement->addTab(tbshtGCodeGenerator, QStringLiteral("tbshtGCodeGenerator"));
    pgcMeasurement->addTab(tbshtStatistic, QStringLiteral("tbshtStatistic"));
    pgcMeasurement->addTab(tbshtReport, QStringLiteral("tbshtReport"));

    TSettings::TControls controls;
    controls.Relation = rgRelation1;
    controls.Angle = edtRotationAngle;
    controls.Method = rgMethodChoice1;
    controls.Rndt = CheckBox1;
    // The view is created before the lambdas below, which reach it through this at call time.
    FView = std::make_unique<TCircleMeasView>(*this);
    controls.RndtClicked = [this] { FContext.Controller->SetRndtMode(CheckBox1->isChecked()); };
    controls.RelationClicked = [this] { FView->updateRelation(); };
    // TSettings copies the controls, so every control pointer must already be set. Its Frndt flag
    // then starts from the controller's current mode.
    Fsettings = std::make_unique<TSettings>(controls);
    Fsettings->Frndt = FContext.Controller->RndtMode();
    // The settings form takes *Fsettings by reference, so Fsettings is created before it.
    FRelationSettings =
        std::make_unique<TCircleSettingsForm>(FContext.Kind, *FContext.Lang, *Fsettings, this);
    FSetupView = std::make_unique<TCircleSetupView>(*this);
    // ConnectControls uses FView, FSetupView and FRelationSettings->btnCoordinates, so all three
    // must exist before this call. NameForAccessibility runs before Translate, so the translated
    // accessible names that Translate sets on navigation and zoom buttons replace the object names
    // copied here.
    ConnectControls();
    NameForAccessibility();
    Translate();
    // This runs after the signals are connected. If the controller's mode differs from the
    // unchecked default, the toggled handler fires, writes the same mode back and updates the
    // relation.
    CheckBox1->setChecked(FContext.Controller->RndtMode());
    // The trajectory charts start on the raw centres.
    rgMethodChoice1->SetItemIndex(3);
    // QCheckBox starts unchecked, so this change fires the connected toggled handler. That handler
    // sets isRelativeSample, shows both axial pictures and zero lines, and updates the statistics.
    chkMFlag->setChecked(true);
    pgcMeasurement->setCurrentWidget(IsAxial() ? tbshtMain : tbshtStatistic);
    if (!IsAxial()) {
        // The information tabs start on the polar tab at index 0. Moving to the data tab emits
        // currentChanged, and InformationTabChanged leaves the measurement-information frame
        // uncreated.
        InformationTab->setCurrentWidget(tsData);
    }
}

// Release releases the view only when FView is set.
TCircleMeasurementFrame::~TCircleMeasurementFrame() {
    Release();
}

// Looks up a translated string by key, passing the English text along with it, and converts the
// std::string result to QString.
QString TCircleMeasurementFrame::Tr(const char* key, const char* english) const {
    return QString::fromStdString(FContext.Lang->GetString(key, english));
}

// The stretches of 1 above and 2 below split the free height one third above the title and buttons
// and two thirds below them. This keeps the title and buttons in the upper part of the page, with
// the back button at the bottom left.
QWidget* TCircleMeasurementFrame::MakeStartPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    lblTitle = new QLabel(page);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setAlignment(Qt::AlignCenter);
    QFont title = lblTitle->font();
    // The title font is twice the default point size, for example 9 points becomes 18.
    title.setPointSizeF(title.pointSizeF() * 2);
    title.setBold(true);
    lblTitle->setFont(title);
    btnExecuteMeasurement = new QPushButton(page);
    btnExecuteMeasurement->setObjectName(QStringLiteral("btnExecuteMeasurement"));
    btnLoadMeasurement = new QPushButton(page);
    btnLoadMeasurement->setObjectName(QStringLiteral("btnLoadMeasurement"));
    btnStartBack = new QPushButton(page);
    btnStartBack->setObjectName(QStringLiteral("btnStartBack"));
    // All three start-page buttons get the same 320 by 56 minimum size.
    for (QPushButton* button : {btnExecuteMeasurement, btnLoadMeasurement, btnStartBack}) {
        button->setMinimumSize(320, 56);
    }
    layout->addStretch(1);
    layout->addWidget(lblTitle);
    layout->addSpacing(24);
    layout->addWidget(btnExecuteMeasurement, 0, Qt::AlignHCenter);
    layout->addWidget(btnLoadMeasurement, 0, Qt::AlignHCenter);
    layout->addStretch(2);
    layout->addWidget(btnStartBack, 0, Qt::AlignLeft);
    return page;
}

QWidget* TCircleMeasurementFrame::MakeSetupPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* columns = new QHBoxLayout;
    // The item texts here are placeholders that Translate replaces with translated texts.
    MeasurementTypeRadioGroup = new TRadioGroup(QStringLiteral("MeasurementTypeRadioGroup"), page);
    MeasurementTypeRadioGroup->SetItems({QStringLiteral("Automatic"), QStringLiteral("Manual")});
    auto* form = new QFormLayout;
    txtZ11 = new QLabel(page);
    edtP11Z = PositionEdit(QStringLiteral("edtP11Z"), page);
    txtZ12 = new QLabel(page);
    edtP12Z = PositionEdit(QStringLiteral("edtP12Z"), page);
    txtY12 = new QLabel(page);
    RealSpinEdit2 = PositionEdit(QStringLiteral("RealSpinEdit2"), page);
    txtNumberOfStages = new QLabel(page);
    edtNumberOfStages = new QSpinBox(page);
    edtNumberOfStages->setObjectName(QStringLiteral("edtNumberOfStages"));
    // The stage count can be 0 to 1000. Its changes, like those of the position fields, refresh
    // the step label through ConnectControls.
    edtNumberOfStages->setRange(0, 1000);
    txtStep = new QLabel(page);
    txtStep->setObjectName(QStringLiteral("txtStep"));
    txtAxis = new QLabel(page);
    edtAxis = new QLineEdit(page);
    edtAxis->setObjectName(QStringLiteral("edtAxis"));
    // Axis names are limited to 8 characters.
    edtAxis->setMaxLength(8);
    txtSpindleAxisName = new QLabel(page);
    edtSpindleAxisName = new QLineEdit(page);
    edtSpindleAxisName->setObjectName(QStringLiteral("edtSpindleAxisName"));
    edtSpindleAxisName->setMaxLength(8);
    txtSpindleRotationSpeed = new QLabel(page);
    edtSpindleRotationSpeed = new QSpinBox(page);
    edtSpindleRotationSpeed->setObjectName(QStringLiteral("edtSpindleRotationSpeed"));
    edtSpindleRotationSpeed->setRange(0, 100000);
    lblSpindleRotationSpeed = new QLabel(page);
    lblSpindleRotationSpeed->setObjectName(QStringLiteral("lblSpindleRotationSpeed"));
    auto* speed = new QHBoxLayout;
    speed->addWidget(edtSpindleRotationSpeed, 1);
    speed->addWidget(lblSpindleRotationSpeed);
    form->addRow(txtZ11, edtP11Z);
    form->addRow(txtZ12, edtP12Z);
    // The Y12 widgets are still created for the axial kind because ConnectControls connects
    // RealSpinEdit2 unconditionally. They are only hidden and left out of the form.
    if (IsAxial()) {
        txtY12->hide();
        RealSpinEdit2->hide();
    } else {
        form->addRow(txtY12, RealSpinEdit2);
    }
    form->addRow(txtNumberOfStages, edtNumberOfStages);
    // This row has no label and holds txtStep. FSetupView->UpdateStepLabel refreshes it whenever a
    // position field or the stage count changes.
    form->addRow(QString(), txtStep);
    form->addRow(txtAxis, edtAxis);
    form->addRow(txtSpindleAxisName, edtSpindleAxisName);
    form->addRow(txtSpindleRotationSpeed, speed);
    auto* formBox = new QWidget(page);
    formBox->setLayout(form);
    // The form is capped at 640 pixels wide, and the radio group beside it keeps its natural
    // width.
    formBox->setMaximumWidth(640);
    columns->addWidget(MeasurementTypeRadioGroup, 0, Qt::AlignTop);
    columns->addWidget(formBox, 1, Qt::AlignTop);
    columns->addStretch(0);
    layout->addLayout(columns);
    btnGenerateGCode = new QPushButton(page);
    btnGenerateGCode->setObjectName(QStringLiteral("btnGenerateGCode"));
    layout->addWidget(btnGenerateGCode, 0, Qt::AlignLeft);
    layout->addStretch(1);
    auto* buttons = new QHBoxLayout;
    btnSetupBack = new QPushButton(page);
    btnSetupBack->setObjectName(QStringLiteral("btnSetupBack"));
    btnSetupLoad = new QPushButton(page);
    btnSetupLoad->setObjectName(QStringLiteral("btnSetupLoad"));
    btnNext = new QPushButton(page);
    btnNext->setObjectName(QStringLiteral("btnNext"));
    buttons->addWidget(btnSetupBack);
    buttons->addStretch(1);
    buttons->addWidget(btnSetupLoad);
    buttons->addWidget(btnNext);
    // Loading from the set-up page is offered only on the axial screen.
    if (!IsAxial()) {
        btnSetupLoad->hide();
    }
    // The set-up page buttons share a 160 by 44 minimum size.
    for (QPushButton* button : {btnSetupBack, btnSetupLoad, btnNext, btnGenerateGCode}) {
        button->setMinimumSize(160, 44);
    }
    layout->addLayout(buttons);
    return page;
}

// The measurement page is a one-column grid: the information tabs in row 0, the instruction label
// in kInstructionRow and the navigation bar in kNavigationRow.
QWidget* TCircleMeasurementFrame::MakeMeasurementScreen() {
    auto* page = new QWidget(this);
    MeasurementGrid = new QGridLayout(page);
    MeasurementGrid->setContentsMargins(4, 4, 4, 4);
    MeasurementGrid->setSpacing(4);
    InformationTab = new QTabWidget(page);
    InformationTab->setObjectName(QStringLiteral("InformationTab"));
    tsPolar = MakePolarTab();
    tsToolPosition = MakeToolPositionTab();
    tsData = MakeDataTab();
    tsRelation = MakeRelationTab();
    tsService = MakeServiceTab();
    tsMeasurementInformation = MakeInformationTab();
    InformationTab->addTab(tsPolar, QString());
    InformationTab->addTab(tsToolPosition, QString());
    InformationTab->addTab(tsData, QString());
    InformationTab->addTab(tsRelation, QString());
    InformationTab->addTab(tsService, QString());
    InformationTab->addTab(tsMeasurementInformation, QString());
    // The relation controls live on a hidden tab: the settings dialog edits them.
    InformationTab->setTabVisible(InformationTab->indexOf(tsRelation), false);
    // The service tab is also kept out of the tab bar, while its buttons stay connected to the
    // view's service functions.
    InformationTab->setTabVisible(InformationTab->indexOf(tsService), false);
    MeasurementInformation = new QLabel(page);
    MeasurementInformation->setObjectName(QStringLiteral("MeasurementInformation"));
    MeasurementInformation->setAlignment(Qt::AlignCenter);
    MeasurementInformation->setWordWrap(true);
    QFont big = MeasurementInformation->font();
    // The instruction font is 1.5 times the default and bold, for example 10 points becomes 15.
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    MeasurementInformation->setFont(big);
    pnlNavigationButtons = MakeNavigationBar();
    MeasurementGrid->addWidget(InformationTab, 0, 0);
    MeasurementGrid->addWidget(MeasurementInformation, kInstructionRow, 0);
    MeasurementGrid->addWidget(pnlNavigationButtons, kNavigationRow, 0);
    // Only row 0 stretches, so any extra height goes to the charts. The instruction and navigation
    // rows take just their minimum heights.
    MeasurementGrid->setRowStretch(0, 1);
    // The page starts with the instruction text cleared, the label hidden and its row collapsed to
    // zero height.
    CollapseInstruction();
    return page;
}

QWidget* TCircleMeasurementFrame::MakePolarTab() {
    auto* tab = new QWidget(this);
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    // The polar chart takes FContext.Rotation by dereference, so the context must supply it.
    chtPolar = new TPolarRunoutChart(*FContext.Rotation, tab);
    chtPolar->setObjectName(QStringLiteral("chtPolar"));
    layout->addWidget(chtPolar);
    return tab;
}

// The 2D sub-tab holds the centres chart. The 1D sub-tab holds the relative-measurement checkbox
// across the top and two trajectory charts, each paired with an axial picture in column 1.
QWidget* TCircleMeasurementFrame::MakeToolPositionTab() {
    auto* tab = new QWidget(this);
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    ToolPositionTabs = new QTabWidget(tab);
    ToolPositionTabs->setObjectName(QStringLiteral("ToolPositionTabs"));
    ts2D = new QWidget(tab);
    auto* twoD = new QVBoxLayout(ts2D);
    twoD->setContentsMargins(0, 0, 0, 0);
    chtCenters = new TCentresChart(ts2D);
    chtCenters->setObjectName(QStringLiteral("chtCenters"));
    twoD->addWidget(chtCenters);
    ts1D = new QWidget(tab);
    auto* oneD = new QGridLayout(ts1D);
    oneD->setContentsMargins(0, 0, 0, 0);
    chkMFlag = new QCheckBox(ts1D);
    chkMFlag->setObjectName(QStringLiteral("chkMFlag"));
    chtTrajectory1 = new TTrajectoryChart(ts1D);
    chtTrajectory1->setObjectName(QStringLiteral("chtTrajectory1"));
    chtTrajectory2 = new TTrajectoryChart(ts1D);
    chtTrajectory2->setObjectName(QStringLiteral("chtTrajectory2"));
    AxialPictureFirst = new QLabel(ts1D);
    AxialPictureFirst->setObjectName(QStringLiteral("AxialPictureFirst"));
    AxialPictureSecond = new QLabel(ts1D);
    AxialPictureSecond->setObjectName(QStringLiteral("AxialPictureSecond"));
    for (QLabel* picture : {AxialPictureFirst, AxialPictureSecond}) {
        // The pixmap is requested at 48 pixels for this frame's device pixel ratio, so it stays
        // sharp on high-density screens.
        picture->setPixmap(TIcons::Pixmap(TIcons::TKind::Axial, 48, devicePixelRatioF()));
        picture->setAlignment(Qt::AlignCenter);
    }
    oneD->addWidget(chkMFlag, 0, 0, 1, 2);
    oneD->addWidget(chtTrajectory1, 1, 0);
    oneD->addWidget(AxialPictureFirst, 1, 1);
    oneD->addWidget(chtTrajectory2, 2, 0);
    oneD->addWidget(AxialPictureSecond, 2, 1);
    // Only the chart column stretches, so the pictures keep their natural width.
    oneD->setColumnStretch(0, 1);
    ToolPositionTabs->addTab(ts2D, QStringLiteral("2D"));
    ToolPositionTabs->addTab(ts1D, QStringLiteral("1D"));
    layout->addWidget(ToolPositionTabs);
    return tab;
}

// The result label and the table share the height in a 2 to 5 ratio, and the state label keeps its
// natural height. The table is read-only with both headers hidden.
QWidget* TCircleMeasurementFrame::MakeDataTab() {
    auto* tab = new QWidget(this);
    auto* layout = new QVBoxLayout(tab);
    lblResult = new QLabel(tab);
    lblResult->setObjectName(QStringLiteral("lblResult"));
    lblResult->setWordWrap(true);
    lblResult->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblResult->setMinimumHeight(60);
    QFont result = lblResult->font();
    result.setPointSizeF(result.pointSizeF() * 1.4);
    lblResult->setFont(result);
    strngrdResult = new QTableWidget(tab);
    strngrdResult->setObjectName(QStringLiteral("strngrdResult"));
    strngrdResult->setEditTriggers(QAbstractItemView::NoEditTriggers);
    strngrdResult->verticalHeader()->hide();
    strngrdResult->horizontalHeader()->hide();
    lblMeasurementState = new QLabel(tab);
    lblMeasurementState->setObjectName(QStringLiteral("lblMeasurementState"));
    lblMeasurementState->setWordWrap(true);
    layout->addWidget(lblResult, 2);
    layout->addWidget(strngrdResult, 5);
    layout->addWidget(lblMeasurementState);
    return tab;
}

QWidget* TCircleMeasurementFrame::MakeRelationTab() {
    auto* tab = new QWidget(this);
    auto* layout = new QHBoxLayout(tab);
    // The third item, "Angle:", goes with edtRotationAngle: editing the angle selects index 2 in
    // ConnectControls.
    rgRelation1 = new TRadioGroup(QStringLiteral("rgRelation1"), tab);
    rgRelation1->SetItems(
        {QStringLiteral("Detector"), QStringLiteral("Gravity"), QStringLiteral("Angle:")});
    edtRotationAngle = new QDoubleSpinBox(tab);
    edtRotationAngle->setObjectName(QStringLiteral("edtRotationAngle"));
    // The angle ranges from -360 to 360 degrees in whole-degree steps, shown with two decimals.
    edtRotationAngle->setRange(-360, 360);
    edtRotationAngle->setSingleStep(1);
    edtRotationAngle->setDecimals(2);
    edtRotationAngle->setLocale(ProgramNumberLocale());
    btnCoordinates = new QPushButton(tab);
    btnCoordinates->setObjectName(QStringLiteral("btnCoordinates"));
    // The item order fixes the indices: 0 End Points, 1 Least Square Error, 2 Minimum Zone, 3 Raw
    // data. The constructor selects 3.
    rgMethodChoice1 = new TRadioGroup(QStringLiteral("rgMethodChoice1"), tab);
    rgMethodChoice1->SetItems({QStringLiteral("End Points"), QStringLiteral("Least Square Error"),
                               QStringLiteral("Minimum Zone"), QStringLiteral("Raw data")});
    layout->addWidget(rgRelation1);
    layout->addWidget(edtRotationAngle);
    layout->addWidget(btnCoordinates);
    layout->addWidget(rgMethodChoice1);
    return tab;
}

QWidget* TCircleMeasurementFrame::MakeServiceTab() {
    auto* tab = new QWidget(this);
    auto* layout = new QVBoxLayout(tab);
    // The view takes ownership of the new chart, as QChartView does with the chart it is given.
    DebugChart = new QChartView(new QChart, tab);
    DebugChart->setObjectName(QStringLiteral("DebugChart"));
    DebugChart->setRenderHint(QPainter::Antialiasing);
    auto* buttons = new QHBoxLayout;
    btnServiceSave = new QPushButton(tab);
    btnServiceSave->setObjectName(QStringLiteral("btnServiceSave"));
    btnServiceLoad = new QPushButton(tab);
    btnServiceLoad->setObjectName(QStringLiteral("btnServiceLoad"));
    btnServiceCalculate = new QPushButton(tab);
    btnServiceCalculate->setObjectName(QStringLiteral("btnServiceCalculate"));
    buttons->addWidget(btnServiceSave);
    buttons->addWidget(btnServiceLoad);
    buttons->addWidget(btnServiceCalculate);
    buttons->addStretch(1);
    layout->addWidget(DebugChart, 1);
    layout->addLayout(buttons);
    return tab;
}

// Holds only the averaging checkbox and a stretch. InformationTabChanged inserts the
// measurement-information frame at index 0, above the checkbox.
QWidget* TCircleMeasurementFrame::MakeInformationTab() {
    auto* tab = new QWidget(this);
    auto* layout = new QVBoxLayout(tab);
    CheckBox1 = new QCheckBox(tab);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    layout->addWidget(CheckBox1);
    layout->addStretch(1);
    return tab;
}

QWidget* TCircleMeasurementFrame::MakeNavigationBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pnlNavigationButtons"));
    // A fixed height keeps the bar at kNavigationHeight whatever the row does, and
    // CollapseNavigation hides it completely.
    bar->setFixedHeight(kNavigationHeight);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    btnBack = NavigationButton(QStringLiteral("btnBack"), QStyle::SP_ArrowBack, bar);
    btnMainMenu = NavigationButton(QStringLiteral("btnMainMenu"), QStyle::SP_DirHomeIcon, bar);
    btnLoad = NavigationButton(QStringLiteral("btnLoad"), QStyle::SP_DialogOpenButton, bar);
    btnSave = NavigationButton(QStringLiteral("btnSave"), QStyle::SP_DialogSaveButton, bar);
    btnReport =
        NavigationButton(QStringLiteral("btnReport"), QStyle::SP_FileDialogDetailedView, bar);
    btnStartStop = NavigationButton(QStringLiteral("btnStartStop"), QStyle::SP_MediaPlay, bar);
    btnClear = NavigationButton(QStringLiteral("btnClear"), QStyle::SP_DialogResetButton, bar);
    btnBeamControl =
        NavigationButton(QStringLiteral("btnBeamControl"), QStyle::SP_ComputerIcon, bar);
    // The standard pixmap passed above is only a placeholder, replaced by the program's own icon.
    // btnSettings is handled the same way below.
    btnBeamControl->setIcon(TIcons::Icon(TIcons::TKind::BeamAdjustment));
    btnBluetooth = NavigationButton(QStringLiteral("btnBluetooth"), QStyle::SP_DriveNetIcon, bar);
    btnSettings =
        NavigationButton(QStringLiteral("btnSettings"), QStyle::SP_FileDialogInfoView, bar);
    btnSettings->setIcon(TIcons::Icon(TIcons::TKind::Settings));
    // The axial bar has nine buttons without Main menu, and the circular bar has eight without
    // Beam control and Connection.
    const QList<QToolButton*> order =
        IsAxial()
            ? QList<QToolButton*>{btnBack,  btnLoad,        btnSave,      btnReport,  btnStartStop,
                                  btnClear, btnBeamControl, btnBluetooth, btnSettings}
            : QList<QToolButton*>{btnBack,  btnMainMenu, btnReport,    btnSave,
                                  btnClear, btnLoad,     btnStartStop, btnSettings};
    for (QToolButton* button : order) {
        row->addWidget(button);
    }
    // A button left out of the layout would still be painted at the bar's top-left corner as a
    // child widget, so each one missing from the order is hidden.
    for (QToolButton* button : {btnMainMenu, btnBeamControl, btnBluetooth}) {
        button->setVisible(order.contains(button));
    }
    // This runs after the loop above, so beam control stays hidden when the context has no
    // callback, even on the axial bar.
    if (!FContext.BeamControl) {
        btnBeamControl->hide();
    }
    // Only the axial screen polls the detector connection, once per second, to refresh the
    // connection button's icon. The timer is parented to this frame.
    if (IsAxial()) {
        ConnectionCheckTimer = new QTimer(this);
        ConnectionCheckTimer->setInterval(1000);
        connect(ConnectionCheckTimer, &QTimer::timeout, this,
                &TCircleMeasurementFrame::UpdateConnectionPicture);
        ConnectionCheckTimer->start();
    }
    return bar;
}

QWidget* TCircleMeasurementFrame::MakeReportPage() {
    // ConnectControls and Translate use lblReport and btnReportBack after this call.
    return MakeReportPlaceholderPage(this, lblReport, btnReportBack);
}

void TCircleMeasurementFrame::ConnectControls() {
    // The raw view pointer is captured by the handlers. Connections that use the view as context
    // are dropped if the view object is destroyed.
    TCircleMeasView* view = FView.get();
    // Moves from the start page to set-up and sets the state text that the measurement page will
    // show.
    connect(btnExecuteMeasurement, &QPushButton::clicked, this, [this] {
        pgcMeasurement->setCurrentWidget(tbshtGCodeGenerator);
        lblMeasurementState->setText(
            Tr("PressButtonToStartMeasurement", "Press button to start measurement"));
    });
    // Loading skips set-up: the handler enters the measurement screen first, then loads with no
    // path given.
    connect(btnLoadMeasurement, &QPushButton::clicked, this, [this, view] {
        pgcMeasurement->setCurrentWidget(tbshtStatistic);
        view->EnterMeasurementScreen();
        lblMeasurementState->setText(Tr("LoadMeasurement", "Load measurement"));
        view->loadFile();
    });
    // Shared by the start-page back button, the set-up back button and the main-menu button. It
    // releases the view before calling GoToMenu, and calls GoToMenu only when the context set it.
    auto backToMenu = [this] {
        Release();
        if (FContext.GoToMenu) {
            FContext.GoToMenu();
        }
    };
    connect(btnStartBack, &QPushButton::clicked, this, backToMenu);
    // The axial frame returns to its start page before leaving, so it is not left on set-up.
    connect(btnSetupBack, &QPushButton::clicked, this, [this, backToMenu] {
        if (IsAxial()) {
            pgcMeasurement->setCurrentWidget(tbshtMain);
        }
        backToMenu();
    });
    connect(btnSetupLoad, &QPushButton::clicked, this, [this, view] {
        pgcMeasurement->setCurrentWidget(tbshtStatistic);
        view->EnterMeasurementScreen();
        view->loadFile();
    });
    // The set-up values are applied before the page switch and before EnterMeasurementScreen.
    connect(btnNext, &QPushButton::clicked, this, [this, view] {
        FSetupView->Apply();
        pgcMeasurement->setCurrentWidget(tbshtStatistic);
        view->EnterMeasurementScreen();
    });
    connect(btnGenerateGCode, &QPushButton::clicked, this,
            [this] { FSetupView->ShowGCodeGenerator(); });
    // All three widgets are created by PositionEdit, so the static_cast to QDoubleSpinBox holds.
    for (QWidget* edit : std::initializer_list<QWidget*>{edtP11Z, edtP12Z, RealSpinEdit2}) {
        connect(static_cast<QDoubleSpinBox*>(edit), &QDoubleSpinBox::valueChanged, this,
                [this] { FSetupView->UpdateStepLabel(); });
    }
    connect(edtNumberOfStages, &QSpinBox::valueChanged, this,
            [this] { FSetupView->UpdateStepLabel(); });
    // Back from the measurement page always returns to set-up, for both kinds.
    connect(btnBack, &QToolButton::clicked, this,
            [this] { pgcMeasurement->setCurrentWidget(tbshtGCodeGenerator); });
    connect(btnMainMenu, &QToolButton::clicked, this, backToMenu);
    connect(btnLoad, &QToolButton::clicked, view, [view] { view->loadFile(); });
    connect(btnSave, &QToolButton::clicked, view, &TCircleMeasView::saveFile);
    connect(btnReport, &QToolButton::clicked, view, &TCircleMeasView::reportBtnClick);
    connect(btnStartStop, &QToolButton::clicked, view,
            &TCircleMeasView::startOrStopMeasurementBtnClick);
    connect(btnClear, &QToolButton::clicked, view, &TCircleMeasView::clearDataBtnClick);
    connect(btnSettings, &QToolButton::clicked, view, &TCircleMeasView::settingsBtnClick);
    connect(btnBeamControl, &QToolButton::clicked, this, [this] {
        if (FContext.BeamControl) {
            FContext.BeamControl();
        }
    });
    connect(btnReportBack, &QPushButton::clicked, this,
            [this] { pgcMeasurement->setCurrentWidget(tbshtStatistic); });
    connect(rgRelation1, &TRadioGroup::Clicked, view, [view] { view->updateRelation(); });
    // Editing the angle selects the "Angle:" relation item before the relation is recomputed.
    connect(edtRotationAngle, &QDoubleSpinBox::valueChanged, this, [this, view] {
        rgRelation1->SetItemIndex(2);
        view->updateRelation();
    });
    connect(rgMethodChoice1, &TRadioGroup::Clicked, view, [view] { view->updateView(); });
    // The relative flag goes to the view and also switches the axial pictures and the zero lines
    // of both trajectory charts, then recomputes the statistics.
    connect(chkMFlag, &QCheckBox::toggled, this, [this, view](bool checked) {
        view->isRelativeSample = checked;
        AxialPictureFirst->setVisible(checked);
        AxialPictureSecond->setVisible(checked);
        chtTrajectory1->SetZeroLineVisible(checked);
        chtTrajectory2->SetZeroLineVisible(checked);
        view->updateStatistics();
    });
    // The averaging checkbox writes its state into the controller and recomputes the relation.
    connect(CheckBox1, &QCheckBox::toggled, this, [this, view](bool checked) {
        FContext.Controller->SetRndtMode(checked);
        view->updateRelation();
    });
    connect(chtPolar, &TPolarRunoutChart::RemoveSeriesRequested, view,
            &TCircleMeasView::costumSeriesClear);
    connect(InformationTab, &QTabWidget::currentChanged, this,
            &TCircleMeasurementFrame::InformationTabChanged);
    connect(btnCoordinates, &QPushButton::clicked, this, &TCircleMeasurementFrame::ShowCoordinates);
    // The settings form has its own coordinates button. Its dialog is parented to the form, runs
    // modally and is destroyed when exec returns.
    connect(FRelationSettings->btnCoordinates, &QPushButton::clicked, FRelationSettings.get(),
            [this] {
                TCoordinatesFrame coordinates(*FContext.Lang, FRelationSettings.get());
                coordinates.exec();
            });
    connect(btnServiceSave, &QPushButton::clicked, view, &TCircleMeasView::ServiceSaveToFile);
    connect(btnServiceLoad, &QPushButton::clicked, view, &TCircleMeasView::ServiceLoadFromFile);
    connect(btnServiceCalculate, &QPushButton::clicked, view,
            &TCircleMeasView::ServiceCalculateData);
}

void TCircleMeasurementFrame::NameForAccessibility() {
    // Visits every descendant widget. A widget gets its object name as accessible name only when
    // it has none yet, so names set earlier are kept and unnamed widgets stay unlabelled.
    for (QWidget* widget : findChildren<QWidget*>()) {
        if (widget->accessibleName().isEmpty() && !widget->objectName().isEmpty()) {
            widget->setAccessibleName(widget->objectName());
        }
    }
}

void TCircleMeasurementFrame::Translate() {
    // Sets every user-visible string through Tr. The title and several labels depend on the kind,
    // for example "Number of stages" on the axial screen and "Number of series" on the circular
    // one.
    const QString kind = IsAxial() ? Tr("AxialMeasurement", "Axial Measurement")
                                   : Tr("CircularMeasurement", "Circular Measurement");
    lblTitle->setText(kind);
    btnExecuteMeasurement->setText(Tr("ExecuteMeasurement", "Execute measurement"));
    btnLoadMeasurement->setText(Tr("LoadMeasurement", "Load measurement"));
    for (QPushButton* back : {btnStartBack, btnSetupBack, btnReportBack}) {
        back->setText(Tr("Back", "Back"));
    }
    MeasurementTypeRadioGroup->setTitle(Tr("MeasurementType", "Measurement type"));
    MeasurementTypeRadioGroup->SetItemTexts({Tr("Automatic", "Automatic"), Tr("Manual", "Manual")});
    txtNumberOfStages->setText(IsAxial() ? Tr("NumberOfStages", "Number of stages")
                                         : Tr("NumberOfSeries", "Number of series"));
    txtAxis->setText(Tr("AxisName", "Axis name"));
    txtSpindleAxisName->setText(Tr("SpindleAxis", "Spindle axis"));
    txtSpindleRotationSpeed->setText(Tr("SpindleRotationSpeed", "Spindle rotation speed"));
    btnGenerateGCode->setText(Tr("GenerateGCode", "CNC program"));
    btnSetupLoad->setText(Tr("LoadMeasurement", "Load measurement"));
    btnNext->setText(Tr("Next", "Next"));
    pgcMeasurement->setTabText(pgcMeasurement->indexOf(tbshtMain), Tr("StartPage", "Main"));
    pgcMeasurement->setTabText(pgcMeasurement->indexOf(tbshtGCodeGenerator),
                               Tr("SetupPage", "Set-up"));
    pgcMeasurement->setTabText(pgcMeasurement->indexOf(tbshtStatistic),
                               Tr("Measurement", "Measurement"));
    pgcMeasurement->setTabText(pgcMeasurement->indexOf(tbshtReport), Tr("Report", "Report"));
    // Any descendant tool button named ZoomPngBitBtn gets the translated tooltip, which is also
    // used as its accessible name.
    for (QToolButton* zoom : findChildren<QToolButton*>(QStringLiteral("ZoomPngBitBtn"))) {
        zoom->setToolTip(Tr("FullScreen", "Full screen"));
        zoom->setAccessibleName(zoom->toolTip());
    }
    InformationTab->setTabText(InformationTab->indexOf(tsPolar),
                               IsAxial() ? Tr("Axial", "Axial") : Tr("Circular", "Circular"));
    InformationTab->setTabText(InformationTab->indexOf(tsToolPosition),
                               Tr("ToolPosition", "Tool position"));
    InformationTab->setTabText(InformationTab->indexOf(tsData), Tr("Data", "Data"));
    InformationTab->setTabText(InformationTab->indexOf(tsRelation), Tr("Relation", "Relation"));
    InformationTab->setTabText(InformationTab->indexOf(tsService), Tr("Service", "Service"));
    InformationTab->setTabText(InformationTab->indexOf(tsMeasurementInformation),
                               Tr("MeasurementInformation", "Measurement Information"));
    chkMFlag->setText(Tr("RelativeMeasurement", "Relative Measurement"));
    rgRelation1->setTitle(Tr("Relation", "Relation"));
    rgMethodChoice1->setTitle(Tr("MethodChoice", "Method Choice"));
    rgMethodChoice1->SetItemTexts({Tr("EndPoints", "End Points"),
                                   Tr("LeastSquareError", "Least Square Error"),
                                   Tr("MinimumZone", "Minimum Zone"), Tr("RawData", "Raw data")});
    btnCoordinates->setText(Tr("Coordinates", "Coordinates"));
    btnServiceSave->setText(Tr("Save", "Save"));
    btnServiceLoad->setText(Tr("Load", "Load"));
    btnServiceCalculate->setText(Tr("Calculate", "Calculate"));
    CheckBox1->setText(IsAxial() ? Tr("AxialResultsAveraging", "Axial results Averaging")
                                 : Tr("CircularResultsAveraging", "Circular results Averaging"));
    const std::pair<QToolButton*, QString> buttons[] = {
        {btnBack, Tr("Back", "Back")},
        {btnMainMenu, Tr("MainMenu", "Main menu")},
        {btnLoad, Tr("Load", "Load")},
        {btnSave, Tr("Save", "Save")},
        {btnReport, Tr("Report", "Report")},
        {btnClear, Tr("ClearData", "Clear data")},
        {btnBeamControl, Tr("BeamControl", "Beam control")},
        {btnBluetooth, Tr("Connection", "Connection")},
        {btnSettings, Tr("Settings", "Settings")},
    };
    // For the navigation buttons, the translated text doubles as the accessible name, replacing
    // the object name set by NameForAccessibility.
    for (const auto& [button, text] : buttons) {
        button->setText(text);
        button->setAccessibleName(text);
    }
    // The start picture is shown unless the controller reports a measurement in progress.
    FView->ShowStartPicture(FContext.Controller->MeasurementState() != _ms_measuring);
    lblReport->setText(Tr("Report", "Report") + QStringLiteral(": ") +
                       Tr("NotAvailableYet", "not available yet"));
    // Child forms and views are translated after this frame's own texts.
    FRelationSettings->Translate();
    FSetupView->update();
    FView->translate();
}

// Resets the visible tabs: tool position for axial or data for circular, with the 1D sub-tab
// selected. It then initialises the view, refreshes set-up and picks the page that the kind starts
// on.
void TCircleMeasurementFrame::Init() {
    InformationTab->setCurrentWidget(IsAxial() ? tsToolPosition : tsData);
    ToolPositionTabs->setCurrentWidget(ts1D);
    FView->Init();
    FSetupView->update();
    // The axial screen opens on its start page: "Execute measurement" or "Load measurement".
    pgcMeasurement->setCurrentWidget(IsAxial() ? tbshtMain : tbshtStatistic);
}

void TCircleMeasurementFrame::InformationTabChanged() {
    // Creates the measurement-information frame lazily on entering its tab and deletes it on
    // leaving. For example, Data to Information creates it, Information to Polar deletes it, and
    // Polar to Data does nothing.
    const bool shown = InformationTab->currentWidget() == tsMeasurementInformation;
    // Nothing is created when the context has no global info.
    if (shown && MeasInfoFrame == nullptr && FContext.GlobalInfo != nullptr) {
        MeasInfoFrame =
            new TMeasInfoFrame(*FContext.Lang, FContext.GlobalInfo, tsMeasurementInformation);
        // Each new frame is filled from the current global info, so returning to the tab shows
        // fresh data.
        MeasInfoFrame->passDataFromSettings(*FContext.GlobalInfo);
        // The cast holds because MakeInformationTab gave this tab a QVBoxLayout.
        auto* layout = static_cast<QVBoxLayout*>(tsMeasurementInformation->layout());
        layout->insertWidget(0, MeasInfoFrame);
    } else if (!shown && MeasInfoFrame != nullptr) {
        // deleteLater defers destruction to the event loop. The pointer is cleared at once, so the
        // next visit creates a new frame.
        MeasInfoFrame->deleteLater();
        MeasInfoFrame = nullptr;
    }
}

void TCircleMeasurementFrame::ShowCoordinates() {
    // The coordinates dialog is modal and lives on the stack until exec returns.
    TCoordinatesFrame coordinates(*FContext.Lang, this);
    coordinates.exec();
}

bool TCircleMeasurementFrame::ErrorZoneEnabled() const {
    return Fsettings->FerrorZone;
}

void TCircleMeasurementFrame::Release() {
    // Called from both the destructor and the back-to-menu handler, and guarded for the case where
    // FView is not set.
    if (FView) {
        FView->Release();
    }
}

bool TCircleMeasurementFrame::LoadFileFromPath(const std::filesystem::path& FilePath) {
    // Loads the given path through the view and returns the view's result.
    return FView->loadFile(FilePath);
}

// Collapses the instruction as well, then gives up the navigation row. No method here shows the
// bar again.
void TCircleMeasurementFrame::CollapseNavigation() {
    CollapseInstruction();
    pnlNavigationButtons->hide();
    MeasurementGrid->setRowMinimumHeight(kNavigationRow, 0);
}

void TCircleMeasurementFrame::ShowInstruction(const QString& text) {
    MeasurementInformation->setText(text);
    MeasurementInformation->show();
    // Row 1 is given kInstructionHeight, 64 pixels, while the label is shown, and row 0 loses that
    // much of its height.
    MeasurementGrid->setRowMinimumHeight(kInstructionRow, kInstructionHeight);
}

void TCircleMeasurementFrame::CollapseInstruction() {
    // Clearing and hiding both reset the instruction, so IsInstructionShown returns false
    // afterwards.
    MeasurementInformation->clear();
    MeasurementInformation->hide();
    MeasurementGrid->setRowMinimumHeight(kInstructionRow, 0);
}

bool TCircleMeasurementFrame::IsInstructionShown() const {
    // isHidden reflects only an explicit hide on the label, so the answer holds even while the
    // frame itself is not visible.
    return !MeasurementInformation->isHidden();
}

void TCircleMeasurementFrame::UpdateConnectionPicture() {
    // Without a connection object, the disconnected icon is shown.
    const bool up =
        FContext.DetectorConnection != nullptr && FContext.DetectorConnection->CheckConnection();
    btnBluetooth->setIcon(
        TIcons::Icon(up ? TIcons::TKind::BluetoothConnected : TIcons::TKind::Bluetooth));
}

void TCircleMeasurementFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Only the circular screen redraws on resize, and only once the view exists.
    if (!IsAxial() && FView) {
        FView->updateView();
    }
}

} // namespace kyr5
