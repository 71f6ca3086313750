/*
 * Turns reference sets with known answers into validation cases: each set goes through the
 * operations held in a TEvaluationFunctions, and each checked value becomes one TValidationCase
 * made by Check. LineCases, CircleCases and ZoneCases append to one shared vector in that order,
 * EvaluationCases collects them, and both Run overloads add the file round-trip cases after them.
 * Field unwraps a fit result that may be missing, so a failed fit still gives a case, one with a
 * NaN Obtained that fails, and is never dropped. TScratchFolder gives FileCases a temporary folder
 * that lasts only for that call.
 */
#include "Files/Validation/ValidationSuite.h"

#include <cmath>
#include <limits>
#include <optional>
#include <stdlib.h>
#include <system_error>

#include "Files/Validation/FileRoundTrip.h"
#include "Files/Validation/MinZoneExhaustive.h"
#include "Files/Validation/NorrisData.h"

namespace kyr5 {

namespace {

// Nine significant digits of a certified value: what a sound double-precision fit of a data
// set of lower difficulty reaches with ample margin.
constexpr double kCertifiedDigits = 1e-9;
// Noise-free generated data: the fits must reproduce the construction up to rounding.
constexpr double kLineTolerance = 1e-12;
constexpr double kZoneTolerance = 1e-12;

// Starts from a NaN Obtained and Difference with Pass false, so an empty Obtained shows as "no
// result" and fails. With a value, for example Expected 2.5, Obtained 2.5000000000001 and
// Tolerance 1e-12, Difference is about 1e-13 and the case passes.
TValidationCase Check(const char* Group, const std::string& Name, double Expected,
                      std::optional<double> Obtained, double Tolerance) {
    TValidationCase c{Group,
                      Name,
                      Expected,
                      std::numeric_limits<double>::quiet_NaN(),
                      std::numeric_limits<double>::quiet_NaN(),
                      Tolerance,
                      false};
    if (Obtained) {
        c.Obtained = *Obtained;
        c.Difference = std::fabs(*Obtained - Expected);
        c.Pass = c.Difference <= Tolerance; // false for NaN
    }
    return c;
}

// Reads one double member through a pointer to member, as in Field(fit, &TLineFitResult::Slope).
// An empty result stays empty, so Check marks the case failed.
template <class Result, class Member>
std::optional<double> Field(const std::optional<Result>& result, Member member) {
    return result ? std::optional<double>((*result).*member) : std::nullopt;
}

// One fit gives up to three cases: slope, intercept and, only when sdTolerance is positive, the
// residual deviation. User lines are passed 0 there, so only their slope and intercept are
// checked.
void AddLine(const TEvaluationFunctions& f, const TCertifiedLine& line, double tolerance,
             double sdTolerance, TValidationCases& Cases) {
    const std::optional<TLineFitResult> fit = f.LeastSquares(line.Points);
    Cases.push_back(Check("Line", line.Name + ": slope", line.Slope,
                          Field(fit, &TLineFitResult::Slope), tolerance));
    Cases.push_back(Check("Line", line.Name + ": intercept", line.Intercept,
                          Field(fit, &TLineFitResult::Intercept), tolerance));
    if (sdTolerance > 0.0)
        Cases.push_back(Check("Line", line.Name + ": residual deviation", line.ResidualSd,
                              Field(fit, &TLineFitResult::ResidualSd), sdTolerance));
}

// The fit kind's name goes into every case name, so the four fits of the full circle stay apart in
// the table. The tolerance comes from the reference set itself, not from a constant of this file.
void AddCircle(const TEvaluationFunctions& f, const TCircleReference& circle, TCircleFitKind kind,
               TValidationCases& Cases) {
    const double tolerance = circle.Tolerance;
    const std::optional<TCircleFitResult> fit = f.CircleFit(circle.Points, kind);
    const std::string name = circle.Name + ", " + CircleFitName(kind) + " fit: ";
    Cases.push_back(
        Check("Circle", name + "centre X", circle.X, Field(fit, &TCircleFitResult::X), tolerance));
    Cases.push_back(
        Check("Circle", name + "centre Y", circle.Y, Field(fit, &TCircleFitResult::Y), tolerance));
    Cases.push_back(
        Check("Circle", name + "radius", circle.R, Field(fit, &TCircleFitResult::R), tolerance));
}

// A folder of its own under the system's temporary folder, removed with this object.
class TScratchFolder {
public:
    // mkdtemp replaces the XXXXXX in the buffer and creates the folder. If either step fails,
    // FPath stays empty and the round trips are given an empty path.
    TScratchFolder() {
        std::error_code error;
        std::string pattern =
            (std::filesystem::temp_directory_path(error) / "kyr5-validate-XXXXXX").string();
        if (!error && mkdtemp(pattern.data()) != nullptr)
            FPath = pattern;
    }
    // Removes the folder and everything written into it. Errors go into the error_code, so a
    // failed removal does not throw from the destructor.
    ~TScratchFolder() {
        std::error_code error;
        if (!FPath.empty())
            std::filesystem::remove_all(FPath, error);
    }
    // Not copyable, because each copy's destructor would remove the same folder.
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;
    const std::filesystem::path& Path() const { return FPath; }

private:
    std::filesystem::path FPath;
};

} // namespace

// An empty list counts as a failure, so a run that produced no cases never reports success.
bool AllPassed(const TValidationCases& Cases) {
    if (Cases.empty())
        return false;
    for (const TValidationCase& c : Cases)
        if (!c.Pass)
            return false;
    return true;
}

TValidationSuite::TValidationSuite(TEvaluationFunctions Functions)
    : FFunctions(std::move(Functions)) {}

// Kept with its own tolerance. LineCases checks it again on every later call of EvaluationCases or
// Run.
void TValidationSuite::AddLineReference(const TCertifiedLine& Reference, double Tolerance) {
    FUserLines.emplace_back(Reference, Tolerance);
}

void TValidationSuite::LineCases(TValidationCases& Cases) const {
    const TNorrisReference& norris = NorrisReference();
    TCertifiedLine nist{"NIST StRD Norris", {}, norris.B1, norris.B0, norris.ResidualSd};
    for (const auto& [x, y] : norris.Points)
        nist.Points.emplace_back(x, y, 0.0);
    const std::optional<TLineFitResult> fit = FFunctions.LeastSquares(nist.Points);
    Cases.push_back(Check("Line", nist.Name + ": slope B1", norris.B1,
                          Field(fit, &TLineFitResult::Slope),
                          kCertifiedDigits * std::fabs(norris.B1)));
    Cases.push_back(Check("Line", nist.Name + ": intercept B0", norris.B0,
                          Field(fit, &TLineFitResult::Intercept),
                          kCertifiedDigits * std::fabs(norris.B0)));
    Cases.push_back(Check("Line", nist.Name + ": residual deviation", norris.ResidualSd,
                          Field(fit, &TLineFitResult::ResidualSd),
                          kCertifiedDigits * norris.ResidualSd));
    // Generated lines also check their residual deviation, at the same absolute 1e-12 as slope and
    // intercept.
    for (const TCertifiedLine& line : GeneratedLines())
        AddLine(FFunctions, line, kLineTolerance, kLineTolerance, Cases);
    for (const auto& [line, tolerance] : FUserLines)
        AddLine(FFunctions, line, tolerance, 0.0, Cases);
    // EndPointsError's result goes to Check directly, because no fit structure has to be unpacked.
    for (const TEndPointsReference& profile : GeneratedEndPointsProfiles())
        Cases.push_back(Check("Line", profile.Name + ": straightness", profile.Error,
                              FFunctions.EndPointsError(profile.Points), kLineTolerance));
}

// Only the full circle is fitted with all four kinds; the four-point circle and the arcs use Hyper
// alone.
void TValidationSuite::CircleCases(TValidationCases& Cases) const {
    const TCircleReference full = FullCircle();
    for (const TCircleFitKind kind : {TCircleFitKind::Kasa, TCircleFitKind::Pratt,
                                      TCircleFitKind::Taubin, TCircleFitKind::Hyper})
        AddCircle(FFunctions, full, kind, Cases);
    AddCircle(FFunctions, FourPointCircle(), TCircleFitKind::Hyper, Cases);
    for (const TCircleReference& arc : Arcs())
        AddCircle(FFunctions, arc, TCircleFitKind::Hyper, Cases);
}

// Expected is computed here by the exhaustive search on the same points, so each case compares two
// computations rather than a stored answer.
void TValidationSuite::ZoneCases(TValidationCases& Cases) const {
    for (const TZoneReference& zone : ZoneProfiles())
        Cases.push_back(Check("Minimum zone", zone.Name + ": width against exhaustive search",
                              ExhaustiveMinZoneWidth(zone.Points),
                              FFunctions.MinZoneWidth(zone.Points), kZoneTolerance));
}

// Cases keep this order (lines, circles, minimum zones), and the table lists them in the order
// they were appended.
TValidationCases TValidationSuite::EvaluationCases() const {
    TValidationCases cases;
    LineCases(cases);
    CircleCases(cases);
    ZoneCases(cases);
    return cases;
}

// The folder lives until the round trips return, and its destructor then deletes it with their
// files.
TValidationCases TValidationSuite::FileCases() {
    const TScratchFolder folder;
    return FileRoundTripCases(folder.Path());
}

// The evaluation cases come first and the file cases follow. Folder is used as given and is never
// removed here.
TValidationCases TValidationSuite::Run(const std::filesystem::path& Folder) const {
    TValidationCases cases = EvaluationCases();
    const TValidationCases files = FileRoundTripCases(Folder);
    cases.insert(cases.end(), files.begin(), files.end());
    return cases;
}

TValidationCases TValidationSuite::Run() const {
    TValidationCases cases = EvaluationCases();
    const TValidationCases files = FileCases();
    cases.insert(cases.end(), files.begin(), files.end());
    return cases;
}

} // namespace kyr5
