#pragma once

#include <atomic>
#include <filesystem>

#include <QWidget>

#include "Shell/PendingSamples.h"
#include "Shell/ServiceLogFile.h"
#include "Shell/qt/ServiceContext.h"
#include "Shell/qt/ServiceRecordWatch.h"
#include "Shell/qt/ServiceTexts.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace kyr5 {

class TBeamChart;
class TCoalescedRedraw;
class TServiceTestChart;

// The beam-measurement page: the chosen device's beam on its own chart (bubble of radius
// 700), "H" and "V" (red when not valid), signal quality, the two beam-level bars from the
// processors' readout rates, the RSSI and the battery. "start"/"stop" run the stream with
// status reports; the measurement button logs every position into the "H", "V" and
// "not valid" series and, when a file was selected, into the log file. Redraws at most 25
// times a second; log lines are written from the notification, none is lost.
class TServiceMeasurementView final : public QWidget {
    Q_OBJECT

public:
    static constexpr double kBubbleRadius = 700;

    TServiceMeasurementView(const TServiceContext& context, QWidget* parent = nullptr);
    ~TServiceMeasurementView() override;

    void Translate();
    bool IsLogging() const { return FIsStarted; }
    const TServiceLogFile& LogFile() const { return FLogFile; }
    // The scaling of a beam-level bar: readout rate less 5, within 0 to 100.
    static int BeamLevel(double readoutFrequency);

    TBeamChart* BeamChart;
    QLabel* lblH;
    QLabel* lblV;
    QProgressBar* pbSignalQuality;
    QProgressBar* pbBeamLevelX;
    QProgressBar* pbBeamLevelY;
    QLabel* lblRSSI;
    QLabel* lblBatteryLevel;
    QLabel* lblBatteryHours;
    QLabel* lblBatteryState;
    QSpinBox* edSampleRate;
    QPushButton* btnStream;
    QPushButton* btnSelectFile;
    QLabel* lblFile;
    QPushButton* btnMeasurement;
    TServiceTestChart* TimeChart;

private:
    struct TSample {
        double X;
        double Y;
        bool Valid;
    };
    void BuildLayout();
    void WatchSelected();
    void RecordChanged(TObject* record);
    void ToggleStream();
    void SelectFile();
    void ToggleMeasurement();
    void Redraw();
    void ShowBattery();

    TServiceContext FContext;
    TServiceTexts FTexts;
    bool FStreaming = false;
    std::atomic<bool> FIsStarted{false};
    std::filesystem::path FLogPath;
    TServiceLogFile FLogFile;
    TPendingSamples<TSample> FSamples; // logged positions not yet drawn
    TCoalescedRedraw* FRedraw;
    TServiceRecordWatch FWatch; // last: leaves the records before the rest goes
};

} // namespace kyr5
