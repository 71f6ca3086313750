// The report tab of the coaxiality comparison.
#include <QChart>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "Axial/AxialMeasController.h"
#include "Axial/CoAxialComparison.h"
#include "Axial/qt/AxialMeasurementAllFrame.h"
#include "Reports/ReportError.h"
#include "Reports/qt/ReportTabPage.h"
#include "Reports/qt/ReportTabs.h"
#include "Squareness/qt/CoAxial.h"
#include "Squareness/qt/CoAxialChart.h"

namespace kyr5 {

namespace {

// Report source of the coaxiality comparison. Its information is the axial context's shared
// record, and its input compares the screen's two loaded axial measurements.
class TCoaxialReportSource final : public TReportSource {
public:
    explicit TCoaxialReportSource(TCoAxial& Screen) : FScreen(Screen) {}

    TMeasurement_Type MeasurementType() const override { return TMeasurement_Type::_mt_coaxial; }
    TMeasurementInfo ReadInfo() const override {
        const TMeasurementInfo* global = FScreen.Context().Axial.GlobalInfo;
        // Without a shared record, a default information record is read. WriteInfo then drops the
        // texts, so edits in the form are not kept.
        return global != nullptr ? *global : TMeasurementInfo();
    }
    void WriteInfo(const TMeasurementInfo& Info) override {
        TMeasurementInfo* global = FScreen.Context().Axial.GlobalInfo;
        if (global != nullptr) {
            global->Assign(Info);
            global->SetMachineSN(Info.MachineSN());
        }
    }
    TReportInput Input(const TReportSettings&) override {
        // Both measurements must be loaded; otherwise the report fails with EReportError.
        if (!FScreen.BothLoaded())
            throw EReportError("two measurements are needed for a coaxiality report");
        const TAxialMeasController& first = FScreen.Measurement(0).Controller();
        const TAxialMeasController& second = FScreen.Measurement(1).Controller();
        const int method = FScreen.MethodChoice();
        TReportInput input;
        // The series count comes from the first measurement only. The slopes are computed from
        // both measurements with the method chosen on the screen.
        input.Coaxial = CoaxialReportData(ReadInfo(), method, static_cast<int>(first.SeriesCount()),
                                          CoAxialSlopes(first, second, method));
        return input;
    }
    std::map<std::string, TReportChart> Charts() override {
        // The two pictures are the screen's two charts, each titled with its own chart title.
        return {
            {ReportPicture::XZ, {FScreen.Chart1->Chart(), false, FScreen.Chart1->Chart()->title()}},
            {ReportPicture::YZ,
             {FScreen.Chart2->Chart(), false, FScreen.Chart2->Chart()->title()}}};
    }
    // Goes back by switching the screen's tab widget to its main tab, not by clicking a button.
    void Back() override { FScreen.MeasureControll->setCurrentWidget(FScreen.MainTab); }

private:
    TCoAxial& FScreen;
};

} // namespace

TReportFrameRefactored* InstallReportTab(TCoAxial& Screen, TReportTabContext Context) {
    return PlaceReportTab(Screen.ReportPage,
                          {static_cast<QWidget*>(Screen.lblReport), Screen.btnReportBack},
                          std::move(Context), std::make_unique<TCoaxialReportSource>(Screen));
}

} // namespace kyr5
