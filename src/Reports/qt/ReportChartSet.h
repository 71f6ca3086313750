#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QString>

#include "Evaluation/ChartRotation.h"
#include "Measurement/CircleResultsDisplay.h"
#include "Reports/qt/ReportRenderer.h"

class QWidget;

namespace kyr5 {

// The screens' chart classes, built without a screen and filled from data, for reports made
// away from a screen (kyr5-cli, benchmarks). The charts are laid out off screen.
class TReportChartSet {
public:
    TReportChartSet();
    ~TReportChartSet();
    TReportChartSet(const TReportChartSet&) = delete;
    TReportChartSet& operator=(const TReportChartSet&) = delete;

    // The runout chart of every series (as "AllSeries" and "Polar"), the centres chart and the
    // two trajectory charts of the trend Method, titled as on the circle screens.
    void AddCircleCharts(const TSeriesDataList& Series, const TCentreLists& Centres,
                         TPointCaptureMethod Capture, TCircleScreenKind Kind,
                         const TCircleDisplayUnits& Units, int Method, const TLang& Lang);
    // A profile chart (straightness, squareness): Points as (position, deviation) in display
    // units, with a zero line when Referred.
    void AddProfileChart(const std::string& Key, const QString& Title, const QString& LeftTitle,
                         const QString& BottomTitle, const std::vector<TChartPoint>& Points,
                         bool Referred);

    // A chart comparing several lines (the coaxiality comparison, which has no screen of its
    // own): each (name, points) a line with point marks, with a legend.
    void AddComparisonChart(const std::string& Key, const QString& Title, const QString& LeftTitle,
                            const QString& BottomTitle,
                            const std::vector<std::pair<QString, std::vector<TChartPoint>>>& Lines);

    const std::map<std::string, TReportChart>& Charts() const { return FCharts; }

private:
    std::unique_ptr<QWidget> FHost;
    TChartRotation FRotation;
    std::map<std::string, TReportChart> FCharts;
};

} // namespace kyr5
