#pragma once

#include <filesystem>
#include <vector>

#include "Files/Validation/EvaluationFunctions.h"
#include "Files/Validation/ReferenceSets.h"
#include "Files/Validation/ValidationCase.h"

namespace kyr5 {

// The validation of the evaluation code: every reference set with a known answer run
// through the evaluation operations, one case per checked value, each with its own
// tolerance (in the unit of its data, millimetres for the generated sets):
// - the NIST StRD "Norris" line (certified slope, intercept and residual deviation, to
//   nine significant digits);
// - generated lines, an end-points profile, a full circle through all four fits, a
//   four-point circle, arcs of 180, 90, 45 and 20 degrees, whose answers are known by
//   construction;
// - minimum zones compared with an exhaustive search;
// - round trips of ".kyr1" and ".kyr4" files through a temporary folder.
class TValidationSuite {
public:
    explicit TValidationSuite(TEvaluationFunctions Functions = ProgramEvaluation());

    // A reference line of the user's own (certified slope and intercept) checked with the
    // built-in cases.
    void AddLineReference(const TCertifiedLine& Reference, double Tolerance);

    // Runs every case; the file round trips use a temporary folder removed afterwards.
    // Main thread: see FileCases.
    TValidationCases Run() const;
    // The same with the round trips in Folder (which must exist).
    TValidationCases Run(const std::filesystem::path& Folder) const;

    // The cases of the evaluation code alone: plain computation, for any thread.
    TValidationCases EvaluationCases() const;
    // The file round trips in a temporary folder. On the main thread: writing XML holds the
    // process-wide decimal separator at '.', which no other thread may see meanwhile.
    static TValidationCases FileCases();

private:
    void LineCases(TValidationCases& Cases) const;
    void CircleCases(TValidationCases& Cases) const;
    void ZoneCases(TValidationCases& Cases) const;

    TEvaluationFunctions FFunctions;
    std::vector<std::pair<TCertifiedLine, double>> FUserLines;
};

} // namespace kyr5
