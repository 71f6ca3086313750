#pragma once

#include <QColor>
#include <QString>

#include "Measurement/CircleResultsDisplay.h"

class QAbstractAxis;
class QChart;
class QChartView;

namespace kyr5 {

// The look every result chart shares, so the charts read alike at 1280 x 720 and full HD:
// white back wall, no animation, a bold title and small but readable axis texts.
void ApplyChartLook(QChart& Chart);
void ApplyAxisLook(QAbstractAxis& Axis, const QString& Title);
void ApplyViewLook(QChartView& View);

QColor ToQColor(const TRgb& Colour);

} // namespace kyr5
