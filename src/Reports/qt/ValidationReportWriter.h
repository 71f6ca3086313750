#pragma once

#include <filesystem>
#include <string>

#include <QString>

#include "Reports/ReportData.h"

namespace kyr5 {

class TLang;

// Writes the validation report (template "ValidationReport" of TemplateFolder) as a PDF at
// Path, dated now, in the language of Lang; the logo when LogoPath names an image. False,
// with the reason in Error, when the templates or the file fail.
bool WriteValidationReport(const TValidationReportData& Data, const TLang& Lang,
                           const std::filesystem::path& TemplateFolder, const QString& LogoPath,
                           const QString& Path, std::string& Error);

} // namespace kyr5
