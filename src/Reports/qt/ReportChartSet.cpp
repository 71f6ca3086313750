/*
 * Builds report charts without a measurement screen. Each Add method creates chart widgets as
 * children of one hidden host widget, fills them from data and records their QChart under a
 * picture key in FCharts, which Charts() hands on. The host is the parent of every chart widget,
 * so all of them are destroyed with the set. Adding a key a second time replaces the earlier
 * entry.
 */
#include "Reports/qt/ReportChartSet.h"

#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QPolarChart>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QWidget>

#include "Common/qt/QtText.h"
#include "Converter/UnitConverterBase.h"
#include "Lang/Lang.h"
#include "Measurement/qt/CentresChart.h"
#include "Measurement/qt/PolarRunoutChart.h"
#include "Measurement/qt/TrajectoryChart.h"
#include "Reports/ReportAssembly.h"

namespace kyr5 {

TReportChartSet::TReportChartSet() : FHost(std::make_unique<QWidget>()) {
    // WA_DontShowOnScreen lets show() lay the widgets out without displaying them.
    FHost->setAttribute(Qt::WA_DontShowOnScreen);
    new QVBoxLayout(FHost.get());
    // A fixed host size gives the charts a real layout size to render at.
    FHost->resize(900, 700);
}

TReportChartSet::~TReportChartSet() = default;

void TReportChartSet::AddCircleCharts(const TSeriesDataList& Series, const TCentreLists& Centres,
                                      TPointCaptureMethod Capture, TCircleScreenKind Kind,
                                      const TCircleDisplayUnits& Units, int Method,
                                      const TLang& Lang) {
    // Looks up a translated text by key, with the English text as the fallback.
    const auto tr = [&Lang](const char* key, const char* english) {
        return ToQ(Lang.GetString(key, english));
    };
    const QString deviation = ToQ(Units.Converter->UnitToStr(Units.Deviation));
    const QString distance = ToQ(Units.Converter->UnitToStr(Units.Distance));
    auto* polar = new TPolarRunoutChart(FRotation, FHost.get());
    polar->SetTitles(tr("Runout", "Runout"), QStringLiteral("[%1]").arg(deviation));
    polar->SetData(PolarChartData(Series, Capture, Kind, Units), false);
    auto* centres = new TCentresChart(FHost.get());
    centres->SetTitles(
        tr("ToolTrajectory", "Linearity in 2D"),
        tr("Tool axis 1 error", "Tool axis 1 error") + QStringLiteral(" [%1]").arg(deviation),
        tr("Tool axis 2 error", "Tool axis 2 error") + QStringLiteral(" [%1]").arg(deviation));
    centres->SetData(CentresChartData(Series, Units), {});
    const QString position =
        tr("Tool position", "Tool position") + QStringLiteral(" [%1]").arg(distance);
    // The trajectory data for Method holds separate X and Y lines, each with its own value limit.
    const TTrajectoryData trajectory = TrajectoryData(Centres, Method, true, Units);
    TTrajectoryChart* trajectories[2] = {new TTrajectoryChart(FHost.get()),
                                         new TTrajectoryChart(FHost.get())};
    // These texts serve both as translation keys and as English fallbacks.
    const char* axes[2] = {"Tool axis 1 error", "Tool axis 2 error"};
    for (int i = 0; i < 2; ++i) {
        trajectories[i]->SetTitles(tr("ToolTrajectoryTitle", "Tool trajectory"),
                                   tr(axes[i], axes[i]) + QStringLiteral(" [%1]").arg(deviation),
                                   position);
        trajectories[i]->SetData(i == 0 ? trajectory.X : trajectory.Y,
                                 i == 0 ? trajectory.XValueLimit : trajectory.YValueLimit);
        trajectories[i]->SetZeroLineVisible(true);
    }
    for (QWidget* chart :
         std::initializer_list<QWidget*>{polar, centres, trajectories[0], trajectories[1]})
        FHost->layout()->addWidget(chart);
    // Shown after the widgets are added, so the layout sizes all of them.
    FHost->show();
    FCharts[ReportPicture::AllSeries] = {polar->Chart(), true, {}};
    FCharts[ReportPicture::Polar] = {polar->Chart(), true, polar->Chart()->title()};
    FCharts[ReportPicture::Centres] = {centres->Chart(), true, centres->Chart()->title()};
    // Trajectory pictures are titled with the axis name alone, without the unit.
    FCharts[ReportPicture::Trajectory1] = {trajectories[0]->Chart(), false, tr(axes[0], axes[0])};
    FCharts[ReportPicture::Trajectory2] = {trajectories[1]->Chart(), false, tr(axes[1], axes[1])};
}

void TReportChartSet::AddProfileChart(const std::string& Key, const QString& Title,
                                      const QString& LeftTitle, const QString& BottomTitle,
                                      const std::vector<TChartPoint>& Points, bool Referred) {
    auto* chart = new TTrajectoryChart(FHost.get());
    chart->SetTitles(Title, LeftTitle, BottomTitle);
    chart->SetData(Points, std::nullopt);
    // The zero line is drawn only for referred data that has points.
    chart->SetZeroLineVisible(Referred && !Points.empty());
    FHost->layout()->addWidget(chart);
    FHost->show();
    FCharts[Key] = {chart->Chart(), false, Title};
}

void TReportChartSet::AddComparisonChart(
    const std::string& Key, const QString& Title, const QString& LeftTitle,
    const QString& BottomTitle,
    const std::vector<std::pair<QString, std::vector<TChartPoint>>>& Lines) {
    // A plain QChart, because no screen chart class exists for this comparison. The axes and
    // series are its children.
    auto* chart = new QChart();
    chart->setTitle(Title);
    auto* x = new QValueAxis(chart);
    auto* y = new QValueAxis(chart);
    x->setTitleText(BottomTitle);
    y->setTitleText(LeftTitle);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    // The first point of any line seeds all four bounds. If every line is empty, the bounds stay 0
    // and both ranges become -1 to 1.
    double lo = 0, hi = 0, left = 0, right = 0;
    bool first = true;
    for (const auto& [name, points] : Lines) {
        auto* series = new QLineSeries(chart);
        series->setName(name);
        series->setPointsVisible(true);
        for (const TChartPoint& p : points) {
            series->append(p.X, p.Y);
            lo = first ? p.Y : std::min(lo, p.Y);
            hi = first ? p.Y : std::max(hi, p.Y);
            left = first ? p.X : std::min(left, p.X);
            right = first ? p.X : std::max(right, p.X);
            first = false;
        }
        chart->addSeries(series);
        series->attachAxis(x);
        series->attachAxis(y);
    }
    // A margin around the data; a flat line still gets a visible range.
    const double margin = std::max((hi - lo) * 0.1, 1.0);
    y->setRange(lo - margin, hi + margin);
    x->setRange(left - std::max((right - left) * 0.05, 1.0),
                right + std::max((right - left) * 0.05, 1.0));
    // Qt passes ownership of the chart to this view, and the view itself is a child of the host.
    auto* view = new QChartView(chart, FHost.get());
    FHost->layout()->addWidget(view);
    FHost->show();
    FCharts[Key] = {chart, true, Title};
}

} // namespace kyr5
