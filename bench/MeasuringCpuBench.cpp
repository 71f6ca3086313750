// The program's processor time while it measures: the main window on the simulated set, an
// axial measurement recording the detector's 100 positions a second for a few seconds of real
// time, with every window, link thread and redraw running as in use. The simulated set runs
// in the same process (its positions are made on the receiving thread), so the figure is an
// upper bound for the program alone.
#include <benchmark/benchmark.h>
#include <chrono>
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include "Axial/qt/AxialMeasurementAllFrame.h"
#include "Common/qt/QtMainLoop.h"
#include "Connection/ConnectionGlobal/Connection.h"
#include "Measurement/qt/CircleMeasView.h"
#include "Measurement/qt/RadioGroup.h"
#include "Shell/qt/ConnectionPanelFrame.h"
#include "Shell/qt/MainForm.h"
#include "Shell/qt/MethodChoiceFrame.h"
#include "Simulator/ScenarioBuilder.h"
#include "Simulator/SimulatorPhyLayer.h"

namespace {

constexpr int kMeasuringMs = 5000;

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs the event loop until Done or a bounded time has passed.
bool RunUntil(const std::function<bool()>& Done, int TimeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!Done()) {
        if (clock.elapsed() > TimeoutMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

void BM_CpuWhileMeasuringAt100SamplesPerSecond(benchmark::State& state) {
    kyr5::TScenario scenario;
    kyr5::ScenarioPreset("spindle", scenario);
    kyr5::EnableSimulation(scenario);
    kyr5::TQtMainLoop loop;
    kyr5::TMainForm form(loop);
    form.resize(1920, 1080);
    form.show();
    QListWidget* detectors = form.ConnectionPanel()->lstDetectorDevices;
    if (!RunUntil([&] { return detectors->count() > 0; }, 10000)) {
        state.SkipWithError("the simulated detector was not found");
        return;
    }
    detectors->item(0)->setSelected(true);
    form.ConnectionPanel()->btnConnectDetector->click();
    if (!RunUntil([&] { return form.Manager().DetectorConnection().CheckConnection(); }, 10000)) {
        state.SkipWithError("the simulated detector did not connect");
        return;
    }
    form.MethodChoice()->findChild<QToolButton*>("btnAxial")->click();
    kyr5::TAxialMeasurementAllFrame* frame = form.AxialFrame();
    frame->btnExecuteMeasurement->click();
    frame->MeasurementTypeRadioGroup->Item(1)->click();
    frame->btnNext->click();
    for (auto _ : state) {
        frame->btnStartStop->click();
        const double cpuBefore = ProcessCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        // The event loop sleeps between events, as the program's does.
        QEventLoop measuring;
        QTimer::singleShot(kMeasuringMs, &measuring, &QEventLoop::quit);
        measuring.exec();
        const double cpu = ProcessCpuSeconds() - cpuBefore;
        const double seconds = static_cast<double>(wall.elapsed()) / 1000.0;
        frame->btnStartStop->click();
        state.SetIterationTime(seconds);
        state.counters["cpu_percent_of_one_core"] = 100.0 * cpu / seconds;
        state.counters["redraws"] = frame->View().RedrawCount();
    }
    kyr5::DisableSimulation();
}
BENCHMARK(BM_CpuWhileMeasuringAt100SamplesPerSecond)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Offscreen, and configuration and log in a folder of their own.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", data.path().toLocal8Bit());
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
