// The service pages' log file: what a receiving thread pays per logged position, and how
// long closing (writing out and flushing) takes.
#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "Common/Format.h"
#include "Shell/ServiceLogFile.h"

namespace {

std::filesystem::path BenchFile() {
    return std::filesystem::temp_directory_path() /
           ("kyr5-bench-service-log-" + std::to_string(getpid()) + ".txt");
}

// One position as the data stream logs it, handed to the writer.
void BM_ServiceLogAppendPosition(benchmark::State& state) {
    kyr5::TServiceLogFile log;
    const std::filesystem::path path = BenchFile();
    log.Open(path);
    double x = 0;
    for (auto _ : state) {
        log.Append(kyr5::FormatWith('.', "%f;%f;%s", {x, -x, "valid"}));
        x += 0.25;
    }
    log.Close();
    std::filesystem::remove(path);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ServiceLogAppendPosition);

// A minute of a 200 samples/s stream appended, then closed: the wait on stop.
void BM_ServiceLogCloseAfterAMinute(benchmark::State& state) {
    const std::filesystem::path path = BenchFile();
    const std::string line = "1234.56;-987.65;valid";
    for (auto _ : state) {
        state.PauseTiming();
        kyr5::TServiceLogFile log;
        log.Open(path);
        for (int i = 0; i < 200 * 60; ++i) {
            log.Append(line);
        }
        state.ResumeTiming();
        log.Close();
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_ServiceLogCloseAfterAMinute)->Unit(benchmark::kMillisecond);

} // namespace
