// kyr5-cli report: the PDF, read back with pdftotext, holds the typed data, the method and
// the figures that evaluate prints for the same file.
#include <cmath>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>

#include "Cli/CliRun.h"
#include "Converter/ConverterUnit1.h"
#include "Converter/UncertaintyText.h"
#include "Support/PdfText.h"

namespace kyr5::test {
namespace {

// Every report reads its templates from the Reports folder of the source tree; the path is quoted
// so that a folder with blanks stays one argument.
const std::string kTemplates = std::string(" --templates '") + KYR5_SOURCE_DIR + "/Reports'";
// The typed data that the straightness, axial, squareness and circular tests then look for in the
// PDF text.
const std::string kPeople = " --machine 'DMU 50' --operator 'J. Novak' --serial SN-4711";

// Compared without blanks: pdftotext spaces a line out as it was laid out.
bool Holds(std::string text, std::string part) {
    // Both strings are taken by value, so removing their blanks leaves the caller's copies as they
    // were. "DMU 50" is then found whether the PDF spells it "DMU50" or "DMU  50".
    std::erase(text, ' ');
    std::erase(part, ' ');
    return text.find(part) != std::string::npos;
}

// A least-squares straightness report takes two pages, numbered "1 / 2" and "2 / 2". Each plane's
// figure must match the one evaluate gives, formatted by the same converter the program uses for
// "value ± U".
TEST(CliReport, StraightnessShowsTypedDataMethodAndEvaluatedFigures) {
    TTempFolder folder;
    const std::string pdf = (folder / "straightness.pdf").string();
    const TRun run =
        RunCli("report straightness.csv --mode straightness --method least-squares -o '" + pdf +
               "'" + kPeople + kTemplates);
    ASSERT_EQ(run.Code, 0) << run.Out;
    // The report command answers in JSON even without --json. The answer holds the output path and
    // the page count.
    const auto answer = nlohmann::json::parse(run.Out);
    EXPECT_EQ(answer["output"], pdf);
    EXPECT_EQ(answer["pages"], 2);
    // evaluate runs with the same mode and method, so the PDF is compared against its numbers
    // rather than against constants written into this test.
    const auto evaluated = nlohmann::json::parse(
        RunCli("--json evaluate straightness.csv --mode straightness --method least-squares").Out);
    const std::string text = PdfText(pdf, true);
    for (const char* part :
         {"DMU 50", "J. Novak", "SN-4711", "Least Square Error", "1 / 2", "2 / 2"})
        EXPECT_TRUE(Holds(text, part)) << part << "\n" << text;
    TUnitConverter1 mm;
    // straightness.csv gives an X plane and a Y plane, and both figures must appear.
    for (const auto& plane : evaluated["planes"]) {
        // "value ± U µm (k = 2)" with the expanded uncertainty evaluate gives.
        const std::string figure =
            mm.DistanceWithUncertaintyToStr(TUnit::_um, plane["straightness_mm"].get<double>(),
                                            plane["straightness_mm_u_k2"].get<double>()) +
            " " + mm.UnitToStr(TUnit::_um) + " (k = 2)";
        EXPECT_TRUE(Holds(text, figure)) << figure << "\n" << text;
    }
}

TEST(CliReport, ThousandPointsTableRunsOverPagesWithPageNumbers) {
    TTempFolder folder;
    const std::string csv = (folder / "long.csv").string();
    {
        // The stream is closed at the end of this block, so the file is complete before the report
        // reads it.
        std::ofstream out(csv);
        out << "Serie_0_X;Serie_0_Y;Serie_0_Z;\n";
        // Z runs from 0 to 999 in steps of 1. X wiggles within ±0.001 and Y within ±0.0005, so the
        // table needs 1000 rows.
        for (int i = 0; i < 1000; ++i)
            out << 0.001 * std::sin(i * 0.05) << ';' << 0.0005 * std::cos(i * 0.03) << ';'
                << i * 1.0 << ";\n";
    }
    const std::string pdf = (folder / "long.pdf").string();
    const TRun run = RunCli("report '" + csv + "' --mode straightness --points -o '" + pdf + "'" +
                            kPeople + kTemplates);
    ASSERT_EQ(run.Code, 0) << run.Out;
    const int pages = nlohmann::json::parse(run.Out)["pages"].get<int>();
    // With --points every point gets a row, and 1000 rows need more than ten pages.
    EXPECT_GT(pages, 10);
    const std::string text = PdfText(pdf, true);
    // Each page from 1 to the count the command reported must carry its "n / N" footer.
    for (int page = 1; page <= pages; ++page) {
        const std::string footer = std::to_string(page) + " / " + std::to_string(pages);
        EXPECT_TRUE(Holds(text, footer)) << footer;
    }
    // The last row holds the index 1000 and the last Z of 999.000, so the table is not cut short.
    EXPECT_TRUE(Holds(text, "1000 ")) << "the last point is listed";
    EXPECT_TRUE(Holds(text, "999.000"));
}

// The axial report runs to three pages. Each series' centre must match evaluate's, and so must the
// total tilt.
TEST(CliReport, AxialShowsTheCentresOfEvaluate) {
    TTempFolder folder;
    const std::string pdf = (folder / "axial.pdf").string();
    const TRun run =
        RunCli("report axial_circles.txt --mode axial -o '" + pdf + "'" + kPeople + kTemplates);
    ASSERT_EQ(run.Code, 0) << run.Out;
    const auto evaluated =
        nlohmann::json::parse(RunCli("--json evaluate axial_circles.txt --mode axial").Out);
    const std::string text = PdfText(pdf, true);
    for (const char* part : {"DMU 50", "J. Novak", "SN-4711", "Axial measurement", "1 / 3"})
        EXPECT_TRUE(Holds(text, part)) << part;
    for (const auto& s : evaluated["series"]) {
        // Centres in mm, shown in µm as "value ± U" with at least one decimal.
        for (const char* key : {"centre_x", "centre_y"}) {
            // evaluate gives centres in mm, and the report shows µm with one decimal. For example,
            // the series at Z = 100 has centre_x 0.020 mm, which appears as "20.0 ± U".
            const std::string figure =
                ValueWithUncertainty(s[key].get<double>() * 1000.0,
                                     s[std::string(key) + "_u_k2"].get<double>() * 1000.0, 1);
            EXPECT_TRUE(Holds(text, figure)) << figure;
        }
    }
    const nlohmann::json& tilt = evaluated["tilt_mm_per_m"];
    // The total tilt is hypot(0.1, 0.2) ≈ 0.224 mm/m for this fixture and is shown with three
    // decimals.
    const std::string axialError =
        "Axial error: " +
        ValueWithUncertainty(tilt["total"].get<double>(), tilt["total_u_k2"].get<double>(), 3) +
        " mm/m (k = 2)";
    EXPECT_TRUE(Holds(text, axialError)) << axialError << "\n" << text;
}

TEST(CliReport, SquarenessCircularAndGerman) {
    TTempFolder folder;
    const std::string pdf = (folder / "r.pdf").string();
    // The squareness report is built from two files, one per axis.
    TRun run = RunCli("report squareness_axis1.csv squareness_axis2.csv --mode squareness -o '" +
                      pdf + "'" + kPeople + kTemplates);
    ASSERT_EQ(run.Code, 0) << run.Out;
    std::string text = PdfText(pdf, true);
    for (const char* part : {"Squareness measurement", "Squareness error", "SN-4711", "J. Novak"})
        EXPECT_TRUE(Holds(text, part)) << part;
    // The same PDF path is reused for each report. Every run overwrites the file, and the text is
    // read again after each one.
    run = RunCli("report circle_um.csv --mode circular -o '" + pdf + "'" + kPeople + kTemplates);
    ASSERT_EQ(run.Code, 0) << run.Out;
    text = PdfText(pdf, true);
    for (const char* part : {"Circular measurement", "Circular deviation", "Averaging", "DMU 50"})
        EXPECT_TRUE(Holds(text, part)) << part;
    // With --lang de, the same straightness data must come out under German headings.
    run = RunCli("report straightness.csv --mode straightness --lang de -o '" + pdf + "'" +
                 kPeople + kTemplates);
    ASSERT_EQ(run.Code, 0) << run.Out;
    text = PdfText(pdf, true);
    EXPECT_TRUE(Holds(text, "Geradheitsmessung")) << text;
    EXPECT_TRUE(Holds(text, "Bericht"));
}

TEST(CliReport, CoaxialComparesTheTrendSlopesOfEvaluate) {
    TTempFolder folder;
    const std::string pdf = (folder / "coaxial.pdf").string();
    // The same file is given twice as the two measurements. The slopes printed as "slope 1" must
    // equal evaluate's minimum-zone trend, for example 0.1000 mm/m in X.
    const TRun run = RunCli("report axial_circles.txt axial_circles.txt --mode coaxial -o '" + pdf +
                            "'" + kPeople + kTemplates);
    ASSERT_EQ(run.Code, 0) << run.Out;
    const auto evaluated = nlohmann::json::parse(
        RunCli("--json evaluate axial_circles.txt --mode axial --method minimum-zone").Out);
    const auto& trend = evaluated["trends"][0];
    const std::string text = PdfText(pdf, true);
    char figure[96];
    std::snprintf(figure, sizeof figure, "X: slope 1: %.4f mm/m",
                  trend["x_slope_mm_per_m"].get<double>());
    EXPECT_TRUE(Holds(text, figure)) << figure << "\n" << text;
    std::snprintf(figure, sizeof figure, "Y: slope 1: %.4f mm/m",
                  trend["y_slope_mm_per_m"].get<double>());
    EXPECT_TRUE(Holds(text, figure)) << figure;
    for (const char* part : {"CoAxial - Minimum Zone", "SN-4711", "J. Novak", "1 / 2"})
        EXPECT_TRUE(Holds(text, part)) << part;
}

// The PDF's text with the typographic ligatures (fi, ff) that the renderer's font forms
// spelled out, and without blanks.
std::string PlainPdfText(const std::string& pdf) {
    std::string text = PdfText(pdf, true);
    // Each byte sequence is replaced by its two letters. The search resumes at the replaced spot,
    // and since the letters cannot hold the sequence, the loop ends.
    for (const auto& [ligature, letters] :
         {std::pair<std::string, std::string>{"\xef\xac\x81", "fi"}, {"\xef\xac\x80", "ff"}})
        for (std::size_t at = text.find(ligature); at != std::string::npos;
             at = text.find(ligature, at))
            text.replace(at, ligature.size(), letters);
    // The blanks are removed here as well, so case names can be matched whole.
    std::erase(text, ' ');
    return text;
}

std::string Today() {
    const std::time_t now = std::time(nullptr);
    char date[16];
    // The date is formatted as day.month.year in local time, which is 10 characters plus the
    // terminator, within the 16 bytes.
    std::strftime(date, sizeof date, "%d.%m.%Y", std::localtime(&now));
    return date;
}

// The validation report: program version, date, one row per case with its result, on
// landscape pages; a failing case is printed as FAIL and the program ends with exit 1.
TEST(CliReport, ValidationReportHoldsVersionDateAndEveryCase) {
    TTempFolder folder;
    const std::string pdf = (folder / "validation.pdf").string();
    // The date is taken both before and after the run, so a run that crosses midnight still
    // matches one of the two.
    const std::string before = Today();
    const TRun run = RunCli("--json validate -o '" + pdf + "'" + kTemplates);
    const std::string after = Today();
    ASSERT_EQ(run.Code, 0) << run.Out;
    const auto cases = nlohmann::json::parse(run.Out)["cases"];
    const std::string text = PlainPdfText(pdf);
    EXPECT_TRUE(Holds(text, "Program version 5.0.0")) << text;
    EXPECT_TRUE(Holds(text, before) || Holds(text, after)) << before << "\n" << text;
    // Every case passed, so the summary counts all of them twice, as "N of N".
    EXPECT_TRUE(Holds(text, std::to_string(cases.size()) + " of " + std::to_string(cases.size()) +
                                " cases passed - Validation passed"));
    for (const auto& c : cases)
        EXPECT_TRUE(Holds(text, c["case"].get<std::string>())) << c["case"];
    std::size_t passes = 0;
    // Each search restarts one character past the last match. The number of PASS entries must
    // equal the number of cases, which means none printed FAIL.
    for (std::size_t at = text.find("PASS"); at != std::string::npos;
         at = text.find("PASS", at + 1))
        ++passes;
    EXPECT_EQ(passes, cases.size());
    EXPECT_TRUE(Holds(text, "-0.262323073774029")) << "the certified Norris intercept";
    EXPECT_TRUE(Holds(CommandOutput("pdfinfo '" + pdf + "'"), "842 x 595")) << "landscape A4";

    // The Norris line is checked against a given slope and an intercept of 0, so the intercept
    // check fails. The report is still written over the same PDF, and the program exits with 1.
    const TRun broken = RunCli("validate --line norris_line.txt --slope 1.00211681802045 "
                               "--intercept 0 -o '" +
                               pdf + "'" + kTemplates);
    EXPECT_EQ(broken.Code, 1) << broken.Out;
    const std::string failed = PlainPdfText(pdf);
    EXPECT_TRUE(Holds(failed, "norris_line.txt: intercept")) << failed;
    EXPECT_TRUE(Holds(failed, "FAIL"));
    EXPECT_TRUE(Holds(failed, "Validation failed"));
}

TEST(CliReport, FailuresWriteNothing) {
    TTempFolder folder;
    const std::string pdf = (folder / "none.pdf").string();
    // The templates option points at the empty temporary folder, so no template is found and
    // generation fails.
    const TRun run = RunCli("report straightness.csv --mode straightness -o '" + pdf +
                                "' --templates '" + folder.Path().string() + "'",
                            TCapture::Errors);
    EXPECT_NE(run.Code, 0);
    EXPECT_TRUE(Holds(run.Out, "Error during report generation")) << run.Out;
    // A failed generation must leave no PDF behind, not even a partial one.
    EXPECT_FALSE(std::filesystem::exists(pdf));
    // A logo that does not exist leaves the logo out; the report is written.
    const TRun logo =
        RunCli("report straightness.csv --mode straightness --logo /no/such.png -o '" + pdf + "'" +
               kTemplates);
    EXPECT_EQ(logo.Code, 0) << logo.Out;
    EXPECT_TRUE(std::filesystem::exists(pdf));
}

} // namespace
} // namespace kyr5::test
