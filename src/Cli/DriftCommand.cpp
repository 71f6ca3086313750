// drift: the warm-up drift check of the live page on the command line.
#include <cmath>
#include <iostream>
#include <memory>

#include "Cli/CliError.h"
#include "Cli/Commands.h"
#include "Cli/DeviceSession.h"
#include "Cli/PositionStream.h"
#include "Measurement/DriftMonitor.h"

namespace kyr5::cli {
namespace {

// Settings bound to the options: total watch time, fit window, stable threshold in um/min, hold
// time, samples per second and seconds between progress lines; Timeout is the wait for each
// position.
struct TDriftOptions {
    TDeviceTarget Target;
    double Minutes = 10;
    double WindowMinutes = 2;
    double Threshold = 1.0;
    double HoldMinutes = 2;
    int Rate = 10;
    double EverySeconds = 10;
    double Timeout = 5.0;
};

constexpr double kMsPerMin = 60000.0;

// Minutes to whole milliseconds, rounded to nearest: 2 min gives 120000, 0.05 min gives 3000.
std::uint64_t Ms(double minutes) {
    return static_cast<std::uint64_t>(std::llround(minutes * kMsPerMin));
}

// Milliseconds back to minutes, or JSON null when the monitor has no value: 90000 gives 1.5.
nlohmann::json Optional(const std::optional<std::uint64_t>& ms) {
    return ms ? nlohmann::json(static_cast<double>(*ms) / kMsPerMin) : nlohmann::json(nullptr);
}

void PrintProgress(double minutes, const TXYDataValues& p, const TDriftStatus& s, bool json) {
    if (json) {
        const nlohmann::json line = {{"minutes", minutes},
                                     {"x", p.FX},
                                     {"y", p.FY},
                                     {"rate_um_per_min", s.RateUmPerMin},
                                     {"rate_x_um_per_min", s.RateXUmPerMin},
                                     {"rate_y_um_per_min", s.RateYUmPerMin},
                                     {"window_filled", s.WindowFilled},
                                     {"stable", s.Stable}};
        std::cout << line.dump() << std::endl;
        return;
    }
    // An unfilled window wins over the stable flag, so the verdict reads filling window until the
    // fit has its full window.
    const char* verdict = !s.WindowFilled ? "filling window" : s.Stable ? "stable" : "settling";
    std::cout << FormatNumber(minutes, 2) << " min  x " << FormatNumber(p.FX, 3) << "  y "
              << FormatNumber(p.FY, 3) << " um  drift " << FormatNumber(s.RateUmPerMin, 3)
              << " um/min  " << verdict << std::endl;
}

void RunDrift(const TDriftOptions& o, const TGlobalOptions& global) {
    ApplySimulation(global);
    TDeviceSession session(o.Target);
    const TDriftSettings settings{Ms(o.WindowMinutes), o.Threshold, Ms(o.HoldMinutes)};
    // The monitor is built on the device's position data and the system clock; the loop below only
    // asks it for elapsed time and status.
    TDriftMonitor monitor(session.Device().FXYData, SystemClock(), settings);
    // --every arrives in seconds and Ms takes minutes: 10 s gives Ms(10/60), which is 10000 ms.
    const std::uint64_t every = Ms(o.EverySeconds / 60.0);
    std::uint64_t nextReport = every;
    TXYDataValues last;
    StreamPositions(session, o.Rate, o.Timeout, [&](const TXYDataValues& position) {
        // Progress lines show the latest valid position, so invalid samples never appear there;
        // before the first valid one, last is default-constructed.
        if (position.IsValid())
            last = position;
        const std::uint64_t elapsed = monitor.ElapsedMs();
        // At most one line per position, and nextReport moves one interval each time, so when
        // positions arrive less often than --every, every position prints a line.
        if (elapsed >= nextReport) {
            PrintProgress(static_cast<double>(elapsed) / kMsPerMin, last, monitor.Status(),
                          global.Json);
            nextReport += every;
        }
        // The time limit is checked after the report, so the position that reaches it can still
        // print progress before the stream ends.
        return elapsed < Ms(o.Minutes);
    });
    const TDriftStatus status = monitor.Status();
    const double minutes = static_cast<double>(monitor.ElapsedMs()) / kMsPerMin;
    if (global.Json)
        return PrintJson({{"device", session.Name()},
                          {"minutes", minutes},
                          {"rate_um_per_min", status.RateUmPerMin},
                          {"rate_x_um_per_min", status.RateXUmPerMin},
                          {"rate_y_um_per_min", status.RateYUmPerMin},
                          {"window_filled", status.WindowFilled},
                          {"stable", status.Stable},
                          {"stable_after_minutes", Optional(status.StableAfterMs)},
                          {"threshold_um_per_min", o.Threshold},
                          {"window_minutes", o.WindowMinutes},
                          {"hold_minutes", o.HoldMinutes}});
    PrintFields(
        {{"device", session.Name()},
         {"time", FormatNumber(minutes, 2) + " min"},
         {"drift", FormatNumber(status.RateUmPerMin, 3) + " um/min (X " +
                       FormatNumber(status.RateXUmPerMin, 3) + ", Y " +
                       FormatNumber(status.RateYUmPerMin, 3) + ")"},
         {"stable", status.Stable ? "yes" : "no"},
         {"stable after",
          status.StableAfterMs
              ? FormatNumber(static_cast<double>(*status.StableAfterMs) / kMsPerMin, 2) + " min"
              : std::string("-")}});
}

} // namespace

// No --timeout option is added here, so the 5 second wait for each position always applies.
void AddDriftCommand(CLI::App& app, const TGlobalOptions& global) {
    auto o = std::make_shared<TDriftOptions>();
    CLI::App* command = app.add_subcommand(
        "drift", "Watch the beam for warm-up drift: drift rate and when it is stable");
    AddDeviceTargetOptions(*command, o->Target);
    command->add_option("--minutes", o->Minutes, "How long to watch")
        ->check(CLI::Range(0.05, 1440.0))
        ->capture_default_str();
    command->add_option("--window", o->WindowMinutes, "Minutes the drift rate is fitted over")
        ->check(CLI::Range(1.0, 30.0))
        ->capture_default_str();
    command->add_option("--threshold", o->Threshold, "Stable at or below this rate, um/min")
        ->check(CLI::Range(0.001, 1000.0))
        ->capture_default_str();
    command->add_option("--hold", o->HoldMinutes, "Minutes the rate must stay below it")
        ->check(CLI::Range(0.0, 120.0))
        ->capture_default_str();
    command->add_option("--rate", o->Rate, "Samples per second")
        ->check(CLI::Range(1, 200))
        ->capture_default_str();
    command->add_option("--every", o->EverySeconds, "Seconds between progress lines")
        ->check(CLI::Range(0.1, 3600.0))
        ->capture_default_str();
    command->callback([o, &global] { RunDrift(*o, global); });
}

} // namespace kyr5::cli
