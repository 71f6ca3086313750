// The PDF of kyr5-cli validate -o.
#include "Cli/ValidationPdf.h"

#include "Cli/CliError.h"
#include "Cli/ReportApplication.h"
#include "Common/ProgramVersion.h"
#include "Lang/Lang.h"
#include "Reports/ReportTemplates.h"
#include "Reports/qt/ValidationReportWriter.h"

namespace kyr5::cli {

// Sets up the report application and language, picks the template folder, and turns a failed write
// into an ECliError carrying the writer's error text.
void WriteValidationPdf(const TValidationCases& Cases, const std::string& Output,
                        const std::string& Language, const std::string& Templates) {
    // Kept in a local so it stays alive for the whole report write.
    const auto application = ReportApplication();
    TLang lang;
    // An empty language code falls back to "en", and an empty template path to the default report
    // folder.
    lang.SetLanguage(Language.empty() ? "en" : Language);
    const std::filesystem::path folder =
        Templates.empty() ? TReportTemplates::DefaultFolder() : std::filesystem::path(Templates);
    std::string error;
    // On failure the writer leaves its reason in error, which is appended to the translated
    // message.
    if (!WriteValidationReport({kProgramVersion, Cases}, lang, folder, QString(),
                               QString::fromStdString(Output), error))
        throw ECliError(kExitBadInput, lang.GetString("ErrorDuringReportGeneration",
                                                      "Error during report generation") +
                                           ": " + error);
}

} // namespace kyr5::cli
