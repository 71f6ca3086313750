#pragma once

#include <map>
#include <memory>
#include <random>
#include <vector>

#include <QColor>
#include <QWidget>

#include "Evaluation/ChartRotation.h"
#include "Measurement/CircleResultsDisplay.h"

class QAbstractSeries;
class QCategoryAxis;
class QChartView;
class QLineSeries;
class QPolarChart;
class QToolButton;
class QValueAxis;

namespace kyr5 {

class TChartFullScreen;
class TPolarChartView;
class TSeriesLegend;

// The runout chart of the circle screens: a polar chart of the measured series around a
// zero-radius reference circle, with its own legend column (show, hide and remove a series),
// a zoom button for full screen, mouse zoom through the chart rotation and the error band.
class TPolarRunoutChart final : public QWidget {
    Q_OBJECT

public:
    explicit TPolarRunoutChart(TChartRotation& Rotation, QWidget* parent = nullptr);
    ~TPolarRunoutChart() override;
    TPolarRunoutChart(const TPolarRunoutChart&) = delete;
    TPolarRunoutChart& operator=(const TPolarRunoutChart&) = delete;

    // Chart title and radial axis title, already translated; the unit is shown after the
    // chart title.
    void SetTitles(const QString& Title, const QString& AxisTitle);
    // Redraws the zero circle and Data's series, coloured by position. With KeepVisibility and
    // exactly one measured series more than before, the earlier series keep their visibility
    // and the new one is shown; otherwise every series is shown. Drops the error bands.
    // Series of many points are thinned to what the plot can show (two pixels along its rim),
    // keeping each stretch's lowest and highest point; a resize thins them again.
    void SetData(const TPolarChartData& Data, bool KeepVisibility);
    // The same after the measured series at RemovedPosition (0-based) went: the others keep
    // the colours they had.
    void SetDataAfterRemoval(const TPolarChartData& Data, int RemovedPosition);
    // Adds a band: red lines at Lower and Upper (no marks, not in the legend) and a
    // translucent red fill between them. Every call adds a new band.
    void AddErrorZone(const TErrorZone& Zone);

    // Zero circle plus measured series; the error bands are not counted.
    int DrawnSeriesCount() const;
    QColor MeasuredSeriesColour(int Position) const;
    bool IsMeasuredSeriesVisible(int Position) const;
    // The band lines drawn, two per AddErrorZone (their fills are not counted).
    int ErrorZoneSeriesCount() const;
    QChartView* View() const;
    QPolarChart* Chart() const { return FChart; }
    QLineSeries* ZeroCircle() const { return FZeroCircle; }
    QLineSeries* MeasuredSeries(int Position) const;
    QValueAxis* RadialAxis() const { return FRadialAxis; }
    QCategoryAxis* AngularAxis() const { return FAngularAxis; }
    TSeriesLegend* Legend() const { return FLegend; }
    QToolButton* ZoomButton() const { return FZoomButton; }

    void ToggleFullScreen();
    bool IsFullScreen() const;

signals:
    // The remove button of the measured series at Position was clicked.
    void RemoveSeriesRequested(int Position);

private:
    void BuildAxes();
    void Draw(const TPolarChartData& Data, const std::vector<QColor>& Colours, bool KeepVisibility);
    void ResizeMeasured(std::size_t Count);
    QLineSeries* AddLineSeries(const QColor& Colour, qreal Width);
    void RemoveErrorZones();
    void UpdateLegend();
    std::vector<QColor> ColoursByPosition(std::size_t Count);
    double CurrentThinningStep() const;
    void ReplacePoints();
    void RethinAfterResize();

    QPolarChart* FChart;
    TPolarChartView* FView;
    TSeriesLegend* FLegend;
    QToolButton* FZoomButton;
    QWidget* FBody;
    QValueAxis* FRadialAxis = nullptr;
    QCategoryAxis* FAngularAxis = nullptr;
    QLineSeries* FZeroCircle = nullptr;
    std::vector<QLineSeries*> FMeasured;
    std::vector<QColor> FColours;
    // The last data, kept to thin them again when the plot changes size, and the angular
    // step they were thinned to.
    TPolarChartData FData;
    double FThinningStep = 0.0;
    std::vector<QAbstractSeries*> FErrorZoneLines;
    std::vector<QAbstractSeries*> FErrorZoneFills;
    // Colours past the six fixed ones are drawn once per position and kept, so a redraw
    // does not repaint them.
    std::map<int, QColor> FRandomColours;
    std::mt19937 FRandom;
    std::unique_ptr<TChartFullScreen> FFullScreen;
};

} // namespace kyr5
