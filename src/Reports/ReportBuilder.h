#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Reports/ReportDocument.h"
#include "Reports/ReportTemplate.h"

namespace kyr5 {

// Answers a variable not set on the template while it is prepared. Row is the data-set
// row (from 0) inside a detail or table band, -1 elsewhere.
using TValueRequest = std::function<std::optional<std::string>(const std::string& name, int row)>;

// What one template is prepared with.
struct TReportValues {
    // Report expressions set on the template ("'text'" for a text); they win over
    // everything else.
    std::map<std::string, std::string> Variables;
    TValueRequest Request;
    std::map<std::string, int> DataSets;         // data-set name -> row count
    std::map<std::string, std::string> Pictures; // picture object -> picture key
    // Header cells of a table band written in place of the template's headers.
    std::map<std::string, std::vector<std::string>> TableHeaders;
};

// The main report: templates are prepared one after another, each starting on a new page,
// and their pages appended. "[Page#]" and "[TotalPages#]" count the pages of the whole
// main report; "[Date]" and "[Time]" are the print date and time unless set on a template.
class TReportBuilder {
public:
    TReportBuilder(std::string Date, std::string Time);

    void Clear();
    void Append(const TReportTemplate& Template, const TReportValues& Values);
    std::size_t PageCount() const { return FPages.size(); }
    // The pages with the page numbers filled in.
    TReportDocument Finish() const;

private:
    class TPreparation;

    std::string FDate, FTime;
    std::vector<TReportPage> FPages;
};

} // namespace kyr5
