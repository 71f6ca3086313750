/*
 * Runs firmware programming from a service page. The user picks a hex file and a processor, then
 * Program or All asks FContext for the selected connection and updater and starts a threaded
 * update. The page observes every updater in FContext.Updaters; a notification from the update
 * thread posts one guarded closure to the main loop, which copies the running updater's progress,
 * error and time into the bar and labels. FRunning marks the update this page started and keeps
 * the inputs disabled until the updater reports it is no longer running.
 */
#include "Shell/qt/FirmwarePage.h"

#include <filesystem>

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "Common/Format.h"
#include "Common/MainLoop.h"
#include "Connection/ConnectionGlobal/Connection.h"
#include "Device/Service/AVRFileParser.h"
#include "Device/Service/FirmwareUpdater.h"
#include "Files/qt/QtFileDialog.h"
#include "Lang/Lang.h"
#include "Lang/qt/QtTranslatable.h"

namespace kyr5 {

namespace {

QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    // The caption doubles as the accessible name.
    button->setAccessibleName(caption);
    return button;
}

} // namespace

TFirmwarePage::TFirmwarePage(TContext context, QWidget* parent)
    : QFrame(parent), FContext(std::move(context)) {
    setObjectName(QStringLiteral("FirmwarePage"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    auto* fileLabel = new QLabel(QStringLiteral("Firmware file"), this);
    fileLabel->setObjectName(QStringLiteral("lblFirmwareFile"));
    edtFirmwarePath = new QLineEdit(this);
    edtFirmwarePath->setObjectName(QStringLiteral("edtFirmwarePath"));
    edtFirmwarePath->setAccessibleName(QStringLiteral("Firmware file"));
    btnSelectFile = Button(this, "btnSelectFile", QStringLiteral("Select file"));
    auto* processorLabel = new QLabel(QStringLiteral("Processor"), this);
    processorLabel->setObjectName(QStringLiteral("lblProcessor"));
    cbProcessor = new QComboBox(this);
    cbProcessor->setObjectName(QStringLiteral("cbProcessor"));
    cbProcessor->setAccessibleName(QStringLiteral("Processor"));
    // The combo box index is the processor number passed to the updater.
    cbProcessor->addItems({QStringLiteral("0"), QStringLiteral("1")});
    grid->addWidget(fileLabel, 0, 0);
    grid->addWidget(edtFirmwarePath, 0, 1);
    grid->addWidget(btnSelectFile, 0, 2);
    grid->addWidget(processorLabel, 1, 0);
    grid->addWidget(cbProcessor, 1, 1, Qt::AlignLeft);
    layout->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    btnProgram = Button(this, "btnProgram", QStringLiteral("Program"));
    btnAll = Button(this, "btnAll", QStringLiteral("All"));
    buttons->addWidget(btnProgram);
    buttons->addWidget(btnAll);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    pbFirmware = new QProgressBar(this);
    pbFirmware->setObjectName(QStringLiteral("pbFirmware"));
    pbFirmware->setAccessibleName(QStringLiteral("Firmware progress"));
    pbFirmware->setRange(0, 100);
    pbFirmware->setValue(0);
    lblFirmwareStatus = new QLabel(this);
    lblFirmwareStatus->setObjectName(QStringLiteral("lblFirmwareStatus"));
    lblFirmwareStatus->setAccessibleName(QStringLiteral("Firmware status"));
    lblFirmwareTime = new QLabel(this);
    lblFirmwareTime->setObjectName(QStringLiteral("lblFirmwareTime"));
    lblFirmwareTime->setAccessibleName(QStringLiteral("Programming time"));
    layout->addWidget(pbFirmware);
    layout->addWidget(lblFirmwareStatus);
    layout->addWidget(lblFirmwareTime);
    layout->addStretch(1);

    connect(btnSelectFile, &QPushButton::clicked, this, &TFirmwarePage::SelectFile);
    // Program checks the file against the chosen processor and uses that processor as the device
    // id; All skips both and keeps the updater's own id.
    connect(btnProgram, &QPushButton::clicked, this, [this] { Start(true); });
    connect(btnAll, &QPushButton::clicked, this, [this] { Start(false); });
    for (TFirmwareUpdater* updater : FContext.Updaters) {
        updater->AddObserver(this);
    }
    Translate();
}

TFirmwarePage::~TFirmwarePage() {
    // Revoked first, so a closure already posted by Notify does nothing once the page is gone.
    FLiveness.Revoke();
    for (TFirmwareUpdater* updater : FContext.Updaters) {
        updater->RemoveObserver(this);
    }
}

QString TFirmwarePage::Tr(const char* key, const char* english) const {
    return QString::fromStdString(FContext.Lang->GetString(key, english));
}

void TFirmwarePage::Translate() {
    TQtTranslatable::Translate(*FContext.Lang, this);
}

void TFirmwarePage::SelectFile() {
    // A dialog factory in the context takes precedence; otherwise a Qt dialog filtered to .hex and
    // .hex2 files is used.
    std::unique_ptr<TOpenDialog> dialog =
        FContext.Dialog ? FContext.Dialog(this)
                        : std::make_unique<TQtOpenDialog>(this, Tr("SelectFile", "Select file"),
                                                          QStringLiteral("Firmware files (*.hex "
                                                                         "*.hex2)"),
                                                          QString());
    // A cancelled dialog leaves the path unchanged.
    if (dialog->Execute()) {
        edtFirmwarePath->setText(QString::fromStdString(dialog->FileName().string()));
    }
}

void TFirmwarePage::Start(bool checkProcessor) {
    // Only one update per page runs at a time; a click is ignored while one is running.
    if (FRunning != nullptr) {
        return;
    }
    const TSelected selected = FContext.Selected();
    const QString path = edtFirmwarePath->text();
    const std::filesystem::path file = path.toStdString();
    const int processor = cbProcessor->currentIndex();
    // Refused unless a connection and an updater are selected and the connection is up and not
    // over Bluetooth.
    if (selected.Connection == nullptr || selected.Updater == nullptr ||
        !selected.Connection->CheckConnection() || selected.Connection->IsConnectedViaBT()) {
        lblFirmwareStatus->setText(Tr("ConnectDeviceViaUsb", "Connect device via usb"));
        return;
    }
    // Only an exact .hex or .hex2 extension is matched; for example, processor 1 with fw.hex is
    // refused, while any other extension passes on to the file check.
    if (checkProcessor && processor == 1 && file.extension() == ".hex") {
        lblFirmwareStatus->setText(Tr("Device1RequiresHex2", "Device 1 requires '.hex2' file."));
        return;
    }
    if (checkProcessor && processor == 0 && file.extension() == ".hex2") {
        lblFirmwareStatus->setText(Tr("Device0RequiresHex", "Device 0 requires '.hex' file."));
        return;
    }
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        lblFirmwareStatus->setText(Tr("SelectFile", "Select file"));
        return;
    }
    // A damaged file is refused here, before the device is put into its boot loader.
    TAVRFileParser parser;
    // The updater later receives the path, not this parser; the parse here serves only as a check.
    if (const TParseResult read = parser.Init(file); !read) {
        lblFirmwareStatus->setText(Tr("FileError", "File error!") + QLatin1Char(' ') +
                                   QString::fromStdString(read.Message()));
        return;
    }
    lblFirmwareStatus->clear();
    lblFirmwareTime->clear();
    pbFirmware->setValue(0);
    selected.Updater->SetDeviceId(checkProcessor ? processor : selected.Updater->DeviceId());
    // A false return leaves FRunning unset, so the page stays enabled.
    if (!selected.Updater->RunThreadedUpdate(file)) {
        lblFirmwareStatus->setText(Tr("UpdateRunning", "An update is already running."));
        return;
    }
    FRunning = selected.Updater;
    FRunningConnection = selected.Connection;
    SetRunning(true);
    lblFirmwareStatus->setText(Tr("Programming", "Programming..."));
}

void TFirmwarePage::SetRunning(bool running) {
    // Every input that could change or restart the update stays locked while it runs.
    for (QWidget* widget : std::initializer_list<QWidget*>{btnSelectFile, btnProgram, btnAll,
                                                           cbProcessor, edtFirmwarePath}) {
        widget->setEnabled(!running);
    }
}

// The updater's thread: one closure at a time shows the state of the moment it runs.
void TFirmwarePage::Notify(TObject*) {
    // Only the first notification since the last closure ran posts a closure; later ones are
    // folded into it.
    if (FShowPending.exchange(true)) {
        return;
    }
    FContext.MainLoop->Post(FLiveness.Guard([this] {
        // Cleared before ShowState, so a notification that arrives during it posts a fresh closure
        // and no change is missed.
        FShowPending.store(false);
        ShowState();
    }));
}

void TFirmwarePage::ShowState() {
    // With no update started here, there is nothing to show.
    if (FRunning == nullptr) {
        return;
    }
    const int progress = FRunning->ProgrammingState();
    // Capped at the bar's maximum of 100.
    pbFirmware->setValue(std::min(progress, 100));
    // An error outranks progress, so a failure at 100 percent still shows its error.
    const bool failed = FRunning->Error() != _fue_none;
    if (failed) {
        QString text = QString::fromStdString(FRunning->GetErrorAsString());
        // A dropped connection is reported first, ahead of the updater's own message.
        if (!FRunningConnection->CheckConnection()) {
            text = Tr("ConnectionLost", "Connection to the device lost.") + QLatin1Char(' ') + text;
        }
        lblFirmwareStatus->setText(text);
    } else if (progress >= 100) {
        lblFirmwareStatus->setText(Tr("Success", "Success"));
        // Time() divided by 1000 is shown as seconds; for example, 12345 becomes 12.345.
        lblFirmwareTime->setText(
            QString::fromStdString(Format("%f s", static_cast<double>(FRunning->Time()) / 1000.0)));
    } else {
        lblFirmwareStatus->setText(Tr("Programming", "Programming..."));
    }
    // Once the updater stops, whether by success or by error, the page forgets it and unlocks the
    // inputs for the next run.
    if (!FRunning->IsRunning()) {
        FRunning = nullptr;
        FRunningConnection = nullptr;
        SetRunning(false);
    }
}

} // namespace kyr5
