/*
 * Builds the connection panel's widgets and animates the panel in and out of view. Everything sits
 * in a scroll area inside the frame, so on a low window the content scrolls. The frame watches its
 * parent's resizes to keep its width a share of the parent's, and each device-information group's
 * resizes to size that group's battery and signal pictures. HideAnimated starts a timer whose
 * ShrinkStep narrows the frame until it hides and emits Hidden. ShowAnimated stops that timer,
 * restores the width and slides the maximum height open before emitting Shown.
 */
#include "Shell/qt/ConnectionPanelFrame.h"

#include <algorithm>

#include <QDateTime>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "Common/qt/BeamChart.h"
#include "Common/qt/Icons.h"

namespace kyr5 {

namespace {
// The narrowest width, and also the width used while there is no parent.
constexpr int kPanelWidth = 340;
// On a wide window the panel takes this share of it, up to kWidestPanel.
constexpr int kWidthPercent = 22;
constexpr int kWidestPanel = 440;
// The interval of the shrink timer, and also the number of milliseconds per pixel of shrinking.
constexpr int kShrinkTickMs = 3;
constexpr int kSlideMs = 200;
constexpr double kBubbleRadius = 700;
} // namespace

TConnectionPanelFrame::TConnectionPanelFrame(QWidget* parent)
    : QFrame(parent), FDeviceSelectorRow(new QWidget(this)), FShrinkTimer(new QTimer(this)) {
    setObjectName(QStringLiteral("ConnectionPanel"));
    // With a parent given, this is already the parent's share; the parent's resize events
    // recompute it later.
    setFixedWidth(FullWidth());
    // What cannot shrink further on a low window scrolls instead of being cut off.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("ConnectionPanelScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("ConnectionPanelContent"));
    content->setAutoFillBackground(false);
    // As wide as the panel, whatever the pictures' sizes were on a wider window.
    content->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    scroll->setWidget(content);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(6);

    // Row 0: the service device selector.
    rgDevice = new QGroupBox(QStringLiteral("Device"), FDeviceSelectorRow);
    rgDevice->setObjectName(QStringLiteral("rgDevice"));
    rbLaser = new QRadioButton(QStringLiteral("Laser"), rgDevice);
    rbDetector = new QRadioButton(QStringLiteral("Detector"), rgDevice);
    btnVedaziderVersion = new QPushButton(QStringLiteral("BT 9600"), rgDevice);
    btnVedaziderVersion->setObjectName(QStringLiteral("btnVedaziderVersion"));
    btnVedaziderVersion->setToolTip(
        QStringLiteral("huta rudevor BT 115200bps --> 9600bps; wymagany rest połączenia"));
    rbLaser->setObjectName(QStringLiteral("rbLaser"));
    rbDetector->setObjectName(QStringLiteral("rbDetector"));
    auto* radios = new QHBoxLayout(rgDevice);
    radios->addWidget(rbLaser);
    radios->addWidget(rbDetector);
    radios->addWidget(btnVedaziderVersion);
    auto* selectorLayout = new QVBoxLayout(FDeviceSelectorRow);
    selectorLayout->setContentsMargins(0, 0, 0, 0);
    selectorLayout->addWidget(rgDevice);
    // Kept hidden in a zero-height row until SetDeviceSelectorShown asks for it, so outside
    // service mode it takes no space.
    rgDevice->hide();
    FDeviceSelectorRow->setFixedHeight(0);
    layout->addWidget(FDeviceSelectorRow);

    auto* top = new QHBoxLayout;
    btnSearchDevices = new QPushButton(TIcons::Icon(TIcons::TKind::Search),
                                       QStringLiteral("Search devices"), this);
    btnSearchDevices->setObjectName(QStringLiteral("btnSearchDevices"));
    btnHidePanel = new QToolButton(this);
    btnHidePanel->setObjectName(QStringLiteral("btnHidePanel"));
    btnHidePanel->setIcon(TIcons::Icon(TIcons::TKind::PanelHide));
    btnHidePanel->setToolTip(QStringLiteral(">"));
    top->addWidget(btnSearchDevices, 1);
    top->addWidget(btnHidePanel);
    layout->addLayout(top);

    // BuildDeviceGroup fills the list and button pointers through its reference arguments; their
    // object names are set just after, once the pointers exist.
    layout->addWidget(BuildDeviceGroup(QStringLiteral("grpDetector"), QStringLiteral("Detector"),
                                       lstDetectorDevices, btnConnectDetector,
                                       btnDisconnectDetector));
    layout->addWidget(BuildDeviceGroup(QStringLiteral("grpLaser"), QStringLiteral("Laser"),
                                       lstLaserDevices, btnConnectLaser, btnDisconnectLaser));
    lstDetectorDevices->setObjectName(QStringLiteral("lstDetectorDevices"));
    btnConnectDetector->setObjectName(QStringLiteral("btnConnectDetector"));
    btnDisconnectDetector->setObjectName(QStringLiteral("btnDisconnectDetector"));
    lstLaserDevices->setObjectName(QStringLiteral("lstLaserDevices"));
    btnConnectLaser->setObjectName(QStringLiteral("btnConnectLaser"));
    btnDisconnectLaser->setObjectName(QStringLiteral("btnDisconnectLaser"));

    lblConnection = new QLabel(this);
    lblConnection->setObjectName(QStringLiteral("lblConnection"));
    lblConnection->setWordWrap(true);
    // Reserves two text lines, so a status that wraps onto a second line does not change the
    // label's height.
    lblConnection->setMinimumHeight(lblConnection->fontMetrics().height() * 2);
    layout->addWidget(lblConnection);

    auto* chartBox = new QGroupBox(QStringLiteral("Beam position"), this);
    chartBox->setObjectName(QStringLiteral("grpBeamPosition"));
    auto* chartLayout = new QVBoxLayout(chartBox);
    chartLayout->setContentsMargins(4, 4, 4, 4);
    BeamChart = new TBeamChart(kBubbleRadius, chartBox);
    BeamChart->setObjectName(QStringLiteral("BeamPositionChart"));
    chartLayout->addWidget(BeamChart, 1);
    auto* chartRow = new QHBoxLayout;
    lblCoordinates = new QLabel(QStringLiteral("X: --     Y: --"), chartBox);
    lblCoordinates->setObjectName(QStringLiteral("lblCoordinates"));
    btnChartZoom = new QToolButton(chartBox);
    btnChartZoom->setObjectName(QStringLiteral("btnChartZoom"));
    btnChartZoom->setIcon(TIcons::Icon(TIcons::TKind::Zoom));
    btnChartZoom->setToolTip(QStringLiteral("Full screen"));
    chartRow->addWidget(lblCoordinates, 1);
    chartRow->addWidget(btnChartZoom);
    chartLayout->addLayout(chartRow);
    // With stretch 1, the beam-position group takes the spare height while the other groups keep
    // their own.
    layout->addWidget(chartBox, 1);

    auto* icons = new QHBoxLayout;
    icons->addWidget(BuildInfoGroup(QStringLiteral("grpDetectorInfo"), QStringLiteral("Detector"),
                                    DetectorInfo));
    icons->addWidget(
        BuildInfoGroup(QStringLiteral("grpLaserInfo"), QStringLiteral("Laser"), LaserInfo));
    layout->addLayout(icons);

    FShrinkTimer->setInterval(kShrinkTickMs);
    connect(FShrinkTimer, &QTimer::timeout, this, &TConnectionPanelFrame::ShrinkStep);
    // Only a parent given at construction is watched; with none, the width stays kPanelWidth.
    if (parentWidget() != nullptr) {
        parentWidget()->installEventFilter(this);
    }
    // Must run after every button and info group exists, since it names only what findChildren
    // finds at this moment.
    NameForScreenReaders();
}

int TConnectionPanelFrame::FullWidth() const {
    if (parentWidget() == nullptr) {
        return kPanelWidth;
    }
    // For example, a parent 1000 wide gives 220, which is raised to 340; 1800 gives 396; 2500
    // gives 550, which is cut to 440.
    return std::clamp(parentWidget()->width() * kWidthPercent / 100, kPanelWidth, kWidestPanel);
}

void TConnectionPanelFrame::NameForScreenReaders() {
    for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
        // Icon-only buttons have no text, so their tooltip names them; for example, the zoom
        // button becomes "Full screen".
        const QString text = button->text().isEmpty() ? button->toolTip() : button->text();
        button->setAccessibleName(text);
    }
    for (TDeviceInfo* info : {&DetectorInfo, &LaserInfo}) {
        // The group title prefixes each picture's name, giving for example "Detector battery".
        const QString device = info->Group->title();
        info->Battery->setAccessibleName(device + QStringLiteral(" battery"));
        info->Signal->setAccessibleName(device + QStringLiteral(" signal"));
        info->Percent->setAccessibleName(device + QStringLiteral(" battery level"));
    }
    lstDetectorDevices->setAccessibleName(QStringLiteral("Detectors"));
    lstLaserDevices->setAccessibleName(QStringLiteral("Lasers"));
    BeamChart->setAccessibleName(QStringLiteral("Beam position"));
    lblConnection->setAccessibleName(QStringLiteral("Connection"));
    lblCoordinates->setAccessibleName(QStringLiteral("Coordinates"));
}

QWidget* TConnectionPanelFrame::BuildDeviceGroup(const QString& name, const QString& title,
                                                 QListWidget*& list, QPushButton*& connectButton,
                                                 QPushButton*& disconnectButton) {
    auto* group = new QGroupBox(title, this);
    group->setObjectName(name);
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(6, 6, 6, 6);
    list = new QListWidget(group);
    // Room for three rows of text plus 10 pixels.
    list->setFixedHeight(list->fontMetrics().height() * 3 + 10);
    layout->addWidget(list);
    auto* buttons = new QHBoxLayout;
    connectButton = new QPushButton(QStringLiteral("Connect"), group);
    disconnectButton = new QPushButton(QStringLiteral("Disconnect"), group);
    // Both start disabled; nothing in this frame enables them.
    connectButton->setEnabled(false);
    disconnectButton->setEnabled(false);
    buttons->addWidget(connectButton);
    buttons->addWidget(disconnectButton);
    layout->addLayout(buttons);
    return group;
}

QWidget* TConnectionPanelFrame::BuildInfoGroup(const QString& name, const QString& title,
                                               TDeviceInfo& info) {
    info.Group = new QGroupBox(title, this);
    info.Group->setObjectName(name);
    info.Group->setMinimumHeight(96);
    // The frame filters this group's resizes so that KeepInfoPicturesInProportion can size the
    // pictures.
    info.Group->installEventFilter(this);
    auto* layout = new QGridLayout(info.Group);
    layout->setContentsMargins(6, 6, 6, 6);
    info.Battery = new QLabel(info.Group);
    info.Battery->setObjectName(name + QStringLiteral("Battery"));
    info.Signal = new QLabel(info.Group);
    info.Signal->setObjectName(name + QStringLiteral("Signal"));
    // The pictures are drawn for the label's size; until the next redraw after a resize an
    // older one is scaled rather than cut.
    info.Battery->setScaledContents(true);
    info.Signal->setScaledContents(true);
    info.Percent = new QLabel(info.Group);
    info.Percent->setObjectName(name + QStringLiteral("Percent"));
    info.Percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(info.Battery, 0, 0);
    layout->addWidget(info.Signal, 0, 1);
    layout->addWidget(info.Percent, 1, 0, 1, 2);
    return info.Group;
}

void TConnectionPanelFrame::SetDeviceSelectorShown(bool shown) {
    rgDevice->setVisible(shown);
    // The row's fixed height, not only the group's visibility, decides how much space the row
    // takes in the layout.
    FDeviceSelectorRow->setFixedHeight(shown ? kDeviceSelectorHeight : 0);
}

bool TConnectionPanelFrame::IsDeviceSelectorShown() const {
    return rgDevice->isVisible();
}

void TConnectionPanelFrame::HideAnimated() {
    // Ignored while already shrinking or once shrunk to width 0, so FFullWidth and the start time
    // are not reset part-way.
    if (FShrinkTimer->isActive() || maximumWidth() == 0) {
        return;
    }
    // The current width is where the countdown starts; ShrinkStep derives every width from it and
    // the elapsed time.
    FFullWidth = width();
    FShrinkStartMs = QDateTime::currentMSecsSinceEpoch();
    FShrinkTimer->start();
}

void TConnectionPanelFrame::ShrinkStep() {
    // One pixel per 3 ms, measured on the clock so that slow ticks keep the pace.
    const qint64 elapsed = QDateTime::currentMSecsSinceEpoch() - FShrinkStartMs;
    // For example, starting from 340, after 300 ms the width is 340 - 100 - 1 = 239; it reaches 0
    // after 1017 ms.
    const int width = std::max<int>(0, FFullWidth - static_cast<int>(elapsed / kShrinkTickMs) - 1);
    setFixedWidth(width);
    if (width == 0) {
        FShrinkTimer->stop();
        // Width 0 also makes maximumWidth() 0, which HideAnimated checks to refuse a second hide.
        hide();
        emit Hidden();
    }
}

void TConnectionPanelFrame::ShowAnimated() {
    // Stops any shrink in progress, so its next tick cannot narrow the panel again.
    FShrinkTimer->stop();
    setFixedWidth(FullWidth());
    // Starts clipped to height 0, so the panel appears to grow to its full height.
    setMaximumHeight(0);
    show();
    auto* slide = new QPropertyAnimation(this, "maximumHeight", this);
    slide->setDuration(kSlideMs);
    slide->setStartValue(0);
    const int fullHeight = parentWidget() != nullptr ? parentWidget()->height() : height();
    slide->setEndValue(fullHeight);
    connect(slide, &QPropertyAnimation::finished, this, [this] {
        // Lifts the cap once the slide ends, so later window resizes are not held to the height at
        // which the slide stopped.
        setMaximumHeight(QWIDGETSIZE_MAX);
        emit Shown();
    });
    // The animation deletes itself when it stops, so repeated shows leave no animations behind.
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

bool TConnectionPanelFrame::eventFilter(QObject* watched, QEvent* event) {
    // While shrinking, parent resizes are ignored so that the shrink's own width is not
    // overwritten.
    if (event->type() == QEvent::Resize && watched == parentWidget() && !isHidden() &&
        !FShrinkTimer->isActive()) {
        setFixedWidth(FullWidth());
    } else if (event->type() == QEvent::Resize) {
        if (watched == DetectorInfo.Group) {
            KeepInfoPicturesInProportion(DetectorInfo);
        } else if (watched == LaserInfo.Group) {
            KeepInfoPicturesInProportion(LaserInfo);
        }
    }
    // Returns the base result, so the watched widgets still receive their resize events.
    return QFrame::eventFilter(watched, event);
}

void TConnectionPanelFrame::KeepInfoPicturesInProportion(TDeviceInfo& info) {
    // A third of the group's width and height each, side by side.
    const QSize size(std::max(24, info.Group->width() / 3), std::max(16, info.Group->height() / 3));
    info.Battery->setFixedSize(size);
    info.Signal->setFixedSize(size);
}

} // namespace kyr5
