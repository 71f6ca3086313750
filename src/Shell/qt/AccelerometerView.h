#pragma once

#include <thread>

#include <QWidget>

#include "Common/LivenessToken.h"
#include "Shell/PendingSamples.h"
#include "Shell/ServiceLogFile.h"
#include "Shell/qt/ServiceContext.h"
#include "Shell/qt/ServiceRecordWatch.h"
#include "Shell/qt/ServiceTexts.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace kyr5 {

class TCoalescedRedraw;
class TServiceTestChart;

// The accelerometer page of the chosen device: pitch, roll and displacement, the raw axes
// on a chart and optionally in a log file, the mode, the XYZ and movement streams, the
// movement thresholds ("borders") and the axis calibration from tracked extremes. Redraws
// at most 25 times a second; log lines are written from the notification.
class TAccelerometerView final : public QWidget {
    Q_OBJECT

public:
    // The laser answers the second border request only after a pause.
    static constexpr int kLaserBorderGapMs = 100;

    TAccelerometerView(const TServiceContext& context, QWidget* parent = nullptr);
    ~TAccelerometerView() override;

    void Translate() {
        FTexts.Apply();
        Redraw(); // the value lines carry translated names
    }
    const TServiceLogFile& LogFile() const { return FLogFile; }
    void ShowBorders();

    QLabel* lblPitch;
    QLabel* lblRoll;
    QLabel* lblDisplacement;
    QCheckBox* SaveToFile;
    QComboBox* cbMode;
    QPushButton* btnChangeMode;
    QPushButton* btnStartXYZ;
    QPushButton* btnStopXYZ;
    QPushButton* btnClearChart;
    TServiceTestChart* Chart;
    QSpinBox* edStopBorder;
    QSpinBox* edStartBorder;
    QPushButton* btnReadBorders;
    QPushButton* btnSendBorders;
    QPushButton* btnClearBorders;
    QRadioButton* rbLinear;
    QRadioButton* rbRotational;
    QPushButton* btnStartMovement;
    QPushButton* btnStopMovement;
    QPushButton* btnCalc;
    QPushButton* btnStopCalc;
    QPushButton* btnReadCalib;
    QPushButton* btnSendCalib;
    QPushButton* btnClearCalib;
    QLabel* lblExtremes;
    QLabel* lblCalibration;

private:
    struct TSample {
        int X;
        int Y;
        int Z;
    };
    QGroupBox* BuildStreamGroup();
    QGroupBox* BuildBordersGroup();
    QGroupBox* BuildCalibrationGroup();
    void ConnectButtons();
    void ConnectCalibrationButtons();
    void WatchSelected();
    void SampleArrived();
    void ReadBorders();
    void SendCalibration();
    void Redraw();

    TServiceContext FContext;
    TServiceTexts FTexts;
    TServiceLogFile FLogFile;
    TPendingSamples<TSample> FSamples; // samples not yet drawn
    std::jthread FCalibrationSender;   // the calibration frames are 50 ms apart
    TCoalescedRedraw* FRedraw;
    TServiceRecordWatch FWatch;
    TLivenessToken FLiveness; // last: revoked before anything else goes
};

} // namespace kyr5
