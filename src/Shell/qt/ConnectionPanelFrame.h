#pragma once

#include <QFrame>

class QAbstractButton;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTimer;
class QToolButton;

namespace kyr5 {

class TBeamChart;

// The connection panel on the left of the main window: the service device selector (a row
// of height 0 outside service mode), device search, the detector and laser lists with their
// connect and disconnect buttons, the status line, the beam-position chart with its
// coordinates, and the battery and signal pictures of both devices. Widgets only: the views
// fill it.
class TConnectionPanelFrame final : public QFrame {
    Q_OBJECT

public:
    static constexpr int kDeviceSelectorHeight = 100;

    explicit TConnectionPanelFrame(QWidget* parent = nullptr);

    // The device-information group of the detector or the laser.
    struct TDeviceInfo {
        QGroupBox* Group = nullptr;
        QLabel* Battery = nullptr;
        QLabel* Signal = nullptr;
        QLabel* Percent = nullptr;
    };

    QGroupBox* rgDevice;
    QRadioButton* rbLaser;
    QRadioButton* rbDetector;
    // The chosen connection's low-speed (9600 bps Bluetooth) flag.
    QPushButton* btnVedaziderVersion;
    QPushButton* btnSearchDevices;
    QListWidget* lstDetectorDevices;
    QPushButton* btnConnectDetector;
    QPushButton* btnDisconnectDetector;
    QListWidget* lstLaserDevices;
    QPushButton* btnConnectLaser;
    QPushButton* btnDisconnectLaser;
    QLabel* lblConnection;
    TBeamChart* BeamChart;
    QToolButton* btnChartZoom;
    QLabel* lblCoordinates;
    TDeviceInfo DetectorInfo;
    TDeviceInfo LaserInfo;
    QToolButton* btnHidePanel;

    // Service mode: the device selector row is 100 pixels high, otherwise 0.
    void SetDeviceSelectorShown(bool shown);
    bool IsDeviceSelectorShown() const;
    // Shrinks the panel by a pixel every 3 ms until it is gone; ShowAnimated slides it back
    // in 200 ms.
    void HideAnimated();
    void ShowAnimated();

signals:
    void Hidden();
    void Shown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* BuildDeviceGroup(const QString& name, const QString& title, QListWidget*& list,
                              QPushButton*& connect, QPushButton*& disconnect);
    QWidget* BuildInfoGroup(const QString& name, const QString& title, TDeviceInfo& info);
    void ShrinkStep();
    // Its share of the parent's width, never narrower than its controls need.
    int FullWidth() const;
    void NameForScreenReaders();
    void KeepInfoPicturesInProportion(TDeviceInfo& info);

    QWidget* FDeviceSelectorRow;
    QTimer* FShrinkTimer;
    int FFullWidth = 0;
    qint64 FShrinkStartMs = 0;
};

} // namespace kyr5
