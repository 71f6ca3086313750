// Redraw of the polar runout chart: 20 series of 3600 points set and rendered at 1280 x 720.
#include <benchmark/benchmark.h>
#include <cmath>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "Measurement/qt/PolarRunoutChart.h"

namespace {

// Count series of Points points each: a slightly oval, wavy runout of a few micrometres.
kyr5::TPolarChartData RunoutData(int Count, int Points, double Phase) {
    // Each series gets its own index and a one-based title, so series 0 is titled "Meas_1".
    kyr5::TPolarChartData data;
    // The largest radius stays below this axis maximum: for s = 19 it is at most 2.0 + 1.9 + 1 +
    // 0.3 = 5.2.
    data.AxisMaximum = 6.0;
    for (int s = 0; s < Count; ++s) {
        kyr5::TPolarSeriesData series;
        series.SeriesIndex = s;
        series.Title = "Meas_" + std::to_string(s + 1);
        series.Points.reserve(static_cast<std::size_t>(Points));
        for (int i = 0; i < Points; ++i) {
            // The angles are evenly spaced from 0 up to just under 360 degrees; with 3600 points
            // the step is 0.1 degree, so i = 900 gives 90.
            const double angle = 360.0 * i / Points;
            const double radians = angle * M_PI / 180.0;
            // The base radius grows by 0.1 per series, cos(2θ + Phase) makes the oval and
            // 0.3·sin(7θ) adds seven waves; for s = 0 the radius therefore lies between about 0.7
            // and 3.3.
            series.Points.push_back({angle, 2.0 + 0.1 * s + std::cos(2 * radians + Phase) +
                                                0.3 * std::sin(7 * radians)});
        }
        data.Series.push_back(std::move(series));
    }
    return data;
}

// A chart laid out as on screen but never shown: the render needs a real geometry.
struct TShownChart {
    kyr5::TChartRotation Rotation;
    // The chart is built with a reference to Rotation, so Rotation must stay declared before Chart
    // and is therefore constructed first.
    kyr5::TPolarRunoutChart Chart{Rotation};
    // The image has the same size as the chart, so the chart is rendered at 1280 x 720 without any
    // scaling.
    QImage Image{1280, 720, QImage::Format_ARGB32_Premultiplied};

    TShownChart() {
        // The widget is shown so that it gets a real layout, but it never appears on screen.
        Chart.setAttribute(Qt::WA_DontShowOnScreen);
        Chart.resize(Image.size());
        Chart.show();
        // The pending show and resize events are delivered here, so the geometry is final before
        // the first render.
        QCoreApplication::processEvents();
    }
    void Render() {
        // Ending the painter before reading the bits makes sure the painting has finished.
        QPainter painter(&Image);
        Chart.render(&painter);
        painter.end();
        // Reading the pixels keeps the render from being optimised away.
        benchmark::DoNotOptimize(Image.constBits());
    }
};

// Two data sets in turn, so every redraw changes every point.
void RedrawBench(benchmark::State& state, bool setData, bool render) {
    const int count = static_cast<int>(state.range(0));
    const int points = static_cast<int>(state.range(1));
    TShownChart shown;
    // The two sets differ only in a phase of 0.5 rad, so switching between them moves every point.
    const kyr5::TPolarChartData data[2] = {RunoutData(count, points, 0.0),
                                           RunoutData(count, points, 0.5)};
    // Data is set before the loop, so the render-only run still draws 20 series; the first timed
    // set then switches to data[0].
    shown.Chart.SetData(data[1], false);
    int turn = 0;
    for (auto _ : state) {
        if (setData) {
            shown.Chart.SetData(data[turn], false);
            // turn alternates 0, 1, 0, …
            turn = 1 - turn;
            // Updates queued by SetData are run inside the timed section.
            QCoreApplication::processEvents();
        }
        if (render) {
            shown.Render();
        }
    }
    // The counters report the arguments alongside the timings.
    state.counters["series"] = count;
    state.counters["points"] = points;
}

void BM_PolarSetDataAndRender(benchmark::State& state) {
    RedrawBench(state, true, true);
}
void BM_PolarSetDataOnly(benchmark::State& state) {
    RedrawBench(state, true, false);
}
void BM_PolarRenderOnly(benchmark::State& state) {
    RedrawBench(state, false, true);
}

// Each Args pair becomes range(0) = series and range(1) = points per series.
BENCHMARK(BM_PolarSetDataAndRender)
    ->Args({20, 3600})
    ->Args({2, 3600})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PolarSetDataOnly)->Args({20, 3600})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PolarRenderOnly)->Args({20, 3600})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The offscreen platform has to be set before QApplication is constructed, because the
    // platform is chosen at that point.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Exits with 1 if any command-line flags remain that neither Qt nor the benchmark library
    // consumed.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
