/*
 * Tracks whether the laser or the detector is the chosen device and mirrors the choice into a
 * shared atomic pointer, which SelectedDeviceHook hands out for use on other threads. It also
 * keeps the speed toggle showing the connection's flag. Bind wires the radio buttons and the
 * toggle, and Select emits Changed only when the choice really changes.
 */
#include "Shell/qt/ServiceDeviceSelector.h"

#include <QPushButton>
#include <QRadioButton>

#include "Connection/ConnectionGlobal/Connection.h"
#include "Device/2D.h"

namespace kyr5 {

TServiceDeviceSelector::TServiceDeviceSelector(TUnit detector, TUnit laser, QObject* parent)
    : QObject(parent), FDetector(detector), FLaser(laser),
      FSelectedDevice(std::make_shared<std::atomic<T2D*>>(detector.Device)) {}

void TServiceDeviceSelector::Select(bool laser) {
    // Choosing the same device again emits nothing, so the views are not re-targeted without need.
    if (laser == FIsLaser) {
        return;
    }
    FIsLaser = laser;
    FSelectedDevice->store(Selected().Device);
    ShowSpeedFlag();
    emit Changed();
}

void TServiceDeviceSelector::Bind(QRadioButton* laser, QRadioButton* detector,
                                  QPushButton* speedToggle) {
    FSpeedToggle = speedToggle;
    // Only the button that becomes checked acts; its partner's toggled(false) is ignored.
    connect(laser, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked) {
            Select(true);
        }
    });
    connect(detector, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked) {
            Select(false);
        }
    });
    speedToggle->setCheckable(true);
    // Only a press by the user stores the flag; showing it does not.
    connect(speedToggle, &QPushButton::clicked, this,
            [this](bool checked) { Connection().ChangeStateOfVedaziderVersion(checked); });
    ShowSpeedFlag();
}

std::function<T2D*()> TServiceDeviceSelector::SelectedDeviceHook() const {
    // The lambda holds the shared pointer, so it stays usable after the selector is gone and reads
    // the current choice on each call.
    return [selected = FSelectedDevice] { return selected->load(); };
}

void TServiceDeviceSelector::ShowSpeedFlag() {
    // Does nothing until Bind has supplied a toggle.
    if (FSpeedToggle != nullptr) {
        FSpeedToggle->setChecked(Connection().IsVedaziderVersion());
    }
}

} // namespace kyr5
