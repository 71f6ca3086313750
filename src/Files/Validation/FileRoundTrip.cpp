/*
 * Checks that measurement files give back what was saved. Known data with awkward texts and
 * numbers is saved into a folder through the program's own file code, loaded into fresh objects
 * and compared value by value. One TComparison per file counts the values compared and those that
 * are equal, keeps the largest coordinate difference, and yields the two validation cases that
 * FileRoundTripCases appends. A failed save or load, or an unusable folder, is recorded as missing
 * values with an infinite difference, so both cases fail.
 */
#include "Files/Validation/FileRoundTrip.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <system_error>

#include "Files/ImportExportDataController.h"
#include "Files/MeasurementDataFiles.h"
#include "Records/MeasurementData.h"
#include "Records/SeriesDataHolder.h"

namespace kyr5 {

namespace {

// Counts equal values and the largest coordinate difference of one comparison.
class TComparison {
public:
    void Text(const std::string& a, const std::string& b) { Count(a == b); }
    // NaN counts as equal to NaN, and -0.0 equals 0.0, so the sign of zero is not checked by the
    // count.
    void Number(double a, double b) { Count(a == b || (std::isnan(a) && std::isnan(b))); }
    void Coordinate(double a, double b) {
        Number(a, b);
        // A non-finite difference, such as one from NaN or infinite coordinates, counts as
        // infinite and fails the largest-difference case.
        FLargest = std::max(FLargest, std::isfinite(a - b) ? std::fabs(a - b) : kInfinity);
    }
    void Points(const std::vector<TDPoint3D>& a, const std::vector<TDPoint3D>& b) {
        // A point missing on either side counts as three unequal coordinates.
        const std::size_t n = std::max(a.size(), b.size());
        for (std::size_t i = 0; i < n; ++i) {
            if (i >= a.size() || i >= b.size()) {
                FValues += 3;
                FLargest = kInfinity;
                continue;
            }
            Coordinate(a[i].X, b[i].X);
            Coordinate(a[i].Y, b[i].Y);
            Coordinate(a[i].Z, b[i].Z);
        }
    }
    void Info(const TMeasurementInfo& a, const TMeasurementInfo& b) {
        Text(a.FileName(), b.FileName());
        Text(a.MachineName(), b.MachineName());
        Text(a.Axis(), b.Axis());
        Text(a.MachineOperator(), b.MachineOperator());
        Text(a.Company(), b.Company());
        Text(a.Comments(), b.Comments());
        Text(a.AcquisitionDateTime(), b.AcquisitionDateTime());
        Text(a.ConnectionInfo(), b.ConnectionInfo());
        Text(a.Roll(), b.Roll());
        Text(a.Pitch(), b.Pitch());
    }
    void Config(const TMeasurementConfig& a, const TMeasurementConfig& b) {
        // Enum and flag values are compared as numbers after conversion to double.
        Number(a.MeasurementType(), b.MeasurementType());
        Number(a.IsManualMeasurement(), b.IsManualMeasurement());
        Text(a.AxisLabelZ(), b.AxisLabelZ());
        Number(a.StartPosition(), b.StartPosition());
        Number(a.EndPosition(), b.EndPosition());
        Number(a.Distance(), b.Distance());
        Number(a.LinearFeedRate(), b.LinearFeedRate());
        Number(a.NumberOfStages(), b.NumberOfStages());
        Number(a.StageStep(), b.StageStep());
        Text(a.SpindleAxis(), b.SpindleAxis());
        Number(a.SpindleRotationSpeed(), b.SpindleRotationSpeed());
        Number(a.IsRadialAxis(), b.IsRadialAxis());
    }
    // A load that failed: everything it should have brought back is missing.
    void Missing(std::size_t values) {
        // Only FValues grows, so every missing value counts as unequal.
        FValues += values;
        FLargest = kInfinity;
    }

    TValidationCases Cases(const std::string& Kind) const {
        const double values = static_cast<double>(FValues);
        const double equal = static_cast<double>(FEqual);
        // The count case passes only when at least one value was compared and all were equal, so
        // an empty comparison fails. The difference case passes only at exactly 0.
        return {{"Files", Kind + " round trip: values read back equal", values, equal,
                 values - equal, 0.0, FValues > 0 && FEqual == FValues},
                {"Files", Kind + " round trip: largest coordinate difference", 0.0, FLargest,
                 FLargest, 0.0, FLargest == 0.0}};
    }

private:
    static constexpr double kInfinity = std::numeric_limits<double>::infinity();
    void Count(bool equal) {
        ++FValues;
        FEqual += equal ? 1 : 0;
    }

    std::size_t FValues = 0;
    std::size_t FEqual = 0;
    double FLargest = 0.0;
};

void FillInfo(TMeasurementInfo& info) {
    // The texts carry non-ASCII bytes, XML special characters, quotes, a semicolon and a line
    // break, so any loss in escaping or encoding shows up as an unequal text.
    info.SetMachineName("DMU 50 \xc3\xa4\xc3\xb6\xc3\xbc <&>");
    info.SetAxis("Z");
    info.SetMachineOperator("J. Novak");
    info.SetCompany("Werkstatt \"Nord\"");
    info.SetComments("Validation; line 1\nline 2");
    info.SetAcquisitionDateTime("11.06.2024 08:15:42");
    info.SetConnectionInfo("KYR5D_USB 1234");
    info.SetRoll("0.125");
    info.SetPitch("-0.5");
}

void FillConfig(TMeasurementConfig& config) {
    // clearData runs first, then the setters write values with many significant digits, a negative
    // speed and set flags. The measurement type is left to the caller.
    config.clearData();
    config.SetIsManualMeasurement(true);
    config.SetAxisLabelZ("W");
    config.SetStartPosition(-12.345678901234);
    config.SetEndPosition(487.000000000001);
    config.SetDistance(1.0 / 3.0);
    config.SetLinearFeedRate(1234.5);
    config.SetNumberOfStages(7);
    config.SetStageStep(83.224279816873);
    config.SetSpindleAxis("C");
    config.SetSpindleRotationSpeed(-35);
    config.SetIsRadialAxis(true);
}

// Coordinates that need every digit: thirds, large and tiny magnitudes, negative zero.
TDPoint3D AwkwardPoint(int series, int i) {
    // For example, series 1, point 2: t = 102 / 3 = 34, so Z = 3.4. Point 0 always gets Z = -0.0.
    const double t = (series * 100 + i) / 3.0;
    return {std::sin(t) * 1e3 / 7.0, -std::cos(t) * 1e-7 + 1e-300 * i, i == 0 ? -0.0 : t * 0.1};
}

void AxialRoundTrip(const std::filesystem::path& Folder, TValidationCases& Cases) {
    const std::filesystem::path path = Folder / "validation.kyr1";
    TSeriesDataHolder saved(_mt_axial);
    FillInfo(saved.MeasurementInfo());
    FillConfig(saved.MeasurementConfig());
    // Set after FillConfig, whose clearData runs first.
    saved.MeasurementConfig().SetMeasurementType(_mt_axial);
    for (int s = 0; s < 3; ++s) {
        TSeriesData& series = saved.AddSeries();
        // The series have 40, 41 and 42 points, so a lost or swapped series changes the point
        // counts.
        for (int i = 0; i < 40 + s; ++i)
            series.AddMeasuredPoint(AwkwardPoint(s, i));
    }
    TImportExportDataController files;
    TSeriesDataHolder loaded(_mt_axial);
    TComparison comparison;
    const bool written = files.saveToXML(path, saved);
    if (!written || !files.LoadFromXML(path, loaded)) {
        // One missing value is enough to fail both cases.
        comparison.Missing(1);
    } else {
        comparison.Info(saved.MeasurementInfo(), loaded.MeasurementInfo());
        comparison.Config(saved.MeasurementConfig(), loaded.MeasurementConfig());
        comparison.Number(static_cast<double>(saved.SeriesData().size()),
                          static_cast<double>(loaded.SeriesData().size()));
        for (std::size_t s = 0; s < saved.SeriesData().size(); ++s) {
            const TSeriesData& a = *saved.SeriesData()[s];
            if (s >= loaded.SeriesData().size()) {
                // A saved series without a loaded counterpart counts its three coordinates per
                // point as missing.
                comparison.Missing(3 * a.PointListXYZRaw().size());
                continue;
            }
            comparison.Points(a.PointListXYZRaw(), loaded.SeriesData()[s]->PointListXYZRaw());
        }
    }
    const TValidationCases cases = comparison.Cases(".kyr1");
    Cases.insert(Cases.end(), cases.begin(), cases.end());
}

void StraightnessRoundTrip(const std::filesystem::path& Folder, TValidationCases& Cases) {
    const std::filesystem::path path = Folder / "validation.kyr4";
    TMeasurementConfig savedConfig(_mt_straightness);
    FillConfig(savedConfig);
    TMeasurementData saved;
    FillInfo(saved.measurementInfo());
    for (int i = 0; i < 250; ++i)
        saved.Serie.push_back(AwkwardPoint(7, i));
    // The loaded configuration starts as _mt_none, so a matching type must come from the file.
    TMeasurementConfig loadedConfig(_mt_none);
    TMeasurementData loaded;
    TComparison comparison;
    // Import runs only when export succeeded.
    if (!ExportData::Execute(path, savedConfig, saved) ||
        !ImportData::Execute(path, loadedConfig, loaded)) {
        comparison.Missing(1);
    } else {
        comparison.Info(saved.measurementInfo(), loaded.measurementInfo());
        comparison.Config(savedConfig, loadedConfig);
        comparison.Points(saved.Serie, loaded.Serie);
    }
    const TValidationCases cases = comparison.Cases(".kyr4");
    Cases.insert(Cases.end(), cases.begin(), cases.end());
}

} // namespace

TValidationCases FileRoundTripCases(const std::filesystem::path& Folder) {
    TValidationCases cases;
    std::error_code error;
    // The error_code overload keeps a failing directory check from throwing; the check then simply
    // reads as "no directory".
    if (Folder.empty() || !std::filesystem::is_directory(Folder, error)) {
        // No folder to write into: both round trips fail.
        for (const char* kind : {".kyr1", ".kyr4"}) {
            TComparison nothing;
            nothing.Missing(1);
            const TValidationCases failed = nothing.Cases(kind);
            cases.insert(cases.end(), failed.begin(), failed.end());
        }
        return cases;
    }
    AxialRoundTrip(Folder, cases);
    StraightnessRoundTrip(Folder, cases);
    return cases;
}

} // namespace kyr5
