// What the axial and circular screens draw: which series the polar chart shows, its axis,
// the colours, the centres and trajectory charts, the result grid, the result label and the
// error-zone band.
#include "Measurement/CircleResultsDisplay.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <vector>

#include "Common/DecimalSeparator.h"
#include "Common/Markers.h"
#include "Converter/ConverterUnit.h"
#include "Converter/ConverterUnit1.h"
#include "Lang/Lang.h"

namespace kyr5 {
namespace {

// A series as the evaluation leaves it, reduced to what the screens read.
struct TSeriesValues {
    // Buckets holding kMissingValue in angle and deviation count as empty, and the polar chart
    // leaves them out.
    std::vector<TDPoint3D> Smooth{}; // (angle, mean deviation, 0)
    double Min = 0, Max = 0;
    double XCenter = 0, YCenter = 0, Z = 0, Range = 0;
    // When true, MakeSeries gives the series one point at (1, 0, Z). The centres chart skips
    // series whose flag is false.
    bool HasPoints = true;
    double XCenterU = 0, YCenterU = 0; // standard uncertainties of the centre
};

// Builds one TSeriesData per entry, in the given order, so list index n is entry n.
TSeriesDataList MakeSeries(const std::vector<TSeriesValues>& AllValues) {
    TSeriesDataList List;
    for (const TSeriesValues& Values : AllValues) {
        auto Series = std::make_unique<TSeriesData>();
        Series->SmoothErrorList() = Values.Smooth;
        Series->SetMinDeviationSmoothed(Values.Min);
        Series->SetMaxDeviationSmoothed(Values.Max);
        Series->XCenter = Values.XCenter;
        Series->YCenter = Values.YCenter;
        Series->Z = Values.Z;
        Series->SetAbsoluteDeviationSmoothed(Values.Range);
        Series->XCenterUncertainty = Values.XCenterU;
        Series->YCenterUncertainty = Values.YCenterU;
        // A single point is enough for the series to count as measured; its Z repeats the series'
        // own Z.
        if (Values.HasPoints)
            Series->PointListXYZ().emplace_back(1.0, 0.0, Values.Z);
        List.push_back(std::move(Series));
    }
    return List;
}

// Count series with every value zero, each holding one point.
TSeriesDataList PlainSeries(int Count) {
    return MakeSeries(std::vector<TSeriesValues>(Count));
}

class CircleResultsDisplayTest : public testing::Test {
protected:
    // Grid and label tests switch to a comma separator, so it is reset here for the tests that
    // follow.
    void TearDown() override { SetDecimalSeparator('.'); }

    TUnitConverter Micrometres;  // circular screen: data in micrometres
    TUnitConverter1 Millimetres; // axial screen: data in millimetres
    // These are declared after the converters they point at, so both converters are already
    // constructed. The two screens differ only in the converter; the three units are the same.
    TCircleDisplayUnits Circular{&Micrometres, TUnit::_mm, TUnit::_um, TUnit::_mmPerM};
    TCircleDisplayUnits Axial{&Millimetres, TUnit::_mm, TUnit::_um, TUnit::_mmPerM};
    // Built from no language files. The strings expected below, such as "Meas_1" and "Tool
    // position [mm]", are what this instance yields.
    const TLang English{std::vector<std::filesystem::path>{}};
};

// Drawn lists the expected SeriesIndex of each chart series, in chart order.
struct TCaptureCase {
    TPointCaptureMethod Capture;
    TCircleScreenKind Kind;
    int Count;
    std::vector<int> Drawn;
};

TEST_F(CircleResultsDisplayTest, PolarChartDrawsEverySeriesInManualAndTheReferencesOtherwise) {
    using enum TCircleScreenKind;
    // Manual draws every series. Automatic and semi-automatic draw only the first and last series,
    // and only from three series on the axial screen and from two on the circular one. Otherwise
    // the chart is empty.
    const TCaptureCase Cases[] = {
        {pcm_manual, Axial, 1, {0}},
        {pcm_manual, Axial, 3, {0, 1, 2}},
        {pcm_manual, Circular, 2, {0, 1}},
        {pcm_auto, Axial, 1, {}},
        {pcm_auto, Axial, 2, {}},
        {pcm_auto, Axial, 3, {0, 2}},
        {pcm_semiAuto, Axial, 4, {0, 3}},
        {pcm_semiAuto, Axial, 2, {}},
        {pcm_auto, Circular, 1, {}},
        {pcm_auto, Circular, 2, {0, 1}},
        {pcm_semiAuto, Circular, 3, {0, 2}},
        {pcm_manual, Axial, 0, {}},
    };
    for (const TCaptureCase& Case : Cases) {
        const TSeriesDataList Series = PlainSeries(Case.Count);
        // Every case uses the axial units. The screen kind alone picks which series are drawn.
        const TPolarChartData Chart = PolarChartData(Series, Case.Capture, Case.Kind, this->Axial);
        std::vector<int> Drawn;
        for (std::size_t n = 0; n < Chart.Series.size(); ++n) {
            Drawn.push_back(Chart.Series[n].SeriesIndex);
            // Titles follow the chart position, not the series index. For the drawn list {0, 2},
            // the titles are Meas_1 and Meas_2.
            EXPECT_EQ(Chart.Series[n].Title, "Meas_" + std::to_string(n + 1));
        }
        EXPECT_EQ(Drawn, Case.Drawn) << "capture " << int(Case.Capture) << ", kind "
                                     << int(Case.Kind) << ", " << Case.Count << " series";
    }
}

TEST_F(CircleResultsDisplayTest, PolarPointsLeaveEmptyBucketsOutAndShowDeviationsInTheUnit) {
    // The middle bucket is missing in both angle and deviation.
    const TSeriesDataList Series = MakeSeries(
        {{.Smooth = {{2.5, 0.002, 0}, {kMissingValue, kMissingValue, 0}, {7.5, -0.0015, 0}}}});
    const TPolarChartData Chart =
        PolarChartData(Series, pcm_manual, TCircleScreenKind::Axial, Axial);
    ASSERT_EQ(Chart.Series.size(), 1u);
    const auto& Points = Chart.Series[0].Points;
    // Three buckets give only two points because the empty one is dropped.
    ASSERT_EQ(Points.size(), 2u);
    EXPECT_DOUBLE_EQ(Points[0].X, 2.5);
    // The axial screen holds millimetres, so a deviation of 0.002 mm shows as 2.0 µm. The angle
    // passes through unchanged.
    EXPECT_DOUBLE_EQ(Points[0].Y, 2.0);
    EXPECT_DOUBLE_EQ(Points[1].X, 7.5);
    EXPECT_DOUBLE_EQ(Points[1].Y, -1.5);
}

TEST_F(CircleResultsDisplayTest, PolarAxisIsTheLargerExtremeOfAllSeriesTimesOnePointTwo) {
    struct TCase {
        std::vector<TSeriesValues> Series;
        double Expected; // micrometres
    };
    // The axis is 1.2 times the largest absolute extreme of any series, in µm. The first case
    // gives 0.010 mm, which is 10 µm, times 1.2 for 12. The second gives 5 µm times 1.2 for 6. The
    // third gives 20 µm times 1.2 for 24. An empty list gives 0.
    const TCase Cases[] = {
        // The smallest minimum dominates.
        {{{.Min = -0.003, .Max = 0.004}, {.Min = -0.010, .Max = 0.008}}, 12.0},
        // The largest maximum dominates.
        {{{.Min = -0.002, .Max = 0.005}, {.Min = -0.001, .Max = 0.001}}, 6.0},
        // A series the automatic chart does not draw still counts.
        {{{.Min = -0.001, .Max = 0.001}, {.Min = -0.001, .Max = 0.020}, {.Min = 0, .Max = 0}},
         24.0},
        {{}, 0.0},
    };
    for (const TCase& Case : Cases) {
        const TSeriesDataList Series = MakeSeries(Case.Series);
        const TPolarChartData Chart =
            PolarChartData(Series, pcm_auto, TCircleScreenKind::Axial, Axial);
        // The tolerance absorbs the rounding from the mm-to-µm conversion and the factor 1.2.
        EXPECT_NEAR(Chart.AxisMaximum, Case.Expected, 1e-9);
    }
}

TEST_F(CircleResultsDisplayTest, TheFirstSixColoursAreFixedAndLaterOnesAreNeverGreyish) {
    // A fixed seed makes the colours from position 7 on repeat from run to run.
    std::mt19937 Random(7);
    const TRgb Fixed[] = {{255, 0, 0},   {0, 128, 0},   {0, 0, 255},
                          {0, 255, 255}, {255, 0, 255}, {255, 255, 0}};
    for (int Position = 1; Position <= 6; ++Position)
        EXPECT_EQ(SeriesColour(Position, Random), Fixed[Position - 1]) << Position;

    int Distinct = 0;
    // Starts default-constructed, so the first generated colour is compared against that.
    TRgb Previous;
    // Each of 2000 later colours must be dark, with no channel above 154. It must also be
    // coloured, with at least two channels 50 or more apart.
    for (int Position = 7; Position < 2007; ++Position) {
        const TRgb C = SeriesColour(Position, Random);
        EXPECT_LE(std::max({C.R, C.G, C.B}), 154);
        const int Spread =
            std::max({std::abs(C.R - C.G), std::abs(C.G - C.B), std::abs(C.R - C.B)});
        EXPECT_GE(Spread, 50) << int(C.R) << "," << int(C.G) << "," << int(C.B);
        // More than 1900 changes between neighbours show that the generator really varies its
        // output.
        Distinct += C == Previous ? 0 : 1;
        Previous = C;
    }
    EXPECT_GT(Distinct, 1900);
}

TEST_F(CircleResultsDisplayTest, CentresShowInTheDeviationUnitOfEachScreensData) {
    // The same stored 12.5: micrometres on the circular screen, millimetres on the axial.
    const TSeriesDataList Series = MakeSeries({{.XCenter = 12.5, .YCenter = -3.0}});
    // The circular screen shows stored micrometres unchanged. The axial screen turns millimetres
    // into µm, so 12.5 becomes 12500.
    const TCentresChartData OnCircular = CentresChartData(Series, Circular);
    const TCentresChartData OnAxial = CentresChartData(Series, Axial);
    ASSERT_EQ(OnCircular.Series.size(), 1u);
    ASSERT_EQ(OnAxial.Series.size(), 1u);
    EXPECT_EQ(OnCircular.Series[0].Points, (std::vector<TChartPoint>{{12.5, -3.0}}));
    EXPECT_EQ(OnAxial.Series[0].Points, (std::vector<TChartPoint>{{12500.0, -3000.0}}));
    // The axis is 1.2 times the largest absolute coordinate: 1.2 × 12.5 = 15 on the circular
    // screen and 15000 on the axial one.
    EXPECT_DOUBLE_EQ(OnCircular.AxisMaximum, 15.0);
    EXPECT_DOUBLE_EQ(OnAxial.AxisMaximum, 15000.0);
}

TEST_F(CircleResultsDisplayTest, CentresSkipSeriesWithoutPointsAndRoundTheAxisUp) {
    const TSeriesDataList Series = MakeSeries({{.XCenter = 1.0, .YCenter = 2.0},
                                               {.XCenter = 90.0, .HasPoints = false},
                                               {.XCenter = -0.5, .YCenter = -12.6}});
    // The middle series has no points, so its X of 90, which would give an axis of 108, is
    // ignored.
    const TCentresChartData Chart = CentresChartData(Series, Circular);
    ASSERT_EQ(Chart.Series.size(), 2u);
    // Unlike the polar chart, the title follows the series index, so index 2 is Meas_3 even though
    // it is the second chart series.
    EXPECT_EQ(Chart.Series[0].SeriesIndex, 0);
    EXPECT_EQ(Chart.Series[0].Title, "Meas_1");
    EXPECT_EQ(Chart.Series[1].SeriesIndex, 2);
    EXPECT_EQ(Chart.Series[1].Title, "Meas_3");
    // 1.2 x 12.6 = 15.12, rounded up; the series without points does not count.
    EXPECT_DOUBLE_EQ(Chart.AxisMaximum, 16.0);
}

// Centre lists whose lists are told apart by their values: method m holds 10 m + 1 (X) and
// 10 m + 2 (Y) at its first point.
TCentreLists MarkedCentreLists() {
    // Positions are 1000, 2000 and 3000 µm. The values are First, First + 1 and First - 2.
    TCentreLists Lists;
    const auto Fill = [](TPointList& List, double First) {
        List = {{1000.0, First, 0}, {2000.0, First + 1, 0}, {3000.0, First - 2, 0}};
    };
    // Method 0 reads the EP lists, 1 the LSM lists, 2 the MZ lists and 3 the raw XZ/YZ lists. This
    // mapping is what the test at 206 relies on.
    Fill(Lists.EPXZ, 1);
    Fill(Lists.EPYZ, 2);
    Fill(Lists.LSMXZ, 11);
    Fill(Lists.LSMYZ, 12);
    Fill(Lists.MZXZ, 21);
    Fill(Lists.MZYZ, 22);
    Fill(Lists.XZ, 31);
    Fill(Lists.YZ, 32);
    return Lists;
}

TEST_F(CircleResultsDisplayTest, TrajectoriesFollowTheMethodChoiceIncludingRawData) {
    const TCentreLists Lists = MarkedCentreLists();
    for (int Method = 0; Method <= 3; ++Method) {
        // Absolute mode leaves both value limits unset, so the chart scales its axis by itself.
        const TTrajectoryData Data = TrajectoryData(Lists, Method, false, Circular);
        ASSERT_EQ(Data.X.size(), 3u);
        ASSERT_EQ(Data.Y.size(), 3u);
        // Method m must return the lists marked 10 m + 1 (X) and 10 m + 2 (Y).
        EXPECT_DOUBLE_EQ(Data.X[0].Y, 10.0 * Method + 1) << Method;
        EXPECT_DOUBLE_EQ(Data.Y[0].Y, 10.0 * Method + 2) << Method;
        // Positions in micrometres shown in millimetres.
        EXPECT_DOUBLE_EQ(Data.X[2].X, 3.0);
        EXPECT_FALSE(Data.XValueLimit.has_value());
        EXPECT_FALSE(Data.YValueLimit.has_value());
    }
}

TEST_F(CircleResultsDisplayTest, RelativeTrajectoryIsTakenFromTheFirstPointWithASymmetricAxis) {
    TCentreLists Lists;
    Lists.XZ = {{0, 10, 0}, {1000, 7, 0}, {2000, 15, 0}};  // relative -3 ... +5
    Lists.YZ = {{0, -4, 0}, {1000, -10, 0}, {2000, 0, 0}}; // relative -6 ... +4
    // In relative mode every value is taken minus the first one. X 10, 7, 15 becomes 0, -3, 5 at
    // positions 0, 1 and 2 mm.
    const TTrajectoryData Data = TrajectoryData(Lists, 3, true, Circular);
    EXPECT_EQ(Data.X, (std::vector<TChartPoint>{{0, 0}, {1, -3}, {2, 5}}));
    ASSERT_TRUE(Data.XValueLimit.has_value());
    // The limit is the largest absolute relative value: 5 for X. For Y, the values -4, -10, 0
    // become 0, -6, 4, so its limit is 6.
    EXPECT_DOUBLE_EQ(*Data.XValueLimit, 5.0);
    ASSERT_TRUE(Data.YValueLimit.has_value());
    EXPECT_DOUBLE_EQ(*Data.YValueLimit, 6.0);
}

TEST_F(CircleResultsDisplayTest, RelativeTrajectoryOfOnePointDrawsNothing) {
    TCentreLists Lists;
    Lists.XZ = {{0, 10, 0}};
    Lists.YZ = {{0, 10, 0}};
    // A single point has nothing to be relative to, so nothing is drawn.
    const TTrajectoryData Relative = TrajectoryData(Lists, 3, true, Circular);
    EXPECT_TRUE(Relative.X.empty());
    EXPECT_TRUE(Relative.Y.empty());
    const TTrajectoryData Absolute = TrajectoryData(Lists, 3, false, Circular);
    // The absolute view still shows the single point, with its position 0 µm as 0 mm.
    EXPECT_EQ(Absolute.X, (std::vector<TChartPoint>{{0, 10}}));
}

TEST_F(CircleResultsDisplayTest, ResultGridHasTheTranslatedHeaderAndOneRowPerSeries) {
    // The comma must appear in every number of the grid.
    SetDecimalSeparator(',');
    // Each centre coordinate as "value ± U", U twice the standard uncertainty with two
    // significant digits, the value to U's last decimal but never fewer than the column's one.
    const TSeriesDataList Series = MakeSeries({{.XCenter = 0.0125,
                                                .YCenter = -0.003,
                                                .Z = 150.0,
                                                .Range = 0.0042,
                                                .XCenterU = 0.00035,
                                                .YCenterU = 0.0012},
                                               {.XCenter = 0.0, .YCenter = 0.0011, .Z = -20.5}});
    // Row one traced: X is 0.0125 mm, or 12.5 µm. U = 2 × 0.00035 mm = 0.70 µm, which needs two
    // decimals, giving 12,50 ± 0,70. Y is -3 µm with U = 2.4 µm, which needs one decimal. The
    // range is 4.2 µm and the position is 150 mm with four decimals.
    const TTextGrid Grid = ResultGrid(Series, Axial, English);
    const TTextGrid Expected = {
        {"Nr", "Tool position [mm]", "Tool axis 1 error [\u00B5m]\n\u00B1 U (k = 2)",
         "Tool axis 2 error [\u00B5m]\n\u00B1 U (k = 2)", "Circular deviation [\u00B5m]"},
        {"1", "150,0000", "12,50 \u00B1 0,70", "-3,0 \u00B1 2,4", "4,2"},
        {"2", "-20,5000", "0,0 \u00B1 0,0", "1,1 \u00B1 0,0", "0,0"},
    };
    // Row two has zero uncertainties, which still print as "± 0,0" at the column's one decimal.
    EXPECT_EQ(Grid, Expected);
    // The circular screen's data are micrometres already; a small U gets its own decimals.
    const TSeriesDataList Micro =
        MakeSeries({{.XCenter = 3.0, .YCenter = 1.23456, .XCenterU = 0.25, .YCenterU = 0.0021}});
    // Index 1 is the first data row. U = 2 × 0.0021 = 0.0042 needs four decimals, so Y prints as
    // 1,2346. The position 0 prints with three decimals on this screen.
    EXPECT_EQ(ResultGrid(Micro, Circular, English)[1],
              (std::vector<std::string>{"1", "0,000", "3,00 \u00B1 0,50", "1,2346 \u00B1 0,0042",
                                        "0,0"}));
}

TEST_F(CircleResultsDisplayTest, ResultLabelWritesTiltsInMillimetresPerMetreWithThreeDecimals) {
    SetDecimalSeparator(',');
    // The micrometre converter's extended table would give mm/m four decimals; the label
    // keeps three.
    Micrometres.SetExtendedPrecision(true);
    // The last three fields, left empty, are the uncertainties. Each tilt shows as tan(t) × 1000
    // mm/m, so atan(0.0012346) becomes 1.2346, rounded to 1,235.
    const TCircleTilts Tilts{0.002, -0.0005, std::atan(0.0012346), {}, {}, {}};
    const std::string Plain = "Total error 2,000 mm/m\nTool axis 1 error -0,500 mm/m\nTool axis 2 "
                              "error 1,235 mm/m";
    EXPECT_EQ(ResultLabelText(Tilts, false, Circular, English), Plain);
    // The axial screen's converter gives the same text, so the label does not depend on the
    // screen's data unit.
    EXPECT_EQ(ResultLabelText(Tilts, false, Axial, English), Plain);
    // Averaging adds a fourth line after the three tilts.
    EXPECT_EQ(ResultLabelText(Tilts, true, Circular, English),
              Plain + "\nAveraging applied: Y scaled to the X extent");
}

// Each tilt with its expanded uncertainty: U = 2 u (1 + tan^2 t) x 1000 in mm/m, as
// "value ± U mm/m (k = 2)" with two digits of U; the same in another slope unit. Without
// uncertainties the tilts stand alone.
TEST_F(CircleResultsDisplayTest, ResultLabelPutsTheExpandedUncertaintyBesideEachTilt) {
    SetDecimalSeparator(',');
    // The decimals are the more of three and those of U to two significant digits. For the total,
    // U = 2 × 1e-4 × 1000 = 0.20, which shows as 0,200. For axis 1, U = 0.0050, so the tilt also
    // gets four decimals: -0,5000. For axis 2, tan = 0.5 gives 500,000 ± 0,500.
    TCircleTilts Tilts{0.002, -0.0005, std::atan(0.5), 1e-4, 2.5e-6, 2e-4};
    EXPECT_EQ(ResultLabelText(Tilts, false, Axial, English),
              "Total error 2,000 \u00B1 0,200 mm/m (k = 2)\n"
              "Tool axis 1 error -0,5000 \u00B1 0,0050 mm/m (k = 2)\n"
              "Tool axis 2 error 500,000 \u00B1 0,500 mm/m (k = 2)");
    // 2 × 2e-4 × (1 + 0.25) × 1000 = 0.5.
    EXPECT_NEAR(TiltUncertaintyMmPerM(std::atan(0.5), 2e-4), 0.5, 1e-12);
    const TCircleDisplayUnits PerMetre{&Millimetres, TUnit::_mm, TUnit::_um, TUnit::_umPerM};
    // In µm/m, tan(0.002) × 1e6 = 2000.0027 shows as 2000,003. The uncertainty 2 × 1e-4 × (1 +
    // 4e-6) × 1e6 = 200.0008 shows as 200,001.
    const std::string Text = ResultLabelText(Tilts, false, PerMetre, English);
    // The unit text is taken from the converter, not written out, so the test follows its
    // spelling.
    const std::string PerM = Millimetres.UnitToStr(TUnit::_umPerM);
    EXPECT_EQ(Text.substr(0, Text.find('\n')),
              "Total error 2000,003 \u00B1 200,001 " + PerM + " (k = 2)");
    // Once all three uncertainties are cleared, no "±" may appear anywhere in the label.
    Tilts.TotalU = Tilts.XU = Tilts.YU = std::nullopt;
    EXPECT_EQ(ResultLabelText(Tilts, false, Axial, English).find("\u00B1"), std::string::npos);
}

TEST_F(CircleResultsDisplayTest, ErrorZoneHoldsTheExtremesAtEachIndexOnTheFirstSeriesAngles) {
    const std::vector<TPolarSeriesData> Series = {
        {0, "Meas_1", {{0, 1.0}, {90, -2.0}, {180, 3.0}}},
        {1, "Meas_2", {{1, 4.0}, {91, -5.0}, {181, 0.5}}},
        {2, "Meas_3", {{2, -1.0}, {92, 0.0}}},
    };
    // Angles come from the first series. At each index the band holds the smallest and largest
    // value among the series that reach that index. Index 0 gives -1 and 4. At index 2 the third
    // series has no point, so the band is 0.5 to 3.0.
    const TErrorZone Zone = ErrorZoneBand(Series);
    EXPECT_EQ(Zone.Lower, (std::vector<TChartPoint>{{0, -1.0}, {90, -5.0}, {180, 0.5}}));
    EXPECT_EQ(Zone.Upper, (std::vector<TChartPoint>{{0, 4.0}, {90, 0.0}, {180, 3.0}}));

    // An empty input gives empty bands.
    const TErrorZone None = ErrorZoneBand({});
    EXPECT_TRUE(None.Lower.empty());
    EXPECT_TRUE(None.Upper.empty());
}

} // namespace
} // namespace kyr5
