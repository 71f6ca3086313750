#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include <QObject>

class QPushButton;
class QRadioButton;

namespace kyr5 {

class T2D;
class TConnection;

// The device the service pages work on, chosen with the service panel's "Laser" and
// "Detector" buttons ("Detector" at start-up). The pages follow Changed; the panel's toggle
// button shows and stores the chosen connection's low-speed flag (a device whose Bluetooth
// link was switched from 115200 to 9600 bps).
class TServiceDeviceSelector final : public QObject {
    Q_OBJECT

public:
    struct TUnit {
        T2D* Device = nullptr;
        TConnection* Connection = nullptr;
    };

    TServiceDeviceSelector(TUnit detector, TUnit laser, QObject* parent = nullptr);

    T2D& Device() const { return *Selected().Device; }
    TConnection& Connection() const { return *Selected().Connection; }
    bool IsLaser() const { return FIsLaser.load(); }
    T2D& Detector() const { return *FDetector.Device; }
    T2D& Laser() const { return *FLaser.Device; }
    void Select(bool laser);

    // Follows the radio buttons and drives the speed toggle.
    void Bind(QRadioButton* laser, QRadioButton* detector, QPushButton* speedToggle);
    // The chosen device for a receiving thread (start and stop borders arrive there).
    std::function<T2D*()> SelectedDeviceHook() const;

signals:
    void Changed();

private:
    const TUnit& Selected() const { return FIsLaser.load() ? FLaser : FDetector; }
    void ShowSpeedFlag();

    TUnit FDetector;
    TUnit FLaser;
    std::atomic<bool> FIsLaser{false}; // also read by notifications on receiving threads
    // Read by the receiving threads through SelectedDeviceHook, even after this is gone.
    std::shared_ptr<std::atomic<T2D*>> FSelectedDevice;
    QPushButton* FSpeedToggle = nullptr;
};

} // namespace kyr5
