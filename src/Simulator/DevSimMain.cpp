// kyr5-devsim: a simulated detector and laser unit on pseudo-terminals.
#include <CLI/CLI.hpp>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>

#include "Common/Clock.h"
#include "Simulator/ScenarioBuilder.h"
#include "Simulator/ScenarioJson.h"
#include "Simulator/SimPtyServer.h"

namespace {

// Set from the signal handler and polled by server.Run; atomic so the handler's write is seen by
// the server loop.
std::atomic<bool> gStop{false};

void OnSignal(int) {
    gStop.store(true);
}

struct TOptions {
    std::string ScenarioFile;
    // These defaults apply when an option is not given: the spindle preset and both units.
    std::string Preset = "spindle";
    std::string Units = "both";
    std::string DetectorImage;
    std::string LaserImage;
    std::string Table;
    std::uint64_t Seed = 0;
    bool ListPresets = false;
    bool PrintScenario = false;
};

// A scenario file takes precedence over --preset. A file that fails to load is reported with no
// fallback to the preset, and false leads main to exit with code 2.
bool LoadScenario(const TOptions& options, kyr5::TScenario& scenario) {
    std::string error;
    if (!options.ScenarioFile.empty()) {
        if (kyr5::LoadScenarioFile(options.ScenarioFile, scenario, error))
            return true;
        std::cerr << "kyr5-devsim: " << error << "\n";
        return false;
    }
    if (kyr5::ScenarioPreset(options.Preset, scenario))
        return true;
    std::cerr << "kyr5-devsim: unknown preset \"" << options.Preset << "\" (--list-presets)\n";
    return false;
}

// Writes what the units hold: the firmware images they were programmed with and the
// detector's calibration table.
int WriteOutputs(kyr5::TSimulatedSet& set, const TOptions& options) {
    int failures = 0;
    // Each failed write is reported and counted, and the remaining outputs are still tried, so one
    // bad path doesn't stop the others.
    const auto report = [&](bool ok, const std::string& path) {
        if (!ok) {
            std::cerr << "kyr5-devsim: cannot write " << path << "\n";
            ++failures;
        }
    };
    if (!options.DetectorImage.empty())
        report(set.WithDetector([&](kyr5::TSimulatedDetector& d) {
            return d.BootLoader().WriteImageHex(options.DetectorImage);
        }),
               options.DetectorImage);
    if (!options.LaserImage.empty())
        report(set.WithLaser([&](kyr5::TSimulatedLaser& l) {
            return l.BootLoader().WriteImageHex(options.LaserImage);
        }),
               options.LaserImage);
    if (!options.Table.empty())
        report(set.WithDetector([&](kyr5::TSimulatedDetector& d) {
            // The table file receives the detector's X and Y scale together with its table.
            return d.CalibrationTable().WriteTableFile(options.Table, d.ScaleX(), d.ScaleY());
        }),
               options.Table);
    // Any number of failed writes gives exit code 1.
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Simulated KYR 5 detector and laser unit on pseudo-terminals"};
    TOptions options;
    app.add_option("--scenario", options.ScenarioFile, "Scenario file (JSON)");
    app.add_option("--preset", options.Preset, "Ready-made scenario (default spindle)");
    app.add_option("--units", options.Units, "detector, laser or both")
        ->check(CLI::IsMember({"detector", "laser", "both"}));
    app.add_option("--detector-image", options.DetectorImage,
                   "On exit, write the detector's programmed firmware as Intel HEX");
    app.add_option("--laser-image", options.LaserImage,
                   "On exit, write the laser unit's programmed firmware as Intel HEX");
    app.add_option("--table", options.Table, "On exit, write the detector's calibration table");
    app.add_option("--seed", options.Seed,
                   "Seed of the noise and faults (default: the scenario's)");
    app.add_flag("--list-presets", options.ListPresets, "List the ready-made scenarios");
    app.add_flag("--print-scenario", options.PrintScenario, "Print the scenario as JSON and exit");
    // On a parse error or --help, this macro returns from main with CLI11's exit code.
    CLI11_PARSE(app, argc, argv);

    // Listing presets needs no scenario, so it runs before any loading.
    if (options.ListPresets) {
        for (const std::string& name : kyr5::ScenarioPresetNames())
            std::cout << name << "\n";
        return 0;
    }
    kyr5::TScenario scenario;
    if (!LoadScenario(options, scenario))
        return 2;
    // --print-scenario exits after loading, so it shows the scenario exactly as loaded from the
    // file or preset.
    if (options.PrintScenario) {
        std::cout << kyr5::ScenarioToJson(scenario) << "\n";
        return 0;
    }

    std::vector<kyr5::TSimUnit> units;
    // "both" passes both tests; "laser" skips only the detector and "detector" skips only the
    // laser.
    if (options.Units != "laser")
        units.push_back(kyr5::TSimUnit::Detector);
    if (options.Units != "detector")
        units.push_back(kyr5::TSimUnit::Laser);
    kyr5::TSimulatedSet set(scenario, kyr5::SystemClock());
    // Units the scenario disables are dropped. Asking for "laser" when only the detector is
    // enabled leaves the list empty.
    std::erase_if(units, [&](kyr5::TSimUnit unit) { return !set.HasUnit(unit); });
    if (units.empty()) {
        std::cerr << "kyr5-devsim: the scenario enables none of the units asked for\n";
        return 2;
    }
    kyr5::TSimPtyServer server(set);
    std::string error;
    if (!server.Start(units, error)) {
        std::cerr << "kyr5-devsim: " << error << "\n";
        return 1;
    }
    // The handlers are installed only after the server starts, so Ctrl-C during start-up still
    // ends the process at once.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    for (const kyr5::TSimUnit unit : units)
        std::cout << (unit == kyr5::TSimUnit::Detector ? "detector " : "laser ")
                  << server.Path(unit) << " " << set.DeviceName(unit) << std::endl;
    server.Run(gStop);
    server.Stop();
    // Outputs are written after the server stops, so they hold everything the units received
    // during the run.
    return WriteOutputs(set, options);
}
