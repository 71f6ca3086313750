/*
 * Implements the beam chart view from one scatter series holding a single point, two value axes
 * with equal symmetric ranges, and a text item for the annotation. SetBeam moves that point and,
 * through ApplyLook, switches its gradient brush. resizeEvent keeps the plot square and rescales
 * the marker, whose pixel size follows from the bubble radius in axis units. Drag zoom changes the
 * axis range, and full screen reparents the view to a top-level window and back. Both end in
 * ResizeMarker, so the marker stays in step with the range and the plot width.
 */
#include "Common/qt/BeamChart.h"

#include <algorithm>
#include <cmath>

#include <QBoxLayout>
#include <QFontMetrics>
#include <QGraphicsSimpleTextItem>
#include <QMouseEvent>
#include <QRadialGradient>
#include <QScatterSeries>
#include <QValueAxis>

namespace kyr5 {

namespace {
// Pixels above the square plot; the label room below and beside it is measured from the font in
// KeepPlotSquare.
constexpr int kTopMargin = 25;
constexpr int kLeftMargin = 10;
} // namespace

TBeamChart::TBeamChart(double bubbleRadius, QWidget* parent)
    : QChartView(parent), FSeries(new QScatterSeries), FAxisX(new QValueAxis),
      FAxisY(new QValueAxis), FBubbleRadius(bubbleRadius) {
    auto* chart = new QChart;
    chart->legend()->hide();
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(0, 0, 0, 0));
    // The view paints the white: with a plot area set by hand the chart's own backgrounds do
    // not follow a resize, which left a white band beside the plot.
    chart->setBackgroundVisible(false);
    chart->setPlotAreaBackgroundVisible(false);
    setBackgroundBrush(Qt::white);
    chart->setAnimationOptions(QChart::NoAnimation);
    FSeries->setObjectName(QStringLiteral("BeamPositionSeries"));
    FSeries->setName(QStringLiteral("Beam position"));
    FSeries->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    FSeries->setPen(Qt::NoPen);
    // This is the single point that every other method reads or replaces at index 0; it must exist
    // before SetBeam or BubblePosition run.
    FSeries->append(0, 0);
    chart->addSeries(FSeries);
    chart->addAxis(FAxisX, Qt::AlignBottom);
    chart->addAxis(FAxisY, Qt::AlignLeft);
    FSeries->attachAxis(FAxisX);
    FSeries->attachAxis(FAxisY);
    for (QValueAxis* axis : {FAxisX, FAxisY}) {
        axis->setLabelFormat(QStringLiteral("%.0f"));
        axis->setTickCount(5);
        axis->setGridLineColor(QColor(0xcb, 0xd5, 0xe1));
        axis->setLabelsColor(QColor(0x47, 0x55, 0x69));
    }
    SetAxes(kAxisLimit);
    // The view starts with a chart of its own; setChart lets that one go without freeing it.
    QChart* const first = this->chart();
    setChart(chart);
    delete first;
    setRenderHint(QPainter::Antialiasing);
    setMinimumSize(120, 120);
    // The annotation is parented to the new chart item, so it is drawn in that chart's scene and
    // freed with it. It is created after setChart, on the chart the view keeps.
    FAnnotation = new QGraphicsSimpleTextItem(chart);
    FAnnotation->setBrush(QColor(0x1e, 0x29, 0x3b));
    FAnnotation->setZValue(10);
    // FLook starts as Disconnected, so the first paint shows a fully transparent bubble on a
    // silver wall.
    ApplyLook();
}

void TBeamChart::SetAxes(double limit) {
    FAxisX->setRange(-limit, limit);
    FAxisY->setRange(-limit, limit);
}

double TBeamChart::AxisMaximum() const {
    return FAxisX->max();
}

QPointF TBeamChart::BubblePosition() const {
    return FSeries->at(0);
}

void TBeamChart::SetBeam(double x, double y, TLook look) {
    if (!std::isfinite(x) || !std::isfinite(y)) {
        x = 0;
        y = 0;
        // A non-finite coordinate parks the bubble at the origin and downgrades Valid to NotValid;
        // NotValid and Disconnected stay as they are.
        look = look == TLook::Valid ? TLook::NotValid : look;
    }
    if (FSeries->at(0) != QPointF(x, y)) {
        FSeries->replace(0, x, y);
    }
    if (look != FLook) {
        FLook = look;
        ApplyLook();
    }
}

void TBeamChart::ApplyLook() {
    // Centre and radius 0.5 in ObjectBoundingMode make the gradient run from each marker's centre
    // to its edge, whatever the marker size.
    QRadialGradient gradient(0.5, 0.5, 0.5);
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    QColor wall;
    if (FLook == TLook::Valid) {
        const QColor colours[] = {Qt::red,  QColor(255, 165, 0), Qt::yellow, Qt::green, Qt::blue,
                                  Qt::white};
        for (int i = 0; i < 6; ++i) {
            QColor colour = colours[i];
            colour.setAlphaF(0.8f); // 20 % transparency
            // Six stops at 0, 0.2, 0.4, 0.6, 0.8 and 1.0 put red in the centre and white at the
            // rim.
            gradient.setColorAt(i / 5.0, colour);
        }
        wall = Qt::white;
    } else {
        // Disconnected uses alpha 0, so the bubble vanishes. NotValid uses 204 of 255, the same 80
        // % opacity as the valid colours.
        const int alpha = FLook == TLook::NotValid ? 204 : 0;
        gradient.setColorAt(0, QColor(128, 128, 128, alpha));
        gradient.setColorAt(1, QColor(192, 192, 192, alpha));
        wall = QColor(192, 192, 192);
    }
    FSeries->setBrush(QBrush(gradient));
    chart()->setPlotAreaBackgroundBrush(wall);
}

void TBeamChart::EnableDragZoom(double minZoom, double maxZoom) {
    FMinZoom = minZoom;
    FMaxZoom = maxZoom;
    FFixedMarkerSize = true;
    ResizeMarker();
}

void TBeamChart::ResetZoom() {
    FDragging = false;
    ResizeMarker();
}

void TBeamChart::SetAnnotation(const QString& text) {
    FAnnotation->setText(text);
}

QString TBeamChart::Annotation() const {
    return FAnnotation->text();
}

void TBeamChart::KeepPlotSquare() {
    // Room for the axis labels: left of the plot, below it, and half a label to the right.
    const QFontMetrics metrics(FAxisY->labelsFont());
    // The label room is the advance of the widest expected label text plus 8 pixels of slack.
    const int labelWidth = metrics.horizontalAdvance(QStringLiteral("-2001")) + 8;
    const int left = kLeftMargin + labelWidth;
    const int right = labelWidth / 2;
    const int bottom = metrics.height() + 10;
    // The side is the smaller free extent, at least 40 pixels. For example, a 400×300 view with a
    // 40-pixel label width and a 14-pixel font height gives left 50, right 20 and bottom 24, so
    // side = min(330, 251) = 251.
    const int side = std::max(40, std::min(width() - left - right, height() - kTopMargin - bottom));
    // This centres the square in the free space. With the numbers above, x = 50 + (330 − 251)/2 =
    // 89.5 and y = 25.
    const qreal x = left + (width() - left - right - side) / 2.0;
    const qreal y = kTopMargin + (height() - kTopMargin - bottom - side) / 2.0;
    chart()->resize(size());
    chart()->setPlotArea(QRectF(x, y, side, side));
    // Fewer labels on a small chart, so that they do not run into each other.
    const int ticks = side >= 200 ? 5 : 3;
    FAxisX->setTickCount(ticks);
    FAxisY->setTickCount(ticks);
    // The annotation sits just inside the plot's top-left corner and follows it on every resize.
    FAnnotation->setPos(x + 6, y + 4);
}

void TBeamChart::ResizeMarker() {
    if (FFixedMarkerSize) {
        const double range = std::abs(FAxisX->max() - FAxisX->min());
        // With drag zoom the radius is a share of the current range. The marker size below then
        // works out to 0.2 (or 0.1) of the plot width, so the bubble keeps its on-screen size
        // while zooming.
        FBubbleRadius = range * (height() > 500 ? 0.05 : 0.1);
    }
    const double range = FAxisX->max() - FAxisX->min();
    const double plotWidth = chart()->plotArea().width();
    // The marker diameter in pixels is the bubble diameter's share of the range times the plot
    // width, at least 4. For example, radius 100, range 4002 and a 400-pixel plot give
    // 2·100/4002·400 ≈ 20 pixels.
    FSeries->setMarkerSize(range > 0 ? std::max(4.0, 2 * FBubbleRadius / range * plotWidth) : 4.0);
}

void TBeamChart::resizeEvent(QResizeEvent* event) {
    QChartView::resizeEvent(event);
    KeepPlotSquare();
    ResizeMarker();
}

void TBeamChart::mousePressEvent(QMouseEvent* event) {
    // A drag only starts after EnableDragZoom has set FFixedMarkerSize.
    if (FFixedMarkerSize && event->button() == Qt::LeftButton) {
        FDragging = true;
        FDragY = event->position().toPoint().y();
    }
    event->accept();
}

void TBeamChart::mouseMoveEvent(QMouseEvent* event) {
    if (!FDragging) {
        return;
    }
    const int y = event->position().toPoint().y();
    const int d = FDragY - y;
    // Every 10 pixels of motion within one event add one percent to the zoom step.
    const int step = std::abs(d) / 10;
    double maximum = FAxisX->max();
    // A zoom by p percent shows 100/p of the range.
    if (d <= 0) {
        if (FMaxZoom > maximum) {
            // Moving down widens the range. With step 0 the maximum grows by 100/99, about 1 %;
            // from 1000, a 25-pixel move down gives step 2 and 1000·100/97 ≈ 1031.
            maximum = maximum * 100.0 / (99 - step);
        }
    } else if (maximum > FMinZoom) {
        // Moving up narrows the range; for a small move, 1000·100/101 ≈ 990.
        maximum = maximum * 100.0 / (101 + step);
    }
    // The maximum is clamped to the zoom limits, which default to 500 and 2000 until
    // EnableDragZoom replaces them.
    maximum = std::clamp(maximum, FMinZoom, FMaxZoom);
    SetAxes(maximum);
    ResizeMarker();
    // Each move is measured from the previous event, not from the press.
    FDragY = y;
}

void TBeamChart::mouseReleaseEvent(QMouseEvent* event) {
    FDragging = false;
    event->accept();
}

void TBeamChart::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double click toggles full screen whether or not drag zoom is enabled.
    ToggleFullScreen();
    event->accept();
}

void TBeamChart::keyPressEvent(QKeyEvent* event) {
    // Escape only leaves full screen; every other key, and Escape in the normal view, goes to the
    // base view.
    if (FFullScreen && event->key() == Qt::Key_Escape) {
        ToggleFullScreen();
        return;
    }
    QChartView::keyPressEvent(event);
}

void TBeamChart::ToggleFullScreen() {
    if (!FFullScreen) {
        // The home parent and the chart's slot in its box layout are remembered so the chart can
        // go back to the same place. The slot is -1 when the parent has no box layout.
        FHomeParent = parentWidget();
        auto* layout =
            FHomeParent != nullptr ? qobject_cast<QBoxLayout*>(FHomeParent->layout()) : nullptr;
        FHomeIndex = layout != nullptr ? layout->indexOf(this) : -1;
        // Becoming a top-level window takes the chart out of its parent's layout.
        setParent(nullptr, Qt::Window);
        setWindowTitle(chart()->title().isEmpty() ? FSeries->name() : chart()->title());
        FFullScreen = true;
        showFullScreen();
    } else {
        FFullScreen = false;
        // The chart is hidden before reparenting and shown again once it is back in the layout.
        hide();
        setParent(FHomeParent, Qt::Widget);
        if (auto* layout = FHomeParent != nullptr ? qobject_cast<QBoxLayout*>(FHomeParent->layout())
                                                  : nullptr) {
            // It is reinserted with stretch 1. An index of -1 makes insertWidget append at the
            // end.
            layout->insertWidget(FHomeIndex, this, 1);
        }
        show();
        ResetZoom(); // leaving full screen resets the zoom
    }
    // Runs for both directions, since the plot width changes with the window.
    ResizeMarker();
    emit FullScreenChanged(FFullScreen);
}

} // namespace kyr5
