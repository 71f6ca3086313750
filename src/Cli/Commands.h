#pragma once

#include <CLI/CLI.hpp>

#include "Cli/Output.h"

namespace kyr5::cli {

// Each subcommand registers itself on the application; its callback runs the command and
// raises ECliError on failure.
void AddFitCommand(CLI::App& app, const TOutputOptions& output);
void AddInfoCommands(CLI::App& app, const TOutputOptions& output);

} // namespace kyr5::cli
