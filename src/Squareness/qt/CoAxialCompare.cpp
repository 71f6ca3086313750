// What the coaxiality comparison draws: the loaded trajectories, their trend lines and the
// slope differences.
#include <QColor>
#include <QLabel>

#include "Axial/AxialMeasController.h"
#include "Axial/CoAxialComparison.h"
#include "Axial/qt/AxialMeasurementAllFrame.h"
#include "Common/Format.h"
#include "Common/qt/QtText.h"
#include "Converter/UnitConverterBase.h"
#include "Files/GlobalConfig.h"
#include "Lang/Lang.h"
#include "Measurement/qt/CircleMeasView.h"
#include "Measurement/qt/CircleSettingsForm.h"
#include "Measurement/qt/RadioGroup.h"
#include "Measurement/qt/TrajectoryChart.h"
#include "Squareness/qt/CoAxial.h"
#include "Squareness/qt/CoAxialChart.h"
#include "Squareness/qt/CoAxialMeasurementBox.h"

namespace kyr5 {

namespace {

// The method choice written into each screen's settings while Compare copies the raw trajectories;
// the previous choice is restored afterwards.
constexpr int kRawData = 3;

const QColor kRed(0xFF, 0, 0);
const QColor kBlue(0, 0, 0xFF);
const QColor kLightRed(0xFF, 0x64, 0x64);
const QColor kLightBlue(0x64, 0x64, 0xFF);

// Without a configuration only the converter is set, and the distance and deviation units keep
// whatever TCircleDisplayUnits starts with.
TCircleDisplayUnits DisplayUnits(const TCircleScreenContext& context) {
    TCircleDisplayUnits units;
    units.Converter = context.Converter;
    if (context.Config != nullptr) {
        units.Distance = context.Config->DistanceDisplayUnit();
        units.Deviation = context.Config->DistanceDeviationDisplayUnit();
    }
    return units;
}

} // namespace

// The trajectories of the screen just loaded, as it draws them; with both loaded, the
// comparison.
void TCoAxial::ShowMeasurement(int k) {
    const TAxialMeasurementAllFrame& screen = Measurement(k);
    Chart1->Clear();
    Chart2->Clear();
    // An empty trajectory adds no series, so chart indices are not fixed here; Compare clears both
    // charts and rebuilds them in its own order.
    if (screen.chtTrajectory1->PointCount() > 0) {
        Chart1->AddLine(screen.chtTrajectory1->Points());
    }
    if (screen.chtTrajectory2->PointCount() > 0) {
        Chart2->AddLine(screen.chtTrajectory2->Points());
    }
    if (BothLoaded()) {
        Compare();
    }
    ShowBox(k);
}

void TCoAxial::ShowBox(int k) {
    TCoAxialMeasurementBox* box = k == 0 ? FirstMeasure : SecondMeasurement;
    const TAxialMeasurementAllFrame& screen = Measurement(k);
    // A screen counts as loaded when either of its trajectory charts has points.
    const bool loaded =
        screen.chtTrajectory1->PointCount() > 0 || screen.chtTrajectory2->PointCount() > 0;
    if (!loaded) {
        // All three value labels show the same prompt when nothing is loaded, and the method
        // returns before it reads the controller's measurement info.
        for (QLabel* value : {box->FileValue, box->AxisValue, box->DateValue}) {
            value->setText(Tr("LoadMeasurement", "Load measurement"));
        }
        return;
    }
    TMeasurementInfo& info = screen.Controller().MeasurementInfo();
    const std::filesystem::path& file = FLoadedFile[k];
    box->FileValue->setText(QString::fromStdString(file.filename().string()));
    box->FileValue->setToolTip(QString::fromStdString(file.string()));
    box->AxisValue->setText(ToQ(info.Axis()));
    box->DateValue->setText(ToQ(info.AcquisitionDateTime()));
}

void TCoAxial::ShowChartTitles() {
    const TCircleDisplayUnits units = DisplayUnits(FContext.Axial);
    const QString deviation = ToQ(units.Converter->UnitToStr(units.Deviation));
    const QString position =
        Tr("Tool position", "Tool position") +
        QStringLiteral(" [%1]").arg(ToQ(units.Converter->UnitToStr(units.Distance)));
    Chart1->SetTitles(Tr("Tool axis 1 error", "Tool axis 1 error"),
                      Tr("Tool axis 1 error", "Tool axis 1 error") +
                          QStringLiteral(" [%1]").arg(deviation),
                      position);
    Chart2->SetTitles(Tr("Tool axis 2 error", "Tool axis 2 error"),
                      Tr("Tool axis 2 error", "Tool axis 2 error") +
                          QStringLiteral(" [%1]").arg(deviation),
                      position);
}

void TCoAxial::Compare() {
    const TCircleDisplayUnits units = DisplayUnits(FContext.Axial);
    const TUnitConverterBase& converter = *units.Converter;
    TAxialMeasurementAllFrame* screens[2] = {TempolaryAxialMeasurement1,
                                             TempolaryAxialMeasurement2};
    // Both slopes are computed with the method chosen on the first screen; Difference(0) and
    // Difference(1) give the X and Y figures in the label.
    const TCoAxialSlopes slopes = CoAxialSlopes(screens[0]->Controller(), screens[1]->Controller(),
                                                screens[0]->rgMethodChoice1->ItemIndex());
    // A slope in mm/m shown in the deviation unit per metre (µm/m in metric units).
    const std::string perMetre = converter.UnitToStr(units.Deviation) + "/m";
    Label1->setText(ToQ(Format(
        FContext.Axial.Lang->GetString(
            "coAxialSlopeErrors", "X axis slope error:%0.1f %s %s Y axis slope Error: %0.1f %s"),
        converter.ConvertDistance(units.Deviation, slopes.Difference(0)), perMetre, "\n",
        converter.ConvertDistance(units.Deviation, slopes.Difference(1)), perMetre)));

    // The raw trajectories, measurement 1 then 2.
    Chart1->Clear();
    Chart2->Clear();
    TSettings* settings[2] = {Fsettings1.get(), Fsettings2.get()};
    int kept[2] = {0, 0};
    // Each screen is switched to kRawData and redrawn so that its trajectory charts hold raw
    // points. The copy must come between this loop and the restore loop, or the charts would take
    // the evaluated trajectories.
    for (int k = 0; k < 2; ++k) {
        kept[k] = settings[k]->FmethodChoice;
        settings[k]->FmethodChoice = kRawData;
        settings[k]->ApplySetttings();
        screens[k]->View().updateTrajectoryChart();
    }
    // Adding measurement 1 and then measurement 2 fixes indices 0 and 1 in both charts; the trend
    // lines added below become 2 and 3.
    for (int k = 0; k < 2; ++k) {
        Chart1->AddLine(screens[k]->chtTrajectory1->Points());
        Chart2->AddLine(screens[k]->chtTrajectory2->Points());
    }
    // Restoring the saved choice leaves the hidden screens as they were before the comparison.
    for (int k = 0; k < 2; ++k) {
        settings[k]->FmethodChoice = kept[k];
        settings[k]->ApplySetttings();
        screens[k]->View().updateTrajectoryChart();
    }

    // The trend lines, both lowered to meet in the middle of the range, and the
    // trajectories lowered with them.
    for (int plane = 0; plane < 2; ++plane) {
        TCoAxialChart* chart = plane == 0 ? Chart1 : Chart2;
        // The common range comes from the two raw series only, before any trend line is added.
        const TCoAxialRange range = CoAxialRange(chart->Points(0), chart->Points(1));
        double bases[2] = {0, 0};
        for (int k = 0; k < 2; ++k) {
            // The X chart uses each screen's X offset and the Y chart its Y offset.
            const double offset = plane == 0 ? screens[k]->getXOffset() : screens[k]->getYOffset();
            const TCoAxialTrendLine line =
                CoAxialTrendLine(range, ChartSlope(slopes.Slope[plane][k], units), offset);
            bases[k] = line.Base;
            chart->AddLine(line.Points, true);
        }
        // Lowering runs after both trend lines exist so both bases are known; raw series k is
        // lowered by the base of trend line k, which sits at index k+2.
        for (int k = 0; k < 2; ++k) {
            chart->SetPoints(k, Lowered(chart->Points(k), bases[k]));
        }
    }
    // On the first chart the raw series are red for measurement 1 and blue for measurement 2, with
    // the lighter shades on their trend lines.
    Chart1->SetColour(0, kRed);
    Chart1->SetColour(1, kBlue);
    Chart1->SetColour(2, kLightRed);
    Chart1->SetColour(3, kLightBlue);
    Chart2->SetColour(0, kRed);
    Chart2->SetColour(3, kBlue);
    Chart2->SetColour(2, kLightRed);
    Chart2->SetColour(1, kLightBlue);
}

} // namespace kyr5
