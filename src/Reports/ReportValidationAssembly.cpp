// The report of the validation of the evaluation code.
#include "Common/Format.h"
#include "Files/Validation/ValidationTable.h"
#include "Reports/ReportAssembly.h"
#include "Reports/ReportExpression.h"

namespace kyr5 {

// Builds a one-page document. The page variables are quoted texts, and the table cells are handed
// out row by row through the Request callback. The builder is cleared first, so nothing from an
// earlier report stays in this one.
TReportDocument TReportAssembly::AssembleValidationReport(const TValidationReportData& Data) {
    FBuilder.Clear();
    std::size_t passed = 0;
    for (const TValidationCase& c : Data.Cases)
        passed += c.Pass ? 1 : 0;
    const bool allPassed = AllPassed(Data.Cases);
    TReportValues page;
    page.Variables = {
        {"title", QuotedValue(Tr("ValidationTitle", "Validation of the evaluation"))},
        {"softwarename", "'KYR 5'"},
        {"programversion",
         QuotedValue(Tr("ProgramVersion", "Program version") + " " + Data.Version)},
        {"printdate", QuotedValue(Tr("PrintDate", "Print date") + ": ")},
        {"summary",
         QuotedValue(Format(Tr("ValidationSummary", "%d of %d cases passed").c_str(),
                            static_cast<int>(passed), static_cast<int>(Data.Cases.size())) +
                     " - " +
                     (allPassed ? Tr("ValidationPassed", "Validation passed")
                                : Tr("ValidationFailed", "Validation failed")))},
        {"explanation",
         QuotedValue(Tr("ValidationExplanation",
                        "Reference data with known answers: the NIST StRD Norris line, "
                        "generated lines, circles and arcs, minimum zones against an "
                        "exhaustive search, round trips of the measurement files."))}};
    // Data is captured by reference, so the callback may only run while Data lives, which covers
    // the Append below. A row outside the cases, or a name that is not one of the six cell names,
    // yields nullopt.
    page.Request = [&Data](const std::string& name, int row) -> std::optional<std::string> {
        if (row < 0 || static_cast<std::size_t>(row) >= Data.Cases.size())
            return std::nullopt;
        const std::vector<std::string> cells = ValidationRow(Data.Cases[row]);
        static const char* const kCells[] = {"case",       "expected",  "obtained",
                                             "difference", "tolerance", "result"};
        // Cells are matched to names by position, so the cell order that ValidationRow returns
        // must follow kCells: case, expected, obtained, difference, tolerance, result.
        for (std::size_t i = 0; i < cells.size(); ++i)
            if (name == kCells[i])
                return cells[i];
        return std::nullopt;
    };
    page.TableHeaders["ValidationTable"] = {
        Tr("ValidationCase", "Case"),           Tr("ValidationExpected", "Expected"),
        Tr("ValidationObtained", "Obtained"),   Tr("ValidationDifference", "Difference"),
        Tr("ValidationTolerance", "Tolerance"), Tr("ValidationResult", "Result")};
    // The row count of the ValidationCases data set, the same range of rows that Request accepts.
    page.DataSets["ValidationCases"] = static_cast<int>(Data.Cases.size());
    AddLogo(page);
    // Get raises EReportError when the loaded templates have no template named ValidationReport.
    FBuilder.Append(FTemplates.Get("ValidationReport"), page);
    return FBuilder.Finish();
}

} // namespace kyr5
