#pragma once

#include <utility>

#include <QColor>
#include <QString>

#include "Measurement/CircleResultsDisplay.h"

class QAbstractAxis;
class QChart;
class QChartView;
class QValueAxis;
class QWidget;

namespace kyr5 {

// The look every result chart shares, so the charts read alike at 1280 x 720 and full HD:
// white back wall, no animation, a bold title and small but readable axis texts.
void ApplyChartLook(QChart& Chart);
void ApplyAxisLook(QAbstractAxis& Axis, const QString& Title);
void ApplyViewLook(QChartView& View);
// X at the bottom and Y at the left of Chart, untitled, on 0 ... 1 and -1 ... 1 until data come.
void AddValueAxes(QChart& Chart, QValueAxis* X, QValueAxis* Y);
// A view of Chart filling Host, with the shared look, named for assistive tools (the view and
// its drawing area).
QChartView* PlaceChartView(QChart* Chart, QWidget& Host, const QString& AccessibleName);

QColor ToQColor(const TRgb& Colour);

// min ... max widened by a small margin for an axis; a single value gets a span around it.
std::pair<double, double> PaddedRange(double minimum, double maximum);

} // namespace kyr5
