// The report tabs of the straightness, series straightness and squareness screens.
#include <QBoxLayout>
#include <QChart>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QValueAxis>

#include "Files/GlobalConfig.h"
#include "Lang/Lang.h"
#include "Measurement/qt/TrajectoryChart.h"
#include "Reports/ReportError.h"
#include "Reports/qt/ReportTabPage.h"
#include "Reports/qt/ReportTabs.h"
#include "Squareness/SquarenessController.h"
#include "Squareness/qt/Squareness.h"
#include "Squareness/qt/SquarenessView.h"
#include "Straightness/ReferenceFit.h"
#include "Straightness/StraightnessMeasController.h"
#include "Straightness/qt/StraightnessAllFrame.h"
#include "Straightness/qt/StraightnessFrame.h"
#include "Straightness/qt/StraightnessMeasView.h"
#include "Straightness/qt/StraightnessView.h"

namespace kyr5 {

namespace {

// Two referred profiles, X then Y, as (position, deviation): the table points (Z the
// position, X and Y the deviations) and each profile's straightness.
void FillProfiles(const std::vector<TPointList>& Profiles, TStraightnessReportData& Data) {
    // Fails with fewer than two profiles or an empty X profile. An empty Y profile passes, but
    // then no table points are made.
    if (Profiles.size() < 2 || Profiles[0].empty())
        throw EReportError("no evaluated straightness to report");
    // Points are paired by index up to the shorter profile, so an X profile of 10 points and a Y
    // profile of 8 give 8 points. The position is taken from the X profile.
    for (std::size_t i = 0; i < Profiles[0].size() && i < Profiles[1].size(); ++i)
        Data.Points.emplace_back(Profiles[0][i].Y, Profiles[1][i].Y, Profiles[0][i].X);
    Data.X.StraightnessMm = ProfileStraightness(Profiles[0]);
    Data.Y.StraightnessMm = ProfileStraightness(Profiles[1]);
}

// The picture takes the chart's own title.
TReportChart ProfileChart(TTrajectoryChart* Chart) {
    return {Chart->Chart(), false, Chart->Chart()->title()};
}

// Report source of the single straightness screen. It reads the information from the view's
// controller and the profiles from the view's evaluated lists. FGlobal may be null; the point list
// is then never included.
class TStraightnessReportSource final : public TReportSource {
public:
    TStraightnessReportSource(TTStraightnessFrame& Screen, TMeasurementInfo* Global)
        : FScreen(Screen), FGlobal(Global) {}

    TMeasurement_Type MeasurementType() const override {
        return TMeasurement_Type::_mt_straightness;
    }
    TMeasurementInfo ReadInfo() const override {
        return FScreen.View().Controller().MeasurementInfo();
    }
    void WriteInfo(const TMeasurementInfo& Info) override {
        // One setter replaces the controller's whole information record.
        FScreen.View().Controller().SetMeasurementInfo(Info);
    }
    // Makes the report frame show the point-list check box.
    bool HasPointList() const override { return true; }
    TReportInput Input(const TReportSettings&) override {
        TReportInput input;
        TStraightnessReportData& data = input.Straightness;
        data.Info = ReadInfo();
        data.Method = FScreen.View().MethodChoice();
        data.PointListIncluded = FGlobal != nullptr && FGlobal->pointListIncluded();
        // Evaluated() must hold two profiles, X then Y; before evaluation FillProfiles raises
        // EReportError.
        FillProfiles(FScreen.View().Evaluated(), data);
        return input;
    }
    std::map<std::string, TReportChart> Charts() override {
        return {{ReportPicture::XZ, ProfileChart(FScreen.chtXCoordinates)},
                {ReportPicture::YZ, ProfileChart(FScreen.chtYCoordinates)}};
    }
    void Back() override { FScreen.btnReportBack->click(); }

private:
    TTStraightnessFrame& FScreen;
    TMeasurementInfo* FGlobal;
};

// Report source of the series straightness screen. It reports the statistic of the last series and
// returns to FPrevious on Back.
class TSeriesReportSource final : public TReportSource {
public:
    TSeriesReportSource(TStraightnessAllFrame& Screen, QWidget* Previous, TMeasurementInfo* Global)
        : FScreen(Screen), FPrevious(Previous), FGlobal(Global) {}

    TMeasurement_Type MeasurementType() const override {
        return TMeasurement_Type::_mt_straightness;
    }
    TMeasurementInfo ReadInfo() const override {
        return FScreen.Context().Controller->MeasurementInfo();
    }
    void WriteInfo(const TMeasurementInfo& Info) override {
        FScreen.Context().Controller->MeasurementInfo().Assign(Info);
        FScreen.Context().Controller->MeasurementInfo().SetMachineSN(Info.MachineSN());
    }
    bool HasPointList() const override { return true; }
    TReportInput Input(const TReportSettings&) override {
        TStraightnessMeasController& controller = *FScreen.Context().Controller;
        // Only the number of series is used from the snapshot; zero series makes the report fail.
        const int count = static_cast<int>(controller.SnapshotSeries().size());
        if (count == 0)
            throw EReportError("no series to report");
        TReportInput input;
        TStraightnessReportData& data = input.Straightness;
        data.Info = ReadInfo();
        data.Method = FScreen.View().Method();
        data.SeriesNumber = count;
        data.PointListIncluded = FGlobal != nullptr && FGlobal->pointListIncluded();
        std::vector<TPointList> profiles;
        // Resolves planes 0 and 1 (X, Y) for the last series index, so 4 series give index 3. A
        // missing statistic becomes an empty list, which FillProfiles rejects for plane 0 and
        // turns into zero table points for plane 1.
        for (int plane = 0; plane < 2; ++plane)
            profiles.push_back(
                controller.ResolveStatistic(count - 1, data.Method, plane).value_or(TPointList{}));
        FillProfiles(profiles, data);
        return input;
    }
    std::map<std::string, TReportChart> Charts() override {
        return {{ReportPicture::XZ, ProfileChart(FScreen.chtXZ)},
                {ReportPicture::YZ, ProfileChart(FScreen.chtYZ)}};
    }
    // Returns to the measurement page that was handed over when the tab was installed.
    void Back() override { FScreen.pgcMeasurement->setCurrentWidget(FPrevious); }

private:
    TStraightnessAllFrame& FScreen;
    QWidget* FPrevious;
    TMeasurementInfo* FGlobal;
};

// Report source of the squareness screen. It takes the evaluated residuals of both axes, the run
// information of each axis and the angle of the result.
class TSquarenessReportSource final : public TReportSource {
public:
    explicit TSquarenessReportSource(TSquareness& Screen) : FScreen(Screen) {}

    TMeasurement_Type MeasurementType() const override { return TMeasurement_Type::_mt_squareness; }
    TMeasurementInfo ReadInfo() const override {
        const TMeasurementInfo* global = FScreen.Context().GlobalInfo;
        return global != nullptr ? *global : TMeasurementInfo();
    }
    // The shared information takes the texts; each run keeps the information it was
    // measured or loaded with.
    void WriteInfo(const TMeasurementInfo& Info) override {
        TMeasurementInfo* global = FScreen.Context().GlobalInfo;
        if (global != nullptr) {
            global->Assign(Info);
            global->SetMachineSN(Info.MachineSN());
        }
    }
    TReportInput Input(const TReportSettings&) override {
        TSquarenessView& view = FScreen.View();
        TSquarenessController& controller = view.Controller();
        // The data is evaluated again for each report, with the view's averaging level and custom
        // averaging value.
        const TSquarenessResult result =
            controller.evaluateData(view.FavarLevel, view.FCustomAvrgValue);
        // Residuals are needed for both axes; index 1 is read below.
        if (result.Empty() || result.Residuals.size() < 2)
            throw EReportError("no squareness result to report");
        TReportInput input;
        TSquarenessReportData& data = input.Squareness;
        data.Info = ReadInfo();
        const std::vector<TMeasurementInfo*> runs = controller.GetgetMeasurementsInfo();
        for (std::size_t k = 0; k < 2; ++k) {
            // A run that is missing or null falls back to the shared information, so a list with
            // one run gives Runs[1] = data.Info.
            data.Runs[k] = k < runs.size() && runs[k] != nullptr ? *runs[k] : data.Info;
            // Residual points are (deviation, 0, position).
            TPointList profile;
            for (const TDPoint3D& p : result.Residuals[k]->SerieSnapshot())
                profile.emplace_back(p.Z, p.X, 0.0);
            data.Profiles[k].StraightnessMm = ProfileStraightness(profile);
        }
        data.Method = static_cast<int>(controller.StatisticMethod());
        // The angle of the evaluated result.
        data.AlphaAsec = result.Angle();
        return input;
    }
    std::map<std::string, TReportChart> Charts() override {
        return {{ReportPicture::Squareness1, ProfileChart(FScreen.FirstAxis)},
                {ReportPicture::Squareness2, ProfileChart(FScreen.SecondAxis)}};
    }
    void Back() override { FScreen.btnReportBack->click(); }

private:
    TSquareness& FScreen;
};

} // namespace

TReportFrameRefactored* InstallReportTab(TTStraightnessFrame& Screen, TReportTabContext Context) {
    // The shared record is read before Context is moved into PlaceReportTab.
    TMeasurementInfo* global = Context.GlobalInfo;
    return PlaceReportTab(
        Screen.tbshtReport, {static_cast<QWidget*>(Screen.lblReport), Screen.btnReportBack},
        std::move(Context), std::make_unique<TStraightnessReportSource>(Screen, global));
}

// Unlike the other screens, this report page and the button that opens it are built at run time.
TReportFrameRefactored* InstallReportTab(TStraightnessAllFrame& Screen, TReportTabContext Context) {
    // The series screen has no report page of its own: a page and a button in the command
    // bar beside the relation settings.
    auto* page = new QWidget(Screen.pgcMeasurement);
    page->setObjectName(QStringLiteral("tbshtReport"));
    Screen.pgcMeasurement->addTab(page, QStringLiteral("tbshtReport"));
    // The button is parented to the settings button's parent, so it shares that command bar.
    auto* button = new QPushButton(Screen.btnSettings->parentWidget());
    button->setObjectName(QStringLiteral("btnReport"));
    const TLang* lang = Context.Lang;
    QTabWidget* tabs = Screen.pgcMeasurement;
    // The raw pointers stay valid while the page and button live. AlsoTranslate reruns this lambda
    // with the frame's Translate, so the button and tab text follow the language.
    auto translate = [lang, button, tabs, page] {
        const QString text = QString::fromStdString(lang->GetString("Report", "Report"));
        button->setText(text);
        button->setAccessibleName(text);
        // The tab index is looked up on each call instead of being stored.
        tabs->setTabText(tabs->indexOf(page), text);
    };
    translate();
    // The button is only placed when the bar's layout is a QBoxLayout; otherwise it stays an
    // unplaced child of that widget.
    if (auto* bar = qobject_cast<QBoxLayout*>(Screen.btnSettings->parentWidget()->layout()))
        bar->insertWidget(bar->indexOf(Screen.btnSettings) + 1, button);
    QTabWidget* pages = Screen.pgcMeasurement;
    QWidget* measurement = Screen.tbshtMeasurement;
    // With page as the context object, the connection ends when the page is destroyed.
    QObject::connect(button, &QPushButton::clicked, page,
                     [pages, page] { pages->setCurrentWidget(page); });
    TMeasurementInfo* global = Context.GlobalInfo;
    TReportFrameRefactored* frame =
        PlaceReportTab(page, {}, std::move(Context),
                       std::make_unique<TSeriesReportSource>(Screen, measurement, global));
    frame->AlsoTranslate(translate);
    return frame;
}

// The source keeps a reference to Screen, which must outlive its use by the report frame.
TReportFrameRefactored* InstallReportTab(TSquareness& Screen, TReportTabContext Context) {
    return PlaceReportTab(Screen.ReportPage,
                          {static_cast<QWidget*>(Screen.lblReport), Screen.btnReportBack},
                          std::move(Context), std::make_unique<TSquarenessReportSource>(Screen));
}

} // namespace kyr5
