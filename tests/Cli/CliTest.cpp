// Runs the kyr5-cli program on small fixtures and checks its output and exit codes.
#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>

namespace {

struct TRun {
    int Code = -1;
    std::string Out;
};

// Runs kyr5-cli with the arguments (a shell fragment of fixed test text); stderr joins
// stdout only when asked so that the one-line errors can be checked.
TRun RunCli(const std::string& arguments, bool withErrors = false) {
    const std::string command = std::string("cd '") + KYR5_TEST_DATA_DIR + "/Cli' && '" +
                                KYR5_CLI_BINARY + "' " + arguments +
                                (withErrors ? " 2>&1" : " 2>/dev/null");
    TRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    std::array<char, 4096> buffer{};
    std::size_t read = 0;
    while ((read = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        run.Out.append(buffer.data(), read);
    const int status = pclose(pipe);
    run.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

struct TCase {
    const char* Arguments;
    int Code;
    const char* Expected; // a part of the output (stdout and stderr)
};

class CliExitCodes : public testing::TestWithParam<TCase> {};

TEST_P(CliExitCodes, GivesCodeAndMessage) {
    const TCase& c = GetParam();
    const TRun run = RunCli(c.Arguments, true);
    EXPECT_EQ(run.Code, c.Code) << run.Out;
    EXPECT_THAT(run.Out, testing::HasSubstr(c.Expected));
}

INSTANTIATE_TEST_SUITE_P(
    Table, CliExitCodes,
    testing::Values(
        TCase{"--help", 0, "fit"}, TCase{"fit --help", 0, "circle"},
        TCase{"fit line --help", 0, "--method"}, TCase{"fit line line.txt", 0, "least-squares"},
        TCase{"fit circle --method pratt circle.txt", 0, "radius"},
        TCase{"fit line --method wrong line.txt", 2, "wrong"}, TCase{"nosuch", 2, "subcommand"},
        TCase{"fit line bad_points.txt", 1,
              "kyr5-cli: bad_points.txt: line 2: expected two numbers"},
        TCase{"fit line missing.txt", 1, "missing.txt: cannot be opened"},
        TCase{"fit circle line.txt", 0, "roundness"},
        TCase{"fit line damaged.kyr4", 1, "damaged.kyr4: line 1"},
        TCase{"fit circle - < bad_points.txt", 1, "-: line 2"},
        TCase{"info two_series.kyr1", 0, "series: 2"}, TCase{"info --help", 0, "Measurement file"},
        TCase{"--json info two_series.kyr1", 0, "\"series_count\": 2"},
        TCase{"info damaged.kyr4", 1, "damaged.kyr4: container check failed"},
        TCase{"info line.txt", 1, "line.txt: container check failed"},
        TCase{"info missing.kyr4", 1, "missing.kyr4: cannot be read"}, TCase{"info", 2, "file"},
        TCase{"export two_series.kyr1", 2, "--output"},
        TCase{"export damaged.kyr4 -o /nonexistent/x.csv", 1, "damaged.kyr4: container"}));

// A bad input file gives exactly one line (on stderr; stdout stays empty).
TEST(Cli, BadInputIsOneLine) {
    const TRun run = RunCli("fit line bad_points.txt", true);
    EXPECT_EQ(run.Code, 1);
    EXPECT_EQ(std::count(run.Out.begin(), run.Out.end(), '\n'), 1) << run.Out;
}

// Export writes the raw points of both series as the semicolon table.
TEST(Cli, ExportWritesCsv) {
    const std::string out = testing::TempDir() + "cli_export.csv";
    std::remove(out.c_str());
    const TRun run = RunCli("export two_series.kyr1 -o '" + out + "'");
    ASSERT_EQ(run.Code, 0) << run.Out;
    std::ifstream file(out);
    std::string header;
    std::getline(file, header);
    EXPECT_THAT(header, testing::HasSubstr("Serie_0_X;Serie_0_Y;Serie_0_Z;Serie_1_X"));
    int rows = 0;
    for (std::string line; std::getline(file, line);)
        ++rows;
    EXPECT_EQ(rows, 3);
    std::remove(out.c_str());
}

// Least squares of (0,0) (1,1.5) (2,1) (3,2.5) (4,2): mean (2, 1.4), slope 0.5, intercept
// 0.4, residuals -0.4 0.6 -0.4 0.6 -0.4 (by hand from the normal equations).
TEST(Cli, LineLeastSquaresJson) {
    const TRun run = RunCli("--json fit line line.txt");
    ASSERT_EQ(run.Code, 0);
    EXPECT_THAT(run.Out, testing::HasSubstr("\"slope\": 0.5"));
    EXPECT_THAT(run.Out, testing::HasSubstr("\"intercept\": 0.4"));
    EXPECT_THAT(run.Out, testing::HasSubstr("\"straightness\": 1.0"));
    EXPECT_THAT(run.Out, testing::HasSubstr("\"points\": 5"));
}

// End points (0,0)-(4,2): slope 0.5, intercept 0; residuals 0 1 0 1 0.
TEST(Cli, LineEndPointsHuman) {
    const TRun run = RunCli("fit line --method end-points line.txt");
    ASSERT_EQ(run.Code, 0);
    EXPECT_THAT(run.Out, testing::HasSubstr("slope:          0.500000"));
    EXPECT_THAT(run.Out, testing::HasSubstr("intercept:      0.000000"));
    EXPECT_THAT(run.Out, testing::HasSubstr("  2 1.000000"));
}

// The minimum zone of the zigzag is the strip between y = x/2 and y = x/2 + 1 (vertical
// width 1, perpendicular width 1/sqrt(1.25) = 0.894427).
TEST(Cli, LineMinimumZone) {
    const TRun run = RunCli("--json fit line --method minimum-zone line.txt");
    ASSERT_EQ(run.Code, 0);
    EXPECT_THAT(run.Out, testing::HasSubstr("\"zone_width\": 0.894427"));
    EXPECT_THAT(run.Out, testing::HasSubstr("\"straightness\": 1.0"));
}

// Four points of the circle centre (7,5) radius 5, every method, from stdin too.
TEST(Cli, CircleEveryMethod) {
    for (const char* method : {"kasa", "pratt", "taubin", "hyper"}) {
        const TRun run = RunCli(std::string("fit circle --method ") + method + " - < circle.txt");
        ASSERT_EQ(run.Code, 0) << method;
        EXPECT_THAT(run.Out, testing::HasSubstr("centre_x:  7.000000")) << method;
        EXPECT_THAT(run.Out, testing::HasSubstr("centre_y:  5.000000")) << method;
        EXPECT_THAT(run.Out, testing::HasSubstr("radius:    5.000000")) << method;
    }
}

// Collinear points have no circle: one line naming the file.
TEST(Cli, CircleOfCollinearPointsFails) {
    const TRun run = RunCli("fit circle - < /dev/null", true);
    EXPECT_EQ(run.Code, 1);
    EXPECT_THAT(run.Out, testing::HasSubstr("-: no points"));
    const TRun line = RunCli("fit circle --method kasa collinear.txt", true);
    EXPECT_EQ(line.Code, 1) << line.Out;
    EXPECT_THAT(line.Out, testing::HasSubstr("no fit"));
}

} // namespace
