// Report generation as the report tab and kyr5-cli run it: assembly from the templates,
// charts drawn at their picture sizes, PDF written. An axial report of 20 series and a
// straightness report of 1000 points with the table of points.
#include <benchmark/benchmark.h>
#include <cmath>
#include <filesystem>

#include <QApplication>

#include "Axial/AxialMeasController.h"
#include "Converter/ConverterUnit.h"
#include "Converter/ConverterUnit1.h"
#include "Lang/Lang.h"
#include "Reports/ReportAssembly.h"
#include "Reports/qt/ReportChartSet.h"
#include "Reports/qt/ReportRenderer.h"

namespace {

// Holds the language, unit converters, templates and settings that both report benchmarks share.
struct TReportBench {
    kyr5::TLang Lang{std::vector<std::filesystem::path>{}};
    kyr5::TUnitConverter Um;
    kyr5::TUnitConverter1 Mm;
    // KYR5_SOURCE_DIR must be defined when compiling; the templates are read from its Reports
    // folder.
    kyr5::TReportTemplates Templates{std::filesystem::path(KYR5_SOURCE_DIR) / "Reports"};
    kyr5::TReportSettings Settings;
    // The same PDF path is overwritten in every iteration.
    std::filesystem::path Pdf = std::filesystem::temp_directory_path() / "kyr5-bench-report.pdf";

    TReportBench() {
        // Settings keeps pointers to members of this struct, so an instance must stay where it was
        // constructed.
        Settings.Lang = &Lang;
        Settings.MmConverter = &Mm;
        Settings.UmConverter = &Um;
        // The date and time are fixed, so the report content does not depend on the clock.
        Settings.Date = "13.12.2026";
        Settings.Time = "12:00:00";
    }

    void Write(const kyr5::TReportDocument& document, const kyr5::TReportChartSet& charts) const {
        // The pictures are rendered from the document and the chart set before the renderer is
        // built.
        const kyr5::TReportRenderer renderer(
            document, kyr5::RenderReportPictures(document, charts.Charts(), {}));
        // The exception propagates out of the benchmark, so a failed write ends the run instead of
        // producing a timing.
        if (!renderer.WritePdf(QString::fromStdString(Pdf.string()), QStringLiteral("bench")))
            throw std::runtime_error("PDF not written");
    }
};

void BM_AxialReport20Series(benchmark::State& state) {
    TReportBench bench;
    kyr5::TAxialMeasController controller{kyr5::TMeasDevices{}};
    // Builds 20 series of 360 points at 1° steps with radius 0.05. Each series' centre moves by
    // (0.01, -0.02), and z steps by 20, so series 19 lies at z = 380 with its centre at (0.19,
    // -0.38).
    for (int s = 0; s < 20; ++s) {
        kyr5::TSeriesData series;
        for (int i = 0; i < 360; ++i) {
            const double a = i * M_PI / 180.0;
            series.AddMeasuredPoint({0.01 * s + 0.05 * std::cos(a) + 0.0005 * std::sin(5 * a),
                                     -0.02 * s + 0.05 * std::sin(a), 20.0 * s});
        }
        controller.AppendSeries(series);
    }
    // Evaluation runs once before the loop, so the loop times only the snapshot, charts, assembly
    // and PDF.
    controller.evaluateDataForAllSeries();
    for (auto _ : state) {
        // The snapshot is taken inside the loop, so copying the series is part of each iteration.
        const kyr5::TSeriesDataList series = controller.SnapshotSeries();
        kyr5::TCircleReportData data;
        for (const auto& s : series)
            data.Rows.push_back({s->Z, s->XCenter, s->YCenter, s->AbsoluteDeviationSmoothed()});
        data.AllSeriesPicture = true;
        kyr5::TReportChartSet charts;
        charts.AddCircleCharts(
            series, controller.CentreLists(), kyr5::pcm_manual, kyr5::TCircleScreenKind::Axial,
            {&bench.Mm, kyr5::TUnit::_mm, kyr5::TUnit::_um, kyr5::TUnit::_mmPerM}, 0, bench.Lang);
        // The assembly is built anew in every iteration from the shared templates and settings.
        kyr5::TReportAssembly assembly(bench.Templates, bench.Settings);
        bench.Write(assembly.AssembleAxialReport(data), charts);
    }
}
BENCHMARK(BM_AxialReport20Series)->Unit(benchmark::kMillisecond);

void BM_StraightnessReport1000Points(benchmark::State& state) {
    TReportBench bench;
    kyr5::TStraightnessReportData data;
    data.PointListIncluded = true;
    std::vector<kyr5::TChartPoint> x, y;
    for (int i = 0; i < 1000; ++i) {
        // Over the 1000 points, dx swings with an amplitude of 0.002 and dy with an amplitude of
        // 0.001.
        const double dx = 0.002 * std::sin(i * 0.05), dy = 0.001 * std::cos(i * 0.03);
        data.Points.emplace_back(dx, dy, i * 1.0);
        // Chart values are multiplied by 1000, so the dx amplitude of 0.002 is plotted as 2,
        // matching the µm axis label.
        x.push_back({i * 1.0, dx * 1000});
        y.push_back({i * 1.0, dy * 1000});
    }
    for (auto _ : state) {
        kyr5::TReportChartSet charts;
        charts.AddProfileChart(kyr5::ReportPicture::XZ, "X", "X [µm]", "Z [mm]", x, true);
        charts.AddProfileChart(kyr5::ReportPicture::YZ, "Y", "Y [µm]", "Z [mm]", y, true);
        kyr5::TReportAssembly assembly(bench.Templates, bench.Settings);
        const kyr5::TReportDocument document = assembly.AssembleStraightnessReport(data);
        // The page count shows how long the table of points makes the report.
        state.counters["pages"] = static_cast<double>(document.Pages.size());
        bench.Write(document, charts);
    }
}
BENCHMARK(BM_StraightnessReport1000Points)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The offscreen platform is set before QApplication is constructed, so the charts can render
    // without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
