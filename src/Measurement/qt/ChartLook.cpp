/*
 * Gives every result chart the same look and builds the usual chart parts. ApplyChartLook,
 * ApplyAxisLook and ApplyViewLook set fonts, colours, margins and render hints on a chart, an axis
 * or a view that already exist. AddValueAxes and PlaceChartView build on them to attach a pair of
 * value axes, or to set a view into a host widget's layout. Every font starts from the default
 * QFont scaled by a factor. PaddedRange gives the limits for an axis.
 */
#include "Measurement/qt/ChartLook.h"

#include <algorithm>
#include <cmath>

#include <QAbstractAxis>
#include <QChart>
#include <QChartView>
#include <QFont>
#include <QLocale>
#include <QPainter>
#include <QVBoxLayout>
#include <QValueAxis>

#include "Common/qt/NumberLocale.h"

namespace kyr5 {

namespace {

// Starts from a default-constructed QFont. When that font is sized in pixels, pointSizeF is not
// positive, so only the bold flag changes. Example: 10 pt × 1.1 gives an 11 pt title.
QFont ScaledFont(qreal factor, bool bold) {
    QFont font;
    if (font.pointSizeF() > 0) {
        font.setPointSizeF(font.pointSizeF() * factor);
    }
    font.setBold(bold);
    return font;
}

} // namespace

void ApplyChartLook(QChart& Chart) {
    Chart.setAnimationOptions(QChart::NoAnimation);
    Chart.setBackgroundRoundness(0);
    Chart.setBackgroundBrush(Qt::white);
    Chart.setMargins(QMargins(4, 4, 4, 4));
    Chart.setTitleFont(ScaledFont(1.1, true));
    // Axis numbers use the program's decimal separator, as every other number on screen.
    Chart.setLocalizeNumbers(true);
    Chart.setLocale(ProgramNumberLocale());
}

void ApplyAxisLook(QAbstractAxis& Axis, const QString& Title) {
    Axis.setTitleText(Title);
    Axis.setTitleFont(ScaledFont(0.9, false));
    Axis.setLabelsFont(ScaledFont(0.85, false));
    Axis.setGridLineColor(QColor(0xd0, 0xd5, 0xdd));
}

void ApplyViewLook(QChartView& View) {
    View.setRenderHint(QPainter::Antialiasing, true);
    View.setFrameShape(QFrame::NoFrame);
}

QColor ToQColor(const TRgb& Colour) {
    return QColor(Colour.R, Colour.G, Colour.B);
}

void AddValueAxes(QChart& Chart, QValueAxis* X, QValueAxis* Y) {
    Chart.addAxis(X, Qt::AlignBottom);
    Chart.addAxis(Y, Qt::AlignLeft);
    ApplyAxisLook(*X, QString());
    ApplyAxisLook(*Y, QString());
    X->setRange(0, 1);
    Y->setRange(-1, 1);
}

QChartView* PlaceChartView(QChart* Chart, QWidget& Host, const QString& AccessibleName) {
    auto* view = new QChartView(Chart, &Host);
    view->setAccessibleName(AccessibleName);
    view->viewport()->setAccessibleName(AccessibleName);
    ApplyViewLook(*view);
    // The new QVBoxLayout is installed on Host, so Host must not have a layout yet. The zero
    // margins let the view fill Host to its edges.
    auto* layout = new QVBoxLayout(&Host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    return view;
}

std::pair<double, double> PaddedRange(double minimum, double maximum) {
    constexpr double kMarginShare = 0.05;
    double margin = (maximum - minimum) * kMarginShare;
    // The negated test also catches a zero span, min > max and NaN. Examples: 10…30 gives a margin
    // of 1 (9…31). 40…40 gives max(2, 1) = 2 (38…42). 0…0 gives 1 (−1…1).
    if (!(margin > 0)) {
        margin = std::max(std::abs(maximum) * kMarginShare, 1.0);
    }
    return {minimum - margin, maximum + margin};
}

} // namespace kyr5
