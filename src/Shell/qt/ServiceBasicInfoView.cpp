/*
 * Refreshes the battery and signal pictures of two devices on a one-second timer, reading each
 * device's battery record and the record of its processor 0 and turning them into picture numbers
 * through TDeviceStatusIcons. Each tick flips one blink phase shared by both devices, then draws
 * the detector and then the laser. The picture numbers are kept in the view's fields for the
 * getters.
 */
#include "Shell/qt/ServiceBasicInfoView.h"

#include <QLabel>
#include <QTimer>

#include "Common/qt/Icons.h"
#include "Connection/ConnectionGlobal/Connection.h"
#include "Device/2D.h"
#include "Shell/DeviceStatusIcons.h"

namespace kyr5 {

TServiceBasicInfoView::TServiceBasicInfoView(TDevice detector, TDevice laser, QObject* parent)
    : QObject(parent), FDetector(detector), FLaser(laser), FTimer(new QTimer(this)) {
    connect(FTimer, &QTimer::timeout, this, &TServiceBasicInfoView::Tick);
    FTimer->start(kTickMs);
    // The first tick runs at once, so the labels are filled before the first second passes; it
    // also flips FBlinkOn to false, so an empty battery starts out hidden.
    Tick();
}

void TServiceBasicInfoView::Tick() {
    FBlinkOn = !FBlinkOn;
    Show(FDetector, FDetectorBattery, FDetectorSignal);
    Show(FLaser, FLaserBattery, FLaserSignal);
}

void TServiceBasicInfoView::Show(const TDevice& device, int& batteryImage, int& signalImage) {
    // A device without a battery or signal label is skipped, and its stored picture numbers keep
    // their previous values.
    if (device.Battery == nullptr || device.Signal == nullptr) {
        return;
    }
    // The device counts as down when its connection or device record is missing or the connection
    // check fails; both pictures then fall back to number 0 and the percentage stays empty.
    const bool up = device.Connection != nullptr && device.Device != nullptr &&
                    device.Connection->CheckConnection();
    QString percent;
    if (!up) {
        batteryImage = 0;
        signalImage = 0;
    } else {
        const TBatteryAndLaserInfoValues battery = device.Device->FBatteryInfoData.Snapshot();
        const TProcessorInfoValues processor = device.Device->FXYProcessorInfo[0].Snapshot();
        batteryImage = TDeviceStatusIcons::BatteryImage(static_cast<int>(battery.FBatteryState),
                                                        battery.FBatteryLevelInPerc);
        signalImage = TDeviceStatusIcons::SignalImage(processor.FRSSI);
        // No percentage before the device's first battery report.
        if (battery.FBatteryState != TBatteryState::_not_defined) {
            percent = QString::fromStdString(
                TDeviceStatusIcons::BatteryText(battery.FBatteryLevelInPerc));
        }
    }
    // Pictures are drawn at the label's size and device pixel ratio, so they stay sharp on scaled
    // screens.
    const qreal ratio = device.Battery->devicePixelRatioF();
    // The empty battery blinks: shown and hidden on alternate ticks.
    const bool blinkHidden = up && batteryImage == TDeviceStatusIcons::kBatteryEmpty && !FBlinkOn;
    device.Battery->setPixmap(
        blinkHidden ? QPixmap() : TIcons::Battery(batteryImage, device.Battery->size(), ratio));
    device.Signal->setPixmap(TIcons::Signal(signalImage, device.Signal->size(), ratio));
    // The percentage label is optional; without it only the pictures are updated.
    if (device.Percent != nullptr) {
        device.Percent->setText(percent);
    }
}

} // namespace kyr5
