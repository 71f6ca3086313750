#pragma once

#include <optional>
#include <vector>

#include <QWidget>

#include "Measurement/CircleResultsDisplay.h"

class QChart;
class QChartView;
class QLineSeries;
class QValueAxis;

namespace kyr5 {

// A trajectory chart of the circle centres along the axis: one line with point marks, and a
// coloured line at value 0 for relative mode.
class TTrajectoryChart final : public QWidget {
    Q_OBJECT

public:
    explicit TTrajectoryChart(QWidget* parent = nullptr);

    void SetTitles(const QString& Title, const QString& LeftTitle, const QString& BottomTitle);
    // With ValueLimit the left axis runs -limit ... +limit; without it both axes follow the
    // data with a small margin. No points: an empty chart on default axes.
    void SetData(const std::vector<TChartPoint>& Points, std::optional<double> ValueLimit);
    void SetZeroLineVisible(bool Visible);
    bool IsZeroLineVisible() const;
    int PointCount() const;
    // The drawn trajectory (position, value).
    std::vector<TChartPoint> Points() const;
    QChart* Chart() const { return FChart; }
    QChartView* View() const { return FView; }
    QValueAxis* ValueAxis() const { return FAxisY; }
    QValueAxis* PositionAxis() const { return FAxisX; }

private:
    void UpdateZeroLine();

    QChart* FChart;
    QChartView* FView;
    QValueAxis* FAxisX;
    QValueAxis* FAxisY;
    QLineSeries* FSeries;
    QLineSeries* FZeroLine;
};

} // namespace kyr5
