// The validation suite: it passes on the program's evaluation code, and a wrong evaluation
// or a missing folder is reported as a failing case.
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

#include "Files/Validation/MinZoneExhaustive.h"
#include "Files/Validation/NorrisData.h"
#include "Files/Validation/ValidationSuite.h"
#include "Files/Validation/ValidationTable.h"
#include "Support/TempFolder.h"

namespace kyr5::test {
namespace {

// Returns the first case whose name matches exactly, found by a linear scan, or nullptr when none
// does. The pointer points into cases and is valid only while that vector lives.
const TValidationCase* Find(const TValidationCases& cases, const std::string& name) {
    for (const TValidationCase& c : cases)
        if (c.Name == name)
            return &c;
    return nullptr;
}

// Collects the names of failing cases in the suite's own order, so a test can compare them with an
// ordered list.
std::vector<std::string> Failed(const TValidationCases& cases) {
    std::vector<std::string> names;
    for (const TValidationCase& c : cases)
        if (!c.Pass)
            names.push_back(c.Name);
    return names;
}

TEST(ValidationSuite, ProgramEvaluationPassesEveryGroup) {
    TTempFolder folder;
    // Runs the suite with its default evaluation in a fresh temporary folder; on failure the whole
    // table is printed as the message.
    const TValidationCases cases = TValidationSuite().Run(folder.Path());
    EXPECT_TRUE(AllPassed(cases)) << ValidationTableText(cases);
    // Each of the four groups must hold at least one case, so a group that produced no cases fails
    // here even though AllPassed would not notice.
    for (const char* group : {"Line", "Circle", "Minimum zone", "Files"})
        EXPECT_TRUE(std::any_of(cases.begin(), cases.end(), [&](const TValidationCase& c) {
            return c.Group == group;
        })) << group;
    // Each case's difference is what it says, and within its tolerance.
    for (const TValidationCase& c : cases) {
        // The stored difference must equal the absolute gap between obtained and expected within a
        // few ulps, and stay within the case's tolerance.
        EXPECT_DOUBLE_EQ(c.Difference, std::fabs(c.Obtained - c.Expected)) << c.Name;
        EXPECT_LE(c.Difference, c.Tolerance) << c.Name;
    }
    const TValidationCase* slope = Find(cases, "NIST StRD Norris: slope B1");
    ASSERT_NE(slope, nullptr);
    // An exact comparison: the certified slope must be stored as this literal, not merely close to
    // it.
    EXPECT_EQ(slope->Expected, 1.00211681802045);
    // Both measurement files were written into the folder.
    EXPECT_TRUE(std::filesystem::exists(folder / "validation.kyr1"));
    EXPECT_TRUE(std::filesystem::exists(folder / "validation.kyr4"));
}

// The embedded Norris data reproduce the certified values with a second, independent
// computation (centred sums in long double), so a mistyped observation would show here.
TEST(ValidationSuite, NorrisDataReproduceTheCertifiedValues) {
    const TNorrisReference& norris = NorrisReference();
    long double mx = 0, my = 0;
    for (const auto& [x, y] : norris.Points) {
        mx += x;
        my += y;
    }
    // The means divide by 36, so this check assumes exactly 36 embedded points.
    mx /= 36;
    my /= 36;
    long double sxx = 0, sxy = 0;
    for (const auto& [x, y] : norris.Points) {
        sxx += (x - mx) * (x - mx);
        sxy += (x - mx) * (y - my);
    }
    // The slope is Sxy / Sxx from the centred sums, and the intercept puts the line through the
    // point of means.
    const long double b1 = sxy / sxx;
    const long double b0 = my - b1 * mx;
    long double sse = 0;
    for (const auto& [x, y] : norris.Points)
        sse += (y - b0 - b1 * x) * (y - b0 - b1 * x);
    EXPECT_NEAR(static_cast<double>(b1), norris.B1, 1e-13);
    EXPECT_NEAR(static_cast<double>(b0), norris.B0, 1e-11);
    // The residual standard deviation divides the squared residuals by 34, the 36 points less the
    // two fitted parameters.
    EXPECT_NEAR(static_cast<double>(std::sqrt(sse / 34)), norris.ResidualSd, 1e-12);
}

// A wrong or refusing evaluation function fails exactly the cases it serves.
TEST(ValidationSuite, BrokenEvaluationFailsItsCases) {
    // One way to break the evaluation: a label, a function that wraps one member of the evaluation
    // functions, and the exact failing names in suite order. An empty list selects the refusal
    // check further down.
    struct TBreak {
        const char* Name;
        void (*Apply)(TEvaluationFunctions&);
        std::vector<std::string> Failing;
    };
    const TBreak breaks[] = {
        {"slope off by 1e-7",
         [](TEvaluationFunctions& f) {
             // The program's fit is captured by value in the init-capture, so the wrapper calls
             // that fit rather than itself, then shifts its slope by 1e-7.
             f.LeastSquares = [fit = f.LeastSquares](const std::vector<TDPoint3D>& p) {
                 auto r = fit(p);
                 r->Slope += 1e-7;
                 return r;
             };
         },
         {"NIST StRD Norris: slope B1", "Line 500 mm, 2.5 mm/m, uneven spacing: slope",
          "Line with known residuals: slope"}},
        {"Hyper fit refuses",
         [](TEvaluationFunctions& f) {
             f.CircleFit = [fit = f.CircleFit](const std::vector<TDPoint3D>& p, TCircleFitKind k) {
                 // Only the Hyper kind is refused with nullopt; every other kind goes to the
                 // wrapped fit unchanged.
                 return k == TCircleFitKind::Hyper ? std::nullopt : fit(p, k);
             };
         },
         {}},
        {"zone 1 um too wide",
         [](TEvaluationFunctions& f) {
             // Only the three zone cases compared against the exhaustive search are expected to
             // fail from this widening.
             f.MinZoneWidth = [fit = f.MinZoneWidth](const std::vector<TDPoint3D>& p) {
                 return std::optional<double>(*fit(p) + 0.001);
             };
         },
         {"Zone, four points: width against exhaustive search",
          "Zone, 40 scattered points: width against exhaustive search",
          "Zone, 120 points, waviness and slope: width against exhaustive search"}},
    };
    TTempFolder folder;
    for (const TBreak& b : breaks) {
        TEvaluationFunctions functions = ProgramEvaluation();
        b.Apply(functions);
        const TValidationCases cases = TValidationSuite(functions).Run(folder.Path());
        EXPECT_FALSE(AllPassed(cases)) << b.Name;
        const std::vector<std::string> failed = Failed(cases);
        // With a list, the failing names must match it exactly and in order, and the refusal check
        // is skipped.
        if (!b.Failing.empty()) {
            EXPECT_EQ(failed, b.Failing) << b.Name;
            continue;
        }
        // A refusing fit: every Hyper case fails with no result, the other fits pass.
        for (const TValidationCase& c : cases) {
            const bool hyper = c.Name.find("Hyper fit") != std::string::npos;
            EXPECT_EQ(c.Pass, !hyper) << c.Name;
            if (hyper) {
                EXPECT_TRUE(std::isnan(c.Obtained)) << c.Name;
            }
        }
    }
}

TEST(ValidationSuite, UserLineIsCheckedWithItsOwnTolerance) {
    // The three points lie exactly on y = 2x + 1, so a certificate with those values is met up to
    // rounding.
    TCertifiedLine line{"own.txt", {{0, 1, 0}, {1, 3, 0}, {2, 5, 0}}, 2.0, 1.0, 0.0};
    TTempFolder folder;
    TValidationSuite right;
    right.AddLineReference(line, 1e-12);
    EXPECT_TRUE(AllPassed(right.Run(folder.Path())));
    // Only the intercept changes and the slope certificate still holds, so only the intercept case
    // may fail.
    line.Intercept = 1.001; // a certificate the data do not meet
    TValidationSuite wrong;
    wrong.AddLineReference(line, 1e-6);
    const TValidationCases cases = wrong.Run(folder.Path());
    EXPECT_EQ(Failed(cases), std::vector<std::string>{"own.txt: intercept"});
    // The difference is |1.0 − 1.001| = 0.001, far above the 1e-6 tolerance.
    EXPECT_NEAR(Find(cases, "own.txt: intercept")->Difference, 0.001, 1e-12);
}

TEST(ValidationSuite, RoundTripsFailWithoutAFolder) {
    // A folder that cannot exist makes the file round trips fail while the computed cases still
    // pass.
    const TValidationCases cases =
        TValidationSuite().Run(std::filesystem::path("/nonexistent/kyr5-validate"));
    const std::vector<std::string> failed = Failed(cases);
    ASSERT_EQ(failed.size(), 4u);
    // find returning 0 means the name begins with ".kyr", so each of the four failing names starts
    // that way.
    for (const std::string& name : failed)
        EXPECT_EQ(name.find(".kyr"), 0u) << name;
}

// The exhaustive search against widths known by construction: a rotated rectangle of
// points has the rectangle's short side as its width.
TEST(MinZoneExhaustive, WidthOfKnownSets) {
    // The zone between y = 0 and y = 1 holds all four points, with (1, 0.5) inside it. A single
    // point gives exactly 0, and three collinear points give 0 up to rounding.
    EXPECT_DOUBLE_EQ(ExhaustiveMinZoneWidth({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {1, 0.5, 0}}), 1.0);
    EXPECT_EQ(ExhaustiveMinZoneWidth({{3, 4, 0}}), 0.0);
    EXPECT_NEAR(ExhaustiveMinZoneWidth({{0, 0, 0}, {1, 1, 0}, {2, 2, 0}}), 0.0, 1e-15);
    const double angle = 0.3;
    std::vector<TDPoint3D> rectangle;
    // A rotation by 0.3 rad keeps distances, so the 10 by 2 rectangle keeps width 2. The points
    // (5, 1) and (3, 0.5) lie inside it and (7, 2) lies on its long side, so none of them widens
    // the zone.
    for (const auto& [u, v] : std::vector<std::pair<double, double>>{
             {0, 0}, {10, 0}, {10, 2}, {0, 2}, {5, 1}, {3, 0.5}, {7, 2}})
        rectangle.emplace_back(u * std::cos(angle) - v * std::sin(angle),
                               u * std::sin(angle) + v * std::cos(angle), 0);
    EXPECT_NEAR(ExhaustiveMinZoneWidth(rectangle), 2.0, 1e-12);
}

TEST(ValidationTable, RowsAndSummary) {
    // The fields in order are group, name, expected, obtained, difference, tolerance and pass. For
    // "bad" the difference is |0.25 − (−0.262323073774029)| = 0.512323073774029.
    const TValidationCases cases = {
        {"Line", "good", 1.5, 1.5, 0.0, 1e-9, true},
        {"Line", "bad", -0.262323073774029, 0.25, 0.512323073774029, 1e-9, false},
        {"Circle", "refused", 40, std::nan(""), std::nan(""), 1e-9, false}};
    // The row columns are the name, expected in full precision, obtained, the difference to three
    // decimals, the tolerance in exponent form, and the verdict.
    EXPECT_EQ(ValidationRow(cases[1]),
              (std::vector<std::string>{"bad", "-0.262323073774029", "0.25", "0.512", "1.00e-09",
                                        "FAIL"}));
    EXPECT_EQ(ValidationRow(cases[2])[2], "no result");
    const std::string text = ValidationTableText(cases);
    EXPECT_NE(text.find("Case"), std::string::npos);
    EXPECT_NE(text.find("PASS"), std::string::npos);
    EXPECT_NE(text.find("1 of 3 cases passed"), std::string::npos);
    EXPECT_FALSE(AllPassed(cases));
    // An empty list does not count as all passed.
    EXPECT_FALSE(AllPassed({}));
}

} // namespace
} // namespace kyr5::test
