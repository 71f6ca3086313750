#pragma once

#include <vector>

#include <QColor>
#include <QWidget>

#include "Measurement/CircleResultsDisplay.h"

class QChart;
class QChartView;
class QLineSeries;
class QValueAxis;

namespace kyr5 {

// A chart of the coaxiality comparison: the trajectories of both measurements and their
// trend lines, on axes that follow the data.
class TCoAxialChart final : public QWidget {
    Q_OBJECT

public:
    explicit TCoAxialChart(QWidget* parent = nullptr);

    void SetTitles(const QString& Title, const QString& LeftTitle, const QString& BottomTitle);
    void Clear();
    // A line with point marks, or a dotted line of width 2; returns its index.
    int AddLine(const std::vector<TChartPoint>& Points, bool Dotted = false);
    int SeriesCount() const;
    std::vector<TChartPoint> Points(int Index) const;
    void SetPoints(int Index, const std::vector<TChartPoint>& Points);
    void SetColour(int Index, const QColor& Colour);
    QColor Colour(int Index) const;
    bool IsDotted(int Index) const;
    // Fits the axes to every line.
    void FitAxes();
    QChart* Chart() const { return FChart; }

private:
    QChart* FChart;
    QChartView* FView;
    QValueAxis* FAxisX;
    QValueAxis* FAxisY;
    std::vector<QLineSeries*> FLines;
};

} // namespace kyr5
