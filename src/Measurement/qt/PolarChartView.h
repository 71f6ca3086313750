#pragma once

#include <functional>

#include <QChartView>

#include "Evaluation/ChartRotation.h"

class QValueAxis;

namespace kyr5 {

// The polar chart's view: the mouse zooms the radial axis through the application's chart
// rotation. Left, right or middle press: the first press ever captures the ranges; middle
// cycles the sensitivity; left and right together restore the captured range. A left drag
// and the wheel widen or narrow the range. The polar chart has one range (the radial axis),
// so it stands for both of the rotation's X and Y ranges. A corner widget (the zoom button)
// sits over the top right corner.
class TPolarChartView final : public QChartView {
    Q_OBJECT

public:
    using TFullScreenQuery = std::function<bool()>;

    TPolarChartView(QChart* Chart, TChartRotation& Rotation, TFullScreenQuery FullScreenActive,
                    QWidget* parent = nullptr);

    void SetRadialAxis(QValueAxis* Axis) { FRadialAxis = Axis; }
    void SetCornerWidget(QWidget* Widget);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TChartRanges Ranges() const;
    void Apply(const TZoomStep& Step);
    void PlaceCornerWidget();

    TChartRotation& FRotation;
    TFullScreenQuery FFullScreenActive;
    QValueAxis* FRadialAxis = nullptr;
    QWidget* FCornerWidget = nullptr;
    int FLastY = 0;
};

} // namespace kyr5
