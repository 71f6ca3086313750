#pragma once

#include <memory>

#include <QWidget>

#include "Axial/LiveMeasure.h"
#include "Measurement/DriftMonitor.h"

class QChartView;
class QDoubleSpinBox;
class QLabel;
class QLineSeries;
class QPushButton;
class QSpinBox;
class QTimer;
class QValueAxis;

namespace kyr5 {

// The warm-up check of the live page: the beam position over the last minutes on a chart,
// the drift rate fitted over the chosen window, and "Stable" once the rate has stayed below
// the chosen threshold for the chosen time. It watches the detector from its creation; a
// change of the settings or "Restart" starts the check over. Redrawn once a second.
class TWarmUpPage final : public QWidget {
    Q_OBJECT

public:
    TWarmUpPage(const TLiveMeasure::TContext& context, QWidget* parent = nullptr);
    ~TWarmUpPage() override;

    QChartView* chtDrift = nullptr;
    QLabel* lblDriftRate = nullptr;
    QLabel* lblDriftState = nullptr;
    QSpinBox* edtDriftWindow = nullptr;
    QDoubleSpinBox* edtDriftThreshold = nullptr;
    QDoubleSpinBox* edtDriftHold = nullptr;
    QPushButton* btnDriftRestart = nullptr;

    const TDriftMonitor& Monitor() const { return *FMonitor; }
    // Redraws now (the page also does so every second).
    void Draw();

private:
    void Build();
    void BuildChart();
    void Restart();
    TUnit Unit() const;
    QString Rate(double umPerMin) const;
    QString Tr(const char* key, const char* english) const;

    TLiveMeasure::TContext FContext;
    QLineSeries* FSeriesX = nullptr;
    QLineSeries* FSeriesY = nullptr;
    QValueAxis* FAxisTime = nullptr;
    QValueAxis* FAxisPosition = nullptr;
    QTimer* FTimer = nullptr;
    std::unique_ptr<TDriftMonitor> FMonitor;
};

} // namespace kyr5
