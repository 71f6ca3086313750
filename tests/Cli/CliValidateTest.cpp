// kyr5-cli validate through the real binary: the built-in cases pass with exit 0; a reference
// line whose certificate the data do not meet shows FAIL and ends with exit 1.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "CliRun.h"

namespace kyr5::test {
namespace {

// Overlapping matches are counted too, because each new search starts one character after the
// previous match. An empty part counts text.size() + 1 times.
std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// The certified Norris values, given again for the same points as a user's reference line.
const std::string kNorrisLine =
    "validate --line norris_line.txt --slope 1.00211681802045 --intercept -0.262323073774029";

// The plain table must show every column header, the named cases and no FAIL. It must have at
// least 40 PASS rows and a summary whose count equals the PASS count, e.g. "40 of 40 cases
// passed".
TEST(CliValidate, EveryBuiltInCasePassesWithExitZero) {
    const TRun run = RunCli("validate", true);
    ASSERT_EQ(run.Code, 0) << run.Out;
    for (const char* header : {"Case", "Expected", "Obtained", "Difference", "Tolerance", "Result"})
        EXPECT_NE(run.Out.find(header), std::string::npos) << header;
    EXPECT_NE(run.Out.find("NIST StRD Norris: slope B1"), std::string::npos);
    EXPECT_NE(run.Out.find("1.00211681802045"), std::string::npos);
    EXPECT_NE(run.Out.find("Arc 20 deg R 40, Hyper fit: radius"), std::string::npos);
    EXPECT_NE(run.Out.find(".kyr4 round trip"), std::string::npos);
    EXPECT_EQ(run.Out.find("FAIL"), std::string::npos);
    // Using the PASS count as the number of cases holds only if "PASS" appears once per row and
    // nowhere else in the output.
    const std::size_t cases = Count(run.Out, "PASS");
    EXPECT_GE(cases, 40U);
    EXPECT_NE(
        run.Out.find(std::to_string(cases) + " of " + std::to_string(cases) + " cases passed"),
        std::string::npos);
}

// The JSON is parsed as a single document (stderr is dropped), so any other text on stdout would
// make parse throw and fail the test.
TEST(CliValidate, JsonListsEveryCase) {
    const TRun run = RunCli("--json validate");
    ASSERT_EQ(run.Code, 0) << run.Out;
    const auto result = nlohmann::json::parse(run.Out);
    EXPECT_TRUE(result["passed"].get<bool>());
    EXPECT_EQ(result["version"], "5.0.0");
    ASSERT_GE(result["cases"].size(), 40U);
    // The first case in the JSON list is the Norris slope. Its expected value must equal the
    // certified figure exactly as a double.
    const auto& first = result["cases"][0];
    EXPECT_EQ(first["case"], "NIST StRD Norris: slope B1");
    EXPECT_EQ(first["expected"].get<double>(), 1.00211681802045);
    EXPECT_LE(first["difference"].get<double>(), first["tolerance"].get<double>());
}

TEST(CliValidate, UsersReferenceLinePassesOrFails) {
    const TRun good = RunCli(kNorrisLine, true);
    EXPECT_EQ(good.Code, 0) << good.Out;
    EXPECT_NE(good.Out.find("norris_line.txt: slope"), std::string::npos) << good.Out;
    EXPECT_EQ(good.Out.find("FAIL"), std::string::npos);

    // One case deliberately broken: an intercept 0.01 off the data's.
    const std::string broken = "validate --line norris_line.txt --slope 1.00211681802045 "
                               "--intercept -0.252323073774029";
    // TCapture::Out drops stderr, so only the table is searched and the error message cannot add
    // to the FAIL count.
    const TRun bad = RunCli(broken, TCapture::Out);
    EXPECT_EQ(bad.Code, 1);
    // Only the intercept row fails; the slope row still passes.
    EXPECT_EQ(Count(bad.Out, "FAIL"), 1U) << bad.Out;
    const std::size_t row = bad.Out.find("norris_line.txt: intercept");
    ASSERT_NE(row, std::string::npos);
    // The row is cut from its label to the next newline, so FAIL and the difference are checked on
    // that row alone.
    const std::string line = bad.Out.substr(row, bad.Out.find('\n', row) - row);
    EXPECT_NE(line.find("FAIL"), std::string::npos) << line;
    // -0.252323073774029 - (-0.262323073774029) = 0.01, shown in scientific notation with two
    // decimals.
    EXPECT_NE(line.find("1.00e-02"), std::string::npos) << line;
    // The same broken run, keeping only stderr, where the failure summary is written.
    const TRun message = RunCli(broken, TCapture::Errors);
    EXPECT_NE(message.Out.find("validation failed: 1 of"), std::string::npos) << message.Out;
    // With --json the broken reference must also report "passed": false.
    EXPECT_FALSE(nlohmann::json::parse(RunCli("--json " + broken).Out)["passed"].get<bool>());
}

// Exit 1 when the reference file cannot be read; exit 2 when --line is missing or --slope is not a
// finite number.
TEST(CliValidate, BadReferenceInputIsRefused) {
    EXPECT_EQ(RunCli("validate --line missing.txt --slope 1 --intercept 0").Code, 1);
    EXPECT_EQ(RunCli("validate --slope 1").Code, 2);
    EXPECT_EQ(RunCli("validate --line norris_line.txt --slope nan").Code, 2);
}

} // namespace
} // namespace kyr5::test
