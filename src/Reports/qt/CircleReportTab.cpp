// The report tab of the axial and circular screens.
#include <QChart>
#include <QLabel>
#include <QLayout>
#include <QLineSeries>
#include <QPolarChart>
#include <QPushButton>
#include <QValueAxis>

#include "Evaluation/Uncertainty.h"
#include "Measurement/CircleResultsDisplay.h"
#include "Measurement/CircleSeriesController.h"
#include "Measurement/qt/CentresChart.h"
#include "Measurement/qt/CircleMeasurementFrame.h"
#include "Measurement/qt/PolarRunoutChart.h"
#include "Measurement/qt/RadioGroup.h"
#include "Measurement/qt/TrajectoryChart.h"
#include "Reports/ReportError.h"
#include "Reports/qt/ReportTabPage.h"
#include "Reports/qt/ReportTabs.h"

namespace kyr5 {

namespace {

// Report source of a circle measurement screen. It reads the series and the information from the
// screen's series controller and the pictures from the screen's charts. One class serves both the
// axial and the circular screen, told apart by the context's Kind.
class TCircleReportSource final : public TReportSource {
public:
    explicit TCircleReportSource(TCircleMeasurementFrame& Screen) : FScreen(Screen) {}

    TMeasurement_Type MeasurementType() const override {
        return Circular() ? TMeasurement_Type::_mt_circular : TMeasurement_Type::_mt_axial;
    }
    TMeasurementInfo ReadInfo() const override {
        return FScreen.Context().Controller->MeasurementInfo();
    }
    void WriteInfo(const TMeasurementInfo& Info) override {
        // The serial number is written by its own setter after Assign; Input copies it the same
        // way.
        FScreen.Context().Controller->MeasurementInfo().Assign(Info);
        FScreen.Context().Controller->MeasurementInfo().SetMachineSN(Info.MachineSN());
    }
    TReportInput Input(const TReportSettings&) override;
    std::map<std::string, TReportChart> Charts() override;
    // Presses the screen's own back button, so the screen's handler does the navigation.
    void Back() override { FScreen.btnReportBack->click(); }

private:
    bool Circular() const { return FScreen.Context().Kind == TCircleScreenKind::Circular; }

    TCircleMeasurementFrame& FScreen;
};

TReportInput TCircleReportSource::Input(const TReportSettings&) {
    TCircleSeriesController& controller = *FScreen.Context().Controller;
    // The series are snapshotted once, so the rows and SeriesNumber come from the same list; with
    // no series the report fails with EReportError.
    const TSeriesDataList series = controller.SnapshotSeries();
    if (series.empty())
        throw EReportError("no series to report");
    TReportInput input;
    TCircleReportData& data = input.Circle;
    data.Circular = Circular();
    data.Info = controller.MeasurementInfo();
    data.Info.SetMachineSN(controller.MeasurementInfo().MachineSN());
    // A negative index is clamped to 0, the first method.
    data.Method = std::max(0, FScreen.rgMethodChoice1->ItemIndex());
    data.SeriesNumber = static_cast<int>(series.size());
    // Each row holds Z, the centre X and Y, the smoothed absolute deviation, validity, and the
    // expanded uncertainties of both centre coordinates.
    for (const auto& s : series)
        data.Rows.push_back({s->Z, s->XCenter, s->YCenter, s->AbsoluteDeviationSmoothed(),
                             s->IsValid(), ExpandedUncertainty(s->XCenterUncertainty),
                             ExpandedUncertainty(s->YCenterUncertainty)});
    data.SetTilts(CircleTilts(controller.CircleErrorController()));
    data.AveragingApplied = controller.IsAveragingApplied();
    // The all-series chart (zero circle and measured series) goes in when it holds more
    // than three series and one after the first is shown.
    const TPolarRunoutChart& polar = *FScreen.chtPolar;
    bool shown = false;
    // Checks the visibility of measured series 0 through DrawnSeriesCount()-2. With 5 drawn
    // series, p runs from 0 to 3. With 3 or fewer drawn series, the picture is left out whatever
    // is visible.
    for (int p = 0; p + 1 < polar.DrawnSeriesCount(); ++p)
        shown = shown || polar.IsMeasuredSeriesVisible(p);
    data.AllSeriesPicture = polar.DrawnSeriesCount() > 3 && shown;
    return input;
}

// AllSeries and Polar map to the same polar QChart; the AllSeries entry carries no title.
std::map<std::string, TReportChart> TCircleReportSource::Charts() {
    std::map<std::string, TReportChart> charts;
    QChart* polar = FScreen.chtPolar->Chart();
    charts[ReportPicture::AllSeries] = {polar, true, {}};
    charts[ReportPicture::Polar] = {polar, true, polar->title()};
    charts[ReportPicture::Centres] = {FScreen.chtCenters->Chart(), true,
                                      FScreen.chtCenters->Chart()->title()};
    TTrajectoryChart* trajectories[2] = {FScreen.chtTrajectory1, FScreen.chtTrajectory2};
    const std::string keys[2] = {ReportPicture::Trajectory1, ReportPicture::Trajectory2};
    for (int i = 0; i < 2; ++i) {
        // Titled by the series drawn (the chart's value axis names it).
        QChart* chart = trajectories[i]->Chart();
        charts[keys[i]] = {chart, false, trajectories[i]->ValueAxis()->titleText()};
    }
    return charts;
}

} // namespace

// The source keeps a reference to Screen, so the screen must outlive the report frame that this
// source serves.
TReportFrameRefactored* InstallReportTab(TCircleMeasurementFrame& Screen,
                                         TReportTabContext Context) {
    return PlaceReportTab(Screen.tbshtReport,
                          {static_cast<QWidget*>(Screen.lblReport), Screen.btnReportBack},
                          std::move(Context), std::make_unique<TCircleReportSource>(Screen));
}

} // namespace kyr5
