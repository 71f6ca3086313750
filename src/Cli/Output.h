#pragma once

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Common/Point3D.h"

namespace kyr5::cli {

// Switches shared by every subcommand.
struct TGlobalOptions {
    bool Json = false;     // machine-readable output
    bool Simulate = false; // the simulated detector and laser unit join every device search
    std::string Scenario = "static"; // preset name or scenario file of the simulated set
};

// Reads plain points, one "x y" per line (a third column is ignored), from a file or,
// for "-", from standard input. Blank lines and lines starting with '#' are skipped.
// Numbers use '.' whatever the locale. Raises ECliError (bad input) naming the file and
// the line for anything else.
std::vector<TDPoint3D> ReadPointFile(const std::string& path);

// A number for people: fixed with the given decimals, always with '.'.
std::string FormatNumber(double value, int decimals = 6);

// A CLI11 check that refuses "nan", "inf" and anything else that is not a finite number.
const CLI::Validator& FiniteNumber();

// Writes the document to stdout, indented, with a final newline.
void PrintJson(const nlohmann::json& document);

// Writes "label: value" lines aligned on the colon.
void PrintFields(const std::vector<std::pair<std::string, std::string>>& fields);

// The human-readable form of the evaluate command's JSON document.
void PrintEvaluation(const nlohmann::json& result);

// A progress bar on stderr for long device work, redrawn only when the percentage changes.
class TProgressBar {
public:
    void Show(int percent);
    // Ends the bar's line once it has been drawn.
    void Finish();

private:
    int FShown = -1;
    bool FDrawn = false;
};

} // namespace kyr5::cli
