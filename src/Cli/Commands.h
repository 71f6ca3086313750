#pragma once

#include <CLI/CLI.hpp>

#include "Cli/Output.h"

namespace kyr5::cli {

// Each subcommand registers itself on the application; its callback runs the command and
// raises ECliError on failure.
void AddFitCommand(CLI::App& app, const TGlobalOptions& output);
void AddInfoCommands(CLI::App& app, const TGlobalOptions& output);
void AddDeviceCommands(CLI::App& app, const TGlobalOptions& global);
void AddFirmwareCommands(CLI::App& app, const TGlobalOptions& global);
void AddCalibrationTableCommand(CLI::App& app, const TGlobalOptions& global);
void AddDriftCommand(CLI::App& app, const TGlobalOptions& global);
void AddConvertCommand(CLI::App& app, const TGlobalOptions& global);
void AddGCodeCommand(CLI::App& app, const TGlobalOptions& global);
void AddEvaluateCommand(CLI::App& app, const TGlobalOptions& global);
void AddValidateCommand(CLI::App& app, const TGlobalOptions& global);
// Built with the Qt programs only (it draws the charts).
void AddReportCommand(CLI::App& app, const TGlobalOptions& global);

} // namespace kyr5::cli
