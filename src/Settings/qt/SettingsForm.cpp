#include "Settings/qt/SettingsForm.h"

#include <filesystem>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "Common/Format.h"
#include "Common/ServiceMode.h"
#include "Connection/ConnectionGlobal/Connection.h"
#include "Converter/UnitConverterBase.h"
#include "Device/2D.h"
#include "Files/GlobalConfig.h"
#include "Files/qt/QtFileDialog.h"
#include "Lang/Lang.h"
#include "Lang/LangID.h"
#include "Lang/qt/QtTranslatable.h"
#include "Settings/qt/InfoView.h"

namespace kyr5 {

namespace {

constexpr int kUnitColumns = 4;
constexpr const char* kAveragingItems[] = {"0s", "0.01s", "0.1s", "0.5s", "1s", ""};
constexpr const char* kNoVersion = "X.X.XX";

QWidget* Page(QTabWidget* pages, const char* name, const QString& caption) {
    auto* page = new QWidget(pages);
    page->setObjectName(QString::fromLatin1(name));
    pages->addTab(page, caption);
    return page;
}

QList<QRadioButton*> Radios(QGroupBox* group) {
    return group->findChildren<QRadioButton*>();
}

} // namespace

TSettingsForm::TSettingsForm(TSettingsContext context, QWidget* parent)
    : QDialog(parent), FContext(std::move(context)) {
    setObjectName(QStringLiteral("SettingsForm"));
    setWindowTitle(QStringLiteral("Settings"));
    setAccessibleName(QStringLiteral("Settings"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    pgcSettings = new QTabWidget(this);
    pgcSettings->setObjectName(QStringLiteral("pgcSettings"));
    pgcSettings->setAccessibleName(QStringLiteral("Settings pages"));
    layout->addWidget(pgcSettings, 1);
    BuildLanguagePage();
    BuildUnitsPage();
    BuildLogoPage();
    BuildInfoPage();
    BuildSettingsPage();
    BuildConnectionPage();

    auto* menu = new QWidget(this);
    menu->setObjectName(QStringLiteral("MenuPanel"));
    auto* row = new QHBoxLayout(menu);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    btn1 = new QPushButton(QStringLiteral("OK"), menu);
    btn1->setObjectName(QStringLiteral("btn1"));
    btn1->setAccessibleName(QStringLiteral("Accept"));
    btn1->setDefault(true);
    row->addWidget(btn1);
    layout->addWidget(menu);
    connect(btn1, &QPushButton::clicked, this, &TSettingsForm::Accept);

    FInfoView =
        std::make_unique<TInfoView>(this, *FContext.MainLoop, *FContext.Laser, *FContext.Detector);
    resize(720, 520);
    Translate();
}

TSettingsForm::~TSettingsForm() {
    FLiveness.Revoke();
    if (FSearchThread.joinable()) {
        FSearchThread.join();
    }
    FInfoView.reset();
}

QString TSettingsForm::Tr(const char* key, const char* english) const {
    return QString::fromStdString(FContext.Lang->GetString(key, english));
}

void TSettingsForm::Translate() {
    TQtTranslatable::Translate(*FContext.Lang, this);
    const QString asec = QString::fromStdString(FContext.Converter->UnitToStr(TUnit::_asec));
    EtaAngleLabel->setText(QString::fromStdString(
        Format("%s [%s]", Tr("angleCoef", "Right angle coef.").toStdString().c_str(),
               asec.toStdString().c_str())));
}

void TSettingsForm::BuildLanguagePage() {
    tbshtLang = Page(pgcSettings, "tbshtLang", QStringLiteral("Language"));
    auto* layout = new QVBoxLayout(tbshtLang);
    rgLangList = new QGroupBox(QStringLiteral("Language"), tbshtLang);
    rgLangList->setObjectName(QStringLiteral("rgLangList"));
    new QVBoxLayout(rgLangList);
    layout->addWidget(rgLangList);
    layout->addStretch(1);
}

QGroupBox* TSettingsForm::UnitGroup(const char* name, const char* caption) {
    auto* group = new QGroupBox(QString::fromLatin1(caption), tbshtUnits);
    group->setObjectName(QString::fromLatin1(name));
    group->setAccessibleName(QString::fromLatin1(caption));
    new QGridLayout(group);
    tbshtUnits->layout()->addWidget(group);
    return group;
}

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
    pathRow->addWidget(edtLogoPath, 1);
    pathRow->addWidget(btnLoadLogo);
    inner->addWidget(lblPath);
    inner->addWidget(imgLogo);
    inner->addLayout(pathRow);
    layout->addWidget(group);
    layout->addStretch(1);
    connect(btnLoadLogo, &QToolButton::clicked, this, &TSettingsForm::LoadLogoClicked);
    connect(edtLogoPath, &QLineEdit::textEdited, this, &TSettingsForm::LogoPathEdited);
}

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
    btnChangeServiceCode = new QPushButton(QStringLiteral("Change service code"), tbshtInfo);
    btnChangeServiceCode->setObjectName(QStringLiteral("btnChangeServiceCode"));
    btnChangeServiceCode->setAccessibleName(QStringLiteral("Change service code"));
    layout->addWidget(btnChangeServiceCode, 0, Qt::AlignLeft);
    layout->addStretch(1);
    connect(InfoRefreshPngBitBtn, &QPushButton::clicked, this, &TSettingsForm::RefreshInfo);
    connect(btnChangeServiceCode, &QPushButton::clicked, this, [this] {
        if (FContext.ChangeServiceCode) {
            FContext.ChangeServiceCode(this);
        }
    });
    connect(pgcSettings, &QTabWidget::currentChanged, this, [this](int index) {
        // The averaging item is taken from the configuration when the window shows, not on
        // each visit of its page, so that a choice not yet accepted survives a look at
        // another page.
        if (pgcSettings->widget(index) == tbshtInfo) {
            RefreshInfo();
        }
    });
}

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
    AvgMeasure->setCurrentIndex(kDefaultAveragingItem);
    EtaAngleLabel = new QLabel(QStringLiteral("Right angle coef."), Settings);
    EtaAngleLabel->setObjectName(QStringLiteral("EtaAngleLabel"));
    EtaAngle = new QDoubleSpinBox(Settings);
    EtaAngle->setObjectName(QStringLiteral("EtaAngle"));
    EtaAngle->setAccessibleName(QStringLiteral("Right angle coefficient"));
    EtaAngle->setDecimals(1);
    EtaAngle->setSingleStep(1);
    EtaAngle->setRange(-1e6, 1e6);
    EtaAngle->setButtonSymbols(QAbstractSpinBox::NoButtons);
    form->addRow(avgLabel, AvgMeasure);
    form->addRow(EtaAngleLabel, EtaAngle);
}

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

    connect(ConnectBitBtn, &QPushButton::clicked, this, &TSettingsForm::StartSearch);
    connect(pngbtbtnDetectorConnect, &QPushButton::clicked, this,
            &TSettingsForm::ConnectDetectorClicked);
    connect(PngBitBtn1, &QPushButton::clicked, this, &TSettingsForm::ConnectLaserClicked);
    connect(DetectorList, &QListWidget::itemSelectionChanged, this, [this] {
        pngbtbtnDetectorConnect->setEnabled(!FBusy && !DetectorList->selectedItems().isEmpty());
    });
}

void TSettingsForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (const QScreen* screen = this->screen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    Translate();
    FillUnits();
    FillLanguages();
    const TGlobalConfig& config = *FContext.Config;
    EtaAngle->setValue(config.EtalonAngle());
    edtLogoPath->setText(QString::fromStdString(config.LogoPath()));
    ShowLogo(edtLogoPath->text());
    lblPath->setText(Tr("Image", "Image") + QStringLiteral(" (485x163)"));
    findChild<QLabel*>(QStringLiteral("lblDevList"))->setText(Tr("DevList", "Devices List"));
    ShowConnectionState();
    pngbtbtnDetectorConnect->setEnabled(false);
    GroupBox2->setVisible(IsServiceMode());
    btnChangeServiceCode->setVisible(IsServiceMode() &&
                                     static_cast<bool>(FContext.ChangeServiceCode));
    SettingsShown();
    for (int i = 0; i < pgcSettings->count(); ++i) {
        pgcSettings->setTabVisible(i,
                                   !shouldBeginWithSearch || pgcSettings->widget(i) == Connection);
    }
    if (shouldBeginWithSearch) {
        pgcSettings->setCurrentWidget(Connection);
        StartSearch();
    } else {
        ProgressBar1->setRange(0, 100);
    }
}

void TSettingsForm::ShowConnectionState() {
    ConnectionStatusLabel->setText(FContext.DetectorConnection->CheckConnection()
                                       ? Tr("Connected", "Connected")
                                       : Tr("Disconnected", "Disconnected"));
}

void TSettingsForm::FillUnits() {
    const TGlobalConfig& config = *FContext.Config;
    auto number = [](TUnit unit) { return static_cast<int>(unit); };
    FillUnitGroup(rgDistance, number(TUnit::_um), number(TUnit::_inch),
                  number(config.DistanceDisplayUnit()));
    FillUnitGroup(rgDistanceDeviation, number(TUnit::_um), number(TUnit::_mils),
                  number(config.DistanceDeviationDisplayUnit()));
    FillUnitGroup(rgAngle, number(TUnit::_asec), number(TUnit::_deg),
                  number(config.AngleDisplayUnit()));
    FillUnitGroup(rgAngleError, number(TUnit::_asec), number(TUnit::_deg),
                  number(config.AngleDeviationDisplayUnit()));
    FillUnitGroup(rgFeedRate, number(TUnit::_mmPerSec), number(TUnit::_inPerMin),
                  number(config.FeedRateDisplayUnit()));
}

// The group's radio buttons carry the labels of the units first..last, in four columns; the
// one of the current unit is checked.
void TSettingsForm::FillUnitGroup(QGroupBox* group, int first, int last, int current) {
    auto* grid = static_cast<QGridLayout*>(group->layout());
    QList<QRadioButton*> radios = Radios(group);
    const QString currentLabel =
        QString::fromStdString(FContext.Converter->UnitToStr(static_cast<TUnit>(current)));
    for (int unit = first; unit <= last; ++unit) {
        const int index = unit - first;
        if (index >= radios.size()) {
            auto* radio = new QRadioButton(group);
            radio->setObjectName(group->objectName() + QStringLiteral("Item%1").arg(index));
            grid->addWidget(radio, index / kUnitColumns, index % kUnitColumns);
            connect(radio, &QRadioButton::clicked, this,
                    [this, group, index] { UnitClicked(group, index); });
            radios.append(radio);
        }
        const QString label =
            QString::fromStdString(FContext.Converter->UnitToStr(static_cast<TUnit>(unit)));
        radios[index]->setText(label);
        radios[index]->setAccessibleName(group->title() + QLatin1Char(' ') + label);
        radios[index]->setChecked(label == currentLabel);
    }
}

void TSettingsForm::UnitClicked(QGroupBox* group, int index) {
    TGlobalConfig& config = *FContext.Config;
    if (group == rgDistance) {
        config.SetDistanceDisplayUnit(static_cast<TUnit>(index + 1));
    } else if (group == rgAngle) {
        config.SetAngleDisplayUnit(static_cast<TUnit>(index + 6));
    } else if (group == rgDistanceDeviation) {
        config.SetDistanceDeviationDisplayUnit(static_cast<TUnit>(index + 1));
    } else if (group == rgAngleError) {
        config.SetAngleDeviationDisplayUnit(static_cast<TUnit>(index + 6));
    } else if (group == rgFeedRate) {
        config.SetFeedRateDisplayUnit(static_cast<TUnit>(index + 13));
    } else {
        QMessageBox::information(this, windowTitle(), Tr("NoUnit", "No unit"));
        return;
    }
    // Every screen that shows values in display units redraws now.
    config.update();
}

// The languages of the files found, and English, the program's own, when no file gives it.
std::vector<std::pair<std::string, std::string>> TSettingsForm::Languages() const {
    std::vector<std::pair<std::string, std::string>> languages;
    bool english = false;
    for (const TLangID& language : FContext.Lang->LangList()) {
        languages.emplace_back(language.ID(), language.Name());
        english = english || language.ID() == "en";
    }
    if (!english) {
        languages.insert(languages.begin(), {"en", "English"});
    }
    return languages;
}

void TSettingsForm::FillLanguages() {
    QList<QRadioButton*> radios = Radios(rgLangList);
    const auto languages = Languages();
    const std::string current =
        FContext.Config->LanguageName().empty() ? "en" : FContext.Config->LanguageName();
    for (std::size_t i = 0; i < languages.size(); ++i) {
        const int index = static_cast<int>(i);
        if (index >= radios.size()) {
            auto* radio = new QRadioButton(rgLangList);
            radio->setObjectName(QStringLiteral("rgLangListItem%1").arg(index));
            rgLangList->layout()->addWidget(radio);
            radios.append(radio);
        }
        const QString name = QString::fromStdString(languages[i].second);
        radios[index]->setText(name);
        radios[index]->setAccessibleName(name);
        radios[index]->setChecked(languages[i].first == current);
    }
}

void TSettingsForm::ShowLogo(const QString& path) {
    imgLogo->clear();
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        return;
    }
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull()) {
        return;
    }
    imgLogo->setPixmap(QPixmap::fromImage(image).scaled(imgLogo->size(), Qt::KeepAspectRatio,
                                                        Qt::SmoothTransformation));
}

void TSettingsForm::LoadLogoClicked() {
    edtLogoPath->clear();
    imgLogo->clear();
    FContext.Config->SetLogoPath(std::string());
    std::unique_ptr<TOpenDialog> dialog =
        FContext.LogoDialog ? FContext.LogoDialog(this)
                            : std::make_unique<TQtOpenDialog>(
                                  this, Tr("LoadLogo", "Load logo"),
                                  QStringLiteral("PNG Format (*.png);;Bitmap (*.bmp);;JPG Format "
                                                 "(*.jpg)"),
                                  QString());
    if (!dialog->Execute()) {
        return;
    }
    const QString path = QString::fromStdString(dialog->FileName().string());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ShowLogo(path);
    QApplication::restoreOverrideCursor();
    if (!imgLogo->pixmap().isNull()) {
        edtLogoPath->setText(path);
        FContext.Config->SetLogoPath(path.toStdString());
    }
}

void TSettingsForm::LogoPathEdited(const QString& text) {
    FContext.Config->SetLogoPath(std::string());
    ShowLogo(text);
    if (!imgLogo->pixmap().isNull()) {
        FContext.Config->SetLogoPath(text.toStdString());
    }
}

bool TSettingsForm::eventFilter(QObject* watched, QEvent* event) {
    // Leaving the path field: a path that names no file gives way to the stored one.
    if (watched == edtLogoPath && event->type() == QEvent::FocusOut &&
        !QFileInfo(edtLogoPath->text()).isFile()) {
        edtLogoPath->setText(QString::fromStdString(FContext.Config->LogoPath()));
    }
    return QDialog::eventFilter(watched, event);
}

int TSettingsForm::AveragingItem(int count) {
    for (int i = 0; i < static_cast<int>(std::size(kAveragingCounts)); ++i) {
        if (kAveragingCounts[i] == count) {
            return i;
        }
    }
    return -1;
}

void TSettingsForm::SettingsShown() {
    const int item = AveragingItem(FContext.Config->Averaging());
    AvgMeasure->setCurrentIndex(item >= 0 ? item : kDefaultAveragingItem);
}

void TSettingsForm::Accept() {
    TGlobalConfig& config = *FContext.Config;
    const QList<QRadioButton*> radios = Radios(rgLangList);
    const auto languages = Languages();
    for (int i = 0; i < radios.size() && i < static_cast<int>(languages.size()); ++i) {
        if (!radios[i]->isChecked()) {
            continue;
        }
        const std::string& id = languages[static_cast<std::size_t>(i)].first;
        const std::string active =
            FContext.Lang->LangId().ID().empty() ? "en" : FContext.Lang->LangId().ID();
        config.SetLanguageName(id);
        if (id != active && FContext.ApplyLanguage) {
            FContext.ApplyLanguage(id);
        }
    }
    const int item = AvgMeasure->currentIndex();
    if (item >= 0 && item < static_cast<int>(std::size(kAveragingCounts))) {
        config.SetAveraging(kAveragingCounts[item]);
    }
    config.SetEtalonAngle(EtaAngle->value());
    if (FContext.DetectorConnection->CheckConnection()) {
        FContext.Detector->FXYData.SendStartStreamDataFrame(kStreamSampleRate,
                                                            static_cast<int>(config.Averaging()));
    }
    close();
}

void TSettingsForm::RefreshInfo() {
    InfoLaserFirmwareVersionValueLabel->setText(QString::fromLatin1(kNoVersion));
    InfoDetectorFirmwareVersionValueLabel->setText(QString::fromLatin1(kNoVersion));
    FInfoView->Refresh();
}

void TSettingsForm::ShowFirmwareVersions() {
    InfoLaserFirmwareVersionValueLabel->setText(
        QString::fromStdString(FContext.Laser->FServiceParameters.Snapshot().FFirmwareVersion));
    InfoDetectorFirmwareVersionValueLabel->setText(
        QString::fromStdString(FContext.Detector->FServiceParameters.Snapshot().FFirmwareVersion));
}

void TSettingsForm::closeEvent(QCloseEvent* event) {
    if (FIsSearching.load() || FBusy) {
        event->ignore();
        return;
    }
    if (!FContext.Config->saveToFile()) {
        QMessageBox::warning(this, windowTitle(),
                             Tr("SettingsNotSaved", "The settings could not be saved."));
    }
    event->accept();
}

// Escape closes through the same rules as the window's close button.
void TSettingsForm::reject() {
    close();
}

} // namespace kyr5
