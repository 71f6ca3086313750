// validate [-o report.pdf]: the evaluation code on reference data with known answers.
#include <filesystem>
#include <iostream>
#include <memory>

#include "Cli/CliError.h"
#include "Cli/Commands.h"
#include "Common/ProgramVersion.h"
#include "Files/Validation/ValidationSuite.h"
#include "Files/Validation/ValidationTable.h"
#ifdef KYR5_CLI_REPORTS
#include "Cli/ValidationPdf.h"
#endif

namespace kyr5::cli {
namespace {

// Options of the validate subcommand, filled by CLI11 while parsing and read only by RunValidate;
// slope and intercept stay 0 unless given, and the line tolerance defaults to 1e-9.
struct TValidateOptions {
    std::string Output;
    std::string Language;
    std::string Templates;
    std::string Line;
    double Slope = 0.0;
    double Intercept = 0.0;
    double LineTolerance = 1e-9;
};

// Builds a JSON array with one object per case, in the order of the cases, carrying each case's
// group, name, values, tolerance and pass flag.
nlohmann::json CasesJson(const TValidationCases& cases) {
    nlohmann::json list = nlohmann::json::array();
    for (const TValidationCase& c : cases)
        list.push_back({{"group", c.Group},
                        {"case", c.Name},
                        {"expected", c.Expected},
                        {"obtained", c.Obtained},
                        {"difference", c.Difference},
                        {"tolerance", c.Tolerance},
                        {"pass", c.Pass}});
    return list;
}

// Runs the built-in suite plus an optional user line, prints the result as JSON or as a table,
// writes the PDF when asked, and only then throws when a case failed, so output and report exist
// even for a failing run.
void RunValidate(const TValidateOptions& o, const TGlobalOptions& global) {
    TValidationSuite suite;
    // The user line is named after its file name alone and checked against the given slope and
    // intercept with its own tolerance.
    if (!o.Line.empty()) {
        TCertifiedLine line{
            std::filesystem::path(o.Line).filename().string(), {}, o.Slope, o.Intercept, 0.0};
        line.Points = ReadPointFile(o.Line);
        suite.AddLineReference(line, o.LineTolerance);
    }
    const TValidationCases cases = suite.Run();
    const bool passed = AllPassed(cases);
    if (global.Json)
        PrintJson({{"version", kProgramVersion}, {"passed", passed}, {"cases", CasesJson(cases)}});
    else
        std::cout << ValidationTableText(cases) << std::flush;
    // Asking for a PDF in a build without reports is a usage error, raised after the results have
    // already been printed.
    if (!o.Output.empty()) {
#ifdef KYR5_CLI_REPORTS
        WriteValidationPdf(cases, o.Output, o.Language, o.Templates);
#else
        throw ECliError(kExitUsage, "this build of kyr5-cli writes no PDF reports");
#endif
    }
    // Example: 2 failures in 14 cases give "validation failed: 2 of 14 cases failed" and the
    // bad-input exit code.
    if (!passed) {
        std::size_t failed = 0;
        for (const TValidationCase& c : cases)
            failed += c.Pass ? 0 : 1;
        throw ECliError(kExitBadInput, "validation failed: " + std::to_string(failed) + " of " +
                                           std::to_string(cases.size()) + " cases failed");
    }
}

} // namespace

void AddValidateCommand(CLI::App& app, const TGlobalOptions& global) {
    // Held by a shared pointer because the callback below runs after this function returns and
    // must still reach the parsed values.
    auto o = std::make_shared<TValidateOptions>();
    CLI::App* validate = app.add_subcommand(
        "validate", "Check the evaluation code on reference data with known answers; exit 0 "
                    "only when every case passes");
    validate->add_option("-o,--output", o->Output,
                         "Also write the report of the validation as a PDF file");
    validate->add_option("--lang", o->Language, "Language code of the report (default: en)");
    validate->add_option("--templates", o->Templates,
                         "Folder of report templates (default: the program's Reports folder)");
    auto* line = validate->add_option(
        "--line", o->Line,
        "A reference line of your own: points \"x y\" per line, checked with the built-in cases");
    // needs(line) makes CLI11 reject --slope, --intercept and --line-tolerance when --line is
    // absent.
    validate->add_option("--slope", o->Slope, "Certified slope of the --line data")
        ->check(FiniteNumber())
        ->needs(line);
    validate->add_option("--intercept", o->Intercept, "Certified intercept of the --line data")
        ->check(FiniteNumber())
        ->needs(line);
    validate
        ->add_option("--line-tolerance", o->LineTolerance,
                     "Largest difference allowed for the --line slope and intercept")
        ->check(CLI::PositiveNumber)
        ->needs(line)
        ->capture_default_str();
    // global is captured by reference, so the global options must outlive the app's parsing.
    validate->callback([o, &global] { RunValidate(*o, global); });
}

} // namespace kyr5::cli
