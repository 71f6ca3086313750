#pragma once

#include <optional>
#include <string>

#include "Reports/ReportBuilder.h"
#include "Reports/ReportData.h"
#include "Reports/ReportTemplates.h"

namespace kyr5 {

// Picture keys the assemblies place; the renderer draws the named chart (or the logo) at
// the size of the picture object.
namespace ReportPicture {
inline const std::string Logo = "logo";
inline const std::string AllSeries = "AllSeries";
inline const std::string Trajectory1 = "Trajectory1";
inline const std::string Trajectory2 = "Trajectory2";
inline const std::string Centres = "Centres";
inline const std::string Polar = "Polar";
inline const std::string XZ = "XZ";
inline const std::string YZ = "YZ";
inline const std::string Squareness1 = "Squareness1";
inline const std::string Squareness2 = "Squareness2";
} // namespace ReportPicture

// The data of one report: only the member of the measurement type is used.
struct TReportInput {
    TCircleReportData Circle;
    TStraightnessReportData Straightness;
    TSquarenessReportData Squareness;
    TCoaxialReportData Coaxial;
};

// Assembles a report from the templates: which templates, in which order, with which
// variables, pictures and rows, per measurement type. Every failure raises EReportError.
class TReportAssembly {
public:
    TReportAssembly(const TReportTemplates& Templates, TReportSettings Settings);

    // Dispatch on the measurement type of the report tab: 1 axial, 2 straightness,
    // 3 squareness, 4 coaxiality, 6 circular; anything else (5 too) raises "Measurement type
    // error".
    TReportDocument Assemble(int MeasurementIndex, const TReportInput& Input);

    TReportDocument AssembleAxialReport(const TCircleReportData& Data);
    TReportDocument AssembleCircularReport(const TCircleReportData& Data);
    TReportDocument AssembleStraightnessReport(const TStraightnessReportData& Data);
    TReportDocument AssembleSquarenessReport(const TSquarenessReportData& Data);
    TReportDocument AssembleCoaxialReport(const TCoaxialReportData& Data);
    // The table of the validation cases with the program version and the print date.
    TReportDocument AssembleValidationReport(const TValidationReportData& Data);

    const TReportSettings& Settings() const { return FSettings; }

private:
    std::string Tr(const char* Key, const char* English) const;
    // The logo goes into LogoPicture when the configured file exists.
    void AddLogo(TReportValues& Values) const;
    TReportValues TitleValues(const std::string& Title, const TMeasurementInfo& Info) const;
    std::optional<std::string> InfoAnswer(const std::string& name,
                                          const TMeasurementInfo& info) const;
    std::string CircleCell(const TCircleReportData& Data, double Value) const;
    std::string CircleCellWithU(const TCircleReportData& Data, double Value, double U) const;
    const TUnitConverterBase& CircleConverter(const TCircleReportData& Data) const;
    std::string WithUncertaintyHeader(const std::string& Header) const;
    std::string CircleAnswers(const TCircleReportData& Data, const std::string& Name, int Row,
                              bool& Known) const;
    TReportValues ChartsPageValues(const std::string& Chart, int Method, int SeriesNumber) const;
    std::string ProfileResults(const TProfileReport Profiles[2], const char* First,
                               const char* Second) const;

    const TReportTemplates& FTemplates;
    TReportSettings FSettings;
    TReportBuilder FBuilder;
};

} // namespace kyr5
