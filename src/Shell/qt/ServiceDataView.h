#pragma once

#include <atomic>

#include <QGroupBox>

#include "Shell/PendingSamples.h"
#include "Shell/ServiceLogFile.h"
#include "Shell/qt/ServiceContext.h"
#include "Shell/qt/ServiceRecordWatch.h"
#include "Shell/qt/ServiceTexts.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace kyr5 {

class TCoalescedRedraw;
class TServiceTestChart;

// The data stream of the chosen device: start and stop it (sample rate and band), switch
// its status reports, show X and Y (red when not valid), log every position to a file
// ("SaveToFile") and, while the test chart is in beam mode, draw every position there.
// Log lines are written from the receiving thread's notification through the log file's
// writer, so no position is lost to redraw coalescing; labels and chart redraw at most 25
// times a second.
class TServiceDataView final : public QGroupBox {
    Q_OBJECT

public:
    TServiceDataView(const TServiceContext& context, TServiceTestChart* chart,
                     QWidget* parent = nullptr);
    ~TServiceDataView() override;

    void Translate() { FTexts.Apply(); }
    void SetShowDataOnChart(bool show);
    const TServiceLogFile& LogFile() const { return FLogFile; }

    QSpinBox* edSampleRate;
    QSpinBox* edBand;
    QPushButton* btnStart;
    QPushButton* btnStop;
    QPushButton* btnStatusOn;
    QPushButton* btnStatusOff;
    QLabel* lblX;
    QLabel* lblY;
    QCheckBox* SaveToFile;

private:
    struct TSample {
        double X;
        double Y;
        bool Valid;
    };
    void WatchSelected();
    void PositionArrived();
    void SetSaveToFile(bool save);
    void Redraw();

    TServiceContext FContext;
    TServiceTexts FTexts;
    TServiceTestChart* FChart;
    TServiceLogFile FLogFile;
    std::atomic<bool> FShowDataOnChart{false};
    TPendingSamples<TSample> FSamples; // positions not yet drawn
    TCoalescedRedraw* FRedraw;
    TServiceRecordWatch FWatch; // last: leaves the record before the rest goes
};

} // namespace kyr5
