#pragma once

#include <atomic>

#include <QGroupBox>

#include "Shell/qt/ServiceContext.h"
#include "Shell/qt/ServiceRecordWatch.h"
#include "Shell/qt/ServiceTexts.h"

class QCheckBox;
class QPushButton;
class QSpinBox;
class QTimer;

namespace kyr5 {

class TCoalescedRedraw;
class TServiceTestChart;

// The raw signal chart: "Gauss on/off" asks processor 0 of the chosen device for its
// charts at the interval of its field; each completed channel (0 to 3) replaces its line on
// the test chart. "chart" switches the test chart to the beam positions (axes following the
// data) or back to the raw charts (fixed axes), clearing it; "save chart" writes its first
// two series to a file. Redraws at most 25 times a second.
class TServiceChartView final : public QGroupBox {
    Q_OBJECT

public:
    static constexpr int kDefaultIntervalMs = 1000;

    TServiceChartView(const TServiceContext& context, TServiceTestChart* chart,
                      QWidget* parent = nullptr);
    ~TServiceChartView() override;

    void Translate() { FTexts.Apply(); }
    bool IsRequesting() const;

    QCheckBox* chkGauss;
    QSpinBox* edInterval;
    QCheckBox* chkChart;
    QPushButton* btnSaveChart;

signals:
    // The "chart" box: beam positions are drawn on the test chart.
    void BeamDrawingChanged(bool draw);

private:
    void WatchSelected();
    void ChannelCompleted(TObject* record);
    void SetGauss(bool on);
    void SetChartMode(bool beam);
    void SaveChart();
    void Redraw();

    TServiceContext FContext;
    TServiceTexts FTexts;
    TServiceTestChart* FChart;
    QTimer* FTimer;
    std::atomic<unsigned> FCompleted{0}; // bit per channel whose chart is to be drawn
    TCoalescedRedraw* FRedraw;
    TServiceRecordWatch FWatch; // last: leaves the records before the rest goes
};

} // namespace kyr5
