#pragma once

#include <QObject>

class QLabel;
class QTimer;

namespace kyr5 {

class T2D;
class TConnection;

// The battery and Bluetooth-signal pictures of the detector and the laser, refreshed every
// second from the device records. A device whose connection is down shows the first
// pictures and no percentage; an empty battery blinks.
class TServiceBasicInfoView final : public QObject {
    Q_OBJECT

public:
    static constexpr int kTickMs = 1000;

    struct TDevice {
        TConnection* Connection = nullptr;
        T2D* Device = nullptr;
        QLabel* Battery = nullptr;
        QLabel* Signal = nullptr;
        QLabel* Percent = nullptr;
    };

    TServiceBasicInfoView(TDevice detector, TDevice laser, QObject* parent = nullptr);

    void Tick();
    // The pictures shown at the last tick (tests, screenshots).
    int BatteryImage(bool detector) const { return detector ? FDetectorBattery : FLaserBattery; }
    int SignalImage(bool detector) const { return detector ? FDetectorSignal : FLaserSignal; }

private:
    void Show(const TDevice& device, int& batteryImage, int& signalImage);

    TDevice FDetector;
    TDevice FLaser;
    QTimer* FTimer;
    bool FBlinkOn = true;
    int FDetectorBattery = 0;
    int FDetectorSignal = 0;
    int FLaserBattery = 0;
    int FLaserSignal = 0;
};

} // namespace kyr5
