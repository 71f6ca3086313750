/*
 * Builds the coaxial comparison screen. A tab widget with a hidden bar holds a main page (folder
 * choice, a list of kyr1 files, two drop boxes for measurements, and X and Y charts) and a report
 * placeholder page. Two hidden axial measurement screens, created in coaxial mode with the minimum
 * zone, hold the two measurements. Dropping a file loads it into screen 0 or 1. The settings form
 * edits only the first screen's settings, which SettingsClick copies into the second before both
 * are applied and compared. A change notified by the global configuration is posted to the main
 * loop, where both screens are evaluated again, redrawn and translated.
 */
#include "Squareness/qt/CoAxial.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "Axial/AxialMeasController.h"
#include "Axial/qt/AxialMeasurementAllFrame.h"
#include "Common/MainLoop.h"
#include "Common/qt/QtText.h"
#include "Files/GlobalConfig.h"
#include "Lang/Lang.h"
#include "Measurement/qt/CircleMeasView.h"
#include "Measurement/qt/CircleSettingsForm.h"
#include "Measurement/qt/RadioGroup.h"
#include "Measurement/qt/ReportPlaceholderPage.h"
#include "Measurement/qt/TrajectoryChart.h"
#include "Squareness/qt/CoAxialChart.h"
#include "Squareness/qt/CoAxialFileView.h"
#include "Squareness/qt/CoAxialMeasurementBox.h"

namespace kyr5 {

namespace {

// The hidden screens evaluate with the minimum zone until the settings say otherwise.
constexpr int kMinimumZone = 2;

} // namespace

// The order matters. Both pages are built before the hidden screens, and the settings form comes
// last because it wraps Fsettings1. Translate runs only when every widget it reads exists.
TCoAxial::TCoAxial(TCoAxialScreenContext context, QWidget* parent)
    : QWidget(parent), FContext(std::move(context)) {
    setObjectName(QStringLiteral("TCoAxial"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    MeasureControll = new QTabWidget(this);
    MeasureControll->setObjectName(QStringLiteral("MeasureControll"));
    // With the tab bar hidden, the pages are switched only from code through setCurrentWidget.
    MeasureControll->tabBar()->hide();
    MeasureControll->setDocumentMode(true);
    layout->addWidget(MeasureControll);
    MainTab = MakeMainTab();
    ReportPage = MakeReportPage();
    MeasureControll->addTab(MainTab, QStringLiteral("MainTab"));
    MeasureControll->addTab(ReportPage, QStringLiteral("ReportPage"));
    MeasureControll->setCurrentWidget(MainTab);

    // The hidden screens must exist before MakeSettings, which takes their controls into each
    // TSettings.
    TempolaryAxialMeasurement1 = MakeHiddenScreen();
    TempolaryAxialMeasurement2 = MakeHiddenScreen();
    Fsettings1 = MakeSettings(*TempolaryAxialMeasurement1);
    Fsettings2 = MakeSettings(*TempolaryAxialMeasurement2);
    FSettingsForm = std::make_unique<TCircleSettingsForm>(TCircleScreenKind::Axial,
                                                          *FContext.Axial.Lang, *Fsettings1, this);
    // CheckBox2 is hidden and raw data is refused in the form, so the coaxial comparison never
    // runs with sc_raw-like output.
    FSettingsForm->CheckBox2->hide();
    FSettingsForm->SetRawDataAllowed(false);
    // The toggled signal is connected only later in ConnectControls, so checking XAxis here does
    // not switch the page. The chart page is therefore set by hand on the next line.
    XAxis->setChecked(true);
    PageControl1->setCurrentIndex(0);
    ConnectControls();
    // Translate calls BothLoaded and Compare through the hidden screens' charts, so it must follow
    // their creation.
    Translate();
    // Widgets that have an object name but no accessible name get their object name as the
    // accessible name. Buttons named later, such as btnBack2, are overwritten in Translate.
    for (QWidget* widget : findChildren<QWidget*>()) {
        if (widget->accessibleName().isEmpty() && !widget->objectName().isEmpty()) {
            widget->setAccessibleName(widget->objectName());
        }
    }
    // The configuration observer is registered last and removed again in the destructor.
    if (FContext.Axial.Config != nullptr) {
        FContext.Axial.Config->AddObserver(this);
    }
}

TCoAxial::~TCoAxial() {
    // Revoked before unregistering, so the guard on tasks that Notify has already posted to the
    // main loop can tell that the screen is gone.
    FLiveness.Revoke();
    if (FContext.Axial.Config != nullptr) {
        FContext.Axial.Config->RemoveObserver(this);
    }
}

// GetString is given the English text alongside the key, and the result is converted to a QString.
QString TCoAxial::Tr(const char* key, const char* english) const {
    return ToQ(FContext.Axial.Lang->GetString(key, english));
}

QWidget* TCoAxial::MakeMainTab() {
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    FolderSelect = new QPushButton(page);
    FolderSelect->setObjectName(QStringLiteral("FolderSelect"));
    FolderSelect->setMinimumHeight(40);
    MeasurementFolderLabel = new QLabel(page);
    MeasurementFolderLabel->setObjectName(QStringLiteral("MeasurementFolderLabel"));
    MeasurementFolderLabel->setWordWrap(true);
    Files = new TCoAxialFileView(page);
    Files->setObjectName(QStringLiteral("Files"));
    FirstMeasure = new TCoAxialMeasurementBox(QStringLiteral("FirstMeasure"), page);
    SecondMeasurement = new TCoAxialMeasurementBox(QStringLiteral("SecondMeasurement"), page);
    auto* left = new QVBoxLayout;
    left->addWidget(FolderSelect);
    left->addWidget(MeasurementFolderLabel);
    left->addWidget(Files, 1);
    left->addWidget(FirstMeasure);
    left->addWidget(SecondMeasurement);

    XAxis = new QRadioButton(page);
    XAxis->setObjectName(QStringLiteral("XAxis"));
    YAxis = new QRadioButton(page);
    YAxis->setObjectName(QStringLiteral("YAxis"));
    auto* axes = new QButtonGroup(page);
    axes->addButton(XAxis);
    axes->addButton(YAxis);
    PageControl1 = new QTabWidget(page);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->tabBar()->hide();
    PageControl1->setDocumentMode(true);
    Chart1 = new TCoAxialChart(PageControl1);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart2 = new TCoAxialChart(PageControl1);
    Chart2->setObjectName(QStringLiteral("Chart2"));
    // Tab 0 holds the X chart and tab 1 the Y chart, which matches the XAxis toggle handler's 0 or
    // 1.
    PageControl1->addTab(Chart1, QStringLiteral("X"));
    PageControl1->addTab(Chart2, QStringLiteral("Y"));
    Label1 = new QLabel(page);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignCenter);
    QFont big = Label1->font();
    // The result label is drawn 1.4 times the default point size and bold.
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    Label1->setFont(big);
    Label1->setMinimumHeight(56);
    auto* right = new QVBoxLayout;
    auto* radios = new QHBoxLayout;
    radios->addWidget(XAxis);
    radios->addWidget(YAxis);
    radios->addStretch(1);
    right->addLayout(radios);
    right->addWidget(PageControl1, 1);
    right->addWidget(Label1);

    grid->addLayout(left, 0, 0);
    grid->addLayout(right, 0, 1);
    // The left column takes one quarter of the width and the charts three quarters.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 3);
    // The command bar sits in row 1 and spans both columns.
    grid->addWidget(MakeCommandBar(page), 1, 0, 1, 2);
    return page;
}

QWidget* TCoAxial::MakeCommandBar(QWidget* parent) {
    auto* bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("pnlCommands"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    btnBack2 = new QToolButton(bar);
    btnBack2->setObjectName(QStringLiteral("btnBack2"));
    btnBack2->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    btnBack2->setIconSize(QSize(32, 32));
    PngBitBtn1 = new QPushButton(bar);
    PngBitBtn1->setObjectName(QStringLiteral("PngBitBtn1"));
    btnReportGen = new QPushButton(bar);
    btnReportGen->setObjectName(QStringLiteral("btnReportGen"));
    btnBack = new QPushButton(bar);
    btnBack->setObjectName(QStringLiteral("btnBack"));
    row->addWidget(btnBack2);
    row->addStretch(1);
    // All three text buttons get the same minimum size of 160 by 44 pixels.
    for (QPushButton* button : {PngBitBtn1, btnReportGen, btnBack}) {
        button->setMinimumSize(160, 44);
        row->addWidget(button);
    }
    return bar;
}

QWidget* TCoAxial::MakeReportPage() {
    // lblReport and btnReportBack are passed in here. ConnectControls and Translate use them
    // afterwards, so this must run before both.
    QWidget* page = MakeReportPlaceholderPage(this, lblReport, btnReportBack);
    page->setObjectName(QStringLiteral("ReportPage"));
    return page;
}

// A hidden axial screen in its coaxial mode: minimum zone, absolute trajectories.
TAxialMeasurementAllFrame* TCoAxial::MakeHiddenScreen() {
    TAxialMeasurementAllFrame* screen =
        TAxialMeasurementAllFrame::CoAxialCreate(FContext.Axial, FContext.Devices, this);
    screen->hide();
    // Index 2 of the method list is the minimum zone.
    screen->rgMethodChoice1->SetItemIndex(kMinimumZone);
    screen->chkMFlag->setChecked(false);
    return screen;
}

std::unique_ptr<TSettings> TCoAxial::MakeSettings(TAxialMeasurementAllFrame& screen) {
    TSettings::TControls controls;
    controls.Relation = screen.rgRelation1;
    controls.Angle = screen.edtRotationAngle;
    controls.Method = screen.rgMethodChoice1;
    controls.Rndt = screen.CheckBox1;
    TAxialMeasurementAllFrame* hidden = &screen;
    // The lambdas capture a pointer to the hidden screen. A click on the settings controls acts on
    // that screen's controller and view.
    controls.RndtClicked = [hidden] {
        hidden->Context().Controller->SetRndtMode(hidden->CheckBox1->isChecked());
    };
    controls.RelationClicked = [hidden] { hidden->View().updateRelation(); };
    return std::make_unique<TSettings>(controls);
}

void TCoAxial::ConnectControls() {
    connect(FolderSelect, &QPushButton::clicked, this, &TCoAxial::SelectFolder);
    // toggled fires on both check and uncheck, so reading XAxis's state picks the chart page
    // either way.
    connect(XAxis, &QRadioButton::toggled, this,
            [this] { PageControl1->setCurrentIndex(XAxis->isChecked() ? 0 : 1); });
    // A header click re-sorts the list, see ColumnClicked.
    connect(Files->header(), &QHeaderView::sectionClicked, this, &TCoAxial::ColumnClicked);
    // Each drop box loads into its own slot: the first into measurement 0, the second into
    // measurement 1.
    connect(FirstMeasure, &TCoAxialMeasurementBox::FileDropped, this,
            [this](const QString& path) { LoadMeasurement(0, path.toStdString()); });
    connect(SecondMeasurement, &TCoAxialMeasurementBox::FileDropped, this,
            [this](const QString& path) { LoadMeasurement(1, path.toStdString()); });
    connect(PngBitBtn1, &QPushButton::clicked, this, &TCoAxial::SettingsClick);
    connect(btnReportGen, &QPushButton::clicked, this, &TCoAxial::ReportClick);
    // Leave disables the pressed button first, so further clicks while the menu is shown do
    // nothing more.
    connect(btnBack2, &QToolButton::clicked, this, [this] { Leave(btnBack2); });
    connect(btnBack, &QPushButton::clicked, this, [this] { Leave(btnBack); });
    connect(btnReportBack, &QPushButton::clicked, this,
            [this] { MeasureControll->setCurrentWidget(MainTab); });
}

void TCoAxial::Leave(QAbstractButton* button) {
    button->setEnabled(false);
    // GoToMenu is optional. Without it the button only becomes disabled.
    if (FContext.GoToMenu) {
        FContext.GoToMenu();
    }
}

void TCoAxial::Translate() {
    MeasureControll->setTabText(0, Tr("coAxialChart", "CoAxial"));
    MeasureControll->setTabText(1, Tr("Report", "Report"));
    FolderSelect->setText(Tr("SelectMeasurementFolders", "Select Measurement Folders"));
    XAxis->setText(Tr("XAxis", "XAxis"));
    YAxis->setText(Tr("YAxis", "YAxis"));
    FirstMeasure->setTitle(Tr("FirstMeasurement", "First measurement"));
    SecondMeasurement->setTitle(Tr("SecondMeasurement", "Second measurement"));
    for (TCoAxialMeasurementBox* box : {FirstMeasure, SecondMeasurement}) {
        box->FileCaption->setText(Tr("MeasurementFile", "Measurement file:"));
        box->AxisCaption->setText(Tr("MeasurementAxis", "Measurement axis:"));
        box->DateCaption->setText(Tr("DateOfMeasurement", "Date of measurement:"));
    }
    // ShowBox refreshes both measurement boxes, so they show the captions just set.
    for (int k = 0; k < 2; ++k) {
        ShowBox(k);
    }
    btnBack2->setToolTip(Tr("Back", "Back"));
    btnBack2->setAccessibleName(btnBack2->toolTip());
    PngBitBtn1->setText(Tr("Settings", "Settings"));
    btnReportGen->setText(Tr("GenerateReport", "Generate report"));
    btnBack->setText(Tr("MainMenu", "Main menu"));
    btnReportBack->setText(Tr("Back", "Back"));
    lblReport->setText(Tr("Report", "Report") + QStringLiteral(": ") +
                       Tr("NotAvailableYet", "not available yet"));
    FSettingsForm->Translate();
    ShowColumnCaptions();
    ShowChartTitles();
    // The result label shows the comparison only when both measurements have points; otherwise it
    // shows the placeholder text.
    if (BothLoaded()) {
        Compare();
    } else {
        Label1->setText(Tr("ResultsWillAppear", "The results will apear there"));
    }
}

// The trend offsets are held in the deviation unit of their evaluation: a change of units
// evaluates both measurements again before they are drawn.
void TCoAxial::Notify(TObject*) {
    // The work is posted to the main loop and wrapped in FLiveness's guard instead of running in
    // Notify itself.
    FContext.Axial.MainLoop->Post(FLiveness.Guard([this] {
        for (int k = 0; k < 2; ++k) {
            TAxialMeasurementAllFrame& screen = Measurement(k);
            // Only screens holding series are evaluated again, but both are redrawn.
            if (screen.Controller().SeriesCount() > 0) {
                screen.Controller().evaluateDataForAllSeries();
            }
            screen.View().DrawNow();
        }
        Translate();
    }));
}

// Any k other than 0 selects the second screen.
TAxialMeasurementAllFrame& TCoAxial::Measurement(int k) const {
    return k == 0 ? *TempolaryAxialMeasurement1 : *TempolaryAxialMeasurement2;
}

// Both screens use the same method after SettingsClick, so the first screen's settings stand for
// both.
int TCoAxial::MethodChoice() const {
    return Fsettings1->FmethodChoice;
}

void TCoAxial::SelectFolder() {
    if (!FContext.ChooseFolder) {
        return;
    }
    const auto folder =
        FContext.ChooseFolder(this, Tr("SelectDirectory", "Select a directory"), filePath);
    // A cancelled folder choice leaves the folder and the list unchanged.
    if (!folder) {
        return;
    }
    filePath = *folder;
    ShowFileList();
    // Appending an empty component gives the shown path a trailing separator.
    MeasurementFolderLabel->setText(QString::fromStdString((filePath / "").string()));
}

void TCoAxial::ShowFileList() {
    // Only files with the extension kyr1 are listed.
    std::vector<std::string> extensions{"kyr1"};
    FileList.Init(filePath, extensions);
    // A sortColId of 0 sorts by name, any other value by date. The order is ascending unless
    // sortDescending is set.
    FileList.Sort(sortColId == 0, !sortDescending);
    Files->SetRows(FileList.FPath, FileList.FDate);
    ShowColumnCaptions();
}

void TCoAxial::ColumnClicked(int column) {
    // Clicking the same column again reverses the direction. A new column keeps the current
    // direction, so after sorting by name descending, a click on the date column sorts by date
    // descending.
    if (column == sortColId) {
        sortDescending = !sortDescending;
    } else {
        sortColId = column;
    }
    FileList.Sort(sortColId == 0, !sortDescending);
    Files->SetRows(FileList.FPath, FileList.FDate);
    ShowColumnCaptions();
}

void TCoAxial::ShowColumnCaptions() {
    QString captions[2] = {Tr("sqrFilename", "Filename"), Tr("sqrLastModified", "Last modified")};
    // The arrow marker goes on the sorted column: down for descending, up for ascending.
    captions[sortColId == 0 ? 0 : 1] +=
        QStringLiteral(" ") + (sortDescending ? QStringLiteral("▼") : QStringLiteral("▲"));
    Files->setHeaderLabels({captions[0], captions[1]});
}

bool TCoAxial::BothLoaded() const {
    for (int k = 0; k < 2; ++k) {
        const TAxialMeasurementAllFrame& screen = Measurement(k);
        // Both trajectory charts of both screens must hold points. A single empty chart makes the
        // result false.
        if (screen.chtTrajectory1->PointCount() == 0 || screen.chtTrajectory2->PointCount() == 0) {
            return false;
        }
    }
    return true;
}

bool TCoAxial::LoadMeasurement(int k, const std::filesystem::path& path) {
    TAxialMeasurementAllFrame& screen = Measurement(k);
    const bool loaded = screen.LoadFileFromPath(path);
    // A failed load clears the file remembered for that slot.
    FLoadedFile[k] = loaded ? path : std::filesystem::path();
    screen.View().DrawNow();
    // The box is refreshed before the warning, so it reflects the failed load as well.
    ShowMeasurement(k);
    if (!loaded) {
        QMessageBox::warning(this, Tr("coAxialChart", "CoAxial"),
                             Tr("ErrorOccurs", "Error occurs") + QStringLiteral("\n") +
                                 QString::fromStdString(path.string()));
    }
    return loaded;
}

void TCoAxial::SettingsClick() {
    if (!BothLoaded()) {
        return;
    }
    FSettingsForm->update();
    if (FSettingsForm->exec() != QDialog::Accepted) {
        return;
    }
    // The form edits only Fsettings1. Its five values are copied into Fsettings2, so both
    // measurements are evaluated the same way.
    Fsettings2->Frelation = Fsettings1->Frelation;
    Fsettings2->Fangle = Fsettings1->Fangle;
    Fsettings2->FmethodChoice = Fsettings1->FmethodChoice;
    Fsettings2->Frndt = Fsettings1->Frndt;
    Fsettings2->FerrorZone = Fsettings1->FerrorZone;
    // Both settings are applied before Compare, so the comparison sees the new method on both
    // screens.
    Fsettings1->ApplySetttings();
    Fsettings2->ApplySetttings();
    Compare();
}

void TCoAxial::ReportClick() {
    // The report page opens only when both measurements are loaded; otherwise the click does
    // nothing.
    if (BothLoaded()) {
        MeasureControll->setCurrentWidget(ReportPage);
    }
}

} // namespace kyr5
