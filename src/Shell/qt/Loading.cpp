/*
 * The start-up splash is a frameless, fixed-size modal dialog with a device list, a connect button
 * and a spinner. CreateTimer hands it a search, and Tick polls that search every kTickMs
 * milliseconds. Once the search has ended, Tick lists the names it found. With exactly one
 * detector name, Tick connects that device and accepts. Otherwise it starts the single-shot
 * watchdog, which accepts after kWatchdogMs and leaves the user time to pick a device and press
 * connect. Run shows the dialog and waits on a local event loop.
 */
#include "Shell/qt/Loading.h"

#include <QEventLoop>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "Common/qt/Icons.h"

namespace kyr5 {

namespace {

// A name counts as a detector when it contains either substring anywhere, so a name with a prefix
// or suffix added still matches.
bool IsDetectorName(const std::string& name) {
    return name.find("KYR5D_BT") != std::string::npos ||
           name.find("KYR5D_USB") != std::string::npos;
}

} // namespace

// Every child widget and timer is parented to the dialog, so it is freed with it. No timer runs
// until CreateTimer or Tick starts one.
TLoading::TLoading(QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint), FList(new QListWidget(this)),
      FConnect(new QPushButton(QStringLiteral("Connect"), this)), FSpinner(new QLabel(this)),
      FTimer(new QTimer(this)), FWatchdog(new QTimer(this)), FAnimation(new QTimer(this)) {
    setObjectName(QStringLiteral("Loading"));
    setModal(true);
    setFixedSize(420, 380);
    setStyleSheet(QStringLiteral("QDialog#Loading { background: #f8fafc; border: 1px solid "
                                 "#94a3b8; border-radius: 10px; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image"));
    picture->setPixmap(TIcons::Pixmap(TIcons::TKind::Logo, 96, devicePixelRatioF()));
    picture->setAlignment(Qt::AlignCenter);
    auto* text = new QLabel(QStringLiteral("  KYR Software ver. 2021.10.1"), this);
    text->setObjectName(QStringLiteral("lblVersion"));
    text->setAlignment(Qt::AlignCenter);
    FList->setObjectName(QStringLiteral("lstDevices"));
    FConnect->setObjectName(QStringLiteral("btnConnect"));
    FSpinner->setFixedSize(28, 28);
    FSpinner->setAlignment(Qt::AlignCenter);
    layout->addWidget(picture);
    layout->addWidget(text);
    layout->addWidget(FList, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(FSpinner);
    row->addStretch(1);
    row->addWidget(FConnect);
    layout->addLayout(row);

    FTimer->setInterval(kTickMs);
    connect(FTimer, &QTimer::timeout, this, &TLoading::Tick);
    FWatchdog->setSingleShot(true);
    FWatchdog->setInterval(kWatchdogMs);
    // The watchdog closes the splash as accepted even when nothing was connected.
    connect(FWatchdog, &QTimer::timeout, this, &QDialog::accept);
    // 80 ms per frame across the 12 spin steps gives one turn in 960 ms.
    FAnimation->setInterval(80);
    connect(FAnimation, &QTimer::timeout, this, &TLoading::Spin);
    connect(FConnect, &QPushButton::clicked, this, &TLoading::ConnectClicked);
}

void TLoading::CreateTimer(TSearch search) {
    FSearch = std::move(search);
    FAnimation->stop();
    FTimer->start();
    // Checked at once as well: a search that has already ended needs no second's wait.
    QTimer::singleShot(0, this, &TLoading::Tick);
}

int TLoading::Run() {
    // Not QDialog::exec(): the search may have ended and the splash closed while it is
    // being shown, before a modal loop of exec() would have started; that loop would then
    // wait for a window that is already gone.
    QEventLoop loop;
    // The connection is made before show(). A finish that happens before loop.exec() cannot quit a
    // loop that has not started yet, which is why FFinished is checked.
    connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    setWindowModality(Qt::ApplicationModal);
    show();
    if (!FFinished) {
        loop.exec();
    }
    return result();
}

// Every close path (Tick, ConnectClicked, the watchdog) ends here, so FFinished is set before
// finished is emitted. Run relies on this.
void TLoading::done(int result) {
    FFinished = true;
    QDialog::done(result);
}

bool TLoading::IsWatchdogRunning() const {
    return FWatchdog->isActive();
}

void TLoading::Tick() {
    // The isActive check makes the later of the zero-delay Tick and the timer's Tick do nothing
    // once the ended search is handled. A search without HasEnded never counts as ended.
    if (!FTimer->isActive() || !FSearch.HasEnded || !FSearch.HasEnded()) {
        return;
    }
    FTimer->stop();
    const std::vector<std::string> names = FSearch.FoundNames();
    std::vector<std::string> detectors;
    for (const std::string& name : names) {
        FList->addItem(QString::fromStdString(name));
        if (IsDetectorName(name)) {
            detectors.push_back(name);
        }
    }
    // Example: names "KYR5D_BT-1" and "Laser" give one detector, which is connected at once. Two
    // detectors, or none, keep the list open and start the watchdog.
    if (detectors.size() == 1) {
        FConnect->hide();
        // The spinner starts and draws its first frame at once, so it shows while Connect runs.
        FAnimation->start();
        Spin();
        FSearch.Connect(detectors.front());
        accept();
        return;
    }
    FWatchdog->start();
}

void TLoading::ConnectClicked() {
    const auto selected = FList->selectedItems();
    // With no selection, or no Connect callback, the button only closes the splash.
    if (!selected.isEmpty() && FSearch.Connect) {
        FSearch.Connect(selected.first()->text().toStdString());
    }
    accept();
}

void TLoading::Spin() {
    const qreal ratio = devicePixelRatioF();
    // The pixmap is sized in device pixels; for example, 28 x 28 at ratio 2 gives 56 x 56.
    // Painting still uses logical coordinates.
    QPixmap pixmap(FSpinner->size() * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x25, 0x63, 0xeb), 3, Qt::SolidLine, Qt::RoundCap));
    // The 4-pixel inset leaves room for the 3-pixel pen, so the arc's box is 20 x 20.
    const QRectF arc(4, 4, FSpinner->width() - 8, FSpinner->height() - 8);
    // Qt angles are in sixteenths of a degree. Each step moves the start of the 270-degree arc 30
    // degrees clockwise; step 3, for example, starts at -1440, which is -90 degrees.
    painter.drawArc(arc, -FSpinStep * 30 * 16, 270 * 16);
    FSpinStep = (FSpinStep + 1) % 12;
    FSpinner->setPixmap(pixmap);
}

} // namespace kyr5
