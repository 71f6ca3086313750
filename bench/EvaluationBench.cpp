// Timing of the evaluation mathematics on large inputs.
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "Evaluation/CircleErrorMeasurement.h"
#include "Evaluation/CircleFitter.h"
#include "Evaluation/EndedPointsMethod.h"
#include "Evaluation/LeastSquareMethod.h"
#include "Evaluation/MinZone2D.h"
#include "Evaluation/StraightnessSimulation.h"

namespace {

using namespace kyr5;

// A straightness-like profile: positions over a metre, micrometre noise around a slope.
std::vector<TDPoint3D> Profile(std::size_t Count) {
    // A fixed seed gives the same profile on every run, so timings can be compared between runs.
    std::mt19937_64 random(1);
    std::normal_distribution<double> noise(0.0, 0.002);
    std::vector<TDPoint3D> points;
    points.reserve(Count);
    for (std::size_t i = 0; i < Count; ++i) {
        // x runs from 0 up to just under 1000; for 10^6 points the last x is 999.999.
        const double x = 1000.0 * static_cast<double>(i) / static_cast<double>(Count);
        // y rises by 2e-5 per unit of x, which is 0.02 over the full length, with noise of
        // standard deviation 0.002; z repeats x.
        points.emplace_back(x, 0.01 + 2e-5 * x + noise(random), x);
    }
    return points;
}

// Detector points on a noisy circle of 1.5 mm radius.
std::vector<TDPoint3D> NoisyCircle(std::size_t Count) {
    std::mt19937_64 random(2);
    std::normal_distribution<double> noise(0.0, 0.001);
    std::vector<TDPoint3D> points;
    points.reserve(Count);
    for (std::size_t i = 0; i < Count; ++i) {
        // The angle goes from 0 up to just under 2π. The centre is (0.2, -0.3), and each radius is
        // scattered with a standard deviation of 0.001.
        const double a = 2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(Count);
        const double r = 1.5 + noise(random);
        points.emplace_back(0.2 + r * std::cos(a), -0.3 + r * std::sin(a), 50.0);
    }
    return points;
}

void BM_LeastSquares(benchmark::State& state) {
    // The points are generated before the loop, so only the evaluation is timed.
    const auto points = Profile(1000000);
    TLeastSquareMethod lsm;
    for (auto _ : state) {
        // Init is called again in every iteration before run, so each run starts from the full
        // profile, and initialisation is included in the timing.
        lsm.Init(points);
        benchmark::DoNotOptimize(lsm.run());
    }
}
BENCHMARK(BM_LeastSquares)->Unit(benchmark::kMillisecond);

void BM_EndPoints(benchmark::State& state) {
    const auto points = Profile(1000000);
    for (auto _ : state) {
        // Here the method object is constructed inside the loop, so its construction is timed as
        // well.
        TEndedPointsMethod ep;
        ep.init(points);
        benchmark::DoNotOptimize(ep.run());
    }
}
BENCHMARK(BM_EndPoints)->Unit(benchmark::kMillisecond);

// The body is instantiated once for each fitting member function, and Name gives each instance a
// readable name.
template <bool (TCircleFitter::*Fit)(const std::vector<TDPoint3D>&)>
void BM_CircleFit(benchmark::State& state) {
    const auto points = NoisyCircle(1000000);
    TCircleFitter fitter;
    for (auto _ : state) {
        // A single fitter is reused for all iterations.
        benchmark::DoNotOptimize((fitter.*Fit)(points));
    }
}
BENCHMARK(BM_CircleFit<&TCircleFitter::circleFittingKasa>)
    ->Name("BM_CircleFitKasa")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CircleFit<&TCircleFitter::circleFittingPratt>)
    ->Name("BM_CircleFitPratt")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CircleFit<&TCircleFitter::circleFittingTaubin>)
    ->Name("BM_CircleFitTaubin")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CircleFit<&TCircleFitter::circleFittingHyper>)
    ->Name("BM_CircleFitHyper")
    ->Unit(benchmark::kMillisecond);

void BM_MinZoneRandom(benchmark::State& state) {
    std::mt19937_64 random(3);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    // The benchmark uses 10^6 points spread uniformly over the square [-1, 1) × [-1, 1).
    std::vector<TDoubleCoord> points(1000000);
    for (auto& p : points) {
        p = {u(random), u(random)};
    }
    // The zone is given a pointer to points, so points must outlive zone; they are declared first
    // for that reason.
    TMinZone2D zone(&points);
    for (auto _ : state) {
        benchmark::DoNotOptimize(zone.Calculate());
    }
    // The hull size is read after the loop and reported as a counter.
    state.counters["hull"] = static_cast<double>(zone.ConvexHull().ConvexHullPointList().size());
}
BENCHMARK(BM_MinZoneRandom)->Unit(benchmark::kMillisecond);

// Every point on the hull: the literal edge-by-edge search would be quadratic here.
void BM_MinZoneConvexArc(benchmark::State& state) {
    std::vector<TDoubleCoord> points;
    const int n = 100000;
    for (int i = 0; i < n; ++i) {
        // a runs from 0 to π inclusive, giving a half ellipse with semi-axes 100 and 40 on which
        // every point is convex.
        const double a = std::numbers::pi * i / (n - 1);
        points.push_back({100.0 * std::cos(a), 40.0 * std::sin(a)});
    }
    TMinZone2D zone(&points);
    for (auto _ : state) {
        benchmark::DoNotOptimize(zone.Calculate());
    }
    state.counters["hull"] = static_cast<double>(zone.ConvexHull().ConvexHullPointList().size());
}
BENCHMARK(BM_MinZoneConvexArc)->Unit(benchmark::kMillisecond);

void BM_CircleErrorOneDegree(benchmark::State& state) {
    TSeriesDataList list;
    // The evaluation keeps a pointer to this list, so the list is declared before the evaluation
    // and outlives it.
    list.push_back(std::make_unique<TSeriesData>());
    list.back()->PointListXYZ() = NoisyCircle(1000000);
    TCircleErrorMeasurement evaluation;
    evaluation.SetSeriesData(&list);
    evaluation.SetAngleRangeToSmooth(1.0);
    for (auto _ : state) {
        // The results of the previous iteration are cleared before series 0 is evaluated again.
        evaluation.clearData();
        benchmark::DoNotOptimize(evaluation.evaluateDataForOneSeries(0));
    }
}
BENCHMARK(BM_CircleErrorOneDegree)->Unit(benchmark::kMillisecond);

// The straightness's simulated uncertainty, as the straightness screen computes it per
// profile after a run, for 101, 1000 and 20000 points (fewer draws), by each reference line.
void BM_StraightnessSimulation(benchmark::State& state) {
    const auto points = Profile(static_cast<std::size_t>(state.range(1)));
    // range(0) is used directly as the TLineReference value, so the arguments 0, 1 and 2 select
    // three enumerators.
    const auto Method = static_cast<TLineReference>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(SimulateStraightness(Method, points, 0.002));
}
// The product of the arguments gives nine runs: each of the three methods at each of the three
// point counts.
BENCHMARK(BM_StraightnessSimulation)
    ->ArgsProduct({{0, 1, 2}, {101, 1000, 20000}})
    ->ArgNames({"method", "points"})
    ->Unit(benchmark::kMillisecond);

} // namespace
