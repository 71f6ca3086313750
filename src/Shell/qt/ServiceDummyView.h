#pragma once

#include <QWidget>

#include "Shell/qt/ServiceContext.h"
#include "Shell/qt/ServiceRecordWatch.h"
#include "Shell/qt/ServiceTexts.h"

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QSpinBox;

namespace kyr5 {

class TBeamChart;
class TCoalescedRedraw;

// The simulated beam source of the detector's beam record: "EnableDummyData" runs it,
// "CircleData" makes it draw a circle with the speed (an exponent), radius, X and Y drift
// and trend speed of the fields. The chart and labels show the detector's position.
class TServiceDummyView final : public QWidget {
    Q_OBJECT

public:
    TServiceDummyView(const TServiceContext& context, QWidget* parent = nullptr);
    ~TServiceDummyView() override;

    void Translate() { FTexts.Apply(); }

    QCheckBox* EnableDummyData;
    QCheckBox* CircleData;
    QSpinBox* edCircleSpeed;
    QDoubleSpinBox* edCircleRadius;
    QDoubleSpinBox* edXDrift;
    QDoubleSpinBox* edYDrift;
    QDoubleSpinBox* edTrendSpeed;
    QLabel* lblPosition;
    TBeamChart* Chart;

private:
    void ApplySettings();
    void Redraw();

    TServiceContext FContext;
    TServiceTexts FTexts;
    TCoalescedRedraw* FRedraw;
    TServiceRecordWatch FWatch; // last: leaves the record before the rest goes
};

} // namespace kyr5
