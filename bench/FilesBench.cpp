// Saving and loading a measurement of 10^6 points (24 MB of point data), to disk (with the
// flush to the disk a save makes) and in memory (container, scrambler, checksum and the
// series blocks only).
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>

#include "Files/ImportExportDataController.h"
#include "Records/SeriesDataHolder.h"

namespace {

using namespace kyr5;

// Each point is three doubles of 8 bytes, so kPoints × 24 bytes, or 24 MB, is the figure used for
// the byte throughput.
constexpr std::size_t kPoints = 1000000;

using TBenchOwner = TSeriesDataHolder;

// Ten series of 10^5 points with the noise of real samples in every digit.
void Fill(TBenchOwner& Owner) {
    std::mt19937_64 Random(5);
    std::normal_distribution<double> Noise(0.0, 0.003);
    for (int s = 0; s < 10; ++s) {
        TSeriesData& Series = Owner.AddSeries();
        // The ten series of kPoints / 10 points each add up to 10^6 points.
        for (std::size_t i = 0; i < kPoints / 10; ++i)
            Series.AddPoint({Noise(Random), Noise(Random), 0.01 * static_cast<double>(i)});
    }
}

std::filesystem::path BenchFile() {
    // The process id in the name keeps concurrent runs from writing to the same file.
    return std::filesystem::temp_directory_path() /
           ("kyr5-bench-" + std::to_string(::getpid()) + ".kyr1");
}

void BM_SaveToFile(benchmark::State& State) {
    TBenchOwner Owner(_mt_axial);
    Fill(Owner);
    TImportExportDataController Files;
    const auto Path = BenchFile();
    for (auto _ : State)
        if (!Files.saveToFile(Path, Owner))
            State.SkipWithError("save failed");
    // The byte count is iterations × 10^6 × 24; for example, 3 iterations give 72 000 000 bytes.
    State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * kPoints * 24));
    std::filesystem::remove(Path);
}

void BM_LoadFromFile(benchmark::State& State) {
    TBenchOwner Source(_mt_axial);
    Fill(Source);
    TImportExportDataController Files;
    const auto Path = BenchFile();
    // The file is written once before the loop, so only loading is timed.
    if (!Files.saveToFile(Path, Source))
        State.SkipWithError("save failed");
    for (auto _ : State) {
        // A fresh holder in each iteration means every load fills an empty owner.
        TBenchOwner Loaded(_mt_axial);
        if (!Files.loadFromFileAndEvaluateData(Path, Loaded))
            State.SkipWithError("load failed");
        benchmark::DoNotOptimize(Loaded.SeriesData().data());
    }
    State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * kPoints * 24));
    std::filesystem::remove(Path);
}

void BM_SaveInMemory(benchmark::State& State) {
    TBenchOwner Owner(_mt_axial);
    Fill(Owner);
    TImportExportDataController Files;
    for (auto _ : State) {
        TMemoryStream Bytes = Files.MeasurementFileBytes("bench.kyr1", Owner);
        benchmark::DoNotOptimize(Bytes.Bytes().data());
    }
}

void BM_LoadInMemory(benchmark::State& State) {
    TBenchOwner Source(_mt_axial);
    Fill(Source);
    TImportExportDataController Files;
    // The bytes are produced once, outside the timing.
    const TMemoryStream Saved = Files.MeasurementFileBytes("bench.kyr1", Source);
    for (auto _ : State) {
        // Each iteration loads from its own copy of Saved, so every load starts from the same
        // bytes; the copy itself is timed.
        TMemoryStream FileData = Saved;
        TBenchOwner Loaded(_mt_axial);
        if (!Files.LoadFromXML(FileData, "bench.kyr1", Loaded))
            State.SkipWithError("load failed");
        benchmark::DoNotOptimize(Loaded.SeriesData().data());
    }
}

} // namespace

// Real time is measured rather than CPU time, so time spent waiting on the disk, including the
// flush, is counted.
BENCHMARK(BM_SaveToFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadFromFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveInMemory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadInMemory)->Unit(benchmark::kMillisecond)->UseRealTime();
