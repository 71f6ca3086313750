/*
 * Runs the modal settings dialog. The constructor fills the tab widget through six build steps and
 * adds the OK button, and each showing reloads the controls from the global configuration. Unit
 * choices are written to the configuration at once and broadcast. Language, averaging, the
 * right-angle values and the stream restart wait for OK. Every way of closing passes through
 * closeEvent, which refuses while a search or other work runs and otherwise saves the
 * configuration to file. Firmware versions arrive through the owned TInfoView, which calls back
 * into the form on the main thread.
 */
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
#include "Settings/qt/ValidationPanel.h"

namespace kyr5 {

namespace {

// Unit radios are placed row by row in this many columns; e.g. index 5 sits in row 1, column 1.
constexpr int kUnitColumns = 4;

// FillUnitGroup, FillLanguages and Accept match these buttons to units and languages by their
// position in this list.
QList<QRadioButton*> Radios(QGroupBox* group) {
    return group->findChildren<QRadioButton*>();
}

} // namespace

// The context's MainLoop, Laser, Detector, Lang, Converter and Config pointers are dereferenced
// without checks, so they must be set.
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

    // From here until the destructor resets it, the view observes both devices.
    FInfoView =
        std::make_unique<TInfoView>(this, *FContext.MainLoop, *FContext.Laser, *FContext.Detector);
    resize(720, 520);
    Translate();
}

// Order matters. Revoking the token stops queued callbacks from touching the form, joining waits
// for the search thread to end, and resetting the info view removes the device observers before
// the labels they update are destroyed.
TSettingsForm::~TSettingsForm() {
    FLiveness.Revoke();
    if (FSearchThread.joinable()) {
        FSearchThread.join();
    }
    FInfoView.reset();
}

// Looks up key in the current language, with english passed as the fallback text.
QString TSettingsForm::Tr(const char* key, const char* english) const {
    return QString::fromStdString(FContext.Lang->GetString(key, english));
}

// Runs at construction and on every showing, so a language applied through OK is shown the next
// time the dialog opens. The angle labels carry the converter's text for arc seconds.
void TSettingsForm::Translate() {
    TQtTranslatable::Translate(*FContext.Lang, this);
    ValidationPanel->Translate();
    const QString asec = QString::fromStdString(FContext.Converter->UnitToStr(TUnit::_asec));
    EtaAngleLabel->setText(QString::fromStdString(
        Format("%s [%s]", Tr("angleCoef", "Right angle coef.").toStdString().c_str(),
               asec.toStdString().c_str())));
    EtaAngleUncertaintyLabel->setText(Tr("angleCoefUncertainty", "Standard uncertainty u") +
                                      QStringLiteral(" [") + asec + QStringLiteral("]"));
    EtaAngleUncertainty->setAccessibleName(
        Tr("angleCoefUncertaintyName", "Standard uncertainty of the right angle coefficient") +
        QStringLiteral(" [") + asec + QStringLiteral("]"));
}

// Each showing re-centres the dialog on its screen and reloads the controls from the
// configuration, so values left in the controls at an earlier closing without OK are replaced.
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
    EtaAngleUncertainty->setValue(config.EtalonAngleUncertainty());
    edtLogoPath->setText(QString::fromStdString(config.LogoPath()));
    ShowLogo(edtLogoPath->text());
    lblPath->setText(Tr("Image", "Image") + QStringLiteral(" (485x163)"));
    findChild<QLabel*>(QStringLiteral("lblDevList"))->setText(Tr("DevList", "Devices List"));
    ShowConnectionState();
    pngbtbtnDetectorConnect->setEnabled(false);
    // The group and the service-code button appear only in service mode, and the button only when
    // a change handler is supplied.
    GroupBox2->setVisible(IsServiceMode());
    btnChangeServiceCode->setVisible(IsServiceMode() &&
                                     static_cast<bool>(FContext.ChangeServiceCode));
    SettingsShown();
    // With shouldBeginWithSearch only the Connection tab is visible and the search starts at once.
    // Otherwise every tab shows and the progress bar gets a 0 to 100 range.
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

// Each group lists the units from the first to the last enumerator given, with the configured one
// checked.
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
    // The group's layout must be a QGridLayout; the static_cast does not check it.
    auto* grid = static_cast<QGridLayout*>(group->layout());
    QList<QRadioButton*> radios = Radios(group);
    const QString currentLabel =
        QString::fromStdString(FContext.Converter->UnitToStr(static_cast<TUnit>(current)));
    // Radios are created only for positions not yet present, so later showings reuse them and only
    // relabel and recheck them.
    for (int unit = first; unit <= last; ++unit) {
        const int index = unit - first;
        if (index >= radios.size()) {
            auto* radio = new QRadioButton(group);
            radio->setObjectName(group->objectName() + QStringLiteral("Item%1").arg(index));
            grid->addWidget(radio, index / kUnitColumns, index % kUnitColumns);
            // The handler captures the group and position, which UnitClicked turns back into a
            // unit.
            connect(radio, &QRadioButton::clicked, this,
                    [this, group, index] { UnitClicked(group, index); });
            radios.append(radio);
        }
        const QString label =
            QString::fromStdString(FContext.Converter->UnitToStr(static_cast<TUnit>(unit)));
        radios[index]->setText(label);
        radios[index]->setAccessibleName(group->title() + QLatin1Char(' ') + label);
        // The checked radio is chosen by comparing label texts, not unit numbers.
        radios[index]->setChecked(label == currentLabel);
    }
}

// Maps the clicked position to a unit by adding a fixed offset per group. The change reaches the
// configuration immediately, not on OK.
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
        // A group outside the five only shows a message and changes nothing.
        QMessageBox::information(this, windowTitle(), Tr("NoUnit", "No unit"));
        return;
    }
    // Every screen that shows values in display units redraws now.
    config.update();
}

// The languages of the files found, and English, the program's own, when no file gives it.
std::vector<std::pair<std::string, std::string>> TSettingsForm::Languages() const {
    // The order follows LangList. When English is added, it goes in front, so the first radio then
    // shows English.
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

// Radios match languages by position. An empty stored language counts as "en", and the radio whose
// id equals the stored one is checked.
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

// Clears the picture first, so a missing, non-file or unreadable path leaves it empty. Callers
// read imgLogo's pixmap afterwards to learn whether the path worked.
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
    // The pixmap is scaled to the label's current size, keeping its proportions.
    imgLogo->setPixmap(QPixmap::fromImage(image).scaled(imgLogo->size(), Qt::KeepAspectRatio,
                                                        Qt::SmoothTransformation));
}

// The stored path is cleared before the dialog opens, so a cancelled dialog leaves no logo
// configured. Only a file that loads as an image is stored.
void TSettingsForm::LoadLogoClicked() {
    edtLogoPath->clear();
    imgLogo->clear();
    FContext.Config->SetLogoPath(std::string());
    // When the context supplies a dialog factory, it is used instead of the toolkit dialog with
    // PNG, BMP and JPG filters.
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
    // The wait cursor is shown only while the image is read and scaled.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ShowLogo(path);
    QApplication::restoreOverrideCursor();
    if (!imgLogo->pixmap().isNull()) {
        edtLogoPath->setText(path);
        FContext.Config->SetLogoPath(path.toStdString());
    }
}

// After each edit, the stored path is either this text, when it loads as an image, or empty.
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
    // The base filter's answer is returned, so the focus event still reaches the field.
    return QDialog::eventFilter(watched, event);
}

// Returns the position of count in kAveragingCounts, or -1 when the count is not offered;
// SettingsShown then selects kDefaultAveragingItem.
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

// Only the checked language radio is acted on. Its id is stored, and ApplyLanguage runs only when
// that id differs from the active one, where an empty active id counts as "en".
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
    // An index outside the table, e.g. -1 with nothing selected, leaves the stored averaging
    // unchanged.
    const int item = AvgMeasure->currentIndex();
    if (item >= 0 && item < static_cast<int>(std::size(kAveragingCounts))) {
        config.SetAveraging(kAveragingCounts[item]);
    }
    config.SetEtalonAngle(EtaAngle->value());
    config.SetEtalonAngleUncertainty(EtaAngleUncertainty->value());
    // When the detector is connected, its stream is started again with the stored averaging.
    if (FContext.DetectorConnection->CheckConnection()) {
        FContext.Detector->FXYData.SendStartStreamDataFrame(kStreamSampleRate,
                                                            static_cast<int>(config.Averaging()));
    }
    // close() passes through closeEvent, which saves the configuration to file.
    close();
}

// The labels show the placeholder until a device reports and ShowFirmwareVersions replaces it.
void TSettingsForm::RefreshInfo() {
    InfoLaserFirmwareVersionValueLabel->setText(QString::fromLatin1(kNoVersion));
    InfoDetectorFirmwareVersionValueLabel->setText(QString::fromLatin1(kNoVersion));
    FInfoView->Refresh();
}

// Reads both snapshots at the moment of the call, so both labels show current values whichever
// device reported.
void TSettingsForm::ShowFirmwareVersions() {
    InfoLaserFirmwareVersionValueLabel->setText(
        QString::fromStdString(FContext.Laser->FServiceParameters.Snapshot().FFirmwareVersion));
    InfoDetectorFirmwareVersionValueLabel->setText(
        QString::fromStdString(FContext.Detector->FServiceParameters.Snapshot().FFirmwareVersion));
}

// Closing is refused while a search runs or FBusy is set. A failed save shows a warning but the
// dialog still closes.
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
