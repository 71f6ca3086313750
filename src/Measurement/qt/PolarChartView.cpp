/*
 * Zooms the polar chart's radial axis from mouse and wheel input by asking the shared
 * TChartRotation for zoom steps and applying the ranges it returns. Until SetRadialAxis has
 * supplied an axis, every event goes to QChartView. Ranges reports the axis minimum and maximum as
 * both X and Y, and only the Y part of a result is used. FLastY holds the pointer height from the
 * press and from each move, so every drag step is measured from the previous event.
 */
#include "Measurement/qt/PolarChartView.h"

#include <utility>

#include <QMouseEvent>
#include <QScreen>
#include <QValueAxis>
#include <QWheelEvent>

namespace kyr5 {

TPolarChartView::TPolarChartView(QChart* Chart, TChartRotation& Rotation,
                                 TFullScreenQuery FullScreenActive, QWidget* parent)
    : QChartView(Chart, parent), FRotation(Rotation),
      FFullScreenActive(std::move(FullScreenActive)) {}

// Widget must not be null. Reparenting it to the view and raising it keeps it drawn above the
// chart.
void TPolarChartView::SetCornerWidget(QWidget* Widget) {
    FCornerWidget = Widget;
    FCornerWidget->setParent(this);
    PlaceCornerWidget();
    FCornerWidget->raise();
}

TChartRanges TPolarChartView::Ranges() const {
    const double minimum = FRadialAxis->min();
    const double maximum = FRadialAxis->max();
    return {minimum, maximum, minimum, maximum};
}

// The axis changes only when the rotation reports that the step was applied.
void TPolarChartView::Apply(const TZoomStep& Step) {
    const TZoomResult result = FRotation.Zoom(Ranges(), Step, false);
    if (result.Applied) {
        FRadialAxis->setRange(result.Ranges.YMinimum, result.Ranges.YMaximum);
    }
}

void TPolarChartView::mousePressEvent(QMouseEvent* event) {
    const Qt::MouseButtons zoomButtons = Qt::LeftButton | Qt::RightButton | Qt::MiddleButton;
    // Presses with other buttons, or presses made before an axis exists, get the default handling.
    if (FRadialAxis == nullptr || (event->button() & zoomButtons) == 0) {
        QChartView::mousePressEvent(event);
        return;
    }
    // The range is captured only on the first press, so a later restore returns to it.
    if (FRotation.IsFirstEnter()) {
        FRotation.init(Ranges(), false, 0.0, FFullScreenActive());
    }
    FLastY = qRound(event->position().y());
    if (event->button() == Qt::MiddleButton) {
        FRotation.MiddleButton();
    }
    // buttons() reports every button held, so this fires when the second of left and right goes
    // down while the other is still held.
    if ((event->buttons() & (Qt::LeftButton | Qt::RightButton)) ==
        (Qt::LeftButton | Qt::RightButton)) {
        const TChartRanges restored = FRotation.RestoreRanges();
        FRadialAxis->setRange(restored.YMinimum, restored.YMaximum);
        FRadialAxis->setVisible(true);
    }
    event->accept();
}

void TPolarChartView::mouseMoveEvent(QMouseEvent* event) {
    if (FRadialAxis == nullptr || (event->buttons() & Qt::LeftButton) == 0) {
        QChartView::mouseMoveEvent(event);
        return;
    }
    const int y = qRound(event->position().y());
    // Without a screen the default QSize is passed, which is -1 by -1.
    const QSize screen = this->screen() != nullptr ? this->screen()->size() : QSize();
    Apply(FRotation.MouseMoveStep(FLastY, y, Ranges(), FFullScreenActive(), screen.width(),
                                  screen.height()));
    FLastY = y;
    event->accept();
}

void TPolarChartView::wheelEvent(QWheelEvent* event) {
    if (FRadialAxis == nullptr) {
        QChartView::wheelEvent(event);
        return;
    }
    Apply(FRotation.WheelStep(event->angleDelta().y(), Ranges()));
    event->accept();
}

void TPolarChartView::resizeEvent(QResizeEvent* event) {
    QChartView::resizeEvent(event);
    PlaceCornerWidget();
}

// The widget sits at its size hint, 4 pixels in from the top and right edges. For example, a view
// 600 wide and a 28 by 28 hint give x = 600 - 28 - 4 = 568 and y = 4.
void TPolarChartView::PlaceCornerWidget() {
    if (FCornerWidget == nullptr) {
        return;
    }
    constexpr int kInset = 4;
    const QSize size = FCornerWidget->sizeHint();
    FCornerWidget->setGeometry(width() - size.width() - kInset, kInset, size.width(),
                               size.height());
}

} // namespace kyr5
