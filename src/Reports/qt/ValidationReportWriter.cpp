/*
 * Builds and writes the validation report in one call. The settings get fresh unit converters, the
 * language, and the current date and time, and the assembly turns Data into a document. The
 * renderer then writes that document as a PDF. Template errors and write failures both end as
 * false with a text in Error.
 */
#include "Reports/qt/ValidationReportWriter.h"

#include <QDateTime>
#include <QFileInfo>

#include "Converter/ConverterUnit.h"
#include "Converter/ConverterUnit1.h"
#include "Lang/Lang.h"
#include "Reports/ReportAssembly.h"
#include "Reports/ReportError.h"
#include "Reports/qt/ReportRenderer.h"

namespace kyr5 {

bool WriteValidationReport(const TValidationReportData& Data, const TLang& Lang,
                           const std::filesystem::path& TemplateFolder, const QString& LogoPath,
                           const QString& Path, std::string& Error) {
    const TUnitConverter um;
    const TUnitConverter1 mm;
    TReportSettings settings;
    settings.Lang = &Lang;
    settings.MmConverter = &mm;
    settings.UmConverter = &um;
    settings.LogoPath = LogoPath.toStdString();
    const QDateTime now = QDateTime::currentDateTime();
    settings.Date = now.toString(QStringLiteral("dd.MM.yyyy")).toStdString();
    settings.Time = now.toString(QStringLiteral("HH:mm:ss")).toStdString();
    TReportDocument document;
    try {
        const TReportTemplates templates(TemplateFolder);
        TReportAssembly assembly(templates, settings);
        document = assembly.AssembleValidationReport(Data);
    } catch (const EReportError& error) {
        Error = error.what();
        return false;
    }
    // There are no screen charts here, so only the logo is loaded. The PDF title is the file name
    // without folder and last extension; e.g. "val.report" for "/tmp/val.report.pdf".
    const TReportRenderer renderer(document, RenderReportPictures(document, {}, LogoPath));
    if (!renderer.WritePdf(Path, QFileInfo(Path).completeBaseName())) {
        Error = Path.toStdString() + " cannot be written";
        return false;
    }
    return true;
}

} // namespace kyr5
