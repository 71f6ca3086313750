// The settings window and the firmware page on the simulated set, through the real link
// threads: display units that every open screen follows, the language, settings read back
// after a restart, the search mode, and a firmware update read back from the simulated boot
// loader.
#include <fstream>
#include <random>
#include <sstream>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "Axial/qt/Measure.h"
#include "Common/ServiceMode.h"
#include "Connection/ConnectionGlobal/Connection.h"
#include "Device/2D.h"
#include "Device/Service/AVRFileParser.h"
#include "Device/Service/FirmwareUpdater.h"
#include "Files/GlobalConfig.h"
#include "Files/ScriptedDialog.h"
#include "GuiTestSupport.h"
#include "Lang/Lang.h"
#include "Settings/qt/SettingsForm.h"
#include "Shell/ServiceCode.h"
#include "Shell/qt/ConnectionPanelFrame.h"
#include "Shell/qt/FastSettingsPanel.h"
#include "Shell/qt/FirmwarePage.h"
#include "Shell/qt/MethodChoiceFrame.h"
#include "Shell/qt/ServiceCodeForm.h"
#include "SimulatedWindowTest.h"
#include "Simulator/ScenarioBuilder.h"
#include "Simulator/SimulatedSet.h"

namespace kyr5::test {

namespace {

TScenario StaticBeam() {
    return TScenarioBuilder("static").Static(120, -80).Noise(0).Hold(1000).Loop().Build();
}

// Clicks a control of the settings window once its page has been laid out.
void Click(QWidget* widget) {
    QVERIFY(widget != nullptr);
    QTRY_VERIFY(widget->isVisible());
    QApplication::processEvents();
    // On the indicator: a radio button takes clicks on its indicator and label only.
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(6, widget->height() / 2));
}

QRadioButton* Radio(QGroupBox* group, const QString& text) {
    for (QRadioButton* radio : group->findChildren<QRadioButton*>()) {
        if (radio->text() == text) {
            return radio;
        }
    }
    return nullptr;
}

} // namespace

class TSettingsWindowTest final : public TSimulatedWindowTest {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void unitsChangeEveryOpenScreenAtOnce();
    void languageRetranslatesTheMainWindowBothWays();
    void settingsSurviveARestart();
    void searchModeShowsOnlyTheConnectionPageAndRefusesToClose();
    void firmwareUpdateProgramsTheFileIntoTheDetector();
    void damagedFirmwareFileIsRefusedBeforeAnythingIsSent();
    void serviceCodeIsChangedInTheProgram();
    void lostConnectionDuringAnUpdateIsShown();

private:
    TSettingsForm* OpenSettings();
    void Accept(TSettingsForm* form);
    void SaveScreenshots(TSettingsForm* form);
    std::string WriteImage(const std::filesystem::path& path);
};

void TSettingsWindowTest::init() {
    TMainForm::TOptions options;
    options.FirmwareDialog = [this](QWidget*) { return ScriptedDialog(false); };
    options.LogoDialog = [this](QWidget*) { return ScriptedDialog(false); };
    ShowWindow(StaticBeam(), std::move(options));
}

void TSettingsWindowTest::cleanup() {
    if (TSettingsForm* form = FForm->SettingsForm()) {
        QTRY_VERIFY_WITH_TIMEOUT(!form->IsSearching(), kWaitMs);
        form->close();
    }
    SetServiceMode(false);
    // The next tests start from the program's defaults again.
    std::error_code error;
    std::filesystem::remove(FForm->Manager().GlobalConfig().ConfigFilePath(), error);
    CloseWindow();
}

TSettingsForm* TSettingsWindowTest::OpenSettings() {
    FForm->MethodChoice()->findChild<QToolButton*>(QStringLiteral("btnSettings"))->click();
    TSettingsForm* form = FForm->SettingsForm();
    if (form != nullptr) {
        (void)QTest::qWaitForWindowExposed(form);
    }
    return form;
}

void TSettingsWindowTest::Accept(TSettingsForm* form) {
    QPointer<TSettingsForm> guard(form);
    QTest::mouseClick(form->btn1, Qt::LeftButton);
    QTRY_VERIFY(guard.isNull());
}

// Inch for distances and mils for deviations: the connection panel's coordinates and the
// live page's readout change without the window being reopened.
void TSettingsWindowTest::unitsChangeEveryOpenScreenAtOnce() {
    ConnectDetector();
    QVERIFY(RunTo(2000));
    FForm->SelectPageByName(QStringLiteral("LiveMeasurement"));
    auto* live = FForm->Pages()->currentWidget()->findChild<TMeasure*>();
    QVERIFY(live != nullptr);
    QLabel* coordinates = FForm->ConnectionPanel()->lblCoordinates;
    QTRY_VERIFY_WITH_TIMEOUT(coordinates->text().contains(QStringLiteral("µm")), kWaitMs);
    QVERIFY(RunTo(3000));
    QTRY_VERIFY_WITH_TIMEOUT(live->lbl1->text().endsWith(QStringLiteral(" mm")), kWaitMs);

    TSettingsForm* form = OpenSettings();
    QVERIFY(form != nullptr);
    form->pgcSettings->setCurrentWidget(form->tbshtUnits);
    QRadioButton* inch = Radio(form->rgDistance, QStringLiteral("inch"));
    QRadioButton* mils = Radio(form->rgDistanceDeviation, QStringLiteral("mils"));
    QVERIFY(inch != nullptr && mils != nullptr);
    QVERIFY(Radio(form->rgDistanceDeviation, QStringLiteral("inch")) == nullptr);
    Click(mils);
    QCOMPARE(FForm->Manager().GlobalConfig().DistanceDeviationDisplayUnit(), TUnit::_mils);
    // The panel is rewritten on the notification, not on its next regular tick.
    QTRY_VERIFY_WITH_TIMEOUT(coordinates->text().contains(QStringLiteral("mils")), 500);
    // 120 µm = 4.724 mils.
    QVERIFY2(coordinates->text().contains(QStringLiteral("4,72")), qPrintable(coordinates->text()));
    Click(inch);
    QCOMPARE(FForm->Manager().GlobalConfig().DistanceDisplayUnit(), TUnit::_inch);
    // The live readout is rewritten with the next positions of the stream.
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     return !RunTo(FSet->ScenarioMs() + 100) ||
                            live->lbl1->text().endsWith(QStringLiteral(" inch"));
                 },
                 kWaitMs),
             qPrintable(live->lbl1->text()));
    Accept(form);
}

// Deutsch, then English again: the method page, the connection panel and its status line
// follow each switch.
void TSettingsWindowTest::languageRetranslatesTheMainWindowBothWays() {
    ConnectDetector();
    auto* exit = FForm->MethodChoice()->findChild<QToolButton*>(QStringLiteral("btnExit"));
    QPushButton* search = FForm->ConnectionPanel()->btnSearchDevices;
    QLabel* status = FForm->ConnectionPanel()->lblConnection;
    QCOMPARE(exit->text(), QStringLiteral("Exit"));
    QTRY_COMPARE(status->text(), QStringLiteral("Succesfully connected to detector"));

    TSettingsForm* form = OpenSettings();
    form->pgcSettings->setCurrentWidget(form->tbshtLang);
    QRadioButton* german = Radio(form->rgLangList, QStringLiteral("Deutsch"));
    QVERIFY(german != nullptr);
    Click(german);
    Accept(form);
    QCOMPARE(exit->text(), QStringLiteral("Beenden"));
    QCOMPARE(search->text(), QStringLiteral("Geräte suchen"));
    QTRY_COMPARE(status->text(), QStringLiteral("Detektor: verbunden Laser: getrennt"));
    QCOMPARE(FForm->Manager().GlobalConfig().LanguageName(), std::string("de"));

    form = OpenSettings();
    QCOMPARE(form->windowTitle(), QStringLiteral("Einstellungen"));
    form->pgcSettings->setCurrentWidget(form->tbshtLang);
    Click(Radio(form->rgLangList, QStringLiteral("English")));
    Accept(form);
    QCOMPARE(exit->text(), QStringLiteral("Exit"));
    QCOMPARE(search->text(), QStringLiteral("Search devices"));
    QTRY_COMPARE(status->text(), QStringLiteral("Detector: connected Laser: disconnected"));
}

// Units, averaging, right-angle coefficient and logo are saved when the window closes and
// read back by the next start.
void TSettingsWindowTest::settingsSurviveARestart() {
    QTemporaryDir folder;
    const QString logo = QDir(folder.path()).filePath(QStringLiteral("logo.png"));
    QImage picture(485, 163, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QVERIFY(picture.save(logo));

    TSettingsForm* form = OpenSettings();
    form->pgcSettings->setCurrentWidget(form->tbshtUnits);
    Click(Radio(form->rgDistance, QStringLiteral("mils")));
    Click(Radio(form->rgFeedRate, QStringLiteral("in/min")));
    form->pgcSettings->setCurrentWidget(form->tbshtlogo);
    FNextFile = logo.toStdString();
    QTest::mouseClick(form->btnLoadLogo, Qt::LeftButton);
    QVERIFY(!form->imgLogo->pixmap().isNull());
    QCOMPARE(form->edtLogoPath->text(), logo);
    form->pgcSettings->setCurrentWidget(form->Settings);
    form->AvgMeasure->setCurrentIndex(3);
    form->EtaAngle->setValue(12.5);
    SaveScreenshots(form);
    // A path to no file leaves the stored logo empty while typed and is undone on leaving.
    form->pgcSettings->setCurrentWidget(form->tbshtlogo);
    form->edtLogoPath->setFocus();
    QTest::keyClicks(form->edtLogoPath, QStringLiteral("x"));
    QVERIFY(FForm->Manager().GlobalConfig().LogoPath().empty());
    QVERIFY(form->imgLogo->pixmap().isNull());
    form->AvgMeasure->setFocus();
    QCOMPARE(form->edtLogoPath->text(), QString());
    Accept(form);
    TGlobalConfig& config = FForm->Manager().GlobalConfig();
    QCOMPARE(config.Averaging(), 200);
    QCOMPARE(config.DistanceDisplayUnit(), TUnit::_mils);

    // Again, with the valid path typed in whole.
    form = OpenSettings();
    form->pgcSettings->setCurrentWidget(form->tbshtlogo);
    form->edtLogoPath->clear();
    QTest::keyClicks(form->edtLogoPath, logo);
    QCOMPARE(config.LogoPath(), logo.toStdString());
    Accept(form);

    CloseWindow();
    ShowWindow(StaticBeam());
    const TGlobalConfig& reread = FForm->Manager().GlobalConfig();
    QCOMPARE(reread.DistanceDisplayUnit(), TUnit::_mils);
    QCOMPARE(reread.FeedRateDisplayUnit(), TUnit::_inPerMin);
    QCOMPARE(reread.Averaging(), 200);
    QCOMPARE(reread.EtalonAngle(), 12.5);
    QCOMPARE(reread.LogoPath(), logo.toStdString());
    form = OpenSettings();
    QVERIFY(Radio(form->rgDistance, QStringLiteral("mils"))->isChecked());
    QCOMPARE(form->AvgMeasure->currentText(), QStringLiteral("0.5s"));
    QCOMPARE(form->EtaAngle->value(), 12.5);
    QVERIFY(!form->imgLogo->pixmap().isNull());
    Accept(form);
}

// The Bluetooth buttons open the search mode: the connection page alone, a search running at
// once, during which the window stays open; the simulated detector is found and connected.
void TSettingsWindowTest::searchModeShowsOnlyTheConnectionPageAndRefusesToClose() {
    SetServiceMode(true);
    FForm->FastSettings()->BluetoothButton()->click();
    TSettingsForm* form = FForm->SettingsForm();
    QVERIFY(form != nullptr);
    // The search's result reaches the window through the event loop, which has not run yet.
    QVERIFY(form->IsSearching());
    QCOMPARE(form->ProgressBar1->maximum(), 0);
    form->close();
    QVERIFY(form->isVisible());
    for (int i = 0; i < form->pgcSettings->count(); ++i) {
        QCOMPARE(form->pgcSettings->isTabVisible(i),
                 form->pgcSettings->widget(i) == form->Connection);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!form->IsSearching(), kWaitMs);
    QCOMPARE(form->ProgressBar1->maximum(), 100);
    QCOMPARE(form->DetectorList->count(), 1);
    QVERIFY(form->GroupBox2->isVisible());
    QVERIFY(!form->pngbtbtnDetectorConnect->isEnabled());
    form->DetectorList->item(0)->setSelected(true);
    QVERIFY(form->pngbtbtnDetectorConnect->isEnabled());
    QTest::mouseClick(form->pngbtbtnDetectorConnect, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(form->ConnectionStatusLabel->text(), QStringLiteral("Connected"),
                              kWaitMs);
    QVERIFY(FForm->Manager().DetectorConnection().CheckConnection());
    // The detector answers the version request of the info page.
    form->pgcSettings->setTabVisible(form->pgcSettings->indexOf(form->tbshtInfo), true);
    form->pgcSettings->setCurrentWidget(form->tbshtInfo);
    QTRY_VERIFY_WITH_TIMEOUT(
        form->InfoDetectorFirmwareVersionValueLabel->text() != QStringLiteral("X.X.XX"), kWaitMs);
    Accept(form);
}

std::string TSettingsWindowTest::WriteImage(const std::filesystem::path& path) {
    TSimBootLoader::TImage image;
    std::mt19937 random(11);
    for (std::uint32_t i = 0; i < 100; ++i) {
        image[0x0200 + i] = static_cast<std::uint8_t>(random());
    }
    for (std::uint32_t i = 0; i < 24; ++i) {
        image[0x10000 + i] = static_cast<std::uint8_t>(random());
    }
    const std::string hex = TSimBootLoader::ImageToHex(image);
    std::ofstream(path, std::ios::binary) << hex;
    return hex;
}

// The page programs the simulated detector; the boot loader's image equals the file. While
// it runs the buttons rest and a second start is refused.
void TSettingsWindowTest::firmwareUpdateProgramsTheFileIntoTheDetector() {
    ConnectDetector();
    QTemporaryDir folder;
    const std::filesystem::path path = QDir(folder.path()).filePath("detector.hex").toStdString();
    WriteImage(path);
    TFirmwarePage* page = FForm->FirmwarePage();
    QVERIFY(page != nullptr);
    FForm->SelectPageByName(QStringLiteral("FirmwareTabSheet"));
    FNextFile = path;
    QTest::mouseClick(page->btnSelectFile, Qt::LeftButton);
    QCOMPARE(page->edtFirmwarePath->text().toStdString(), path.string());
    QTest::mouseClick(page->btnProgram, Qt::LeftButton);
    QVERIFY(!page->btnProgram->isEnabled());
    QVERIFY(!page->btnAll->isEnabled());
    TFirmwareUpdater& updater = FForm->Manager().FirmwareUpdater(FForm->Manager().DetectorDevice());
    QVERIFY(!updater.RunThreadedUpdate(path));
    // The boot loader takes simulated time to reset and erase.
    QVERIFY(QTest::qWaitFor(
        [&] {
            FSimClock.Advance(20);
            return page->btnProgram->isEnabled();
        },
        kWaitMs));
    QCOMPARE(page->lblFirmwareStatus->text(), QStringLiteral("Success"));
    QCOMPARE(page->pbFirmware->value(), 100);
    QVERIFY2(page->lblFirmwareTime->text().endsWith(QStringLiteral(" s")),
             qPrintable(page->lblFirmwareTime->text()));
    const TSimBootLoader::TImage programmed = FSet->WithDetector([](TSimulatedDetector& d) {
        return d.BootLoader().CompletedTransfers() == 1 ? d.BootLoader().Image()
                                                        : TSimBootLoader::TImage{};
    });
    // Every byte of the file is in place; padding of a block's last frame is 0xFF.
    TSimBootLoader::TImage expected;
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    TAVRFileParser parser;
    QVERIFY(parser.InitFromText(text.str()));
    for (const TFirmwareData& block : parser.Blocks()) {
        for (std::size_t i = 0; i < block.Data.size(); ++i) {
            expected[block.address + static_cast<std::uint32_t>(i)] = block.Data[i];
        }
    }
    QCOMPARE(expected.size(), std::size_t{124});
    for (const auto& [address, byte] : expected) {
        const auto found = programmed.find(address);
        QVERIFY2(found != programmed.end() && found->second == byte,
                 qPrintable(QStringLiteral("address %1").arg(address, 0, 16)));
    }
    for (const auto& [address, byte] : programmed) {
        QVERIFY(expected.count(address) == 1 || byte == 0xFF);
    }
}

// One wrong checksum: the page says so and the device is never put into its boot loader.
void TSettingsWindowTest::damagedFirmwareFileIsRefusedBeforeAnythingIsSent() {
    ConnectDetector();
    QTemporaryDir folder;
    const std::filesystem::path path = QDir(folder.path()).filePath("damaged.hex").toStdString();
    std::string hex = WriteImage(path);
    // The checksum of the second record, its last two digits.
    const std::size_t second = hex.find('\n') + 1;
    const std::size_t end = hex.find('\n', second);
    const std::size_t digit = (hex[end - 1] == '\r' ? end - 2 : end - 1);
    hex[digit] = hex[digit] == '0' ? '1' : '0';
    std::ofstream(path, std::ios::binary | std::ios::trunc) << hex;
    TFirmwarePage* page = FForm->FirmwarePage();
    FForm->SelectPageByName(QStringLiteral("FirmwareTabSheet"));
    page->edtFirmwarePath->setText(QString::fromStdString(path.string()));
    QTest::mouseClick(page->btnProgram, Qt::LeftButton);
    QVERIFY2(page->lblFirmwareStatus->text().startsWith(QStringLiteral("File error!")),
             qPrintable(page->lblFirmwareStatus->text()));
    QVERIFY(page->btnProgram->isEnabled());
    QVERIFY(!FForm->Manager().FirmwareUpdater(FForm->Manager().DetectorDevice()).IsRunning());
    QVERIFY(RunTo(1000));
    const bool touched = FSet->WithDetector([](TSimulatedDetector& d) {
        return d.BootLoaderActive() || !d.BootLoader().Written().empty();
    });
    QVERIFY(!touched);
}

// The detector goes away while it is being programmed: the page says so and can be used
// again.
void TSettingsWindowTest::lostConnectionDuringAnUpdateIsShown() {
    ConnectDetector();
    QTemporaryDir folder;
    const std::filesystem::path path = QDir(folder.path()).filePath("detector.hex").toStdString();
    WriteImage(path);
    TFirmwarePage* page = FForm->FirmwarePage();
    FForm->SelectPageByName(QStringLiteral("FirmwareTabSheet"));
    page->edtFirmwarePath->setText(QString::fromStdString(path.string()));
    QTest::mouseClick(page->btnAll, Qt::LeftButton);
    QVERIFY(!page->btnAll->isEnabled());
    // Into the boot loader, then the link is cut.
    QVERIFY(QTest::qWaitFor(
        [&] {
            FSimClock.Advance(20);
            return FSet->WithDetector([](TSimulatedDetector& d) { return d.BootLoaderActive(); });
        },
        kWaitMs));
    FForm->Manager().DetectorConnection().Disconnect();
    QTRY_VERIFY_WITH_TIMEOUT(page->btnAll->isEnabled(), kWaitMs);
    QVERIFY2(page->lblFirmwareStatus->text().startsWith(
                 QStringLiteral("Connection to the device lost.")),
             qPrintable(page->lblFirmwareStatus->text()));
    QVERIFY(page->pbFirmware->value() < 100);
    QVERIFY(page->btnProgram->isEnabled() && page->btnSelectFile->isEnabled());
    // Not connected now: a new start is refused with the reason.
    QTest::mouseClick(page->btnProgram, Qt::LeftButton);
    QCOMPARE(page->lblFirmwareStatus->text(), QStringLiteral("Connect device via usb"));
}

// A service user changes the code from the settings window: a wrong old code is refused,
// then the new code, typed on the main window, leaves service mode.
void TSettingsWindowTest::serviceCodeIsChangedInTheProgram() {
    QTest::keyClicks(FForm.get(), "47152036");
    QTRY_VERIFY_WITH_TIMEOUT(FForm->IsServiceModeShown(), kWaitMs);
    TSettingsForm* form = OpenSettings();
    form->pgcSettings->setCurrentWidget(form->tbshtInfo);
    Click(form->btnChangeServiceCode);
    TServiceCodeForm* codeForm = nullptr;
    QTRY_VERIFY((codeForm = qobject_cast<TServiceCodeForm*>(QApplication::activeModalWidget())));
    QCOMPARE(codeForm->edtOldCode->echoMode(), QLineEdit::Password);
    QTest::keyClicks(codeForm->edtOldCode, "47152037");
    QTest::keyClicks(codeForm->edtNewCode, "1357");
    QTest::keyClicks(codeForm->edtRepeatCode, "1357");
    QTest::mouseClick(codeForm->btnChange, Qt::LeftButton);
    QCOMPARE(codeForm->lblResult->text(), QStringLiteral("The old code is not right."));
    QVERIFY(codeForm->isVisible());
    QTest::keyClicks(codeForm->edtOldCode, "47152036");
    QTest::keyClicks(codeForm->edtNewCode, "1357");
    QTest::keyClicks(codeForm->edtRepeatCode, "1357");
    QPointer<TServiceCodeForm> guard(codeForm);
    QTest::mouseClick(codeForm->btnChange, Qt::LeftButton);
    QTRY_VERIFY(guard.isNull());
    Accept(form);
    QVERIFY(TServiceCode::Load(TServiceCode::DefaultFile()).Verify("1357"));
    QTest::keyClicks(FForm.get(), "1357");
    QTRY_VERIFY_WITH_TIMEOUT(!FForm->IsServiceModeShown(), kWaitMs);
    std::filesystem::remove(TServiceCode::DefaultFile());
}

// With KYR5_SCREENSHOT_DIR set: every page of the settings window.
void TSettingsWindowTest::SaveScreenshots(TSettingsForm* form) {
    const QString folder = qEnvironmentVariable("KYR5_SCREENSHOT_DIR");
    if (folder.isEmpty()) {
        return;
    }
    QDir().mkpath(folder);
    const int current = form->pgcSettings->currentIndex();
    for (int i = 0; i < form->pgcSettings->count(); ++i) {
        form->pgcSettings->setCurrentIndex(i);
        QTest::qWait(100);
        QVERIFY(form->grab().save(
            QDir(folder).filePath(QStringLiteral("settings-%1-%2.png")
                                      .arg(i)
                                      .arg(form->pgcSettings->widget(i)->objectName()))));
    }
    form->pgcSettings->setCurrentIndex(current);
}

int RunSettingsWindowTests(int argc, char** argv) {
    TSettingsWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace kyr5::test

#include "SettingsWindowTest.moc"
