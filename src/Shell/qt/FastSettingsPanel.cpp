/*
 * Builds the slide-out fast-settings panel and moves it on and off screen. The panel sits with its
 * left edge at a negative x, so only the strip with the arrow handle shows. Entering the panel
 * sets the target left edge to 0 and leaving sets it back; a 1 ms timer then calls SlideStep to
 * step x towards that target. The isDetectorConnected callback is read on each entry to pick the
 * Bluetooth icon.
 */
#include "Shell/qt/FastSettingsPanel.h"

#include <cstdlib>

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QToolButton>

#include "Common/qt/Icons.h"

namespace kyr5 {

TFastSettingsPanel::TFastSettingsPanel(QWidget* parent, std::function<bool()> isDetectorConnected)
    : QFrame(parent), FIsDetectorConnected(std::move(isDetectorConnected)),
      FBluetooth(new QToolButton(this)), FAdjustment(new QToolButton(this)),
      FFastSettingsTimer(new QTimer(this)), FTarget(kVisiblePart - kPanelWidth) {
    setObjectName(QStringLiteral("FastSettingsPanel"));
    setFixedSize(kPanelWidth, 96);
    auto* layout = new QHBoxLayout(this);
    // The right margin keeps the buttons out of the visible strip, which belongs to the handle.
    layout->setContentsMargins(12, 10, kVisiblePart + 4, 10);
    layout->setSpacing(12);
    FBluetooth->setObjectName(QStringLiteral("btnFastBluetooth"));
    FBluetooth->setIcon(TIcons::Icon(TIcons::TKind::Bluetooth));
    FBluetooth->setToolTip(QStringLiteral("Settings"));
    FAdjustment->setObjectName(QStringLiteral("btnFastAdjustment"));
    FAdjustment->setIcon(TIcons::Icon(TIcons::TKind::BeamAdjustment));
    FAdjustment->setToolTip(QStringLiteral("Beam adjustment"));
    for (QToolButton* button : {FBluetooth, FAdjustment}) {
        button->setIconSize(QSize(48, 48));
        button->setFixedSize(72, 72);
        button->setAccessibleName(button->toolTip());
        layout->addWidget(button);
    }
    layout->addStretch(1);
    // The handle: an arrow in the part that always shows.
    auto* handle = new QLabel(this);
    const qreal ratio = devicePixelRatioF();
    QPixmap arrow(QSize(20, 28) * ratio);
    arrow.setDevicePixelRatio(ratio);
    arrow.fill(Qt::transparent);
    QPainter painter(&arrow);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0xf8, 0xfa, 0xfc), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(QPolygonF({QPointF(7, 6), QPointF(14, 14), QPointF(7, 22)}));
    painter.end();
    handle->setPixmap(arrow);
    // Placed at x 225 and y 34 in a panel 250 by 96: inside the visible strip and vertically
    // centred.
    handle->setGeometry(kPanelWidth - kVisiblePart + 5, (height() - 28) / 2, 20, 28);
    FFastSettingsTimer->setInterval(1);
    connect(FFastSettingsTimer, &QTimer::timeout, this, &TFastSettingsPanel::SlideStep);
    // Starts retracted at 30 - 250 = -220, leaving the last 30 pixels on screen.
    move(FTarget, 0);
    KeepInPlace();
}

void TFastSettingsPanel::KeepInPlace() {
    if (parentWidget() != nullptr) {
        move(x(), parentWidget()->height() - height() - kBottomGap);
    }
    // Raised so the panel stays above sibling widgets that were stacked after it.
    raise();
}

void TFastSettingsPanel::enterEvent(QEnterEvent* event) {
    QFrame::enterEvent(event);
    // An empty callback counts as not connected.
    const bool connected = FIsDetectorConnected && FIsDetectorConnected();
    FBluetooth->setIcon(
        TIcons::Icon(connected ? TIcons::TKind::BluetoothConnected : TIcons::TKind::Bluetooth));
    SlideTo(kShownRight - kPanelWidth);
}

void TFastSettingsPanel::leaveEvent(QEvent* event) {
    QFrame::leaveEvent(event);
    SlideTo(kVisiblePart - kPanelWidth);
}

void TFastSettingsPanel::SlideTo(int left) {
    FTarget = left;
    FFastSettingsTimer->start();
}

bool TFastSettingsPanel::IsSliding() const {
    return FFastSettingsTimer->isActive();
}

void TFastSettingsPanel::SlideStep() {
    const int distance = FTarget - x();
    // Going from -220 to 0 takes 22 steps of 10; a remaining distance under 10 is closed in one
    // move, which also stops the timer.
    if (std::abs(distance) > kStep - 1) {
        move(x() + (distance > 0 ? kStep : -kStep), y());
        return;
    }
    move(FTarget, y());
    FFastSettingsTimer->stop();
}

} // namespace kyr5
