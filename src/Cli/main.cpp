// kyr5-cli: the KYR 5 core on the command line.
#include <CLI/CLI.hpp>
#include <iostream>
#include <spdlog/spdlog.h>

#include "Cli/CliError.h"
#include "Cli/Commands.h"
#include "Common/Log.h"
#include "Common/ProgramVersion.h"

// Builds the CLI11 app with global flags and every subcommand, parses once, and maps each outcome
// to an exit code.
int main(int argc, char** argv) {
    using namespace kyr5::cli;
    // Failures reach the user as one line; the core's own log stays quiet.
    kyr5::Log().set_level(spdlog::level::off);
    CLI::App app{"KYR 5 command line"};
    app.set_version_flag("--version", std::string("KYR 5 command line ") + kyr5::kProgramVersion);
    // Exactly one subcommand is required; without one CLI11 raises a parse error.
    app.require_subcommand(1);
    // Lets options the subcommand does not know, such as --json, be given after the subcommand
    // name and reach the main app.
    app.fallthrough();
    // Shared by reference with every command registered below, so it must live until parsing ends.
    TGlobalOptions output;
    app.add_flag("--json", output.Json, "Machine-readable JSON output")->configurable(false);
    app.add_flag("--simulate", output.Simulate,
                 "Device commands also find a simulated detector and laser unit");
    app.add_option("--scenario", output.Scenario,
                   "Preset name or scenario file of the simulated set")
        ->capture_default_str();
    AddFitCommand(app, output);
    AddInfoCommands(app, output);
    AddEvaluateCommand(app, output);
    AddValidateCommand(app, output);
    AddConvertCommand(app, output);
    AddGCodeCommand(app, output);
    AddDeviceCommands(app, output);
    AddFirmwareCommands(app, output);
    AddCalibrationTableCommand(app, output);
    AddDriftCommand(app, output);
#ifdef KYR5_CLI_REPORTS
    AddReportCommand(app, output);
#endif
    // Parsing also runs the chosen subcommand's callback, so errors thrown by the command itself
    // are caught here too.
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // Parse errors are printed by CLI11, but the exit code is always kExitUsage.
        app.exit(e);
        return kExitUsage;
    } catch (const ECliError& e) {
        std::cerr << "kyr5-cli: " << e.what() << '\n';
        return e.Code;
    } catch (const std::exception& e) {
        std::cerr << "kyr5-cli: " << e.what() << '\n';
        return kExitBadInput;
    }
    return kExitOk;
}
