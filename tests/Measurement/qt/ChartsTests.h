#pragma once

#include <QApplication>
#include <QWidget>

#include "Measurement/CircleResultsDisplay.h"

namespace kyr5::test {

int RunPolarRunoutChartTests(int argc, char** argv);
int RunCentresTrajectoryChartTests(int argc, char** argv);

// Count measured series on a circle of 36 points, radius Position + 1, titled Meas_n.
inline TPolarChartData PolarData(int Count, double AxisMaximum) {
    TPolarChartData data;
    data.AxisMaximum = AxisMaximum;
    for (int i = 0; i < Count; ++i) {
        TPolarSeriesData series;
        series.SeriesIndex = i;
        series.Title = "Meas_" + std::to_string(i + 1);
        for (int angle = 0; angle < 360; angle += 10) {
            series.Points.push_back({double(angle), double(i + 1)});
        }
        data.Series.push_back(std::move(series));
    }
    return data;
}

// The controls of Root (buttons, check boxes, chart views, scroll areas) without an
// accessible name, by class name.
QStringList UnnamedControls(const QWidget& Root);

} // namespace kyr5::test
