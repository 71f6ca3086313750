// The settings window's pages and their controls.
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "Files/GlobalConfig.h"
#include "Settings/qt/SettingsForm.h"
#include "Settings/qt/ValidationPanel.h"

namespace kyr5 {

namespace {

// The first five items line up by index with kAveragingCounts, so "0.1s" at index 2 stands for a
// count of 100. The empty sixth item has no count, and choosing it leaves the stored count as it
// is.
constexpr const char* kAveragingItems[] = {"0s", "0.01s", "0.1s", "0.5s", "1s", ""};

// Each call appends a tab, so the tab order is the order of the Build calls. The page is parented
// to the tab widget, and the caption given here is the English text shown until Translate applies
// the language.
QWidget* Page(QTabWidget* pages, const char* name, const QString& caption) {
    auto* page = new QWidget(pages);
    page->setObjectName(QString::fromLatin1(name));
    pages->addTab(page, caption);
    return page;
}

} // namespace

// The group box gets an empty vertical layout and no buttons. Whatever fills it must add to
// rgLangList->layout(), because Qt refuses a second layout on a widget that already has one.
void TSettingsForm::BuildLanguagePage() {
    tbshtLang = Page(pgcSettings, "tbshtLang", QStringLiteral("Language"));
    auto* layout = new QVBoxLayout(tbshtLang);
    rgLangList = new QGroupBox(QStringLiteral("Language"), tbshtLang);
    rgLangList->setObjectName(QStringLiteral("rgLangList"));
    // The layout's constructor installs it on the group box. The pointer is not kept, since
    // layout() reaches it later.
    new QVBoxLayout(rgLangList);
    layout->addWidget(rgLangList);
    layout->addStretch(1);
}

// This needs tbshtUnits to have its layout already; otherwise layout() returns null. Each group is
// appended below the ones created before it. Each group starts with an empty grid, and its unit
// choices are added later into that grid.
QGroupBox* TSettingsForm::UnitGroup(const char* name, const char* caption) {
    auto* group = new QGroupBox(QString::fromLatin1(caption), tbshtUnits);
    group->setObjectName(QString::fromLatin1(name));
    group->setAccessibleName(QString::fromLatin1(caption));
    new QGridLayout(group);
    tbshtUnits->layout()->addWidget(group);
    return group;
}

// The layout must be created before the UnitGroup calls, which add into tbshtUnits->layout(). The
// groups appear top to bottom in call order, and the final stretch keeps them packed at the top.
void TSettingsForm::BuildUnitsPage() {
    tbshtUnits = Page(pgcSettings, "tbshtUnits", QStringLiteral("Units"));
    auto* layout = new QVBoxLayout(tbshtUnits);
    rgDistance = UnitGroup("rgDistance", "Distance");
    rgDistanceDeviation = UnitGroup("rgDistanceDeviation", "Distance deviation");
    rgAngleError = UnitGroup("rgAngleError", "Angle error");
    rgFeedRate = UnitGroup("rgFeedRate", "Feed rate");
    rgAngle = UnitGroup("rgAngle", "Angle");
    layout->addStretch(1);
}

// The preview has a fixed size, so a large logo cannot resize the window. The path field is
// watched by this window's eventFilter.
void TSettingsForm::BuildLogoPage() {
    tbshtlogo = Page(pgcSettings, "tbshtlogo", QStringLiteral("Logo"));
    auto* layout = new QVBoxLayout(tbshtlogo);
    auto* group = new QGroupBox(QStringLiteral("Logo"), tbshtlogo);
    group->setObjectName(QStringLiteral("grpLogo"));
    auto* inner = new QVBoxLayout(group);
    lblPath = new QLabel(group);
    lblPath->setObjectName(QStringLiteral("lblPath"));
    imgLogo = new QLabel(group);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setAccessibleName(QStringLiteral("Logo preview"));
    imgLogo->setFixedSize(485, 163);
    imgLogo->setFrameShape(QFrame::StyledPanel);
    imgLogo->setAlignment(Qt::AlignCenter);
    // The row has no parent yet; addLayout below adopts it into the group's layout.
    auto* pathRow = new QHBoxLayout;
    edtLogoPath = new QLineEdit(group);
    edtLogoPath->setObjectName(QStringLiteral("edtLogoPath"));
    edtLogoPath->setAccessibleName(QStringLiteral("Logo file"));
    edtLogoPath->installEventFilter(this);
    btnLoadLogo = new QToolButton(group);
    btnLoadLogo->setObjectName(QStringLiteral("btnLoadLogo"));
    btnLoadLogo->setText(QStringLiteral("..."));
    btnLoadLogo->setToolTip(QStringLiteral("Load logo"));
    btnLoadLogo->setAccessibleName(QStringLiteral("Load logo"));
    // A stretch of 1 gives the field all the spare width, so the "..." button keeps its natural
    // size.
    pathRow->addWidget(edtLogoPath, 1);
    pathRow->addWidget(btnLoadLogo);
    inner->addWidget(lblPath);
    inner->addWidget(imgLogo);
    inner->addLayout(pathRow);
    layout->addWidget(group);
    layout->addStretch(1);
    connect(btnLoadLogo, &QToolButton::clicked, this, &TSettingsForm::LoadLogoClicked);
    // textEdited fires only for typing by the user, not for setText. Filling the field from code
    // therefore does not call LogoPathEdited again.
    connect(edtLogoPath, &QLineEdit::textEdited, this, &TSettingsForm::LogoPathEdited);
}

// Both version labels start with kNoVersion until ShowFirmwareVersions fills them. The page also
// hosts the validation panel and the service-code button.
void TSettingsForm::BuildInfoPage() {
    tbshtInfo = Page(pgcSettings, "tbshtInfo", QStringLiteral("Info"));
    auto* layout = new QVBoxLayout(tbshtInfo);
    auto* group = new QGroupBox(QStringLiteral("Info"), tbshtInfo);
    group->setObjectName(QStringLiteral("InfoGroupBox"));
    auto* form = new QFormLayout(group);
    auto* laserLabel = new QLabel(QStringLiteral("Laser firmware:"), group);
    laserLabel->setObjectName(QStringLiteral("InfoLaserFirmwareVersionLabel"));
    auto* detectorLabel = new QLabel(QStringLiteral("Detector firmware:"), group);
    detectorLabel->setObjectName(QStringLiteral("InfoDetectorFirmwareVersionLabel"));
    // kNoVersion is a plain ASCII string, so fromLatin1 is enough for it.
    InfoLaserFirmwareVersionValueLabel = new QLabel(QString::fromLatin1(kNoVersion), group);
    InfoLaserFirmwareVersionValueLabel->setObjectName(
        QStringLiteral("InfoLaserFirmwareVersionValueLabel"));
    InfoLaserFirmwareVersionValueLabel->setAccessibleName(QStringLiteral("Laser firmware"));
    InfoDetectorFirmwareVersionValueLabel = new QLabel(QString::fromLatin1(kNoVersion), group);
    InfoDetectorFirmwareVersionValueLabel->setObjectName(
        QStringLiteral("InfoDetectorFirmwareVersionValueLabel"));
    InfoDetectorFirmwareVersionValueLabel->setAccessibleName(QStringLiteral("Detector firmware"));
    form->addRow(laserLabel, InfoLaserFirmwareVersionValueLabel);
    form->addRow(detectorLabel, InfoDetectorFirmwareVersionValueLabel);
    InfoRefreshPngBitBtn = new QPushButton(QStringLiteral("Refresh"), group);
    InfoRefreshPngBitBtn->setObjectName(QStringLiteral("InfoRefreshPngBitBtn"));
    InfoRefreshPngBitBtn->setAccessibleName(QStringLiteral("Refresh"));
    form->addRow(InfoRefreshPngBitBtn);
    layout->addWidget(group);
    // The button is created and wired whether or not the service-code function is set. A click
    // does nothing when that function is empty.
    btnChangeServiceCode = new QPushButton(QStringLiteral("Change service code"), tbshtInfo);
    btnChangeServiceCode->setObjectName(QStringLiteral("btnChangeServiceCode"));
    btnChangeServiceCode->setAccessibleName(QStringLiteral("Change service code"));
    layout->addWidget(btnChangeServiceCode, 0, Qt::AlignLeft);
    // MainLoop and Lang are dereferenced here, so both must be set in the context before the
    // window is built. The logo path is fetched through a lambda at each call rather than copied
    // now, so the panel sees a logo chosen later in this window. That needs Config to be set when
    // the panel asks.
    ValidationPanel = new TValidationPanel(*FContext.MainLoop, *FContext.Lang,
                                           {FContext.ReportDialog, FContext.ReportTemplates,
                                            FContext.ShowReportError,
                                            [this] { return FContext.Config->LogoPath(); }},
                                           tbshtInfo);
    // A stretch of 1 gives the panel the page's spare height, below the fixed-height info group
    // and button.
    layout->addWidget(ValidationPanel, 1);
    connect(InfoRefreshPngBitBtn, &QPushButton::clicked, this, &TSettingsForm::RefreshInfo);
    connect(btnChangeServiceCode, &QPushButton::clicked, this, [this] {
        if (FContext.ChangeServiceCode) {
            FContext.ChangeServiceCode(this);
        }
    });
    // This needs pgcSettings to exist before this page is built.
    connect(pgcSettings, &QTabWidget::currentChanged, this, [this](int index) {
        // The averaging item is taken from the configuration when the window shows, not on
        // each visit of its page, so that a choice not yet accepted survives a look at
        // another page.
        if (pgcSettings->widget(index) == tbshtInfo) {
            // The versions are refreshed each time the Info page becomes current, not only when it
            // is built.
            RefreshInfo();
        }
    });
}

// The page holds the averaging choice and the right-angle coefficient with its standard
// uncertainty.
void TSettingsForm::BuildSettingsPage() {
    Settings = Page(pgcSettings, "Settings", QStringLiteral("Settings"));
    auto* form = new QFormLayout(Settings);
    auto* avgLabel = new QLabel(QStringLiteral("Avarage interval"), Settings);
    avgLabel->setObjectName(QStringLiteral("AvgMeasureLabel"));
    AvgMeasure = new QComboBox(Settings);
    AvgMeasure->setObjectName(QStringLiteral("AvgMeasure"));
    AvgMeasure->setAccessibleName(QStringLiteral("Averaging interval"));
    for (const char* item : kAveragingItems) {
        AvgMeasure->addItem(QString::fromLatin1(item));
    }
    // This is the item before the window shows: index 1 is "0.01s", which stands for
    // kAveragingCounts[1] = 50.
    AvgMeasure->setCurrentIndex(kDefaultAveragingItem);
    EtaAngleLabel = new QLabel(QStringLiteral("Right angle coef."), Settings);
    EtaAngleLabel->setObjectName(QStringLiteral("EtaAngleLabel"));
    EtaAngle = new QDoubleSpinBox(Settings);
    EtaAngle->setObjectName(QStringLiteral("EtaAngle"));
    EtaAngle->setAccessibleName(QStringLiteral("Right angle coefficient"));
    // The coefficient has one decimal and a step of 1. Its wide range of ±1e6 with no arrows means
    // it is typed in.
    EtaAngle->setDecimals(1);
    EtaAngle->setSingleStep(1);
    EtaAngle->setRange(-1e6, 1e6);
    EtaAngle->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // The standard uncertainty of the right-angle coefficient, for the squareness angle's
    // uncertainty.
    EtaAngleUncertaintyLabel = new QLabel(Settings);
    EtaAngleUncertaintyLabel->setObjectName(QStringLiteral("EtaAngleUncertaintyLabel"));
    EtaAngleUncertainty = new QDoubleSpinBox(Settings);
    EtaAngleUncertainty->setObjectName(QStringLiteral("EtaAngleUncertainty"));
    // The uncertainty can't be negative: 0 to 3600 with two decimals.
    EtaAngleUncertainty->setDecimals(2);
    EtaAngleUncertainty->setRange(0, 3600);
    EtaAngleUncertainty->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // The label is created without text, and the buddy link makes its mnemonic focus the spin box
    // once it gets text.
    EtaAngleUncertaintyLabel->setBuddy(EtaAngleUncertainty);
    form->addRow(avgLabel, AvgMeasure);
    form->addRow(EtaAngleLabel, EtaAngle);
    form->addRow(EtaAngleUncertaintyLabel, EtaAngleUncertainty);
}

// The detector and laser groups sit side by side, each with a stretch of 1, so they share the
// width equally. Only the detector side has the search button, status label and progress bar.
void TSettingsForm::BuildConnectionPage() {
    Connection = Page(pgcSettings, "Connection", QStringLiteral("Connection"));
    auto* layout = new QHBoxLayout(Connection);
    grpDetectorConnection = new QGroupBox(QStringLiteral("Detector Connection"), Connection);
    grpDetectorConnection->setObjectName(QStringLiteral("grpDetectorConnection"));
    auto* detector = new QVBoxLayout(grpDetectorConnection);
    auto* listCaption = new QLabel(QStringLiteral("Devices List"), grpDetectorConnection);
    listCaption->setObjectName(QStringLiteral("lblDevList"));
    DetectorList = new QListWidget(grpDetectorConnection);
    DetectorList->setObjectName(QStringLiteral("DetectorList"));
    DetectorList->setAccessibleName(QStringLiteral("Detectors found"));
    ConnectionStatusLabel = new QLabel(grpDetectorConnection);
    ConnectionStatusLabel->setObjectName(QStringLiteral("ConnectionStatusLabel"));
    ConnectionStatusLabel->setAccessibleName(QStringLiteral("Connection status"));
    ConnectBitBtn = new QPushButton(QStringLiteral("Search"), grpDetectorConnection);
    ConnectBitBtn->setObjectName(QStringLiteral("ConnectBitBtn"));
    ConnectBitBtn->setAccessibleName(QStringLiteral("Search devices"));
    pngbtbtnDetectorConnect = new QPushButton(QStringLiteral("Connect"), grpDetectorConnection);
    pngbtbtnDetectorConnect->setObjectName(QStringLiteral("pngbtbtnDetectorConnect"));
    pngbtbtnDetectorConnect->setAccessibleName(QStringLiteral("Connect detector"));
    ProgressBar1 = new QProgressBar(grpDetectorConnection);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setAccessibleName(QStringLiteral("Progress"));
    ProgressBar1->setTextVisible(false);
    // The progress bar shows 0 to 100 without text, and starts empty.
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ConnectBitBtn);
    buttons->addWidget(pngbtbtnDetectorConnect);
    detector->addWidget(listCaption);
    detector->addWidget(DetectorList, 1);
    detector->addWidget(ConnectionStatusLabel);
    detector->addLayout(buttons);
    detector->addWidget(ProgressBar1);
    layout->addWidget(grpDetectorConnection, 1);

    GroupBox2 = new QGroupBox(QStringLiteral("Laser Connection"), Connection);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* laser = new QVBoxLayout(GroupBox2);
    LaserList = new QListWidget(GroupBox2);
    LaserList->setObjectName(QStringLiteral("LaserList"));
    LaserList->setAccessibleName(QStringLiteral("Lasers found"));
    PngBitBtn1 = new QPushButton(QStringLiteral("Connect"), GroupBox2);
    PngBitBtn1->setObjectName(QStringLiteral("PngBitBtn1"));
    PngBitBtn1->setAccessibleName(QStringLiteral("Connect laser"));
    laser->addWidget(LaserList, 1);
    laser->addWidget(PngBitBtn1);
    layout->addWidget(GroupBox2, 1);

    // The search and both connect handlers run on the main thread. They hand their slow work to
    // the worker thread through StartWorker.
    connect(ConnectBitBtn, &QPushButton::clicked, this, &TSettingsForm::StartSearch);
    connect(pngbtbtnDetectorConnect, &QPushButton::clicked, this,
            &TSettingsForm::ConnectDetectorClicked);
    connect(PngBitBtn1, &QPushButton::clicked, this, &TSettingsForm::ConnectLaserClicked);
    // This runs only when the detector selection changes, so it decides the button's state only
    // from the first change on. FBusy keeps a selection made during a search or connection from
    // re-enabling Connect. The laser button has no such handler here.
    connect(DetectorList, &QListWidget::itemSelectionChanged, this, [this] {
        pngbtbtnDetectorConnect->setEnabled(!FBusy && !DetectorList->selectedItems().isEmpty());
    });
}

} // namespace kyr5
