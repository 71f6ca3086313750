/*
 * Builds the parameters box and wires its buttons to frames sent through the transmitters of the
 * selector's devices: the laser current always goes to the laser unit, everything else to the
 * device chosen on the panel. Answers come back two ways: the laser-current hooks installed on
 * both devices call ShowLaserCurrent, and FWatch observes the chosen device's service-parameter
 * and EEPROM records and posts Show to the main loop. WatchSelected moves that watch whenever the
 * selector changes device. The destructor revokes FLiveness first, then clears the hooks and the
 * watch, so no device keeps a callback into this view.
 */
#include "Shell/qt/ServiceParametersView.h"

#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

#include "Common/Format.h"
#include "Common/MainLoop.h"
#include "Device/2D.h"
#include "Shell/qt/ServiceDeviceSelector.h"

namespace kyr5 {

namespace {
// Frame ids of the laser-current command: read, write.
constexpr int kRead = 0;
constexpr int kWrite = 1;
} // namespace

// FWatch's callback runs on whichever thread notifies, so it touches no widget itself and only
// posts a Show, guarded by FLiveness, to the main loop.
TServiceParametersView::TServiceParametersView(const TServiceContext& context, QWidget* parent)
    : QGroupBox(parent), edLaserPower(new QSpinBox(this)),
      btnSendLaserCurrent(new QPushButton(this)), btnReadLaserCurrent(new QPushButton(this)),
      edSleepTimeout(new QSpinBox(this)), btnSendSleepTimeout(new QPushButton(this)),
      btnLinkTest(new QPushButton(this)), btnResetLinkTest(new QPushButton(this)),
      lblLinkTest(new QLabel(this)), btnFirmwareVersion(new QPushButton(this)),
      lblFirmwareVersion(new QLabel(this)), btnReadEeprom(new QPushButton(this)),
      lblEeprom(new QLabel(this)), txtEeprom(new QPlainTextEdit(this)), FContext(context),
      FTexts(*context.Lang),
      FWatch([this](TObject*) { FContext.MainLoop->Post(FLiveness.Guard([this] { Show(); })); }) {
    setObjectName(QStringLiteral("grpParameters"));
    edLaserPower->setObjectName(QStringLiteral("edLaserPower"));
    btnSendLaserCurrent->setObjectName(QStringLiteral("btnSendLaserCurrent"));
    btnReadLaserCurrent->setObjectName(QStringLiteral("btnReadLaserCurrent"));
    edSleepTimeout->setObjectName(QStringLiteral("edSleepTimeout"));
    btnSendSleepTimeout->setObjectName(QStringLiteral("btnSendSleepTimeout"));
    btnLinkTest->setObjectName(QStringLiteral("btnLinkTest"));
    btnResetLinkTest->setObjectName(QStringLiteral("btnResetLinkTest"));
    lblLinkTest->setObjectName(QStringLiteral("lblLinkTest"));
    btnFirmwareVersion->setObjectName(QStringLiteral("btnFirmwareVersion"));
    lblFirmwareVersion->setObjectName(QStringLiteral("lblFirmwareVersion"));
    btnReadEeprom->setObjectName(QStringLiteral("btnReadEeprom"));
    lblEeprom->setObjectName(QStringLiteral("lblEeprom"));
    txtEeprom->setObjectName(QStringLiteral("txtEeprom"));
    // Both fields cover exactly the uint16_t range, so the static_cast when sending never
    // truncates a typed value.
    edLaserPower->setRange(0, 65535);
    edSleepTimeout->setRange(0, 65535);
    txtEeprom->setReadOnly(true);
    txtEeprom->setMinimumHeight(48);
    txtEeprom->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::Monospace);
    txtEeprom->setFont(mono);
    BuildLayout();
    ConnectButtons();

    // Laser-current answers land in the laser's record whichever device sent them; the
    // device posts the refresh to the main thread.
    for (T2D* device : {&context.Selector->Detector(), &context.Selector->Laser()}) {
        device->UpdateHooks([this](TDeviceHooks& hooks) {
            hooks.LaserCurrentChanged = FLiveness.Guard([this] { ShowLaserCurrent(); });
        });
    }
    connect(context.Selector, &TServiceDeviceSelector::Changed, this,
            &TServiceParametersView::WatchSelected);
    // Registers the watch for the device chosen at start and fills every label once, before any
    // notification arrives.
    WatchSelected();
}

TServiceParametersView::~TServiceParametersView() {
    // Revoked before the hooks and the watch are released, so the guarded refreshes they hold no
    // longer count this view as live during the rest of teardown.
    FLiveness.Revoke();
    for (T2D* device : {&FContext.Selector->Detector(), &FContext.Selector->Laser()}) {
        device->UpdateHooks([](TDeviceHooks& hooks) { hooks.LaserCurrentChanged = nullptr; });
    }
    FWatch.Watch({});
}

void TServiceParametersView::BuildLayout() {
    FTexts.Caption(this, "ServiceParameters", "Parameters ");
    auto* laserCaption = new QLabel(this);
    auto* sleepCaption = new QLabel(this);
    FTexts.Caption(laserCaption, "LaserPower", "Laser power [uW]");
    FTexts.Caption(sleepCaption, "SleepTimeout", "Sleep timeout [s]");
    FTexts.Accessible(edLaserPower, "LaserPower", "Laser power [uW]");
    FTexts.Accessible(edSleepTimeout, "SleepTimeout", "Sleep timeout [s]");
    FTexts.Caption(btnSendLaserCurrent, "SendLaserCurrent", "Send laser current");
    FTexts.Caption(btnReadLaserCurrent, "ReadLaserCurrent", "Read laser current");
    FTexts.Caption(btnSendSleepTimeout, "SendSleepTimeout", "Send sleep timeout");
    FTexts.Caption(btnLinkTest, "LinkTest", "Link test");
    FTexts.Caption(btnResetLinkTest, "ResetLinkTest", "Reset counters");
    FTexts.Caption(btnFirmwareVersion, "ReadFirmwareVersion", "Firmware version");
    FTexts.Caption(btnReadEeprom, "ReadEeprom", "Read eeprom");
    FTexts.Accessible(lblLinkTest, "LinkTestCounters", "Link test counters");
    FTexts.Accessible(lblFirmwareVersion, "FirmwareVersion", "Firmware version");
    FTexts.Accessible(lblEeprom, "EepromState", "EEPROM dump state");
    FTexts.Accessible(txtEeprom, "EepromDump", "EEPROM dump");
    // Rows 0 to 9 in two columns; the link-test line, the EEPROM state and the dump span both
    // columns, and row 9's stretch gives any spare height to the dump.
    auto* layout = new QGridLayout(this);
    layout->addWidget(laserCaption, 0, 0);
    layout->addWidget(edLaserPower, 0, 1);
    layout->addWidget(btnSendLaserCurrent, 1, 0);
    layout->addWidget(btnReadLaserCurrent, 1, 1);
    layout->addWidget(sleepCaption, 2, 0);
    layout->addWidget(edSleepTimeout, 2, 1);
    layout->addWidget(btnSendSleepTimeout, 3, 0);
    layout->addWidget(btnLinkTest, 4, 0);
    layout->addWidget(btnResetLinkTest, 4, 1);
    layout->addWidget(lblLinkTest, 5, 0, 1, 2);
    layout->addWidget(btnFirmwareVersion, 6, 0);
    layout->addWidget(lblFirmwareVersion, 6, 1);
    layout->addWidget(btnReadEeprom, 7, 0);
    layout->addWidget(lblEeprom, 8, 0, 1, 2);
    layout->addWidget(txtEeprom, 9, 0, 1, 2);
    layout->setRowStretch(9, 1);
}

void TServiceParametersView::ConnectButtons() {
    connect(btnSendLaserCurrent, &QPushButton::clicked, this, [this] {
        // Goes to the laser unit whichever device is chosen: command, the write id, 0, the power
        // as one 16-bit word, then three zero words.
        FContext.Selector->Laser().Transmitter().SendFrame(
            TCommand::LaserCurrent, kWrite, 0, static_cast<std::uint16_t>(edLaserPower->value()),
            std::uint16_t{0}, std::uint16_t{0}, std::uint16_t{0});
    });
    connect(btnReadLaserCurrent, &QPushButton::clicked, this, [this] {
        // A read carries no data words; when LaserCurrentChanged fires, ShowLaserCurrent copies
        // the laser's value into edLaserPower, overwriting what was typed.
        FContext.Selector->Laser().Transmitter().SendFrame(TCommand::LaserCurrent, kRead, 0);
    });
    connect(btnSendSleepTimeout, &QPushButton::clicked, this, [this] {
        // Unlike the laser current, this goes to the device chosen on the panel, with id 0.
        FContext.Selector->Device().Transmitter().SendFrame(
            TCommand::SleepTimeout, 0, 0, static_cast<std::uint16_t>(edSleepTimeout->value()),
            std::uint16_t{0}, std::uint16_t{0}, std::uint16_t{0});
    });
    connect(btnLinkTest, &QPushButton::clicked, this, [this] {
        FContext.Selector->Device().FServiceParameters.SendCommunicationTestFrame();
    });
    connect(btnResetLinkTest, &QPushButton::clicked, this, [this] {
        FContext.Selector->Device().FServiceParameters.ResetCommunicationTestCounters();
        // Shown at once, so the label has the reset counters without waiting for a notification
        // from the record.
        Show();
    });
    connect(btnFirmwareVersion, &QPushButton::clicked, this,
            [this] { FContext.Selector->Device().FServiceParameters.SendGetFirmwareVersion(); });
    connect(btnReadEeprom, &QPushButton::clicked, this, [this] {
        // Cleared first because ShowEeprom fills the dump only while the text is empty; without
        // this, a second read would keep showing the previous dump.
        txtEeprom->clear();
        FContext.Selector->Device().FEeprom.GetEeprom(DefaultEepromDumpPath());
        Show();
    });
}

void TServiceParametersView::WatchSelected() {
    T2D& device = FContext.Selector->Device();
    // Watch leaves the previous device's records before adding these, so after a switch only the
    // chosen device refreshes the box.
    FWatch.Watch({&device.FServiceParameters, &device.FEeprom});
    txtEeprom->clear();
    Show();
}

void TServiceParametersView::Show() {
    const TServiceParametersValues values =
        FContext.Selector->Device().FServiceParameters.Snapshot();
    lblLinkTest->setText(QString::fromStdString(
        Format(FTexts.Tr("LinkTestFormat", "Sent: %d   Echoed: %d   Delay: %.1f ms").toStdString(),
               values.FCommunicationLinkTestSendCounter, values.FCommunicationLinkTestAckCounter,
               values.FCommunicationLinkDelay)));
    lblFirmwareVersion->setText(QString::fromStdString(values.FFirmwareVersion));
    ShowEeprom();
}

void TServiceParametersView::ShowEeprom() {
    const TEepromValues eeprom = FContext.Selector->Device().FEeprom.Snapshot();
    // An empty path leaves nothing to report, so the label is cleared and the dump text is left as
    // it is.
    if (eeprom.FFilePath.empty()) {
        lblEeprom->clear();
        return;
    }
    // Complete once the bytes received reach the announced size; a size of 0 never counts.
    // Example: size 256 with 128 bytes gives "128 of 256 bytes"; at 256 bytes the file name
    // follows after two spaces.
    const bool complete = eeprom.FEepromSize > 0 && eeprom.FEeprom.size() >= eeprom.FEepromSize;
    lblEeprom->setText(QString::fromStdString(
        Format(FTexts.Tr("EepromProgress", "%d of %d bytes").toStdString(), eeprom.FEeprom.size(),
               eeprom.FEepromSize) +
        (complete ? "  " + eeprom.FFilePath.filename().string() : std::string())));
    lblEeprom->setToolTip(QString::fromStdString(eeprom.FFilePath.string()));
    // Filled once per dump, so later refreshes do not rebuild the text while it is non-empty.
    if (complete && txtEeprom->toPlainText().isEmpty()) {
        txtEeprom->setPlainText(
            QString::fromStdString(TEeprom::DumpText(eeprom.FEepromSize, eeprom.FEeprom)));
    }
}

void TServiceParametersView::ShowLaserCurrent() {
    // Read from the laser's record, where the read and write frames go; QSpinBox clamps any value
    // outside 0 to 65535.
    edLaserPower->setValue(FContext.Selector->Laser().FBatteryInfoData.Snapshot().FLaserCurrent);
}

} // namespace kyr5
