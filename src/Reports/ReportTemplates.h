#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Reports/ReportTemplate.h"

namespace kyr5 {

// The report templates of the program: every "*.rep" file of the first template folder that
// exists ("Reports" beside the executable, in the working directory, in the installed data
// folder), found by the name on its "report" line. A company edits these files to change
// the layout without rebuilding.
class TReportTemplates {
public:
    // Reads every template of Folder. A file that does not parse is skipped and its error
    // kept (Errors); a template that a report needs and that is missing makes that report
    // fail.
    explicit TReportTemplates(const std::filesystem::path& Folder);

    static std::vector<std::filesystem::path> DefaultFolders();
    // The first folder of DefaultFolders that exists; empty when none does.
    static std::filesystem::path DefaultFolder();

    // The template of that name; raises EReportError when there is none.
    const TReportTemplate& Get(const std::string& Name) const;
    bool Has(const std::string& Name) const { return FTemplates.count(Name) != 0; }
    const std::vector<std::string>& Errors() const { return FErrors; }
    const std::filesystem::path& Folder() const { return FFolder; }

private:
    std::filesystem::path FFolder;
    std::map<std::string, TReportTemplate> FTemplates;
    std::vector<std::string> FErrors;
};

} // namespace kyr5
