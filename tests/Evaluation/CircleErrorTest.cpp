// Circle error evaluation of series and the angular smoothing.
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <numbers>
#include <vector>

#include "Common/Markers.h"
#include "Evaluation/CircleErrorMeasurement.h"

namespace kyr5 {
namespace {

using TPoints = std::vector<TDPoint3D>;

// Places Count points at equal angles a = 2*pi*i/Count from +X, so Count 4 gives 0, pi/2, pi and
// 3*pi/2. Each point sits at radius R, plus Bump(a) when a bump is given, at height Z.
TPoints Circle(double Cx, double Cy, double R, double Z, int Count,
               double (*Bump)(double) = nullptr) {
    TPoints points;
    for (int i = 0; i < Count; ++i) {
        const double a = 2 * std::numbers::pi * i / Count;
        const double r = R + (Bump ? Bump(a) : 0.0);
        points.emplace_back(Cx + r * std::cos(a), Cy + r * std::sin(a), Z);
    }
    return points;
}

// Adds the points in the given order to a new series.
std::unique_ptr<TSeriesData> Series(const TPoints& Points) {
    auto series = std::make_unique<TSeriesData>();
    for (const TDPoint3D& P : Points) {
        series->AddPoint(P);
    }
    return series;
}

TEST(CircleSmoother, BucketsAndFilling) {
    TCircleSmoother smoother;
    // 5 degree buckets: 5.0 still falls into bucket 1, 5.0001 into bucket 2.
    ASSERT_TRUE(
        smoother.smoothCircle(TPoints{{5.0, 1.0, 0}, {5.0001, 3.0, 0}, {0.0, 2.0, 0}}, 5.0));
    // 360 / 5 = 72 buckets.
    EXPECT_EQ(smoother.BucketNumber(), 72);
    EXPECT_NEAR(smoother.BucketRangeRad(), 2 * std::numbers::pi / 72, 1e-15);
    const TPoints& smooth = smoother.SmoothErrorList();
    ASSERT_EQ(smooth.size(), 72u);
    EXPECT_EQ(smooth[0], TDPoint3D(2.5, 1.5, 0)); // 5.0 and 0.0 (raised to bucket 1)
    EXPECT_EQ(smooth[1], TDPoint3D(7.5, 3.0, 0));
    // Empty buckets are filled from the two filled ones, so min and max are the bucket means 1.5
    // and 3.0, and the absolute deviation is their difference.
    EXPECT_EQ(smoother.MinValue(), 1.5);
    EXPECT_EQ(smoother.MaxValue(), 3.0);
    EXPECT_EQ(smoother.AbsoluteDeviation(), 1.5);

    // Two non-empty buckets, 10 and 40 of 72: 11-39 take bucket 40, 41-72 and 1-9 bucket 10.
    ASSERT_TRUE(smoother.smoothCircle(TPoints{{48.0, -1.0, 0}, {198.0, 4.0, 0}}, 5.0));
    for (int k = 1; k <= 72; ++k) {
        const TDPoint3D expected =
            k > 10 && k <= 40 ? TDPoint3D(197.5, 4.0, 0) : TDPoint3D(47.5, -1.0, 0);
        EXPECT_EQ(smoother.SmoothErrorList()[k - 1], expected) << "bucket " << k;
    }
    // One-degree buckets; angles beyond the last bucket are lowered into it.
    ASSERT_TRUE(smoother.smoothCircle(TPoints{{360.0, 1.0, 0}, {400.0, 2.0, 0}}, 360));
    EXPECT_EQ(smoother.SmoothErrorList().size(), 360u);
    // 360 and 400 both end in the last bucket, whose Y is their mean (1 + 2) / 2.
    EXPECT_EQ(smoother.SmoothErrorList()[359], TDPoint3D(359.5, 1.5, 0));
    // 360 / 7 = 51.4 rounds to 51 buckets of 7 degrees.
    ASSERT_TRUE(smoother.smoothCircle(TPoints{{1.0, 1.0, 0}}, 7.0));
    EXPECT_EQ(smoother.BucketNumber(), 51);
}

TEST(CircleSmoother, InvalidInputIsReported) {
    TCircleSmoother smoother;
    const double nan = std::nan("");
    EXPECT_FALSE(smoother.smoothCircle(TPoints{}, 5.0)); // would never find a filled bucket
    EXPECT_EQ(smoother.LastError(), TEvaluationError::_ee_empty);
    // Each rejected width is zero, negative, NaN, too wide for the circle, or so narrow that the
    // bucket count would be enormous.
    for (const double width : {0.0, -5.0, nan, 1000.0, 1e-300}) {
        EXPECT_FALSE(smoother.smoothCircle(TPoints{{1, 1, 0}}, width)) << width;
        EXPECT_EQ(smoother.LastError(), TEvaluationError::_ee_invalid_parameter);
        // A failed call leaves the list empty rather than keeping the previous result.
        EXPECT_TRUE(smoother.SmoothErrorList().empty());
    }
    EXPECT_FALSE(smoother.smoothCircle(TPoints{{1, 1, 0}}, 0));
    // A NaN coordinate is rejected before any bucketing.
    EXPECT_FALSE(smoother.smoothCircle(TPoints{{nan, 1, 0}}, 5.0));
    EXPECT_EQ(smoother.LastError(), TEvaluationError::_ee_not_finite_input);
    // Finite deviations whose bucket sum or range overflows give no result, not infinity.
    const double huge = 1.5e308;
    for (const TPoints& points :
         {TPoints{{1, huge, 0}, {2, huge, 0}}, TPoints{{1, huge, 0}, {100, -huge, 0}}}) {
        EXPECT_FALSE(smoother.smoothCircle(points, 5.0));
        EXPECT_EQ(smoother.LastError(), TEvaluationError::_ee_not_finite_result);
    }
}

TEST(CircleErrorMeasurement, ExactCircleHasNoDeviation) {
    TSeriesDataList list;
    // 720 points, radius 100, centre (10, 20), height 5.
    list.push_back(Series(Circle(10, 20, 100, 5, 720)));
    TCircleErrorMeasurement evaluation;
    evaluation.SetSeriesData(&list);
    ASSERT_TRUE(evaluation.evaluateDataForAllSeries());
    const TSeriesData& s = *list[0];
    EXPECT_NEAR(s.Radius, 100.0, 1e-12);
    EXPECT_NEAR(s.XCenter, 10.0, 1e-12);
    EXPECT_NEAR(s.YCenter, 20.0, 1e-12);
    EXPECT_EQ(s.Z, 5.0);
    EXPECT_NEAR(s.MaxDeviation, 0.0, 1e-12);
    EXPECT_NEAR(s.MinDeviation, 0.0, 1e-12);
    EXPECT_NEAR(s.AbsoluteDeviationSmoothed(), 0.0, 1e-12);
    // Without SetAngleRangeToSmooth the list has 72 buckets, the same as a width of 5 degrees.
    ASSERT_EQ(s.SmoothErrorList().size(), 72u);
    for (const TDPoint3D& P : s.SmoothErrorList()) {
        EXPECT_NEAR(P.Y, 0.0, 1e-12);
    }
    // One polar error per input point.
    ASSERT_EQ(s.ErrorCoordinatesinPolarDetectorList().size(), 720u);
    for (std::size_t i = 1; i < 720; ++i) {
        EXPECT_LE(s.ErrorCoordinatesinPolarDetectorList()[i - 1].X,
                  s.ErrorCoordinatesinPolarDetectorList()[i].X); // sorted by angle
    }
    // One centre per evaluated series.
    EXPECT_EQ(evaluation.CentersAndZ().size(), 1u);
}

TEST(CircleErrorMeasurement, AnglesRunFromMinusX) {
    TSeriesDataList list;
    // Four points 100 away from (10, 20) along +X, +Y, -X and -Y. The result is sorted by angle,
    // counted counter-clockwise from -X, with -X itself given 360 rather than 0. The -Y point
    // therefore comes first.
    list.push_back(Series({{110, 20, 0}, {10, 120, 0}, {-90, 20, 0}, {10, -80, 0}}));
    TCircleErrorMeasurement evaluation;
    evaluation.SetSeriesData(&list);
    ASSERT_TRUE(evaluation.evaluateDataForOneSeries(0));
    EXPECT_EQ(evaluation.XCenter(), 10.0);
    EXPECT_EQ(evaluation.YCenter(), 20.0);
    const TPoints& errors = evaluation.ErrorCoordinatesInPolarDetectorList();
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_EQ(errors[0].X, 90.0);  // dx = 0, dy < 0
    EXPECT_EQ(errors[1].X, 180.0); // dx > 0, dy = 0
    EXPECT_EQ(errors[2].X, 270.0); // dx = 0, dy > 0
    EXPECT_EQ(errors[3].X, 360.0); // dx < 0, dy = 0
}

TEST(CircleErrorMeasurement, ExtremesAndTheirAngles) {
    // A bump outward at 0 rad (angle 180) and a dent at pi (angle 360).
    const auto bump = [](double a) { return 0.5 * std::cos(a); };
    TSeriesDataList list;
    // 360 points of radius 50 + 0.5*cos(a), centred on the origin.
    list.push_back(Series(Circle(0, 0, 50, 0, 360, +bump)));
    TCircleErrorMeasurement evaluation;
    evaluation.SetSeriesData(&list);
    // One-degree buckets, hence 360 smoothed entries.
    evaluation.SetAngleRangeToSmooth(1.0);
    ASSERT_TRUE(evaluation.evaluateDataForOneSeries(0));
    const TSeriesData& s = *list[0];
    // The Hyper fit absorbs a pure first harmonic as a centre shift of 0.5.
    EXPECT_NEAR(s.XCenter, 0.5, 1e-3);
    EXPECT_EQ(s.SmoothErrorList().size(), 360u);
    // A smoothed value is a bucket mean, so it cannot pass the raw extreme; 1e-12 allows for
    // rounding.
    EXPECT_GE(s.MaxDeviation, s.MaxDeviationSmoothed() - 1e-12);
    EXPECT_LE(s.MinDeviation, s.MinDeviationSmoothed() + 1e-12);
    const TPoints& errors = s.ErrorCoordinatesinPolarDetectorList();
    double maxDev = -1e9, angleMax = 0;
    // The strict comparison keeps the first angle on ties, which is why exact equality with
    // AngleForMaxDeviation is expected.
    for (const TDPoint3D& P : errors) {
        if (P.Y > maxDev) {
            maxDev = P.Y;
            angleMax = P.X;
        }
    }
    EXPECT_EQ(s.MaxDeviation, maxDev);
    EXPECT_EQ(s.AngleForMaxDeviation, angleMax);
}

TEST(CircleErrorMeasurement, CentreTrendAcrossSeries) {
    TSeriesDataList list;
    for (int k = 0; k < 4; ++k) {
        const double z = 100.0 * k;
        // Centres at (0.01*z, -0.02*z) for z = 0, 100, 200 and 300, each of radius 1.5.
        list.push_back(Series(Circle(0.01 * z, -0.02 * z, 1.5, z, 100)));
    }
    list[2]->SetIsValid(false); // an invalid series contributes no centre
    TCircleErrorMeasurement evaluation;
    evaluation.SetSeriesData(&list);
    ASSERT_TRUE(evaluation.evaluateDataForAllSeries());
    EXPECT_EQ(evaluation.CentersAndZ().size(), 3u);
    // The XZ list still has four entries, although the invalid series gives no centre.
    EXPECT_EQ(evaluation.XZPointList().size(), 4u);
    // 0.01 mm per mm is 10 mm per m; Y gives -20; together sqrt(10^2 + 20^2) = sqrt(500), about
    // 22.36.
    EXPECT_NEAR(evaluation.XSlopeInMMOverM(), 10.0, 1e-9);
    EXPECT_NEAR(evaluation.YSlopeInMMOverM(), -20.0, 1e-9);
    EXPECT_NEAR(evaluation.SlopeInMMOverM(), std::sqrt(500.0), 1e-9);
    // The angle of that slope over 1000 mm of height.
    EXPECT_NEAR(evaluation.SlopeInDegrees(),
                std::atan(std::sqrt(500.0) / 1000) * 180 / std::numbers::pi, 1e-12);
    EXPECT_NEAR(evaluation.SlopeInRadians(), std::atan(std::sqrt(500.0) / 1000), 1e-12);
    // The fitted line starts at the origin because the z = 0 centre is (0, 0).
    EXPECT_EQ(evaluation.XZFittedPointList().front(), TDPoint3D(0, 0, 0));

    evaluation.clearData();
    EXPECT_TRUE(evaluation.CentersAndZ().empty());
    // clearData also resets the trend to 0.
    EXPECT_EQ(evaluation.SlopeInMMOverM(), 0.0);
}

TEST(CircleErrorMeasurement, FailuresAreReportedWithTheSeries) {
    TSeriesDataList list;
    list.push_back(Series(Circle(0, 0, 1, 0, 50)));
    list.push_back(Series({{0, 0, 10}, {1, 1, 10}}));             // too few points
    list.push_back(Series({{0, 0, 20}, {1, 1, 20}, {2, 2, 20}})); // collinear
    TCircleErrorMeasurement evaluation;
    evaluation.SetSeriesData(&list);
    // The all-series call stops at the first failing series, index 1, and reports that index and
    // its error.
    EXPECT_FALSE(evaluation.evaluateDataForAllSeries());
    EXPECT_EQ(evaluation.FailedSeries(), 1);
    EXPECT_EQ(evaluation.LastError(), TEvaluationError::_ee_too_few_points);
    EXPECT_NEAR(list[0]->Radius, 1.0, 1e-12); // evaluated before the failure

    // One series with fewer than three points is skipped without a change.
    evaluation.clearData();
    // Unlike the all-series call, a single series with fewer than three points returns true and
    // adds no centre.
    EXPECT_TRUE(evaluation.evaluateDataForOneSeries(1));
    EXPECT_TRUE(evaluation.CentersAndZ().empty());
    EXPECT_FALSE(evaluation.evaluateDataForOneSeries(2));
    EXPECT_EQ(evaluation.LastError(), TEvaluationError::_ee_collinear);
    // Index 3 is past the three series in the list.
    EXPECT_FALSE(evaluation.evaluateDataForOneSeries(3));
    EXPECT_EQ(evaluation.LastError(), TEvaluationError::_ee_index_out_of_range);
    // A negative index is rejected as well.
    EXPECT_FALSE(evaluation.rotateAndEvaluateDataForOneSeries(0.0, -1));

    // Centres all at one Z have no trend.
    TSeriesDataList same;
    same.push_back(Series(Circle(0, 0, 1, 5, 50)));
    same.push_back(Series(Circle(1, 0, 1, 5, 50)));
    evaluation.SetSeriesData(&same);
    evaluation.clearData();
    // Two centres at the same Z give no line, so the error belongs to the trend and FailedSeries
    // is -1, not a series index.
    EXPECT_FALSE(evaluation.evaluateDataForAllSeries());
    EXPECT_EQ(evaluation.FailedSeries(), -1);
    EXPECT_EQ(evaluation.LastError(), TEvaluationError::_ee_equal_x);
    // The slope stays finite after the failed trend fit.
    EXPECT_TRUE(std::isfinite(evaluation.SlopeInMMOverM()));
}

TEST(CircleErrorMeasurement, RotationUsesTheMeasuredRoll) {
    TSeriesDataList list;
    // A circle of radius 10 centred at (100, 0), 90 points.
    list.push_back(Series(Circle(100, 0, 10, 0, 90)));
    TCircleErrorMeasurement evaluation;
    evaluation.SetSeriesData(&list);
    // Roll not measured: the rotation is the requested angle (counter-clockwise).
    ASSERT_EQ(list[0]->Roll(), kMissingValue);
    // A 90 degree counter-clockwise turn moves the centre from (100, 0) to (0, 100).
    ASSERT_TRUE(evaluation.rotateAndEvaluateDataForOneSeries(90.0, 0));
    EXPECT_NEAR(list[0]->XCenter, 0.0, 1e-9);
    EXPECT_NEAR(list[0]->YCenter, 100.0, 1e-9);
    // The rotation works on a copy; the raw points stay as measured.
    EXPECT_EQ(list[0]->PointListXYZRaw().front(), TDPoint3D(110, 0, 0)); // raw kept
    // A measured roll of 30 degrees is taken off: 90 - 30.
    list[0]->SetRoll(30.0);
    ASSERT_TRUE(evaluation.rotateAndEvaluateDataForOneSeries(90.0, 0));
    // 90 - 30 = 60 degrees, so the centre moves to (50, 86.6).
    EXPECT_NEAR(list[0]->XCenter, 100 * std::cos(std::numbers::pi / 3), 1e-9);
    EXPECT_NEAR(list[0]->YCenter, 100 * std::sin(std::numbers::pi / 3), 1e-9);
    // The missing-value angle counts as 0: rotation by minus the roll.
    ASSERT_TRUE(evaluation.rotateAndEvaluateDataForOneSeries(kMissingValue, 0));
    EXPECT_NEAR(list[0]->YCenter, -50.0, 1e-9);

    evaluation.compensateCenterCoordinates(1.0, 2.0, kMissingValue);
    // With the missing-value angle the given coordinates are kept unchanged.
    EXPECT_EQ(evaluation.XCenterCompensated(), 1.0);
    EXPECT_EQ(evaluation.YCenterCompensated(), 2.0);
    evaluation.compensateCenterCoordinates(1.0, 0.0, 90.0);
    // With 90 the point (1, 0) ends at Y = -1, a quarter turn clockwise.
    EXPECT_NEAR(evaluation.YCenterCompensated(), -1.0, 1e-15);
}

TEST(CircleErrorMeasurement, RndtModeRescalesY) {
    TCircleErrorMeasurement evaluation;
    TPoints ellipse = {{-2, 0, 0}, {2, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    // The X extent is 4 and the Y extent 2, so Y is scaled by 2: 1 becomes 2 and -1 becomes -2.
    ASSERT_TRUE(evaluation.NormalizeYAxis(ellipse));
    EXPECT_EQ(ellipse[2].Y, 2.0);
    EXPECT_EQ(ellipse[3].Y, -2.0);
    TPoints flat = {{0, 1, 0}, {1, 1, 0}, {2, 1, 0}};
    // A zero Y extent cannot be scaled; the call returns false and leaves the points untouched.
    EXPECT_FALSE(evaluation.NormalizeYAxis(flat));
    EXPECT_EQ(flat[0].Y, 1.0);

    TSeriesDataList list;
    // The same ellipse shifted by 5 in Y.
    list.push_back(Series({{-2, 5, 0}, {2, 5, 0}, {0, 6, 0}, {0, 4, 0}}));
    evaluation.SetSeriesData(&list);
    evaluation.SetRndtMode(true);
    ASSERT_TRUE(evaluation.evaluateDataForOneSeries(0));
    // After scaling, the fitted radius is half the X extent of 4.
    EXPECT_NEAR(list[0]->Radius, 2.0, 1e-12); // Y extent now equals the X extent
    list.push_back(Series({{0, 1, 0}, {1, 1, 0}, {2, 1, 0}}));
    // In rndt mode, a series with zero Y extent fails with _ee_zero_extent.
    EXPECT_FALSE(evaluation.evaluateDataForOneSeries(1));
    EXPECT_EQ(evaluation.LastError(), TEvaluationError::_ee_zero_extent);
}

} // namespace
} // namespace kyr5
